// What the POSIX file layer adds: other file types, locks of every kind, links, permissions and a
// full disk.

#include "Failures.h"
#include "LockHolder.h"
#include "TempDir.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

namespace {

// Runs `check` in a child process; true when it returned true. With `limitBytes` the child may
// write no file larger than that, as on a full disk.
bool inChild(const std::function<bool()>& check, rlim_t limitBytes = RLIM_INFINITY) {
    // A size limit or a change of user could not be undone in the test process, so both happen in
    // a child. Test failures recorded there would be lost, hence a check that returns a bool.
    const pid_t child = ::fork();
    if (child == 0) {
        // By default this signal ends the process at the size limit. Ignored, it lets the write
        // fail with an error that the code under test has to handle.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{limitBytes, limitBytes};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(check() ? 0 : 1);
    }
    int status = -1;
    // A child ended by a signal counts as false, just like a check that returned false.
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

TEST(ReadTextFile, RefusesWhatIsNotARegularFileWithoutWaiting) {
    TempDir dir;
    // Opening a FIFO to read normally waits until a writer turns up, so a plain open would hang
    // the test here.
    const std::string fifo = dir.path("fifo.txt");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string socketPath = dir.path("socket.txt");
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // One byte less than the array is copied at most, so the zeroed address keeps its terminating
    // NUL. bind() then creates the socket file.
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    for (const std::string& path : {fifo, socketPath, std::string("/dev/zero")}) {
        EXPECT_EQ(readFailure(path), "Cannot open file " + path);
    }
    ::close(listener);
}

TEST(ReadTextFile, RefusesAFileAnotherProgramHoldsForWriting) {
    TempDir dir;
    const std::string path = dir.write("held.txt", "1\n2\n");
    for (const LockKind kind : kAllLockKinds) {
        // Destroyed at the end of each round, so one kind of lock is gone before the next is
        // tried.
        LockHolder holder(path, kind);
        EXPECT_EQ(readFailure(path), "Cannot open file " + path) << lockKindName(kind);
    }
    // With the last holder gone the same file reads without failure, so the refusals came from the
    // locks.
    EXPECT_EQ(readFailure(path), "");
}

TEST(ReplaceTextFiles, KeepsPermissionsAndLinks) {
    TempDir dir;
    const std::string old = dir.write("cam.OPN", "old");
    ASSERT_EQ(::chmod(old.c_str(), 0640), 0);
    std::filesystem::create_directory(dir.path("real"));
    dir.write("real/cam.CLS", "old");
    // A link's relative target is resolved from the folder that holds the link. Moving a new file
    // over the link itself would turn it into a plain file and leave real/cam.CLS old.
    std::filesystem::create_symlink("real/cam.CLS", dir.path("cam.CLS"));
    // The target does not exist yet, so the replacement has to create it where the link points.
    std::filesystem::create_symlink("real/new.OPN", dir.path("new.OPN")); // dangling
    EXPECT_EQ(replaceFailure(
                  {{old, "1\r\n"}, {dir.path("cam.CLS"), "2\r\n"}, {dir.path("new.OPN"), "3\r\n"}}),
              "");
    EXPECT_EQ(dir.read("cam.OPN"), "1\r\n");
    EXPECT_EQ(std::filesystem::status(old).permissions(), std::filesystem::perms(0640));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path("cam.CLS")));
    EXPECT_EQ(dir.read("real/cam.CLS"), "2\r\n");
    EXPECT_EQ(dir.read("real/new.OPN"), "3\r\n");
}

TEST(ReplaceTextFiles, RefusesWhatIsNotARegularFile) {
    TempDir dir;
    const std::string opening = dir.write("cam.OPN", "old opening");
    const std::string fifo = dir.path("fifo.CLS");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string loop = dir.path("loop.CLS");
    // The link points to itself, so resolving it fails instead of reaching a file.
    std::filesystem::create_symlink("loop.CLS", loop);
    for (const std::string& bad : {fifo, loop, std::string("/dev/null")}) {
        // The good file comes first in each pair, and must keep its old text although only the
        // second one is refused.
        EXPECT_EQ(replaceFailure({{opening, "new"}, {bad, "new"}}), "Cannot create file " + bad);
        EXPECT_EQ(dir.read("cam.OPN"), "old opening");
    }
    // The full list of names shows that no temporary file stays behind.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"cam.OPN", "fifo.CLS", "loop.CLS"}));
}

TEST(ReplaceTextFiles, LeavesAFileAnotherProgramHoldsUntouched) {
    TempDir dir;
    const std::string opening = dir.write("cam.OPN", "old opening");
    const std::string closing = dir.write("cam.CLS", "theirs");
    for (const LockKind kind : kAllLockKinds) {
        // Only the closing file is locked, yet the opening file must stay old too: the pair is
        // replaced together or not at all.
        LockHolder holder(closing, kind);
        EXPECT_EQ(replaceFailure({{opening, "new"}, {closing, "new"}}),
                  "Cannot create file " + closing)
            << lockKindName(kind);
    }
    EXPECT_EQ(dir.read("cam.OPN"), "old opening");
    EXPECT_EQ(dir.read("cam.CLS"), "theirs");
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"cam.CLS", "cam.OPN"}));
}

TEST(ReplaceTextFiles, AShortWriteLeavesBothOldFiles) {
    TempDir dir;
    const std::string opening = dir.write("cam.OPN", "old opening");
    const std::string closing = dir.write("cam.CLS", "old closing");
    EXPECT_TRUE(inChild(
        [&] {
            // The limit of 10 bytes applies to each file: "short" has 5 and fits, while the second
            // text has 21 and cannot be written in full.
            return replaceFailure({{opening, "short"}, {closing, "longer than the limit"}}) ==
                   "Stream write error";
        },
        10));
    EXPECT_EQ(dir.read("cam.OPN"), "old opening");
    EXPECT_EQ(dir.read("cam.CLS"), "old closing");
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"cam.CLS", "cam.OPN"}));
}

TEST(ReplaceTextFiles, RefusesAReadOnlyFile) {
    TempDir dir;
    const std::string locked = dir.write("cam.OPN", "read only");
    ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
    // The superuser may write anything: check as an ordinary user.
    const bool asRoot = ::geteuid() == 0;
    constexpr uid_t kNobody = 65534;
    if (asRoot) {
        // The folder changes owner as well. Otherwise the ordinary user would be refused for lack
        // of rights in the folder, and the file's own mode would go untested.
        ASSERT_EQ(::chown(dir.path("").c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(::chown(locked.c_str(), kNobody, kNobody), 0);
    }
    EXPECT_TRUE(inChild([&] {
        // The group must change first, because after setuid() the process no longer has the right
        // to change it.
        if (asRoot && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
            return false;
        }
        return replaceFailure({{locked, "new"}}) == "Cannot create file " + locked;
    }));
    EXPECT_EQ(dir.read("cam.OPN"), "read only");
}
