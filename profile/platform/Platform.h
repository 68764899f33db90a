#pragma once

#include "ProfileError.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What differs between operating systems: whole text files, the user's decimal separator, the
// terminal. One implementation per platform (PlatformLinux.cpp, PlatformWindows.cpp) gives the
// same results and messages.
namespace profile {

// The most text a file read whole may hold (up to its first NUL): 1 GiB.
inline constexpr std::size_t kLargestTextFile = std::size_t{1} << 30;

// Reads a regular file up to its first NUL, without ever waiting on another program, while no
// other program may write it. Fails with "Cannot open file <path>" when the file is missing, not
// a regular file, unreadable or held for writing by another program (on Linux: a flock, fcntl or
// OFD write lock), and "Text exceeds memo capacity" when the text up to the first NUL is longer
// than `maxBytes`. The text goes into `text`, whose memory is reused.
Failure readTextFile(const std::string& path, std::size_t maxBytes, std::string& text);

// The same, into a new string.
inline Result<std::string> readTextFile(const std::string& path, std::size_t maxBytes) {
    std::string text;
    if (Failure failure = readTextFile(path, maxBytes, text)) {
        return Unexpected{std::move(*failure)};
    }
    return text;
}

// Gives a file's content: passes it to `write` piece by piece, in order, and stops and returns
// false as soon as `write` does.
using ContentWriter = std::function<bool(const std::function<bool(std::string_view)>& write)>;

// The content of one whole text, which must outlive the writer.
inline ContentWriter wholeText(std::string_view text) {
    return [text](const std::function<bool(std::string_view)>& write) { return write(text); };
}

// One file to write: its name and the writer that gives its content.
struct NewFile {
    std::string path;
    ContentWriter content;
};

// Text meets the program in two encodings. Lines (files, text lists, the conversion and its
// decimal separator) are in the text encoding, what lift files hold: the system's ANSI code page
// on Windows, UTF-8 elsewhere. Paths, messages and command lines are UTF-8. These convert
// between the two; on Linux both are the bytes as they are.
std::string utf8FromText(std::string_view text);
// None when a character has no form in the text encoding.
std::optional<std::string> textFromUtf8(std::string_view utf8);

// The first character of UTF-8 text, all its bytes; empty for empty text.
inline std::string_view firstCharacter(std::string_view utf8) {
    if (utf8.empty()) {
        return utf8;
    }
    const auto lead = static_cast<unsigned char>(utf8.front());
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return utf8.substr(0, length);
}

// The first character of the user's regional decimal symbol in the text encoding, read from the
// user's settings without touching the C library's current locale; "." when it cannot be read or
// the text encoding has no form for it.
std::string userDecimalSeparator();

// What tells a file or folder apart whatever its path's spelling: the device and inode number on
// Linux (after following symbolic links, as replacing a file does), the volume serial number and
// file ID on Windows (of a link itself, as replacing it does; the same for another letter case or
// the short name). None when there is nothing at `path` or it cannot be asked.
std::optional<std::string> fileIdentity(const std::string& path);

// A file name (UTF-8) as the file system compares names: unchanged on Linux, in capitals on
// Windows, where names that differ in letter case only name the same file.
std::string comparedName(std::string_view name);

// The characters that end a folder's name in a path: "/", and on Windows "\\" too.
std::string_view pathSeparators();

// Lets the process hold as many files open at once as the system allows it (on Linux the soft
// limit raised toward the hard one) and returns how many more it may open now: that limit less
// the handles already open (those it was started with among them). SIZE_MAX where handles are
// bounded by memory alone (Windows).
std::size_t freeFileHandles();

// Lets bytes written to standard output arrive as they are (on Windows, no CR is added before LF).
void useBinaryStandardOutput();

// What stopped writing to standard output: its reader closed the pipe, or another failure, in
// words ("no space left on the device").
struct OutputFault {
    bool closedPipe = false;
    std::string reason;
};

// Writes all of `bytes` to standard output, past the C library's buffers, resuming after partial
// writes; the fault when the system takes no more. A closed pipe is a fault, never a signal that
// ends the process here.
std::optional<OutputFault> writeStandardOutput(std::string_view bytes);

// True when standard error is an interactive terminal rather than a file or a pipe.
bool standardErrorIsTerminal();

// The program's command line as UTF-8 words, the program's name first (on Windows read again from
// the system, since `argv` there is in the ANSI code page).
std::vector<std::string> commandLineArguments(int argc, char** argv);

} // namespace profile
