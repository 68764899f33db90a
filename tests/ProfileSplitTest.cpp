/*
 * Drives the split of a lift file into an opening half, printed from the peak backwards, and a
 * closing half, printed from the peak to the end. The fixture writes the file to a scratch folder,
 * answers the dialog with its path and turns a thrown error into text to compare. LiftValues is
 * shared by the runs and outlives them, so values stored by one run can still be seen after the
 * next. The last test sends the same file through the dialog command and through FileSplitter and
 * compares the saved bytes.
 */
#include "commands/ProfileSplit.h"
#include "Failures.h"
#include "PresetFileDialog.h"
#include "ProfileError.h"
#include "TempDir.h"
#include "commands/FileSplitter.h"
#include "commands/SaveHalves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

using profile::LiftValues;
using profile::MemoryTextList;

namespace {

// Three in-memory lists and a scratch folder for lift files.
class OpenAndSplit : public ::testing::Test {
protected:
    // Runs the command with the dialog answering `path` (or cancelling); returns the error text,
    // empty on success.
    std::string run(std::optional<std::string> path, std::string_view separator = ".") {
        PresetFileDialog dialog(std::move(path));
        try {
            // A cancelled dialog returns without a throw and so gives the same empty text as a
            // successful split; the lists show which it was.
            profile::openAndSplit({source, opening, closing}, dialog, separator);
        } catch (const profile::ProfileError& error) {
            return error.what();
        }
        // Reached on success and on cancel; a failure has already returned from the handler above.
        EXPECT_EQ(dialog.filter(), "Cam Text Files|*.txt");
        return {};
    }

    std::string runOn(std::string_view fileText, std::string_view separator = ".") {
        return run(dir.write("lift.txt", fileText), separator);
    }

    // Fills the halves with a known profile so that failures can show they kept it.
    void splitEarlierProfile() { ASSERT_EQ(runOn("1\n9\n4\n"), ""); }

    TempDir dir;
    MemoryTextList source;
    MemoryTextList opening;
    MemoryTextList closing;
};

// From 1, 9, 4 the peak is the second line. The opening half runs back from it and leaves out the
// file's first line, so 1 is in neither half.
const std::string kEarlierOpening = "9.0000000000\r\n";
const std::string kEarlierClosing = "9.0000000000\r\n4.0000000000\r\n";

} // namespace

TEST_F(OpenAndSplit, SplitsAtTheLastHighestValue) {
    const struct {
        std::string file;
        std::string opening;
        std::string closing;
    } cases[] = {
        {"0\r\n1.5\r\n3\r\n3\r\n2\r\n0.5\r\n", // two equal maxima: the second wins
         "3.0000000000\r\n3.0000000000\r\n1.5000000000\r\n",
         "3.0000000000\r\n2.0000000000\r\n0.5000000000\r\n"},
        {"5\n4\n3\n", "", "5.0000000000\r\n4.0000000000\r\n3.0000000000\r\n"},
        {"1\n2\n3", "3.0000000000\r\n2.0000000000\r\n", "3.0000000000\r\n"},
        {"0\n-0\n0\n-0\n", "-0.0000000000\r\n0.0000000000\r\n-0.0000000000\r\n",
         "-0.0000000000\r\n"},
        {"-2\n0\n-1\n", "0.0000000000\r\n", "0.0000000000\r\n-1.0000000000\r\n"},
        {"7", "", "7.0000000000\r\n"},
        {"1\n123456789.5\n", "123456789.5000000000\r\n", "123456789.5000000000\r\n"},
    };
    for (const auto& c : cases) {
        // A failed run ends the test here, since the lists could still hold the halves of the case
        // before.
        ASSERT_EQ(runOn(c.file), "") << c.file;
        EXPECT_EQ(opening.text(), c.opening) << c.file;
        EXPECT_EQ(closing.text(), c.closing) << c.file;
    }
}

TEST_F(OpenAndSplit, ReadsUnderTheGivenDecimalSeparator) {
    // Blanks around a value are accepted, and under a comma the full stop is refused.
    ASSERT_EQ(runOn("1,5\n 2,25 \n", ","), "");
    EXPECT_EQ(closing.text(), "2.2500000000\r\n");
    EXPECT_EQ(runOn("1,5\n2.25\n", ","), "'2.25' is not a valid floating point value");
}

TEST_F(OpenAndSplit, CancelEmptiesOnlyTheSource) {
    splitEarlierProfile();
    EXPECT_EQ(run(std::nullopt), "");
    EXPECT_EQ(source.count(), 0u);
    EXPECT_EQ(opening.text(), kEarlierOpening);
    EXPECT_EQ(closing.text(), kEarlierClosing);
    // The 9 of the earlier profile is still stored, so a cancel leaves the values alone too.
    EXPECT_EQ(LiftValues[1], 9.0);
}

TEST_F(OpenAndSplit, FailuresLeaveTheStateReachedSoFar) {
    // The source takes the whole file before the values are read: the first case fails on its
    // fourth line yet lists all five. Values are stored one by one up to the bad line, and those
    // expected here differ from the earlier 1, 9, 4 at the same index, so a match proves they were
    // written.
    const struct {
        std::string file;
        std::string message;
        std::size_t sourceLines;
        std::vector<double> storedBefore;
    } cases[] = {
        {"2\n3\n5\n\n6\n", "'' is not a valid floating point value", 5, {2, 3, 5}},
        {"2\n 3x \n", "' 3x ' is not a valid floating point value", 2, {2}},
        {"2\n1e400\n", "Floating point overflow", 2, {2}},
        {"2\n3\n\n\n", "'' is not a valid floating point value", 4, {2, 3}},
        {"", "No lift value of 0 or more in the file", 0, {}},
        {"-1\n-2\n", "No lift value of 0 or more in the file", 2, {-1, -2}},
    };
    for (const auto& c : cases) {
        splitEarlierProfile();
        EXPECT_EQ(runOn(c.file), c.message);
        EXPECT_EQ(source.count(), c.sourceLines) << c.file;
        for (std::size_t i = 0; i < c.storedBefore.size(); ++i) {
            EXPECT_EQ(LiftValues[i], c.storedBefore[i]) << c.file;
        }
        EXPECT_EQ(opening.text(), kEarlierOpening) << c.file;
        EXPECT_EQ(closing.text(), kEarlierClosing) << c.file;
    }
}

TEST_F(OpenAndSplit, AFileThatCannotBeOpenedLeavesTheSourceEmpty) {
    splitEarlierProfile();
    const std::string missing = dir.path("missing.txt");
    EXPECT_EQ(run(missing), "Cannot open file " + missing);
    EXPECT_EQ(source.count(), 0u);
    EXPECT_EQ(opening.text(), kEarlierOpening);
    EXPECT_EQ(closing.text(), kEarlierClosing);
}

TEST_F(OpenAndSplit, TakesMoreThan4000LinesAndThenAShorterFile) {
    std::string longFile;
    for (int i = 0; i < 9000; ++i) {
        // The values rise to 1000 at index 6000. The opening half holds indices 6000 down to 1,
        // ending with 1000 - 5999 = -4999, and the closing half the 3000 from 6000 to 8999.
        longFile += std::to_string(1000 - std::abs(i - 6000)) + "\r\n";
    }
    ASSERT_EQ(runOn(longFile), "");
    EXPECT_EQ(opening.count(), 6000u);
    EXPECT_EQ(closing.count(), 3000u);
    EXPECT_EQ(closing.line(0), "1000.0000000000");
    EXPECT_EQ(opening.line(5999), "-4999.0000000000");

    ASSERT_EQ(runOn("1\n2\n"), "");
    EXPECT_EQ(opening.text(), "2.0000000000\r\n");
    EXPECT_EQ(closing.text(), "2.0000000000\r\n");
    // The two-line file overwrote the first two values and left the rest of the long profile
    // stored, so an index past the current file reads old data.
    EXPECT_EQ(LiftValues[6000], 1000.0);
}

TEST(BothRoads, TheWindowAndTheCommandWriteTheSameBytes) {
    // Larger than one printed chunk, with negative values, a flat top, and every line ending.
    std::string large;
    for (int i = 0; i < 20'000; ++i) {
        const int lift = i < 10'000 ? i : 20'000 - i;
        // A lone carriage return is followed by a digit or a minus, so it stays a line end of its
        // own and doesn't merge into a pair.
        large += (i % 7 == 0 ? "-" : "") + std::to_string(lift) + ".125" +
                 (i % 3 == 0   ? "\r\n"
                  : i % 3 == 1 ? "\n"
                               : "\r");
    }
    const struct {
        const char* name;
        std::string text;
        std::string opening; // empty: not given literally
        std::string closing;
    } files[] = {
        {"mixed line ends", "0\r\n1\n2\r3\r\n2\n1",
         "3.0000000000\r\n2.0000000000\r\n1.0000000000\r\n",
         "3.0000000000\r\n2.0000000000\r\n1.0000000000\r\n"},
        {"negative, flat top", "-1\n3\n3\n-2.5\n3\n0\n",
         "3.0000000000\r\n-2.5000000000\r\n3.0000000000\r\n3.0000000000\r\n",
         "3.0000000000\r\n0.0000000000\r\n"},
        {"larger than a chunk", large, "", ""},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        TempDir dir;
        const std::string path = dir.write("cam.txt", f.text);

        MemoryTextList source;
        MemoryTextList opening;
        MemoryTextList closing;
        PresetFileDialog open(path);
        const std::optional<std::size_t> peak =
            profile::openAndSplit({source, opening, closing}, open, ".");
        PresetFileDialog save(dir.path("window"));
        profile::saveHalves(save, opening, closing);

        profile::FileSplitter splitter;
        // Both roads must also agree on the peak they report, not just on the text.
        EXPECT_EQ(valueOf(splitter.split(path, ".")), peak);
        ASSERT_EQ(messageOf(splitter.save(dir.path("command"))), "");

        EXPECT_EQ(dir.read("command.OPN"), dir.read("window.OPN"));
        EXPECT_EQ(dir.read("command.CLS"), dir.read("window.CLS"));
        // The large file has no literal halves, so for it the two roads are checked against each
        // other alone.
        if (!f.opening.empty()) {
            EXPECT_EQ(dir.read("window.OPN"), f.opening);
            EXPECT_EQ(dir.read("window.CLS"), f.closing);
        }
    }
}
