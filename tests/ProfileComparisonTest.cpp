/*
 * Checks the comparison of two lift profiles on pairs small enough to work out by hand, on a
 * smooth lobe with a known formula, and on tables with angles of their own. The source's facts are
 * computed first, compareProfiles sets the reference against them, and factTable then gives the
 * difference of each fact, which the tests look up by row name. Peaks are passed as indices from
 * 0, while positions are line numbers from 1 or angles. Deviations and differences are source less
 * reference throughout. Many checks ask for exact equality, which works because the inputs are
 * chosen to give exact results or the expected value repeats the same arithmetic.
 */
#include "analysis/ProfileComparison.h"
#include "analysis/FactTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <vector>

namespace {

using profile::Alignment;
using profile::Comparison;
using profile::FactsOptions;

constexpr std::nullopt_t none = std::nullopt;

// A comparison with the differences of its facts, as the fact table holds them by row.
struct Compared : Comparison {
    profile::FactTable table;

    // The difference of the fact whose row is `id` ("peak", "event.0.opens", "opening.jerk").
    std::optional<double> difference(const std::string& id) const {
        // Nothing is returned both for a row without a difference and for a row that is not there.
        // The second also fails the test, so a mistyped name cannot pass for a missing value.
        for (const profile::FactRow& row : table.rows) {
            if (row.id == id) {
                return row.difference;
            }
        }
        ADD_FAILURE() << "no row " << id;
        return std::nullopt;
    }
};

Compared compared(const std::vector<double>& source, std::size_t sourcePeak,
                  const std::vector<double>& reference, std::size_t referencePeak,
                  const FactsOptions& options, Alignment alignment) {
    const profile::ProfileFacts facts = profile::profileFacts(source, sourcePeak, options);
    // The table needs the finished comparison, so it starts empty and is filled in afterwards.
    Compared got{
        profile::compareProfiles(source, facts, reference, referencePeak, options, alignment), {}};
    got.table = profile::factTable(facts, &got);
    return got;
}

} // namespace

TEST(CompareProfiles, SmallPairsKnownByHand) {
    const std::vector<double> lobe{0, 1, 3, 1, 0}; // peak 2
    // Without a step, positions are line numbers. With a step of 0.5 from 10, the lobe's peak at
    // index 2 lies at 11.
    const FactsOptions byLine{none, 0, {0.5}, none};
    const FactsOptions byAngle{0.5, 10, {0.5}, none};
    const struct {
        const char* name;
        std::vector<double> reference;
        std::size_t referencePeak;
        FactsOptions options;
        Alignment alignment;
        // The shift is what is added to a source index to reach its reference index. With peaks
        // aligned it is the reference's peak less the source's: 3 - 2 = 1 for the longer
        // reference, 0 - 2 = -2 for the single line. The overlap counts the source lines that then
        // have a partner.
        std::ptrdiff_t shift;
        std::size_t overlap;
        double largest;
        double largestAt;
        double rms;
        double referencePeakPosition; // on the source's axis
    } cases[] = {
        // By line, positions are the lines' numbers from 1.
        {"longer reference, peaks one line later",
         {0, 0, 1, 2, 1, 0},
         3,
         byLine,
         Alignment::Peaks,
         1,
         5,
         1,
         3,
         std::sqrt(0.2),
         3},
        {"longer reference, line by line",
         {0, 0, 1, 2, 1, 0},
         3,
         byLine,
         Alignment::Lines,
         0,
         5,
         2,
         3,
         std::sqrt(1.4),
         4},
        {"one-line reference, peaks", {2}, 0, byLine, Alignment::Peaks, -2, 1, 1, 3, 1, 3},
        {"one-line reference, lines", {2}, 0, byLine, Alignment::Lines, 0, 1, -2, 1, 2, 1},
        {"shorter reference by angle",
         {1, 2, 1},
         1,
         byAngle,
         Alignment::Peaks,
         -1,
         3,
         1,
         11,
         std::sqrt(1.0 / 3),
         11},
        {"shorter reference by angle, lines",
         {1, 2, 1},
         1,
         byAngle,
         Alignment::Lines,
         0,
         3,
         2,
         11,
         std::sqrt(2.0),
         10.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Compared got =
            compared(lobe, 2, c.reference, c.referencePeak, c.options, c.alignment);
        EXPECT_EQ(got.alignment, c.alignment);
        EXPECT_EQ(got.shift, c.shift);
        EXPECT_EQ(got.overlap, c.overlap);
        EXPECT_EQ(got.largest.value, c.largest);
        EXPECT_EQ(got.largest.at, c.largestAt);
        EXPECT_EQ(got.rms, c.rms);
        EXPECT_EQ(got.reference.peak, c.referencePeak); // its own line
        EXPECT_EQ(got.reference.peakPosition, c.referencePeakPosition);
        EXPECT_EQ(got.difference("peak"), 3 - c.reference[c.referencePeak]);
    }
}

TEST(CompareProfiles, TheLargestDeviationKeepsItsSignAndTheFirstOfEquals) {
    // Deviations -1, 1, 1, -1 line by line.
    const Compared got =
        compared({1, 3, 3, 1}, 2, {2, 2, 2, 2}, 3, {none, 0, {1}, none}, Alignment::Lines);
    // All four deviations are 1 in size, so a later one replaces the first only if it is strictly
    // larger. The sign must survive the search by size.
    EXPECT_EQ(got.largest.value, -1);
    EXPECT_EQ(got.largest.at, 1); // the first line
    EXPECT_EQ(got.rms, 1);
}

TEST(CompareProfiles, DifferencesOfTheFactsKnownByHand) {
    // Against the reference one line later, whose crossings of 0.5 lie at the same positions.
    const Compared got = compared({0, 1, 3, 1, 0}, 2, {0, 0, 1, 2, 1, 0}, 3,
                                  {none, 0, {0.5, 2.5}, none}, Alignment::Peaks);
    const auto d = [&](const std::string& id) { return got.difference(id); };
    ASSERT_EQ(got.reference.events.size(), 2u);
    EXPECT_EQ(got.reference.events[0].height, 0.5);
    // The source passes 0.5 at 1.5 and 4.5, the reference at 2.5 and 5.5 on its own lines. Taking
    // off the shift of 1 brings them together.
    EXPECT_EQ(d("event.0.opens"), 0);
    EXPECT_EQ(d("event.0.closes"), 0);
    EXPECT_EQ(d("event.0.duration"), 0);
    EXPECT_EQ(d("event.0.centre"), 0);
    EXPECT_EQ(d("event.0.centre_offset"), 0);
    // The reference never reaches 2.5: no differences there.
    EXPECT_EQ(d("event.1.opens"), none);
    EXPECT_EQ(d("event.1.duration"), none);
    // Velocity 1.5 against 1; accelerations 1 and -4 against 1 and -2; jerk 0 against -1.5.
    EXPECT_EQ(d("opening.velocity"), 0.5);
    EXPECT_EQ(d("opening.acceleration_max"), 0);
    EXPECT_EQ(d("opening.acceleration_min"), -2);
    EXPECT_EQ(d("opening.jerk"), 1.5);
    // Velocity -1.5 against -1; accelerations 1 and -4 against 0 and -2; jerk 0 against 0.
    EXPECT_EQ(d("closing.velocity"), -0.5);
    EXPECT_EQ(d("closing.acceleration_max"), 1);
    EXPECT_EQ(d("closing.acceleration_min"), -2);
    EXPECT_EQ(d("closing.jerk"), 0);
    // A one-line reference has no derivatives: none of the flank differences exist.
    const Compared single =
        compared({0, 1, 3, 1, 0}, 2, {3}, 0, {none, 0, {0.5}, none}, Alignment::Peaks);
    EXPECT_EQ(single.difference("opening.velocity"), none);
    EXPECT_EQ(single.difference("closing.jerk"), none);
    // The peak needs only one line, so its difference 3 - 3 is there even when the derivatives are
    // not.
    EXPECT_EQ(single.difference("peak"), 0);
}

TEST(CompareProfiles, SmoothLobeAgainstAShiftedScaledCopy) {
    // 5 (1 - cos(2 pi (a - 60) / 240)) between 60 and 300 degrees, every 0.5 degrees from -30;
    // the reference is 0.8 times the same lobe ten lines later, and ten lines longer.
    constexpr double kStep = 0.5;
    constexpr double kStart = -30;
    constexpr double kOmega = 2 * std::numbers::pi / 240;
    constexpr double kScale = 0.8;
    const auto lift = [](double angle) {
        return angle < 60 || angle > 300 ? 0.0 : 5 * (1 - std::cos(kOmega * (angle - 60)));
    };
    std::vector<double> source;
    // Ten flat lines go in front of the reference, so its peak index is 430 where the source's is
    // (180 + 30) / 0.5 = 420.
    std::vector<double> reference(10, 0.0);
    for (int i = 0; i <= 720; ++i) {
        source.push_back(lift(kStart + kStep * i));
        reference.push_back(kScale * lift(kStart + kStep * i));
    }
    const FactsOptions options{kStep, kStart, {0.1, 1}, none};
    const Compared got = compared(source, 420, reference, 430, options, Alignment::Peaks);

    EXPECT_EQ(got.shift, 10);
    EXPECT_EQ(got.overlap, 721u);
    // Summed in row order with the deviation written as a product and a subtraction, so that the
    // rounding matches and the rms can be compared exactly.
    double sumOfSquares = 0;
    for (const double v : source) {
        sumOfSquares += (v - kScale * v) * (v - kScale * v);
    }
    EXPECT_EQ(got.rms, std::sqrt(sumOfSquares / 721));
    EXPECT_EQ(got.largest.value, 10 - kScale * 10);
    EXPECT_EQ(got.largest.at, 180);
    // The extra ten lines reach 5 degrees further back than the source, so on its axis the
    // reference starts at -35.
    EXPECT_EQ(got.reference.start, kStart - 10 * kStep);
    EXPECT_EQ(got.reference.peakPosition, 180);
    for (std::size_t h = 0; h < 2; ++h) {
        const double height = options.heights[h];
        SCOPED_TRACE(height);
        // The degrees from the foot of the lobe at 60 to the given height, from solving the lift
        // formula for the angle. The reference is 4 (1 - cos) and gets there later: at height 1 it
        // takes 27.61 degrees against 24.58, so the opening difference is about -3.03 and the
        // duration is about 6.05 longer.
        const double rise = std::acos(1 - height / 5) / kOmega;
        const double referenceRise = std::acos(1 - height / (5 * kScale)) / kOmega;
        const std::string event = "event." + std::to_string(h) + ".";
        const std::optional<double> opens = got.difference(event + "opens");
        const std::optional<double> closes = got.difference(event + "closes");
        const std::optional<double> duration = got.difference(event + "duration");
        const std::optional<double> centre = got.difference(event + "centre");
        const std::optional<double> offset = got.difference(event + "centre_offset");
        ASSERT_TRUE(opens && closes && duration && centre && offset);
        // Events are found between rows half a degree apart, hence the loose tolerance, and twice
        // that for the duration, which has two ends. The centres agree far more closely because
        // both lobes are symmetrical about 180.
        EXPECT_NEAR(*opens, rise - referenceRise, 0.02);
        EXPECT_NEAR(*closes, referenceRise - rise, 0.02);
        EXPECT_NEAR(*duration, 2 * (referenceRise - rise), 0.04);
        EXPECT_NEAR(*centre, 0, 1e-9);
        EXPECT_NEAR(*offset, 0, 1e-9);
    }
    const std::optional<double> opening = got.difference("opening.velocity");
    const std::optional<double> closing = got.difference("closing.velocity");
    ASSERT_TRUE(opening && closing);
    // The slope of 5 (1 - cos) is greatest halfway up, at 5 kOmega, and the scaled copy has 0.8 of
    // it.
    EXPECT_NEAR(*opening, (1 - kScale) * 5 * kOmega, 2e-5);
    EXPECT_NEAR(*closing, -(1 - kScale) * 5 * kOmega, 2e-5);
}

// With a table on either side, each source row meets the reference interpolated at its angle.
TEST(CompareProfiles, OnAnglesKnownByHand) {
    const std::vector<double> source{0, 1, 2, 1, 0}; // peak 2
    const std::vector<double> sourceAngles{0, 1, 2, 3, 4};
    const std::vector<double> referenceAngles{10, 12, 14}; // peak 12
    const FactsOptions options{none, 0, {0.5}, none};
    const profile::ProfileFacts sourceFacts = profile::tableFacts(source, sourceAngles, 2, options);
    const struct {
        const char* name;
        std::vector<double> reference;
        Alignment alignment;
        std::vector<double> angles; // the source's, empty for one column at step 1 from 0
        double angleShift;
        std::size_t overlap;
        double largest;
        double largestAt;
        double rms;
    } cases[] = {
        {"peaks aligned, the same lobe",
         {0, 2, 0},
         Alignment::Peaks,
         sourceAngles,
         -10,
         5,
         0,
         0,
         0},
        // The reference at the source's angles: 0, 1.25, 2.5, 1.25, 0.
        {"peaks aligned, a higher lobe",
         {0, 2.5, 0},
         Alignment::Peaks,
         sourceAngles,
         -10,
         5,
         -0.5,
         2,
         std::sqrt(0.375 / 5)},
        // Its lines at 1, 2, ...: the lines' numbers.
        {"one column against a table",
         {0, 2.5, 0},
         Alignment::Peaks,
         {},
         -9,
         5,
         -0.5,
         3,
         std::sqrt(0.375 / 5)},
        {"angle with angle, no angle in common",
         {0, 2, 0},
         Alignment::Lines,
         sourceAngles,
         0,
         0,
         std::nan(""),
         std::nan(""),
         std::nan("")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Empty angles stand for a single column, whose facts count lines; otherwise the facts
        // come from the table's own angles.
        const profile::ProfileFacts facts =
            c.angles.empty() ? profile::profileFacts(source, 2, options) : sourceFacts;
        Compared got{profile::compareProfiles(source, facts, c.reference, 1, options, c.alignment,
                                              c.angles, referenceAngles),
                     {}};
        got.table = profile::factTable(facts, &got);
        ASSERT_TRUE(got.angleShift);
        // With angles on either side the alignment is this shift in degrees, and the shift in
        // lines stays 0.
        EXPECT_EQ(*got.angleShift, c.angleShift);
        EXPECT_EQ(got.shift, 0);
        EXPECT_EQ(got.overlap, c.overlap);
        EXPECT_EQ(std::isnan(got.largest.value), std::isnan(c.largest));
        // Without a common angle the figures are NaN, which equals nothing, itself included, so
        // the values are compared only where some row overlaps.
        if (c.overlap > 0) {
            EXPECT_EQ(got.largest.value, c.largest);
            EXPECT_EQ(got.largest.at, c.largestAt);
            EXPECT_DOUBLE_EQ(got.rms, c.rms);
        }
        // The reference's facts on the source's axis.
        EXPECT_EQ(got.reference.peakPosition, 12 + c.angleShift);
        // The peaks are compared as facts, not row by row, so this difference exists even where
        // the overlap is empty.
        EXPECT_EQ(got.difference("peak"), 2 - c.reference[1]);
    }
}

// Valve lifts through a rocker ratio can leave the range of double: a deviation whose overflow lost
// its sign stays in the overlap and is the largest, as in the facts' extremes.
TEST(CompareProfiles, AnOverflowWithoutASignStaysInTheOverlap) {
    const double infinity = std::numeric_limits<double>::infinity();
    // Infinity less infinity is NaN in the second row, between two deviations of 0. Ordinary
    // comparisons with NaN are false, so a plain search for the largest would pass over it and
    // report 0.
    const std::vector<double> lifts{0, infinity, 0};
    const Compared got = compared(lifts, 1, lifts, 1, {none, 0, {1}, none}, Alignment::Lines);
    EXPECT_EQ(got.overlap, 3u);
    EXPECT_TRUE(std::isnan(got.largest.value));
    EXPECT_EQ(got.largest.at, 2); // the second line
    // One NaN in the sum of squares carries through to the rms, so the row was not left out there
    // either.
    EXPECT_TRUE(std::isnan(got.rms));
}
