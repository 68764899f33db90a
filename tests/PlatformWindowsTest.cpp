// What the Windows file layer adds: share modes in place of locks, and the read-only attribute.

#include "Failures.h"
#include "HeldFile.h"
#include "TempDir.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

// TempDir hands out paths as std::string, while the Win32 functions ending in W take UTF-16.
std::wstring wide(const std::string& utf8) {
    return utf8Path(utf8).wstring();
}

} // namespace

TEST(ReadTextFile, RefusesAFileAnotherProgramHoldsForWriting) {
    TempDir dir;
    const std::string path = dir.write("held.txt", "1\n2\n");
    {
        // The writer's handle itself permits others to read, so the refusal comes from the reading
        // side: its open does not share writing, which clashes with the write access already
        // granted.
        HeldFile writer(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
        ASSERT_TRUE(writer.held());
        EXPECT_EQ(readFailure(path), "Cannot open file " + path);
    }
    {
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
        // Without FILE_SHARE_DELETE in the reader's share mode, Windows lets nobody rename or
        // delete the file while the handle is open.
        HeldFile reader(closing, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
        ASSERT_TRUE(reader.held());
        EXPECT_EQ(replaceFailure({{opening, "new"}, {closing, "new"}}),
                  "Cannot create file " + closing);
    }
    // The held file is the second of the pair, yet the first keeps its old text too: a failed
    // replacement changes neither.
    EXPECT_EQ(dir.read("cam.OPN"), "old opening");
    EXPECT_EQ(dir.read("cam.CLS"), "theirs");
    // The exact listing also proves that no temporary or backup file stays behind.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"cam.CLS", "cam.OPN"}));
}

TEST(ReplaceTextFiles, HoldsATargetFromItsCheckUntilItIsReplaced) {
    TempDir dir;
    const std::string opening = dir.write("cam.OPN", "old opening");
    const std::string closing = dir.write("cam.CLS", "old closing");
    // Both flags start at the value the test rejects, so a hook that is never called for the
    // second file fails it.
    bool otherWriterGotIn = true;
    bool otherReaderGotIn = false;
    const auto hold = beforeStep(profile::ReplacementStep::SwapIn, [&](const std::string& path) {
        if (path == closing) {
            // The probe shares everything, so a refusal can only come from the handle the
            // replacement holds. The temporary is gone at the end of the statement, before the
            // swap goes on.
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
    // The attribute is cleared again at the end, because Windows does not delete read-only files.
    ASSERT_NE(::SetFileAttributesW(wide(locked).c_str(), FILE_ATTRIBUTE_READONLY), 0);
    EXPECT_EQ(replaceFailure({{locked, "new"}}), "Cannot create file " + locked);
    EXPECT_EQ(dir.read("cam.OPN"), "read only");
    ::SetFileAttributesW(wide(locked).c_str(), FILE_ATTRIBUTE_NORMAL);
}
