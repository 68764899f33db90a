#include "platform/Platform.h"

#include "platform/FileReplacement.h"
#include "platform/NativeFile.h"

#include "ProfileError.h"
#include "lift/LiftText.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <langinfo.h>
#include <limits>
#include <locale.h>
#include <optional>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace profile {

namespace native {

namespace {

constexpr mode_t kNewFileMode = 0666; // narrowed by the user's umask

// Repeats `call` while a signal interrupts it.
template <typename Call> auto retried(Call call) {
    decltype(call()) result;
    do {
        result = call();
    } while (result < 0 && errno == EINTR);
    return result;
}

} // namespace

Handle noHandle() {
    return -1;
}

bool closeHandle(Handle handle) {
    return ::close(handle) == 0;
}

std::ptrdiff_t readSome(Handle handle, char* buffer, std::size_t size) {
    return retried([&] { return ::read(handle, buffer, size); });
}

std::ptrdiff_t writeSome(Handle handle, const char* buffer, std::size_t size) {
    return retried([&] { return ::write(handle, buffer, size); });
}

bool flushToDisk(Handle handle) {
    return ::fsync(handle) == 0;
}

std::size_t currentSize(Handle handle) {
    struct stat status {};
    return ::fstat(handle, &status) == 0 ? static_cast<std::size_t>(status.st_size) : 0;
}

Handle createNew(const std::string& path, bool& taken) {
    const Handle handle =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, kNewFileMode);
    taken = handle < 0 && errno == EEXIST;
    return handle;
}

Handle createUnnamed(const std::string& folder) {
    // Named through /proc, which must be there to give such a file a name without privileges.
    static const bool canName = ::access("/proc/self/fd", X_OK) == 0;
    if (!canName) {
        return noHandle();
    }
    return ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC,
                  kNewFileMode);
}

bool nameUnnamed(Handle handle, const std::string& path, bool& taken) {
    const std::string self = "/proc/self/fd/" + std::to_string(handle);
    const bool named =
        ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
    taken = !named && errno == EEXIST;
    return named;
}

Handle openForFlushing(const std::string& path) {
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

void removeFile(const std::string& path) {
    ::unlink(path.c_str());
}

bool outOfHandles() {
    return errno == EMFILE || errno == ENFILE;
}

unsigned long processId() {
    return static_cast<unsigned long>(::getpid());
}

bool processRuns(unsigned long id) {
    if (id == 0 || id > static_cast<unsigned long>(std::numeric_limits<pid_t>::max())) {
        return false;
    }
    return ::kill(static_cast<pid_t>(id), 0) == 0 || errno != ESRCH;
}

} // namespace native

namespace {

constexpr int kMaxLinkHops = 40;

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

} // namespace

native::Handle native::openForReading(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd >= 0 && isRegularFile(fd) && lockAgainstOthers(fd, false)) {
        return fd;
    }
    if (fd >= 0) {
        ::close(fd); // and with it any lock taken
    }
    return noHandle();
}

namespace {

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
        path = link.front() == '/' ? std::string(link) : native::folderOf(path) + std::string(link);
    }
    return std::nullopt;
}

// Opens and locks the existing target for writing, without waiting; an invalid descriptor when
// there is none yet. None when it exists but may not be replaced.
std::optional<native::File> lockExistingTarget(const std::string& target) {
    native::File existing(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!existing.valid()) {
        return errno == ENOENT ? std::optional(std::move(existing)) : std::nullopt;
    }
    if (!isRegularFile(existing.get()) || !lockAgainstOthers(existing.get(), true)) {
        return std::nullopt;
    }
    return existing;
}

// A target replaced by exchanging it with the new file, which the file system does in one step
// and can undo; where it cannot exchange (some network file systems), by a plain rename, which
// cannot be undone.
class LinuxReplacement final : public TargetReplacement {
public:
    LinuxReplacement(std::string target, native::File existing, native::TemporaryFile temporary)
        : target_(std::move(target)), existing_(std::move(existing)),
          temporary_(std::move(temporary)) {}

    bool write(const ContentWriter& content, Flush flush) override {
        return temporary_.write(content, flush == Flush::EachFile);
    }

    bool flushWritten() override { return temporary_.flushWritten(); }

    // An unnamed new file that replaces a target takes a name beside it to be exchanged under.
    bool takeName() override {
        return temporary_.named() || !existing_.valid() || temporary_.nameBeside(target_);
    }

    bool swapIn() override {
        // An unnamed new file without a target to replace takes the target's name straight away.
        if (!temporary_.named()) {
            if (existing_.valid() || !temporary_.nameAs(target_)) {
                return false;
            }
            temporary_.release();
            state_ = State::Created;
            return true;
        }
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

    bool swapBack() override {
        bool back = true;
        if (state_ == State::Exchanged) {
            back = ::renameat2(AT_FDCWD, temporary_.path().c_str(), AT_FDCWD, target_.c_str(),
                               RENAME_EXCHANGE) == 0;
            if (!back) {
                // The old content stays under the temporary name, no longer to be removed.
                oldContent_ = temporary_.path();
                temporary_.release();
            }
        } else if (state_ == State::Created) {
            back = ::unlink(target_.c_str()) == 0;
        } else if (state_ == State::Renamed) {
            back = false; // the old content was replaced for good
        }
        state_ = State::Prepared;
        return back;
    }

    std::optional<std::string> misplacedOldContent() const override { return oldContent_; }

    std::string folder() const override {
        const std::string folder = native::folderOf(target_);
        return folder.empty() ? "." : folder;
    }

private:
    enum class State { Prepared, Exchanged, Created, Renamed };

    std::string target_;
    native::File existing_; // locked against other programs until this goes
    native::TemporaryFile temporary_;
    State state_ = State::Prepared;
    std::optional<std::string> oldContent_;
};

} // namespace

std::unique_ptr<TargetReplacement> prepareTarget(const std::string& path) {
    const std::optional<std::string> target = followLinks(path);
    if (!target) {
        return nullptr;
    }
    std::optional<native::File> existing = lockExistingTarget(*target);
    if (!existing) {
        return nullptr;
    }
    native::TemporaryFile temporary(*target);
    if (!temporary.valid()) {
        return nullptr;
    }
    if (existing->valid()) {
        const std::optional<struct stat> status = fileStatus(existing->get());
        if (!status || ::fchmod(temporary.handle(), status->st_mode & 07777) != 0) {
            return nullptr;
        }
    }
    return std::make_unique<LinuxReplacement>(*target, std::move(*existing), std::move(temporary));
}

void flushFolder(const std::string& folder) {
    // Best effort: the files are in place by now, and some file systems refuse to flush a folder.
    const native::File directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.valid()) {
        ::fsync(directory.get());
    }
}

std::optional<FileSystemHandle> openFileSystem(const std::string& folder) {
    native::File directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const std::optional<struct stat> status =
        directory.valid() ? fileStatus(directory.get()) : std::nullopt;
    if (!status) {
        return std::nullopt;
    }
    return FileSystemHandle{std::to_string(status->st_dev), std::move(directory)};
}

bool flushFileSystem(const FileSystemHandle& fileSystem) {
    return ::syncfs(fileSystem.handle.get()) == 0;
}

std::string utf8FromText(std::string_view text) {
    return std::string(text);
}

std::optional<std::string> textFromUtf8(std::string_view utf8) {
    return std::string(utf8);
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

std::optional<std::string> fileIdentity(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino);
}

std::string comparedName(std::string_view name) {
    return std::string(name);
}

std::string_view pathSeparators() {
    return "/";
}

namespace {

// The most descriptors a process may have here, whatever its hard limit says.
constexpr rlim_t kLargestDescriptorCount = rlim_t{1} << 20;

// The soft limit on open descriptors raised as far toward the hard one as the system takes; the
// limit now.
rlim_t raisedDescriptorLimit() {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        return 0;
    }
    const rlim_t current = limit.rlim_cur;
    // An unlimited hard limit is no limit the kernel takes for descriptors.
    for (const rlim_t wanted :
         {limit.rlim_max, std::min(limit.rlim_max, kLargestDescriptorCount)}) {
        if (wanted > current) {
            limit.rlim_cur = wanted;
            if (::setrlimit(RLIMIT_NOFILE, &limit) == 0) {
                return wanted;
            }
        }
    }
    return current;
}

// The descriptors open now, as /proc lists them; none where it cannot be read.
std::optional<std::size_t> openDescriptors() {
    DIR* const listing = ::opendir("/proc/self/fd");
    if (listing == nullptr) {
        return std::nullopt;
    }
    std::size_t count = 0;
    while (const dirent* entry = ::readdir(listing)) {
        count += entry->d_name[0] == '.' ? 0 : 1;
    }
    ::closedir(listing);
    return count - 1; // the listing's own
}

} // namespace

std::size_t freeFileHandles() {
    const rlim_t limit = raisedDescriptorLimit();
    if (limit == RLIM_INFINITY) {
        return SIZE_MAX;
    }
    // Without /proc, the three standard streams.
    const std::size_t open = openDescriptors().value_or(3);
    const auto allowed = static_cast<std::size_t>(limit);
    return allowed > open ? allowed - open : 0;
}

void useBinaryStandardOutput() {
    // Nothing to do: no stream changes line breaks here.
}

std::optional<OutputFault> writeStandardOutput(std::string_view bytes) {
    // SIGPIPE is held back while writing, and one this write raised is taken again, so that a
    // closed pipe comes back as EPIPE without changing what the process does with the signal.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    sigset_t before;
    ::pthread_sigmask(SIG_BLOCK, &pipeSignal, &before);
    sigset_t pending;
    ::sigpending(&pending);
    const bool alreadyPending = sigismember(&pending, SIGPIPE) == 1;
    std::optional<OutputFault> fault;
    while (!bytes.empty()) {
        const ssize_t written =
            native::retried([&] { return ::write(STDOUT_FILENO, bytes.data(), bytes.size()); });
        if (written <= 0) {
            fault = native::outputFaultOf(written < 0 ? errno : ENOSPC);
            break;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    if (fault && fault->closedPipe && !alreadyPending) {
        const timespec now{};
        native::retried([&] { return ::sigtimedwait(&pipeSignal, nullptr, &now); });
    }
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return fault;
}

bool standardErrorIsTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

std::vector<std::string> commandLineArguments(int argc, char** argv) {
    return {argv, argv + argc};
}

} // namespace profile
