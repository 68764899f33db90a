// What the Windows file layer adds: share modes in place of locks, the read-only attribute, and
// standard output's faults in the system's own words.

#include "Failures.h"
#include "HeldFile.h"
#include "TempDir.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace {

// The system calls ending in W take UTF-16, while the tests keep their paths in UTF-8.
std::wstring wide(const std::string& utf8) {
    return utf8Path(utf8).wstring();
}

} // namespace

TEST(ReadTextFile, RefusesAFileAnotherProgramHoldsForWriting) {
    TempDir dir;
    const std::string path = dir.write("held.txt", "1\n2\n");
    {
        // Windows checks sharing both ways. This writer lets others read and write, so the refusal
        // comes from the reading side, which does not share the file with a writer.
        HeldFile writer(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
        ASSERT_TRUE(writer.held());
        EXPECT_EQ(readFailure(path), "Cannot open file " + path);
    }
    {
        // A holder that shares reading alone does not stop the read, so reading must ask for no
        // more than read access.
        HeldFile reader(path, GENERIC_READ, FILE_SHARE_READ);
        ASSERT_TRUE(reader.held());
        EXPECT_EQ(readFailure(path), "");
    }
}

TEST(ReplaceTextFiles, LeavesAFileAnotherProgramHoldsOpenUntouched) {
    TempDir dir;
    const std::string opening = dir.write("cam.OPN", "old opening");
    const std::string closing = dir.write("cam.CLS", "theirs");
    {
        // Deletion is the one kind of sharing this reader withholds, and that is enough to keep
        // Windows from moving another file into its place.
        HeldFile reader(closing, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
        ASSERT_TRUE(reader.held());
        EXPECT_EQ(replaceFailure({{opening, "new"}, {closing, "new"}}),
                  "Cannot create file " + closing);
    }
    // The held file is second in the list, so this shows that a failure there leaves the first
    // target with its old text as well. The directory listing then shows that no working file
    // stays behind.
    EXPECT_EQ(dir.read("cam.OPN"), "old opening");
    EXPECT_EQ(dir.read("cam.CLS"), "theirs");
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"cam.CLS", "cam.OPN"}));
}

TEST(ReplaceTextFiles, HoldsATargetFromItsCheckUntilItIsReplaced) {
    TempDir dir;
    const std::string opening = dir.write("cam.OPN", "old opening");
    const std::string closing = dir.write("cam.CLS", "old closing");
    // Both flags start at the opposite of what is expected, so the test also fails if the hook
    // never runs for the second file.
    bool otherWriterGotIn = true;
    bool otherReaderGotIn = false;
    const auto hold = beforeStep(profile::ReplacementStep::SwapIn, [&](const std::string& path) {
        if (path == closing) {
            // The newcomer shares everything, so only the handle held by the replacement can turn
            // it away. Each HeldFile is a temporary that closes at the end of its statement,
            // before the swap goes on.
            otherWriterGotIn = HeldFile(closing, GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE)
                                   .held();
            otherReaderGotIn = HeldFile(closing, GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE)
                                   .held();
        }
    });
    EXPECT_EQ(replaceFailure({{opening, "new opening"}, {closing, "new closing"}}, hold), "");
    EXPECT_FALSE(otherWriterGotIn);
    EXPECT_TRUE(otherReaderGotIn);
    EXPECT_EQ(dir.read("cam.OPN"), "new opening");
    EXPECT_EQ(dir.read("cam.CLS"), "new closing");
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"cam.CLS", "cam.OPN"}));
}

TEST(ReplaceTextFiles, RefusesAReadOnlyFile) {
    TempDir dir;
    const std::string locked = dir.write("cam.OPN", "read only");
    // The attribute, not another program's handle, is the obstacle here. It is taken off again at
    // the end because Windows can refuse to delete a read-only file, which would leave the
    // directory behind.
    ASSERT_NE(::SetFileAttributesW(wide(locked).c_str(), FILE_ATTRIBUTE_READONLY), 0);
    EXPECT_EQ(replaceFailure({{locked, "new"}}), "Cannot create file " + locked);
    EXPECT_EQ(dir.read("cam.OPN"), "read only");
    ::SetFileAttributesW(wide(locked).c_str(), FILE_ATTRIBUTE_NORMAL);
}

namespace {

// Standard output sent to `descriptor` while it lives, and back to where it was after.
class RedirectedOutput {
public:
    // The flush has to come before _dup2, or text still in the buffer would end up in the new
    // place. The descriptor is duplicated, so the caller keeps its own and closes it.
    explicit RedirectedOutput(int descriptor) : saved_(::_dup(::_fileno(stdout))) {
        std::fflush(stdout);
        ::_dup2(descriptor, ::_fileno(stdout));
    }
    // A copy would restore and close the same saved descriptor a second time.
    RedirectedOutput(const RedirectedOutput&) = delete;
    RedirectedOutput& operator=(const RedirectedOutput&) = delete;
    ~RedirectedOutput() {
        ::_dup2(saved_, ::_fileno(stdout));
        ::_close(saved_);
    }

private:
    // A duplicate of the original standard output, which keeps it open while its number points
    // elsewhere; owned here and closed by the destructor.
    int saved_;
};

} // namespace

// What the writer reports when the system takes nothing: a pipe whose reader has gone is a closed
// pipe, a handle that cannot be written another failure in words; what it takes arrives whole.
TEST(WriteStandardOutput, SaysAClosedPipeApartFromOtherFailures) {
    // The pipe is binary and holds 4096 bytes, so the few bytes written fit without a reader at
    // work, and the pipe changes no line ends.
    int ends[2] = {-1, -1};
    ASSERT_EQ(::_pipe(ends, 4096, _O_BINARY), 0);
    {
        RedirectedOutput redirected(ends[1]);
        EXPECT_EQ(profile::writeStandardOutput("a\r\nb\n"), std::nullopt);
    }
    char read[8] = {};
    // Five bytes went in. Had each line feed gained a carriage return there would be seven, and
    // the buffer of eight has room to show them.
    EXPECT_EQ(::_read(ends[0], read, sizeof read), 5);
    EXPECT_EQ(std::string(read, 5), "a\r\nb\n");
    ::_close(ends[0]);
    // Kept outside the block so that the checks run once standard output is back, where a failure
    // message can be seen.
    std::optional<profile::OutputFault> closed;
    {
        RedirectedOutput redirected(ends[1]);
        closed = profile::writeStandardOutput("lost\n");
    }
    ::_close(ends[1]);
    ASSERT_TRUE(closed);
    EXPECT_TRUE(closed->closedPipe) << closed->reason;

    TempDir dir;
    const std::string path = dir.write("read-only.txt", "");
    // Writing through a descriptor opened for reading fails although no pipe is involved, which
    // gives the other kind of fault.
    const int readOnly = ::_open(path.c_str(), _O_RDONLY | _O_BINARY);
    ASSERT_GE(readOnly, 0);
    std::optional<profile::OutputFault> refused;
    {
        RedirectedOutput redirected(readOnly);
        refused = profile::writeStandardOutput("x");
    }
    ::_close(readOnly);
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->closedPipe);
    EXPECT_FALSE(refused->reason.empty());
}
