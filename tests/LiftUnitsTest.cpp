/*
 * Checks how lift lengths, valve lift conventions and kinds of degrees are read from text and then
 * applied to lift values. The tables put each input beside its expected result; for a parsed
 * value, an empty optional means that the text is refused. Parsed values are compared exactly, so
 * a conversion that is off in the last bit fails, while computed valve lifts may differ by the few
 * last bits that EXPECT_DOUBLE_EQ allows. The tests share no state and may run in any order.
 */
#include "analysis/LiftUnits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

using profile::Conventions;
using profile::DegreeKind;
using profile::LiftUnit;

namespace {

// Fills the unit column, so that a missing unit is not mistaken for the std::nullopt of the length
// column, which means a refused text.
constexpr std::optional<LiftUnit> kNoUnit = std::nullopt;

} // namespace

// Lengths with and without a suffix, into each unit; a suffix converts exactly into millimetres
// and metres, as a lift line rounds its decimal value.
TEST(LiftUnits, LengthsConvertIntoTheLiftUnit) {
    // A text without a suffix is taken to be in the lift unit already, so "0.5" stays 0.5 in
    // inches and also with no unit. A suffix needs a unit to convert into, so "1mm" with no unit
    // is refused.
    const struct {
        std::string text;
        std::optional<LiftUnit> unit;
        // When true, zero is refused too: "0mm" gives nothing, while "0" with false gives 0. A
        // minus sign is refused even with false, also in "-0".
        bool positive;
        // For example, 0.050 in x 25.4 is 1.27 mm, and 1 mm is 10/254 in because 10 in are 254 mm.
        // 1e400 is already beyond a double; 1e308 is not, but as metres it would make 1e311 mm, so
        // the result has to be checked as well as the input.
        std::optional<double> length;
    } cases[] = {
        {"0.050in", LiftUnit::Millimetre, true, 1.27},
        {"0.006in", LiftUnit::Millimetre, true, 0.1524},
        {"1in", LiftUnit::Metre, true, 0.0254},
        {"0.0001m", LiftUnit::Millimetre, true, 0.1},
        {"1mm", LiftUnit::Metre, true, 0.001},
        {"1mm", LiftUnit::Inch, true, 10.0 / 254},
        {"0.0254m", LiftUnit::Inch, true, 1},
        {"0.050in", LiftUnit::Inch, true, 0.05},
        {"0.5", LiftUnit::Inch, true, 0.5},
        {"0.5", kNoUnit, true, 0.5},
        {"0", LiftUnit::Millimetre, false, 0},
        {"0mm", LiftUnit::Millimetre, true, std::nullopt},
        {"1mm", kNoUnit, true, std::nullopt},
        {"-1mm", LiftUnit::Millimetre, false, std::nullopt},
        {"-0", LiftUnit::Millimetre, false, std::nullopt},
        {"1cm", LiftUnit::Millimetre, true, std::nullopt},
        {"1 mm", LiftUnit::Millimetre, true, std::nullopt},
        {"mm", LiftUnit::Millimetre, true, std::nullopt},
        {"1,5mm", LiftUnit::Millimetre, true, std::nullopt},
        {"1e400m", LiftUnit::Millimetre, true, std::nullopt},
        {"1e308m", LiftUnit::Millimetre, true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(profile::parseLength(c.text, c.unit, c.positive), c.length);
    }
}

// The cam cards' own figures: the rocker makes the valve lift of the lobe's, less the lash.
TEST(LiftUnits, CamCardValveLifts) {
    // 0.310 x 1.6 = 0.496; the braces give unit, rocker ratio and lash, here 0.
    EXPECT_DOUBLE_EQ(profile::valveLifts(std::vector<double>{0.310}, {LiftUnit::Inch, 1.6, 0})[0],
                     0.496);
    EXPECT_DOUBLE_EQ(profile::valveLifts(std::vector<double>{0.405}, {LiftUnit::Inch, 1.3, 0})[0],
                     0.5265);
    // A lash of (0.010 - 0.003) x 1.5 at the valve: the base circle stays at 0.
    const std::vector<double> net =
        profile::valveLifts(std::vector<double>{0, 0.005, 0.310}, {LiftUnit::Inch, 1.6, 0.0105});
    // At 0.005 the rocker gives 0.005 x 1.6 = 0.008, less than the lash of 0.0105. The difference
    // would be negative, so the lift is held at exactly 0.
    EXPECT_EQ(net[0], 0);
    EXPECT_EQ(net[1], 0);
    // 0.310 x 1.6 - 0.0105 = 0.4855: the lash comes off after the rocker has multiplied the lift.
    EXPECT_DOUBLE_EQ(net[2], 0.4855);
    // A line that is no number stays a gap rather than becoming a closed valve.
    EXPECT_TRUE(std::isnan(
        profile::valveLifts(std::vector<double>{std::nan("")}, {LiftUnit::Inch, 1.6, 0.0105})[0]));
}

// The conventions as written: each text checked, the first wrong one named, the report following
// the input unless given.
TEST(LiftUnits, ConventionsFromTheirTexts) {
    using profile::ConventionField;
    // The texts stand in the order unit, rocker, lash, input degrees, report degrees. The report
    // is not given here, so it must come out as the input's crank degrees.
    const auto crank = profile::parseConventions({"in", "1.6", "0.0105", "crank", std::nullopt});
    ASSERT_TRUE(crank);
    EXPECT_EQ(crank->unit, LiftUnit::Inch);
    EXPECT_EQ(crank->rocker, 1.6);
    EXPECT_EQ(crank->lash, 0.0105);
    EXPECT_EQ(crank->input, DegreeKind::Crank);
    EXPECT_EQ(crank->report, DegreeKind::Crank);
    const auto metres = profile::parseConventions({"m", std::nullopt, "0.25mm", "cam", "crank"});
    ASSERT_TRUE(metres);
    // The lash is kept in the lift unit: 0.25 mm becomes 0.00025 m.
    EXPECT_EQ(metres->lash, 0.00025);
    EXPECT_EQ(metres->report, DegreeKind::Crank);
    // The first row has a wrong unit and a wrong rocker, and only the unit is named, which fixes
    // the order of the checks.
    const struct {
        profile::ConventionTexts texts;
        ConventionField wrong;
    } refused[] = {
        {{"inch", "x", {}, {}, {}}, ConventionField::Unit},
        {{{}, "0", {}, {}, {}}, ConventionField::Rocker},
        {{{}, "1,5", {}, {}, {}}, ConventionField::Rocker},
        {{{}, {}, "0.1mm", {}, {}}, ConventionField::Lash}, // a suffix needs a unit
        {{"mm", {}, "-0.1", {}, {}}, ConventionField::Lash},
        {{{}, {}, {}, "Crank", {}}, ConventionField::Degrees},
        {{{}, {}, {}, {}, "as given"}, ConventionField::Report},
    };
    for (const auto& c : refused) {
        const auto parsed = profile::parseConventions(c.texts);
        EXPECT_FALSE(parsed);
        // error() is asked for only when there is no value. A text accepted by mistake compares as
        // None, so the row fails with a readable message.
        EXPECT_EQ(parsed ? ConventionField::None : parsed.error(), c.wrong);
    }
}

TEST(LiftUnits, DegreesAndTheirWords) {
    const struct {
        DegreeKind input, report;
        double factor;
    } cases[] = {{DegreeKind::Cam, DegreeKind::Cam, 1},
                 {DegreeKind::Cam, DegreeKind::Crank, 2},
                 {DegreeKind::Crank, DegreeKind::Cam, 0.5},
                 {DegreeKind::Crank, DegreeKind::Crank, 1}};
    for (const auto& c : cases) {
        // The crank turns twice for each turn of the cam, so 100 cam degrees are reported as 200
        // crank degrees, and 100 crank degrees as 50 cam degrees.
        EXPECT_EQ(profile::degreeFactor({std::nullopt, 1, 0, c.input, c.report}), c.factor);
    }
    EXPECT_EQ(profile::parseDegreeKind("crank"), DegreeKind::Crank);
    // The words must match exactly, in lower case and without longer spellings.
    EXPECT_EQ(profile::parseDegreeKind("Crank"), std::nullopt);
    EXPECT_EQ(profile::parseLiftUnit("in"), LiftUnit::Inch);
    EXPECT_EQ(profile::parseLiftUnit("inch"), std::nullopt);
    EXPECT_EQ(
        profile::conventionsText({LiftUnit::Inch, 1.6, 0.0105, DegreeKind::Cam, DegreeKind::Crank}),
        "lift in in, valve lift = 1.6 x lobe lift - 0.0105 in, crank degrees (from cam)");
    // Conventions without a unit describe nothing, so a caller gets an empty text.
    EXPECT_EQ(profile::conventionsText({}), "");
    // A ratio of 1 with no lash leaves the lift unchanged, so the formula is left out. Below, a
    // lash of 0 drops just the subtraction, and "(from cam)" appears only where input and report
    // differ.
    EXPECT_EQ(
        profile::conventionsText({LiftUnit::Millimetre, 1, 0, DegreeKind::Cam, DegreeKind::Cam}),
        "lift in mm, cam degrees");
    EXPECT_EQ(
        profile::conventionsText({LiftUnit::Metre, 1.5, 0, DegreeKind::Crank, DegreeKind::Crank}),
        "lift in m, valve lift = 1.5 x lobe lift, crank degrees");
}
