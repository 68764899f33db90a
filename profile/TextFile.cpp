#include "TextFile.h"

#include "ProfileError.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace profile {

namespace {

constexpr std::size_t kReadChunk = std::size_t{1} << 20;

// Closes the descriptor when the file is done with, which also drops its lock.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Takes a whole-file lock on the open file description; false only when another holder conflicts.
// File systems without lock support are read unlocked rather than refused.
bool lockWholeFile(int fd, short lockType) {
    struct flock lock {};
    lock.l_type = lockType;
    lock.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) {
        return true;
    }
    return errno != EAGAIN && errno != EACCES;
}

bool hasFileType(int fd, mode_t type) {
    struct stat status {};
    return ::fstat(fd, &status) == 0 && (status.st_mode & S_IFMT) == type;
}

// Empties a regular file; devices and pipes have nothing to empty.
bool emptyFile(int fd) {
    return !hasFileType(fd, S_IFREG) || ::ftruncate(fd, 0) == 0;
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

// Reads until end of file, a NUL, or one byte past the capacity; false on a read error.
bool readText(int fd, std::string& text) {
    while (text.size() <= kTextListCapacity) {
        const std::size_t start = text.size();
        text.resize(start + kReadChunk);
        const ssize_t got = ::read(fd, text.data() + start, kReadChunk);
        if (got < 0 && errno == EINTR) {
            text.resize(start);
            continue;
        }
        if (got < 0) {
            return false;
        }
        text.resize(start + static_cast<std::size_t>(got));
        const std::size_t nul = text.find('\0', start);
        if (nul != std::string::npos) {
            text.resize(nul);
            return true;
        }
        if (got == 0) {
            return true;
        }
    }
    return true;
}

} // namespace

std::string loadTextFile(const std::string& path) {
    const ProfileError cannotOpen("Cannot open file " + path);
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0 || hasFileType(file.get(), S_IFDIR) || !lockWholeFile(file.get(), F_RDLCK)) {
        throw cannotOpen;
    }
    std::string text;
    if (!readText(file.get(), text)) {
        throw cannotOpen;
    }
    if (text.size() > kTextListCapacity) {
        throw ProfileError("Text exceeds memo capacity");
    }
    return text;
}

void writeTextFile(const std::string& path, std::string_view text) {
    constexpr mode_t kNewFileMode = 0666; // narrowed by the user's umask
    const FileDescriptor file(
        ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, kNewFileMode));
    // The lock comes before emptying, so a file another program holds is left untouched.
    if (file.get() < 0 || !lockWholeFile(file.get(), F_WRLCK) || !emptyFile(file.get())) {
        throw ProfileError("Cannot create file " + path);
    }
    if (!writeAll(file.get(), text)) {
        throw ProfileError("Stream write error");
    }
}

} // namespace profile
