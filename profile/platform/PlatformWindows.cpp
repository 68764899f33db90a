#include "platform/Platform.h"

#include "platform/FileReplacement.h"
#include "platform/NativeFile.h"

#include "ProfileError.h"
#include "lift/LiftText.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include <windows.h>

#include <shellapi.h>

namespace profile {

namespace {

// `text` in the code page `codePage`, as UTF-16.
std::wstring utf16From(UINT codePage, std::string_view text) {
    if (text.empty()) {
        return {};
    }
    const int size =
        ::MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring utf16(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), utf16.data(),
                          size);
    return utf16;
}

std::wstring wide(std::string_view utf8) {
    return utf16From(CP_UTF8, utf8);
}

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

// `utf16` in the ANSI code page; none when a character has no form there.
std::optional<std::string> codePageText(std::wstring_view utf16) {
    if (utf16.empty()) {
        return std::string();
    }
    BOOL lossy = FALSE;
    const int size =
        ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, utf16.data(),
                              static_cast<int>(utf16.size()), nullptr, 0, nullptr, &lossy);
    std::string text(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, utf16.data(),
                          static_cast<int>(utf16.size()), text.data(), size, nullptr, &lossy);
    if (lossy) {
        return std::nullopt;
    }
    return text;
}

} // namespace

namespace native {

Handle noHandle() {
    return INVALID_HANDLE_VALUE;
}

bool closeHandle(Handle handle) {
    return ::CloseHandle(handle) != 0;
}

std::ptrdiff_t readSome(Handle handle, char* buffer, std::size_t size) {
    DWORD got = 0;
    return ::ReadFile(handle, buffer, static_cast<DWORD>(size), &got, nullptr) != 0 ? got : -1;
}

std::ptrdiff_t writeSome(Handle handle, const char* buffer, std::size_t size) {
    DWORD written = 0;
    return ::WriteFile(handle, buffer, static_cast<DWORD>(size), &written, nullptr) != 0 ? written
                                                                                         : -1;
}

bool flushToDisk(Handle handle) {
    return ::FlushFileBuffers(handle) != 0;
}

std::size_t currentSize(Handle handle) {
    LARGE_INTEGER size{};
    return ::GetFileSizeEx(handle, &size) != 0 ? static_cast<std::size_t>(size.QuadPart) : 0;
}

Handle createNew(const std::string& path, bool& taken) {
    const Handle handle = ::CreateFileW(wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    taken = handle == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_FILE_EXISTS;
    return handle;
}

Handle createUnnamed(const std::string& /*folder*/) {
    return noHandle(); // no file without a name
}

bool nameUnnamed(Handle /*handle*/, const std::string& /*path*/, bool& taken) {
    taken = false;
    return false;
}

Handle openForFlushing(const std::string& path) {
    return ::CreateFileW(wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
}

void removeFile(const std::string& path) {
    ::DeleteFileW(wide(path).c_str());
}

bool outOfHandles() {
    return ::GetLastError() == ERROR_TOO_MANY_OPEN_FILES;
}

unsigned long processId() {
    return ::GetCurrentProcessId();
}

bool processRuns(unsigned long id) {
    if (id > 0xFFFFFFFFul) {
        return false;
    }
    const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(id));
    if (process == nullptr) {
        return ::GetLastError() != ERROR_INVALID_PARAMETER; // no such process
    }
    const bool runs = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    ::CloseHandle(process);
    return runs;
}

} // namespace native

namespace {

bool isDiskFile(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION information{};
    return ::GetFileType(file) == FILE_TYPE_DISK &&
           ::GetFileInformationByHandle(file, &information) != 0 &&
           (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

} // namespace

native::Handle native::openForReading(const std::string& path) {
    // Others may read the file meanwhile but not write it: a file another program holds open
    // for writing cannot be opened this way at all.
    const HANDLE file = ::CreateFileW(wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE && isDiskFile(file)) {
        return file;
    }
    if (file != INVALID_HANDLE_VALUE) {
        ::CloseHandle(file);
    }
    return noHandle();
}

namespace {

// `path` from the drive's root: names given to a held file are taken from the current folder.
std::wstring fullPath(const std::wstring& path) {
    const DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    std::wstring full(size, L'\0');
    const DWORD length = ::GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    full.resize(length < size ? length : 0);
    return full;
}

// Renames the file `held` is open on (with delete access) to the full path `name`, never over an
// existing file; false when the system refuses.
bool renameHeld(HANDLE held, const std::wstring& name) {
    std::vector<char> buffer(sizeof(FILE_RENAME_INFO) + name.size() * sizeof(wchar_t));
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = FALSE;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
    std::memcpy(info->FileName, name.data(), info->FileNameLength);
    return ::SetFileInformationByHandle(held, FileRenameInfo, info,
                                        static_cast<DWORD>(buffer.size())) != 0;
}

// A target replaced in two moves while it stays held: the existing file, open to this program
// alone for writing and deleting, first steps aside under a backup name beside it, then the new
// file takes its name. Undone by deleting the new file and renaming the backup back; the backup
// is deleted once every target is in place. A symbolic link is replaced itself, not its target.
class WindowsReplacement final : public TargetReplacement {
public:
    WindowsReplacement(std::string path, native::File existing, native::TemporaryFile temporary)
        : path_(std::move(path)), target_(fullPath(wide(path_))), existing_(std::move(existing)),
          temporary_(std::move(temporary)) {}
    ~WindowsReplacement() override {
        if (state_ == State::Swapped) {
            FILE_DISPOSITION_INFO remove{TRUE};
            ::SetFileInformationByHandle(existing_.get(), FileDispositionInfo, &remove,
                                         sizeof remove);
        }
    }
    WindowsReplacement(const WindowsReplacement&) = delete;
    WindowsReplacement& operator=(const WindowsReplacement&) = delete;

    // Flushed as written whatever `flush` says: no file system is flushed as a whole here.
    bool write(const ContentWriter& content, Flush /*flush*/) override {
        return temporary_.write(content, true);
    }

    bool flushWritten() override { return true; }

    bool takeName() override { return true; } // always named

    bool swapIn() override {
        if (existing_.valid() && !stepAside()) {
            return false;
        }
        // Without replacing: a file another program made there meanwhile is not overwritten.
        if (::MoveFileExW(wide(temporary_.path()).c_str(), target_.c_str(),
                          MOVEFILE_WRITE_THROUGH) == 0) {
            if (existing_.valid() && !renameHeld(existing_.get(), target_)) {
                oldContent_ = narrow(backup_);
            }
            return false;
        }
        temporary_.release();
        state_ = existing_.valid() ? State::Swapped : State::Created;
        return true;
    }

    bool swapBack() override {
        bool back = state_ == State::Prepared || ::DeleteFileW(target_.c_str()) != 0;
        if (state_ == State::Swapped) {
            back = back && renameHeld(existing_.get(), target_);
            if (!back) {
                oldContent_ = narrow(backup_); // kept: the destructor removes it only once swapped
            }
        }
        state_ = State::Prepared;
        return back;
    }

    std::optional<std::string> misplacedOldContent() const override { return oldContent_; }

    std::string folder() const override { return native::folderOf(path_); }

private:
    enum class State { Prepared, Swapped, Created };

    // Renames the existing target to a free backup name beside it.
    bool stepAside() {
        const std::string backup = native::takeNameBeside(
            narrow(target_), native::kBackupSuffix, [this](const std::string& name) {
                if (renameHeld(existing_.get(), wide(name))) {
                    return native::NameTry::Taken;
                }
                const DWORD error = ::GetLastError();
                return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS
                           ? native::NameTry::InUse
                           : native::NameTry::Failed;
            });
        backup_ = wide(backup);
        return !backup.empty();
    }

    std::string path_;
    std::wstring target_;
    native::File existing_;
    native::TemporaryFile temporary_;
    State state_ = State::Prepared;
    std::wstring backup_; // where the existing target steps aside to
    std::optional<std::string> oldContent_;
};

// Opens the existing target so that no other program may write or delete it until it is
// replaced; an invalid handle when there is none yet. None when it exists but may not be
// replaced: not a file, read-only, or open in another program that did not allow deleting it.
std::optional<native::File> holdExistingTarget(const std::wstring& target) {
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return std::nullopt;
    }
    native::File existing(::CreateFileW(target.c_str(), DELETE | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                        FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!existing.valid()) {
        return ::GetLastError() == ERROR_FILE_NOT_FOUND ? std::optional(std::move(existing))
                                                        : std::nullopt;
    }
    if (!isDiskFile(existing.get())) {
        return std::nullopt;
    }
    return existing;
}

} // namespace

std::unique_ptr<TargetReplacement> prepareTarget(const std::string& path) {
    std::optional<native::File> existing = holdExistingTarget(wide(path));
    if (!existing) {
        return nullptr;
    }
    native::TemporaryFile temporary(path);
    if (!temporary.valid()) {
        return nullptr;
    }
    return std::make_unique<WindowsReplacement>(path, std::move(*existing), std::move(temporary));
}

void flushFolder(const std::string& /*folder*/) {
    // Nothing to do: every move was written through to disk.
}

std::optional<FileSystemHandle> openFileSystem(const std::string& /*folder*/) {
    return std::nullopt; // a whole volume is flushed only with administrator rights
}

bool flushFileSystem(const FileSystemHandle& /*fileSystem*/) {
    return false;
}

std::string utf8FromText(std::string_view text) {
    return narrow(utf16From(CP_ACP, text));
}

std::optional<std::string> textFromUtf8(std::string_view utf8) {
    return codePageText(wide(utf8));
}

std::string userDecimalSeparator() {
    wchar_t symbol[8] = {};
    if (::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, symbol, 8) <= 1) {
        return ".";
    }
    return textFromUtf8(firstCharacter(narrow(symbol))).value_or(".");
}

std::optional<std::string> fileIdentity(const std::string& path) {
    const native::File file(::CreateFileW(
        wide(path).c_str(), FILE_READ_ATTRIBUTES,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    BY_HANDLE_FILE_INFORMATION information{};
    if (!file.valid() || ::GetFileInformationByHandle(file.get(), &information) == 0) {
        return std::nullopt;
    }
    const std::uint64_t index =
        (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow;
    return std::to_string(information.dwVolumeSerialNumber) + ":" + std::to_string(index);
}

std::string comparedName(std::string_view name) {
    std::wstring capitals = wide(name);
    ::CharUpperBuffW(capitals.data(), static_cast<DWORD>(capitals.size()));
    return narrow(capitals);
}

std::string_view pathSeparators() {
    return "/\\";
}

std::size_t freeFileHandles() {
    return SIZE_MAX; // handles are bounded by memory alone
}

void useBinaryStandardOutput() {
    std::fflush(stdout);
    ::_setmode(::_fileno(stdout), _O_BINARY);
}

namespace {

// The C library's error number for a write to standard output that took nothing: the system's
// own error where it tells more (a closed pipe, a full disk).
int standardOutputError(int written) {
    switch (::GetLastError()) {
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
        return EPIPE;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    default:
        return written < 0 ? errno : EIO;
    }
}

} // namespace

std::optional<OutputFault> writeStandardOutput(std::string_view bytes) {
    // Through the C library's descriptor, which keeps the mode useBinaryStandardOutput chose.
    const int descriptor = ::_fileno(stdout);
    constexpr std::size_t kLargestWrite = std::size_t{1} << 30;
    while (!bytes.empty()) {
        const auto size = static_cast<unsigned>(std::min(bytes.size(), kLargestWrite));
        ::SetLastError(ERROR_SUCCESS);
        const int written = ::_write(descriptor, bytes.data(), size);
        if (written <= 0) {
            return native::outputFaultOf(standardOutputError(written));
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return std::nullopt;
}

bool standardErrorIsTerminal() {
    return ::_isatty(::_fileno(stderr)) != 0;
}

std::vector<std::string> commandLineArguments(int /*argc*/, char** /*argv*/) {
    int count = 0;
    wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> utf8;
    for (int i = 0; i < count; ++i) {
        utf8.push_back(narrow(arguments[i]));
    }
    ::LocalFree(arguments);
    return utf8;
}

} // namespace profile
