#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

// The division that converts most lift lines, inline for the reader's usual path.
namespace profile {

// A double split by Veltkamp's method into a high part of 26 bits and the low rest.
struct SplitDouble {
    double value;
    double high;
    double low;
};

constexpr SplitDouble splitDouble(double value) {
    constexpr double kSplitter = 134217729.0; // 2^27 + 1
    const double scaled = value * kSplitter;
    const double high = scaled - (scaled - value);
    return {value, high, value - high};
}

// The powers of ten that a double holds exactly, split once here rather than in every product.
inline constexpr std::array<SplitDouble, 23> kSplitPowersOfTen = [] {
    std::array<SplitDouble, 23> powers{};
    double power = 1;
    for (SplitDouble& split : powers) {
        split = splitDouble(power);
        power *= 10;
    }
    return powers;
}();

// a * b exactly as high + low, by Dekker's product: plain IEEE double operations, the same on
// every processor (whatever includes this is built without fused multiply-add contraction).
inline std::pair<double, double> exactProduct(double a, const SplitDouble& b) {
    const double high = a * b.value;
    const SplitDouble split = splitDouble(a);
    return {high, ((split.high * b.high - high) + split.high * b.low + split.low * b.high) +
                      split.low * b.low};
}

// mantissa / 10^k, for a mantissa below 2^53 and k from 1 to 22, as one correctly rounded double
// division, when that is also what rounding through the extended format gives: it is, unless
// the exact quotient lies within half an extended unit of a midpoint between two doubles (then
// the extended rounding may land on the midpoint and ties to even decide). The remainder of the
// division, exact by Dekker's product, tells how far the quotient lies from the midpoints; none
// when it is too close to call, or the quotient is a power of two (whose lower neighbour is
// nearer), and the integer path decides.
inline std::optional<double> divisionIfSafe(std::uint64_t mantissa, int k) {
    constexpr std::uint64_t kFractionBits = (std::uint64_t{1} << 52) - 1;
    // Below 2^53, so exact, and a signed conversion is one instruction where unsigned is not.
    const auto numerator = static_cast<double>(static_cast<std::int64_t>(mantissa));
    const SplitDouble& divisor = kSplitPowersOfTen[static_cast<std::size_t>(k)];
    const double quotient = numerator / divisor.value;
    const auto bits = std::bit_cast<std::uint64_t>(quotient);
    if ((bits & kFractionBits) == 0) {
        return std::nullopt;
    }
    const auto [high, low] = exactProduct(quotient, divisor);
    const double remainder = (numerator - high) - low; // numerator - quotient * divisor
    const double unit = std::bit_cast<double>(bits + 1) - quotient;
    const double toMidpoint =
        unit / 2 * divisor.value; // exact: a power of two times an exact power
    // Half an extended unit is unit / 2^12; keep a margin far above the rounding of `remainder`.
    if (std::fabs(std::fabs(remainder) - toMidpoint) <= toMidpoint * 0x1p-9) {
        return std::nullopt;
    }
    return quotient;
}

} // namespace profile
