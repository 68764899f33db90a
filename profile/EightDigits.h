#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

// Eight bytes at a time, for reading long runs of digits quickly.
namespace profile {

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

// True when the eight bytes at `bytes` are all ASCII digits.
inline bool eightDigits(const char* bytes) {
    const std::uint64_t chunk = eightBytes(bytes);
    return (((chunk + 0x4646464646464646) | (chunk - 0x3030303030303030)) & 0x8080808080808080) ==
           0;
}

// Eight ASCII digits as a number, the first one most significant, in three multiplications.
inline std::uint64_t eightDigitsValue(const char* digits) {
    std::uint64_t chunk = eightBytes(digits) - 0x3030303030303030;
    chunk = (chunk * 10) + (chunk >> 8);
    return (((chunk & 0x000000FF000000FF) * (100 + (1000000ULL << 32))) +
            (((chunk >> 16) & 0x000000FF000000FF) * (1 + (10000ULL << 32)))) >>
           32;
}

} // namespace profile
