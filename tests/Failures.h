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

// Runs `action` at the last moment before each file takes its target's place, while it lives.
class BeforeSwapIn {
public:
    explicit BeforeSwapIn(std::function<void(const std::string& path)> action) {
        profile::setBeforeSwapInHook(std::move(action));
    }
    ~BeforeSwapIn() { profile::setBeforeSwapInHook({}); }
    BeforeSwapIn(const BeforeSwapIn&) = delete;
    BeforeSwapIn& operator=(const BeforeSwapIn&) = delete;
};

// The message of replaceTextFiles for {path, text} pairs, or "" when it succeeds.
inline std::string
replaceFailure(std::initializer_list<std::pair<std::string, std::string_view>> texts) {
    std::vector<profile::FileText> files;
    for (const auto& [path, text] : texts) {
        files.push_back({path, profile::wholeText(text)});
    }
    return failureOf([&] { profile::replaceTextFiles(files); });
}
