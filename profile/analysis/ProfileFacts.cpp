#include "analysis/ProfileFacts.h"

#include "lift/LiftText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace profile {

namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();
constexpr int kFactDigits = 6;

// The stencils, per degree with step d, exactly as the definitions write them.
double velocityAt(std::span<const double> v, std::size_t i, double d) {
    return (v[i + 1] - v[i - 1]) / (2 * d);
}

double accelerationAt(std::span<const double> v, std::size_t i, double d) {
    return (v[i + 1] - 2 * v[i] + v[i - 1]) / (d * d);
}

double jerkAt(std::span<const double> v, std::size_t i, double d) {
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
bool largerMagnitude(double a, double b) {
    return std::fabs(a) > std::fabs(b);
}

// Each derivative by index, and the indices [begin, end) where it is defined.
struct Derivatives {
    std::vector<double> velocity;
    std::vector<double> acceleration;
    std::vector<double> jerk;
    std::size_t begin = 0, end = 0;         // velocity and acceleration
    std::size_t jerkBegin = 0, jerkEnd = 0; // jerk
};

// By central differences, each where its stencil fits.
Derivatives differences(std::span<const double> v, double d) {
    const std::size_t n = v.size();
    Derivatives found{std::vector<double>(n, kNoValue),
                      std::vector<double>(n, kNoValue),
                      std::vector<double>(n, kNoValue),
                      1,
                      n >= 2 ? n - 1 : 0,
                      2,
                      n >= 3 ? n - 2 : 0};
    for (std::size_t i = found.begin; i < found.end; ++i) {
        found.velocity[i] = velocityAt(v, i, d);
        found.acceleration[i] = accelerationAt(v, i, d);
    }
    for (std::size_t i = found.jerkBegin; i < found.jerkEnd; ++i) {
        found.jerk[i] = jerkAt(v, i, d);
    }
    return found;
}

// The weights of a cubic least-squares fit over the 2m + 1 offsets -m..m that give its first,
// second and third derivative at offset 0, for each offset j = 1..m: the first and third
// derivatives weigh v[i+j] - v[i-j], the second v[i+j] + v[i-j] - 2 v[i]. With S_k the sum of j^k
// over -m..m, the odd part of the fit solves [S2 S4; S4 S6] and the even part [S0 S2; S2 S4].
struct SmoothingWeights {
    std::vector<double> first, second, third; // index j - 1
};

SmoothingWeights smoothingWeights(int m) {
    // S0, S2, S4, S6, summed exactly in integers (S6 stays below 2^62 for m up to 500).
    std::int64_t sums[4] = {1, 0, 0, 0};
    for (std::int64_t j = 1; j <= m; ++j) {
        sums[0] += 2;
        sums[1] += 2 * j * j;
        sums[2] += 2 * j * j * j * j;
        sums[3] += 2 * j * j * j * j * j * j;
    }
    double s[4];
    for (int k = 0; k < 4; ++k) {
        s[k] = static_cast<double>(sums[k]);
    }
    const double odd = s[1] * s[3] - s[2] * s[2];
    const double even = s[0] * s[2] - s[1] * s[1];
    SmoothingWeights weights;
    for (int j = 1; j <= m; ++j) {
        const double t = j;
        weights.first.push_back((s[3] * t - s[2] * t * t * t) / odd);
        weights.second.push_back(2 * (s[0] * t * t - s[1]) / even);
        weights.third.push_back(6 * (s[1] * t * t * t - s[2] * t) / odd);
    }
    return weights;
}

// From the cubic fitted to each window of `window` lines, at its centre.
Derivatives smoothed(std::span<const double> v, double d, int window) {
    const std::size_t n = v.size();
    const auto m = static_cast<std::size_t>(window / 2);
    const std::size_t begin = n >= static_cast<std::size_t>(window) ? m : 0;
    const std::size_t end = n >= static_cast<std::size_t>(window) ? n - m : 0;
    Derivatives found{std::vector<double>(n, kNoValue),
                      std::vector<double>(n, kNoValue),
                      std::vector<double>(n, kNoValue),
                      begin,
                      end,
                      begin,
                      end};
    const SmoothingWeights weights = smoothingWeights(window / 2);
    const double d2 = d * d;
    const double d3 = d2 * d;
    // Several centres at once, each summed over j in the same order as alone, so that the block
    // changes no bit but keeps the processor's adders busy.
    constexpr std::size_t kBlock = 8;
    std::size_t i = begin;
    const auto fitAt = [&]<std::size_t kCount>(std::size_t centre) {
        double first[kBlock] = {};
        double second[kBlock] = {};
        double third[kBlock] = {};
        for (std::size_t j = 1; j <= m; ++j) {
            const double w1 = weights.first[j - 1];
            const double w2 = weights.second[j - 1];
            const double w3 = weights.third[j - 1];
            for (std::size_t k = 0; k < kCount; ++k) {
                const double after = v[centre + k + j];
                const double before = v[centre + k - j];
                first[k] += w1 * (after - before);
                third[k] += w3 * (after - before);
                second[k] += w2 * (after + before - 2 * v[centre + k]);
            }
        }
        for (std::size_t k = 0; k < kCount; ++k) {
            found.velocity[centre + k] = first[k] / d;
            found.acceleration[centre + k] = second[k] / d2;
            found.jerk[centre + k] = third[k] / d3;
        }
    };
    for (; i + kBlock <= end; i += kBlock) {
        fitAt.template operator()<kBlock>(i);
    }
    for (; i < end; ++i) {
        fitAt.template operator()<1>(i);
    }
    return found;
}

Derivatives derivativesOf(std::span<const double> v, double d, std::optional<int> smoothing) {
    return smoothing ? smoothed(v, d, *smoothing) : differences(v, d);
}

// The extremes over indices [first, last] of the file, each derivative where it is defined.
FlankFacts flankFacts(const Derivatives& derivatives, std::size_t first, std::size_t last,
                      bool opening, const Positions& positions) {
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

// The fractional index where the lift rises through `h` before the peak.
std::optional<double> openingCrossing(std::span<const double> v, std::size_t peak, double h) {
    for (std::size_t i = peak; i-- > 0;) {
        if (v[i] < h) {
            return static_cast<double>(i) + (h - v[i]) / (v[i + 1] - v[i]);
        }
    }
    return std::nullopt;
}

// The fractional index where the lift falls through `h` after the peak.
std::optional<double> closingCrossing(std::span<const double> v, std::size_t peak, double h) {
    for (std::size_t j = peak + 1; j < v.size(); ++j) {
        if (v[j] < h) {
            return static_cast<double>(j - 1) + (v[j - 1] - h) / (v[j - 1] - v[j]);
        }
    }
    return std::nullopt;
}

ValveEvent valveEvent(std::span<const double> v, std::size_t peak, double h,
                      const Positions& positions) {
    ValveEvent event{h, {}, {}, {}, {}, {}};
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
    for (std::size_t k = 0; k < peak && peak + k < v.size(); ++k) {
        largest.offer(v[peak + k] - v[peak - k], static_cast<double>(k) * positions.step);
    }
    return largest.best();
}

} // namespace

ProfileFacts profileFacts(std::span<const double> values, std::size_t peak,
                          const FactsOptions& options, double firstLine) {
    const double step = options.step.value_or(1.0);
    const Positions positions{options.step ? options.start + firstLine * step : firstLine, step};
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
    facts.smoothing = options.smoothing;
    const Derivatives derivatives = derivativesOf(values, positions.step, options.smoothing);
    facts.opening = flankFacts(derivatives, 0, peak, true, positions);
    facts.closing = flankFacts(derivatives, peak, values.size() - 1, false, positions);
    facts.flankDifference = flankDifference(values, peak, positions);
    return facts;
}

DerivativeSeries derivativeSeries(std::span<const double> values, const FactsOptions& options) {
    Derivatives derivatives = derivativesOf(values, options.step.value_or(1.0), options.smoothing);
    return {std::move(derivatives.velocity), std::move(derivatives.acceleration)};
}

Resolution resolutionOf(std::span<const double> values, const FactsOptions& options, int places) {
    // The powers of ten as literals: the C library's pow differs between platforms.
    static constexpr double kTenths[] = {1,    1e-1, 1e-2, 1e-3,  1e-4,  1e-5, 1e-6,
                                         1e-7, 1e-8, 1e-9, 1e-10, 1e-11, 1e-12};
    const double lift = kTenths[std::clamp(places, 0, static_cast<int>(std::size(kTenths)) - 1)];
    const double d = options.step.value_or(1.0);
    const double noise = 2 * lift / (d * d);
    // The raw accelerations alone, where their stencil fits: none at all for fewer than three
    // values; NaN (an overflow whose sign was lost) is skipped.
    std::optional<double> largest;
    for (std::size_t i = 1; i + 1 < values.size(); ++i) {
        const double acceleration = std::fabs(accelerationAt(values, i, d));
        if (!std::isnan(acceleration)) {
            largest = std::fmax(largest.value_or(0), acceleration);
        }
    }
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

std::string formatFact(double value) {
    if (!std::isfinite(value)) {
        return std::string(overflowWord(value));
    }
    char text[32];
    const auto result = std::to_chars(std::begin(text), std::end(text), value,
                                      std::chars_format::general, kFactDigits);
    return std::string(text, result.ptr);
}

std::optional<double> parseFactNumber(std::string_view text, bool positive) {
    const LiftReading reading = readLift(text, ".");
    if (reading && std::isfinite(*reading) && (!positive || *reading > 0)) {
        return *reading;
    }
    return std::nullopt;
}

std::optional<std::vector<double>> parseHeights(std::string_view text) {
    std::vector<double> heights;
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

std::string heightsText(const std::vector<double>& heights) {
    std::string text;
    for (const double height : heights) {
        text += (text.empty() ? "" : ",") + formatFact(height);
    }
    return text;
}

std::optional<int> parseSmoothing(std::string_view text) {
    const std::optional<double> lines = parseFactNumber(text, true);
    if (!lines || *lines < kFewestSmoothingLines || *lines > kMostSmoothingLines ||
        *lines != std::floor(*lines) || static_cast<int>(*lines) % 2 == 0) {
        return std::nullopt;
    }
    return static_cast<int>(*lines);
}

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
    if (texts.smoothing) {
        options.smoothing = parseSmoothing(*texts.smoothing);
        if (!options.smoothing) {
            return Result::failure(FactsField::Smoothing);
        }
    }
    return options;
}

} // namespace profile
