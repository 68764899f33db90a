/*
 * Derives the figures of a lift curve from evenly spaced samples and the index of its peak, and
 * converts the options and results from and to text. profileFacts sets up the positions, then
 * finds the crossings for the requested heights, the extreme derivatives on both sides of the peak
 * and the largest difference between the sides. The stencils are shared with derivativeSeries, so
 * both give the same derivatives. The peak must be a valid index into a non-empty series, as it is
 * used unchecked.
 */
#include "ProfileFacts.h"

#include "LiftText.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace profile {

namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();
constexpr int kFactDigits = 6;

// The stencils, per degree with step d, exactly as the definitions write them.
double velocityAt(std::span<const double> v, std::size_t i, double d) {
    // Needs a neighbour on both sides, so the callers keep i from 1 to size - 2. Samples 0, 1, 4
    // with d = 1 give 2 at the middle.
    return (v[i + 1] - v[i - 1]) / (2 * d);
}

double accelerationAt(std::span<const double> v, std::size_t i, double d) {
    return (v[i + 1] - 2 * v[i] + v[i - 1]) / (d * d);
}

double jerkAt(std::span<const double> v, std::size_t i, double d) {
    // Reaches two samples to either side. The cubes 0, 1, 8, 27, 64 with d = 1 give (64 - 54 + 2 -
    // 0) / 2 = 6 at the middle.
    return (v[i + 2] - 2 * v[i + 1] + 2 * v[i - 1] - v[i - 2]) / (2 * d * d * d);
}

// Positions along the file: index x (fractional) lies at start + x * step.
struct Positions {
    double start;
    double step;

    double at(double index) const { return start + index * step; }
    double at(std::size_t index) const { return at(static_cast<double>(index)); }
};

// Keeps the value that `better` prefers over all values offered, the first of equals.
template <typename Better> class Extreme {
public:
    explicit Extreme(Better better) : better_(better) {}

    void offer(double value, double at) {
        // Once a NaN is held it stays, and the test below lets the first one displace any number,
        // so an overflow in the series shows in the result. Comparisons alone would ignore it,
        // being false for NaN.
        if (best_ && std::isnan(best_->value)) {
            return;
        }
        if (!best_ || std::isnan(value) || better_(value, best_->value)) {
            best_ = LocatedValue{value, at};
        }
    }
    std::optional<LocatedValue> best() const { return best_; }

private:
    Better better_;
    std::optional<LocatedValue> best_;
};

bool greater(double a, double b) {
    return a > b;
}
bool less(double a, double b) {
    return a < b;
}
// Only the comparison ignores the sign; the value kept has it, so -3 beats 2 and is reported as
// -3.
bool largerMagnitude(double a, double b) {
    return std::fabs(a) > std::fabs(b);
}

// The extremes over indices [first, last] of the file, each derivative where its stencil fits.
FlankFacts flankFacts(std::span<const double> v, std::size_t first, std::size_t last, bool opening,
                      const Positions& positions) {
    const std::size_t n = v.size();
    const double d = positions.step;
    // Lift rises while opening and falls while closing, so the closing side looks for the most
    // negative velocity.
    Extreme velocity(opening ? greater : less);
    Extreme accelerationMax(greater);
    Extreme accelerationMin(less);
    Extreme jerk(largerMagnitude);
    // Index 0 and the last index lack a neighbour and are skipped. With fewer than three values
    // nothing is offered and the results stay empty; the jerk needs at least five.
    for (std::size_t i = std::max<std::size_t>(first, 1); i <= last && i + 1 < n; ++i) {
        const double at = positions.at(i);
        velocity.offer(velocityAt(v, i, d), at);
        const double acceleration = accelerationAt(v, i, d);
        accelerationMax.offer(acceleration, at);
        accelerationMin.offer(acceleration, at);
        if (i >= 2 && i + 2 < n) {
            jerk.offer(jerkAt(v, i, d), at);
        }
    }
    return {velocity.best(), accelerationMax.best(), accelerationMin.best(), jerk.best()};
}

// The fractional index where the lift rises through `h` before the peak.
std::optional<double> openingCrossing(std::span<const double> v, std::size_t peak, double h) {
    // Searches outwards from the peak, so with several crossings the nearest one counts. The
    // decrement inside the test gives peak - 1 down to 0 without wrapping the unsigned index.
    for (std::size_t i = peak; i-- > 0;) {
        if (v[i] < h) {
            // Linear between the two samples. valveEvent has ruled out h above the peak, so v[i +
            // 1] is at least h and the divisor is positive. With v[2] = 1, v[3] = 3 and h = 2 the
            // result is 2.5.
            return static_cast<double>(i) + (h - v[i]) / (v[i + 1] - v[i]);
        }
    }
    return std::nullopt;
}

// The fractional index where the lift falls through `h` after the peak.
std::optional<double> closingCrossing(std::span<const double> v, std::size_t peak, double h) {
    for (std::size_t j = peak + 1; j < v.size(); ++j) {
        if (v[j] < h) {
            // The mirror of the opening case: v[j - 1] is at least h and v[j] below it. With v[4]
            // = 3, v[5] = 1 and h = 2 the result is 4.5.
            return static_cast<double>(j - 1) + (v[j - 1] - h) / (v[j - 1] - v[j]);
        }
    }
    return std::nullopt;
}

ValveEvent valveEvent(std::span<const double> v, std::size_t peak, double h,
                      const Positions& positions) {
    ValveEvent event{h, {}, {}, {}, {}, {}};
    // A height the lift does not reach keeps its entry, with the other fields empty. A height
    // equal to the peak goes on.
    if (h > v[peak]) {
        return event;
    }
    const std::optional<double> opens = openingCrossing(v, peak, h);
    const std::optional<double> closes = closingCrossing(v, peak, h);
    if (opens) {
        event.opens = positions.at(*opens);
    }
    if (closes) {
        event.closes = positions.at(*closes);
    }
    // A curve that starts or ends at or above h lacks one crossing and gets no duration or centre.
    // Crossings 2.5 and 7.5 with peak 4 and step 0.5 give duration 2.5 and centre offset 0.5,
    // positive because the centre lies after the peak.
    if (opens && closes) {
        const double middle = (*opens + *closes) / 2;
        event.duration = (*closes - *opens) * positions.step;
        event.centre = positions.at(middle);
        event.centreOffset = (middle - static_cast<double>(peak)) * positions.step;
    }
    return event;
}

std::optional<LocatedValue> flankDifference(std::span<const double> v, std::size_t peak,
                                            const Positions& positions) {
    Extreme largest(largerMagnitude);
    // Compares samples at equal distance k from the peak; a positive result means the closing side
    // is higher. k = 0 offers 0, so a symmetric curve yields 0 at distance 0, while a peak at
    // index 0 yields nothing.
    for (std::size_t k = 0; k < peak && peak + k < v.size(); ++k) {
        largest.offer(v[peak + k] - v[peak - k], static_cast<double>(k) * positions.step);
    }
    return largest.best();
}

} // namespace

ProfileFacts profileFacts(std::span<const double> values, std::size_t peak,
                          const FactsOptions& options) {
    // Without a step, positions are plain indices counted from 0 and the start option is not used.
    const Positions positions{options.step ? options.start : 0.0, options.step.value_or(1.0)};
    ProfileFacts facts;
    facts.lines = values.size();
    facts.peak = peak;
    facts.peakPosition = positions.at(peak);
    facts.peakLift = values[peak];
    facts.step = options.step;
    facts.start = positions.start;
    for (const double height : options.heights) {
        facts.events.push_back(valveEvent(values, peak, height, positions));
    }
    // The peak sample belongs to both flanks, so an extreme there can appear in both results.
    facts.opening = flankFacts(values, 0, peak, true, positions);
    facts.closing = flankFacts(values, peak, values.size() - 1, false, positions);
    facts.flankDifference = flankDifference(values, peak, positions);
    return facts;
}

DerivativeSeries derivativeSeries(std::span<const double> values, std::optional<double> step) {
    const double d = step.value_or(1.0);
    // Filled with NaN first, so the ends, where the stencils do not fit, read as no value.
    DerivativeSeries series{std::vector<double>(values.size(), kNoValue),
                            std::vector<double>(values.size(), kNoValue)};
    for (std::size_t i = 1; i + 1 < values.size(); ++i) {
        series.velocity[i] = velocityAt(values, i, d);
        series.acceleration[i] = accelerationAt(values, i, d);
    }
    return series;
}

std::string_view overflowWord(double value) {
    // Subtracting infinities gives NaN, which has no meaningful direction, hence the word without
    // a sign. Finite values give an empty view.
    if (std::isnan(value)) {
        return "overflow";
    }
    if (std::isinf(value)) {
        return value > 0 ? "+overflow" : "-overflow";
    }
    return {};
}

std::string formatFact(double value) {
    if (!std::isfinite(value)) {
        return std::string(overflowWord(value));
    }
    char text[32];
    // Six significant digits with a point in any locale: 12.345678 becomes 12.3457. Even with sign
    // and exponent this fits in 32 characters, so the error code needs no check.
    const auto result = std::to_chars(std::begin(text), std::end(text), value,
                                      std::chars_format::general, kFactDigits);
    return std::string(text, result.ptr);
}

std::optional<double> parseFactNumber(std::string_view text, bool positive) {
    const LiftReading reading = readLift(text, ".");
    // Zero is refused when positive is set, which keeps a step from becoming a zero divisor in the
    // stencils.
    if (reading && std::isfinite(*reading) && (!positive || *reading > 0)) {
        return *reading;
    }
    return std::nullopt;
}

std::optional<std::vector<double>> parseHeights(std::string_view text) {
    std::vector<double> heights;
    // For "1,2" the pieces start at 0 and 2; the last sets from to size + 1, which ends the loop.
    // Allowing equality passes the empty piece after a trailing comma to the parser instead of
    // dropping it.
    for (std::size_t from = 0; from <= text.size();) {
        const std::size_t comma = std::min(text.find(',', from), text.size());
        const std::optional<double> height = parseFactNumber(text.substr(from, comma - from), true);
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

// Writes the comma-separated form that parseHeights splits, rounded to the digits of formatFact: 1
// and 0.5 give "1,0.5".
std::string heightsText(const std::vector<double>& heights) {
    std::string text;
    for (const double height : heights) {
        text += (text.empty() ? "" : ",") + formatFact(height);
    }
    return text;
}

// An absent text leaves that option at its default. The first text that fails, in the order step,
// start, heights, names the field returned; unlike the others, the start may be zero or negative.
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
        std::optional<std::vector<double>> heights = parseHeights(*texts.heights);
        if (!heights) {
            return Result::failure(FactsField::Heights);
        }
        options.heights = std::move(*heights);
    }
    return options;
}

} // namespace profile
