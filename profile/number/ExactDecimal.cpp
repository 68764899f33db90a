// The exact engine: decimal numbers of any length rounded through the extended format, in
// integer arithmetic.

#include "Number.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace profile {

namespace {

constexpr int kExtendedLimit = 16384; // every extended value lies below 2^16384
constexpr int kExtendedPrecision = 64;
constexpr int kDoubleLeastQuantum = -1074;
constexpr int kDoubleLimit = 1024;

// Decimal exponents of the leading digit beyond which the result is known without arithmetic:
// from 10^4933 up the value is beyond the extended range; from 10^310 up to 10^4931 beyond the
// double range but within the extended one; below 10^-324 it is under half the least double
// subnormal, whatever extended rounding did, so the extended subnormals never matter.
constexpr std::int64_t kAboveExtended = 4933;
constexpr std::int64_t kAboveDouble = 310;
constexpr std::int64_t kBelowExtendedLimit = 4930;
constexpr std::int64_t kBelowDouble = -325;

// More significant digits than any midpoint between two extended values in the ranges left to
// compute has (at most 4,933, near the top of the extended range): the digits after these only
// tell that the value lies a little above what these give.
constexpr std::int64_t kDecidingDigits = 5000;

constexpr std::int64_t kFastDigits = kSmallDecimalDigits;
constexpr std::int64_t kFastScale = kSmallDecimalScale;

constexpr std::array<std::uint64_t, kFastScale + 1> kPowersOfFive = powersOf<kFastScale + 1>(5);

// An extended value: significand * 2^quantum, the significand below 2^64.
struct Extended {
    std::uint64_t significand = 0;
    int quantum = 0;
};

// Rounds (value + fraction) * 2^exponent to the extended format, where `sticky` says whether the
// fraction is nonzero. With `sticky` set, `value` must hold at least 65 bits.
Extended roundToExtended(UInt128 value, bool sticky, std::int64_t exponent) {
    const std::int64_t lead = bitWidth(value) - 1 + exponent;
    const std::int64_t quantum = lead - (kExtendedPrecision - 1);
    const std::int64_t shift = quantum - exponent;
    UInt128 significand =
        shift <= 0
            ? value << -shift
            : roundShifted(value, sticky, static_cast<int>(std::min<std::int64_t>(shift, 129)));
    std::int64_t rounded = quantum;
    if (significand >> kExtendedPrecision != 0) { // rounded up to 2^64
        significand >>= 1;
        ++rounded;
    }
    return {static_cast<std::uint64_t>(significand), static_cast<int>(rounded)};
}

RoundedDouble signedZero(bool negative) {
    return {Rounding::Stored, negative ? -0.0 : 0.0};
}

// Rounds an extended value to a double, ties to even, or tells which range it lies beyond.
RoundedDouble roundToDouble(Extended value, bool negative) {
    if (value.significand == 0) {
        return signedZero(negative);
    }
    const int lead = static_cast<int>(std::bit_width(value.significand)) - 1 + value.quantum;
    if (lead >= kExtendedLimit) {
        return {Rounding::ExtendedOverflow, 0};
    }
    int quantum = std::max(lead - (kDoublePrecision - 1), kDoubleLeastQuantum);
    const int shift = quantum - value.quantum;
    auto mantissa = static_cast<std::uint64_t>(
        shift <= 0 ? UInt128{value.significand} << -shift
                   : roundShifted<UInt128>(value.significand, false, std::min(shift, 129)));
    if (mantissa >> kDoublePrecision != 0) { // rounded up to 2^53
        mantissa >>= 1;
        ++quantum;
    }
    if (mantissa == 0) {
        return signedZero(negative);
    }
    if (quantum + (kDoublePrecision - 1) >= kDoubleLimit) {
        return {Rounding::DoubleOverflow, 0};
    }
    // A normal mantissa carries the hidden bit into the exponent field; a subnormal one has none.
    const std::uint64_t bits =
        (static_cast<std::uint64_t>(quantum - kDoubleLeastQuantum) << (kDoublePrecision - 1)) +
        mantissa + (negative ? std::uint64_t{1} << 63 : 0);
    return {Rounding::Stored, std::bit_cast<double>(bits)};
}

// The integer and fraction digits read as one run.
class DigitRun {
public:
    DigitRun(std::string_view integer, std::string_view fraction)
        : integer_(integer), fraction_(fraction) {}
    std::int64_t size() const { return std::ssize(integer_) + std::ssize(fraction_); }
    int at(std::int64_t index) const {
        const std::int64_t integerSize = std::ssize(integer_);
        const char digit = index < integerSize
                               ? integer_[static_cast<std::size_t>(index)]
                               : fraction_[static_cast<std::size_t>(index - integerSize)];
        return digit - '0';
    }
    // The first index whose digit is not 0, or size().
    std::int64_t firstNonZero() const {
        std::int64_t index = 0;
        while (index < size() && at(index) == 0) {
            ++index;
        }
        return index;
    }
    // The last index whose digit is not 0, or -1.
    std::int64_t lastNonZero() const {
        std::int64_t index = size() - 1;
        while (index >= 0 && at(index) == 0) {
            --index;
        }
        return index;
    }

private:
    std::string_view integer_;
    std::string_view fraction_;
};

// A nonnegative integer of any size, for the exact slow path.
class BigInt {
public:
    explicit BigInt(std::uint32_t value) : limbs_{value} { trim(); }

    void multiplyAdd(std::uint32_t factor, std::uint32_t addend) {
        std::uint64_t carry = addend;
        for (std::uint32_t& limb : limbs_) {
            const std::uint64_t product = std::uint64_t{limb} * factor + carry;
            limb = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
        if (carry != 0) {
            limbs_.push_back(static_cast<std::uint32_t>(carry));
        }
        trim();
    }

    void multiplyByPowerOfFive(std::int64_t exponent) {
        constexpr int kFivesPerLimb = 13; // 5^13 < 2^32
        for (; exponent >= kFivesPerLimb; exponent -= kFivesPerLimb) {
            multiplyAdd(static_cast<std::uint32_t>(kPowersOfFive[kFivesPerLimb]), 0);
        }
        multiplyAdd(static_cast<std::uint32_t>(kPowersOfFive[static_cast<std::size_t>(exponent)]),
                    0);
    }

    void shiftLeft(std::int64_t bits) {
        if (limbs_.empty() || bits == 0) {
            return;
        }
        const auto whole = static_cast<std::size_t>(bits / 32);
        const int part = static_cast<int>(bits % 32);
        if (part != 0) {
            std::uint32_t carry = 0;
            for (std::uint32_t& limb : limbs_) {
                const std::uint32_t next = limb >> (32 - part);
                limb = (limb << part) | carry;
                carry = next;
            }
            if (carry != 0) {
                limbs_.push_back(carry);
            }
        }
        limbs_.insert(limbs_.begin(), whole, 0);
    }

    // This number times `factor`.
    BigInt times(std::uint64_t factor) const {
        BigInt product(0);
        product.limbs_.reserve(limbs_.size() + 2);
        UInt128 carry = 0;
        for (const std::uint32_t limb : limbs_) {
            carry += UInt128{limb} * factor;
            product.limbs_.push_back(static_cast<std::uint32_t>(carry));
            carry >>= 32;
        }
        for (; carry != 0; carry >>= 32) {
            product.limbs_.push_back(static_cast<std::uint32_t>(carry));
        }
        product.trim();
        return product;
    }

    // floor(this / 2^low), which must fit 128 bits.
    UInt128 bitsFrom(std::int64_t low) const {
        UInt128 bits = 0;
        for (std::int64_t bit = bitLength() - 1; bit >= low; --bit) {
            bits = (bits << 1) | (testBit(bit) ? 1 : 0);
        }
        return bits;
    }

    std::int64_t bitLength() const {
        return limbs_.empty() ? 0 : 32 * (std::ssize(limbs_) - 1) + std::bit_width(limbs_.back());
    }

    bool isZero() const { return limbs_.empty(); }

    bool lessThan(const BigInt& other) const {
        if (limbs_.size() != other.limbs_.size()) {
            return limbs_.size() < other.limbs_.size();
        }
        return std::lexicographical_compare(limbs_.rbegin(), limbs_.rend(), other.limbs_.rbegin(),
                                            other.limbs_.rend());
    }

    // Subtracts `other`, which is not larger.
    void subtract(const BigInt& other) {
        std::int64_t borrow = 0;
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            const std::int64_t difference =
                std::int64_t{limbs_[i]} - borrow - (i < other.limbs_.size() ? other.limbs_[i] : 0);
            limbs_[i] = static_cast<std::uint32_t>(difference);
            borrow = difference < 0 ? 1 : 0;
        }
        trim();
    }

private:
    bool testBit(std::int64_t bit) const {
        const auto limb = static_cast<std::size_t>(bit / 32);
        return limb < limbs_.size() && ((limbs_[limb] >> (bit % 32)) & 1) != 0;
    }

    void trim() {
        while (!limbs_.empty() && limbs_.back() == 0) {
            limbs_.pop_back();
        }
    }

    std::vector<std::uint32_t> limbs_;
};

// digits[first, first + count) as a big integer, at most kDecidingDigits of them; when there are
// more, a digit 1 stands for the rest (their last digit is nonzero) and `scale` follows.
BigInt decidingDigits(const DigitRun& digits, std::int64_t first, std::int64_t count,
                      std::int64_t& scale) {
    constexpr int kDigitsPerStep = 9; // 10^9 < 2^32
    const std::int64_t used = std::min(count, kDecidingDigits);
    BigInt value(0);
    for (std::int64_t i = 0; i < used;) {
        std::uint32_t chunk = 0;
        std::uint32_t factor = 1;
        for (int step = 0; step < kDigitsPerStep && i < used; ++step, ++i) {
            chunk = chunk * 10 + static_cast<std::uint32_t>(digits.at(first + i));
            factor *= 10;
        }
        value.multiplyAdd(factor, chunk);
    }
    scale += count - used;
    if (count > used) {
        value.multiplyAdd(10, 1);
        --scale;
    }
    return value;
}

// digits * 10^scale rounded to the extended format by exact long division.
Extended slowExtended(const DigitRun& digits, std::int64_t first, std::int64_t count,
                      std::int64_t scale) {
    BigInt numerator = decidingDigits(digits, first, count, scale);
    BigInt denominator(1);
    if (scale >= 0) {
        numerator.multiplyByPowerOfFive(scale);
    } else {
        denominator.multiplyByPowerOfFive(-scale);
    }
    // At least 64 bits in the denominator, for the quotient estimate below.
    const std::int64_t widen = std::max<std::int64_t>(0, 64 - denominator.bitLength());
    numerator.shiftLeft(widen);
    denominator.shiftLeft(widen);
    // The value is numerator / denominator * 2^scale; scale the quotient to 64 bits.
    std::int64_t shift = (kExtendedPrecision - 1) + denominator.bitLength() - numerator.bitLength();
    if (shift >= 0) {
        numerator.shiftLeft(shift);
    } else {
        denominator.shiftLeft(-shift);
    }
    BigInt least = denominator;
    least.shiftLeft(kExtendedPrecision - 1);
    if (numerator.lessThan(least)) {
        numerator.shiftLeft(1);
        ++shift;
    }
    // One step of long division in base 2^64 (Knuth's algorithm D): the quotient of the leading
    // words, the divisor's top bit set, is at most 2 above the true one.
    const std::int64_t below = denominator.bitLength() - 64;
    const auto leading = static_cast<std::uint64_t>(denominator.bitsFrom(below));
    const UInt128 estimate = numerator.bitsFrom(below) / leading;
    auto quotient = static_cast<std::uint64_t>(
        std::min<UInt128>(estimate, std::numeric_limits<std::uint64_t>::max()));
    BigInt product = denominator.times(quotient);
    while (numerator.lessThan(product)) {
        product.subtract(denominator);
        --quotient;
    }
    numerator.subtract(product);
    // The next quotient bit rounds; what is left beyond it is the sticky bit.
    numerator.shiftLeft(1);
    const bool roundBit = !numerator.lessThan(denominator);
    if (roundBit) {
        numerator.subtract(denominator);
    }
    return roundToExtended((UInt128{quotient} << 1) | (roundBit ? 1 : 0), !numerator.isZero(),
                           scale - shift - 1);
}

// A power of five prepared for dividing 128-bit numbers by it with two multiplications (Möller
// and Granlund, "Improved division by invariant integers"): shifted until its top bit is set,
// with floor((2^128 - 1) / normalized) - 2^64 as its reciprocal.
struct FastDivisor {
    std::uint64_t normalized = 0;
    std::uint64_t reciprocal = 0;
    int shift = 0;
};

constexpr std::array<FastDivisor, kFastScale + 1> fastDivisors() {
    std::array<FastDivisor, kFastScale + 1> divisors{};
    for (std::size_t k = 1; k <= kFastScale; ++k) {
        FastDivisor& each = divisors[k];
        each.shift = std::countl_zero(kPowersOfFive[k]);
        each.normalized = kPowersOfFive[k] << each.shift;
        each.reciprocal = static_cast<std::uint64_t>(~UInt128{0} / each.normalized);
    }
    return divisors;
}

constexpr std::array<FastDivisor, kFastScale + 1> kFastDivisors = fastDivisors();

// A normal extended value (its top bit set) well inside the double range, rounded to a double.
RoundedDouble normalExtendedToDouble(std::uint64_t significand, int quantum, bool negative) {
    constexpr int kDropped = kExtendedPrecision - kDoublePrecision;
    std::uint64_t mantissa = roundShifted(significand, false, kDropped);
    int exponent = quantum + kDropped + (kDoublePrecision - 1);
    if (mantissa >> kDoublePrecision != 0) { // rounded up to 2^53
        mantissa >>= 1;
        ++exponent;
    }
    const std::uint64_t bits = (static_cast<std::uint64_t>(exponent + 1023) << 52) +
                               (mantissa & ((std::uint64_t{1} << 52) - 1)) +
                               (negative ? std::uint64_t{1} << 63 : 0);
    return {Rounding::Stored, std::bit_cast<double>(bits)};
}

// mantissa / 5^k for the normalized divisor, where mantissa has its top bit set: a 64-bit
// quotient with its top bit set, its binary exponent, and whether the rest is above one half.
struct NormalizedQuotient {
    std::uint64_t quotient;
    int exponent;
    bool roundsUp;
};

NormalizedQuotient divideNormalized(std::uint64_t mantissa, std::size_t k) {
    const FastDivisor& divisor = kFastDivisors[k];
    // mantissa * 2^64 / divisor when the mantissa is below the divisor, else * 2^63: either way
    // the high word stays below the divisor and the quotient has exactly 64 bits.
    const bool below = mantissa < divisor.normalized;
    const std::uint64_t high = below ? mantissa : mantissa >> 1;
    const std::uint64_t low = below ? 0 : mantissa << 63;
    const UInt128 estimate = UInt128{divisor.reciprocal} * high + ((UInt128{high} << 64) | low);
    auto quotient = static_cast<std::uint64_t>(estimate >> 64) + 1;
    std::uint64_t remainder = low - quotient * divisor.normalized;
    if (remainder > static_cast<std::uint64_t>(estimate)) {
        --quotient;
        remainder += divisor.normalized;
    }
    if (remainder >= divisor.normalized) {
        ++quotient;
        remainder -= divisor.normalized;
    }
    // The divisor is 5^k shifted, so the remainder is never exactly half of it.
    return {quotient, divisor.shift - (below ? 64 : 63),
            remainder > divisor.normalized - remainder};
}

} // namespace

RoundedDouble roundSmallDecimal(std::uint64_t mantissa, int scale, bool negative) {
    if (mantissa == 0) {
        return signedZero(negative);
    }
    if (scale >= 0) {
        const UInt128 product = UInt128{mantissa} * kPowersOfFive[static_cast<std::size_t>(scale)];
        return roundToDouble(roundToExtended(product, false, scale), negative);
    }
    if (const std::optional<double> quotient = divisionIfSafe(mantissa, -scale)) {
        return {Rounding::Stored, negative ? -*quotient : *quotient};
    }
    const int leadingZeros = std::countl_zero(mantissa);
    auto [significand, exponent, roundsUp] =
        divideNormalized(mantissa << leadingZeros, static_cast<std::size_t>(-scale));
    // mantissa / 10^k = (mantissa << z) / (5^k << s) * 2^(s - z - k)
    int quantum = exponent - leadingZeros + scale;
    if (roundsUp && ++significand == 0) { // rounded up to 2^64
        significand = std::uint64_t{1} << 63;
        ++quantum;
    }
    return normalExtendedToDouble(significand, quantum, negative);
}

namespace {

// `start` followed by `digits` as one number; at most 19 digits in all.
std::uint64_t digitsValue(std::string_view digits, std::uint64_t start) {
    std::size_t i = 0;
    for (; i + 8 <= digits.size(); i += 8) {
        start = start * kTenToTheEight + eightDigitsValue(digits.data() + i);
    }
    for (; i < digits.size(); ++i) {
        start = start * 10 + static_cast<std::uint64_t>(digits[i] - '0');
    }
    return start;
}

std::uint64_t digitValue(const DigitRun& digits, std::int64_t first, std::int64_t count) {
    std::uint64_t value = 0;
    for (std::int64_t i = first; i < first + count; ++i) {
        value = value * 10 + static_cast<std::uint64_t>(digits.at(i));
    }
    return value;
}

} // namespace

RoundedDouble roundThroughExtended(const DecimalNumber& number) {
    // Most lift values: at most 19 digits in all and a small scale.
    const std::int64_t digitCount =
        std::ssize(number.integerDigits) + std::ssize(number.fractionDigits);
    const std::int64_t plainScale = number.exponent - std::ssize(number.fractionDigits);
    if (digitCount <= kFastDigits && plainScale >= -kFastScale && plainScale <= kFastScale) {
        const std::uint64_t mantissa =
            digitsValue(number.fractionDigits, digitsValue(number.integerDigits, 0));
        return roundSmallDecimal(mantissa, static_cast<int>(plainScale), number.negative);
    }
    const DigitRun digits(number.integerDigits, number.fractionDigits);
    const std::int64_t first = digits.firstNonZero();
    if (first == digits.size()) {
        return signedZero(number.negative);
    }
    const std::int64_t last = digits.lastNonZero();
    const std::int64_t count = last - first + 1;
    const std::int64_t scale =
        number.exponent - std::ssize(number.fractionDigits) + (digits.size() - 1 - last);
    const std::int64_t leadExponent = count - 1 + scale;
    if (leadExponent > kAboveExtended) {
        return {Rounding::ExtendedOverflow, 0};
    }
    if (leadExponent >= kAboveDouble && leadExponent <= kBelowExtendedLimit) {
        return {Rounding::DoubleOverflow, 0};
    }
    if (leadExponent < kBelowDouble) {
        return signedZero(number.negative);
    }
    if (count <= kFastDigits && scale >= -kFastScale && scale <= kFastScale) {
        return roundSmallDecimal(digitValue(digits, first, count), static_cast<int>(scale),
                                 number.negative);
    }
    return roundToDouble(slowExtended(digits, first, count, scale), number.negative);
}

} // namespace profile
