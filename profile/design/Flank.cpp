#include "design/Flank.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <span>

namespace profile {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// A polynomial law's two parts: the lift's shape h(u) with h(0) = 0 and h(1) = 1, and the ramp's
// part g(u) with g'(0) = 1 and g(1) = 0, every other boundary derivative of either 0. The flank
// rises Hm h(u) + c1 g(u), c1 the ramp's velocity times the flank's angle.
constexpr std::array<double, 6> kShape345{0, 0, 0, 10, -15, 6};
constexpr std::array<double, 6> kRamp345{0, 1, 0, -6, 8, -3};
constexpr std::array<double, 8> kShape4567{0, 0, 0, 0, 35, -84, 70, -20};
constexpr std::array<double, 8> kRamp4567{0, 1, 0, 0, -20, 45, -36, 10};

// A function of u and its first three derivatives by u.
using Derived = std::array<double, 4>;

// The polynomial of `coefficients` (lowest power first) and its derivatives at u.
Derived polynomialAt(std::span<const double> coefficients, double u) {
    // Horner's rule carried to the derivatives: p, p', p'' / 2 and p''' / 6.
    Derived value{};
    for (std::size_t k = coefficients.size(); k-- > 0;) {
        value[3] = value[3] * u + value[2];
        value[2] = value[2] * u + value[1];
        value[1] = value[1] * u + value[0];
        value[0] = value[0] * u + coefficients[k];
    }
    return {value[0], value[1], 2 * value[2], 6 * value[3]};
}

Derived combined(double a, const Derived& p, double b, const Derived& q) {
    return {a * p[0] + b * q[0], a * p[1] + b * q[1], a * p[2] + b * q[2], a * p[3] + b * q[3]};
}

// The main flank's rise above the ramp and its derivatives by u, for a rise `rise` and the ramp's
// part `c1`; constant acceleration by its negative part where `second`.
Derived lawAt(const FlankShape& shape, double rise, double c1, double u, bool second) {
    switch (shape.law) {
    case FlankLaw::Polynomial345:
        return combined(rise, polynomialAt(kShape345, u), c1, polynomialAt(kRamp345, u));
    case FlankLaw::Polynomial4567:
        return combined(rise, polynomialAt(kShape4567, u), c1, polynomialAt(kRamp4567, u));
    case FlankLaw::Cycloidal: {
        const double angle = kTwoPi * u;
        return {rise * (u - std::sin(angle) / kTwoPi), rise * (1 - std::cos(angle)),
                rise * kTwoPi * std::sin(angle), rise * kTwoPi * kTwoPi * std::cos(angle)};
    }
    case FlankLaw::ConstantAcceleration:
        break;
    }
    const double f = shape.positiveFraction;
    if (!second) {
        return {rise * u * u / f, 2 * rise * u / f, 2 * rise / f, 0};
    }
    const double left = 1 - u;
    return {rise * (1 - left * left / (1 - f)), 2 * rise * left / (1 - f), -2 * rise / (1 - f), 0};
}

// The ramp's velocity where it ends and the main flank begins.
double rampEndVelocity(const Ramp& ramp) {
    return ramp.kind == RampKind::Velocity ? ramp.height / ramp.angle
                                           : ramp.height * std::numbers::pi / (2 * ramp.angle);
}

FlankPoint rampAt(const Ramp& ramp, double phi) {
    if (ramp.kind == RampKind::Velocity) {
        const double velocity = ramp.height / ramp.angle;
        return {velocity * phi, velocity, 0, 0};
    }
    const double k = std::numbers::pi / (2 * ramp.angle);
    const double h = ramp.height;
    return {h * (1 - std::cos(k * phi)), h * k * std::sin(k * phi), h * k * k * std::cos(k * phi),
            -h * k * k * k * std::sin(k * phi)};
}

} // namespace

std::optional<FlankLaw> flankLawNamed(std::string_view word) {
    for (FlankLaw law : {FlankLaw::Polynomial345, FlankLaw::Polynomial4567, FlankLaw::Cycloidal,
                         FlankLaw::ConstantAcceleration}) {
        if (word == flankLawWord(law)) {
            return law;
        }
    }
    return std::nullopt;
}

std::string_view flankLawWord(FlankLaw law) {
    switch (law) {
    case FlankLaw::Polynomial345:
        return "3-4-5";
    case FlankLaw::Polynomial4567:
        return "4-5-6-7";
    case FlankLaw::Cycloidal:
        return "cycloidal";
    case FlankLaw::ConstantAcceleration:
        break;
    }
    return "constant-acceleration";
}

bool takesRamp(FlankLaw law) {
    return law == FlankLaw::Polynomial345 || law == FlankLaw::Polynomial4567;
}

std::optional<RampKind> rampKindNamed(std::string_view word) {
    if (word == "velocity") {
        return RampKind::Velocity;
    }
    if (word == "cosine") {
        return RampKind::Cosine;
    }
    return std::nullopt;
}

std::string_view rampKindWord(RampKind kind) {
    return kind == RampKind::Velocity ? "velocity" : "cosine";
}

FlankPoint flankPieceAt(const Flank& flank, std::size_t piece, double phi) {
    if (flank.ramp && piece == 0) {
        return rampAt(*flank.ramp, phi);
    }
    const bool second = piece > (flank.ramp ? 1u : 0u);
    const double a = flank.angle;
    const double u = std::clamp((phi - flank.rampAngle()) / a, 0.0, 1.0);
    const double c1 = flank.ramp ? rampEndVelocity(*flank.ramp) * a : 0;
    const Derived rise = lawAt(flank.shape, flank.lift - flank.rampHeight(), c1, u, second);
    return {flank.rampHeight() + rise[0], rise[1] / a, rise[2] / (a * a), rise[3] / (a * a * a)};
}

FlankPoint flankAt(const Flank& flank, double phi) {
    const std::vector<double> breaks = flankBreaks(flank);
    std::size_t piece = 0;
    while (piece + 2 < breaks.size() && phi >= breaks[piece + 1]) {
        ++piece;
    }
    return flankPieceAt(flank, piece, phi);
}

std::vector<double> flankBreaks(const Flank& flank) {
    std::vector<double> breaks{0};
    if (flank.ramp) {
        breaks.push_back(flank.ramp->angle);
    }
    if (flank.shape.law == FlankLaw::ConstantAcceleration) {
        breaks.push_back(flank.rampAngle() + flank.shape.positiveFraction * flank.angle);
    }
    breaks.push_back(flank.length());
    return breaks;
}

} // namespace profile
