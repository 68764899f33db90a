#include "analysis/Follower.h"

#include "Prepared.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numbers>
#include <optional>
#include <vector>

using profile::Conventions;
using profile::DegreeKind;
using profile::FactsOptions;
using profile::Follower;
using profile::FollowerChecks;

namespace {

// The closed forms hold to this within the central differences' error on 0.1 degree steps.
constexpr double kBound = 1e-3;

// A harmonic rise of 8 mm over `rise` degrees and its mirror fall, every `step` degrees:
// s = 4 (1 - cos(pi t / rise)), the peak at t = rise.
std::vector<double> harmonicLobe(double rise, double step) {
    const auto lines = static_cast<std::size_t>(std::lround(2 * rise / step)) + 1;
    std::vector<double> lifts(lines);
    for (std::size_t i = 0; i < lines; ++i) {
        lifts[i] = 4 * (1 - std::cos(std::numbers::pi * static_cast<double>(i) * step / rise));
    }
    return lifts;
}

FactsOptions stepOf(double step) {
    FactsOptions options;
    options.step = step;
    return options;
}

FollowerChecks checksOf(const std::vector<double>& lifts, double step, const Follower& follower,
                        const Conventions& conventions = {}) {
    return profile::followerChecks(
        preparedTurning(lifts, lifts.size() / 2, stepOf(step), {}, conventions), follower);
}

} // namespace

// Rb = 15: rho = 19 + 12 cos(2t) is 7 at the nose, s' = 8 sin(2t) spans a face of 16.
TEST(Follower, FlatFacedOnAHarmonicLobe) {
    const FollowerChecks flat = checksOf(harmonicLobe(90, 0.1), 0.1, {15, std::nullopt});
    ASSERT_TRUE(flat.opening.radiusMin && flat.closing.radiusMin);
    EXPECT_NEAR(flat.opening.radiusMin->value, 7, kBound);
    EXPECT_NEAR(flat.opening.radiusMin->at, 90, 1e-9);
    EXPECT_NEAR(flat.closing.radiusMin->value, 7, kBound);
    ASSERT_TRUE(flat.opening.contactOffset && flat.closing.contactOffset);
    EXPECT_NEAR(flat.opening.contactOffset->value, 8, kBound);
    EXPECT_NEAR(flat.opening.contactOffset->at, 45, 1e-9);
    EXPECT_NEAR(flat.closing.contactOffset->value, -8, kBound);
    EXPECT_NEAR(flat.closing.contactOffset->at, 135, 1e-9);
    ASSERT_TRUE(flat.faceWidth);
    EXPECT_NEAR(*flat.faceWidth, 16, kBound);
    EXPECT_EQ(flat.undercut, false);
    EXPECT_EQ(flat.pressureOver30, std::nullopt);
    EXPECT_EQ(flat.opening.pressureAngle, std::nullopt);

    // Over 60 degrees the nose's s'' is -36: rho = 15 + 8 - 36 = -13, an undercut.
    const FollowerChecks sharp = checksOf(harmonicLobe(60, 0.1), 0.1, {15, std::nullopt});
    ASSERT_TRUE(sharp.opening.radiusMin);
    EXPECT_NEAR(sharp.opening.radiusMin->value, -13, kBound);
    EXPECT_EQ(sharp.undercut, true);
}

// A 5 mm roller: Rp = 20, the pressure angle atan(8 sin 2t / (24 - 4 cos 2t)) peaks at 18.678
// degrees, and the pitch curve's radius at the nose is 28^2 / 44.
TEST(Follower, RollerOnAHarmonicLobe) {
    const FollowerChecks roller = checksOf(harmonicLobe(90, 0.1), 0.1, {15, 5});
    ASSERT_TRUE(roller.opening.pressureAngle && roller.closing.pressureAngle);
    EXPECT_NEAR(roller.opening.pressureAngle->value, 18.678, kBound);
    EXPECT_NEAR(roller.closing.pressureAngle->value, -18.678, kBound);
    ASSERT_TRUE(roller.opening.radiusMin);
    EXPECT_NEAR(roller.opening.radiusMin->value, 28.0 * 28.0 / 44.0 - 5, kBound);
    EXPECT_NEAR(roller.opening.radiusMin->at, 90, 1e-9);
    EXPECT_EQ(roller.opening.contactOffset, std::nullopt);
    EXPECT_EQ(roller.faceWidth, std::nullopt);
    EXPECT_EQ(roller.undercut, false);
    EXPECT_EQ(roller.pressureOver30, false);

    // On the 60 degree lobe with Rb = 1 and Rr = 5 the pitch radius at the nose is
    // 14^2 / (14 + 36) = 3.92, inside the roller, and the pressure angle passes 50 degrees.
    const FollowerChecks large = checksOf(harmonicLobe(60, 0.1), 0.1, {1, 5});
    ASSERT_TRUE(large.opening.radiusMin);
    EXPECT_NEAR(large.opening.radiusMin->value, 14.0 * 14.0 / 50.0 - 5, kBound);
    EXPECT_EQ(large.undercut, true);
    EXPECT_EQ(large.pressureOver30, true);
}

// Crank degrees: read as cam degrees (twice the step), and reported as crank degrees.
TEST(Follower, CrankDegreesReadAndReported) {
    const std::vector<double> lobe = harmonicLobe(90, 0.1);
    const FollowerChecks read = checksOf(
        lobe, 0.2, {15, std::nullopt}, {std::nullopt, 1, 0, DegreeKind::Crank, DegreeKind::Crank});
    ASSERT_TRUE(read.opening.radiusMin);
    EXPECT_NEAR(read.opening.radiusMin->value, 7, kBound);
    EXPECT_NEAR(read.opening.radiusMin->at, 180, 1e-9);
    const FollowerChecks reported = checksOf(
        lobe, 0.1, {15, std::nullopt}, {std::nullopt, 1, 0, DegreeKind::Cam, DegreeKind::Crank});
    ASSERT_TRUE(reported.opening.contactOffset);
    EXPECT_NEAR(reported.opening.contactOffset->value, 8, kBound);
    EXPECT_NEAR(reported.opening.contactOffset->at, 90, 1e-9);
}

// The flat-faced outline lies at sqrt((Rb + s)^2 + s'^2) from the centre; at the nose (t = 90)
// the follower's axis is x, at 45 degrees the contact point is 19 e + 8 e'.
TEST(Follower, OutlineOfTheHarmonicLobe) {
    const std::vector<double> lobe = harmonicLobe(90, 0.1);
    const std::vector<profile::OutlinePoint> flat =
        profile::camOutline(preparedTurning(lobe, 0, stepOf(0.1)), {15, std::nullopt});
    ASSERT_EQ(flat.size(), lobe.size() - 2); // the velocity's ends are not defined
    for (const std::size_t line : {std::size_t{1}, std::size_t{300}, std::size_t{1200}}) {
        const double t = static_cast<double>(line) * 0.1 * std::numbers::pi / 180;
        const double s = 4 * (1 - std::cos(2 * t));
        const double v = 8 * std::sin(2 * t);
        const profile::OutlinePoint& point = flat[line - 1];
        EXPECT_NEAR(std::hypot(point.x, point.y), std::hypot(15 + s, v), kBound) << line;
    }
    EXPECT_EQ(flat[899].line, 900u);
    EXPECT_NEAR(flat[899].x, 23, kBound);
    EXPECT_NEAR(flat[899].y, 0, kBound);
    const double half = std::sqrt(0.5);
    EXPECT_NEAR(flat[449].x, 27 * half, kBound);
    EXPECT_NEAR(flat[449].y, 11 * half, kBound);
    // The roller's surface point at the nose is the pitch point less Rr along the axis.
    const std::vector<profile::OutlinePoint> roller =
        profile::camOutline(preparedTurning(lobe, 0, stepOf(0.1)), {15, 5});
    EXPECT_NEAR(roller[899].x, 23, kBound);
    EXPECT_NEAR(roller[899].y, 0, kBound);
    EXPECT_NEAR(std::hypot(roller[0].x, roller[0].y), 15 + lobe[1], kBound);
    EXPECT_TRUE(std::none_of(flat.begin(), flat.end(),
                             [](const profile::OutlinePoint& point) { return point.undercut; }));
    // Over 60 degrees rho = 15 + s + s'' = 19 + 32 cos(3t): -13 at the nose, 51 on the base.
    const std::vector<double> sharp = harmonicLobe(60, 0.1);
    const std::vector<profile::OutlinePoint> cut =
        profile::camOutline(preparedTurning(sharp, 0, stepOf(0.1)), {15, std::nullopt});
    EXPECT_TRUE(cut[599].undercut);
    EXPECT_FALSE(cut[0].undercut);
}

// Extremes of double: results beyond its range are infinities or NaN, never a crash; a spike
// one ulp wide is an undercut the size of the range.
TEST(Follower, HostileProfilesGiveOverflowsNotCrashes) {
    const double tiny = std::numeric_limits<double>::denorm_min();
    const double huge = std::numeric_limits<double>::max();
    const std::vector<double> spike{0, huge, 0};
    const FollowerChecks flat = checksOf(spike, tiny, {1, std::nullopt});
    ASSERT_TRUE(flat.opening.radiusMin);
    EXPECT_EQ(flat.opening.radiusMin->value, -std::numeric_limits<double>::infinity());
    EXPECT_EQ(flat.undercut, true);
    const FollowerChecks roller = checksOf(spike, 1e-300, {huge, huge});
    EXPECT_TRUE(roller.opening.pressureAngle);
    EXPECT_EQ(profile::camOutline(preparedTurning(spike, 1, stepOf(1e300)), {huge, huge}).size(),
              1u);
}

// A line whose smoothing window crowds beside a long step leaves its flank's extremes unknown,
// but an undercut or a steep pressure angle found on any other line is found: the 60 degree lobe
// by 1 degree, then rows within 1.3e-6 degrees of each other 16 degrees past a long step.
TEST(Follower, ACrowdedLineLeavesWhatOtherLinesFoundDecided) {
    std::vector<double> angles;
    std::vector<double> lifts;
    for (int t = 0; t <= 120; ++t) {
        angles.push_back(t);
        lifts.push_back(4 * (1 - std::cos(std::numbers::pi * t / 60)));
    }
    const double crowdedAngles[] = {1036.08, 1052.346459335668, 1052.346459486065,
                                    1052.3464598779774, 1052.3464607731446};
    const double crowdedLifts[] = {0.6549, 0.7142, 0.8074, 0.7449, 0.3261};
    angles.insert(angles.end(), std::begin(crowdedAngles), std::end(crowdedAngles));
    lifts.insert(lifts.end(), std::begin(crowdedLifts), std::end(crowdedLifts));
    FactsOptions smoothed;
    smoothed.smoothing = 5;
    struct Case {
        const char* name;
        Follower follower;
        std::optional<bool> undercut;
        std::optional<bool> pressureOver30;
    };
    const Case cases[] = {
        {"flat face on an undercut nose", {1, std::nullopt}, true, std::nullopt},
        {"roller on an undercut nose, steep", {1, 5}, true, true},
        {"flat face that fits: unknown", {40, std::nullopt}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FollowerChecks checks =
            profile::followerChecks(preparedTurning(lifts, 60, smoothed, angles), c.follower);
        ASSERT_TRUE(checks.opening.radiusMin);
        EXPECT_EQ(checks.opening.radiusMin->value < 0, c.undercut.has_value());
        EXPECT_FALSE(checks.closing.radiusMin);
        EXPECT_EQ(checks.undercut, c.undercut);
        EXPECT_EQ(checks.pressureOver30, c.pressureOver30);
    }
}
