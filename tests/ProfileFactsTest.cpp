/*
 * Pins down the numbers derived from a lift profile: where the valve opens and closes at given
 * heights, the extremes of the derivatives on both flanks, and the texts that options and results
 * are read from and written to. Expected values come from sources outside the tested code: small
 * profiles worked by hand, the closed form of a cosine lobe, and a separate least-squares solver
 * for the smoothed derivatives. Profiles are plain vectors with the peak given as an index from 0,
 * while results are located by line number from 1, or by angle once a step is set. The tests share
 * constants and helpers but no changing state, so their order does not matter.
 */
#include "analysis/ProfileFacts.h"
#include "lift/LiftText.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <random>
#include <vector>

namespace {

using profile::FactsOptions;
using profile::LocatedValue;
using profile::ProfileFacts;

constexpr std::nullopt_t none = std::nullopt;

// An event as expected: opens, closes, duration, centre and centre offset.
struct Event {
    // The case tables fill these by position, so their order must stay as it is.
    std::optional<double> opens, closes, duration, centre, offset;
};

// Prints six decimals, and expectEvent compares these texts: differences that vanish in rounding
// pass, two absent values match, and a negative zero would differ from 0 by its sign.
std::string shown(const std::optional<double>& value) {
    return value ? std::to_string(*value) : "none";
}

// Serves the failure message alone; same() decides on the exact doubles, so two values can differ
// and still print alike here.
std::string shown(const std::optional<LocatedValue>& value) {
    return value ? std::to_string(value->value) + " at " + std::to_string(value->at) : "none";
}

// The emptiness check comes first, so once !a is false both hold a value and may be dereferenced.
// Values are compared with ==, without tolerance, which suits expectations that are exact in
// binary.
bool same(const std::optional<LocatedValue>& a, const std::optional<LocatedValue>& b) {
    return a.has_value() == b.has_value() && (!a || (a->value == b->value && a->at == b->at));
}

// Comparing texts lets one assertion cover numbers and absent values alike. As these are EXPECTs,
// one wrong field does not hide the others.
void expectEvent(const profile::ValveEvent& got, const Event& want) {
    EXPECT_EQ(shown(got.opens), shown(want.opens)) << "opens at " << got.height;
    EXPECT_EQ(shown(got.closes), shown(want.closes)) << "closes at " << got.height;
    EXPECT_EQ(shown(got.duration), shown(want.duration)) << "duration at " << got.height;
    EXPECT_EQ(shown(got.centre), shown(want.centre)) << "centre at " << got.height;
    EXPECT_EQ(shown(got.centreOffset), shown(want.offset)) << "offset at " << got.height;
}

// A macro, so that a failure names the tested expression and the line of the call. The wanted
// value is stored first, which turns both none and at(...) into the same optional type. On failure
// `got` is evaluated a second time for the message, so it must have no side effects.
#define EXPECT_LOCATED(got, ...)                                                                   \
    do {                                                                                           \
        const std::optional<LocatedValue> want_ = __VA_ARGS__;                                     \
        EXPECT_TRUE(same(got, want_)) << #got << ": " << shown(got) << ", not " << shown(want_);   \
    } while (false)

// The position is a line number from 1 without a step and an angle with one; for a flank
// difference it is the distance from the peak.
constexpr std::optional<LocatedValue> at(double value, double position) {
    return LocatedValue{value, position};
}

const std::vector<double> kTriangle{0, 1, 2, 3, 4, 3, 2, 1, 0};

} // namespace

TEST(ProfileFacts, ValveEventsOfSmallProfilesKnownByHand) {
    const struct {
        const char* name;
        std::vector<double> values;
        std::size_t peak;
        // Filled by position: step, start, heights, smoothing window.
        FactsOptions options;
        // One per height, in the order of the heights. When either crossing is missing, duration,
        // centre and offset are absent too; a height equal to the peak's lift still gives an
        // event, of duration 0.
        std::vector<Event> events;
    } cases[] = {
        {"triangle: exact crossings, one at the peak, one above it",
         kTriangle,
         4,
         {none, 0, {0.5, 2, 4, 5}, none},
         // Positions in lines are the lines' numbers, from 1.
         {{1.5, 8.5, 7, 5, 0}, {3, 7, 4, 5, 0}, {5, 5, 0, 5, 0}, {none, none, none, none, none}}},
        {"triangle by angle: 0.5 degrees per line from 10",
         kTriangle,
         4,
         {0.5, 10, {0.5}, none},
         {{10.25, 13.75, 3.5, 12, 0}}},
        {"a start without a step counts lines",
         kTriangle,
         4,
         {none, 10, {0.5}, none},
         {{1.5, 8.5, 7, 5, 0}}},
        {"plateau at the peak: the split takes its last line",
         {0, 2, 2, 2, 0},
         3,
         {none, 0, {1, 2}, none},
         {{1.5, 4.5, 3, 3, -1}, {2, 4, 2, 3, -1}}},
        {"asymmetric lobe",
         {0, 1, 3, 4, 2, 0},
         3,
         {none, 0, {2}, none},
         {{2.5, 5, 2.5, 3.75, -0.25}}},
        {"the event opens before the file starts",
         {1, 3, 5, 3, 1, 0},
         2,
         {none, 0, {0.5}, none},
         {{none, 5.5, none, none, none}}},
        {"peak on the first line",
         {5, 4, 0},
         0,
         {none, 0, {1}, none},
         {{none, 2.75, none, none, none}}},
        {"two lines", {1, 2}, 1, {none, 0, {1.5}, none}, {{1.5, none, none, none, none}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProfileFacts facts = profile::profileFacts(c.values, c.peak, c.options);
        EXPECT_EQ(facts.lines, c.values.size());
        EXPECT_EQ(facts.peak, c.peak);
        EXPECT_EQ(facts.peakLift, c.values[c.peak]);
        // Must stop the test on a mismatch, as the loop below indexes both lists with the same i.
        ASSERT_EQ(facts.events.size(), c.events.size());
        for (std::size_t i = 0; i < c.events.size(); ++i) {
            EXPECT_EQ(facts.events[i].height, c.options.heights[i]);
            expectEvent(facts.events[i], c.events[i]);
        }
    }
}

TEST(ProfileFacts, FlankDerivativesOfATriangle) {
    // Velocity 1, 1, 1, 0, -1, -1, -1 at lines 2 to 8 (counted from 1); acceleration -2 at the
    // peak, line 5, 0 elsewhere; jerk -1 at line 4 and 1 at line 6, 0 elsewhere.
    const ProfileFacts lines = profile::profileFacts(kTriangle, 4, {});
    EXPECT_LOCATED(lines.opening.velocity, at(1, 2));
    EXPECT_LOCATED(lines.opening.accelerationMax, at(0, 2));
    EXPECT_LOCATED(lines.opening.accelerationMin, at(-2, 5));
    EXPECT_LOCATED(lines.opening.jerk, at(-1, 4));
    EXPECT_LOCATED(lines.closing.velocity, at(-1, 6));
    EXPECT_LOCATED(lines.closing.accelerationMax, at(0, 6));
    // The peak line belongs to both flanks, so its -2 is the minimum of the closing flank as well.
    EXPECT_LOCATED(lines.closing.accelerationMin, at(-2, 5));
    EXPECT_LOCATED(lines.closing.jerk, at(1, 6));
    EXPECT_LOCATED(lines.flankDifference, at(0, 0));
    EXPECT_EQ(lines.peakPosition, 5);
    EXPECT_EQ(lines.start, 1);

    // Per degree at 0.5 degrees per line from 10.
    const ProfileFacts angles = profile::profileFacts(kTriangle, 4, {0.5, 10, {}, none});
    EXPECT_LOCATED(angles.opening.velocity, at(2, 10.5));
    EXPECT_LOCATED(angles.opening.accelerationMin, at(-8, 12));
    EXPECT_LOCATED(angles.opening.jerk, at(-8, 11.5));
    EXPECT_LOCATED(angles.closing.jerk, at(8, 12.5));
    EXPECT_EQ(angles.peakPosition, 12);
    EXPECT_EQ(angles.start, 10);
}

TEST(ProfileFacts, FlanksWhereDerivativesAreUndefined) {
    const ProfileFacts firstLine = profile::profileFacts(std::vector<double>{5, 4, 0}, 0, {});
    EXPECT_LOCATED(firstLine.opening.velocity, none);
    EXPECT_LOCATED(firstLine.opening.accelerationMax, none);
    EXPECT_LOCATED(firstLine.opening.jerk, none);
    EXPECT_LOCATED(firstLine.closing.velocity, at(-2.5, 2));
    EXPECT_LOCATED(firstLine.closing.accelerationMax, at(-3, 2));
    EXPECT_LOCATED(firstLine.closing.accelerationMin, at(-3, 2));
    EXPECT_LOCATED(firstLine.closing.jerk, none);
    EXPECT_LOCATED(firstLine.flankDifference, none);

    // Neither line has two neighbours, so there are no derivatives; the flanks still share the
    // peak line, which gives the difference 0 at distance 0.
    const ProfileFacts twoLines = profile::profileFacts(std::vector<double>{1, 2}, 1, {});
    EXPECT_LOCATED(twoLines.opening.velocity, none);
    EXPECT_LOCATED(twoLines.closing.accelerationMin, none);
    EXPECT_LOCATED(twoLines.flankDifference, at(0, 0));

    // The first of equal differences in magnitude, its sign kept.
    const ProfileFacts lobe = profile::profileFacts(std::vector<double>{0, 1, 3, 4, 2, 0}, 3, {});
    // Closing minus opening at the same distance from the peak: 2 - 3 = -1 at distance 1 and 0 - 1
    // = -1 at distance 2, so the nearer one is reported.
    EXPECT_LOCATED(lobe.flankDifference, at(-1, 1));
}

TEST(ProfileFacts, SmoothLobeAgainstItsClosedForm) {
    // 5 (1 - cos(2 pi (a - 60) / 240)) between 60 and 300 degrees, 0 elsewhere, sampled every
    // 0.5 degrees from -30 to 330: the peak of 10 at 180 degrees, line 420.
    constexpr double kStep = 0.5;
    constexpr double kStart = -30;
    // One period spans the 240 degrees of the lobe, so lift and slope are 0 at both ends while the
    // acceleration jumps there.
    constexpr double kOmega = 2 * std::numbers::pi / 240;
    const auto lift = [](double angle) {
        return angle < 60 || angle > 300 ? 0.0 : 5 * (1 - std::cos(kOmega * (angle - 60)));
    };
    std::vector<double> values;
    // 721 lines, both ends included. Multiples of 0.5 are exact in binary, which lets the
    // positions below be compared with EXPECT_EQ.
    for (int i = 0; i <= 720; ++i) {
        values.push_back(lift(kStart + kStep * i));
    }
    const double curvature = 5 * kOmega * kOmega; // the acceleration at the lobe's base
    // The second difference of the cosine at x degrees into the lobe, in closed form.
    const double sampledCurvature = 10 * (1 - std::cos(kOmega * kStep)) / (kStep * kStep);
    const ProfileFacts facts = profile::profileFacts(values, 420, {kStep, kStart, {0.1, 1}, none});

    EXPECT_EQ(facts.peakPosition, 180);
    EXPECT_EQ(facts.peakLift, 10);
    for (const profile::ValveEvent& event : facts.events) {
        SCOPED_TRACE(event.height);
        // Solves 5 (1 - cos(kOmega * rise)) = height. Height 1 gives acos(0.8) / kOmega, about
        // 24.58 degrees, hence opening near 84.58 and closing near 275.42.
        const double rise = std::acos(1 - event.height / 5) / kOmega;
        ASSERT_TRUE(event.opens && event.closes && event.duration && event.centre);
        EXPECT_NEAR(*event.opens, 60 + rise, 0.01);
        EXPECT_NEAR(*event.closes, 300 - rise, 0.01);
        EXPECT_NEAR(*event.duration, 240 - 2 * rise, 0.02);
        // Far tighter than the crossings: interpolation errs by the same amount on both sides of a
        // symmetric lobe, so the errors cancel in the centre.
        EXPECT_NEAR(*event.centre, 180, 1e-9);
        EXPECT_NEAR(*event.centreOffset, 0, 1e-9);
    }
    // The ASSERT leaves just this lambda, not the test. Values get a tolerance, positions must
    // match exactly.
    const auto expectNear = [](const std::optional<LocatedValue>& got, double value, double at,
                               double tolerance) {
        ASSERT_TRUE(got.has_value());
        EXPECT_NEAR(got->value, value, tolerance);
        EXPECT_EQ(got->at, at);
    };
    // A central difference falls short of the true slope by a factor of about 1 - (kOmega *
    // kStep)^2 / 6, here some 4e-6 in all, which the tolerance allows for.
    expectNear(facts.opening.velocity, 5 * kOmega, 120, 1e-5);
    expectNear(facts.closing.velocity, -5 * kOmega, 240, 1e-5);
    // The largest value lies one line inside the lobe. At 60 degrees itself the line before is
    // still on the flat base, and the second difference is half of sampledCurvature.
    const double baseAcceleration = sampledCurvature * std::cos(kOmega * kStep);
    expectNear(facts.opening.accelerationMax, baseAcceleration, 60.5, 1e-12);
    expectNear(facts.closing.accelerationMax, baseAcceleration, 299.5, 1e-12);
    expectNear(facts.opening.accelerationMin, -sampledCurvature, 180, 1e-12);
    expectNear(facts.closing.accelerationMin, -sampledCurvature, 180, 1e-12);
    // The jerk spike where the lobe joins the base circle.
    expectNear(facts.opening.jerk, curvature, 60, 1e-6);
    expectNear(facts.closing.jerk, -curvature, 300, 1e-6);
    ASSERT_TRUE(facts.flankDifference.has_value());
    EXPECT_NEAR(facts.flankDifference->value, 0, 1e-12);
}

TEST(ProfileFacts, OptionNumbersAreWrittenWithAFullStop) {
    // The flag demands a number above 0: with it "0" and "-1" are refused, without it a negative
    // start angle passes.
    EXPECT_EQ(profile::parseFactNumber("0.25", true), 0.25);
    EXPECT_EQ(profile::parseFactNumber("-12.5", false), -12.5);
    EXPECT_EQ(profile::parseFactNumber("1e1", true), 10);
    // The whole text must be a number, so a decimal comma is refused rather than read as 0, and so
    // is a value too large for a double.
    for (const char* wrong : {"0", "-1", "0,25", "", "abc", "1e999"}) {
        EXPECT_EQ(profile::parseFactNumber(wrong, true), std::nullopt) << wrong;
    }
    EXPECT_EQ(profile::parseHeights("0.1,1"), (std::vector<double>{0.1, 1}));
    EXPECT_EQ(profile::parseHeights("0.006, 0.05"), (std::vector<double>{0.006, 0.05}));
    // An empty item at either end spoils the list. "1,0" fails because the comma separates
    // heights: it reads as 1 and 0, and a height must be above 0.
    for (const char* wrong : {"", "0.1,", ",1", "0.1;1", "1,0"}) {
        EXPECT_EQ(profile::parseHeights(wrong), std::nullopt) << wrong;
    }
}

TEST(ProfileFacts, OptionsAreReadOnceWithTheFieldThatIsWrong) {
    using profile::FactsField;
    // An absent option takes its default, whereas an empty text counts as given and wrong. With
    // several wrong fields the first in the order step, start, heights is named, as in the row
    // where all three are bad.
    const struct {
        std::optional<std::string_view> step, start, heights;
        FactsField wrong;
    } cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, FactsField::None},
        {"0.5", "-10", "0.006,0.05", FactsField::None},
        {"0", std::nullopt, std::nullopt, FactsField::Step},
        {"", std::nullopt, std::nullopt, FactsField::Step},
        {"0.5", "x", "0.1", FactsField::Start},
        {std::nullopt, "", std::nullopt, FactsField::Start},
        {"0,5", "x", "-1", FactsField::Step},
        {std::nullopt, std::nullopt, "0.1,", FactsField::Heights},
    };
    for (const auto& c : cases) {
        const auto options =
            profile::parseFactsOptions({c.step, c.start, c.heights, std::nullopt, std::nullopt});
        EXPECT_EQ(options.error(), c.wrong) << c.step.value_or("-") << " " << c.start.value_or("-");
    }
    const auto chosen =
        profile::parseFactsOptions({"0.5", "-10", "0.006,0.05", std::nullopt, std::nullopt});
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->step, 0.5);
    EXPECT_EQ(chosen->start, -10);
    EXPECT_EQ(chosen->heights, (std::vector<double>{0.006, 0.05}));
    const auto defaults = profile::parseFactsOptions({});
    EXPECT_EQ(defaults->step, std::nullopt);
    EXPECT_EQ(defaults->start, 0);
    EXPECT_EQ(defaults->heights, (std::vector<double>{0.1, 1}));
    // The text has the form that parseHeights reads, so the default heights survive being written
    // and read back.
    EXPECT_EQ(profile::heightsText(defaults->heights), "0.1,1");
}

// The series are as long as the profile, so index i means the same line in both; NaN marks lines
// without a derivative.
TEST(ProfileFacts, DerivativeSeriesLeaveTheEndsEmpty) {
    const profile::DerivativeSeries series =
        profile::derivativeSeries(kTriangle, {0.5, 0, {}, none});
    ASSERT_EQ(series.velocity.size(), kTriangle.size());
    EXPECT_TRUE(std::isnan(series.velocity.front()) && std::isnan(series.velocity.back()));
    EXPECT_TRUE(std::isnan(series.acceleration.front()) && std::isnan(series.acceleration.back()));
    // With step 0.5: (2 - 0) / (2 * 0.5) = 2, and at the peak (3 - 8 + 3) / 0.25 = -8.
    EXPECT_EQ(series.velocity[1], 2);
    EXPECT_EQ(series.velocity[4], 0);
    EXPECT_EQ(series.acceleration[4], -8);
}

TEST(ProfileFacts, FactNumbersHaveSixSignificantDigits) {
    const struct {
        double value;
        const char* text;
    } cases[] = {{179.9, "179.9"},    {224.72537886, "224.725"}, {0.0001713, "0.0001713"},
                 {1.5e-7, "1.5e-07"}, {-0.25, "-0.25"},          {1234567, "1.23457e+06"}};
    for (const auto& c : cases) {
        EXPECT_EQ(profile::formatFact(c.value), c.text);
    }
}

namespace {

// The derivatives at offset 0 of the cubic fitted by least squares to values[i - m .. i + m],
// solved directly from the normal equations (Gaussian elimination on 4 x 4, offsets scaled by m):
// an independent reference for the smoothed derivatives, per line.
std::array<double, 3> fittedDerivatives(const std::vector<double>& values, std::size_t i, int m) {
    // The first four columns hold the sums of t^(r + c), the fifth the right-hand side.
    double a[4][5] = {};
    for (int j = -m; j <= m; ++j) {
        // Scaling keeps t within -1 to 1. Unscaled, the sixth powers in the matrix would reach
        // about 1.6e16 at m = 500 and ruin the elimination's accuracy.
        const double t = static_cast<double>(j) / m;
        const double powers[4] = {1, t, t * t, t * t * t};
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                a[r][c] += powers[r] * powers[c];
            }
            // Added as signed numbers because j starts negative. The caller must keep i at least m
            // lines from both ends.
            a[r][4] += powers[r] * values[static_cast<std::size_t>(static_cast<int>(i) + j)];
        }
    }
    // No row exchange is needed: with m of at least 2 there are five or more distinct offsets,
    // which makes the matrix positive definite and keeps the pivots above 0.
    for (int k = 0; k < 4; ++k) {
        for (int r = k + 1; r < 4; ++r) {
            const double f = a[r][k] / a[k][k];
            for (int c = k; c < 5; ++c) {
                a[r][c] -= f * a[k][c];
            }
        }
    }
    double x[4];
    for (int k = 3; k >= 0; --k) {
        x[k] = a[k][4];
        for (int c = k + 1; c < 4; ++c) {
            x[k] -= a[k][c] * x[c];
        }
        x[k] /= a[k][k];
    }
    // Undoes the scaling: t = j / m, so each derivative per line takes one more division by m. The
    // factors 2 and 6 come from differentiating t^2 and t^3.
    return {x[1] / m, 2 * x[2] / (m * m), 6 * x[3] / (static_cast<double>(m) * m * m)};
}

profile::FactsOptions smoothing(int window, std::optional<double> step = std::nullopt) {
    return {step, 0, {0.1, 1}, window};
}

} // namespace

// A cubic fitted to samples of a cubic is that cubic, so smoothing must return its true
// derivatives up to rounding, whatever the window.
TEST(SmoothedDerivatives, ExactForACubicAtAnyStepAndWindow) {
    for (const int window : {5, 7, 21, 101, 1001}) {
        for (const double step : {1.0, 0.37}) {
            SCOPED_TRACE(std::to_string(window) + " lines, step " + std::to_string(step));
            // Leaves 21 lines with a full window at every window size.
            const auto n = static_cast<std::size_t>(window) + 20;
            const double c = static_cast<double>(n) / 2;
            const double quarter = static_cast<double>(n) / 4;
            // p(u) = 1 + u/2 + u^2/4 - u^3/8 with u = (i - c) / (n / 4): values of order 1.
            const auto u = [&](std::size_t i) { return (static_cast<double>(i) - c) / quarter; };
            std::vector<double> values;
            for (std::size_t i = 0; i < n; ++i) {
                values.push_back(1 + u(i) / 2 + u(i) * u(i) / 4 - u(i) * u(i) * u(i) / 8);
            }
            const profile::DerivativeSeries series =
                profile::derivativeSeries(values, smoothing(window, step));
            // The chain rule's factor, once for velocity and squared for acceleration. For window
            // 5 at step 1, n is 25 and du = 1 / 6.25 = 0.16.
            const double du = 1 / quarter / step; // d/d(degree) of u
            const auto m = static_cast<std::size_t>(window / 2);
            for (std::size_t i = 0; i < n; ++i) {
                // Lines whose window would reach past either end have no derivative: for window 5
                // and n = 25, indices 0, 1, 23 and 24.
                if (i < m || i + m >= n) {
                    EXPECT_TRUE(std::isnan(series.velocity[i])) << i;
                    continue;
                }
                const double velocity = (0.5 + u(i) / 2 - 3 * u(i) * u(i) / 8) * du;
                const double acceleration = (0.5 - 6 * u(i) / 8) * du * du;
                EXPECT_NEAR(series.velocity[i], velocity, 1e-9 * du) << i;
                EXPECT_NEAR(series.acceleration[i], acceleration, 1e-9 * du * du) << i;
            }
        }
    }
}

TEST(SmoothedDerivatives, AgreeWithADirectLeastSquaresFit) {
    // Random values are far from any cubic, so a wrong weight in the smoothing shows up, which the
    // exact-cubic test could miss. The fixed seed makes a failure repeatable.
    std::mt19937_64 random(2026);
    std::uniform_real_distribution<double> lift(0, 10);
    std::vector<double> values(1200);
    for (double& value : values) {
        value = lift(random);
    }
    for (const int window : {5, 21, 101, 1001}) {
        const int m = window / 2;
        const profile::DerivativeSeries series =
            profile::derivativeSeries(values, smoothing(window));
        // The first and last lines with a full window, and one between: 500, 600 and 699 for
        // window 1001.
        for (const std::size_t i : {static_cast<std::size_t>(m), std::size_t{600},
                                    values.size() - 1 - static_cast<std::size_t>(m)}) {
            const std::array<double, 3> fitted = fittedDerivatives(values, i, m);
            // Relative to the size the fit's derivatives take for values of order 10.
            EXPECT_NEAR(series.velocity[i], fitted[0], 1e-9 * 10 / m) << window << " at " << i;
            EXPECT_NEAR(series.acceleration[i], fitted[1], 1e-9 * 10 / (m * m))
                << window << " at " << i;
        }
    }
}

TEST(SmoothedDerivatives, WindowsAndTheirEdges) {
    // A window is an odd whole number from 5 to 1001, both ends included.
    for (const char* wrong : {"4", "6", "3", "1003", "7.5", "-5", "x", ""}) {
        EXPECT_EQ(profile::parseSmoothing(wrong), std::nullopt) << wrong;
    }
    EXPECT_EQ(profile::parseSmoothing("5"), 5);
    EXPECT_EQ(profile::parseSmoothing("1001"), 1001);
    EXPECT_EQ(
        profile::parseFactsOptions({std::nullopt, std::nullopt, std::nullopt, "8", std::nullopt})
            .error(),
        profile::FactsField::Smoothing);

    // w = n: the one centre; w > n: no smoothed derivative at all.
    const std::vector<double> five{0, 1, 4, 1, 0};
    const ProfileFacts fits = profile::profileFacts(five, 2, smoothing(5));
    EXPECT_EQ(fits.smoothing, 5);
    ASSERT_TRUE(fits.opening.accelerationMax.has_value());
    EXPECT_EQ(fits.opening.accelerationMax->at, 3); // the centre, line 3
    EXPECT_LOCATED(fits.opening.velocity, fits.closing.velocity);
    const ProfileFacts tooShort = profile::profileFacts(five, 2, smoothing(7));
    EXPECT_LOCATED(tooShort.opening.velocity, none);
    EXPECT_LOCATED(tooShort.closing.jerk, none);
    EXPECT_TRUE(std::isnan(profile::derivativeSeries(five, smoothing(7)).acceleration[2]));
}

TEST(SmoothedDerivatives, SeeThroughTheRoundingOfAMeasuredLobe) {
    // A lobe at 0.1 degrees per line printed with four decimals, as measuring rigs write them.
    constexpr std::size_t kLines = 3600;
    constexpr double kStep = 0.1;
    constexpr double kTurn = 2 * std::numbers::pi / 360; // radians per degree
    std::vector<double> measured;
    for (std::size_t i = 0; i < kLines; ++i) {
        const double exact = 5 * (1 - std::cos(kTurn * kStep * static_cast<double>(i)));
        // Rounding to 1e-4 moves a value by up to 0.00005.
        measured.push_back(std::round(exact * 1e4) / 1e4);
    }
    const auto largestError = [&](const std::vector<double>& acceleration) {
        double largest = 0;
        for (std::size_t i = 0; i < kLines; ++i) {
            // Skips the ends, which have no derivative.
            if (!std::isnan(acceleration[i])) {
                const double exact =
                    5 * kTurn * kTurn * std::cos(kTurn * kStep * static_cast<double>(i));
                largest = std::max(largest, std::fabs(acceleration[i] - exact));
            }
        }
        return largest;
    };
    // The accelerations peak at 0.0015 per degree squared: raw, the rounding is all there is.
    const double raw =
        largestError(profile::derivativeSeries(measured, {kStep, 0, {}, none}).acceleration);
    const double smoothedError =
        largestError(profile::derivativeSeries(measured, smoothing(101, kStep)).acceleration);
    // The second difference can gather four rounding errors of 0.00005; divided by 0.1 squared
    // that is up to 0.02, over ten times the true peak.
    EXPECT_GT(raw, 5e-3);
    EXPECT_LT(smoothedError, 1e-4);

    // The last argument is the number of decimals: 4 gives a lift resolution of 1e-4 and a
    // warning, while 10 leaves too little noise for one.
    const profile::Resolution coarse = profile::resolutionOf(measured, {kStep, 0, {}, none}, 4);
    EXPECT_EQ(coarse.lift, 1e-4);
    EXPECT_NEAR(coarse.accelerationNoise, 0.02, 1e-15);
    EXPECT_TRUE(coarse.warning);
    EXPECT_FALSE(profile::resolutionOf(measured, {kStep, 0, {}, none}, 10).warning);
}

// Counts the decimals that carry information: trailing zeros do not count, and an exponent shifts
// the count, so 1.25e-2 is 0.0125 with 4 places and 150e-1 is 15 with 0. The count stops at 12,
// and "12.5" under a comma separator gives 0.
TEST(SmoothedDerivatives, TheResolutionOfLines) {
    const struct {
        const char* line;
        const char* separator;
        int places;
    } cases[] = {
        {"12.5", ".", 1},          {"12.50", ".", 1},  {"0.000", ".", 0},   {"3", ".", 0},
        {"1.5e3", ".", 0},         {"15e-1", ".", 1},  {"150e-1", ".", 0},  {"1.25e-2", ".", 4},
        {"-0.0001", ".", 4},       {"1e-20", ".", 12}, {" 12,25 ", ",", 2}, {"12.5", ",", 0},
        {"10.5000000000", ".", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(profile::decimalPlaces(c.line, c.separator), c.places) << c.line;
    }
}
