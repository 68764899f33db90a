#include "analysis/FollowerConversion.h"

#include "Prepared.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace {

using profile::ConversionTarget;
using Kind = ConversionTarget::Kind;

constexpr double kRadiansPerDegree = std::numbers::pi / 180;

// An eccentric disc of radius 20 turning about a point 5 off its centre (base circle 15), its
// nose at 0: the lift of a flat face, and of a roller of radius r (0: a knife edge), at t degrees.
double discFlat(double t) {
    return 5 * (1 + std::cos(t * kRadiansPerDegree));
}
double discRoller(double t, double r) {
    const double sine = std::sin(t * kRadiansPerDegree);
    return 5 * std::cos(t * kRadiansPerDegree) + std::sqrt((20 + r) * (20 + r) - 25 * sine * sine) -
           (15 + r);
}

// A profile on even steps: `lines` lines from `start` at `step` degrees, lift(angle).
struct EvenProfile {
    profile::FactsOptions options;
    std::vector<double> lifts;
};
EvenProfile evenProfile(double start, double step, std::size_t lines,
                        const std::function<double(double)>& lift) {
    EvenProfile profile{{.step = step, .start = start, .heights = {0.1}, .smoothing = {}}, {}};
    for (std::size_t i = 0; i < lines; ++i) {
        profile.lifts.push_back(lift(start + step * static_cast<double>(i)));
    }
    return profile;
}

std::vector<profile::ConvertedRow> convert(const EvenProfile& profile,
                                           const profile::Follower& source,
                                           const ConversionTarget& target,
                                           const profile::Conventions& conventions = {}) {
    return profile::convertFollower(
        preparedTurning(profile.lifts, 0, profile.options, {}, conventions), source, target);
}

// Every row within `tolerance` of `expected` at its angle; `rows` rows in all.
void expectRows(const std::vector<profile::ConvertedRow>& rows, std::size_t count,
                const std::function<double(double)>& expected, double tolerance) {
    ASSERT_EQ(rows.size(), count);
    for (const profile::ConvertedRow& row : rows) {
        ASSERT_NEAR(row.value, expected(row.angle), tolerance) << "at " << row.angle;
    }
}

// The value of the row at `angle`; NaN when there is none.
double rowAt(const std::vector<profile::ConvertedRow>& rows, double angle) {
    for (const profile::ConvertedRow& row : rows) {
        if (std::fabs(row.angle - angle) < 1e-9) {
            return row.value;
        }
    }
    return std::nan("");
}

// The disc's flat-faced lift over a turn at 0.1 degrees, converted to each follower, against the
// closed forms to 1e-4 (and the worked figures to their six decimals).
TEST(FollowerConversion, TheDiscFromAFlatFaceToEveryFollower) {
    const EvenProfile flat = evenProfile(-180, 0.1, 3600, discFlat);
    const profile::Follower source{15, std::nullopt};
    const auto knife = convert(flat, source, {Kind::Roller, 0});
    const auto roller = convert(flat, source, {Kind::Roller, 10});
    const auto wheel = convert(flat, source, {Kind::Wheel, 150});
    expectRows(convert(flat, source, {Kind::Flat, 0}), 3600, discFlat, 1e-9);
    expectRows(
        knife, 3600, [](double t) { return discRoller(t, 0); }, 1e-4);
    expectRows(
        roller, 3600, [](double t) { return discRoller(t, 10); }, 1e-4);
    expectRows(
        wheel, 3600, [](double t) { return discRoller(t, 150) + 165; }, 1e-4);
    EXPECT_NEAR(rowAt(knife, 60), 7.025624, 5e-7);
    EXPECT_NEAR(rowAt(roller, 60), 7.185855, 5e-7);
    EXPECT_NEAR(rowAt(wheel, 90), 169.926455, 5e-7);
}

// The other way: the disc measured with a roller of 10, to a flat face and a knife edge, from a
// table in crank degrees (the turn is 720 of them).
TEST(FollowerConversion, TheDiscFromARollerInCrankDegrees) {
    std::vector<double> angles;
    std::vector<double> lifts;
    for (int i = 0; i < 3600; ++i) {
        angles.push_back(0.2 * i);
        lifts.push_back(discRoller(0.1 * i, 10));
    }
    const profile::FactsOptions options{.step = {}, .start = 0, .heights = {0.1}, .smoothing = {}};
    const profile::Conventions crank{.unit = {},
                                     .rocker = 1,
                                     .lash = 0,
                                     .input = profile::DegreeKind::Crank,
                                     .report = profile::DegreeKind::Crank};
    const profile::Follower source{15, 10.0};
    const auto inCam = [](double crankDegrees) { return crankDegrees / 2; };
    expectRows(
        profile::convertFollower(preparedTurning(lifts, 0, options, angles, crank), source,
                                 {Kind::Flat, 0}),
        3600, [&](double a) { return discFlat(inCam(a)); }, 1e-4);
    expectRows(
        profile::convertFollower(preparedTurning(lifts, 0, options, angles, crank), source,
                                 {Kind::Roller, 0}),
        3600, [&](double a) { return discRoller(inCam(a), 0); }, 1e-4);
    expectRows(
        profile::convertFollower(preparedTurning(lifts, 0, options, angles, crank), source,
                                 {Kind::Roller, 10}),
        3600, [&](double a) { return discRoller(inCam(a), 10); }, 1e-4);
}

// An asymmetric lobe on a base circle, flat to a roller and back, returns itself.
TEST(FollowerConversion, FlatToRollerAndBackReturnsTheProfile) {
    // Opening over 110 degrees, closing over 90, as raised cosines; a 9 mm nose on which the
    // flat face's radius of curvature is still 9.
    const auto lobe = [](double t) {
        const double width = t < 0 ? 110 : 90;
        if (std::fabs(t) >= width) {
            return 0.0;
        }
        return 4.5 * (1 + std::cos(std::numbers::pi * t / width));
    };
    const EvenProfile flat = evenProfile(-180, 0.1, 3600, lobe);
    const auto roller = convert(flat, {18, std::nullopt}, {Kind::Roller, 12});
    ASSERT_EQ(roller.size(), 3600u);
    EvenProfile asRoller{flat.options, {}};
    for (const profile::ConvertedRow& row : roller) {
        asRoller.lifts.push_back(row.value);
    }
    // The roller sees the flank later on each side: less lift at the same angle.
    EXPECT_LT(rowAt(roller, -35), lobe(-35));
    expectRows(convert(asRoller, {18, 12.0}, {Kind::Flat, 0}), 3600, lobe, 1e-4);
}

// A profile over less than a turn gives rows only where the contact lies on its lines' surface:
// not at the first and last lines (which have no velocity, so no surface point), and for a roller
// on the falling flank not near the end, where its contact lies ahead of the lines.
TEST(FollowerConversion, RowsWhoseContactLiesBeyondTheLinesAreLeftOut) {
    const EvenProfile part = evenProfile(0, 0.1, 901, discFlat);
    const profile::Follower source{15, std::nullopt};
    const auto flat = convert(part, source, {Kind::Flat, 0});
    ASSERT_EQ(flat.size(), 899u);
    EXPECT_NEAR(flat.front().angle, 0.1, 1e-12);
    EXPECT_NEAR(flat.back().angle, 89.9, 1e-12);
    const auto roller = convert(part, source, {Kind::Roller, 10});
    ASSERT_FALSE(roller.empty());
    EXPECT_NEAR(roller.front().angle, 0.1, 1e-12);
    EXPECT_LT(roller.back().angle, 89.5);
    expectRows(
        roller, roller.size(), [](double t) { return discRoller(t, 10); }, 1e-4);
    EXPECT_TRUE(convert(evenProfile(0, 0.1, 2, discFlat), source, {Kind::Flat, 0}).empty());
}

// A profile that covers a turn gives every row, even where an axis falls exactly on a surface
// point: a base circle of 1 alone, by 10 degrees, is the circle to every follower.
TEST(FollowerConversion, ATurnOnItsBaseCircleGivesEveryRow) {
    const EvenProfile zeros = evenProfile(0, 10, 36, [](double) { return 0.0; });
    const struct {
        const char* name;
        profile::Follower source;
        ConversionTarget target;
        double value;
    } cases[] = {
        {"flat to a roller", {1, std::nullopt}, {Kind::Roller, 5}, 0},
        {"flat to a knife edge", {1, std::nullopt}, {Kind::Roller, 0}, 0},
        {"roller to a flat face", {1, 5.0}, {Kind::Flat, 0}, 0},
        {"flat to the wheel", {1, std::nullopt}, {Kind::Wheel, 150}, 151},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rows = convert(zeros, c.source, c.target);
        ASSERT_EQ(rows.size(), 36u);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].angle, 10.0 * static_cast<double>(i));
            EXPECT_NEAR(rows[i].value, c.value, 1e-12);
        }
    }
}

TEST(FollowerConversion, TheCsvNamesItsColumns) {
    const std::vector<profile::ConvertedRow> rows{{0, 0.5, 4.92645454, 169.92645454},
                                                  {1, 1, -165, 1e-300}};
    EXPECT_EQ(profile::convertedCsv(rows, {Kind::Wheel, 150}),
              "angle,centre\n0.5,169.92645454\n1,1e-300\n");
    EXPECT_EQ(profile::convertedCsv({}, {Kind::Roller, 0}), "angle,lift\n");
}

} // namespace
