#pragma once

#include "EightBytes.h"

#include <cstdint>

// Eight digits at a time, for reading long runs of digits quickly.
namespace profile {

// True when the eight bytes at `bytes` are all ASCII digits.
inline bool eightDigits(const char* bytes) {
    const std::uint64_t chunk = eightBytes(bytes);
    return (((chunk + 0x4646464646464646) | (chunk - 0x3030303030303030)) & 0x8080808080808080) ==
           0;
}

// Eight ASCII digits, loaded by eightBytes, as a number, the first one most significant, in
// three multiplications.
inline std::uint64_t eightDigitsChunkValue(std::uint64_t chunk) {
    chunk -= 0x3030303030303030;
    chunk = (chunk * 10) + (chunk >> 8);
    return (((chunk & 0x000000FF000000FF) * (100 + (1000000ULL << 32))) +
            (((chunk >> 16) & 0x000000FF000000FF) * (1 + (10000ULL << 32)))) >>
           32;
}

// Eight ASCII digits as a number, the first one most significant.
inline std::uint64_t eightDigitsValue(const char* digits) {
    return eightDigitsChunkValue(eightBytes(digits));
}

// The eight ASCII digits at `digits` as a number, the first `skipped` of them (0 to 7) read as
// zeros: the value of the last 8 - skipped digits.
inline std::uint64_t eightDigitsValue(const char* digits, int skipped) {
    const std::uint64_t skippedBytes = (std::uint64_t{1} << (8 * skipped)) - 1;
    const std::uint64_t chunk = eightBytes(digits);
    return eightDigitsChunkValue((chunk & ~skippedBytes) | (0x3030303030303030 & skippedBytes));
}

} // namespace profile
