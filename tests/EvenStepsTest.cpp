#include "lift/EvenSteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using profile::Interpolation;

// `lifts` at `angles` resampled at `step`, or why not.
profile::Result<profile::EvenProfile> resampleRows(const std::vector<double>& angles,
                                                   const std::vector<double>& lifts, double step,
                                                   Interpolation interpolation) {
    return profile::resample(angles, lifts, {step, interpolation});
}

// `lifts` at `angles` resampled at `step`; fails the case when there is no profile.
std::vector<double> resampled(const std::vector<double>& angles, const std::vector<double>& lifts,
                              double step, Interpolation interpolation) {
    const auto even = resampleRows(angles, lifts, step, interpolation);
    EXPECT_TRUE(even.has_value()) << (even ? "" : even.error().what());
    return even ? even->lifts : std::vector<double>{};
}

void expectClose(const std::vector<double>& got, const std::vector<double>& expected,
                 double tolerance) {
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t k = 0; k < got.size(); ++k) {
        EXPECT_NEAR(got[k], expected[k], tolerance) << "line " << k;
    }
}

// Uneven rows with a rise, a flat stretch and a fall. The slopes by hand: secants 2, 1/2, 0, -1;
// at x = 1 the weighted harmonic mean (5 + 4) / (5 / 2 + 4 / (1/2)) = 6/7; 0 beside the flat
// stretch; the ends' three-point estimates 5/2 and -7/4. Values are the Hermite cubics on
// those slopes, worked in exact fractions.
TEST(Resample, PchipTakesTheSlopesOfFritschAndCarlsonWithTheirEndRule) {
    const std::vector<double> values =
        resampled({0, 1, 3, 4, 7}, {0, 2, 3, 3, 0}, 0.5, Interpolation::Pchip);
    expectClose(values,
                {0.0, 1.2053571428571428, 2.0, 2.3973214285714284, 2.7142857142857144,
                 2.924107142857143, 3.0, 3.0, 3.0, 2.8993055555555554, 2.611111111111111, 2.15625,
                 1.5555555555555556, 0.8298611111111112, 0.0},
                1e-15);
}

// The end rule's two limits, each where the cubic stays inside its interval (so that nothing
// clamps it): on rows 0, 1, -4 the three-point end slope (3 + 5) / 2 = 4 passes three times the
// end secant, whose neighbour turns, and is held to 3, the turn's slope 0: half way the Hermite
// cubic is 3 / 8 + 1 / 2. On rows 0, 1, 5 the estimate (3 - 4) / 2 is against the end secant's
// sign and is 0, the next slope 6 / (3 + 3 / 4) = 1.6: half way 1 / 2 - 1.6 / 8. Mirrored, the
// last row's end rule gives the same.
TEST(Resample, PchipEndSlopesKeepTheirLimits) {
    const struct {
        const char* name;
        std::vector<double> lifts;
        double halfWay;
    } cases[] = {
        {"three times the end secant", {0, 1, -4}, 0.875},
        {"the end secant's sign", {0, 1, 5}, 0.3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> forward =
            resampled({0, 1, 2}, c.lifts, 0.5, Interpolation::Pchip);
        ASSERT_EQ(forward.size(), 5u);
        EXPECT_NEAR(forward[1], c.halfWay, 1e-15);
        const std::vector<double> mirrored(c.lifts.rbegin(), c.lifts.rend());
        const std::vector<double> backward =
            resampled({0, 1, 2}, mirrored, 0.5, Interpolation::Pchip);
        ASSERT_EQ(backward.size(), 5u);
        EXPECT_NEAR(backward[3], c.halfWay, 1e-15);
    }
}

// A linear join reproduces a line, the spline a cubic (its not-a-knot ends included) and the
// parabola through three rows; two rows give the line under every interpolation.
TEST(Resample, LinesAndCubicsAreReproducedOnUnevenRows) {
    const auto line = [](double x) { return 3 * x - 1; };
    const auto cubic = [](double x) { return ((x - 2) * x + 0.5) * x + 1; };
    const auto parabola = [](double x) { return x * x; };
    struct Case {
        std::vector<double> angles;
        double (*shape)(double);
        Interpolation interpolation;
    };
    const Case cases[] = {
        {{0, 0.5, 2, 2.5}, +line, Interpolation::Linear},
        {{0, 1, 2.5, 3, 5, 6}, +cubic, Interpolation::Spline},
        {{-1, 0, 0.25, 3, 3.5}, +cubic, Interpolation::Spline},
        {{0, 1, 3}, +parabola, Interpolation::Spline},
        {{0, 2.5}, +line, Interpolation::Spline},
        {{0, 2.5}, +line, Interpolation::Pchip},
    };
    for (const Case& c : cases) {
        std::vector<double> lifts;
        for (const double x : c.angles) {
            lifts.push_back(c.shape(x));
        }
        const std::vector<double> values = resampled(c.angles, lifts, 0.25, c.interpolation);
        std::vector<double> expected;
        for (std::size_t k = 0; k < values.size(); ++k) {
            expected.push_back(c.shape(c.angles.front() + 0.25 * static_cast<double>(k)));
        }
        expectClose(values, expected, 1e-12);
    }
}

// The spline of rows no cubic passes through against the not-a-knot spline worked in exact
// fractions (its third derivative continuous at the second and the last but one rows).
TEST(Resample, SplineMatchesTheExactNotAKnotSpline) {
    const std::vector<double> values =
        resampled({0, 1, 2, 4, 5, 8}, {1, 3, 2, 5, 4, 0}, 1, Interpolation::Spline);
    expectClose(
        values,
        {1.0, 3.0, 2.0, 3.3575581395348837, 5.0, 4.0, 1.441860465116279, -0.5872093023255814, 0.0},
        1e-14);
}

// A lobe on a base circle at 0 with a rig's fine steps near the nose and coarse ones over the
// dwell: pchip keeps the base circle at exactly 0, the flanks monotone and the nose below the
// largest row; the spline overshoots beside the long steps.
TEST(Resample, PchipKeepsTheBaseCircleTheFlanksAndTheNose) {
    const std::vector<double> angles{-90, -60, -52.5, -45, -30, -15,  -7.5, -3, 0,
                                     3,   7.5, 15,    30,  45,  52.5, 60,   90};
    const std::vector<double> lifts{0,    0,   0.05, 0.8, 4.9, 8.8,  9.9, 10.2, 10.25,
                                    10.2, 9.9, 8.8,  4.9, 0.8, 0.05, 0,   0};
    const std::vector<double> values = resampled(angles, lifts, 0.1, Interpolation::Pchip);
    ASSERT_EQ(values.size(), 1801u);
    const std::size_t nose = 900;
    for (std::size_t k = 0; k <= 300; ++k) {
        EXPECT_EQ(values[k], 0.0) << "line " << k;
        EXPECT_EQ(values[values.size() - 1 - k], 0.0) << "line " << values.size() - 1 - k;
    }
    for (std::size_t k = 1; k <= nose; ++k) {
        EXPECT_GE(values[k], values[k - 1]) << "line " << k;
        EXPECT_LE(values[values.size() - k], values[values.size() - 1 - k]) << "line " << k;
    }
    EXPECT_EQ(*std::max_element(values.begin(), values.end()), 10.25);
    const std::vector<double> spline = resampled(angles, lifts, 0.1, Interpolation::Spline);
    EXPECT_LT(*std::min_element(spline.begin(), spline.end()), 0.0);
}

// The grid runs from the first angle while not past the last; an angle within 1e-9 of a step of
// the last counts and takes the last row's lift.
TEST(Resample, TheGridEndsAtTheLastAngle) {
    struct Case {
        std::vector<double> angles;
        double step;
        std::size_t lines;
    };
    const Case cases[] = {
        {{10, 10.3, 11}, 0.25, 5},        {{10, 10.3, 11 - 1e-12}, 0.25, 5},
        {{10, 10.3, 11 - 1e-6}, 0.25, 4}, {{10, 10.3, 11}, 5, 1},
        {{0, 0.1, 0.2, 0.3}, 0.1, 4},
    };
    for (const Case& c : cases) {
        const std::vector<double> lifts(c.angles.size(), 2.0);
        const auto even = resampleRows(c.angles, lifts, c.step, Interpolation::Linear);
        ASSERT_TRUE(even.has_value());
        EXPECT_EQ(even->start, c.angles.front());
        EXPECT_EQ(even->lifts.size(), c.lines) << c.step;
    }
    const auto last = resampleRows({0, 1, 2 - 1e-12}, {0, 1, 7}, 0.5, Interpolation::Linear);
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(last->lifts.back(), 7.0);
}

// Extremes: too few rows and too many lines are messages; lifts at the edge of the range of
// double are resampled without overflow where the result lies within it.
TEST(Resample, ExtremesAreMessagesOrFiniteLifts) {
    const auto one = resampleRows({0}, {1}, 1, Interpolation::Pchip);
    ASSERT_FALSE(one.has_value());
    EXPECT_STREQ(one.error().what(), "resampling needs two rows or more");
    const auto many = resampleRows({0, 1}, {1, 2}, 1e-300, Interpolation::Pchip);
    ASSERT_FALSE(many.has_value());
    EXPECT_STREQ(many.error().what(),
                 "resampling at 1e-300 deg would give more than 33554432 lines");
    const auto wide = resampleRows({-1e308, 1e308}, {1, 2}, 1e307, Interpolation::Pchip);
    EXPECT_FALSE(wide.has_value());
    for (const Interpolation interpolation :
         {Interpolation::Pchip, Interpolation::Linear, Interpolation::Spline}) {
        const auto huge = resampleRows(
            {0, 1, 2, 3, 4}, {-1.7e308, 1.7e308, -1.7e308, 1.7e308, -1.7e308}, 0.5, interpolation);
        // The spline overshoots past the largest double here (1.25 times it), which is its
        // message.
        ASSERT_EQ(huge.has_value(), interpolation != Interpolation::Spline);
        if (!huge) {
            EXPECT_STREQ(
                huge.error().what(),
                "resampling overflows: a lift between the rows is beyond the range of numbers");
            continue;
        }
        EXPECT_EQ(huge->lifts[2], 1.7e308);
        for (const double lift : huge->lifts) {
            EXPECT_TRUE(std::isfinite(lift));
        }
    }
}

// Steps that differ only in the last bits of decimal angles are even; the warning gives the
// range in the digits the angles are written with.
TEST(Resample, UnevenStepsAreThoseThatDifferBeyondRounding) {
    EXPECT_FALSE(profile::unevenSteps(std::vector<double>{0, 0.1, 0.2, 0.3}));
    EXPECT_FALSE(profile::unevenSteps(std::vector<double>{5}));
    const auto uneven = profile::unevenSteps(std::vector<double>{0, 0.5, 1, 8.5, 9});
    ASSERT_TRUE(uneven);
    EXPECT_EQ(profile::unevenStepsWarning(*uneven),
              "steps from 0.5 to 7.5 deg: the halves' lines are not evenly spaced");
}

} // namespace
