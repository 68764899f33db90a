#pragma once

#include "NumberBits.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>

// The division that converts most lift lines, inline for the reader's usual path.
//
// mantissa / 10^k rounded once to a double is what rounding through the extended format gives,
// unless the exact quotient lies within half an extended unit (2^-12 of a double unit) of a
// midpoint between two doubles: the extended rounding may then land on the midpoint, and ties to
// even decide. Two checks tell that it does not: a multiplication by the reciprocal of 10^k, which
// runs beside the division and clears almost every line; for the one line in a hundred or so it
// leaves open, the exact remainder of the division.
namespace profile {

namespace division {

constexpr int kLargestPower = 19; // 10^19 is the last power of ten below 2^64

// 10^k for k from 0 to 19, as integers and as (exact) doubles.
inline constexpr std::array<std::uint64_t, kLargestPower + 1> kPowersOfTen =
    powersOf<kLargestPower + 1>(10);
inline constexpr std::array<double, kLargestPower + 1> kPowersOfTenAsDoubles = [] {
    std::array<double, kLargestPower + 1> powers{};
    for (std::size_t k = 0; k < powers.size(); ++k) {
        powers[k] = static_cast<double>(kPowersOfTen[k]);
    }
    return powers;
}();

// 2^(63 + b) / 10^k rounded up, b the bit length of 10^k: the reciprocal of 10^k scaled into
// [2^63, 2^64), too large by less than one part in 2^63.
inline constexpr std::array<std::uint64_t, kLargestPower + 1> kReciprocals = [] {
    std::array<std::uint64_t, kLargestPower + 1> reciprocals{};
    for (std::size_t k = 1; k < reciprocals.size(); ++k) {
        const UInt128 scaledOne = UInt128{1} << (63 + std::bit_width(kPowersOfTen[k]));
        reciprocals[k] =
            static_cast<std::uint64_t>((scaledOne + kPowersOfTen[k] - 1) / kPowersOfTen[k]);
    }
    return reciprocals;
}();

// True when the quotient mantissa / 10^k (mantissa from 1 below 2^53, k from 1 to 19) is known to
// lie more than half an extended unit from every midpoint between two doubles. The top 64 bits of
// the normalized mantissa times the reciprocal are the quotient's leading 63 or 64 bits, less
// than 2 units off: the bits below the double's last bit lie near a half (a 1 and zeros) only
// when the quotient lies near a midpoint.
inline bool quotientClearOfMidpoints(std::uint64_t mantissa, int k) {
    constexpr std::uint64_t kMargin = 4; // the 2 units the product may be off, and more
    const std::uint64_t normalized = mantissa << std::countl_zero(mantissa);
    const auto leading = static_cast<std::uint64_t>(
        (UInt128{normalized} * kReciprocals[static_cast<std::size_t>(k)]) >> 64);
    // 64 leading bits leave 11 below the double's 53, 63 leave 10.
    const int below = 64 - kDoublePrecision - 1 + static_cast<int>(leading >> 63);
    const std::uint64_t half = std::uint64_t{1} << (below - 1);
    const std::uint64_t rest = leading & ((half << 1) - 1);
    return rest - half + kMargin > 2 * kMargin; // |rest - half| > kMargin, wrapping
}

// True when `quotient`, mantissa / 10^k rounded to a double (mantissa below 2^53, k from 1 to
// 19), lies more than 2^-10 of a double unit from a midpoint: a margin over the 2^-12 that
// matters. With the quotient Q * 2^E (Q its 53-bit significand), the remainder
// R = mantissa * 2^-E - Q * 10^k is an integer of magnitude at most 10^k / 2, so 64-bit wrapping
// arithmetic gives it exactly, and the exact quotient lies |2|R| - 10^k| / (2 * 10^k) units from
// the nearest midpoint. False for a quotient that is a power of two, whose lower neighbour is
// nearer.
inline bool remainderClearOfMidpoints(std::uint64_t mantissa, int k, double quotient) {
    constexpr std::uint64_t kFractionBits = (std::uint64_t{1} << (kDoublePrecision - 1)) - 1;
    constexpr int kExponentBias = 1023 + kDoublePrecision - 1; // E = biased exponent - 1075
    const auto bits = std::bit_cast<std::uint64_t>(quotient);
    if ((bits & kFractionBits) == 0) {
        return false;
    }
    const std::uint64_t divisor = kPowersOfTen[static_cast<std::size_t>(k)];
    const std::uint64_t significand = (bits & kFractionBits) | (kFractionBits + 1);
    // -E: positive, as the quotient is below 2^50; mantissa * 2^-E is 0 modulo 2^64 from 64 on.
    const auto shift = static_cast<int>(kExponentBias - (bits >> (kDoublePrecision - 1)));
    const std::uint64_t scaledMantissa = shift < 64 ? mantissa << shift : 0;
    const auto remainder = static_cast<std::int64_t>(scaledMantissa - significand * divisor);
    const std::uint64_t twiceRemainder =
        2 * static_cast<std::uint64_t>(remainder < 0 ? -remainder : remainder);
    const std::uint64_t fromMidpoint =
        twiceRemainder > divisor ? twiceRemainder - divisor : divisor - twiceRemainder;
    return fromMidpoint > divisor >> 9;
}

} // namespace division

// mantissa / 10^k as one correctly rounded double division, when that is also what rounding
// through the extended format gives; none when the division does not apply (k outside 1 to 19, a
// mantissa of 2^53 or more) or cannot decide alone.
inline std::optional<double> divisionIfSafe(std::uint64_t mantissa, int k) {
    using namespace division;
    if (mantissa >> kDoublePrecision != 0 || k < 1 || k > kLargestPower) {
        return std::nullopt;
    }
    // Below 2^53, so exact, and a signed conversion is one instruction where unsigned is not.
    const double quotient = static_cast<double>(static_cast<std::int64_t>(mantissa)) /
                            kPowersOfTenAsDoubles[static_cast<std::size_t>(k)];
    if (mantissa == 0 || quotientClearOfMidpoints(mantissa, k) ||
        remainderClearOfMidpoints(mantissa, k, quotient)) {
        return quotient;
    }
    return std::nullopt;
}

} // namespace profile
