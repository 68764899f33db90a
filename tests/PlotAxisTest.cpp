/*
 * Checks how a pair of data extremes becomes a drawable axis. paddedRange widens the extremes to a
 * range, axisTicks picks tick values and a step inside it, tickLabel writes each tick with the
 * digits that step needs, and axisFraction places it between the ends. One test runs this whole
 * chain over awkward ranges through a shared checker, and the others pin exact results or feed
 * single functions directly. Extreme, subnormal, infinite and NaN inputs matter as much as
 * ordinary ones.
 */
#include "PlotAxis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr double kLargest = std::numeric_limits<double>::max();
constexpr double kSmallest = std::numeric_limits<double>::denorm_min();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// What every axis must be, whatever the data: finite, increasing ends holding the data, a few
// increasing ticks inside them with labels that tell them apart.
void expectSoundAxis(double low, double high) {
    const AxisRange range = paddedRange(low, high);
    // A failed ASSERT returns from this helper only, so the tick checks never run on an unusable
    // range and the caller goes on with its next case.
    ASSERT_TRUE(std::isfinite(range.low) && std::isfinite(range.high));
    ASSERT_LT(range.low, range.high);
    if (!std::isnan(low)) {
        // Infinite data cannot lie inside a finite range, so the bound is clamped: for a low of
        // -infinity the range need only reach -kLargest.
        EXPECT_LE(range.low, std::fmax(low, -kLargest));
        EXPECT_GE(range.high, std::fmin(high, kLargest));
    }
    const AxisTicks ticks = axisTicks(range);
    ASSERT_GE(ticks.values.size(), 1u);
    ASSERT_LE(ticks.values.size(), kMostTicks);
    std::set<std::string> labels;
    for (std::size_t i = 0; i < ticks.values.size(); ++i) {
        const double tick = ticks.values[i];
        EXPECT_TRUE(tick >= range.low && tick <= range.high) << tick;
        EXPECT_TRUE(i == 0 || tick > ticks.values[i - 1]) << tick;
        const double place = axisFraction(tick, range);
        EXPECT_TRUE(place >= 0 && place <= 1) << tick << " at " << place;
        // The set drops duplicates, so its size matches the number of ticks only if no two labels
        // are equal.
        labels.insert(tickLabel(tick, ticks.step));
    }
    EXPECT_EQ(labels.size(), ticks.values.size()) << "labels repeat";
}

} // namespace

TEST(PlotAxis, EveryDataRangeGetsAFewDistinctTicks) {
    const struct {
        const char* name;
        double low, high;
    } cases[] = {
        {"one ulp apart", 0.3, 0.30000000000000004},
        {"ordinary", 0, 10.5},
        {"flat", 2.5, 2.5},
        {"flat at zero", 0, 0},
        {"no data", kNaN, kNaN},
        {"the whole of double", -kLargest, kLargest},
        {"the largest alone", kLargest, kLargest},
        {"overflowed derivatives", -kInf, kInf},
        {"subnormals", kSmallest, 3 * kSmallest},
        {"zero to a subnormal", 0, kSmallest},
        {"far from zero", 1e300, 1.0000000000000002e300},
        {"negative", -1e-3, -1e-3 + 1e-15},
        {"tiny but normal spread", 1e-200, 2e-200},
        {"just above the flat limit", 1, 1 + 4e-12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectSoundAxis(c.low, c.high);
    }
}

TEST(PlotAxis, OrdinaryRangesAsDrawnBefore) {
    // The margin is 5% of the span on each side: 0.05 * 10 = 0.5.
    const AxisRange lift = paddedRange(0, 10);
    EXPECT_EQ(lift.low, -0.5);
    EXPECT_EQ(lift.high, 10.5);
    EXPECT_EQ(axisTicks(lift).values, (std::vector<double>{0, 2, 4, 6, 8, 10}));
    // A flat range has no span to take a margin from and is widened by its own magnitude, 5 - 5 to
    // 5 + 5; at zero, where that is nothing too, by 1.
    const AxisRange flat = paddedRange(5, 5);
    EXPECT_EQ(flat.low, 0);
    EXPECT_EQ(flat.high, 10);
    const AxisRange zero = paddedRange(0, 0);
    EXPECT_EQ(zero.low, -1);
    EXPECT_EQ(zero.high, 1);
    // The comparison is exact, so each tick must be the double nearest its decimal value, with no
    // drift from repeated addition.
    EXPECT_EQ(axisTicks({-0.25, 0.25}).values, (std::vector<double>{-0.2, -0.1, 0, 0.1, 0.2}));
    EXPECT_EQ(axisTicks({0, 3600}).values, (std::vector<double>{0, 1000, 2000, 3000}));
}

TEST(PlotAxis, RangesGivenDirectlyStayBounded) {
    // Not from paddedRange: whatever a caller passes gives a bounded, ordered answer.
    const struct {
        double low, high;
        // An upper bound, not the expected count. It is 0 for equal, reversed, NaN or infinite
        // ends, which must give no ticks at all.
        std::size_t most;
    } cases[] = {
        {0.3, 0.30000000000000004, 2},
        {1e300, kLargest, kMostTicks},
        {-kLargest, kLargest, 16},
        {0, kSmallest, 2},
        {1, 1, 0},
        {2, 1, 0},
        {kNaN, 1, 0},
        {0, kInf, 0},
    };
    for (const auto& c : cases) {
        const AxisTicks ticks = axisTicks({c.low, c.high});
        EXPECT_LE(ticks.values.size(), c.most) << c.low << " to " << c.high;
        for (const double tick : ticks.values) {
            EXPECT_TRUE(tick >= c.low && tick <= c.high) << tick;
        }
    }
}

TEST(PlotAxis, LabelsCarryTheDigitsTheStepNeeds) {
    EXPECT_EQ(tickLabel(0.1, 0.1), "0.1");
    EXPECT_EQ(tickLabel(3500, 500), "3500");
    // With a step of 1 all seven digits are needed; six would make neighbouring ticks read alike.
    EXPECT_EQ(tickLabel(1234567, 1), "1234567");
    EXPECT_EQ(tickLabel(1e300, 1e299), "1e+300");
    EXPECT_EQ(tickLabel(0.30000000000000004, 1e-17), "0.30000000000000004");
    EXPECT_EQ(tickLabel(-0.0000125, 0.0000005), "-1.25e-05");
}

TEST(PlotAxis, PositionsAndFractionsNeverOverflow) {
    EXPECT_EQ(labelledPosition(3600, 0, 0.1), 360);
    // 3600 steps of kLargest overflow, and the result stops at the largest double instead of
    // becoming infinite.
    EXPECT_EQ(labelledPosition(3600, kLargest, kLargest), kLargest);
    EXPECT_EQ(labelledPosition(3600, -kLargest, -kLargest), -kLargest);
    // high - low overflows here, so a plain (value - low) / (high - low) would give 0 for the
    // middle and NaN for the upper end.
    EXPECT_EQ(axisFraction(0, {-kLargest, kLargest}), 0.5);
    EXPECT_EQ(axisFraction(kLargest, {-kLargest, kLargest}), 1);
    EXPECT_EQ(axisFraction(7.5, {5, 10}), 0.5);
}
