#pragma once

#include <cstdint>
#include <string_view>

// Exact decimal conversion and printing in integer arithmetic, the same bits on every platform.
namespace profile {

// A decimal number as the lift grammar accepts it: the digits of the integer and fraction parts
// (either may be empty) times ten to the power `exponent`.
struct DecimalNumber {
    bool negative = false;
    std::string_view integerDigits;
    std::string_view fractionDigits;
    std::int64_t exponent = 0;
};

// What rounding a decimal number through the extended format gives.
enum class Rounding {
    Stored,           // the double holds it
    ExtendedOverflow, // beyond the 80-bit extended range
    DoubleOverflow,   // within the extended range, beyond the double range
};

struct RoundedDouble {
    Rounding rounding = Rounding::Stored;
    double value = 0;
};

// Rounds the exact value of `number` once to the 80-bit extended format (64-bit significand, its
// exponent range and subnormals, ties to even), then that once to a double (ties to even). The
// value is set only when `rounding` is Stored.
RoundedDouble roundThroughExtended(const DecimalNumber& number);

// The fast path: up to 19 digits (below 2^64) scaled by at most 10^27 (5^27 is below 2^63).
inline constexpr int kSmallDecimalDigits = 19;
inline constexpr int kSmallDecimalScale = 27;

// mantissa * 10^scale rounded as roundThroughExtended does, in 128-bit arithmetic, for a mantissa
// below 10^19 and |scale| at most 27; the result always fits a double.
RoundedDouble roundSmallDecimal(std::uint64_t mantissa, int scale, bool negative);

// The longest text printFixed10 writes: a sign, 309 integer digits, a point and ten decimals.
inline constexpr std::size_t kFixed10MaxLength = 321;

// Writes `value` as printf "%.10f" does in the C locale, rounded half to even on its exact binary
// value, "-" on any negative sign (-0 included), every integer digit; returns the end of the text.
// `out` has room for kFixed10MaxLength characters. Infinity and NaN print as "inf" and "nan".
char* printFixed10(double value, char* out);

} // namespace profile
