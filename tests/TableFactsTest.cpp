#include "analysis/ProfileFacts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <optional>
#include <vector>

namespace {

using profile::FactsOptions;
using profile::ProfileFacts;

// Every value of two facts, bit for bit (NaN equal to NaN of the same bits).
bool sameBits(const std::optional<double>& a, const std::optional<double>& b) {
    return a.has_value() == b.has_value() && (!a || std::memcmp(&*a, &*b, sizeof(double)) == 0);
}

bool sameBits(const std::optional<profile::LocatedValue>& a,
              const std::optional<profile::LocatedValue>& b) {
    return a.has_value() == b.has_value() &&
           (!a || (sameBits(a->value, b->value) && sameBits(a->at, b->at)));
}

void expectSameFlank(const profile::FlankFacts& a, const profile::FlankFacts& b) {
    EXPECT_TRUE(sameBits(a.velocity, b.velocity));
    EXPECT_TRUE(sameBits(a.accelerationMax, b.accelerationMax));
    EXPECT_TRUE(sameBits(a.accelerationMin, b.accelerationMin));
    EXPECT_TRUE(sameBits(a.jerk, b.jerk));
}

void expectSameFacts(const ProfileFacts& a, const ProfileFacts& b) {
    EXPECT_TRUE(sameBits(a.peakPosition, b.peakPosition));
    EXPECT_TRUE(sameBits(a.start, b.start));
    EXPECT_TRUE(sameBits(a.step, b.step));
    ASSERT_EQ(a.events.size(), b.events.size());
    for (std::size_t k = 0; k < a.events.size(); ++k) {
        SCOPED_TRACE(a.events[k].height);
        EXPECT_TRUE(sameBits(a.events[k].opens, b.events[k].opens));
        EXPECT_TRUE(sameBits(a.events[k].closes, b.events[k].closes));
        EXPECT_TRUE(sameBits(a.events[k].duration, b.events[k].duration));
        EXPECT_TRUE(sameBits(a.events[k].centre, b.events[k].centre));
        EXPECT_TRUE(sameBits(a.events[k].centreOffset, b.events[k].centreOffset));
    }
    expectSameFlank(a.opening, b.opening);
    expectSameFlank(a.closing, b.closing);
    EXPECT_TRUE(sameBits(a.flankDifference, b.flankDifference));
}

// 5 (1 - cos(2 pi (a - 60) / 240)) between 60 and 300 degrees, 0 elsewhere: a peak of 10 at 180.
constexpr double kOmega = 2 * std::numbers::pi / 240;
double lobe(double angle) {
    return angle < 60 || angle > 300 ? 0.0 : 5 * (1 - std::cos(kOmega * (angle - 60)));
}

// Angles from -30 to 330 whose steps take turns at 0.25, 1 and 0.5 degrees: never even.
std::vector<double> unevenAngles() {
    constexpr double kSteps[] = {0.25, 1, 0.5};
    std::vector<double> angles{-30};
    for (std::size_t k = 0; angles.back() < 330; ++k) {
        angles.push_back(angles.back() + kSteps[k % 3]);
    }
    return angles;
}

} // namespace

// A table whose steps are all equal gives exactly the facts of that step and its first angle.
TEST(TableFacts, EvenStepsGiveTheFactsOfTheirStepBitForBit) {
    std::vector<double> angles;
    std::vector<double> lifts;
    for (int i = 0; i <= 720; ++i) {
        angles.push_back(-30 + 0.5 * i);
        lifts.push_back(lobe(angles.back()));
    }
    for (const std::optional<int> smoothing : {std::optional<int>{}, std::optional<int>{21}}) {
        SCOPED_TRACE(smoothing ? "smoothed" : "raw");
        const FactsOptions options{std::nullopt, 0, {0.1, 1, 9.99}, smoothing};
        const ProfileFacts fromTable = profile::tableFacts(lifts, angles, 420, options);
        const ProfileFacts fromStep =
            profile::profileFacts(lifts, 420, {0.5, -30, options.heights, smoothing});
        expectSameFacts(fromTable, fromStep);
        EXPECT_TRUE(fromTable.tableAngles);
        ASSERT_TRUE(fromTable.steps);
        EXPECT_EQ(fromTable.steps->smallest, 0.5);
        EXPECT_EQ(fromTable.steps->largest, 0.5);
    }
}

TEST(TableFacts, SmallTableKnownByHand) {
    // Rising 0 to 4 over angles 0..4 by one degree, falling twice as steeply at 5.5, 7 and 8.5.
    const std::vector<double> angles{0, 1, 2, 3, 4, 5.5, 7, 8.5};
    const std::vector<double> lifts{0, 1, 2, 3, 4, 1, -2, -5};
    const ProfileFacts facts = profile::tableFacts(lifts, angles, 4, {std::nullopt, 0, {1}, {}});
    EXPECT_EQ(facts.peakPosition, 4);
    EXPECT_EQ(facts.start, 0);
    EXPECT_FALSE(facts.step);
    ASSERT_TRUE(facts.steps);
    EXPECT_EQ(facts.steps->smallest, 1);
    EXPECT_EQ(facts.steps->largest, 1.5);
    // Opens at row 1 and closes at row 5, each exactly at the height.
    ASSERT_EQ(facts.events.size(), 1u);
    const profile::ValveEvent& event = facts.events[0];
    EXPECT_EQ(event.opens, 1);
    EXPECT_EQ(event.closes, 5.5);
    EXPECT_EQ(event.duration, 4.5);
    EXPECT_EQ(event.centre, 3.25);
    EXPECT_EQ(event.centreOffset, -0.75);
    // At 1.5 from the peak: 1 against 2.5 interpolated at 2.5; at 3: -2 against 1 at 1; at 4.5
    // the mirrored angle falls before row 1.
    ASSERT_TRUE(facts.flankDifference);
    EXPECT_EQ(facts.flankDifference->value, -3);
    EXPECT_EQ(facts.flankDifference->at, 3);
    // On even steps of 1.5 after the peak: (2.25 * -2 - 2.25 * 4) / (1.5 * 1.5 * 3) = -2.
    ASSERT_TRUE(facts.closing.velocity);
    EXPECT_EQ(facts.closing.velocity->value, -2);
    EXPECT_EQ(facts.closing.velocity->at, 5.5);
    ASSERT_TRUE(facts.opening.accelerationMin);
    // 2 (1 * 1 - 2.5 * 4 + 1.5 * 3) / (1 * 1.5 * 2.5) = -2.4 at the peak.
    EXPECT_DOUBLE_EQ(facts.opening.accelerationMin->value, -2.4);
    EXPECT_EQ(facts.opening.accelerationMin->at, 4);
}

// Angles whose steps take turns from 0.1 to 0.5 degrees, every seventh only `tiny`: a pattern
// that never repeats evenly.
std::vector<double> anglesWithTinySteps(double tiny) {
    std::vector<double> angles{0};
    for (int k = 1; k < 1200; ++k) {
        angles.push_back(angles.back() + (k % 7 == 0 ? tiny : 0.1 * (1 + k % 5)));
    }
    return angles;
}

// Three-point differences are exact for a parabola and the fitted cubic for a cubic, whatever the
// steps: the uneven formulas against the polynomials' own derivatives. A difference over a tiny
// step magnifies the values' rounding, so the parabola's steps stop at a thousandth of a degree;
// the fitted cubic, over its whole window, takes a millionth.
TEST(TableFacts, DerivativesAreExactForTheirPolynomialsOnAnySteps) {
    const std::vector<double> angles = anglesWithTinySteps(0.001);
    const std::vector<double> cubicAngles = anglesWithTinySteps(1e-6);
    const double mid = angles[600];
    const auto u = [&](double t) { return (t - mid) / 100; };
    std::vector<double> parabola;
    std::vector<double> cubic;
    for (std::size_t i = 0; i < angles.size(); ++i) {
        const double t = angles[i];
        const double c = cubicAngles[i];
        parabola.push_back(1 + u(t) / 2 - u(t) * u(t) / 4);
        cubic.push_back(1 + u(c) / 2 + u(c) * u(c) / 4 - u(c) * u(c) * u(c) / 8);
    }
    const profile::DerivativeSeries raw =
        profile::derivativeSeries(parabola, {std::nullopt, 0, {1}, {}}, angles);
    for (std::size_t i = 1; i + 1 < angles.size(); ++i) {
        ASSERT_NEAR(raw.velocity[i], (0.5 - u(angles[i]) / 2) / 100, 1e-11) << i;
        ASSERT_NEAR(raw.acceleration[i], -0.5 / 1e4, 1e-11) << i;
    }
    EXPECT_TRUE(std::isnan(raw.velocity.front()) && std::isnan(raw.velocity.back()));
    for (const int window : {5, 21, 1001}) {
        SCOPED_TRACE(window);
        const profile::DerivativeSeries smoothed =
            profile::derivativeSeries(cubic, {std::nullopt, 0, {1}, window}, cubicAngles);
        const auto m = static_cast<std::size_t>(window / 2);
        for (std::size_t i = 0; i < cubicAngles.size(); ++i) {
            if (i < m || i + m >= cubicAngles.size()) {
                ASSERT_TRUE(std::isnan(smoothed.velocity[i])) << i;
                continue;
            }
            const double x = u(cubicAngles[i]);
            ASSERT_NEAR(smoothed.velocity[i], (0.5 + x / 2 - 3 * x * x / 8) / 100, 1e-10) << i;
            ASSERT_NEAR(smoothed.acceleration[i], (0.5 - 6 * x / 8) / 1e4, 1e-10) << i;
        }
    }
}

// The lobe on uneven angles against its closed form, within the error of each formula: linear
// interpolation misses the lift by at most y'' h^2 / 8 < 4.3e-4 over a step h of up to 1 degree,
// which moves the events at 0.1 (where the velocity is 0.026) by under 0.02 degrees and the flank
// difference by under 5e-4; second order for the
// velocity (hl hr / 6 times the third derivative, under 5e-5 per degree), first order for the
// acceleration ((hr - hl) / 3 times the third derivative, under 5e-5 per degree squared).
TEST(TableFacts, SmoothLobeOnUnevenAnglesAgainstItsClosedForm) {
    const std::vector<double> angles = unevenAngles();
    std::vector<double> lifts;
    for (const double t : angles) {
        lifts.push_back(lobe(t));
    }
    std::size_t peak = 0;
    while (angles[peak] != 180) {
        ++peak;
    }
    const ProfileFacts facts = profile::tableFacts(lifts, angles, peak, {{}, 0, {0.1, 1}, {}});
    EXPECT_EQ(facts.peakPosition, 180);
    for (const profile::ValveEvent& event : facts.events) {
        SCOPED_TRACE(event.height);
        const double rise = std::acos(1 - event.height / 5) / kOmega;
        ASSERT_TRUE(event.opens && event.closes && event.duration);
        EXPECT_NEAR(*event.opens, 60 + rise, 0.02);
        EXPECT_NEAR(*event.closes, 300 - rise, 0.02);
        EXPECT_NEAR(*event.duration, 240 - 2 * rise, 0.04);
    }
    const profile::DerivativeSeries series =
        profile::derivativeSeries(lifts, {{}, 0, {1}, {}}, angles);
    for (std::size_t i = 1; i + 1 < angles.size(); ++i) {
        const double t = angles[i];
        if (angles[i - 1] < 60 || angles[i + 1] > 300) {
            continue; // the stencil spans the joint with the base circle
        }
        ASSERT_NEAR(series.velocity[i], 5 * kOmega * std::sin(kOmega * (t - 60)), 5e-5) << t;
        ASSERT_NEAR(series.acceleration[i], 5 * kOmega * kOmega * std::cos(kOmega * (t - 60)), 5e-5)
            << t;
    }
    ASSERT_TRUE(facts.flankDifference);
    EXPECT_NEAR(facts.flankDifference->value, 0, 5e-4);
}

// The noise of rounding is measured at the smallest step, where it is largest.
TEST(TableFacts, ResolutionUsesTheSmallestStep) {
    const std::vector<double> angles{0, 2, 2.5, 4.5, 6};
    const std::vector<double> lifts{0, 1, 1.25, 1, 0};
    const profile::Resolution resolution =
        profile::resolutionOf(lifts, {{}, 0, {1}, {}}, 2, angles);
    EXPECT_EQ(resolution.lift, 0.01);
    EXPECT_DOUBLE_EQ(resolution.accelerationNoise, 2 * 0.01 / 0.25);
}

// Angles one ulp apart and lifts at the edge of double give infinities or NaN, never a fault.
TEST(TableFacts, HostileAnglesGiveOverflowsNotFaults) {
    const double big = std::numeric_limits<double>::max();
    const std::vector<double> angles{
        1, std::nextafter(1.0, 2.0), std::nextafter(std::nextafter(1.0, 2.0), 2.0), 2, 1e300, big};
    const std::vector<double> lifts{0, big, 1, big, 0, 1e-300};
    for (const std::optional<int> smoothing : {std::optional<int>{}, std::optional<int>{5}}) {
        const ProfileFacts facts =
            profile::tableFacts(lifts, angles, 3, {{}, 0, {1, big}, smoothing});
        EXPECT_EQ(facts.peakPosition, 2);
        ASSERT_EQ(facts.events.size(), 2u);
    }
}

// The smoothed derivatives where a window's angles crowd beside a long step, against the
// least-squares cubic of the rows as read, solved in exact rational arithmetic: within 1e-6 of
// each derivative, or none with the reason where the fit is out of the program's reach; never an
// overflow, which only a derivative beyond the range of double is.
TEST(TableFacts, CrowdedWindowsGetTheExactFitOrNone) {
    struct Case {
        const char* name;
        std::vector<double> angles;
        std::vector<double> lifts;
        std::optional<std::vector<double>> exact; // velocity, acceleration, jerk at the centre
    };
    const std::vector<Case> cases{
        {"closed rows crowding beside half a degree",
         {0, 1e-6, 2e-6, 1.2e-5, 0.5},
         {0, 0, 0, 0, 0},
         std::vector<double>{0, 0, 0}},
        {"a nose beside a 535-degree jump over the closed part",
         {1036.080, 1036.291, 1036.305, 1036.368, 1571.368},
         {0.4711, 0.4711, 0.4708, 0.4709, 0},
         std::vector<double>{-0.0010645622693319615, -0.003544544616090775,
                             1.9877475042775573e-05}},
        {"a cubic on steps of 1e-6, 1e-6, 1e-5 and 0.5 degrees, rounded as read",
         {0, 1e-6, 2e-6, 1.2e-05, 0.500012},
         {1.0, 1.00000050000025, 1.000001000001, 1.0000060000359998, 1.2968828750089998},
         std::vector<double>{0.5000010000038448, 0.49999735098618076, -0.7499931061832361}},
        {"six rows within 2e-5 degrees beside 287 degrees",
         {0, 8.882176076931416e-05, 9.029202220988624e-05, 9.12599834612248e-05,
          0.0001040845654894387, 0.00010469284797217113, 287.53250108227013},
         {0.4149, 0.8151, 0.114, 0.8426, 0.9101, 0.9751, 0.6141},
         std::vector<double>{21704.866590528592, 427194364.4656657, -4457179.443211876}},
        {"four rows within 1.3e-6 degrees beside 16 degrees, out of reach",
         {1036.08, 1052.346459335668, 1052.346459486065, 1052.3464598779774, 1052.3464607731446},
         {0.6549, 0.7142, 0.8074, 0.7449, 0.3261},
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int window = static_cast<int>(c.angles.size());
        const std::size_t centre = c.angles.size() / 2;
        // The peak at the centre or after it: the opening flank holds the fitted row.
        std::size_t peak = centre;
        for (std::size_t i = centre; i < c.lifts.size(); ++i) {
            peak = c.lifts[i] > c.lifts[peak] ? i : peak;
        }
        const ProfileFacts facts =
            profile::tableFacts(c.lifts, c.angles, peak, {{}, 0, {0.1}, window});
        const profile::FlankFacts& flank = facts.opening;
        if (!c.exact) {
            EXPECT_FALSE(flank.velocity || flank.accelerationMax || flank.jerk);
            EXPECT_EQ(facts.crowdedRows, 1u);
            EXPECT_EQ(profile::crowdedText(facts),
                      "the window's angles crowd too close to fit on 1 row, at 1052.35: the "
                      "derivatives of its flank are none");
            continue;
        }
        EXPECT_EQ(facts.crowdedRows, 0u);
        ASSERT_TRUE(flank.velocity && flank.accelerationMax && flank.jerk);
        const double found[3] = {flank.velocity->value, flank.accelerationMax->value,
                                 flank.jerk->value};
        for (std::size_t k = 0; k < 3; ++k) {
            const double exact = (*c.exact)[k];
            EXPECT_LE(std::fabs(found[k] - exact), std::max(1e-6 * std::fabs(exact), 1e-12))
                << k << ": " << found[k] << " against " << exact;
        }
        EXPECT_EQ(flank.velocity->at, c.angles[centre]);
    }
}
