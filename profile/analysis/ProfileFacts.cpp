/*
 * Derives a lift profile's facts and turns option texts into the options they are computed under.
 * profileFacts, tableFacts and preparedFacts each settle where the rows lie and which derivatives
 * belong to them, then hand both to factsAt, which finds the valve events, each flank's extremes
 * and the difference between the flanks. preparedFacts reuses derivatives already found; the other
 * two compute them. The rest formats results, estimates how much the lift's decimal places disturb
 * the acceleration, and parses text, where a failure comes back as an empty optional or the field
 * at fault.
 */
#include "analysis/ProfileFacts.h"

#include "analysis/Crossings.h"
#include "analysis/Derivatives.h"
#include "analysis/Extreme.h"
#include "analysis/LiftUnits.h"
#include "analysis/PreparedProfile.h"
#include "lift/LiftText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace profile {

namespace {

constexpr int kFactDigits = 6;

// The extremes over indices [first, last] of the file, each derivative where it is defined.
FlankFacts flankFacts(const Derivatives& derivatives, std::size_t first, std::size_t last,
                      bool opening, const Positions& positions) {
    // A row whose fit is out of reach leaves every extreme of its flank unknown.
    const auto crowded =
        std::lower_bound(derivatives.crowded.begin(), derivatives.crowded.end(), first);
    // The search needs the crowded rows in ascending order: it finds the first one at or after the
    // flank's start, which counts only if it is also within the flank. With crowded rows 3 and 9,
    // a flank from 4 to 8 finds 9 and keeps its extremes.
    if (crowded != derivatives.crowded.end() && *crowded <= last) {
        return {};
    }
    Extreme velocity(opening ? greater : less);
    Extreme accelerationMax(greater);
    Extreme accelerationMin(less);
    Extreme jerk(largerMagnitude);
    for (std::size_t i = std::max(first, derivatives.begin); i <= last && i < derivatives.end;
         ++i) {
        const double at = positions.at(i);
        velocity.offer(derivatives.velocity[i], at);
        accelerationMax.offer(derivatives.acceleration[i], at);
        accelerationMin.offer(derivatives.acceleration[i], at);
    }
    for (std::size_t i = std::max(first, derivatives.jerkBegin);
         i <= last && i < derivatives.jerkEnd; ++i) {
        jerk.offer(derivatives.jerk[i], positions.at(i));
    }
    return {velocity.best(), accelerationMax.best(), accelerationMin.best(), jerk.best()};
}

// The duration, centre and centre offset of an event that opens and closes.
void spanEvent(ValveEvent& event, const Crossing& opens, const Crossing& closes, std::size_t peak,
               const Positions& positions) {
    // On even positions the arithmetic stays in fractional indices and scales by the step at the
    // end, so the start adds no rounding to the duration. Crossings at 2.5 and 7.5 with step 2,
    // start 10 and peak 4 give a duration of 10, a centre of 20 and an offset of 2.
    if (positions.even()) {
        const double middle = (opens.index() + closes.index()) / 2;
        event.duration = (closes.index() - opens.index()) * positions.step;
        event.centre = positions.start + middle * positions.step;
        event.centreOffset = (middle - static_cast<double>(peak)) * positions.step;
        return;
    }
    // Both positions must already be set; valveEvent sets them before it calls this.
    event.duration = *event.closes - *event.opens;
    event.centre = (*event.opens + *event.closes) / 2;
    event.centreOffset = *event.centre - positions.at(peak);
}

ValveEvent valveEvent(std::span<const double> v, std::size_t peak, double h,
                      const Positions& positions) {
    ValveEvent event{h, {}, {}, {}, {}, {}};
    // A height above the peak lift is never reached, so the event holds the height alone; a height
    // equal to the peak still goes on to the search.
    if (h > v[peak]) {
        return event;
    }
    const std::optional<Crossing> opens = openingCrossing(v, peak, h);
    const std::optional<Crossing> closes = closingCrossing(v, peak, h);
    if (opens) {
        event.opens = positionOf(*opens, positions);
    }
    if (closes) {
        event.closes = positionOf(*closes, positions);
    }
    if (opens && closes) {
        spanEvent(event, *opens, *closes, peak, positions);
    }
    return event;
}

// Each closing row at distance d from the peak against the opening side (rows 1 to the peak)
// interpolated linearly at the same distance before it, wherever that is not before row 1.
std::optional<LocatedValue> flankDifferenceOnAngles(std::span<const double> v, RowAngles t,
                                                    std::size_t peak) {
    Extreme largest(largerMagnitude);
    std::size_t j = peak; // the opening row at or before the mirrored angle
    // With the peak at row 0 there is no opening side and t[1] might not exist, so the loop does
    // not run.
    for (std::size_t c = peak; peak > 0 && c < v.size(); ++c) {
        const double d = t[c] - t[peak];
        const double mirrored = t[peak] - d;
        if (!(mirrored >= t[1])) {
            break;
        }
        // This stops at row 1 at the latest, because the mirrored angle is not below t[1].
        while (t[j] > mirrored) {
            --j;
        }
        // At c = peak the match is exact, so j + 1 is not read there; an inexact match has j
        // before the peak, so j + 1 exists. For angles 0, 10, 20, 26 with lifts 0, 2, 5, 3 and the
        // peak at row 2, the last row has d = 6 and mirrors to 14, where the opening side is 2 +
        // 0.4 * 3 = 3.2, so -0.2 is offered at 6.
        const double opening =
            t[j] == mirrored ? v[j]
                             : v[j] + (mirrored - t[j]) / (t[j + 1] - t[j]) * (v[j + 1] - v[j]);
        largest.offer(v[c] - opening, d);
    }
    return largest.best();
}

std::optional<LocatedValue> flankDifference(std::span<const double> v, std::size_t peak,
                                            const Positions& positions) {
    if (!positions.even()) {
        return flankDifferenceOnAngles(v, positions.angles, peak);
    }
    Extreme largest(largerMagnitude);
    // k stays below the peak, so row 0 is left out as on angles: a peak at 3 compares rows 3, 4
    // and 5 with rows 3, 2 and 1.
    for (std::size_t k = 0; k < peak && peak + k < v.size(); ++k) {
        largest.offer(v[peak + k] - v[peak - k], static_cast<double>(k) * positions.step);
    }
    return largest.best();
}

// The facts of `values` split at `peak` with each index at `positions`, whose derivatives there
// are `derivatives`.
ProfileFacts factsAt(std::span<const double> values, std::size_t peak, const FactsOptions& options,
                     const Positions& positions, const Derivatives& derivatives) {
    ProfileFacts facts;
    facts.lines = values.size();
    facts.peak = peak;
    facts.peakPosition = positions.at(peak);
    facts.peakLift = values[peak];
    if (positions.even()) {
        facts.start = positions.start;
    } else {
        facts.start = positions.angles.front() + positions.offset;
    }
    for (const double height : options.heights) {
        facts.events.push_back(valveEvent(values, peak, height, positions));
    }
    facts.smoothing = options.smoothing;
    facts.opening = flankFacts(derivatives, 0, peak, true, positions);
    facts.closing = flankFacts(derivatives, peak, values.size() - 1, false, positions);
    facts.crowdedRows = derivatives.crowded.size();
    if (!derivatives.crowded.empty()) {
        facts.firstCrowded = positions.at(derivatives.crowded.front());
    }
    facts.flankDifference = flankDifference(values, peak, positions);
    return facts;
}

} // namespace

std::string crowdedText(const ProfileFacts& facts) {
    if (facts.crowdedRows == 0) {
        return {};
    }
    const bool one = facts.crowdedRows == 1;
    return std::string(kCrowdedWindows) + " on " + std::to_string(facts.crowdedRows) +
           (one ? " row, at " : " rows, the first at ") + formatFact(facts.firstCrowded) +
           (one ? ": the derivatives of its flank are none"
                : ": the derivatives of the flanks holding them are none");
}

ProfileFacts profileFacts(std::span<const double> values, std::size_t peak,
                          const FactsOptions& options, double firstLine) {
    const double step = options.step.value_or(1.0);
    const Positions positions{firstPosition(options) + firstLine * step, step, {}, 0};
    ProfileFacts facts = factsAt(values, peak, options, positions,
                                 derivativesOf(values, positions, options.smoothing));
    facts.step = options.step;
    return facts;
}

ProfileFacts tableFacts(std::span<const double> values, RowAngles angles, std::size_t peak,
                        const FactsOptions& options, double angleOffset) {
    const Positions positions = tablePositions(angles, angleOffset);
    ProfileFacts facts = factsAt(values, peak, options, positions,
                                 derivativesOf(values, positions, options.smoothing));
    facts.tableAngles = true;
    facts.steps = stepRange(angles);
    if (positions.even()) {
        facts.step = positions.step;
    }
    return facts;
}

ProfileFacts preparedFacts(const PreparedProfile& profile) {
    const ConventionalProfile& valve = profile.valve;
    const bool table = !valve.angles.empty();
    const Positions positions = positionsOf(valve.options, valve.angles);
    ProfileFacts facts =
        factsAt(valve.lifts, profile.peak, valve.options, positions, profile.derivatives());
    facts.step = valve.options.step;
    if (table) {
        facts.tableAngles = true;
        facts.steps = stepRange(valve.angles);
        // A table reports a single step only where its angles are even; otherwise the range in
        // steps has to serve.
        facts.step = positions.even() ? std::optional(positions.step) : std::nullopt;
    }
    return facts;
}

DerivativeSeries derivativeSeries(std::span<const double> values, const FactsOptions& options,
                                  RowAngles angles) {
    Derivatives derivatives =
        derivativesOf(values, positionsOf(options, angles), options.smoothing);
    return {std::move(derivatives.velocity), std::move(derivatives.acceleration)};
}

Resolution resolutionOf(std::span<const double> values, const FactsOptions& options, int places,
                        RowAngles angles, double liftScale) {
    // The powers of ten as literals: the C library's pow differs between platforms.
    static constexpr double kTenths[] = {1,    1e-1, 1e-2, 1e-3,  1e-4,  1e-5, 1e-6,
                                         1e-7, 1e-8, 1e-9, 1e-10, 1e-11, 1e-12};
    // The places are held to 0 to 12, the range of the table, so the index cannot leave it.
    const double lift =
        liftScale * kTenths[std::clamp(places, 0, static_cast<int>(std::size(kTenths)) - 1)];
    const Positions positions = positionsOf(options, angles);
    const std::optional<StepRange> steps = stepRange(angles);
    // Uneven angles use their smallest step, where rounding disturbs the acceleration most.
    const double d = positions.even() || !steps ? positions.step : steps->smallest;
    // Lifts rounded to their last place are off by up to half of it, so a second difference a - 2b
    // + c is off by up to twice that place, divided by the squared step. Three places at step 0.5
    // and scale 1 give 2 * 0.001 / 0.25 = 0.008.
    const double noise = 2 * lift / (d * d);
    // The raw accelerations alone, where their stencil fits: none at all for fewer than three
    // values; NaN (an overflow whose sign was lost) is skipped.
    const Derivatives raw = derivativesOf(values, positions, std::nullopt);
    std::optional<double> largest;
    for (std::size_t i = raw.begin; i < raw.end; ++i) {
        const double acceleration = std::fabs(raw.acceleration[i]);
        if (!std::isnan(acceleration)) {
            largest = std::fmax(largest.value_or(0), acceleration);
        }
    }
    // The flag is set when the noise is above a tenth of the largest acceleration: a noise of
    // 0.008 sets it when the largest is below 0.08. With no acceleration at all the flag is false.
    return {lift, noise, largest && noise > *largest / 10};
}

std::string_view overflowWord(double value) {
    if (std::isnan(value)) {
        return "overflow";
    }
    if (std::isinf(value)) {
        return value > 0 ? "+overflow" : "-overflow";
    }
    return {};
}

std::string smoothingLimits() {
    return std::to_string(kFewestSmoothingLines) + " to " + std::to_string(kMostSmoothingLines);
}

std::string roundTripFact(double value) {
    return std::isfinite(value) ? roundTripText(value) : std::string(overflowWord(value));
}

std::string formatFact(double value) {
    if (!std::isfinite(value)) {
        return std::string(overflowWord(value));
    }
    return significantText(value, kFactDigits);
}

// Text without a digit is refused before it is read, and the value must be finite, and above 0
// where `positive` is set.
std::optional<double> parseFactNumber(std::string_view text, bool positive) {
    // A lone full stop is a lift line's 0, not a number someone wrote.
    const LiftScan scan = scanLift(text, ".");
    if (scan.integerDigits.empty() && scan.fractionDigits.empty()) {
        return std::nullopt;
    }
    const LiftReading reading = readLift(text, ".");
    if (reading && std::isfinite(*reading) && (!positive || *reading > 0)) {
        return *reading;
    }
    return std::nullopt;
}

std::optional<std::vector<double>> parseHeights(std::string_view text,
                                                std::optional<LiftUnit> unit) {
    std::vector<double> heights;
    // The bound is inclusive so that a trailing comma yields one more, empty piece: "1,2," is
    // split into "1", "2" and "", and each piece must parse for the list to be accepted.
    for (std::size_t from = 0; from <= text.size();) {
        const std::size_t comma = std::min(text.find(',', from), text.size());
        const std::optional<double> height =
            parseLength(text.substr(from, comma - from), unit, true);
        if (!height) {
            return std::nullopt;
        }
        heights.push_back(*height);
        from = comma + 1;
    }
    return heights;
}

} // namespace profile

namespace profile {

std::string heightsText(const std::vector<double>& heights) {
    std::string text;
    for (const double height : heights) {
        text += (text.empty() ? "" : ",") + formatFact(height);
    }
    return text;
}

std::optional<int> parseSmoothing(std::string_view text) {
    const std::optional<double> lines = parseFactNumber(text, true);
    // The range is tested before the cast to int, so the cast sees a value within the limits.
    // There, 7.5 fails the whole number test and 8 the odd test.
    if (!lines || *lines < kFewestSmoothingLines || *lines > kMostSmoothingLines ||
        *lines != std::floor(*lines) || static_cast<int>(*lines) % 2 == 0) {
        return std::nullopt;
    }
    return static_cast<int>(*lines);
}

// The fields are read in the order step, start, heights, smoothing, and the first that fails is
// the one named. A text that is absent leaves its option at the default.
Expected<FactsOptions, FactsField> parseFactsOptions(const FactsOptionTexts& texts) {
    using Result = Expected<FactsOptions, FactsField>;
    FactsOptions options;
    if (texts.step) {
        options.step = parseFactNumber(*texts.step, true);
        if (!options.step) {
            return Result::failure(FactsField::Step);
        }
    }
    if (texts.start) {
        const std::optional<double> start = parseFactNumber(*texts.start, false);
        if (!start) {
            return Result::failure(FactsField::Start);
        }
        options.start = *start;
    }
    if (texts.heights) {
        std::optional<std::vector<double>> heights = parseHeights(*texts.heights, texts.unit);
        if (!heights) {
            return Result::failure(FactsField::Heights);
        }
        options.heights = std::move(*heights);
    }
    if (texts.smoothing) {
        options.smoothing = parseSmoothing(*texts.smoothing);
        if (!options.smoothing) {
            return Result::failure(FactsField::Smoothing);
        }
    }
    return options;
}

} // namespace profile
