/*
 * Checks that loadTextFile returns a file's bytes unchanged up to the first NUL and throws
 * ProfileError with a fixed message otherwise, and that MemoryTextList gives its lines back as
 * CRLF text. Each load test works in its own TempDir.
 */
#include "TextFile.h"
#include "LockHolder.h"
#include "ProfileError.h"
#include "TempDir.h"
#include "TextList.h"

#include <gtest/gtest.h>

using profile::kTextListCapacity;
using profile::loadTextFile;
using profile::MemoryTextList;

namespace {

// Gives "loaded" when nothing is thrown, so a missing error shows up as a message mismatch; other
// exception types pass through.
std::string loadFailure(const std::string& path) {
    try {
        loadTextFile(path);
    } catch (const profile::ProfileError& error) {
        return error.what();
    }
    return "loaded";
}

} // namespace

TEST(LoadTextFile, ReadsUpToTheFirstNul) {
    TempDir dir;
    EXPECT_EQ(loadTextFile(dir.write("plain.txt", "1\r\n2\n")), "1\r\n2\n");
    // The octal escape ends after three digits, so the 3 is text; the length 6 keeps the bytes
    // after the NUL.
    EXPECT_EQ(loadTextFile(dir.write("nul.txt", std::string("1\n2\0003\n", 6))), "1\n2");
    EXPECT_EQ(loadTextFile(dir.write("empty.txt", "")), "");
}

TEST(LoadTextFile, CannotOpenNamesThePath) {
    TempDir dir;
    const std::string missing = dir.path("missing.txt");
    EXPECT_EQ(loadFailure(missing), "Cannot open file " + missing);
    EXPECT_EQ(loadFailure(dir.path("")), "Cannot open file " + dir.path(""));
}

TEST(LoadTextFile, RefusesAFileAnotherProgramHoldsForWriting) {
    TempDir dir;
    const std::string path = dir.write("held.txt", "1\n2\n");
    {
        WriteLockHolder holder(path);
        EXPECT_EQ(loadFailure(path), "Cannot open file " + path);
    }
    EXPECT_EQ(loadTextFile(path), "1\n2\n");
}

TEST(LoadTextFile, CapacityIsTheLimit) {
    TempDir dir;
    std::string text(kTextListCapacity, '\n');
    EXPECT_EQ(loadTextFile(dir.write("full.txt", text)).size(), kTextListCapacity);
    text += '\n';
    EXPECT_EQ(loadFailure(dir.write("over.txt", text)), "Text exceeds memo capacity");
    // Still one byte over capacity as a file, yet it loads: only the 10 bytes before the NUL
    // count.
    text[10] = '\0';
    EXPECT_EQ(loadTextFile(dir.write("cut.txt", text)).size(), 10u);
}

TEST(MemoryTextList, TextIsEachLineEndedByCrLf) {
    MemoryTextList list;
    EXPECT_EQ(list.text(), "");
    list.appendLines("1.0\r\n2.0\r\n");
    list.appendLines("3.0\r\n");
    EXPECT_EQ(list.count(), 3u);
    // Indexes start at 0, and a line comes back without its CRLF.
    EXPECT_EQ(list.line(2), "3.0");
    EXPECT_EQ(list.text(), "1.0\r\n2.0\r\n3.0\r\n");
    list.clear();
    EXPECT_EQ(list.text(), "");
}
