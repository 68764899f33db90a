#pragma once

#include "Platform.h"
#include "ProfileError.h"

#include <functional>
#include <initializer_list>
#include <string>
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

inline std::string replaceFailure(std::initializer_list<profile::FileText> files) {
    return failureOf([&] { profile::replaceTextFiles(std::vector<profile::FileText>(files)); });
}
