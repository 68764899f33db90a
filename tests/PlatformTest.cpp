/*
 * Checks reading a text file within a size limit, loading lines into a memory list, and replacing
 * several files as one. Each test works in a temporary folder of its own and mostly compares
 * failures as message texts, where an empty text means success. After a replacement the tests look
 * at the contents and usually at the full list of names, so a changed target or a forgotten
 * temporary file shows up. To make the last moves fail, some tests pass a callback that runs
 * before a given step and disturbs the folder.
 */
#include "platform/Platform.h"
#include "Failures.h"
#include "TempDir.h"
#include "commands/TextList.h"
#include "platform/NativeFile.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <functional>

using profile::MemoryTextList;
using profile::readTextFile;
using profile::TextCapacity;

namespace {

// 1,048,576 bytes, far above the short texts here, so that the limit plays no part in their tests.
constexpr std::size_t kAnySize = std::size_t{1} << 20;

} // namespace

TEST(ReadTextFile, ReadsUpToTheFirstNul) {
    TempDir dir;
    EXPECT_EQ(valueOf(readTextFile(dir.write("plain.txt", "1\r\n2\n"), kAnySize)), "1\r\n2\n");
    // The length is given because the text holds a NUL. An octal escape takes three digits at
    // most, so \000 is the NUL and the 3 after it is a character of its own, 6 bytes in all.
    EXPECT_EQ(valueOf(readTextFile(dir.write("zero.txt", std::string("1\n2\0003\n", 6)), kAnySize)),
              "1\n2");
    EXPECT_EQ(valueOf(readTextFile(dir.write("empty.txt", ""), kAnySize)), "");
    // Three times the usual limit, read with a limit of exactly its own size: the limit itself is
    // still allowed.
    const std::string big(3 * kAnySize, '7');
    EXPECT_EQ(valueOf(readTextFile(dir.write("big.txt", big), big.size())), big);
    // Paths are UTF-8 on every platform.
    EXPECT_EQ(valueOf(readTextFile(dir.write("n\xc3\xa4me \xe2\x82\xac.txt", "4\n"), kAnySize)),
              "4\n");
}

TEST(ReadTextFile, RefusesAMissingFileAndAFolder) {
    TempDir dir;
    // POSIX systems can open a folder for reading and fail only at the read, yet the message must
    // be the one for a file that cannot be opened.
    std::filesystem::create_directory(utf8Path(dir.path("folder.txt")));
    for (const std::string& path : {dir.path("missing.txt"), dir.path("folder.txt")}) {
        EXPECT_EQ(readFailure(path), "Cannot open file " + path);
    }
}

TEST(LoadLines, EachLimitOfTheCapacityRefusesTheFile) {
    TempDir dir;
    // Line breaks count as bytes: 1234, break, 1234, break, 12 makes 5 + 5 + 2 = 12.
    const TextCapacity capacity{.bytes = 12, .lines = 3, .lineLength = 4};
    // The last file has 15 bytes, more than the 12 allowed, but only the 1 before the NUL counts.
    // Its literal is split because \0 followed directly by 23 would be read as a single octal
    // escape.
    const struct {
        std::string text;
        bool fits;
    } cases[] = {
        {"1234\n1234\n12", true},   // at every limit
        {"1234\n1234\n123", false}, // 13 bytes
        {"1\n2\n3\n", true},        // the last break adds no line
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
        const std::string failure = messageOf(profile::loadLines(path, capacity, text));
        EXPECT_EQ(failure, c.fits ? "" : "Text exceeds memo capacity") << c.text;
    }
}

TEST(MemoryTextList, KeepsItsLinesWhenALoadFails) {
    TempDir dir;
    // The first file has 6 bytes and fits into 8; the second has 9 and does not.
    MemoryTextList list({.bytes = 8, .lines = 100, .lineLength = 100});
    list.loadFromFile(dir.write("short.txt", "1\n22\n3"));
    EXPECT_EQ(list.count(), 3u);
    EXPECT_EQ(list.line(1), "22");
    EXPECT_THROW(list.loadFromFile(dir.write("long.txt", "123456789")), profile::ProfileError);
    EXPECT_THROW(list.loadFromFile(dir.path("missing.txt")), profile::ProfileError);
    // Both failed loads must leave the earlier lines in place. Breaks come out as CR LF, and the
    // last line has none because the loaded file did not end with one.
    EXPECT_EQ(list.text(), "1\r\n22\r\n3");
}

TEST(MemoryTextList, TextIsEachLineEndedByCrLf) {
    MemoryTextList list;
    EXPECT_EQ(list.text(), "");
    list.appendLines("1.0\r\n2.0\r\n");
    // The text before ended with a break, so this starts a third line and does not extend the
    // second.
    list.appendLines("3.0\r\n");
    EXPECT_EQ(list.count(), 3u);
    EXPECT_EQ(list.line(2), "3.0");
    EXPECT_EQ(list.text(), "1.0\r\n2.0\r\n3.0\r\n");
    list.clear();
    EXPECT_EQ(list.text(), "");
}

TEST(ReplaceTextFiles, ReplacesEveryFileLeavingNothingElse) {
    TempDir dir;
    const std::string old = dir.write("cam.OPN", "old opening, longer than the new one");
    const std::string named = dir.path("n\xc3\xa4me.CLS");
    // The new text is shorter than the old, so a tail of old bytes would show if the file were
    // overwritten without being cut. The second file does not exist yet and is created even though
    // its text is empty.
    EXPECT_EQ(replaceFailure({{old, "1\r\n"}, {named, ""}}), "");
    EXPECT_EQ(dir.read("cam.OPN"), "1\r\n");
    EXPECT_EQ(dir.read("n\xc3\xa4me.CLS"), "");
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"cam.OPN", "n\xc3\xa4me.CLS"}));
}

TEST(ReplaceTextFiles, ClearsWhatStoppedRunsLeftBesideItsTargetsAndNothingElse) {
    TempDir dir;
    // This process is running, so a temporary file that carries its id may still be in use and has
    // to stay.
    const std::string own = std::to_string(profile::native::processId());
    const std::string gone = "999999999"; // beyond any process id in use
    const std::string opening = dir.write("cam.OPN", "old opening");
    const std::string closing = dir.write("cam.CLS", "old closing");
    // Near misses of the pattern dot, target name, dot, process id, dash, count, ending. An old
    // copy whose target is missing stays, since it may be the only copy left. Parsing the id must
    // not wrap: cut to 32 bits, 9999999999 would become 1410065407 and could pass for a process
    // that has ended.
    const std::vector<std::string> kept = {
        ".cam.OPN." + own + "-900.tmp",        // a running process's
        ".cam.OPN." + gone + "x-1.tmp",        // another naming
        "cam.OPN." + gone + "-1.tmp",          // no leading dot
        ".cam.OPN." + gone + ".tmp",           // no count
        "." + gone + "-1.tmp",                 // no name
        ".notes.txt",                          // another file
        ".plot.png." + gone + "-3.old",        // the old content of a target that is not there
        ".cam.OPN.99999999999999999999-1.tmp", // beyond any process id
        ".cam.CLS.9999999999-2.tmp"            // beyond a 32-bit process id
    };
    // The second name belongs to no target of this run and is cleared all the same, because its
    // process is gone. The .old file may go because cam.CLS itself is there.
    const std::vector<std::string> cleared = {".cam.OPN." + gone + "-1.tmp",
                                              ".other.CLS." + gone + "-2.tmp",
                                              ".cam.CLS." + gone + "-3.old"};
    for (const std::string& name : kept) {
        dir.write(name, "kept");
    }
    for (const std::string& name : cleared) {
        dir.write(name, "left behind");
    }
    EXPECT_EQ(replaceFailure({{opening, "new opening"}, {closing, "new closing"}}), "");
    std::vector<std::string> expected = kept;
    expected.insert(expected.end(), {"cam.CLS", "cam.OPN"});
    // The kept names and the two targets are merged into sorted order, in which dir.names() is
    // expected to list them.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dir.names(), expected);
    EXPECT_EQ(dir.read("cam.OPN"), "new opening");
}

TEST(ReplaceTextFiles, AFailureAtTheLastStepPutsTheFirstFileBack) {
    TempDir dir;
    const std::string opening = dir.write("cam.OPN", "old opening");
    const std::string closing = dir.write("cam.CLS", "old closing");
    const std::string created = dir.path("new.CLS");
    const struct {
        const char* name;
        std::string closing;
        // By then the opening file already has its new text, so a failure here forces the
        // replacement to undo a finished step.
        std::function<void()> meanwhile; // what happens just before the closing half moves in
    } cases[] = {
        {"the new closing file vanished", closing,
         [&] {
             for (const std::string& name : dir.names()) {
                 // The new text waits beside its target under a hidden name that starts this way;
                 // without it there is nothing to move in.
                 if (name.starts_with(".cam.CLS.")) {
                     std::filesystem::remove(utf8Path(dir.path(name)));
                 }
             }
         }},
        {"another program made the closing file", created, [&] { dir.write("new.CLS", "theirs"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto meanwhile =
            beforeStep(profile::ReplacementStep::SwapIn, [&](const std::string& path) {
                // The callback runs for the opening file too, so the path is checked to disturb
                // the closing one only.
                if (path == c.closing) {
                    c.meanwhile();
                }
            });
        EXPECT_EQ(replaceFailure({{opening, "new opening"}, {c.closing, "new closing"}}, meanwhile),
                  "Cannot create file " + c.closing);
        // The old text must be back although the new one had already been moved in.
        EXPECT_EQ(dir.read("cam.OPN"), "old opening");
        EXPECT_EQ(dir.read("cam.CLS"), "old closing");
    }
    // The file was not there when the replacement began and appeared just before the move. It
    // belongs to someone else and must be neither overwritten nor removed while undoing.
    EXPECT_EQ(dir.read("new.CLS"), "theirs");
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"cam.CLS", "cam.OPN", "new.CLS"}));
}

TEST(ReplaceTextFiles, AFirstFileThatCannotBePutBackIsReportedWithItsOldContents) {
    TempDir dir;
    const std::string opening = dir.write("cam.OPN", "old opening");
    const std::string closing = dir.write("cam.CLS", "old closing");
    // Fails twice: first the closing file cannot be moved in, which starts the undo, then the
    // opening file cannot be put back either.
    const auto spoil = [&](profile::ReplacementStep step, const std::string& path) {
        if (step == profile::ReplacementStep::SwapIn && path == closing) {
            for (const std::string& name : dir.names()) { // the new closing half vanishes
                if (name.starts_with(".cam.CLS.")) {
                    std::filesystem::remove(utf8Path(dir.path(name)));
                }
            }
        }
        if (step == profile::ReplacementStep::SwapBack) {
            // The new opening half goes; on Windows a folder takes its name.
            std::filesystem::remove(utf8Path(path));
#ifdef _WIN32
            std::filesystem::create_directory(utf8Path(path));
#endif
        }
    };
    const std::string message =
        replaceFailure({{opening, "new opening"}, {closing, "new closing"}}, spoil);
    const std::string reported = "Cannot create file " + closing + "; " + opening +
                                 " could not be put back: its old contents are in ";
    // Must stop the test on a mismatch, as substr() below throws when the message is shorter than
    // the expected start.
    ASSERT_TRUE(message.starts_with(reported)) << message;
    const std::string kept = message.substr(reported.size());
    // The message ends with a full path, while dir.read() takes a name inside the folder, so what
    // precedes the last slash or backslash is cut off. The old text must really be in the file
    // that the message names.
    EXPECT_EQ(dir.read(kept.substr(kept.find_last_of("/\\") + 1)), "old opening") << kept;
    EXPECT_EQ(dir.read("cam.CLS"), "old closing");
}

TEST(ReplaceTextFiles, AFailureLeavesEveryTargetAsItWas) {
    TempDir dir;
    const std::string opening = dir.write("cam.OPN", "old opening");
    const std::string folder = dir.path("folder.CLS");
    std::filesystem::create_directory(utf8Path(folder));
    // One target is itself a folder, the other lies in a folder that does not exist.
    for (const std::string& bad : {folder, dir.path("missing/cam.CLS")}) {
        EXPECT_EQ(replaceFailure({{opening, "new"}, {bad, "new"}}), "Cannot create file " + bad);
        EXPECT_EQ(dir.read("cam.OPN"), "old opening");
    }
    // The missing folder must not have been created on the way, and no temporary file may remain.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"cam.OPN", "folder.CLS"}));
}
