#pragma once

#include "FileReplacement.h"
#include "Platform.h"
#include "ProfileError.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The message of the ProfileError that `action` throws, or "" when it throws none.
inline std::string failureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const profile::ProfileError& error) {
        return error.what();
    }
    return "";
}

inline std::string readFailure(const std::string& path) {
    return failureOf([&] { profile::readTextFile(path, std::size_t{1} << 20); });
}

// Runs `action` with each file's path at the last moment before it takes a step of its
// replacement (taking its target's place, or being put back), while it lives: every step, or the
// one given.
class BeforeStep {
public:
    explicit BeforeStep(
        std::function<void(profile::ReplacementStep step, const std::string& path)> action) {
        profile::setBeforeStepHook(std::move(action));
    }
    BeforeStep(profile::ReplacementStep step, std::function<void(const std::string& path)> action)
        : BeforeStep([step, action = std::move(action)](profile::ReplacementStep now,
                                                        const std::string& path) {
              if (now == step) {
                  action(path);
              }
          }) {}
    ~BeforeStep() { profile::setBeforeStepHook({}); }
    BeforeStep(const BeforeStep&) = delete;
    BeforeStep& operator=(const BeforeStep&) = delete;
};

// The message of replaceTextFiles for {path, text} pairs, or "" when it succeeds.
inline std::string
replaceFailure(std::initializer_list<std::pair<std::string, std::string_view>> texts) {
    std::vector<profile::NewFile> files;
    for (const auto& [path, text] : texts) {
        files.push_back({path, profile::wholeText(text)});
    }
    return failureOf([&] { profile::replaceTextFiles(files); });
}
