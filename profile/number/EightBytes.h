#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

// Eight bytes at a time, for scanning long runs of text quickly.
namespace profile {

// 0x01 in every byte: times a byte value, that value in every byte.
inline constexpr std::uint64_t kEachByte = 0x0101010101010101;

// The eight bytes at `bytes` in one number, the first byte lowest, on every processor.
inline std::uint64_t eightBytes(const char* bytes) {
    std::uint64_t chunk = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&chunk, bytes, sizeof chunk);
    } else {
        for (int i = 0; i < 8; ++i) {
            chunk |= std::uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
        }
    }
    return chunk;
}

// The high bit of each of the eight bytes of `chunk` that is `a` or `b`, the first byte lowest;
// the lowest bit set is exact (higher ones may be false after a true one).
inline std::uint64_t eitherByteBits(std::uint64_t chunk, char a, char b) {
    constexpr std::uint64_t kHighs = 0x8080808080808080;
    const std::uint64_t as = chunk ^ (kEachByte * static_cast<unsigned char>(a));
    const std::uint64_t bs = chunk ^ (kEachByte * static_cast<unsigned char>(b));
    return (((as - kEachByte) & ~as) | ((bs - kEachByte) & ~bs)) & kHighs;
}

} // namespace profile
