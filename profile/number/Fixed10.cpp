// Printing doubles with ten decimals, exactly as printf "%.10f" does, in integer arithmetic.

#include "Number.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>

namespace profile {

namespace {

constexpr std::uint64_t kTenToTheTen = 10'000'000'000;
constexpr std::uint64_t kFiveToTheTen = 9'765'625;

// Two digits a pair, for writing the ten decimals.
constexpr std::array<char, 200> digitPairs() {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
        pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}

constexpr std::array<char, 200> kDigitPairs = digitPairs();

// Writes digits 00 to 99 at `out`.
void writeDigitPair(std::uint64_t pair, char* out) {
    std::memcpy(out, &kDigitPairs[static_cast<std::size_t>(2 * pair)], 2);
}

// Writes `value` (below 10^4) as four digits at `out`.
void writeFourDigits(std::uint64_t value, char* out) {
    writeDigitPair(value / 100, out);
    writeDigitPair(value % 100, out + 2);
}

// Writes `fraction` (below 10^10) as ten digits, leading zeros included; returns their end. The
// digits come from independent divisions rather than one chain of them.
char* writeTenDecimals(std::uint64_t fraction, char* out) {
    const std::uint64_t lastEight = fraction % kTenToTheEight;
    writeDigitPair(fraction / kTenToTheEight, out);
    writeFourDigits(lastEight / 10'000, out + 2);
    writeFourDigits(lastEight % 10'000, out + 6);
    return out + 10;
}

// Writes the integer part of a printed value: one or two digits by table, more by to_chars.
char* writeIntegerPart(std::uint64_t value, char* out) {
    if (value < 10) {
        *out = static_cast<char>('0' + value);
        return out + 1;
    }
    if (value < 100) {
        writeDigitPair(value, out);
        return out + 2;
    }
    return std::to_chars(out, out + kFixed10MaxLength, value).ptr;
}

// |value| * 10^10 rounded half to even, when it is below 2^64.
std::optional<std::uint64_t> scaledByTenToTheTen(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const int exponentField = static_cast<int>((bits >> 52) & 0x7ff);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    const std::uint64_t mantissa =
        exponentField != 0 ? fraction | (std::uint64_t{1} << 52) : fraction;
    const int exponent = (exponentField != 0 ? exponentField : 1) - 1075;
    // |value| * 10^10 = mantissa * 5^10 * 2^(exponent + 10), exact in 128 bits before rounding.
    const UInt128 product = UInt128{mantissa} * kFiveToTheTen;
    const int shift = exponent + 10;
    if (shift >= 0) {
        return bitWidth(product) + shift <= 64
                   ? std::optional(static_cast<std::uint64_t>(product << shift))
                   : std::nullopt;
    }
    const UInt128 scaled = roundShifted(product, false, std::min(-shift, 129));
    return scaled >> 64 == 0 ? std::optional(static_cast<std::uint64_t>(scaled)) : std::nullopt;
}

} // namespace

char* printFixed10(double value, char* out) {
    if (std::signbit(value)) {
        *out++ = '-';
    }
    const std::optional<std::uint64_t> scaled =
        std::isfinite(value) ? scaledByTenToTheTen(value) : std::nullopt;
    if (!scaled) {
        return std::to_chars(out, out + kFixed10MaxLength, std::fabs(value),
                             std::chars_format::fixed, 10)
            .ptr;
    }
    out = writeIntegerPart(*scaled / kTenToTheTen, out);
    *out++ = '.';
    return writeTenDecimals(*scaled % kTenToTheTen, out);
}

} // namespace profile
