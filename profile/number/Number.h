#pragma once

#include "DecimalDivision.h"
#include "EightDigits.h"
#include "NumberBits.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// Decimal reading, exact rounding and printing in integer arithmetic, the same bits on every
// platform; this header is the way in (the others in this folder serve it).
namespace profile {

namespace number {

inline bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace number

// Where the run of ASCII digits that starts at `pos` in `line` ends.
inline std::size_t skipDigits(std::string_view line, std::size_t pos) {
    while (pos + 8 <= line.size() && eightDigits(line.data() + pos)) {
        pos += 8;
    }
    while (pos < line.size() && number::isDigit(line[pos])) {
        ++pos;
    }
    return pos;
}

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

// Reads the usual shape of a lift line in one pass: blanks, a sign, digits, the separator (one
// byte) and digits, blanks; at most 19 digits and no exponent. Its value rounded as
// roundThroughExtended does; none for anything else, which the full grammar then reads.
inline std::optional<double> readUsualDecimal(std::string_view line, char separator) {
    const char* p = line.data();
    const char* const end = p + line.size();
    while (p != end && *p == ' ') {
        ++p;
    }
    const bool negative = p != end && *p == '-';
    p += (p != end && (*p == '-' || *p == '+')) ? 1 : 0;
    std::uint64_t mantissa = 0;
    const char* const integerStart = p;
    for (; p != end && number::isDigit(*p); ++p) {
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
    }
    const std::ptrdiff_t integerDigits = p - integerStart;
    std::ptrdiff_t fractionDigits = 0;
    if (p != end && *p == separator) {
        const char* const fractionStart = ++p;
        if (const std::ptrdiff_t rest = end - p;
            rest == 10 && eightDigits(p) && number::isDigit(p[8]) && number::isDigit(p[9])) {
            // Ten decimals ending the line, as lift files are printed: eight, then two.
            mantissa = (mantissa * kTenToTheEight + eightDigitsValue(p)) * 100 +
                       static_cast<std::uint64_t>((p[8] - '0') * 10 + (p[9] - '0'));
            p = end;
            fractionDigits = rest;
        } else if (rest > 8 && rest <= 16 && eightDigits(p) && eightDigits(end - 8)) {
            // Nine to sixteen decimals ending the line: the first eight, then the last eight with
            // the digits both hold masked to zeros.
            const auto overlap = static_cast<int>(16 - rest);
            const std::uint64_t low = eightDigitsValue(end - 8, overlap);
            mantissa = (mantissa * kTenToTheEight + eightDigitsValue(p)) *
                           division::kPowersOfTen[static_cast<std::size_t>(rest - 8)] +
                       low;
            p = end;
            fractionDigits = rest;
        } else {
            for (; end - p >= 8 && eightDigits(p); p += 8) {
                mantissa = mantissa * kTenToTheEight + eightDigitsValue(p);
            }
            for (; p != end && number::isDigit(*p); ++p) {
                mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
            }
            fractionDigits = p - fractionStart;
        }
    }
    const std::ptrdiff_t digits = integerDigits + fractionDigits;
    while (p != end && *p == ' ') {
        ++p;
    }
    if (p != end || digits == 0 || digits > kSmallDecimalDigits) {
        return std::nullopt; // an exponent, a lone separator, too many digits, or not a number
    }
    if (fractionDigits == 0 && mantissa >> kDoublePrecision == 0) {
        const auto value = static_cast<double>(static_cast<std::int64_t>(mantissa)); // exact
        return negative ? -value : value;
    }
    if (const std::optional<double> quotient =
            divisionIfSafe(mantissa, static_cast<int>(fractionDigits))) {
        return negative ? -*quotient : *quotient;
    }
    return roundSmallDecimal(mantissa, -static_cast<int>(fractionDigits), negative).value;
}

// The longest text printFixed10 writes: a sign, 309 integer digits, a point and ten decimals.
inline constexpr std::size_t kFixed10MaxLength = 321;

// Writes `value` as printf "%.10f" does in the C locale, rounded half to even on its exact binary
// value, "-" on any negative sign (-0 included), every integer digit; returns the end of the text.
// `out` has room for kFixed10MaxLength characters. Infinity and NaN print as "inf" and "nan".
char* printFixed10(double value, char* out);

} // namespace profile
