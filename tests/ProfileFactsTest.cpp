#include "ProfileFacts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

namespace {

using profile::FactsOptions;
using profile::LocatedValue;
using profile::ProfileFacts;

constexpr std::nullopt_t none = std::nullopt;

// An event as expected: opens, closes, duration, centre and centre offset.
struct Event {
    std::optional<double> opens, closes, duration, centre, offset;
};

std::string shown(const std::optional<double>& value) {
    return value ? std::to_string(*value) : "none";
}

std::string shown(const std::optional<LocatedValue>& value) {
    return value ? std::to_string(value->value) + " at " + std::to_string(value->at) : "none";
}

bool same(const std::optional<LocatedValue>& a, const std::optional<LocatedValue>& b) {
    return a.has_value() == b.has_value() && (!a || (a->value == b->value && a->at == b->at));
}

void expectEvent(const profile::ValveEvent& got, const Event& want) {
    EXPECT_EQ(shown(got.opens), shown(want.opens)) << "opens at " << got.height;
    EXPECT_EQ(shown(got.closes), shown(want.closes)) << "closes at " << got.height;
    EXPECT_EQ(shown(got.duration), shown(want.duration)) << "duration at " << got.height;
    EXPECT_EQ(shown(got.centre), shown(want.centre)) << "centre at " << got.height;
    EXPECT_EQ(shown(got.centreOffset), shown(want.offset)) << "offset at " << got.height;
}

#define EXPECT_LOCATED(got, ...)                                                                   \
    do {                                                                                           \
        const std::optional<LocatedValue> want_ = __VA_ARGS__;                                     \
        EXPECT_TRUE(same(got, want_)) << #got << ": " << shown(got) << ", not " << shown(want_);   \
    } while (false)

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
        FactsOptions options;
        std::vector<Event> events;
    } cases[] = {
        {"triangle: exact crossings, one at the peak, one above it",
         kTriangle,
         4,
         {none, 0, {0.5, 2, 4, 5}},
         {{0.5, 7.5, 7, 4, 0}, {2, 6, 4, 4, 0}, {4, 4, 0, 4, 0}, {none, none, none, none, none}}},
        {"triangle by angle: 0.5 degrees per line from 10",
         kTriangle,
         4,
         {0.5, 10, {0.5}},
         {{10.25, 13.75, 3.5, 12, 0}}},
        {"a start without a step counts lines",
         kTriangle,
         4,
         {none, 10, {0.5}},
         {{0.5, 7.5, 7, 4, 0}}},
        {"plateau at the peak: the split takes its last line",
         {0, 2, 2, 2, 0},
         3,
         {none, 0, {1, 2}},
         {{0.5, 3.5, 3, 2, -1}, {1, 3, 2, 2, -1}}},
        {"asymmetric lobe", {0, 1, 3, 4, 2, 0}, 3, {none, 0, {2}}, {{1.5, 4, 2.5, 2.75, -0.25}}},
        {"the event opens before the file starts",
         {1, 3, 5, 3, 1, 0},
         2,
         {none, 0, {0.5}},
         {{none, 4.5, none, none, none}}},
        {"peak on the first line", {5, 4, 0}, 0, {none, 0, {1}}, {{none, 1.75, none, none, none}}},
        {"two lines", {1, 2}, 1, {none, 0, {1.5}}, {{0.5, none, none, none, none}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProfileFacts facts = profile::profileFacts(c.values, c.peak, c.options);
        EXPECT_EQ(facts.lines, c.values.size());
        EXPECT_EQ(facts.peak, c.peak);
        EXPECT_EQ(facts.peakLift, c.values[c.peak]);
        ASSERT_EQ(facts.events.size(), c.events.size());
        for (std::size_t i = 0; i < c.events.size(); ++i) {
            EXPECT_EQ(facts.events[i].height, c.options.heights[i]);
            expectEvent(facts.events[i], c.events[i]);
        }
    }
}

TEST(ProfileFacts, FlankDerivativesOfATriangle) {
    // Velocity 1, 1, 1, 0, -1, -1, -1 at lines 1 to 7; acceleration -2 at the peak, 0 elsewhere;
    // jerk -1 at line 3 and 1 at line 5, 0 elsewhere.
    const ProfileFacts lines = profile::profileFacts(kTriangle, 4, {});
    EXPECT_LOCATED(lines.opening.velocity, at(1, 1));
    EXPECT_LOCATED(lines.opening.accelerationMax, at(0, 1));
    EXPECT_LOCATED(lines.opening.accelerationMin, at(-2, 4));
    EXPECT_LOCATED(lines.opening.jerk, at(-1, 3));
    EXPECT_LOCATED(lines.closing.velocity, at(-1, 5));
    EXPECT_LOCATED(lines.closing.accelerationMax, at(0, 5));
    EXPECT_LOCATED(lines.closing.accelerationMin, at(-2, 4));
    EXPECT_LOCATED(lines.closing.jerk, at(1, 5));
    EXPECT_LOCATED(lines.flankDifference, at(0, 0));
    EXPECT_EQ(lines.peakPosition, 4);
    EXPECT_EQ(lines.start, 0);

    // Per degree at 0.5 degrees per line from 10.
    const ProfileFacts angles = profile::profileFacts(kTriangle, 4, {0.5, 10, {}});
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
    EXPECT_LOCATED(firstLine.closing.velocity, at(-2.5, 1));
    EXPECT_LOCATED(firstLine.closing.accelerationMax, at(-3, 1));
    EXPECT_LOCATED(firstLine.closing.accelerationMin, at(-3, 1));
    EXPECT_LOCATED(firstLine.closing.jerk, none);
    EXPECT_LOCATED(firstLine.flankDifference, none);

    const ProfileFacts twoLines = profile::profileFacts(std::vector<double>{1, 2}, 1, {});
    EXPECT_LOCATED(twoLines.opening.velocity, none);
    EXPECT_LOCATED(twoLines.closing.accelerationMin, none);
    EXPECT_LOCATED(twoLines.flankDifference, at(0, 0));

    // The first of equal differences in magnitude, its sign kept.
    const ProfileFacts lobe = profile::profileFacts(std::vector<double>{0, 1, 3, 4, 2, 0}, 3, {});
    EXPECT_LOCATED(lobe.flankDifference, at(-1, 1));
}

TEST(ProfileFacts, SmoothLobeAgainstItsClosedForm) {
    // 5 (1 - cos(2 pi (a - 60) / 240)) between 60 and 300 degrees, 0 elsewhere, sampled every
    // 0.5 degrees from -30 to 330: the peak of 10 at 180 degrees, line 420.
    constexpr double kStep = 0.5;
    constexpr double kStart = -30;
    constexpr double kOmega = 2 * std::numbers::pi / 240;
    const auto lift = [](double angle) {
        return angle < 60 || angle > 300 ? 0.0 : 5 * (1 - std::cos(kOmega * (angle - 60)));
    };
    std::vector<double> values;
    for (int i = 0; i <= 720; ++i) {
        values.push_back(lift(kStart + kStep * i));
    }
    const double curvature = 5 * kOmega * kOmega; // the acceleration at the lobe's base
    // The second difference of the cosine at x degrees into the lobe, in closed form.
    const double sampledCurvature = 10 * (1 - std::cos(kOmega * kStep)) / (kStep * kStep);
    const ProfileFacts facts = profile::profileFacts(values, 420, {kStep, kStart, {0.1, 1}});

    EXPECT_EQ(facts.peakPosition, 180);
    EXPECT_EQ(facts.peakLift, 10);
    for (const profile::ValveEvent& event : facts.events) {
        SCOPED_TRACE(event.height);
        const double rise = std::acos(1 - event.height / 5) / kOmega;
        ASSERT_TRUE(event.opens && event.closes && event.duration && event.centre);
        EXPECT_NEAR(*event.opens, 60 + rise, 0.01);
        EXPECT_NEAR(*event.closes, 300 - rise, 0.01);
        EXPECT_NEAR(*event.duration, 240 - 2 * rise, 0.02);
        EXPECT_NEAR(*event.centre, 180, 1e-9);
        EXPECT_NEAR(*event.centreOffset, 0, 1e-9);
    }
    const auto expectNear = [](const std::optional<LocatedValue>& got, double value, double at,
                               double tolerance) {
        ASSERT_TRUE(got.has_value());
        EXPECT_NEAR(got->value, value, tolerance);
        EXPECT_EQ(got->at, at);
    };
    expectNear(facts.opening.velocity, 5 * kOmega, 120, 1e-5);
    expectNear(facts.closing.velocity, -5 * kOmega, 240, 1e-5);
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
    EXPECT_EQ(profile::parseFactNumber("0.25", true), 0.25);
    EXPECT_EQ(profile::parseFactNumber("-12.5", false), -12.5);
    EXPECT_EQ(profile::parseFactNumber("1e1", true), 10);
    for (const char* wrong : {"0", "-1", "0,25", "", "abc", "1e999"}) {
        EXPECT_EQ(profile::parseFactNumber(wrong, true), std::nullopt) << wrong;
    }
    EXPECT_EQ(profile::parseHeights("0.1,1"), (std::vector<double>{0.1, 1}));
    EXPECT_EQ(profile::parseHeights("0.006, 0.05"), (std::vector<double>{0.006, 0.05}));
    for (const char* wrong : {"", "0.1,", ",1", "0.1;1", "1,0"}) {
        EXPECT_EQ(profile::parseHeights(wrong), std::nullopt) << wrong;
    }
}

TEST(ProfileFacts, OptionsAreReadOnceWithTheFieldThatIsWrong) {
    using profile::FactsField;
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
        const auto options = profile::parseFactsOptions({c.step, c.start, c.heights});
        EXPECT_EQ(options.error(), c.wrong) << c.step.value_or("-") << " " << c.start.value_or("-");
    }
    const auto chosen = profile::parseFactsOptions({"0.5", "-10", "0.006,0.05"});
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->step, 0.5);
    EXPECT_EQ(chosen->start, -10);
    EXPECT_EQ(chosen->heights, (std::vector<double>{0.006, 0.05}));
    const auto defaults = profile::parseFactsOptions({});
    EXPECT_EQ(defaults->step, std::nullopt);
    EXPECT_EQ(defaults->start, 0);
    EXPECT_EQ(defaults->heights, (std::vector<double>{0.1, 1}));
    EXPECT_EQ(profile::heightsText(defaults->heights), "0.1,1");
}

TEST(ProfileFacts, DerivativeSeriesLeaveTheEndsEmpty) {
    const profile::DerivativeSeries series = profile::derivativeSeries(kTriangle, 0.5);
    ASSERT_EQ(series.velocity.size(), kTriangle.size());
    EXPECT_TRUE(std::isnan(series.velocity.front()) && std::isnan(series.velocity.back()));
    EXPECT_TRUE(std::isnan(series.acceleration.front()) && std::isnan(series.acceleration.back()));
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
