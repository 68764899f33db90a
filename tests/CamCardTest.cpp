#include "analysis/CamCard.h"
#include "analysis/CardCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

using profile::CamCard;
using profile::CardEvents;
using profile::CardLobe;
using profile::CardOptions;
using profile::Centrelines;

namespace {

// Crossings between rows of a piecewise linear lobe are exact but for the rounding of the lifts.
constexpr double kBound = 1e-9;

// A lobe of 0.300 peak lift rising linearly over `rise` lines and falling over `fall` lines, on
// `base` lines of base circle at each end: line `base + rise` is the peak.
struct TriangleLobe {
    std::vector<double> lifts;
    std::size_t peak = 0;
};

TriangleLobe triangleLobe(int rise, int fall, int base) {
    TriangleLobe lobe;
    lobe.peak = static_cast<std::size_t>(base + rise);
    for (int k = -rise - base; k <= fall + base; ++k) {
        const double lift = k < 0 ? 0.3 * (1 + static_cast<double>(k) / rise)
                                  : 0.3 * (1 - static_cast<double>(k) / fall);
        lobe.lifts.push_back(lift > 0 ? lift : 0.0);
    }
    return lobe;
}

CardLobe cardLobe(const TriangleLobe& lobe) {
    return {lobe.lifts, {}, lobe.peak};
}

// Options for lobes of 0.2 cam degrees a line whose line `peak` lies at 0.
CardOptions evenOptions(std::size_t peak, std::vector<double> heights, profile::Phasing phasing) {
    CardOptions options;
    options.facts.step = 0.2;
    options.facts.start = -0.2 * static_cast<double>(peak);
    options.facts.heights = std::move(heights);
    options.phasing = phasing;
    return options;
}

CamCard cardOf(const CardLobe& intake, const CardLobe& exhaust, const CardOptions& options) {
    const auto card = profile::camCard(intake, exhaust, options);
    EXPECT_TRUE(card) << (card ? std::string() : card.error().why);
    return card ? *card : CamCard{};
}

// The expected events at one height.
struct Events {
    double ivo, ivc, evo, evc, intakeDuration, exhaustDuration, overlap;
};

void expectEvents(const CardEvents& got, const Events& expected) {
    ASSERT_TRUE(got.ivo && got.ivc && got.evo && got.evc && got.intakeDuration &&
                got.exhaustDuration && got.overlap);
    EXPECT_NEAR(*got.ivo, expected.ivo, kBound);
    EXPECT_NEAR(*got.ivc, expected.ivc, kBound);
    EXPECT_NEAR(*got.evo, expected.evo, kBound);
    EXPECT_NEAR(*got.evc, expected.evc, kBound);
    EXPECT_NEAR(*got.intakeDuration, expected.intakeDuration, kBound);
    EXPECT_NEAR(*got.exhaustDuration, expected.exhaustDuration, kBound);
    EXPECT_NEAR(*got.overlap, expected.overlap, kBound);
}

} // namespace

// Lobes max(0, 0.3 (1 - |t| / beta)), beta 67.2 and 69.0 cam degrees (336 and 345 lines of 0.2),
// ground on ICL 106 and LSA 110: at 0.050 the lobes open 56 and 57.5 cam degrees before their
// centres, at the seat 67.2 and 69.
TEST(CamCard, TwoSymmetricLobesOnTheirCentrelines) {
    const TriangleLobe intake = triangleLobe(336, 336, 100);
    const TriangleLobe exhaust = triangleLobe(345, 345, 100);
    const CamCard card = cardOf(cardLobe(intake), cardLobe(exhaust),
                                evenOptions(436, {0.05}, Centrelines{106, 110, std::nullopt}));
    EXPECT_NEAR(card.centreHeight, 0.05, 0);
    EXPECT_NEAR(card.icl, 106, kBound);
    EXPECT_NEAR(card.ecl, 114, kBound);
    EXPECT_NEAR(card.lsa, 110, kBound);
    EXPECT_NEAR(card.advance, 4, kBound);
    EXPECT_NEAR(card.intakePeak, 106, kBound);
    ASSERT_EQ(card.events.size(), 2u);
    EXPECT_FALSE(card.events[0].height);
    expectEvents(card.events[0], {28.4, 60.4, 72, 24, 268.8, 276, 52.4});
    EXPECT_EQ(card.events[1].height, 0.05);
    expectEvents(card.events[1], {6, 38, 49, 1, 224, 230, 7});
    // At TDC the intake is 53 cam degrees before its centre, the exhaust 57 after its own.
    ASSERT_TRUE(card.intakeLiftAtTdc && card.exhaustLiftAtTdc);
    EXPECT_NEAR(*card.intakeLiftAtTdc, 0.3 * 14.2 / 67.2, kBound);
    EXPECT_NEAR(*card.exhaustLiftAtTdc, 0.3 * 12 / 69, kBound);
    ASSERT_TRUE(card.intakeArea && card.exhaustArea);
    EXPECT_NEAR(card.intakeArea->opening, 20.16, kBound);
    EXPECT_NEAR(card.intakeArea->total, 40.32, kBound);
    EXPECT_NEAR(card.intakeArea->meanLift.value_or(0), 0.15, kBound);
    EXPECT_NEAR(card.intakeArea->fullness.value_or(0), 0.5, kBound);
    EXPECT_NEAR(card.exhaustArea->total, 41.4, kBound);
}

// The same card as a sheet, a column per valve: with a rocker of 1.5 and a lash of 0.02 on the
// intake, its largest valve lift is 1.5 x 0.3 - 0.02; a figure of the pair stands once.
TEST(CamCard, TheSheetHasAColumnPerValve) {
    const TriangleLobe intake = triangleLobe(336, 336, 100);
    const TriangleLobe exhaust = triangleLobe(345, 345, 100);
    CardLobe rocked = cardLobe(intake);
    rocked.rocker = 1.5;
    rocked.lash = 0.02;
    const CamCard card = cardOf(cardLobe(intake), cardLobe(exhaust),
                                evenOptions(436, {0.05}, Centrelines{106, 110, std::nullopt}));
    const std::vector<profile::CardSheetRow> sheet =
        profile::cardSheet(card, rocked, cardLobe(exhaust), profile::LiftUnit::Inch);
    std::vector<std::string> figures;
    for (const profile::CardSheetRow& row : sheet) {
        figures.push_back(row.figure + (row.ofThePair ? " (pair)" : ""));
    }
    EXPECT_EQ(figures, (std::vector<std::string>{"Largest valve lift",
                                                 "Lobe lift",
                                                 "Rocker ratio",
                                                 "Lash",
                                                 "Opens at the seat (BTDC, BBDC)",
                                                 "Closes at the seat (ABDC, ATDC)",
                                                 "Duration at the seat",
                                                 "Overlap at the seat (pair)",
                                                 "Opens at 0.05 in (BTDC, BBDC)",
                                                 "Closes at 0.05 in (ABDC, ATDC)",
                                                 "Duration at 0.05 in",
                                                 "Overlap at 0.05 in (pair)",
                                                 "Centreline (ICL ATDC, ECL BTDC)",
                                                 "Peak (ATDC, BTDC)",
                                                 "Lobe separation (LSA) (pair)",
                                                 "Advance (pair)",
                                                 "Lift at TDC",
                                                 "Lift area",
                                                 "Mean lift",
                                                 "Fullness",
                                                 "Centre height (pair)"}));
    EXPECT_NEAR(sheet[0].intake.value_or(0), 1.5 * 0.3 - 0.02, 1e-15);
    EXPECT_NEAR(sheet[0].exhaust.value_or(0), 0.3, 1e-15);
    EXPECT_EQ(sheet[2].intake, 1.5);
    EXPECT_EQ(sheet[3].intake, 0.02);
    // The card's own figures, in the valves' columns.
    EXPECT_NEAR(sheet[4].intake.value_or(0), 28.4, kBound);
    EXPECT_NEAR(sheet[4].exhaust.value_or(0), 72, kBound);
    EXPECT_NEAR(sheet[7].intake.value_or(0), 52.4, kBound);
    EXPECT_FALSE(sheet[7].exhaust);
    EXPECT_NEAR(sheet[12].exhaust.value_or(0), 114, kBound);
    EXPECT_NEAR(sheet[17].exhaust.value_or(0), 41.4, kBound);
}

// A base circle written as residues, 1.2e-14 and 6e-15 rather than 0, is still the seat: within
// the default tolerance, a 1e-9th of the peak, the card is the clean lobes'. A tolerance of 0
// seats nothing above 0, and the exhaust never closes.
TEST(CamCard, ResiduesOnTheBaseCircleAreSeated) {
    const TriangleLobe intake = triangleLobe(336, 336, 100);
    TriangleLobe exhaust = triangleLobe(345, 345, 100);
    for (std::size_t k = 0; k < exhaust.lifts.size(); ++k) {
        exhaust.lifts[k] = exhaust.lifts[k] > 0 ? exhaust.lifts[k] : k % 2 == 0 ? 1.2e-14 : 6e-15;
    }
    CardOptions options = evenOptions(436, {0.05}, Centrelines{106, 110, std::nullopt});
    const CamCard card = cardOf(cardLobe(intake), cardLobe(exhaust), options);
    expectEvents(card.events[0], {28.4, 60.4, 72, 24, 268.8, 276, 52.4});
    ASSERT_TRUE(card.exhaustArea);
    EXPECT_NEAR(card.exhaustArea->total, 41.4, kBound);
    EXPECT_NEAR(card.exhaustArea->meanLift.value_or(0), 0.15, kBound);
    options.seat = 0;
    const CamCard strict = cardOf(cardLobe(intake), cardLobe(exhaust), options);
    EXPECT_FALSE(strict.events[0].evo || strict.events[0].evc || strict.events[0].overlap);
    EXPECT_NEAR(*strict.events[0].ivo, 28.4, kBound);
}

// The same lobes on other centrelines: the events pass to the other side of their dead centres.
TEST(CamCard, EventsAndTheOverlapTurnNegativeOnTheOtherSide) {
    const TriangleLobe intake = triangleLobe(336, 336, 100);
    const TriangleLobe exhaust = triangleLobe(345, 345, 100);
    const struct {
        Centrelines phasing;
        Events atHeight;
    } cases[] = {
        // The intake retarded until the valves never share a moment: a gap of 23 degrees.
        {{150, std::nullopt, 100}, {-38, 82, 35, 15, 224, 230, -23}},
        // The exhaust so late that it opens after BDC.
        {{106, std::nullopt, 60}, {6, 38, -5, 55, 224, 230, 61}},
        // So early that the intake closes before BDC.
        {{50, 60, std::nullopt}, {62, -18, 5, 45, 224, 230, 107}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.phasing.icl);
        const CamCard card =
            cardOf(cardLobe(intake), cardLobe(exhaust), evenOptions(436, {0.05}, each.phasing));
        ASSERT_EQ(card.events.size(), 2u);
        expectEvents(card.events[1], each.atHeight);
    }
}

// A lobe that rises over 60 cam degrees and falls over 80: its centre at height h lies
// 10 (1 - h / 0.3) after the peak, so the centre height moves every event.
TEST(CamCard, AnAsymmetricLobeIsCentredAtTheCentreHeight) {
    const TriangleLobe intake = triangleLobe(300, 400, 50);
    const TriangleLobe exhaust = triangleLobe(345, 345, 5);
    const struct {
        std::optional<double> centreHeight;
        double ivo, ivc, peak;
    } cases[] = {
        // Centred at 0.05, 25/3 after the peak: the intake opens 50 before it and closes 200/3
        // after.
        {std::nullopt, 2 * (50 + 25.0 / 3) - 106, 106 + 2 * (200.0 / 3 - 25.0 / 3) - 180,
         106 - 50.0 / 3},
        // Centred at 0.15, 5 after the peak.
        {0.15, 2 * (50 + 5) - 106, 106 + 2 * (200.0 / 3 - 5) - 180, 96},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.centreHeight.value_or(0));
        CardOptions options = evenOptions(350, {0.05}, Centrelines{106, 110, std::nullopt});
        options.centreHeight = each.centreHeight;
        // The exhaust's own rows, placed by the same step and start, centre on its peak.
        const CamCard card = cardOf(cardLobe(intake), cardLobe(exhaust), options);
        ASSERT_EQ(card.events.size(), 2u);
        ASSERT_TRUE(card.events[1].ivo && card.events[1].ivc);
        EXPECT_NEAR(*card.events[1].ivo, each.ivo, kBound);
        EXPECT_NEAR(*card.events[1].ivc, each.ivc, kBound);
        EXPECT_NEAR(card.intakePeak, each.peak, kBound);
        EXPECT_NEAR(card.icl, 106, kBound);
    }
}

// Crank-degree tables on one axis, the exhaust across the cycle's end: the overlap TDC at 10 puts
// the intake's centre at 116 (106 after TDC) and the exhaust's at 616, which is 114 before the
// next cycle's TDC at 730. 336 and 345 rows of 0.4 crank degrees reach the seat.
TEST(CamCard, CrankDegreeTablesPhasedByTheirOverlapTdc) {
    const auto table = [](double centre, int halfRows) {
        std::vector<double> angles;
        for (int k = -halfRows - 20; k <= halfRows + 20; ++k) {
            angles.push_back(centre + 0.4 * k);
        }
        return angles;
    };
    const TriangleLobe intake = triangleLobe(336, 336, 20);
    const TriangleLobe exhaust = triangleLobe(345, 345, 20);
    const std::vector<double> intakeAngles = table(116, 336);
    const std::vector<double> exhaustAngles = table(616, 345);
    CardOptions options;
    options.facts.heights = {0.05};
    options.degrees = profile::DegreeKind::Crank;
    options.phasing = profile::OverlapTdc{10};
    const CamCard card = cardOf({intake.lifts, intakeAngles, intake.peak},
                                {exhaust.lifts, exhaustAngles, exhaust.peak}, options);
    EXPECT_NEAR(card.icl, 106, kBound);
    EXPECT_NEAR(card.ecl, 114, kBound);
    EXPECT_NEAR(card.lsa, 110, kBound);
    ASSERT_EQ(card.events.size(), 2u);
    expectEvents(card.events[1], {6, 38, 49, 1, 224, 230, 7});
    ASSERT_TRUE(card.intakeArea);
    EXPECT_NEAR(card.intakeArea->total, 40.32, kBound);
}

// A lobe that never falls below the centre height on a side cannot be phased, and says which.
TEST(CamCard, ALobeThatDoesNotCrossTheCentreHeightCannotBePhased) {
    const TriangleLobe whole = triangleLobe(336, 336, 10);
    const TriangleLobe cut = triangleLobe(336, 336, 10);
    const std::vector<double> noOpening(cut.lifts.begin() + 300, cut.lifts.end());
    const CardOptions options = evenOptions(346, {0.05}, Centrelines{106, 110, std::nullopt});
    const auto card = profile::camCard(cardLobe(whole), {noOpening, {}, cut.peak - 300}, options);
    ASSERT_FALSE(card);
    EXPECT_EQ(card.error().valve, profile::CardValve::Exhaust);
    EXPECT_EQ(card.error().why, "the valve lift does not fall below the centre height 0.05 before "
                                "its peak, so the lobe cannot be phased");
    const auto high =
        profile::camCard(cardLobe(whole), cardLobe(whole),
                         evenOptions(346, {0.5}, Centrelines{106, 110, std::nullopt}));
    ASSERT_FALSE(high);
    EXPECT_EQ(high.error().valve, profile::CardValve::Intake);
    EXPECT_EQ(high.error().why,
              "the valve lift never reaches the centre height 0.5, so the lobe cannot be phased");
}

// Lobes on rows 0 to 359 by one cam degree, a turn: max(0, 0.3 (1 - d / beta)), d the distance
// from the centre round the turn. TDC at cam 0 is cam 360 too, so each lift at TDC is found; an
// exhaust centred at 312 over +-60 crosses the file's end and is read whole across it.
TEST(CamCard, ATurnOfRowsIsReadRoundTheTurn) {
    const auto lobe = [](double centre, double beta) {
        TriangleLobe read;
        for (int t = 0; t < 360; ++t) {
            const double d = std::fabs(std::remainder(t - centre, 360.0));
            read.lifts.push_back(std::max(0.0, 0.3 * (1 - d / beta)));
            read.peak =
                read.lifts[read.peak] < read.lifts.back() ? read.lifts.size() - 1 : read.peak;
        }
        return read;
    };
    CardOptions options;
    options.facts.step = 1;
    options.facts.heights = {0.05};
    options.phasing = profile::OverlapTdc{0};
    const TriangleLobe intake = lobe(55, 50);
    const CamCard apart = cardOf(cardLobe(intake), cardLobe(lobe(305, 50)), options);
    EXPECT_EQ(apart.intakeLiftAtTdc, 0.0);
    EXPECT_EQ(apart.exhaustLiftAtTdc, 0.0);
    EXPECT_NEAR(apart.icl, 110, kBound);
    EXPECT_NEAR(apart.ecl, 110, kBound);

    const CamCard across = cardOf(cardLobe(intake), cardLobe(lobe(312, 60)), options);
    EXPECT_NEAR(across.ecl, 96, kBound);
    ASSERT_TRUE(across.exhaustLiftAtTdc);
    EXPECT_NEAR(*across.exhaustLiftAtTdc, 0.3 * (1 - 48.0 / 60), kBound);
    // At the seat: the intake opens 10 after TDC, the exhaust 216 before it and closes 24 after.
    const CardEvents& seat = across.events[0];
    ASSERT_TRUE(seat.ivo && seat.evo && seat.evc && seat.exhaustDuration && seat.overlap);
    EXPECT_NEAR(*seat.ivo, -10, kBound);
    EXPECT_NEAR(*seat.evo, 36, kBound);
    EXPECT_NEAR(*seat.evc, 24, kBound);
    EXPECT_NEAR(*seat.exhaustDuration, 240, kBound);
    EXPECT_NEAR(*seat.overlap, 14, kBound);
    ASSERT_TRUE(across.exhaustArea);
    EXPECT_NEAR(across.exhaustArea->closing, 18, kBound);
    EXPECT_NEAR(across.exhaustArea->total, 36, kBound);
    // Drawn on the crank axis, the exhaust is whole too: its nose at 96 before TDC, its rows
    // increasing.
    const profile::CrankCurve curve = profile::crankCurve(cardLobe(lobe(312, 60)), options.facts,
                                                          across, profile::CardValve::Exhaust);
    ASSERT_EQ(curve.angles.size(), 360u);
    EXPECT_TRUE(std::is_sorted(curve.angles.begin(), curve.angles.end()));
    const auto nose =
        std::max_element(curve.lifts.begin(), curve.lifts.end()) - curve.lifts.begin();
    EXPECT_NEAR(curve.angles[static_cast<std::size_t>(nose)], -96, kBound);
}

// A valve rests on its seat where its lobe's line lies below it: a base circle measured 0.01
// low gives no lift at TDC, wherever TDC falls on it (the intake retarded to 150, so 75 cam
// degrees before its centre), and the lift the flank gives where it falls on the flank.
TEST(CamCard, TheLiftAtTdcIsTheValvesOnABaseCircleBelowZero) {
    TriangleLobe low = triangleLobe(336, 336, 100);
    for (double& lift : low.lifts) {
        lift = lift > 0 ? lift : -0.01;
    }
    const TriangleLobe exhaust = triangleLobe(345, 345, 100);
    const CamCard card = cardOf(cardLobe(low), cardLobe(exhaust),
                                evenOptions(436, {0.05}, Centrelines{150, std::nullopt, 100}));
    ASSERT_TRUE(card.intakeLiftAtTdc && card.exhaustLiftAtTdc);
    EXPECT_EQ(*card.intakeLiftAtTdc, 0.0);
    EXPECT_NEAR(*card.exhaustLiftAtTdc, 0.3 * 19 / 69, kBound);
}

// The figures a card prints, by name: its value, ours, and whether within.
struct Figure {
    const char* name;
    double card;
    double ours;
    bool within;
};

void expectFigures(const profile::CardCheck& check, const std::vector<Figure>& expected) {
    ASSERT_EQ(check.figures.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        const profile::CheckedFigure& got = check.figures[k];
        SCOPED_TRACE(got.name);
        EXPECT_EQ(got.name, expected[k].name);
        EXPECT_EQ(got.card, expected[k].card);
        ASSERT_TRUE(got.ours && got.difference);
        EXPECT_NEAR(*got.ours, expected[k].ours, kBound);
        EXPECT_NEAR(*got.difference, expected[k].ours - expected[k].card, kBound);
        EXPECT_EQ(got.within, expected[k].within);
    }
}

// A consistent card agrees with itself and with the lobes it was made of; a published "280"
// whose events make 282 does not.
TEST(CardCheck, ACardsArithmeticAndItsLobes) {
    const auto card = profile::parseTypedCard("# grind 2201\n"
                                              "height 0.050in\n"
                                              "intake 6 38   # IVO BTDC, IVC ABDC\n"
                                              "exhaust\t49 1\r\n"
                                              "duration 224 230\n"
                                              "icl 106\nlsa 110\necl 114\noverlap 7\n",
                                              profile::LiftUnit::Inch);
    ASSERT_TRUE(card) << card.error().why;
    EXPECT_EQ(card->height, 0.05);
    const Centrelines phased = profile::cardCentrelines(*card);
    EXPECT_EQ(phased.icl, 106);
    EXPECT_EQ(phased.ecl, 114);
    const TriangleLobe intake = triangleLobe(336, 336, 100);
    const TriangleLobe exhaust = triangleLobe(345, 345, 100);
    const CamCard lobes =
        cardOf(cardLobe(intake), cardLobe(exhaust), evenOptions(436, {0.05}, phased));
    const profile::CardCheck check = profile::checkCard(*card, 0.05, 0.5, &lobes.events[1]);
    expectFigures(check, {{"intake_duration", 224, 224, true},
                          {"exhaust_duration", 230, 230, true},
                          {"icl", 106, 106, true},
                          {"ecl", 114, 114, true},
                          {"lsa", 110, 110, true},
                          {"overlap", 7, 7, true},
                          {"ivo", 6, 6, true},
                          {"ivc", 38, 38, true},
                          {"evo", 49, 49, true},
                          {"evc", 1, 1, true}});
    EXPECT_TRUE(profile::allWithin(check));

    const auto published =
        profile::parseTypedCard("intake 20 60\nexhaust 76 26\nduration 260 280\n", std::nullopt);
    ASSERT_TRUE(published);
    const profile::CardCheck wrong = profile::checkCard(*published, 0.05, 0.5, nullptr);
    expectFigures(wrong,
                  {{"intake_duration", 260, 260, true}, {"exhaust_duration", 280, 282, false}});
    EXPECT_FALSE(profile::allWithin(wrong));
    // Without printed centrelines, those its events give.
    const Centrelines own = profile::cardCentrelines(*published);
    EXPECT_EQ(own.icl, 110);
    EXPECT_EQ(own.ecl, 115);
}

TEST(CardCheck, LinesThatAreNotItemsAreNamed) {
    const struct {
        const char* text;
        std::size_t line;
        const char* why;
    } cases[] = {
        {"intake 6 38\nexhaust 49 1\ncam 280\n", 3,
         "'cam' is not an item: height, intake, exhaust, duration, icl, ecl, lsa or overlap"},
        {"intake 6\nexhaust 49 1\n", 1,
         "intake takes two numbers, IVO before TDC and IVC after BDC, written with a full stop"},
        {"intake 6 38\nexhaust 49 1\nicl 106 108\n", 3,
         "icl takes one number, written with a full stop"},
        {"intake 6,5 38\nexhaust 49 1\n", 1,
         "intake takes two numbers, IVO before TDC and IVC after BDC, written with a full stop"},
        {"intake . 46\nexhaust 49 1\n", 1,
         "intake takes two numbers, IVO before TDC and IVC after BDC, written with a full stop"},
        {"intake 6 38\nexhaust 49 1\nlsa -.\n", 3,
         "lsa takes one number, written with a full stop"},
        {"\xEF\xBB\xBF"
         "intake 6 38\n\xEF\xBB\xBF"
         "exhaust 49 1\n",
         2,
         "'\xEF\xBB\xBF"
         "exhaust' is not an item: height, intake, exhaust, duration, icl, ecl, "
         "lsa or overlap"},
        {"intake 6 38\nheight 0.050in\nexhaust 49 1\n", 2,
         "height takes one length greater than 0 (a unit suffix only with a declared unit), "
         "written with a full stop"},
        {"intake 6 38\nexhaust 49 1\nintake 6 38\n", 3, "a second intake line"},
        {"# nothing but\nintake 6 38\n", 0, "the card has no exhaust line"},
        {"", 0, "the card has no intake line"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.text);
        const auto card = profile::parseTypedCard(each.text, std::nullopt);
        ASSERT_FALSE(card);
        EXPECT_EQ(card.error().line, each.line);
        EXPECT_EQ(card.error().why, each.why);
    }
}

// Both lobes on one crank axis: the intake's nose at its centreline after TDC, the exhaust's at
// its centreline before TDC (negative), each row two crank degrees per cam degree.
TEST(CamCard, BothLobesOnOneCrankAxis) {
    const TriangleLobe intake = triangleLobe(336, 336, 100);
    const TriangleLobe exhaust = triangleLobe(345, 345, 100);
    const CardOptions options = evenOptions(436, {0.05}, Centrelines{106, 110, std::nullopt});
    const CamCard card = cardOf(cardLobe(intake), cardLobe(exhaust), options);
    const profile::CrankCurve in =
        profile::crankCurve(cardLobe(intake), options.facts, card, profile::CardValve::Intake);
    const profile::CrankCurve ex =
        profile::crankCurve(cardLobe(exhaust), options.facts, card, profile::CardValve::Exhaust);
    ASSERT_EQ(in.angles.size(), intake.lifts.size());
    EXPECT_NEAR(in.angles[intake.peak], 106, kBound);
    EXPECT_NEAR(in.angles[intake.peak + 1] - in.angles[intake.peak], 0.4, kBound);
    EXPECT_EQ(in.lifts[intake.peak], 0.3);
    EXPECT_NEAR(ex.angles[exhaust.peak], -114, kBound);
    EXPECT_NEAR(ex.angles[exhaust.peak + 1] - ex.angles[exhaust.peak], 0.4, kBound);
}
