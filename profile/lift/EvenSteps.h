#pragma once

#include "ProfileError.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Profiles on even steps: the steps a table's rows take, and a profile's lifts taken again at
// evenly spaced angles between its rows. Pure: no files, no state.
namespace profile {

// Each row's own angle in degrees, strictly increasing, as a lift table gives them.
using RowAngles = std::span<const double>;

// The smallest and the largest step between neighbouring rows of a table.
struct StepRange {
    double smallest;
    double largest;
};

// The step range of `angles`; none for fewer than two rows.
std::optional<StepRange> stepRange(RowAngles angles);

// The step range of `angles` when its steps are not all equal: the largest exceeds the smallest
// by more than 1e-9 of itself (decimal angles such as 0.1, 0.2, 0.3 differ in their last bits
// and count as even). None for even steps or fewer than two rows.
std::optional<StepRange> unevenSteps(RowAngles angles);

// What a split says of uneven steps: "steps from 0.5 to 7.5 deg: the halves' lines are not
// evenly spaced".
std::string unevenStepsWarning(const StepRange& steps);

// How values between rows are found: the shape-preserving piecewise cubic Hermite with the
// slopes of Fritsch and Carlson as SciPy's PchipInterpolator takes them (a flank that rises
// keeps rising, no value passes its rows' range), straight lines between rows, or the cubic
// spline with not-a-knot ends (SciPy's CubicSpline default), which may overshoot.
enum class Interpolation { Pchip, Linear, Spline };

// The interpolation a word names: "pchip", "linear" or "spline"; none for another.
std::optional<Interpolation> interpolationNamed(std::string_view word);

// The cubic Hermite at the fraction t (0 to 1) of an interval `width` wide, from y0 with slope
// s0 to y1 with slope s1 (slopes per unit of the width).
inline double cubicHermite(double y0, double s0, double y1, double s1, double width, double t) {
    const double u = 1 - t;
    return (1 + 2 * t) * u * u * y0 + t * t * (3 - 2 * t) * y1 + width * t * u * (u * s0 - t * s1);
}

// What resampling asks for: the even step (> 0, in the rows' degrees) and the interpolation.
struct Resampling {
    double step = 1;
    Interpolation interpolation = Interpolation::Pchip;
};

// The most lines a resampled profile may have: 2^25, 256 MiB of lifts.
inline constexpr std::size_t kMostResampledLines = std::size_t{1} << 25;

// Where the lines of a profile on even steps lie: start + index * step, in degrees.
struct EvenLines {
    double start = 0;
    double step = 1;
};

// A profile on even steps: its first line's angle and each line's lift.
struct EvenProfile {
    double start = 0;
    std::vector<double> lifts;
};

// The lifts of rows at `angles` (strictly increasing, finite, as many as `lifts`) taken at
// angles.front() + k * step for k = 0, 1, ... while not past the last angle (an angle within
// 1e-9 step of it counts, and takes the last row's lift). Why not: fewer than two rows, or more
// than kMostResampledLines lines.
Result<EvenProfile> resample(RowAngles angles, std::span<const double> lifts,
                             const Resampling& resampling);

} // namespace profile
