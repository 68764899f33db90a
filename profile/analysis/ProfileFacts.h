#pragma once

#include "Expected.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What a designer checks on a lift profile: valve events at checking heights, the flanks'
// velocity, acceleration and jerk, and how far the two flanks differ. Positions are angles
// (start + index * step, in degrees) when a step is given, line indices otherwise.
namespace profile {

// How positions are counted and which heights are checked.
struct FactsOptions {
    std::optional<double> step; // degrees per line (> 0); none: positions in lines
    double start = 0;           // the first line's angle; used only with a step
    std::vector<double> heights{0.1, 1.0};
    // The lines of the smoothing window (odd, kFewestSmoothingLines to kMostSmoothingLines): the
    // derivatives from a cubic fitted to each window of lines; none: central differences.
    std::optional<int> smoothing;
};

inline constexpr int kFewestSmoothingLines = 5;
inline constexpr int kMostSmoothingLines = 1001;

// The smoothing limits as help texts and messages say them: "5 to 1001".
std::string smoothingLimits();

// A value and the position where it occurs.
struct LocatedValue {
    double value;
    double at;
};

// Where the lift rises through `height` before the peak and falls through it after; each part is
// none when the crossing lies outside the file or the peak stays below the height.
struct ValveEvent {
    double height;
    std::optional<double> opens;        // position
    std::optional<double> closes;       // position
    std::optional<double> duration;     // closes - opens, in degrees (lines)
    std::optional<double> centre;       // position of the midpoint
    std::optional<double> centreOffset; // midpoint minus peak, in degrees (lines)
};

// The extremes of the derivatives over one flank; none where the flank has no index at which the
// derivative is defined. Ties go to the lowest index.
struct FlankFacts {
    std::optional<LocatedValue> velocity; // opening: the largest; closing: the smallest
    std::optional<LocatedValue> accelerationMax;
    std::optional<LocatedValue> accelerationMin;
    std::optional<LocatedValue> jerk; // the largest in magnitude, its sign kept
};

// The facts of one split profile.
struct ProfileFacts {
    std::size_t lines = 0;
    std::size_t peak = 0;
    double peakPosition = 0;
    double peakLift = 0;
    std::optional<double> step;   // as given
    double start = 0;             // the first line's position: 0 without a step (or firstLine)
    std::optional<int> smoothing; // as given
    std::vector<ValveEvent> events;
    FlankFacts opening; // indices 0 to the peak
    FlankFacts closing; // the peak to the last index
    // v[peak + k] - v[peak - k] for k = 0 .. min(peak - 1, last - peak), the largest in magnitude;
    // `at` is its distance from the peak, k * step.
    std::optional<LocatedValue> flankDifference;
};

// The facts of `values` split at `peak` (a valid index, as findPeak gives it); the values are
// finite, as the split converts them. Computed in double precision as the defining formulas are
// written. A formula whose result leaves the range of double gives an infinity of the result's
// sign, or NaN where an intermediate step overflowed and the sign is lost; an extreme over values
// one of which is NaN is that NaN, at the first such position, since no value can be ranked
// against it. With `firstLine`, the first value is placed where that line (of another profile)
// lies: start + firstLine * step with a step, else at position firstLine.
ProfileFacts profileFacts(std::span<const double> values, std::size_t peak,
                          const FactsOptions& options, double firstLine = 0);

// Velocity and acceleration per degree (per line without a step) at each index: by central
// differences, or with a smoothing window the derivatives at the centre of the cubic fitted by
// least squares to the window's values (the Savitzky-Golay filter of order 3). NaN where they
// are not defined: the ends, where the stencil or the window does not fit.
struct DerivativeSeries {
    std::vector<double> velocity;
    std::vector<double> acceleration;
};
DerivativeSeries derivativeSeries(std::span<const double> values, const FactsOptions& options);

// How finely a profile's lift is written, and the acceleration its rounding can fake.
struct Resolution {
    double lift;              // 10^-k: every line is a whole multiple of it
    double accelerationNoise; // 2 * lift / step^2 (step 1 without one): from rounding alone
    bool warning; // the noise exceeds a tenth of the largest raw acceleration (there is one)
};

// The resolution of `values` whose lines are written to `places` decimal places (decimalPlaces
// of each line, the most of them), against their raw accelerations under `options`' step.
Resolution resolutionOf(std::span<const double> values, const FactsOptions& options, int places);

// A number as facts are shown to people: six significant digits, a full stop, no locale; beyond
// the range of double, the word for it (overflowWord).
std::string formatFact(double value);

// How a fact beyond the range of double is shown, in the text and in JSON: "+overflow" and
// "-overflow" for an infinity, "overflow" where the sign was lost (NaN); empty for a finite value.
std::string_view overflowWord(double value);

// A checked option number written with a full stop: a finite value, greater than 0 when
// `positive`. None when the text is not such a number.
std::optional<double> parseFactNumber(std::string_view text, bool positive);

// Checking heights written as "H[,H...]", each greater than 0; none when any is not.
std::optional<std::vector<double>> parseHeights(std::string_view text);

// Heights as parseHeights reads them: "0.1,1" for the default ones.
std::string heightsText(const std::vector<double>& heights);

// The facts options as the user wrote them, numbers with a full stop; each missing one takes its
// default (by line, start 0, the default heights).
struct FactsOptionTexts {
    std::optional<std::string_view> step;
    std::optional<std::string_view> start;
    std::optional<std::string_view> heights;
    std::optional<std::string_view> smoothing; // none: no smoothing
};

// The option that is wrong: the step (a number greater than 0), the start (a number), the
// heights (numbers greater than 0, separated by commas) or the smoothing (parseSmoothing).
enum class FactsField { None, Step, Start, Heights, Smoothing };

// A smoothing window written as a whole number of lines, odd, from kFewestSmoothingLines to
// kMostSmoothingLines; none when it is not.
std::optional<int> parseSmoothing(std::string_view text);

// The options the texts give, or the first that is wrong.
Expected<FactsOptions, FactsField> parseFactsOptions(const FactsOptionTexts& texts);

} // namespace profile
