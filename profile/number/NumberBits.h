#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

// What the number code shares: its integer types, the double's shape, powers, and the one
// rounding of shifted-out bits.
namespace profile {

__extension__ typedef unsigned __int128 UInt128;

inline constexpr int kDoublePrecision = 53;
inline constexpr std::uint64_t kTenToTheEight = 100'000'000;

// base^k for k from 0 to N - 1; the caller keeps them below 2^64.
template <std::size_t N> constexpr std::array<std::uint64_t, N> powersOf(std::uint64_t base) {
    std::array<std::uint64_t, N> powers{};
    std::uint64_t power = 1;
    for (std::uint64_t& entry : powers) {
        entry = power;
        power *= base;
    }
    return powers;
}

// The number of bits `value` needs (std::bit_width for 128 bits).
inline int bitWidth(UInt128 value) {
    const auto high = static_cast<std::uint64_t>(value >> 64);
    const auto low = static_cast<std::uint64_t>(value);
    return static_cast<int>(high != 0 ? 64 + std::bit_width(high) : std::bit_width(low));
}

// `value` / 2^shift rounded to an integer, half to even; `sticky` says that a nonzero fraction
// lies below `value`'s last bit. `shift` is at least 1; beyond the width of `Unsigned` the result
// is 0 (the value lies below a quarter).
template <typename Unsigned> Unsigned roundShifted(Unsigned value, bool sticky, int shift) {
    constexpr int kWidth = 8 * sizeof(Unsigned);
    if (shift > kWidth) {
        return 0;
    }
    const Unsigned kept = shift == kWidth ? 0 : value >> shift;
    const Unsigned half = Unsigned{1} << (shift - 1);
    const Unsigned dropped = value & ((half << 1) - 1);
    const bool roundBit = (dropped & half) != 0;
    const bool rest = sticky || (dropped & (half - 1)) != 0;
    return kept + ((roundBit && (rest || (kept & 1) != 0)) ? 1 : 0);
}

} // namespace profile
