/*
 * Tests lobe design from the text fields to the numbers of the finished table. The usual path is
 * that texts go to designPlan, its request to designLobe, and the lobe to designFigures or
 * designRows, whose results are set against closed forms worked out here. Angles along the lobe
 * are cam degrees with the nose at 0, so opening ones are negative, while durations are crank
 * degrees, two for each cam degree. Other tests build flanks directly or check limits, refusals
 * and the command line form.
 */
#include "design/DesignFields.h"
#include "design/DesignRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

using profile::DesignTexts;

// The lobe and figures the fields make; the test stops where they make none.
struct Designed {
    profile::DesignPlan plan;
    profile::Lobe lobe;
    profile::DesignFigures figures;
};

// Runs the three steps in order, each needing the one before. A refusal is recorded with
// ADD_FAILURE because ASSERT macros cannot be used in a function that returns a value, so callers
// must check the optional before reading it.
std::optional<Designed> design(const DesignTexts& texts) {
    const auto plan = profile::designPlan(texts);
    if (!plan) {
        ADD_FAILURE() << plan.error().text();
        return std::nullopt;
    }
    const auto lobe = profile::designLobe(plan->request);
    if (!lobe) {
        ADD_FAILURE() << lobe.error();
        return std::nullopt;
    }
    return Designed{*plan, *lobe, profile::designFigures(*lobe, plan->request)};
}

// Sets nothing that decides the flank's length. A test adds one way to do so: angles, a duration
// at a height, or limits.
DesignTexts inches(std::string lift) {
    DesignTexts texts;
    texts.lift = std::move(lift);
    texts.step = "1";
    texts.unit = "in";
    return texts;
}

// S1: a 3-4-5 lobe of 0.300 with 224 crank degrees at 0.050.
TEST(LobeDesign, FindsTheFlankForADurationInClosedForm) {
    DesignTexts texts = inches("0.300");
    texts.duration = "224";
    texts.at = "0.050";
    texts.heights = "0.006,0.050";
    const std::optional<Designed> made = design(texts);
    ASSERT_TRUE(made);
    const profile::DesignFigures& figures = made->figures;
    // 224 crank degrees are 112 of cam, 56 on each side of the nose. The law reaches 0.050 of
    // 0.300 at u = 0.302697, so the flank angle is 56 / (1 - 0.302697) = 80.3094.
    const double a = figures.opening.angle;
    const double l = 0.3;
    EXPECT_NEAR(a, 80.309443, 1e-6);
    EXPECT_DOUBLE_EQ(figures.closing.angle, a);
    // The event from seat to seat comes first, lasting 4 * 80.309443 = 321.238, then one for each
    // height asked for.
    ASSERT_EQ(figures.events.size(), 3u);
    EXPECT_NEAR((a + *figures.events[2].opens) / a, 0.302697, 1e-6); // u at 0.050
    EXPECT_NEAR(*figures.events[0].duration, 321.238, 5e-4);
    EXPECT_NEAR(*figures.events[1].duration, 277.785, 5e-4);
    EXPECT_NEAR(*figures.events[2].duration, 224, 1e-9);
    // The law's slope, 30u^2 - 60u^3 + 30u^4, is 1.875 at u = 0.5, and l / a turns it into lift
    // per cam degree. On the closing side the sign is reversed.
    EXPECT_NEAR(figures.opening.velocityMax.value, 1.875 * l / a, 1e-15);
    EXPECT_NEAR(figures.closing.velocityMax.value, -1.875 * l / a, 1e-15);
    EXPECT_NEAR(figures.opening.velocityMax.at, -a / 2, 1e-6);
    // The law's second derivative, 60u - 180u^2 + 120u^3, peaks at u = (3 - sqrt 3) / 6 = 0.2113
    // with the value 10 / sqrt 3. 0.2113 * 80.309 gives the 16.971 degrees below.
    EXPECT_NEAR(figures.opening.accelerationMax.value, 10 / std::sqrt(3.0) * l / (a * a), 1e-15);
    EXPECT_NEAR(figures.opening.accelerationMax.value, 2.68551e-4, 5e-10);
    EXPECT_NEAR(figures.opening.accelerationMax.at + a, 16.971, 5e-4);
    EXPECT_NEAR(figures.opening.jerkSeat, 60 * l / (a * a * a), 1e-15);
    EXPECT_NEAR(figures.opening.jerkSeat, 3.47514e-5, 5e-11);
    // The area under the law for a rise of 1 is 10/4 - 15/5 + 6/6 = 0.5, the same on both sides.
    EXPECT_NEAR(figures.fullness, 0.5, 1e-12);
}

// S2: a velocity ramp of 0.010 over 20, then 3-4-5 with 0.290 over 80.
DesignTexts rampedS2() {
    DesignTexts texts = inches("0.300");
    texts.ramp = "velocity";
    texts.rampHeight = "0.010";
    texts.rampAngle = "20";
    texts.angle = "80";
    texts.heights = "0.050,0.020,0.006";
    return texts;
}

// S2's lift as a function of cam degrees from the seat, as written out.
double s2Lift(double phi) {
    if (phi <= 20) {
        return 0.0005 * phi;
    }
    const double u = (phi - 20) / 80;
    // With the rise R = 0.290 and the ramp's slope V = 0.0005 * 80 = 0.04 per unit of u, the
    // coefficients are V, 10R - 6V = 2.66, -15R + 8V = -4.03 and 6R - 3V = 1.62. Lift and velocity
    // then have no step at 20 degrees.
    return 0.010 + 0.04 * u + 2.66 * u * u * u - 4.03 * std::pow(u, 4) + 1.62 * std::pow(u, 5);
}

TEST(LobeDesign, RampsFlanksAsWrittenOut) {
    const std::optional<Designed> made = design(rampedS2());
    ASSERT_TRUE(made);
    const profile::DesignFigures& figures = made->figures;
    ASSERT_EQ(figures.events.size(), 4u);
    // Seat to seat is 4 * (20 + 80) = 400; the rest follow the heights in the order given, not
    // sorted. 0.006 lies on the ramp at 0.006 / 0.0005 = 12 degrees, so it lasts 4 * (100 - 12) =
    // 352.
    const std::vector<double> durations{400, 237.4375, 278.2944, 352.000};
    for (std::size_t i = 0; i < durations.size(); ++i) {
        EXPECT_NEAR(*figures.events[i].duration, durations[i], 5e-5) << i;
    }
    // The acceleration's extremes where the jerk, 15.96 - 96.72 u + 97.2 u^2, is 0.
    const double root = std::sqrt(96.72 * 96.72 - 4 * 97.2 * 15.96);
    EXPECT_NEAR(figures.opening.accelerationMax.value, 2.37347e-4, 5e-10);
    // The main flank starts 80 degrees before the nose, so (at + 80) / 80 is u; the roots are
    // 0.2089 and 0.7862.
    EXPECT_NEAR((figures.opening.accelerationMax.at + 80) / 80, (96.72 - root) / 194.4, 1e-7);
    EXPECT_NEAR(figures.opening.accelerationMin.value, -2.49846e-4, 5e-10);
    EXPECT_NEAR((figures.opening.accelerationMin.at + 80) / 80, (96.72 + root) / 194.4, 1e-7);
    EXPECT_NEAR((figures.opening.accelerationMin.at + 80) / 80, 0.7862, 5e-5);
    // The table's rows are the formulas'.
    const auto rows = profile::designRows(made->lobe, 0.5, false);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 401u);
    EXPECT_EQ(rows->front().angle, "-100");
    EXPECT_EQ(rows->back().angle, "100");
    for (const profile::DesignRow& row : *rows) {
        const double expected = s2Lift(100 - std::fabs(row.at));
        // The tolerance is relative, with a floor of 1e-15 near the seat, where the lift goes to
        // 0.
        EXPECT_NEAR(row.lift, expected, 1e-12 * std::max(expected, 1e-3)) << row.angle;
    }
}

// Each law's lift, in closed form, as a function of u for a rise of 1.
struct LawCase {
    const char* law;
    std::function<double(double)> lift;
};

TEST(LobeDesign, TablesFollowEachLawsFormula) {
    const double pi = std::numbers::pi;
    // The constant-acceleration pieces meet at u = 0.25, where both give 0.25 with a slope of 2.
    // No positiveFraction is set below, so this is the default split.
    const std::vector<LawCase> cases{
        {"3-4-5",
         [](double u) { return 10 * std::pow(u, 3) - 15 * std::pow(u, 4) + 6 * std::pow(u, 5); }},
        {"4-5-6-7",
         [](double u) {
             return 35 * std::pow(u, 4) - 84 * std::pow(u, 5) + 70 * std::pow(u, 6) -
                    20 * std::pow(u, 7);
         }},
        {"cycloidal", [pi](double u) { return u - std::sin(2 * pi * u) / (2 * pi); }},
        {"constant-acceleration",
         [](double u) { return u < 0.25 ? u * u / 0.25 : 1 - (1 - u) * (1 - u) / 0.75; }},
    };
    for (const LawCase& law : cases) {
        DesignTexts texts = inches("0.4");
        texts.law = law.law;
        // Unequal sides show up a mix-up of opening and closing that equal ones would hide.
        texts.openAngle = "60";
        texts.closeAngle = "75";
        texts.step = "0.1";
        const std::optional<Designed> made = design(texts);
        ASSERT_TRUE(made) << law.law;
        const auto rows = profile::designRows(made->lobe, 0.1, false);
        ASSERT_TRUE(rows);
        EXPECT_EQ((*rows)[3].angle, "-59.7") << law.law; // decimal multiples of the step
        for (const profile::DesignRow& row : *rows) {
            const double u = row.at <= 0 ? 1 + row.at / 60 : 1 - row.at / 75;
            // Outside the seats u is below 0 and the formulas no longer hold, so the lift wanted
            // there is 0.
            const double expected = u < 0 ? 0 : 0.4 * law.lift(u);
            EXPECT_NEAR(row.lift, expected, 1e-12 * std::max(expected, 1e-3))
                << law.law << " at " << row.angle;
        }
    }
}

// Lift, velocity, acceleration and jerk by u at each end of the main flank, per unit rise and for
// a flank of angle 1, against the law's boundary conditions.
TEST(LobeDesign, LawsMeetTheirBoundaryConditions) {
    struct Case {
        profile::FlankLaw law;
        bool ramped;
        int conditions; // the derivatives that are fixed at both ends
    };
    // 3-4-5 and cycloidal fix lift, velocity and acceleration at the ends; 4-5-6-7 fixes the jerk
    // too. Constant acceleration has no entry, as its acceleration is not 0 at the ends.
    for (const Case& c : {Case{profile::FlankLaw::Polynomial345, false, 3},
                          Case{profile::FlankLaw::Polynomial345, true, 3},
                          Case{profile::FlankLaw::Polynomial4567, false, 4},
                          Case{profile::FlankLaw::Polynomial4567, true, 4},
                          Case{profile::FlankLaw::Cycloidal, false, 3}}) {
        profile::Flank flank;
        // The lift counts from the seat and so includes the ramp's 0.1, while the angle below
        // leaves out the ramp's 0.8.
        flank.lift = 1.3;
        flank.shape.law = c.law;
        flank.angle = 2.5;
        double rampVelocity = 0;
        if (c.ramped) {
            flank.ramp = profile::Ramp{profile::RampKind::Cosine, 0.1, 0.8};
            // A cosine ramp h(1 - cos(pi x / 2w)) ends at x = w with the slope h pi / 2w, here
            // 0.19635, and no acceleration. The main flank must start with that velocity.
            rampVelocity = 0.1 * std::numbers::pi / (2 * 0.8);
        }
        // A ramp is piece 0 and moves the main flank to piece 1. The join belongs to both, so the
        // piece is named to get the wanted side of it.
        const std::size_t main = c.ramped ? 1 : 0;
        const profile::FlankPoint start = flankPieceAt(flank, main, flank.rampAngle());
        const profile::FlankPoint nose = flankPieceAt(flank, main, flank.length());
        const std::vector<double> atStart{start.lift, start.velocity, start.acceleration,
                                          start.jerk};
        const std::vector<double> atNose{nose.lift, nose.velocity, nose.acceleration, nose.jerk};
        const std::vector<double> wantStart{flank.rampHeight(), rampVelocity, 0, 0};
        const std::vector<double> wantNose{1.3, 0, 0, 0};
        for (int k = 0; k < c.conditions; ++k) {
            EXPECT_NEAR(atStart[static_cast<std::size_t>(k)],
                        wantStart[static_cast<std::size_t>(k)], 1e-12)
                << profile::flankLawWord(c.law) << " derivative " << k << " at the start";
            EXPECT_NEAR(atNose[static_cast<std::size_t>(k)], wantNose[static_cast<std::size_t>(k)],
                        1e-12)
                << profile::flankLawWord(c.law) << " derivative " << k << " at the nose";
        }
        if (c.ramped) {
            // The cosine ramp meets the flank without a step in velocity or acceleration.
            const profile::FlankPoint rampEnd = flankPieceAt(flank, 0, flank.rampAngle());
            EXPECT_NEAR(rampEnd.lift, start.lift, 1e-15);
            EXPECT_NEAR(rampEnd.velocity, start.velocity, 1e-15);
            EXPECT_NEAR(rampEnd.acceleration, 0, 1e-15);
        }
    }
}

TEST(LobeDesign, DurationsRoundTrip) {
    struct Case {
        const char* law;
        const char* ramp;
        const char* asymmetry;
        const char* duration;
        const char* at;
    };
    for (const Case& c : {Case{"3-4-5", nullptr, nullptr, "224", "0.050"},
                          Case{"4-5-6-7", "cosine", "1.2", "250", "0.020"},
                          Case{"3-4-5", "velocity", "0.8", "300", "0.005"}, // on the ramp
                          Case{"cycloidal", nullptr, "1.5", "180", "0.250"},
                          Case{"constant-acceleration", nullptr, nullptr, "200", "0.1"}}) {
        DesignTexts texts = inches("0.300");
        texts.law = c.law;
        if (c.ramp) {
            texts.ramp = c.ramp;
            texts.rampHeight = "0.008";
            texts.rampAngle = "25";
        }
        if (c.asymmetry) {
            texts.asymmetry = c.asymmetry;
        }
        texts.duration = c.duration;
        texts.at = c.at;
        // Asking for the height at which the duration was given makes it events[1], after the seat
        // to seat event.
        texts.heights = c.at;
        const std::optional<Designed> made = design(texts);
        ASSERT_TRUE(made) << c.law;
        EXPECT_NEAR(*made->figures.events[1].duration, std::stod(c.duration), 1e-9) << c.law;
        // Asymmetry is the closing angle over the opening angle, and counts as 1 when not given.
        EXPECT_NEAR(made->figures.closing.angle,
                    made->figures.opening.angle * (c.asymmetry ? std::stod(c.asymmetry) : 1), 1e-9);
    }
}

// A flank found within limits breaks one of them 1e-6 cam degrees shorter.
TEST(LobeDesign, FindsTheShortestFlankWithinTheLimits) {
    // A null leaves out that limit and the fields that go with it. No angle or duration is set, so
    // the limits have to decide the flanks' length.
    const auto limited = [](const char* acceleration, const char* radius, const char* rpm) {
        DesignTexts texts = inches("0.300");
        texts.ramp = "cosine";
        texts.rampHeight = "0.006";
        texts.rampAngle = "20";
        texts.law = "4-5-6-7";
        texts.rocker = "1.5";
        if (acceleration) {
            texts.maxAcceleration = acceleration;
        }
        if (radius) {
            texts.minRadius = radius;
            texts.baseCircle = "0.75";
            texts.roller = "0.35";
        }
        if (rpm) {
            texts.separationRpm = rpm;
            texts.mass = "0.12";
            texts.preload = "350";
            texts.springRate = "35";
        }
        return texts;
    };
    // Each limit acts alone once, then all three together, where the strictest decides.
    for (const DesignTexts& texts :
         {limited("0.0003", nullptr, nullptr), limited(nullptr, "0.4", nullptr),
          limited(nullptr, nullptr, "7500"), limited("0.0004", "0.3", "7000")}) {
        const std::optional<Designed> made = design(texts);
        ASSERT_TRUE(made);
        for (bool opening : {true, false}) {
            const profile::Flank& flank = opening ? made->lobe.opening : made->lobe.closing;
            const auto checks = profile::limitChecks(flank, opening, made->plan.request);
            ASSERT_FALSE(checks.empty());
            for (const profile::LimitCheck& check : checks) {
                EXPECT_TRUE(check.within) << profile::limitName(check.kind);
            }
            profile::Flank shorter = flank;
            // Acceleration grows as the flank gets shorter. If this copy still kept the limits,
            // the search would have stopped at too long a flank.
            shorter.angle -= 1e-6;
            bool broken = false;
            for (const auto& check : profile::limitChecks(shorter, opening, made->plan.request)) {
                broken = broken || !check.within;
            }
            EXPECT_TRUE(broken) << "a flank of " << shorter.angle << " keeps every limit";
        }
    }
}

TEST(LobeDesign, RefusesWhatMakesNoLobe) {
    struct Case {
        std::function<void(DesignTexts&)> change;
        const char* says;
    };
    // 800 crank degrees are 400 of cam, more than a turn, and the angle of 80 clashes with the
    // duration already set.
    const std::vector<Case> cases{
        {[](DesignTexts& t) { t.lift.reset(); }, "needs its lift"},
        {[](DesignTexts& t) { t.step.reset(); }, "needs the table's step"},
        {[](DesignTexts& t) { t.at = "0.3"; }, "at or above the lift"},
        {[](DesignTexts& t) {
             t.ramp = "velocity";
             t.rampHeight = "0.3";
             t.rampAngle = "10";
         },
         "is not below the lift"},
        {[](DesignTexts& t) {
             t.law = "cycloidal";
             t.ramp = "cosine";
             t.rampHeight = "0.01";
             t.rampAngle = "10";
         },
         "not with the opening flank's cycloidal"},
        {[](DesignTexts& t) { t.angle = "80"; }, "one way"},
        {[](DesignTexts& t) {
             t.duration.reset();
             t.at.reset();
             t.minRadius = "1";
             t.baseCircle = "0.7";
         },
         "too small for that radius at any length"},
        {[](DesignTexts& t) {
             t.law = "constant-acceleration";
             t.positiveFraction = "1";
         },
         "between 0 and 1"},
        {[](DesignTexts& t) { t.duration = "800"; }, "no lobe within a turn"},
        {[](DesignTexts& t) {
             t.duration.reset();
             t.at.reset();
             t.ramp = "velocity";
             // The ramp ends at 0.2 / 5 = 0.04 per degree. Over a flank of 100 degrees that speed
             // alone would add 4, with 0.1 left to rise, so the curve overshoots.
             t.rampHeight = "0.2";
             t.rampAngle = "5";
             t.angle = "100";
         },
         "would pass the lobe lift"},
    };
    for (const Case& c : cases) {
        DesignTexts texts = inches("0.300");
        texts.duration = "224";
        texts.at = "0.050";
        c.change(texts);
        const auto plan = profile::designPlan(texts);
        // A refusal may come from the plan or from the lobe, so the message is taken from
        // whichever step refuses. If neither does, it reads 'a lobe', which matches no entry.
        const std::string message =
            plan ? [&] {
                const auto lobe = profile::designLobe(plan->request);
                return lobe ? std::string("a lobe") : lobe.error();
            }()
                 : plan.error().text();
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
    }
}

TEST(LobeDesign, CommentLineGivesTheFieldsAgain) {
    DesignTexts texts = rampedS2();
    texts.rocker = "1.6";
    texts.fullTurn = true;
    const std::string line = profile::designCommand(texts);
    // The options come in a fixed order: rocker was set after the heights but stands before them.
    EXPECT_EQ(line, "lift-split --design --lift 0.300 --step 1 --unit in --ramp velocity "
                    "--ramp-height 0.010 --ramp-angle 20 --angle 80 --rocker 1.6 --heights "
                    "0.050,0.020,0.006 --full-turn");
    // The comment sign and the CR LF must not end up in a field.
    const std::optional<DesignTexts> read = profile::designTextsFrom("# " + line + "\r\n");
    ASSERT_TRUE(read);
    EXPECT_EQ(profile::designCommand(*read), line);
    EXPECT_FALSE(profile::designTextsFrom("# lift-split --design --lift"));
    EXPECT_FALSE(profile::designTextsFrom("# made elsewhere"));
}

TEST(LobeDesign, FullTurnTablesCoverOneTurn) {
    const std::optional<Designed> made = design(rampedS2());
    ASSERT_TRUE(made);
    const auto rows = profile::designRows(made->lobe, 0.25, true);
    ASSERT_TRUE(rows);
    // 360 / 0.25 = 1440. The last row is one step short of 180, which is the same cam position as
    // -180.
    ASSERT_EQ(rows->size(), 1440u);
    EXPECT_EQ(rows->front().angle, "-180");
    EXPECT_EQ(rows->back().angle, "179.75");
    EXPECT_EQ(rows->front().lift, 0);
    EXPECT_FALSE(profile::designRows(made->lobe, 0.7, true));   // 0.7 does not divide 360
    EXPECT_FALSE(profile::designRows(made->lobe, 1e-6, false)); // too many rows
}

// Hostile but legal numbers make a lobe with finite rows or a message.
TEST(LobeDesign, ExtremeNumbersGiveRowsOrAMessage) {
    // 1.7976931348623157e308 is the largest finite double, so doubling it overflows, while 1e-300
    // squared underflows to 0, a risk wherever the angle's square divides.
    for (const auto& [lift, angle, step] :
         {std::tuple{"1e-300", "80", "1"}, std::tuple{"1e300", "80", "1"},
          std::tuple{"0.3", "1e-300", "1"}, std::tuple{"0.3", "179.999999", "7"},
          std::tuple{"0.3", "80", "1e300"}, std::tuple{"1.7976931348623157e308", "1e-5", "1"}}) {
        DesignTexts texts;
        texts.lift = lift;
        texts.angle = angle;
        texts.step = step;
        const auto plan = profile::designPlan(texts);
        // Each text is a legal number, so the plan must be made; the lobe may still be refused.
        ASSERT_TRUE(plan) << plan.error().text();
        const auto lobe = profile::designLobe(plan->request);
        if (!lobe) {
            EXPECT_FALSE(lobe.error().empty());
            continue;
        }
        const auto rows = profile::designRows(*lobe, plan->step, false);
        ASSERT_TRUE(rows) << rows.error();
        for (const profile::DesignRow& row : *rows) {
            EXPECT_TRUE(std::isfinite(row.lift)) << lift << " " << angle << " at " << row.angle;
        }
        const profile::DesignFigures figures = profile::designFigures(*lobe, plan->request);
        EXPECT_FALSE(profile::designTable(figures).rows.empty());
    }
}

} // namespace
