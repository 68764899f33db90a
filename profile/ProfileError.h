#pragma once

#include "Expected.h"

#include <cstddef>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace profile {

// A failure the user sees: what() is the message in UTF-8 (a quoted line converted from the text
// encoding, see Platform.h), which withFullStop turns into the text of the error box.
class ProfileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;

    // A failure because the process may open no more files, which may pass once it has closed
    // some.
    static ProfileError outOfHandles(const std::string& message) {
        ProfileError error(message);
        error.outOfHandles_ = true;
        return error;
    }
    bool isOutOfHandles() const { return outOfHandles_; }

    // The same failure, found on line `number` (from 1) of a file, whose text is `text`: the
    // message stays as it is (a window's box shows it so), a command may name the line.
    ProfileError atLine(std::size_t number, std::string text) const {
        ProfileError error(*this);
        error.line_ = number;
        error.lineText_ = std::move(text);
        return error;
    }
    // The line it was found on, 0 where none is known, and that line's text.
    std::size_t line() const { return line_; }
    const std::string& lineText() const { return lineText_; }

private:
    bool outOfHandles_ = false;
    std::size_t line_ = 0;
    std::string lineText_;
};

// What a step that can fail for the user's reasons gives: its value, or why not. Such failures
// travel as values; only the window's commands throw them, at their boundary.
template <typename T> using Result = Expected<T, ProfileError>;

// What a step that gives nothing gives: none, or why it failed.
using Failure = std::optional<ProfileError>;

// What stopped one item of a batch: its own failure, as the user is told, or a fault of the
// program (any other exception), caught where it struck so that the other items go on.
using ItemFailure = std::variant<ProfileError, std::exception_ptr>;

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

// A failure's message after the line it was found on, where that is known, with a full stop:
// what a command and a window's own panels say of a refused file ("line 3: 'x' is not a valid
// floating point value."). A `hint` (" (a table? ...)") stands before the full stop. The main
// window's error box keeps the message alone.
inline std::string lineMessage(const ProfileError& error, std::string_view hint = {}) {
    const std::string message = error.line() == 0
                                    ? std::string(error.what())
                                    : "line " + std::to_string(error.line()) + ": " + error.what();
    return hint.empty() ? withFullStop(message) : message + std::string(hint) + ".";
}

} // namespace profile
