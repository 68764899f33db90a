#include "Platform.h"
#include "LockHolder.h"
#include "ProfileError.h"
#include "TempDir.h"
#include "TextList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

using profile::FileText;
using profile::MemoryTextList;
using profile::readTextFile;
using profile::replaceTextFiles;
using profile::TextCapacity;

namespace {

constexpr std::size_t kAnySize = std::size_t{1} << 20;

// Runs `action`, which returns the error text or "", and returns that text.
std::string failureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const profile::ProfileError& error) {
        return error.what();
    }
    return "";
}

std::string readFailure(const std::string& path) {
    return failureOf([&] { readTextFile(path, kAnySize); });
}

std::string replaceFailure(std::initializer_list<FileText> files) {
    return failureOf([&] { replaceTextFiles(std::vector<FileText>(files)); });
}

// Runs `check` in a child process; true when it returned true. With `limitBytes` the child may
// write no file larger than that, as on a full disk.
bool inChild(const std::function<bool()>& check, rlim_t limitBytes = RLIM_INFINITY) {
    const pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{limitBytes, limitBytes};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(check() ? 0 : 1);
    }
    int status = -1;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

TEST(ReadTextFile, ReadsUpToTheFirstNul) {
    TempDir dir;
    EXPECT_EQ(readTextFile(dir.write("plain.txt", "1\r\n2\n"), kAnySize), "1\r\n2\n");
    EXPECT_EQ(readTextFile(dir.write("nul.txt", std::string("1\n2\0003\n", 6)), kAnySize), "1\n2");
    EXPECT_EQ(readTextFile(dir.write("empty.txt", ""), kAnySize), "");
    const std::string big(3 * kAnySize, '7');
    EXPECT_EQ(readTextFile(dir.write("big.txt", big), big.size()), big);
}

TEST(ReadTextFile, RefusesWhatIsNotARegularFileWithoutWaiting) {
    TempDir dir;
    const std::string fifo = dir.path("fifo.txt");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string socketPath = dir.path("socket.txt");
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    for (const std::string& path :
         {dir.path("missing.txt"), dir.path(""), fifo, socketPath, std::string("/dev/zero")}) {
        EXPECT_EQ(readFailure(path), "Cannot open file " + path);
    }
    ::close(listener);
}

TEST(ReadTextFile, RefusesAFileAnotherProgramHoldsForWriting) {
    TempDir dir;
    const std::string path = dir.write("held.txt", "1\n2\n");
    for (const LockKind kind : kAllLockKinds) {
        LockHolder holder(path, kind);
        EXPECT_EQ(readFailure(path), "Cannot open file " + path) << lockKindName(kind);
    }
    EXPECT_EQ(readTextFile(path, kAnySize), "1\n2\n");
}

TEST(LoadLines, EachLimitOfTheCapacityRefusesTheFile) {
    TempDir dir;
    const TextCapacity capacity{.bytes = 12, .lines = 3, .lineLength = 4};
    const struct {
        std::string text;
        bool fits;
    } cases[] = {
        {"1234\n1234\n12", true},   // at every limit
        {"1234\n1234\n123", false}, // 13 bytes
        {"1\n2\n3\n", true},        // three lines: the last break adds none
        {"1\n2\n3\n\n", false},     // four lines
        {"12345\n1", false},        // a line of 5
        {std::string("1\0"
                     "23456789012345",
                     15),
         true}, // the NUL ends the text
    };
    for (const auto& c : cases) {
        const std::string path = dir.write("cam.txt", c.text);
        std::string text;
        const std::string failure = failureOf([&] { profile::loadLines(path, capacity, text); });
        EXPECT_EQ(failure, c.fits ? "" : "Text exceeds memo capacity") << c.text;
    }
}

TEST(MemoryTextList, KeepsItsLinesWhenALoadFails) {
    TempDir dir;
    MemoryTextList list({.bytes = 8, .lines = 100, .lineLength = 100});
    list.loadFromFile(dir.write("short.txt", "1\n22\n3"));
    EXPECT_EQ(list.count(), 3u);
    EXPECT_EQ(list.line(1), "22");
    EXPECT_THROW(list.loadFromFile(dir.write("long.txt", "123456789")), profile::ProfileError);
    EXPECT_THROW(list.loadFromFile(dir.path("missing.txt")), profile::ProfileError);
    EXPECT_EQ(list.text(), "1\r\n22\r\n3\r\n");
}

TEST(MemoryTextList, TextIsEachLineEndedByCrLf) {
    MemoryTextList list;
    EXPECT_EQ(list.text(), "");
    list.appendLines("1.0\r\n2.0\r\n");
    list.appendLines("3.0\r\n");
    EXPECT_EQ(list.count(), 3u);
    EXPECT_EQ(list.line(2), "3.0");
    EXPECT_EQ(list.text(), "1.0\r\n2.0\r\n3.0\r\n");
    list.clear();
    EXPECT_EQ(list.text(), "");
}

TEST(ReplaceTextFiles, ReplacesEveryFileKeepingItsPermissions) {
    TempDir dir;
    const std::string old = dir.write("cam.OPN", "old opening, longer than the new one");
    ASSERT_EQ(::chmod(old.c_str(), 0640), 0);
    EXPECT_EQ(replaceFailure({{old, "1\r\n"}, {dir.path("cam.CLS"), ""}}), "");
    EXPECT_EQ(dir.read("cam.OPN"), "1\r\n");
    EXPECT_EQ(dir.read("cam.CLS"), "");
    EXPECT_EQ(std::filesystem::status(old).permissions(), std::filesystem::perms(0640));
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"cam.CLS", "cam.OPN"}));
}

TEST(ReplaceTextFiles, ASymbolicLinkStaysAndItsTargetIsReplaced) {
    TempDir dir;
    std::filesystem::create_directory(dir.path("real"));
    dir.write("real/cam.OPN", "old");
    std::filesystem::create_symlink("real/cam.OPN", dir.path("cam.OPN"));
    std::filesystem::create_symlink("real/new.OPN", dir.path("new.OPN")); // dangling
    EXPECT_EQ(replaceFailure({{dir.path("cam.OPN"), "1\r\n"}, {dir.path("new.OPN"), "2\r\n"}}), "");
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path("cam.OPN")));
    EXPECT_EQ(dir.read("real/cam.OPN"), "1\r\n");
    EXPECT_EQ(dir.read("real/new.OPN"), "2\r\n");
}

TEST(ReplaceTextFiles, AFailureLeavesEveryTargetAsItWas) {
    TempDir dir;
    const std::string opening = dir.write("cam.OPN", "old opening");
    const std::string fifo = dir.path("fifo.CLS");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = dir.path("folder.CLS");
    std::filesystem::create_directory(folder);
    const std::string loop = dir.path("loop.CLS");
    std::filesystem::create_symlink("loop.CLS", loop);
    for (const std::string& bad :
         {fifo, folder, loop, std::string("/dev/null"), dir.path("missing/cam.CLS")}) {
        EXPECT_EQ(replaceFailure({{opening, "new"}, {bad, "new"}}), "Cannot create file " + bad);
        EXPECT_EQ(dir.read("cam.OPN"), "old opening");
    }
    EXPECT_EQ(dir.names(),
              (std::vector<std::string>{"cam.OPN", "fifo.CLS", "folder.CLS", "loop.CLS"}));
}

TEST(ReplaceTextFiles, LeavesAFileAnotherProgramHoldsUntouched) {
    TempDir dir;
    const std::string opening = dir.write("cam.OPN", "old opening");
    const std::string closing = dir.write("cam.CLS", "theirs");
    for (const LockKind kind : kAllLockKinds) {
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
    if (asRoot) {
        constexpr uid_t kNobody = 65534;
        ASSERT_EQ(::chown(dir.path("").c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(::chown(locked.c_str(), kNobody, kNobody), 0);
    }
    EXPECT_TRUE(inChild([&] {
        if (asRoot && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            return false;
        }
        return replaceFailure({{locked, "new"}}) == "Cannot create file " + locked;
    }));
    EXPECT_EQ(dir.read("cam.OPN"), "read only");
}
