/*
 * Tests the reader that turns the text of an angle and lift table into two number lists, the lift
 * cells as written and the columns it read. Accepted and refused texts each sit in a list that one
 * loop runs, so a new dialect or refusal is one more entry, and refusals are compared word for
 * word. One further test ties the reader to the one-column path: the same lifts go through
 * readLiftTable and through cutLines with readLift, and must print the same halves.
 */
#include "lift/LiftTable.h"

#include "ProfileError.h"
#include "lift/LiftLines.h"
#include "lift/LiftText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using profile::LiftTable;
using profile::readLiftTable;
using profile::TableColumn;
using profile::TableOptions;

namespace {

// A column is asked for by number, counted from 1, with an empty name, or by name with the number
// 0: {2, {}} is the second column, {0, "lift_mm"} the one under that header. Without a period the
// angles must rise as written.
TableOptions columns(TableColumn angle, TableColumn lift, std::optional<double> period = {}) {
    return {std::move(angle), std::move(lift), period};
}

// The defaults read the angle from column 1 and the lift from column 2, with or without a header
// row.
const TableOptions kFirstTwo{};

} // namespace

// Each dialect as engine codes, rigs and cam programs write it, with the values it must give.
TEST(LiftTable, ReadsEveryDialect) {
    // With the period 720, the angles 600, 700, 0, 100 become 600, 700, 720, 820, since 0 does not
    // rise above 700 and the rows from there on get 720 added. The NUL entry passes its length,
    // 13, because a std::string made from the bare literal would stop at the NUL; its last row '2
    // x' would be refused if it were read.
    const struct {
        const char* name;
        std::string text;
        // The decimal separator, not the one between cells, which is found from the text: with ','
        // here, '0,5;1,25' is 0.5 and 1.25.
        std::string separator;
        TableOptions options;
        std::vector<double> angles;
        std::vector<double> lifts;
        std::vector<std::string> liftCells;
    } cases[] = {
        {"tab, with the closed part jumped",
         "0\t0\n120\t0\n121\t0.0125\n240\t0\n360\t0\n",
         ".",
         kFirstTwo,
         {0, 120, 121, 240, 360},
         {0, 0, 0.0125, 0, 0},
         {"0", "0", "0.0125", "0", "0"}},
        {"tabs between names that hold spaces, runs of tabs",
         "crank angle (deg)\tvalve lift (mm)\n0\t 0.5\n1 \t\t1\n",
         ".",
         columns({0, "crank angle (deg)"}, {0, "valve lift (mm)"}),
         {0, 1},
         {0.5, 1},
         {"0.5", "1"}},
        {"runs of spaces, blanks around rows, CR LF",
         "  0   1.5  \r\n 10 2.5\r\n",
         ".",
         kFirstTwo,
         {0, 10},
         {1.5, 2.5},
         {"1.5", "2.5"}},
        {"comma with a header and lone CRs",
         "crank_angle_deg,lift_mm\r-10, 0.5\r0 ,1\r",
         ".",
         columns({0, "crank_angle_deg"}, {0, "lift_mm"}),
         {-10, 0},
         {0.5, 1},
         {"0.5", "1"}},
        {"semicolon with decimal commas",
         "angle;lift\n0,5;1,25\n1,5;2\n",
         ",",
         kFirstTwo,
         {0.5, 1.5},
         {1.25, 2},
         {"1,25", "2"}},
        {"tab with decimal commas",
         "0,5\t1,25\n1\t2\n",
         ",",
         kFirstTwo,
         {0.5, 1},
         {1.25, 2},
         {"1,25", "2"}},
        {"comments, blank lines and a byte order mark",
         "\xEF\xBB\xBF# rig 3\n\n0 1 # first\n   \n# gap\n2 3\n",
         ".",
         kFirstTwo,
         {0, 2},
         {1, 3},
         {"1", "3"}},
        {"the exhaust of three columns, by number and by name",
         "deg intake exhaust\n0 1 4\n1 2 5\n",
         ".",
         columns({1, {}}, {0, "exhaust"}),
         {0, 1},
         {4, 5},
         {"4", "5"}},
        {"lift before angle, cells beyond the chosen ones unread",
         "3e-1 5 x\n0.25 6 y\n",
         ".",
         columns({2, {}}, {1, {}}),
         {5, 6},
         {0.3, 0.25},
         {"3e-1", "0.25"}},
        {"a lobe across the cycle's end with its period",
         "600 0\n700 1\n0 2\n100 0\n",
         ".",
         columns({1, {}}, {2, {}}, 720),
         {600, 700, 720, 820},
         {0, 1, 2, 0},
         {"0", "1", "2", "0"}},
        {"a header alone", "angle lift\n", ".", kFirstTwo, {}, {}, {}},
        {"nothing after a NUL",
         std::string("0 1\n1 2\0\n2 x", 13),
         ".",
         kFirstTwo,
         {0, 1},
         {1, 2},
         {"1", "2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const profile::Result<LiftTable> table = readLiftTable(c.text, c.separator, c.options);
        // ASSERT leaves the whole test, so entries after a refused one do not run; going on would
        // read a table that is not there.
        ASSERT_TRUE(table) << table.error().what();
        EXPECT_EQ(table->angles, c.angles);
        EXPECT_EQ(table->lifts, c.lifts);
        // The cells keep their spelling, without the blanks around them: '1,25' stays so beside
        // the value 1.25.
        EXPECT_EQ(std::vector<std::string>(table->liftCells.begin(), table->liftCells.end()),
                  c.liftCells);
    }
}

// Columns chosen by name are told by number, as reports give them.
TEST(LiftTable, SaysWhichColumnsItRead) {
    const auto table = readLiftTable("a b c\n0 1 2\n1 2 3\n", ".", columns({0, "c"}, {0, "a"}));
    ASSERT_TRUE(table);
    // Numbers count from 1 in the header's order, so c is 3 and a is 1.
    EXPECT_EQ(table->columns.angle, 3u);
    EXPECT_EQ(table->columns.lift, 1u);
}

// The lift cells' most decimal places come with the angles (for the facts' resolution), an
// exponent counted, the angle cells' not.
TEST(LiftTable, KeepsTheLiftCellsDecimalPlacesWithTheAngles) {
    // The lifts have 2, 3 and 1 places, 25e-3 being 0.025, so the most is 3. The first angle has
    // 6, which would show if angle cells were counted.
    const std::string_view text = "0.123456 1.25\n1 25e-3\n2 0.5\n";
    const auto withAngles = readLiftTable(text, ".", {}, profile::TableParts::Angles);
    ASSERT_TRUE(withAngles);
    EXPECT_EQ(withAngles->liftPlaces, 3);
    // Without the angles the count is left at 0, so a caller that needs it must ask for
    // TableParts::Angles.
    const auto liftsOnly = readLiftTable(text, ".", {}, profile::TableParts::LiftsOnly);
    ASSERT_TRUE(liftsOnly);
    EXPECT_EQ(liftsOnly->liftPlaces, 0);
}

// Every refusal names the line, counted over every line of the file.
TEST(LiftTable, RefusesNamingTheLine) {
    // The period is added from one wrap on. In 600, 700, 0, 10, 5 with 720, 0 and 10 become 720
    // and 730, and 5 then falls back; the message gives the angles as the file has them. With 360,
    // 100 becomes 460, still under 720. From 0 to 400 the rows rise without a wrap but cover more
    // than 360.
    const struct {
        std::string text;
        std::string separator;
        TableOptions options;
        std::string message;
    } cases[] = {
        {"0 1\n1 2\n1 3\n", ".", kFirstTwo,
         "line 3: the angle '1' is not greater than the angle '1' on line 2"},
        {"# lobe\n0 1\n\n2 2\n1 3\n", ".", kFirstTwo,
         "line 5: the angle '1' is not greater than the angle '2' on line 4"},
        {"600 0\n700 1\n0 2\n10 1\n5 0\n", ".", columns({1, {}}, {2, {}}, 720),
         "line 5: the angle '5' is not greater than the angle '10' on line 4"},
        {"600 0\n720 1\n100 2\n", ".", columns({1, {}}, {2, {}}, 360),
         "line 3: the angle '100' plus the period 360 is not greater than the angle '720' on "
         "line 2"},
        {"0 0\n300 1\n400 0\n", ".", columns({1, {}}, {2, {}}, 360),
         "line 3: the angles from 0 to 400 span more than the period 360"},
        {"0 1\n1\n", ".", kFirstTwo, "line 2: 1 cell where column 2 is wanted"},
        {"0 1 2\n1 2\n", ".", columns({1, {}}, {3, {}}),
         "line 2: 2 cells where column 3 is wanted"},
        {"0 1\n1 x\n", ".", kFirstTwo, "line 2: 'x' is not a valid floating point value"},
        {"0 1\n1e999 2\n", ".", kFirstTwo, "line 2: Floating point overflow"},
        {"0,1\n1,\n", ".", kFirstTwo, "line 2: '' is not a valid floating point value"},
        {"angle lift\n0 1\nangle lift\n", ".", kFirstTwo, "line 3: a row of names after the data"},
        {"0,5\n1,5\n", ",", kFirstTwo,
         "line 1: ',' cannot separate cells when it is the decimal separator"},
        {"a b\n0 1\n", ".", columns({0, "a"}, {0, "lift"}),
         "line 1: no column is named 'lift'; the header's names are 'a', 'b'"},
        {"\n0 1\n", ".", columns({0, "a"}, {2, {}}),
         "line 2: no column is named 'a' (the table has no header row)"},
        {"a b\n0 1\n", ".", columns({0, "b"}, {2, {}}),
         "line 1: the angle and the lift are both column 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const profile::Result<LiftTable> table = readLiftTable(c.text, c.separator, c.options);
        ASSERT_FALSE(table);
        EXPECT_EQ(table.error().what(), c.message);
    }
}

// The lift cells give the values, and so the halves, that the lift column alone gives as a
// one-column file: the same conversion at every rounding boundary.
TEST(LiftTable, LiftCellsGiveTheHalvesOfTheLiftColumnAlone) {
    // Spellings where two converters could part: 9007199254740993 is 2^53 + 1 and falls between
    // two doubles, 1e-400 is under the smallest one, and 0.30000000000000004 is a neighbour of
    // 0.3. Signs, a trailing blank and a capital E try the parsing itself.
    const std::vector<std::string> lifts = {"0",
                                            "0.00000000005",
                                            "1.00000000015",
                                            "2.5E0",
                                            "9007199254740993",
                                            "+3.25 ",
                                            "4.0000000000499999999",
                                            "-0",
                                            "4.25",
                                            "1e-400",
                                            "0.1",
                                            "0.30000000000000004"};
    std::string table = "angle\tlift\n";
    std::string column;
    for (std::size_t i = 0; i < lifts.size(); ++i) {
        // The row index serves as the angle, which keeps the angles rising from 0 to 11.
        table += std::to_string(i) + "\t" + lifts[i] + "\n";
        column += lifts[i] + "\n";
    }
    const auto read = readLiftTable(table, ".", kFirstTwo);
    ASSERT_TRUE(read) << read.error().what();
    std::vector<double> alone;
    for (const std::string_view line : profile::cutLines(column)) {
        const profile::LiftReading value = profile::readLift(line, ".");
        ASSERT_TRUE(value);
        alone.push_back(*value);
    }
    const std::size_t peak = *profile::findPeak(alone);
    // Both halves below are split at this one index, so comparing them means nothing unless the
    // peaks agree.
    ASSERT_EQ(profile::findPeak(read->lifts), peak);
    for (const profile::Half half : {profile::Half::Opening, profile::Half::Closing}) {
        EXPECT_EQ(profile::printedHalf(read->lifts, peak, half),
                  profile::printedHalf(alone, peak, half));
    }
}

TEST(LiftTable, ShapeGivesTheHeaderAndTheWidth) {
    const auto named = profile::tableShape("# cams\ndeg;intake;exhaust\n0;1;2\n", ".");
    ASSERT_TRUE(named);
    EXPECT_EQ(named->names, (std::vector<std::string>{"deg", "intake", "exhaust"}));
    EXPECT_EQ(named->columns, 3u);
    const auto plain = profile::tableShape("0 1\n", ".");
    ASSERT_TRUE(plain);
    // A first row of numbers is data, so there are no names, while the width is still 2.
    EXPECT_TRUE(plain->names.empty());
    EXPECT_EQ(plain->columns, 2u);
    // A comma that is the decimal separator cannot also part the cells, so '1,5' gives no shape
    // here, as it gives no table above.
    EXPECT_FALSE(profile::tableShape("1,5\n", ","));
}
