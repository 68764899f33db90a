/*
 * Reads and replaces text files and answers a few questions about the user's environment through
 * the Win32 API. Strings are UTF-8 towards the callers; wide and narrow convert them where a
 * system call needs UTF-16. replaceTextFiles makes two passes: prepareReplacement checks a target
 * and writes its new content in full to a temporary file beside it, and once that has worked for
 * the whole batch, moveOver puts the files in place. A failure in the first pass therefore leaves
 * the targets as they were, and the destructors delete the temporaries.
 */
#include "Platform.h"

#include "LiftText.h"
#include "ProfileError.h"

#include <atomic>
#include <cstdio>
#include <io.h>
#include <string>
#include <utility>
#include <vector>
#include <windows.h>

#include <shellapi.h>

namespace profile {

namespace {

// The most one ReadFile or WriteFile call is asked to move, 1 MiB, well within the DWORD counts
// they take.
constexpr DWORD kReadChunk = DWORD{1} << 20;
constexpr int kTemporaryNameTries = 100;

// Owns a file handle.
class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    ~FileHandle() { close(); }
    FileHandle(FileHandle&& other) noexcept
        : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
    FileHandle& operator=(FileHandle&& other) noexcept {
        close();
        handle_ = std::exchange(other.handle_, INVALID_HANDLE_VALUE);
        return *this;
    }
    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    // Closes now; false when the system reports a failure.
    bool close() {
        // The member is emptied first, so the destructor after an explicit close finds nothing
        // left to close.
        const HANDLE handle = std::exchange(handle_, INVALID_HANDLE_VALUE);
        return handle == INVALID_HANDLE_VALUE || ::CloseHandle(handle) != 0;
    }

private:
    HANDLE handle_;
};

// Calls the converter twice: without a buffer it returns the size needed, then it fills a string
// of that size. With an explicit length no terminator is counted, so the two bytes of "é" give
// size 1. Empty input returns early because the converter treats a length of 0 as an error.
std::wstring wide(std::string_view utf8) {
    if (utf8.empty()) {
        return {};
    }
    const int size =
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(),
                          size);
    return text;
}

// The reverse of wide, with the same measuring call first: the single unit of "é" gives two bytes.
std::string narrow(std::wstring_view utf16) {
    if (utf16.empty()) {
        return {};
    }
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), text.data(),
                          size, nullptr, nullptr);
    return text;
}

bool isDiskFile(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION information{};
    // Consoles and pipes fail the type test; a folder is told apart by its attribute.
    return ::GetFileType(file) == FILE_TYPE_DISK &&
           ::GetFileInformationByHandle(file, &information) != 0 &&
           (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Reads until end of file, a NUL, or more than `maxBytes`; false on a read error.
bool readUpTo(HANDLE file, std::size_t maxBytes, std::string& text) {
    std::size_t used = 0;
    while (used <= maxBytes) {
        // Adds a full chunk of room behind the bytes kept so far, so the read below cannot run
        // past the end; the final resize cuts off what stayed unused.
        text.resize(used + kReadChunk);
        DWORD got = 0;
        if (::ReadFile(file, text.data() + used, kReadChunk, &got, nullptr) == 0) {
            return false;
        }
        const std::size_t nul = std::string_view(text).find('\0', used);
        // The unread rest of the chunk is zero-filled, so a NUL is part of the file only when it
        // lies before used + got. It ends the text, and nothing after it is kept.
        if (nul < used + got) {
            used = nul;
            break;
        }
        used += got;
        if (got == 0) {
            break;
        }
    }
    text.resize(used);
    return true;
}

bool writeAll(HANDLE file, std::string_view text) {
    while (!text.empty()) {
        // Compared as std::size_t before the cast, so a text beyond the DWORD range is split
        // instead of having its length truncated.
        const DWORD chunk = text.size() > kReadChunk ? kReadChunk : static_cast<DWORD>(text.size());
        DWORD written = 0;
        if (::WriteFile(file, text.data(), chunk, &written, nullptr) == 0 || written == 0) {
            return false;
        }
        text.remove_prefix(written);
    }
    return true;
}

std::string folderOf(const std::string& path) {
    const std::size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

// A new file beside `target`, deleted again unless it was moved over the target.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& target) : file_(INVALID_HANDLE_VALUE) {
        const std::string folder = folderOf(target);
        const std::string stem = folder + "." + target.substr(folder.size()) + ".";
        static std::atomic<unsigned> counter = 0; // threads of one process save at once
        for (int attempt = 0; attempt < kTemporaryNameTries && !file_.valid(); ++attempt) {
            // For the target "data/cam.txt" in process 812, the first name is
            // "data/.cam.txt.812-1.tmp". The process id keeps programs apart, the counter threads
            // and repeated tries.
            path_ = wide(stem + std::to_string(::GetCurrentProcessId()) + "-" +
                         std::to_string(++counter) + ".tmp");
            // CREATE_NEW refuses an existing name, so no other file is overwritten, and share mode
            // 0 keeps others out while the content is written.
            file_ = FileHandle(::CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                             FILE_ATTRIBUTE_NORMAL, nullptr));
            // The error is still that of CreateFileW: the loop runs only while file_ is invalid,
            // so the assignment had no handle to close.
            if (!file_.valid() && ::GetLastError() != ERROR_FILE_EXISTS) {
                break;
            }
        }
        if (!file_.valid()) {
            // Without this the destructor would delete a path that this object did not create.
            path_.clear();
        }
    }
    ~TemporaryFile() {
        if (!path_.empty()) {
            // The file was opened without sharing, so deleting it while the handle is open would
            // fail.
            file_.close();
            ::DeleteFileW(path_.c_str());
        }
    }
    TemporaryFile(TemporaryFile&& other) noexcept
        : path_(std::exchange(other.path_, std::wstring())), file_(std::move(other.file_)) {}
    TemporaryFile& operator=(TemporaryFile&&) = delete;

    bool valid() const { return file_.valid(); }
    // Writes `text`, flushes it to disk and closes the file; false when any of it fails.
    bool writeAndClose(const ContentWriter& content) {
        const HANDLE file = file_.get();
        // The order matters: flushing covers what the content wrote, and the handle must be closed
        // before moveOver can rename the file. After a failure the destructor closes and deletes
        // it.
        return content([file](std::string_view piece) { return writeAll(file, piece); }) &&
               ::FlushFileBuffers(file) != 0 && file_.close();
    }
    // Moves the file over `target`; false when the system refuses.
    bool moveOver(const std::wstring& target) {
        if (::MoveFileExW(path_.c_str(), target.c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
            return false;
        }
        // The old name no longer exists; clearing it tells the destructor that there is nothing to
        // delete.
        path_.clear();
        return true;
    }

private:
    std::wstring path_;
    FileHandle file_;
};

// One file ready to be put in place; name is the path as the caller gave it, kept for the error
// message.
struct Replacement {
    std::string name;
    std::wstring target;
    TemporaryFile temporary;
};

ProfileError cannotCreate(const std::string& name) {
    return ProfileError("Cannot create file " + name);
}

// Refuses a target that exists but may not be replaced: not a file, read-only, or open in
// another program (an exclusive open fails while any other handle is open).
void checkExistingTarget(const FileText& file, const std::wstring& target) {
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set, the read-only one included, so it must be excluded
    // first or a missing target would look read-only.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        throw cannotCreate(file.path);
    }
    // Closed again on return, before the target is replaced; held longer, this unshared handle
    // would itself block the move.
    const FileHandle existing(::CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!existing.valid()) {
        const DWORD error = ::GetLastError();
        // A missing file is fine, as the move will create it. A missing folder gives a different
        // code and is refused below.
        if (error == ERROR_FILE_NOT_FOUND) {
            return;
        }
        throw cannotCreate(file.path);
    }
    if (!isDiskFile(existing.get())) {
        throw cannotCreate(file.path);
    }
}

Replacement prepareReplacement(const FileText& file) {
    std::wstring target = wide(file.path);
    // Done before the temporary file exists, so a refused target leaves no trace in the folder.
    checkExistingTarget(file, target);
    TemporaryFile temporary(file.path);
    if (!temporary.valid()) {
        throw cannotCreate(file.path);
    }
    if (!temporary.writeAndClose(file.content)) {
        throw ProfileError("Stream write error");
    }
    return {file.path, std::move(target), std::move(temporary)};
}

} // namespace

void readTextFile(const std::string& path, std::size_t maxBytes, std::string& text) {
    const ProfileError cannotOpen("Cannot open file " + path);
    // Others may read the file meanwhile but not write it: a file another program holds open
    // for writing cannot be opened this way at all.
    const FileHandle file(::CreateFileW(wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid() || !isDiskFile(file.get())) {
        throw cannotOpen;
    }
    if (!readUpTo(file.get(), maxBytes, text)) {
        throw cannotOpen;
    }
    // readUpTo stops soon after passing the limit, so a larger size means too long, while exactly
    // maxBytes is accepted.
    if (text.size() > maxBytes) {
        throw ProfileError("Text exceeds memo capacity");
    }
}

void replaceTextFiles(std::span<const FileText> files) {
    std::vector<Replacement> replacements;
    replacements.reserve(files.size());
    for (const FileText& file : files) {
        replacements.push_back(prepareReplacement(file));
    }
    // Begins once all contents are complete on disk. If a move fails, the files already moved keep
    // their new content and the remaining temporaries are deleted.
    for (Replacement& each : replacements) {
        if (!each.temporary.moveOver(each.target)) {
            throw cannotCreate(each.name);
        }
    }
}

std::string userDecimalSeparator() {
    wchar_t symbol[8] = {};
    // The count returned includes the terminator and is 0 on failure, so 1 or less means there is
    // no symbol to use.
    if (::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, symbol, 8) <= 1) {
        return ".";
    }
    return std::string(firstCharacter(narrow(symbol)));
}

std::string_view pathSeparators() {
    return "/\\";
}

bool standardErrorIsTerminal() {
    return ::_isatty(::_fileno(stderr)) != 0;
}

std::vector<std::string> commandLineArguments(int /*argc*/, char** /*argv*/) {
    int count = 0;
    // Parsed afresh from the UTF-16 command line, because argv is in the process's code page and
    // may have lost characters. The result is one block, freed with a single LocalFree.
    wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> utf8;
    for (int i = 0; i < count; ++i) {
        utf8.push_back(narrow(arguments[i]));
    }
    ::LocalFree(arguments);
    return utf8;
}

} // namespace profile
