#include "Platform.h"

#include "FileReplacement.h"

#include "LiftText.h"
#include "ProfileError.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace profile {

namespace {

constexpr std::size_t kFirstReadSize = std::size_t{1} << 16;
constexpr int kMaxLinkHops = 40;
constexpr int kTemporaryNameTries = 100;
constexpr mode_t kNewFileMode = 0666; // narrowed by the user's umask

// Owns a descriptor; closing it also drops the locks taken through it.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        reset();
        fd_ = std::exchange(other.fd_, -1);
        return *this;
    }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now; false when the system reports that data could not be written.
    bool close() { return ::close(std::exchange(fd_, -1)) == 0; }

private:
    void reset() {
        if (fd_ >= 0) {
            ::close(std::exchange(fd_, -1));
        }
    }
    int fd_ = -1;
};

std::optional<struct stat> fileStatus(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        return std::nullopt;
    }
    return status;
}

bool isRegularFile(int fd) {
    const std::optional<struct stat> status = fileStatus(fd);
    return status && S_ISREG(status->st_mode);
}

// Takes a flock and an OFD lock on the whole file, shared or exclusive, without waiting; false
// when another program holds a conflicting lock of either kind (OFD locks also conflict with
// classic fcntl locks). The locks last until the descriptor closes. File systems without lock
// support count as unlocked.
bool lockAgainstOthers(int fd, bool exclusive) {
    if (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        return false;
    }
    struct flock lock {};
    lock.l_type = exclusive ? F_WRLCK : F_RDLCK;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0 || (errno != EAGAIN && errno != EACCES);
}

// Reads until end of file, a NUL, or more than `maxBytes`; false on a read error.
bool readUpTo(int fd, std::size_t maxBytes, std::string& text) {
    const std::optional<struct stat> status = fileStatus(fd);
    const auto fileSize = status ? static_cast<std::size_t>(status->st_size) : 0;
    text.resize(std::min(fileSize, maxBytes) + kFirstReadSize);
    std::size_t used = 0;
    while (used <= maxBytes) {
        if (used == text.size()) {
            text.resize(text.size() * 2);
        }
        const ssize_t got = ::read(fd, text.data() + used, text.size() - used);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return false;
        }
        const std::size_t nul = std::string_view(text).find('\0', used);
        if (nul < used + static_cast<std::size_t>(got)) {
            used = nul;
            break;
        }
        used += static_cast<std::size_t>(got);
        if (got == 0) {
            break;
        }
    }
    text.resize(used);
    return true;
}

// Writes all of `text`, resuming after partial writes; false when the system stops taking it.
bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// The folder part of `path` with its final slash, or "" for a name in the current folder.
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Follows symbolic links until `path` names no link (an existing file or a name to create); none
// for a loop or an unreadable link.
std::optional<std::string> followLinks(std::string path) {
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            return path;
        }
        std::array<char, PATH_MAX> target{};
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length <= 0 || static_cast<std::size_t>(length) == target.size()) {
            return std::nullopt;
        }
        const std::string_view link(target.data(), static_cast<std::size_t>(length));
        path = link.front() == '/' ? std::string(link) : folderOf(path) + std::string(link);
    }
    return std::nullopt;
}

// A new file beside `target`, removed again unless it was moved over the target.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& target) {
        const std::string stem =
            folderOf(target) + "." + target.substr(folderOf(target).size()) + ".";
        static std::atomic<unsigned> counter = 0; // threads of one process save at once
        for (int attempt = 0; attempt < kTemporaryNameTries && !file_.valid(); ++attempt) {
            path_ = stem + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".tmp";
            file_ = FileDescriptor(::open(
                path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, kNewFileMode));
            if (!file_.valid() && errno != EEXIST) {
                break;
            }
        }
    }
    ~TemporaryFile() {
        if (!path_.empty()) {
            ::unlink(path_.c_str());
        }
    }
    TemporaryFile(TemporaryFile&& other) noexcept
        : path_(std::exchange(other.path_, std::string())), file_(std::move(other.file_)) {}
    TemporaryFile& operator=(TemporaryFile&&) = delete;

    bool valid() const { return file_.valid(); }
    int fd() const { return file_.get(); }
    // Writes the content, flushes it to disk and closes the file; false when any of it fails.
    bool writeAndClose(const ContentWriter& content) {
        const int fd = file_.get();
        return content([fd](std::string_view piece) { return writeAll(fd, piece); }) &&
               ::fsync(fd) == 0 && file_.close();
    }
    const std::string& path() const { return path_; }
    // Forgets the file once it has taken another name.
    void release() { path_.clear(); }

private:
    std::string path_;
    FileDescriptor file_;
};

ProfileError cannotCreate(const std::string& name) {
    return ProfileError("Cannot create file " + name);
}

// Opens and locks the existing target for writing, without waiting; an invalid descriptor when
// there is none yet. Throws when it exists but may not be replaced.
FileDescriptor lockExistingTarget(const std::string& path, const std::string& target) {
    FileDescriptor existing(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!existing.valid()) {
        if (errno == ENOENT) {
            return existing;
        }
        throw cannotCreate(path);
    }
    if (!isRegularFile(existing.get()) || !lockAgainstOthers(existing.get(), true)) {
        throw cannotCreate(path);
    }
    return existing;
}

// A target replaced by exchanging it with the new file, which the file system does in one step
// and can undo; where it cannot exchange (some network file systems), by a plain rename, which
// cannot be undone.
class PosixReplacement final : public TargetReplacement {
public:
    PosixReplacement(std::string target, FileDescriptor existing, TemporaryFile temporary)
        : target_(std::move(target)), existing_(std::move(existing)),
          temporary_(std::move(temporary)) {}

    bool write(const ContentWriter& content) override { return temporary_.writeAndClose(content); }

    bool swapIn() override {
        const char* const from = temporary_.path().c_str();
        const unsigned flag = existing_.valid() ? RENAME_EXCHANGE : RENAME_NOREPLACE;
        if (::renameat2(AT_FDCWD, from, AT_FDCWD, target_.c_str(), flag) == 0) {
            // Exchanged, the temporary name now holds the old content, removed with it.
            state_ = existing_.valid() ? State::Exchanged : State::Created;
            if (state_ == State::Created) {
                temporary_.release();
            }
            return true;
        }
        if (errno != EINVAL && errno != ENOSYS) {
            return false;
        }
        if (::rename(from, target_.c_str()) != 0) {
            return false;
        }
        temporary_.release();
        state_ = State::Renamed;
        return true;
    }

    void swapBack() override {
        if (state_ == State::Exchanged) {
            ::renameat2(AT_FDCWD, temporary_.path().c_str(), AT_FDCWD, target_.c_str(),
                        RENAME_EXCHANGE);
        } else if (state_ == State::Created) {
            ::unlink(target_.c_str());
        }
        state_ = State::Prepared;
    }

    std::string folder() const override {
        const std::string folder = folderOf(target_);
        return folder.empty() ? "." : folder;
    }

private:
    enum class State { Prepared, Exchanged, Created, Renamed };

    std::string target_;
    FileDescriptor existing_; // locked against other programs until this goes
    TemporaryFile temporary_;
    State state_ = State::Prepared;
};

} // namespace

std::unique_ptr<TargetReplacement> prepareTarget(const std::string& path) {
    const std::optional<std::string> target = followLinks(path);
    if (!target) {
        throw cannotCreate(path);
    }
    FileDescriptor existing = lockExistingTarget(path, *target);
    TemporaryFile temporary(*target);
    if (!temporary.valid()) {
        throw cannotCreate(path);
    }
    if (existing.valid()) {
        const std::optional<struct stat> status = fileStatus(existing.get());
        if (!status || ::fchmod(temporary.fd(), status->st_mode & 07777) != 0) {
            throw cannotCreate(path);
        }
    }
    return std::make_unique<PosixReplacement>(*target, std::move(existing), std::move(temporary));
}

void flushFolder(const std::string& folder) {
    // Best effort: the files are in place by now, and some file systems refuse to flush a folder.
    const FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.valid()) {
        ::fsync(directory.get());
    }
}

void readTextFile(const std::string& path, std::size_t maxBytes, std::string& text) {
    const ProfileError cannotOpen("Cannot open file " + path);
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!file.valid() || !isRegularFile(file.get()) || !lockAgainstOthers(file.get(), false)) {
        throw cannotOpen;
    }
    if (!readUpTo(file.get(), maxBytes, text)) {
        throw cannotOpen;
    }
    if (text.size() > maxBytes) {
        throw ProfileError("Text exceeds memo capacity");
    }
}

std::string userDecimalSeparator() {
    // A locale object from the environment (LC_ALL, LC_NUMERIC, LANG); the current one stays.
    const locale_t user = ::newlocale(LC_NUMERIC_MASK, "", locale_t{});
    if (user == locale_t{}) {
        return ".";
    }
    const std::string symbol = ::nl_langinfo_l(RADIXCHAR, user);
    ::freelocale(user);
    return symbol.empty() ? "." : std::string(firstCharacter(symbol));
}

std::string_view pathSeparators() {
    return "/";
}

bool standardErrorIsTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

std::vector<std::string> commandLineArguments(int argc, char** argv) {
    return {argv, argv + argc};
}

} // namespace profile
