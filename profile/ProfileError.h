#pragma once

#include <stdexcept>

namespace profile {

// A failure the user sees: what() is the exact text shown in the error box.
class ProfileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace profile
