/*
 * Checks the reading of a camshaft lift table, and the sheet made from it, against a cam whose
 * lobes are straight lines, so that the expected figures can be worked out by hand. A generator
 * writes the cam as table text, readCamshaftTable turns the text into a table, and camshaftSheet
 * measures that table under a set of options. The lobe centres in the generator and the firing
 * order, ICL and LSA in the options describe the same cam, so a change to one needs a change to
 * the other. Tables and sheets come back as a value or an error, and the tests assert which before
 * they use them.
 */
#include "analysis/MeasuredCamshaft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

using profile::LobeName;

TEST(MeasuredCamshaft, ReadsLobeNamesAsHeadersWriteThem) {
    // A name needs one cylinder number from 1 up and one intake or exhaust mark, in either order,
    // with an optional space, hyphen or underscore between. The refused ones lack a part, use
    // cylinder 0, or carry a second mark or number, as 1I2 does.
    const struct {
        const char* text;
        std::optional<LobeName> name;
    } cases[] = {
        {"1I", LobeName{1, true}},
        {"2e", LobeName{2, false}},
        {"1-I", LobeName{1, true}},
        {"I_3", LobeName{3, true}},
        {"in1", LobeName{1, true}},
        {"ex12", LobeName{12, false}},
        {"Exhaust 4", LobeName{4, false}},
        {"int 2", LobeName{2, true}},
        {"deg", std::nullopt},
        {"1", std::nullopt},
        {"1X", std::nullopt},
        {"0I", std::nullopt},
        {"I1E", std::nullopt},
        {"1I2", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(profile::parseLobeName(c.text), c.name) << c.text;
    }
    EXPECT_EQ(profile::parseFiringOrder("1-3-4-2"), (std::vector<int>{1, 3, 4, 2}));
    EXPECT_EQ(profile::parseFiringOrder("1,8,4,3,6,5,7,2"),
              (std::vector<int>{1, 8, 4, 3, 6, 5, 7, 2}));
    // An order has to name each cylinder from 1 to its length once: 1-3-3-2 repeats 3, 1-3-4
    // leaves out 2, 2-3 leaves out 1, and 1--2 has an empty place.
    for (const char* wrong : {"1-3-3-2", "1-3-4", "2-3", "1--2", "", "1-x"}) {
        EXPECT_FALSE(profile::parseFiringOrder(wrong)) << wrong;
    }
}

// The exact case: four cylinders firing 1-3-4-2, ICL 106, LSA 110, T = 0, linear-flank lobes on
// 0.5-degree rows, cylinder 4's intake ground 0.5 cam degrees late; with `runout`, 0.0005 cos(phi
// - 200) added to cylinder 1's intake from 121 to 330 degrees. Rows from `start`, the angles
// running on past 360 where they start later; with `mirrored`, each row at 360 - phi, header
// first, sorted again.
std::string exactTable(double start, bool runout, bool mirrored) {
    // Centres in cam degrees. Cylinder 1's intake stands at ICL / 2 = 53 and its exhaust 110
    // before it, at -57 or 303. Each next cylinder in 1-3-4-2 follows 90 later: intakes at 143,
    // 233 and 323, exhausts at 33, 123 and 213. Only 4I leaves this pattern, by 0.5.
    const std::vector<std::pair<const char*, double>> lobes{{"1I", 53},    {"1E", 303}, {"2I", 323},
                                                            {"2E", 213},   {"3I", 143}, {"3E", 33},
                                                            {"4I", 233.5}, {"4E", 123}};
    // The signed distance the short way round, from -180 to 180, so that a lobe may straddle 0: at
    // 350 degrees the lobe centred on 33 is -43 away, not 317.
    const auto wrap = [](double x) { return std::remainder(x, 360.0); };
    std::vector<std::pair<double, std::string>> rows;
    for (int k = 0; k < 720; ++k) {
        const double phi = start + 0.5 * k;
        std::string row;
        for (const auto& [name, centre] : lobes) {
            const bool intake = name[1] == 'I';
            const double lift = intake ? 0.3 : 0.31;
            const double half = intake ? 67.2 : 68.4;
            // Lift falls in a straight line from the centre to zero at `half` degrees. An intake
            // is therefore 0.050 high at 67.2 (1 - 0.05 / 0.3) = 56 degrees either side of its
            // centre, which gives the tests whole-degree events.
            double value = std::max(0.0, lift * (1 - std::fabs(wrap(phi - centre)) / half));
            const double turned = std::fmod(phi, 360.0);
            // Lobe 1I is at zero lift from 120.2 to 345.8 degrees, so the added wave touches the
            // base circle alone and leaves the flanks exact. It comes after the clamp at zero, so
            // the lift goes negative past 290 degrees.
            if (runout && std::string(name) == "1I" && turned >= 121 && turned <= 330) {
                value += 0.0005 * std::cos((turned - 200) * std::numbers::pi / 180);
            }
            char cell[64];
            // Seventeen significant digits bring a double back unchanged from text, which the
            // tests' tolerances of 1e-9 and below count on.
            std::snprintf(cell, sizeof cell, "\t%.17g", value);
            row += cell;
        }
        // Taking 720 - phi before the remainder keeps the angle in 0 to 360 with 360 left out: phi
        // 0 stays at 0 and 0.5 goes to 359.5.
        rows.push_back({mirrored ? std::fmod(720 - phi, 360.0) : phi, row});
    }
    // Mirrored rows come out in falling order after the first, and the table is written with its
    // angles rising.
    std::sort(rows.begin(), rows.end());
    std::string text = "deg\t1I\t1E\t2I\t2E\t3I\t3E\t4I\t4E\n";
    for (const auto& [angle, row] : rows) {
        char cell[64];
        std::snprintf(cell, sizeof cell, "%.17g", angle);
        text += cell + row + "\n";
    }
    return text;
}

profile::CamshaftOptions exactOptions() {
    profile::CamshaftOptions options;
    options.firing = {1, 3, 4, 2};
    options.icl = 106;
    options.lsa = 110;
    options.heights = {0.050};
    return options;
}

// The pointer leads into `sheet` and holds only as long as the sheet does; null when no lobe has
// that name.
const profile::LobeSheet* lobeNamed(const profile::CamshaftSheet& sheet, const char* name) {
    for (const profile::LobeSheet& lobe : sheet.lobes) {
        if (lobe.name == name) {
            return &lobe;
        }
    }
    return nullptr;
}

TEST(MeasuredCamshaft, PutsEachLobeAgainstItsPlaceInTheFiringOrder) {
    // The same cam three times: from 0, from 200 with angles running up to 559.5, and turning the
    // other way. The expected figures are shared, so neither the starting row nor the direction
    // may show in the sheet.
    for (const auto& [start, mirrored] :
         {std::pair{0.0, false}, std::pair{200.0, false}, std::pair{0.0, true}}) {
        const auto table =
            profile::readCamshaftTable(exactTable(start, false, mirrored), ".", std::nullopt);
        ASSERT_TRUE(table) << table.error().what();
        profile::CamshaftOptions options = exactOptions();
        // Tells the sheet that the angles run against the cam's rotation; 4I must still come out
        // late, not early.
        options.reverse = mirrored;
        const auto sheet = profile::camshaftSheet(*table, options, "cam.tsv");
        ASSERT_TRUE(sheet) << sheet.error().why;
        SCOPED_TRACE(std::to_string(start) + (mirrored ? " mirrored" : ""));
        // In firing order, the intake first.
        std::vector<std::string> names;
        for (const profile::LobeSheet& lobe : sheet->lobes) {
            names.push_back(lobe.name);
        }
        EXPECT_EQ(names,
                  (std::vector<std::string>{"1I", "1E", "3I", "3E", "4I", "4E", "2I", "2E"}));
        EXPECT_NEAR(sheet->tdc, 0, 1e-9); // cylinder 1's intake as placed
        const std::vector<std::pair<const char*, double>> nominal{
            {"1I", 53},  {"3I", 143}, {"4I", 233}, {"2I", 323},
            {"1E", 303}, {"3E", 33},  {"4E", 123}, {"2E", 213}};
        for (const auto& [name, place] : nominal) {
            const profile::LobeSheet* lobe = lobeNamed(*sheet, name);
            ASSERT_NE(lobe, nullptr) << name;
            EXPECT_NEAR(lobe->nominal, place, 1e-9) << name;
            // The error is measured less nominal, positive when late: 4I at 233.5 against 233
            // gives 0.5.
            EXPECT_NEAR(lobe->error, std::string(name) == "4I" ? 0.5 : 0, 1e-9) << name;
        }
        // The event at 0.050 is the second in the list although the options name one height. It
        // runs from 53 - 56 = -3, given as 357, to 53 + 56 = 109. Those 112 cam degrees are a
        // duration of 224 in crank degrees.
        EXPECT_NEAR(*lobeNamed(*sheet, "1I")->events[1].opens, 357, 1e-9);
        EXPECT_NEAR(*lobeNamed(*sheet, "1I")->events[1].closes, 109, 1e-9);
        EXPECT_NEAR(*lobeNamed(*sheet, "1I")->events[1].duration, 224, 1e-9);
        ASSERT_TRUE(sheet->intake);
        // The intake errors are 0, 0, 0.5 and 0, so the spread is 0.5 and the mean 0.5 / 4 =
        // 0.125.
        EXPECT_NEAR(sheet->intake->errorSpread, 0.5, 1e-9);
        EXPECT_NEAR(sheet->intake->errorMean, 0.125, 1e-9);
        EXPECT_EQ(sheet->intake->worst, "4I");
        EXPECT_NEAR(sheet->exhaust->errorSpread, 0, 1e-9);
        ASSERT_EQ(sheet->cylinders.size(), 4u);
        // Cylinders stand in firing order, so the third entry is cylinder 4. Its late intake moves
        // the LSA from 110 to 110.5 in cam degrees, and the ICL from 106 to 107 because that
        // counts crank degrees.
        EXPECT_EQ(sheet->cylinders[2].cylinder, 4);
        EXPECT_NEAR(*sheet->cylinders[2].lsa, 110.5, 1e-9);
        EXPECT_NEAR(*sheet->cylinders[2].icl, 107, 1e-9);
        EXPECT_NEAR(*sheet->cylinders[0].lsa, 110, 1e-9);
        EXPECT_NEAR(*sheet->cylinders[0].icl, 106, 1e-9);
    }
}

TEST(MeasuredCamshaft, MeasuresTheBaseCirclesRunoutOverItsArc) {
    const auto table = profile::readCamshaftTable(exactTable(0, true, false), ".", std::nullopt);
    ASSERT_TRUE(table) << table.error().what();
    profile::CamshaftOptions options = exactOptions();
    // Places top dead centre outright, at the angle that the ICL of 106 also gives for this cam.
    options.tdc = 0;
    const auto sheet = profile::camshaftSheet(*table, options, "cam.tsv");
    ASSERT_TRUE(sheet) << sheet.error().why;
    // Over 129 to 337 degrees: from 0.0005 at 200 to 0.0005 cos 130 at 330.
    const double expected = 0.0005 * (1 - std::cos(130 * std::numbers::pi / 180));
    EXPECT_NEAR(*lobeNamed(*sheet, "1I")->runout, expected, 1e-12);
    EXPECT_NEAR(expected, 0.000821394, 5e-10);
    EXPECT_NEAR(*lobeNamed(*sheet, "3I")->runout, 0, 1e-15);
    // The other intakes have no runout, so the spread between largest and smallest is cylinder 1's
    // own figure.
    EXPECT_NEAR(*sheet->intake->runoutSpread, expected, 1e-12);
    // A margin of 30 ends the arc at 327, itself the widened event's end: the last row of the arc
    // is 326.5, where the lift is 0.0005 cos 126.5.
    options.baseMargin = 30;
    const auto narrower = profile::camshaftSheet(*table, options, "cam.tsv");
    ASSERT_TRUE(narrower);
    EXPECT_NEAR(*lobeNamed(*narrower, "1I")->runout,
                0.0005 * (1 - std::cos(126.5 * std::numbers::pi / 180)), 1e-12);
}

TEST(MeasuredCamshaft, RefusesWhatDoesNotMakeASheet) {
    // Each bad table differs from a readable one in a single respect, and `says` is a part of the
    // message that must point to it. The last one has three rows 90 degrees apart, which leave a
    // quarter of the turn uncovered.
    const std::string good = exactTable(0, false, false);
    const struct {
        std::string text;
        std::optional<std::vector<std::string>> names;
        const char* says;
    } tables[] = {
        {"deg\t1I\tcam\n0\t0\t0\n1\t1\t1\n", std::nullopt, "column 3 ('cam') names no lobe"},
        {"deg\t1I\t1-i\n0\t0\t0\n1\t1\t1\n", std::nullopt, "the lobe 1I is named twice"},
        {"0\t0\n1\t1\n", std::nullopt, "no header naming its lobes"},
        {good, std::vector<std::string>{"1I"}, "names are given for a table without one"},
        {"0\t0\t0\n180\t1\t1\n", std::vector<std::string>{"1I"}, "1 are named"},
        {"0\t0\n90\t1\n180\t0\n", std::vector<std::string>{"1I"}, "not a turn"},
    };
    for (const auto& t : tables) {
        const auto read = profile::readCamshaftTable(t.text, ".", t.names);
        ASSERT_FALSE(read) << t.says;
        EXPECT_NE(std::string(read.error().what()).find(t.says), std::string::npos)
            << read.error().what();
    }
    const auto table = profile::readCamshaftTable(good, ".", std::nullopt);
    ASSERT_TRUE(table);
    // `usage` tells a firing order that does not fit the table's cylinders from lifts that cannot
    // give the figure asked for. A centre height of 0.305 lies above the intakes' 0.3 but below
    // the exhausts' 0.31, so the intake 1I is the lobe named.
    const struct {
        std::vector<int> firing;
        std::optional<double> centre;
        bool usage;
        const char* says;
    } sheets[] = {
        {{1, 3, 4}, std::nullopt, true, "cylinder 2, which the firing order 1-3-4 does not name"},
        {{1, 3, 4, 2, 5}, std::nullopt, true, "cylinder 5 of the firing order"},
        {{1, 3, 4, 2}, 0.305, false, "lobe 1I: the valve lift never reaches the centre height"},
    };
    for (const auto& s : sheets) {
        profile::CamshaftOptions options = exactOptions();
        // Set as numbers and not parsed, so that 1-3-4, which parseFiringOrder refuses, gets as
        // far as the sheet's own check.
        options.firing = s.firing;
        options.centreHeight = s.centre;
        const auto sheet = profile::camshaftSheet(*table, options, "cam.tsv");
        ASSERT_FALSE(sheet) << s.says;
        EXPECT_EQ(sheet.error().usage, s.usage) << s.says;
        EXPECT_NE(sheet.error().why.find(s.says), std::string::npos) << sheet.error().why;
    }
}

} // namespace
