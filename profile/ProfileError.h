#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace profile {

// A failure the user sees: what() is the message in UTF-8 (a quoted line converted from the text
// encoding, see Platform.h), which withFullStop turns into the text of the error box.
class ProfileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A message as the user reads it: a full stop is appended when the message is not empty and its
// last byte's code is above that of the full stop (UTF-8 bytes of other characters all are).
inline std::string withFullStop(std::string_view message) {
    constexpr unsigned char kFullStop = '.';
    std::string shown(message);
    if (!shown.empty() && static_cast<unsigned char>(shown.back()) > kFullStop) {
        shown += '.';
    }
    return shown;
}

} // namespace profile
