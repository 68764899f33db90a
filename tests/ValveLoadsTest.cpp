#include "analysis/ValveLoads.h"

#include "Prepared.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <numbers>
#include <optional>
#include <string_view>
#include <vector>

using profile::ValveLoads;
using profile::ValveTrain;

namespace {

// A harmonic lobe 10 mm high over +-60 cam degrees, s = 5 (1 + cos 3t), a line per 0.01 degree
// from -60 to 60: s'' = -45 cos 3t mm per rad^2, -45 at the nose.
std::vector<double> harmonicLobe() {
    std::vector<double> lifts;
    for (int k = -6000; k <= 6000; ++k) {
        lifts.push_back(5 * (1 + std::cos(3 * k * 0.01 * std::numbers::pi / 180)));
    }
    return lifts;
}

profile::FactsOptions stepOf(double step, double start) {
    profile::FactsOptions options;
    options.step = step;
    options.start = start;
    return options;
}

const ValveTrain kTrain{0.1, 300, 30e3, std::nullopt, std::nullopt};

} // namespace

// F / (m |s''|) = (450 + 150 cos 3t) / (0.0045 cos 3t) is smallest at the nose: 600 N over
// 0.0045 kg m per rad^2, so w = sqrt(133333.3) and N = 60 w / pi = 6973.8; at 6,000 rpm
// (w = 100 pi) the margin there is 600 / (0.1 x 0.045 x (100 pi)^2) = 1.351.
TEST(ValveLoads, AHarmonicLobeSeparatesAtTheNose) {
    const std::vector<double> lifts = harmonicLobe();
    const profile::Conventions mm{profile::LiftUnit::Millimetre};
    ValveTrain train = kTrain;
    train.rpm = 6000;
    const ValveLoads loads = profile::valveLoads(
        preparedTurning(lifts, 6000, stepOf(0.01, -60), {}, mm), train, std::nullopt);
    ASSERT_TRUE(loads.separationRpm && loads.margin && loads.contactForceMin);
    const double separation = 60 / std::numbers::pi * std::sqrt(600 / (0.1 * 0.045));
    EXPECT_NEAR(loads.separationRpm->value, separation, separation * 1e-6);
    EXPECT_NEAR(loads.separationRpm->value, 6973.8, 0.05);
    EXPECT_NEAR(loads.separationRpm->at, 0, 1e-9);
    const double margin = 600 / (0.1 * 0.045 * std::pow(100 * std::numbers::pi, 2));
    EXPECT_NEAR(loads.margin->value, margin, margin * 1e-6);
    EXPECT_NEAR(loads.margin->value, 1.351, 5e-4);
    EXPECT_NEAR(loads.margin->at, 0, 1e-9);
    // The nose, shared by both flanks, counts as the opening's; the closing flank's own smallest
    // is on the line after it.
    ASSERT_TRUE(loads.openingMargin && loads.closingMargin);
    EXPECT_NEAR(loads.openingMargin->value, margin, margin * 1e-6);
    EXPECT_NEAR(loads.openingMargin->at, 0, 1e-9);
    EXPECT_NEAR(loads.closingMargin->value, margin, margin * 1e-6);
    EXPECT_NEAR(loads.closingMargin->at, 0.01, 1e-9);
    EXPECT_NEAR(loads.contactForceMin->value,
                600 - 0.1 * 0.045 * std::pow(100 * std::numbers::pi, 2), 1e-3);
    EXPECT_FALSE(loads.stressMax);
}

// Each flank has its own margin: a harmonic rise over 60 degrees and fall over 40, s'' = -45 and
// -101.25 mm per rad^2 at the nose, whose line by central differences has their mean, -73.125.
// At 5,000 rpm the closing flank's margin beside the nose is 600 / (0.1 x 0.10125 w^2) = 0.8646
// and the opening flank's, at the nose, 600 / (0.1 x 0.073125 w^2) = 1.197.
TEST(ValveLoads, EachFlankHasItsOwnMargin) {
    std::vector<double> lifts;
    for (int k = -6000; k <= 4000; ++k) {
        const double rise = k < 0 ? 60 : 40;
        lifts.push_back(5 * (1 + std::cos(k * 0.01 * std::numbers::pi / rise)));
    }
    ValveTrain train = kTrain;
    train.rpm = 5000;
    const ValveLoads loads = profile::valveLoads(
        preparedTurning(lifts, 6000, stepOf(0.01, -60), {}, {profile::LiftUnit::Millimetre}),
        train);
    ASSERT_TRUE(loads.openingMargin && loads.closingMargin && loads.margin);
    const double w2 = std::pow(5000 * std::numbers::pi / 60, 2);
    EXPECT_NEAR(loads.openingMargin->value, 600 / (0.1 * 0.073125 * w2), 1e-5);
    EXPECT_NEAR(loads.openingMargin->at, 0, 1e-9);
    EXPECT_NEAR(loads.closingMargin->value, 600 / (0.1 * 0.10125 * w2), 1e-5);
    EXPECT_NEAR(loads.closingMargin->at, 0.01, 1e-9);
    EXPECT_NEAR(loads.margin->value, 600 / (0.1 * 0.10125 * w2), 1e-5);
    EXPECT_NEAR(loads.margin->at, 0.01, 1e-9);
}

// The same lobe in inches of lift, in crank degrees, through a rocker of 1.5 with lash: the
// valve lift is 1.5 s - L and its acceleration 1.5 times; positions are crank degrees.
TEST(ValveLoads, RockerLashCrankDegreesAndInches) {
    std::vector<double> lifts = harmonicLobe();
    for (double& lift : lifts) {
        lift /= 25.4;
    }
    const profile::Conventions inches{profile::LiftUnit::Inch, 1.5, 0.1 / 25.4,
                                      profile::DegreeKind::Crank, profile::DegreeKind::Crank};
    // Twice the lines' angle in crank degrees: the same lobe.
    const ValveLoads loads = profile::valveLoads(
        preparedTurning(lifts, 6000, stepOf(0.02, -120), {}, inches), kTrain, std::nullopt);
    ASSERT_TRUE(loads.separationRpm);
    // At the nose: F = 300 + 30 (15 - 0.1) N, m R |s''| = 0.1 x 1.5 x 0.045.
    const double separation =
        60 / std::numbers::pi * std::sqrt((300 + 30 * 14.9) / (0.1 * 1.5 * 0.045));
    EXPECT_NEAR(loads.separationRpm->value, separation, separation * 1e-6);
    EXPECT_NEAR(loads.separationRpm->at, 0, 1e-9);
    EXPECT_FALSE(loads.margin); // no speed
}

// A lobe whose deceleration is constant over a long nose, s = 8 - c t^2 / 2 (t in radians) over
// +-30 degrees: the lowest lift of that stretch, where the spring is weakest, decides.
TEST(ValveLoads, AConstantDecelerationIsDecidedAtItsLowestLift) {
    const double c = 20;
    std::vector<double> lifts;
    for (int k = -3000; k <= 3000; ++k) {
        const double t = k * 0.01 * std::numbers::pi / 180;
        lifts.push_back(8 - c * t * t / 2);
    }
    const profile::Conventions mm{profile::LiftUnit::Millimetre};
    const ValveLoads loads = profile::valveLoads(
        preparedTurning(lifts, 3000, stepOf(0.01, -30), {}, mm), kTrain, std::nullopt);
    ASSERT_TRUE(loads.separationRpm);
    // The smallest F over the stretch the derivatives cover: its ends, one line in.
    const double t = 29.99 * std::numbers::pi / 180;
    const double spring = 300 + 30 * (8 - c * t * t / 2);
    const double separation = 60 / std::numbers::pi * std::sqrt(spring / (0.1 * c * 1e-3));
    EXPECT_NEAR(loads.separationRpm->value, separation, separation * 1e-6);
    EXPECT_NEAR(std::fabs(loads.separationRpm->at), 29.99, 1e-9);
}

// A flat-faced contact of radius 7 mm, 15 mm wide, carrying 600 N on steel: 458.1 MPa. On a base
// circle of 42 the harmonic lobe's radius Rb + s + s'' is 42 + 10 - 45 = 7 mm at the nose, where
// the spring gives 600 N and the load over the radius is largest.
TEST(ValveLoads, AFlatFacedContactsHertzStress) {
    const std::vector<double> lifts = harmonicLobe();
    const profile::Conventions mm{profile::LiftUnit::Millimetre};
    ValveTrain train{0.1, 600 - 30 * 10, 30e3, 1, 15e-3};
    // At 1 rpm the inertia is all but nothing: 600 N at the nose.
    const ValveLoads loads =
        profile::valveLoads(preparedTurning(lifts, 6000, stepOf(0.01, -60), {}, mm), train,
                            profile::Follower{42, std::nullopt});
    ASSERT_TRUE(loads.stressMax);
    const double expected =
        std::sqrt(600 / 15e-3 * (210e9 / (2 * (1 - 0.09))) / (std::numbers::pi * 7e-3));
    EXPECT_NEAR(expected / 1e6, 458.1, 0.05);
    EXPECT_NEAR(loads.stressMax->value, expected, expected * 1e-5);
    EXPECT_NEAR(loads.stressMax->at, 0, 1e-9);

    // A roller of 10 on a base circle of 20: at the nose the pitch curve's radius is
    // r^2 / (r + 45) with r = 40, the surface's 1600 / 85 - 10, and R* = rc 10 / (rc + 10).
    const ValveLoads roller =
        profile::valveLoads(preparedTurning(lifts, 6000, stepOf(0.01, -60), {}, mm), train,
                            profile::Follower{20, 10.0});
    ASSERT_TRUE(roller.stressMax);
    const double surface = 1600.0 / 85 - 10;
    const double reduced = surface * 10 / (surface + 10) * 1e-3;
    const double rolling =
        std::sqrt(600 / 15e-3 * (210e9 / (2 * (1 - 0.09))) / (std::numbers::pi * reduced));
    EXPECT_NEAR(roller.stressMax->value, rolling, rolling * 1e-5);
    EXPECT_NEAR(roller.stressMax->at, 0, 1e-9);
}

// A roller off the nose, where the pressure angle tilts the load: on a straight rise s = 1 + 10 t
// (mm, t in cam radians) the pitch radius is r = Rb + Rr + s, its curve's radius (r^2 + 100)^1.5
// / (r^2 + 200), and the load on the contact the spring's F = 300 + 30 s N over cos(atan(10 /
// r)). The largest of sqrt(q E* / (pi R*)) over the lines, against the program's.
TEST(ValveLoads, ARollersStressOffTheNoseCarriesThePressureAngle) {
    constexpr double kDegree = std::numbers::pi / 180;
    std::vector<double> lifts;
    for (int k = 0; k <= 2000; ++k) {
        lifts.push_back(1 + 10 * (k * 0.01 * kDegree));
    }
    const ValveTrain train{0.1, 300, 30e3, 1, 15e-3};
    const ValveLoads loads = profile::valveLoads(
        preparedTurning(lifts, 2000, stepOf(0.01, 0), {}, {profile::LiftUnit::Millimetre}), train,
        profile::Follower{5, 5.0});
    ASSERT_TRUE(loads.stressMax);
    double largest = 0;
    double where = 0;
    for (int k = 1; k < 2000; ++k) {
        const double s = 1 + 10 * (k * 0.01 * kDegree);
        const double r = 10 + s;
        const double pitch = std::pow(r * r + 100, 1.5) / (r * r + 200);
        const double surface = pitch - 5;
        const double reduced = surface * 5 / (surface + 5) * 1e-3;
        const double load = (300 + 30 * s) * std::sqrt(1 + 100 / (r * r));
        const double stress =
            std::sqrt(load / 15e-3 * (210e9 / (2 * (1 - 0.09))) / (std::numbers::pi * reduced));
        if (stress > largest) {
            largest = stress;
            where = k * 0.01;
        }
    }
    EXPECT_NEAR(loads.stressMax->value, largest, largest * 1e-6);
    EXPECT_NEAR(loads.stressMax->at, where, 0.011);
}

// The train's quantities with their suffixes, in SI: the pound 0.45359237 kg, the pound-force
// 4.4482216152605 N, the inch 0.0254 m; none for 0, a foreign suffix or a bare suffix.
TEST(ValveLoads, QuantitiesAndTheirSuffixes) {
    const struct {
        std::optional<double> (*parse)(std::string_view);
        const char* text;
        std::optional<double> si;
    } cases[] = {
        {profile::parseMass, "0.1", 0.1},
        {profile::parseMass, "100g", 0.1},
        {profile::parseMass, "0.1kg", 0.1},
        {profile::parseMass, "1lb", 0.45359237},
        {profile::parseMass, "0", std::nullopt},
        {profile::parseMass, "kg", std::nullopt},
        {profile::parseForce, "300N", 300},
        {profile::parseForce, "1lbf", 4.4482216152605},
        {profile::parseForce, "1lb", std::nullopt},
        {profile::parseSpringRate, "30", 30e3},
        {profile::parseSpringRate, "30N/mm", 30e3},
        {profile::parseSpringRate, "1lbf/in", 4.4482216152605 / 0.0254},
        {profile::parseModulus, "210", 210e9},
        {profile::parseModulus, "210GPa", 210e9},
        {profile::parseModulus, "1psi", 4.4482216152605 / (0.0254 * 0.0254)},
        {profile::parseModulus, "-1", std::nullopt},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.text);
        const std::optional<double> got = each.parse(each.text);
        ASSERT_EQ(got.has_value(), each.si.has_value());
        if (got) {
            EXPECT_NEAR(*got, *each.si, *each.si * 1e-15);
        }
    }
}
