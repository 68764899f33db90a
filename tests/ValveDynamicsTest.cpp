#include "analysis/ValveDynamics.h"
#include "Prepared.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;
const profile::Conventions kMillimetres{profile::LiftUnit::Millimetre};

// A 3-4-5 lobe of `lift` mm over +-80 cam degrees, a row every `step` degrees from -80.
struct Lobe {
    std::vector<double> lifts;
    profile::FactsOptions options;
    std::size_t peak = 0;
};

double lobeLift(double lift, double angle) {
    const double u = 1 - std::fabs(angle) / 80;
    return u <= 0 ? 0 : lift * (10 * std::pow(u, 3) - 15 * std::pow(u, 4) + 6 * std::pow(u, 5));
}

Lobe lobe345(double lift, double step) {
    Lobe lobe;
    const int rows = static_cast<int>(std::lround(160 / step));
    for (int k = 0; k <= rows; ++k) {
        lobe.lifts.push_back(lobeLift(lift, -80 + k * step));
    }
    lobe.options.step = step;
    lobe.options.start = -80;
    lobe.peak = static_cast<std::size_t>(rows / 2);
    return lobe;
}

profile::PreparedProfile prepared(const Lobe& lobe) {
    return preparedTurning(lobe.lifts, lobe.peak, lobe.options, {}, kMillimetres);
}

// The train: 0.1 kg, 300 N installed, 30 N/mm, 2,000 N/mm.
const profile::ValveTrain kTrain{0.1, 300, 30e3, std::nullopt, std::nullopt};

// m x'' + c x' + K x = k y + c y' by the classical fourth-order Runge-Kutta rule, from rest at
// t0, in steps of h to t1; y and y' given as functions of time (y' taken at each step's middle
// where `stepwise`, for an input whose kinks fall on the steps' ends). The state at each step's
// end is offered to `each(t, x, v)`.
void rungeKutta(double mass, double k, double total, double c,
                const std::function<double(double)>& y, const std::function<double(double)>& dy,
                double t0, double t1, double h,
                const std::function<void(double, double, double)>& each, bool stepwise = false) {
    double middle = 0;
    const auto accel = [&](double t, double x, double v) {
        return (k * y(t) + c * dy(stepwise ? middle : t) - c * v - total * x) / mass;
    };
    double x = 0;
    double v = 0;
    const long steps = std::lround((t1 - t0) / h);
    for (long i = 0; i < steps; ++i) {
        const double t = t0 + static_cast<double>(i) * h;
        middle = t + h / 2;
        const double k1x = v;
        const double k1v = accel(t, x, v);
        const double k2x = v + h / 2 * k1v;
        const double k2v = accel(t + h / 2, x + h / 2 * k1x, v + h / 2 * k1v);
        const double k3x = v + h / 2 * k2v;
        const double k3v = accel(t + h / 2, x + h / 2 * k2x, v + h / 2 * k2v);
        const double k4x = v + h * k3v;
        const double k4v = accel(t + h, x + h * k3x, v + h * k3v);
        x += h / 6 * (k1x + 2 * k2x + 2 * k3x + k4x);
        v += h / 6 * (k1v + 2 * k2v + 2 * k3v + k4v);
        each(t + h, x, v);
    }
}

// A ramp of 1 mm over 10 cam degrees, then held: without damping, the closed form
// x = (k/K) r (t - sin(wt)/w) on the ramp and (k/K)(Y + r/w (sin w(t - T0) - sin wt)) after it.
TEST(ValveDynamics, FollowsARampAndAHoldAsTheClosedForm) {
    std::vector<double> lifts{0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    profile::FactsOptions options;
    options.step = 10;
    options.start = 0;
    const auto profile = preparedTurning(lifts, 15, options, {}, kMillimetres);
    const profile::DynamicTrain stiff{2e6, 0, std::nullopt};
    const double rpm = 2000; // 6000 cam degrees a second
    const profile::DynamicRun run = profile::runDynamics(profile, kTrain, stiff, rpm, true);
    const double total = 2e6 + 30e3;
    const double w = std::sqrt(total / 0.1);
    const double gain = 2e6 / total;
    const double rampTime = 10.0 / 6000;
    const double rate = 1e-3 / rampTime;
    int compared = 0;
    for (std::size_t i = 0; i < run.at.size(); ++i) {
        const double t = run.at[i] / 6000;
        if (run.at[i] > 150) {
            break; // past the rows
        }
        const double x =
            t <= rampTime
                ? gain * rate * (t - std::sin(w * t) / w)
                : gain * (1e-3 + rate / w * (std::sin(w * (t - rampTime)) - std::sin(w * t)));
        EXPECT_NEAR(run.lift[i] * 1e-3, x, 1e-12) << run.at[i];
        ++compared;
    }
    EXPECT_GT(compared, 100);
}

// With damping, against an independent integration of the same input.
TEST(ValveDynamics, FollowsADampedRampAsAnIntegration) {
    std::vector<double> lifts{0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    profile::FactsOptions options;
    options.step = 10;
    options.start = 0;
    const auto profile = preparedTurning(lifts, 11, options, {}, kMillimetres);
    const profile::DynamicTrain damped{2e6, 0.2, std::nullopt};
    const profile::DynamicRun run = profile::runDynamics(profile, kTrain, damped, 2000, true);
    const double total = 2e6 + 30e3;
    const double c = 2 * 0.2 * std::sqrt(total * 0.1);
    const double rampStart = 10.0 / 6000;
    const double rampEnd = 20.0 / 6000;
    const auto y = [&](double t) {
        return t < rampStart ? 0
               : t < rampEnd ? 1e-3 * (t - rampStart) / (rampEnd - rampStart)
                             : 1e-3;
    };
    const auto dy = [&](double t) {
        return t >= rampStart && t < rampEnd ? 1e-3 / (rampEnd - rampStart) : 0.0;
    };
    // Steps that divide the run's own (each row's interval cut into steps of at most a 64th of
    // a period, into 64 at most), so that both give the lift at the same times.
    const double period = 2 * kPi / std::sqrt(total / 0.1);
    const double runStep = rampStart / std::min(std::ceil(rampStart / (period / 64)), 64.0);
    const double h = runStep / 50;
    std::vector<double> integrated;
    rungeKutta(
        0.1, 2e6, total, c, y, dy, 0, 100.0 / 6000, h,
        [&](double /*t*/, double x, double /*v*/) { integrated.push_back(x); }, true);
    int compared = 0;
    for (std::size_t i = 1; i < run.at.size() && run.at[i] < 100; ++i) {
        const auto step = static_cast<std::size_t>(std::lround(run.at[i] / 6000 / h)) - 1;
        ASSERT_LT(step, integrated.size());
        EXPECT_NEAR(run.lift[i] * 1e-3, integrated[step], 1e-12) << run.at[i];
        ++compared;
    }
    EXPECT_GT(compared, 200);
}

// A train so stiff that the valve is the cam: the dynamic lift the kinematic one, the contact
// force the rigid train's F0 + ks y + m y''.
TEST(ValveDynamics, AStiffTrainIsTheRigidOne) {
    const Lobe lobe = lobe345(7.62, 0.005);
    const auto profile = prepared(lobe);
    const profile::ValveTrain soft{0.1, 300, 1e3, std::nullopt, std::nullopt}; // 1 N/mm
    const profile::DynamicTrain stiff{1e10, 0, std::nullopt}; // 10^7 times the spring's
    const double rpm = 1000;
    const profile::DynamicRun run = profile::runDynamics(profile, soft, stiff, rpm);
    EXPECT_NEAR(run.deviationMax.value, 0, 1e-6 * 7.62);
    EXPECT_NEAR(run.liftMax.value, 7.62, 1e-6 * 7.62);
    profile::ValveTrain atSpeed = soft;
    atSpeed.rpm = rpm;
    const profile::ValveLoads rigid = profile::valveLoads(profile, atSpeed);
    ASSERT_TRUE(rigid.contactForceMin);
    EXPECT_NEAR(run.contactForceMin.value, rigid.contactForceMin->value, 0.5);
}

// Without damping the free vibration after closing keeps its amplitude, period after period.
TEST(ValveDynamics, AnUndampedResidualKeepsItsAmplitude) {
    const Lobe lobe = lobe345(7.62, 0.1);
    const auto profile = prepared(lobe);
    const profile::DynamicTrain undamped{2e6, 0, std::nullopt};
    const profile::DynamicRun run = profile::runDynamics(profile, kTrain, undamped, 6000, true);
    const double period = 2 * kPi / std::sqrt(2.03e6 / 0.1) * 18000; // cam degrees
    std::array<double, 4> largest{};
    for (std::size_t i = 0; i < run.at.size(); ++i) {
        const double after = run.at[i] - 80;
        if (after > 0 && after < 4 * period - 1e-9) {
            const auto which = static_cast<std::size_t>(after / period);
            largest[which] = std::max(largest[which], std::fabs(run.lift[i]));
        }
    }
    EXPECT_GT(largest[0], 0.01);
    for (std::size_t k = 1; k < 4; ++k) {
        EXPECT_NEAR(largest[k], largest[0], 1e-9 * largest[0]) << k;
    }
    EXPECT_NEAR(run.residual, largest[0], 1e-9);
}

// The lobe sampled at 0.1 degrees against the exact solution of the analytic lobe.
TEST(ValveDynamics, MeetsTheExactSolutionOfAnAnalyticLobe) {
    const Lobe lobe = lobe345(7.62, 0.1);
    const auto profile = prepared(lobe);
    const profile::DynamicTrain train{2e6, 0.05, std::nullopt};
    const double rpm = 6000;
    const double speed = 3 * rpm; // cam degrees a second
    const profile::DynamicRun run = profile::runDynamics(profile, kTrain, train, rpm, true);
    const double total = 2e6 + 30e3;
    const double c = 2 * 0.05 * std::sqrt(total * 0.1);
    const auto y = [&](double t) { return 1e-3 * lobeLift(7.62, -80 + t * speed); };
    const auto dy = [&](double t) {
        const double h = 1e-7;
        return (y(t + h) - y(t - h)) / (2 * h);
    };
    std::vector<double> x;
    std::vector<double> force;
    const double h = 0.1 / speed / 20;
    rungeKutta(0.1, 2e6, total, c, y, dy, 0, 200 / speed, h, [&](double t, double xi, double v) {
        x.push_back(xi);
        force.push_back(300 + 2e6 * (y(t) - xi) + c * (dy(t) - v));
    });
    int compared = 0;
    for (std::size_t i = 0; i < run.at.size() && run.at[i] < 110; ++i) {
        const double rows = (run.at[i] + 80) / 0.1;
        if (std::fabs(rows - std::round(rows)) > 1e-6 || rows < 1) {
            continue; // the rows alone, where the sampled lift is the lobe's
        }
        const auto step = static_cast<std::size_t>(std::lround(rows * 20)) - 1;
        EXPECT_NEAR(run.lift[i], x[step] * 1e3, 1e-4) << run.at[i];
        EXPECT_NEAR(run.force[i], force[step], 0.5) << run.at[i];
        ++compared;
    }
    EXPECT_GT(compared, 1500);
}

// The float speed: the lobe and train, undamped, bounces after closing from about
// 5,400 rpm; 5 rpm below the speed found the exact solution keeps contact, 5 above it does not.
TEST(ValveDynamics, FindsTheFloatSpeedWithinFiveRpm) {
    const Lobe lobe = lobe345(7.62, 0.1);
    const auto profile = prepared(lobe);
    const profile::DynamicTrain undamped{2e6, 0, std::nullopt};
    const profile::FloatSpeed found = profile::floatSpeed(profile, kTrain, undamped, 18000);
    ASSERT_TRUE(found.rpm);
    EXPECT_NEAR(*found.rpm, 5400, 50);
    EXPECT_TRUE(found.afterClosing);
    const double total = 2e6 + 30e3;
    const auto smallestForce = [&](double rpm) {
        const double speed = 3 * rpm;
        const auto y = [&](double t) { return 1e-3 * lobeLift(7.62, -80 + t * speed); };
        const auto dy = [&](double t) { return (y(t + 1e-8) - y(t - 1e-8)) / 2e-8; };
        double smallest = 1e300;
        rungeKutta(0.1, 2e6, total, 0, y, dy, 0, 160 / speed + 4 * 2 * kPi / std::sqrt(total / 0.1),
                   1e-7, [&](double t, double x, double v) {
                       smallest = std::min(smallest, 300 + 2e6 * (y(t) - x) + 0 * v);
                   });
        return smallest;
    };
    EXPECT_GE(smallestForce(*found.rpm - 5), 0);
    EXPECT_LT(smallestForce(*found.rpm + 5), 0);
}

TEST(ValveDynamics, TheSpringsSurgeInClosedForm) {
    const Lobe lobe = lobe345(7.62, 1);
    const auto profile = prepared(lobe);
    const profile::SpringCoil spring{4e-3, 24e-3, 6, 81.5e9, 7850};
    const profile::SpringSurge surge = profile::springSurge(profile, spring, 30e3);
    EXPECT_NEAR(surge.frequency, 419.6965, 5e-5);
    EXPECT_NEAR(60 * surge.frequency, 25181.79, 5e-3);
    EXPECT_NEAR(surge.rate / 1000, 31.4429, 5e-5);
    ASSERT_EQ(surge.harmonics.size(), 20u);
    EXPECT_NEAR(surge.harmonics[8].rpm, 5595.95, 5e-3);
    EXPECT_NEAR(surge.harmonics[12].rpm, 3874.12, 5e-3);
    // The lobe's harmonics against a numerical integral of its lift over the turn.
    for (const int q : {1, 2, 5, 9}) { // the 9th all but 0 on this lobe
        double re = 0;
        double im = 0;
        const int n = 160000;
        for (int i = 0; i < n; ++i) {
            const double angle = -80 + 160.0 * (i + 0.5) / n;
            // The rows' lift, linear between them.
            const double below = std::floor(angle);
            const double y = lobeLift(7.62, below) +
                             (angle - below) * (lobeLift(7.62, below + 1) - lobeLift(7.62, below));
            const double t = angle * kPi / 180;
            re += y * std::cos(q * t);
            im -= y * std::sin(q * t);
        }
        const double width = 160.0 / n * kPi / 180;
        const double amplitude = q * q * std::hypot(re, im) * width / (2 * kPi);
        EXPECT_NEAR(surge.harmonics[static_cast<std::size_t>(q - 1)].amplitude, amplitude,
                    2e-3 * amplitude + 1e-9)
            << q;
    }
}

// The cam made for a speed leaves no residual at that speed, and one at another.
TEST(ValveDynamics, APolydyneCamFollowsAtItsSpeed) {
    const Lobe lobe = lobe345(7.62, 0.1);
    const auto profile = prepared(lobe);
    const profile::DynamicTrain undamped{2e6, 0, std::nullopt};
    const double rpm = 6000;
    const std::vector<profile::PolydyneRow> rows =
        profile::polydyneLift(profile, kTrain, undamped, rpm);
    ASSERT_GT(rows.size(), 1500u);
    std::vector<double> lifts;
    std::vector<double> angles;
    for (const profile::PolydyneRow& row : rows) {
        lifts.push_back(std::max(0.0, row.lift));
        angles.push_back(row.angle);
    }
    const std::size_t peak =
        static_cast<std::size_t>(std::max_element(lifts.begin(), lifts.end()) - lifts.begin());
    const auto cam = preparedTurning(lifts, peak, {}, angles, kMillimetres);
    const double own = profile::runDynamics(profile, kTrain, undamped, rpm).residual;
    EXPECT_LT(profile::runDynamics(cam, kTrain, undamped, rpm).residual, own / 100);
    // At 1.1 N it is a cam like any other: its residual no longer a hundredth of the profile's.
    const double ownFaster = profile::runDynamics(profile, kTrain, undamped, 1.1 * rpm).residual;
    EXPECT_GT(profile::runDynamics(cam, kTrain, undamped, 1.1 * rpm).residual, ownFaster / 100);
}

} // namespace
