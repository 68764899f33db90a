#pragma once

#include "Expected.h"
#include "lift/EvenSteps.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What a designer checks on a lift profile: valve events at checking heights, the flanks'
// velocity, acceleration and jerk, and how far the two flanks differ. Positions are angles
// (start + index * step, in degrees) when a step is given, a table's own angles for a table, line
// indices otherwise.
namespace profile {

enum class LiftUnit;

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

// A located value's value, and its position; none for none.
inline std::optional<double> valueOf(const std::optional<LocatedValue>& located) {
    return located ? std::optional(located->value) : std::nullopt;
}
inline std::optional<double> positionOf(const std::optional<LocatedValue>& located) {
    return located ? std::optional(located->at) : std::nullopt;
}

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

// The area under the valve lift while it is off its seat, in lift times degrees (lines): from
// where it leaves its seat to the peak, and from the peak to where it meets it again.
struct LiftArea {
    double opening = 0;
    double closing = 0;
    double total = 0;
    std::optional<double>
        meanLift; // total / the seat duration, where the valve seats on both sides
    std::optional<double> fullness; // meanLift / the peak valve lift
};

// The facts of one split profile.
struct ProfileFacts {
    std::size_t lines = 0;
    std::size_t peak = 0;
    double peakPosition = 0;
    double peakLift = 0;
    std::optional<double> step;     // as given; for a table, its step when every step is equal
    double start = 0;               // the first line's position: 1 without a step (or firstLine)
    bool tableAngles = false;       // positions are a table's own angles
    std::optional<StepRange> steps; // a table's, when it has two rows or more
    std::optional<int> smoothing;   // as given
    std::vector<ValveEvent> events;
    FlankFacts opening; // indices 0 to the peak
    FlankFacts closing; // the peak to the last index
    // v[peak + k] - v[peak - k] for k = 0 .. min(peak - 1, last - peak), the largest in magnitude;
    // `at` is its distance from the peak, k * step. For a table, each closing row c at distance
    // d = t[c] - t[peak] against the opening side (rows 1 to the peak) interpolated linearly at
    // t[peak] - d, wherever that is not before row 1.
    std::optional<LocatedValue> flankDifference;
    // Smoothed on a table's angles: how many rows' windows crowd too close beside a long step for
    // the fit to be reached (kCrowdedWindows), and where the first lies. A flank holding one has
    // no velocity, acceleration or jerk.
    std::size_t crowdedRows = 0;
    double firstCrowded = 0;
    // The lift area, where the report finds it from the lobe lifts (liftArea); none where the
    // valve never lifts.
    std::optional<LiftArea> area;
};

// Why a flank's derivatives are none where its rows' windows crowd.
inline constexpr std::string_view kCrowdedWindows = "the window's angles crowd too close to fit";

// What the facts say of crowded windows, where there are any: "the window's angles crowd too
// close to fit on 1 row, at 2e-06: the derivatives of its flank are none"; empty without.
std::string crowdedText(const ProfileFacts& facts);

// The facts of `values` split at `peak` (a valid index, as findPeak gives it); the values are
// finite, as the split converts them. Computed in double precision as the defining formulas are
// written. A formula whose result leaves the range of double gives an infinity of the result's
// sign, or NaN where an intermediate step overflowed and the sign is lost; an extreme over values
// one of which is NaN is that NaN, at the first such position, since no value can be ranked
// against it. With `firstLine`, the first value is placed where that line (of another profile)
// lies: start + firstLine * step with a step, else at position 1 + firstLine (lines count from 1).
ProfileFacts profileFacts(std::span<const double> values, std::size_t peak,
                          const FactsOptions& options, double firstLine = 0);

// The facts of a table's lifts `values` at `angles` (one per value), split at `peak`, every angle
// moved on by `angleOffset`; the options' step and start are not used. Events interpolate between
// rows, derivatives follow each row's own steps (three-point differences on uneven steps, or the
// cubic fitted by least squares to each window of rows against their angles). When every step is
// equal, exactly profileFacts with that step and the first angle as the start.
ProfileFacts tableFacts(std::span<const double> values, RowAngles angles, std::size_t peak,
                        const FactsOptions& options, double angleOffset = 0);

struct PreparedProfile;

// The facts of a prepared profile's valve lifts in the reported degrees, on its derivatives:
// exactly profileFacts of them, or for a table tableFacts.
ProfileFacts preparedFacts(const PreparedProfile& profile);

// Velocity and acceleration per degree (per line without a step) at each index: by central
// differences, or with a smoothing window the derivatives at the centre of the cubic fitted by
// least squares to the window's values (the Savitzky-Golay filter of order 3). NaN where they
// are not defined: the ends, where the stencil or the window does not fit. With `angles`, as
// tableFacts finds them on a table's own angles.
struct DerivativeSeries {
    std::vector<double> velocity;
    std::vector<double> acceleration;
};
DerivativeSeries derivativeSeries(std::span<const double> values, const FactsOptions& options,
                                  RowAngles angles = {});

// How finely a profile's lift is written, and the acceleration its rounding can fake.
struct Resolution {
    double lift;              // 10^-k: every line is a whole multiple of it
    double accelerationNoise; // 2 * lift / step^2 (step 1 without one, a table's smallest step):
                              // from rounding alone
    bool warning; // the noise exceeds a tenth of the largest raw acceleration (there is one)
};

// The resolution of `values` whose lines are written to `places` decimal places (decimalPlaces
// of each line, the most of them), against their raw accelerations under `options`' step, or on
// a table's `angles`; the values being the lines' lifts times `liftScale` (a rocker ratio), so is
// their step.
Resolution resolutionOf(std::span<const double> values, const FactsOptions& options, int places,
                        RowAngles angles = {}, double liftScale = 1);

// A number as facts are shown to people: six significant digits, a full stop, no locale; beyond
// the range of double, the word for it (overflowWord).
std::string formatFact(double value);

// A number in its shortest round-trip form (roundTripText); beyond the range of double, the word
// for it (overflowWord).
std::string roundTripFact(double value);

// How a fact beyond the range of double is shown, in the text and in JSON: "+overflow" and
// "-overflow" for an infinity, "overflow" where the sign was lost (NaN); empty for a finite value.
std::string_view overflowWord(double value);

// A checked option number written with a full stop: a finite value with at least one digit,
// greater than 0 when `positive`. None when the text is not such a number.
std::optional<double> parseFactNumber(std::string_view text, bool positive);

// Checking heights written as "H[,H...]", each a length greater than 0 in `unit` (parseLength: a
// unit suffix needs a unit); none when any is not.
std::optional<std::vector<double>> parseHeights(std::string_view text,
                                                std::optional<LiftUnit> unit = std::nullopt);

// Heights as parseHeights reads them: "0.1,1" for the default ones.
std::string heightsText(const std::vector<double>& heights);

// The facts options as the user wrote them, numbers with a full stop; each missing one takes its
// default (by line, start 0, the default heights).
struct FactsOptionTexts {
    std::optional<std::string_view> step;
    std::optional<std::string_view> start;
    std::optional<std::string_view> heights;
    std::optional<std::string_view> smoothing; // none: no smoothing
    std::optional<LiftUnit> unit;              // the lifts', which the heights are in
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
