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

} // namespace profile
