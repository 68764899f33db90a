#pragma once

#include "ProfileError.h"
#include "lift/LiftText.h"
#include "platform/FileReplacement.h"
#include "platform/Platform.h"

#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The message of a failure given back as a value, or "" when there is none.
inline std::string messageOf(const profile::Failure& failure) {
    return failure ? failure->what() : "";
}
template <typename T> std::string messageOf(const profile::Result<T>& result) {
    return result ? "" : result.error().what();
}

// The value of a result a test expects; its message thrown otherwise, which fails the test.
template <typename T> T valueOf(profile::Result<T> result) {
    if (!result) {
        throw std::runtime_error(std::string("unexpected failure: ") + result.error().what());
    }
    return *std::move(result);
}

inline std::string readFailure(const std::string& path) {
    return messageOf(profile::readTextFile(path, std::size_t{1} << 20));
}

// A line's lift value as profile::readLift reads it, or its message thrown.
inline double convertLift(std::string_view line, std::string_view decimalSeparator) {
    const profile::LiftReading reading = profile::readLift(line, decimalSeparator);
    if (!reading) {
        throw profile::liftError(line, reading.error());
    }
    return *reading;
}

// A test's action at each step of a replacement: every step, or the one given.
inline profile::BeforeStep beforeStep(profile::ReplacementStep step,
                                      std::function<void(const std::string& path)> action) {
    return
        [step, action = std::move(action)](profile::ReplacementStep now, const std::string& path) {
            if (now == step) {
                action(path);
            }
        };
}

// The message of replaceTextFiles for {path, text} pairs, or "" when it succeeds.
// `beforeStep` runs before each step.
inline std::string
replaceFailure(std::initializer_list<std::pair<std::string, std::string_view>> texts,
               const profile::BeforeStep& beforeStep = {}) {
    std::vector<profile::NewFile> files;
    for (const auto& [path, text] : texts) {
        files.push_back({path, profile::wholeText(text)});
    }
    return messageOf(profile::replaceTextFiles(files, beforeStep));
}
