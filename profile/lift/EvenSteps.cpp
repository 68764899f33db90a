#include "lift/EvenSteps.h"

#include "lift/LiftText.h"

#include <algorithm>
#include <cmath>

namespace profile {

namespace {

// How far steps may differ and still count as equal, and an angle pass the last row and still
// count as on it, relative to the step.
constexpr double kStepTolerance = 1e-9;

// Lifts above 2^kLargestExponent in magnitude are scaled down by a power of two for the
// interpolation, so that their differences and slopes stay within the range of double.
constexpr int kLargestExponent = 512;

// The rows' (scaled) lifts, and each interval's width and secant slope.
struct Rows {
    std::span<const double> y; // the lifts, or `scaled`
    std::vector<double> scaled;
    std::vector<double> h;
    std::vector<double> delta;

    std::size_t size() const { return y.size(); }
};

// -1, 0 or 1 as `value` is negative, 0 or positive.
int signOf(double value) {
    return (value > 0) - (value < 0);
}

// The end slope of the shape-preserving cubic: a three-point estimate from the end interval
// (width h0, secant m0) and its neighbour (h1, m1), kept to the secant's sign and, where the
// secants differ in sign, to three times the end secant.
double pchipEndSlope(double h0, double h1, double m0, double m1) {
    const double slope = ((2 * h0 + h1) * m0 - h0 * m1) / (h0 + h1);
    if (signOf(slope) != signOf(m0)) {
        return 0;
    }
    if (signOf(m0) != signOf(m1) && std::fabs(slope) > std::fabs(3 * m0)) {
        return 3 * m0;
    }
    return slope;
}

// The shape-preserving cubic's slope at each row: the weighted harmonic mean of the secants on
// either side, 0 where they differ in sign or one is 0; the end rule at the first and last.
std::vector<double> pchipSlopes(const Rows& rows) {
    const std::size_t n = rows.size();
    const std::vector<double>& h = rows.h;
    const std::vector<double>& m = rows.delta;
    std::vector<double> slopes(n, m[0]);
    if (n == 2) {
        return slopes; // a straight line
    }
    for (std::size_t k = 1; k + 1 < n; ++k) {
        if (signOf(m[k - 1]) != signOf(m[k]) || m[k - 1] == 0 || m[k] == 0) {
            slopes[k] = 0;
            continue;
        }
        const double w1 = 2 * h[k] + h[k - 1];
        const double w2 = h[k] + 2 * h[k - 1];
        slopes[k] = (w1 + w2) / (w1 / m[k - 1] + w2 / m[k]);
    }
    slopes[0] = pchipEndSlope(h[0], h[1], m[0], m[1]);
    slopes[n - 1] = pchipEndSlope(h[n - 2], h[n - 3], m[n - 2], m[n - 3]);
    return slopes;
}

// The tridiagonal system of the spline's slopes, one row per row of the profile: sub-diagonal a,
// diagonal b, super-diagonal c, right-hand side r.
struct Tridiagonal {
    std::vector<double> a, b, c, r;
};

// The spline's slope equations: continuity of the second derivative at interior rows, and the
// third derivative's continuity at the second and the last but one rows (not-a-knot).
Tridiagonal splineSystem(const Rows& rows) {
    const std::size_t n = rows.size();
    const std::vector<double>& h = rows.h;
    const std::vector<double>& m = rows.delta;
    Tridiagonal system{std::vector<double>(n), std::vector<double>(n), std::vector<double>(n),
                       std::vector<double>(n)};
    const double first = h[0] + h[1];
    system.b[0] = h[1];
    system.c[0] = first;
    system.r[0] = ((h[0] + 2 * first) * h[1] * m[0] + h[0] * h[0] * m[1]) / first;
    for (std::size_t i = 1; i + 1 < n; ++i) {
        system.a[i] = h[i];
        system.b[i] = 2 * (h[i - 1] + h[i]);
        system.c[i] = h[i - 1];
        system.r[i] = 3 * (h[i] * m[i - 1] + h[i - 1] * m[i]);
    }
    const double last = h[n - 3] + h[n - 2];
    system.a[n - 1] = last;
    system.b[n - 1] = h[n - 3];
    system.r[n - 1] =
        (h[n - 2] * h[n - 2] * m[n - 3] + (2 * last + h[n - 2]) * h[n - 3] * m[n - 2]) / last;
    return system;
}

// Solves `system` by elimination down its diagonal (its pivots stay positive) and substitution
// back up.
std::vector<double> solve(Tridiagonal system) {
    const std::size_t n = system.b.size();
    for (std::size_t i = 1; i < n; ++i) {
        const double factor = system.a[i] / system.b[i - 1];
        system.b[i] -= factor * system.c[i - 1];
        system.r[i] -= factor * system.r[i - 1];
    }
    std::vector<double> x(n);
    x[n - 1] = system.r[n - 1] / system.b[n - 1];
    for (std::size_t i = n - 1; i-- > 0;) {
        x[i] = (system.r[i] - system.c[i] * x[i + 1]) / system.b[i];
    }
    return x;
}

// The not-a-knot spline's slope at each row: a straight line for two rows, the parabola
// through three, else the tridiagonal system.
std::vector<double> splineSlopes(const Rows& rows) {
    const std::size_t n = rows.size();
    const std::vector<double>& h = rows.h;
    const std::vector<double>& m = rows.delta;
    if (n == 2) {
        return {m[0], m[0]};
    }
    if (n == 3) {
        const double middle = (h[1] * m[0] + h[0] * m[1]) / (h[0] + h[1]);
        return {2 * m[0] - middle, middle, 2 * m[1] - middle};
    }
    return solve(splineSystem(rows));
}

// The power of two the lifts are scaled by for the interpolation: 1 unless some lift is so large
// that differences of two could overflow.
int scaleExponent(std::span<const double> lifts) {
    double largest = 0;
    for (const double lift : lifts) {
        largest = std::max(largest, std::fabs(lift));
    }
    int exponent = 0;
    std::frexp(largest, &exponent);
    return exponent > kLargestExponent ? kLargestExponent - exponent : 0;
}

// The rows with their intervals' widths and secants, the lifts scaled by 2^exponent.
Rows rowsOf(RowAngles angles, std::span<const double> lifts, int exponent) {
    Rows rows{
        lifts, {}, std::vector<double>(lifts.size() - 1), std::vector<double>(lifts.size() - 1)};
    if (exponent != 0) {
        rows.scaled.resize(lifts.size());
        std::transform(lifts.begin(), lifts.end(), rows.scaled.begin(),
                       [exponent](double lift) { return std::ldexp(lift, exponent); });
        rows.y = rows.scaled;
    }
    for (std::size_t k = 0; k + 1 < lifts.size(); ++k) {
        rows.h[k] = angles[k + 1] - angles[k];
        rows.delta[k] = (rows.y[k + 1] - rows.y[k]) / rows.h[k];
    }
    return rows;
}

// The number of lines at angles.front() + k * step up to the last angle; none beyond
// kMostResampledLines.
std::optional<std::size_t> resampledLines(RowAngles angles, double step) {
    const double steps = (angles.back() - angles.front()) / step + kStepTolerance;
    if (!(steps < static_cast<double>(kMostResampledLines))) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(steps) + 1;
}

} // namespace

std::optional<Interpolation> interpolationNamed(std::string_view word) {
    if (word == "pchip") {
        return Interpolation::Pchip;
    }
    if (word == "linear") {
        return Interpolation::Linear;
    }
    if (word == "spline") {
        return Interpolation::Spline;
    }
    return std::nullopt;
}

std::optional<StepRange> stepRange(RowAngles angles) {
    if (angles.size() < 2) {
        return std::nullopt;
    }
    StepRange range{angles[1] - angles[0], angles[1] - angles[0]};
    for (std::size_t i = 2; i < angles.size(); ++i) {
        const double step = angles[i] - angles[i - 1];
        range.smallest = std::min(range.smallest, step);
        range.largest = std::max(range.largest, step);
    }
    return range;
}

std::optional<StepRange> unevenSteps(RowAngles angles) {
    const std::optional<StepRange> range = stepRange(angles);
    if (range && range->largest - range->smallest > kStepTolerance * range->largest) {
        return range;
    }
    return std::nullopt;
}

std::string unevenStepsWarning(const StepRange& steps) {
    // Six significant digits: the decimals a table's angles are written with, without the last
    // bits their differences carry.
    const auto shown = [](double value) { return significantText(value, 6); };
    return "steps from " + shown(steps.smallest) + " to " + shown(steps.largest) +
           " deg: the halves' lines are not evenly spaced";
}

Result<EvenProfile> resample(RowAngles angles, std::span<const double> lifts,
                             const Resampling& resampling) {
    if (lifts.size() < 2) {
        return Unexpected{ProfileError("resampling needs two rows or more")};
    }
    const std::optional<std::size_t> lines = resampledLines(angles, resampling.step);
    if (!lines) {
        return Unexpected{ProfileError("resampling at " + roundTripText(resampling.step) +
                                       " deg would give more than " +
                                       std::to_string(kMostResampledLines) + " lines")};
    }
    const int exponent = scaleExponent(lifts);
    const Rows rows = rowsOf(angles, lifts, exponent);
    std::vector<double> slopes;
    if (resampling.interpolation == Interpolation::Pchip) {
        slopes = pchipSlopes(rows);
    } else if (resampling.interpolation == Interpolation::Spline) {
        slopes = splineSlopes(rows);
    }
    EvenProfile even{angles.front(), std::vector<double>(*lines)};
    std::size_t k = 0; // the interval of the angle
    for (std::size_t line = 0; line < *lines; ++line) {
        const double at =
            std::min(angles.front() + static_cast<double>(line) * resampling.step, angles.back());
        while (k + 2 < angles.size() && at > angles[k + 1]) {
            ++k;
        }
        const double t = std::clamp((at - angles[k]) / rows.h[k], 0.0, 1.0);
        const double y0 = rows.y[k];
        const double y1 = rows.y[k + 1];
        double value = 0;
        switch (resampling.interpolation) {
        case Interpolation::Linear:
            value = t == 1 ? y1 : y0 + t * (y1 - y0);
            break;
        case Interpolation::Pchip:
        case Interpolation::Spline:
            value = cubicHermite(y0, slopes[k], y1, slopes[k + 1], rows.h[k], t);
            break;
        }
        even.lifts[line] = exponent == 0 ? value : std::ldexp(value, -exponent);
        if (resampling.interpolation == Interpolation::Pchip) {
            // Between its rows' lifts, whatever the rounding (and the scaling) did.
            even.lifts[line] = std::clamp(even.lifts[line], std::min(lifts[k], lifts[k + 1]),
                                          std::max(lifts[k], lifts[k + 1]));
        }
        if (!std::isfinite(even.lifts[line])) {
            return Unexpected{ProfileError("resampling overflows: a lift between the rows is "
                                           "beyond the range of numbers")};
        }
    }
    return even;
}

} // namespace profile
