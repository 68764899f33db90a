#include "PlotAxis.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

constexpr double kLargest = std::numeric_limits<double>::max();
constexpr double kTargetTicks = 6;
constexpr double kPadding = 0.05;        // of the span, on each side
constexpr double kFlatRelative = 1e-12;  // spans below this part of the values' size are flat
constexpr double kFlatAbsolute = 1e-290; // and so are spans below this
constexpr double kZeroTick = 1e-9;       // of the step: a tick this near 0 is 0
constexpr int kFewestLabelDigits = 6;
constexpr int kMostLabelDigits = 17;

double withinDouble(double value) {
    return std::clamp(value, -kLargest, kLargest);
}

AxisRange around(double middle, double half) {
    return {withinDouble(middle - half), withinDouble(middle + half)};
}

// Powers of ten as the nearest doubles, read exactly rather than from the C library's pow,
// which rounds differently on each platform.
constexpr int kLowestPower = -307;
constexpr int kHighestPower = 308;

double powerOfTen(int exponent) {
    static const std::array<double, kHighestPower - kLowestPower + 1> powers = [] {
        std::array<double, kHighestPower - kLowestPower + 1> read{};
        for (int e = kLowestPower; e <= kHighestPower; ++e) {
            const std::string text = "1e" + std::to_string(e);
            std::from_chars(text.data(), text.data() + text.size(),
                            read[static_cast<std::size_t>(e - kLowestPower)]);
        }
        return read;
    }();
    return powers[static_cast<std::size_t>(std::clamp(exponent, kLowestPower, kHighestPower) -
                                           kLowestPower)];
}

// The largest e with 10^e <= `value`, for a positive normal value: the C library's logarithm
// only guesses it.
int decimalExponent(double value) {
    int exponent =
        std::clamp(static_cast<int>(std::floor(std::log10(value))), kLowestPower, kHighestPower);
    while (exponent < kHighestPower && powerOfTen(exponent + 1) <= value) {
        ++exponent;
    }
    while (exponent > kLowestPower && powerOfTen(exponent) > value) {
        --exponent;
    }
    return exponent;
}

// A round step (1, 2 or 5 times a power of ten) no smaller than `raw`, which is positive and
// normal; the power itself where the round step would overflow.
double roundStep(double raw) {
    const double power = powerOfTen(decimalExponent(raw));
    for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
        if (raw <= factor * power && std::isfinite(factor * power)) {
            return factor * power;
        }
    }
    return power;
}

// The range's two ends as its only ticks.
AxisTicks endTicks(const AxisRange& range) {
    return {{range.low, range.high}, withinDouble(range.high - range.low)};
}

} // namespace

AxisRange paddedRange(double low, double high) {
    if (std::isnan(low) || std::isnan(high)) {
        return {0, 1};
    }
    low = withinDouble(low);
    high = withinDouble(high);
    // Halves first: the span of two finite values may overflow, their half-span never does.
    const double middle = low / 2 + high / 2;
    const double half = high / 2 - low / 2;
    const double size = std::max(std::fabs(low), std::fabs(high));
    if (half <= std::max(size * kFlatRelative, kFlatAbsolute)) {
        return around(middle, std::max(size, 1.0));
    }
    return around(middle, half * (1 + 2 * kPadding));
}

AxisTicks axisTicks(const AxisRange& range) {
    if (!std::isfinite(range.low) || !std::isfinite(range.high) || !(range.low < range.high)) {
        return {};
    }
    const double raw = (range.high / 2 - range.low / 2) / (kTargetTicks / 2);
    if (!std::isnormal(raw)) {
        return endTicks(range);
    }
    const double step = roundStep(raw);
    const double first = std::ceil(range.low / step);
    const double last = std::floor(range.high / step);
    const double count = last - first + 1;
    if (!std::isfinite(count) || count > static_cast<double>(kMostTicks) || count < 1) {
        return endTicks(range);
    }
    AxisTicks ticks{{}, step};
    for (int i = 0; i < static_cast<int>(count); ++i) {
        double tick = (first + i) * step;
        if (std::fabs(tick) < step * kZeroTick) {
            tick = 0;
        }
        // Far from 0 neighbouring multiples may round to one value, or just past an end.
        if (tick >= range.low && tick <= range.high &&
            (ticks.values.empty() || tick > ticks.values.back())) {
            ticks.values.push_back(tick);
        }
    }
    return ticks;
}

std::string tickLabel(double value, double step) {
    int digits = kFewestLabelDigits;
    step = std::fabs(step);
    if (std::isnormal(step) && std::isfinite(value)) {
        const double magnitude = std::max(std::fabs(value), step);
        digits = std::clamp(decimalExponent(magnitude) - decimalExponent(step) + 1,
                            kFewestLabelDigits, kMostLabelDigits);
    }
    char text[32];
    const auto result =
        std::to_chars(std::begin(text), std::end(text), value, std::chars_format::general, digits);
    return {text, result.ptr};
}

double axisFraction(double value, const AxisRange& range) {
    const double half = range.high / 2 - range.low / 2;
    return half > 0 ? (value / 2 - range.low / 2) / half : 0.5;
}

double labelledPosition(double x, double start, double step) {
    return withinDouble(start + x * step);
}
