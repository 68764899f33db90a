#pragma once

#include <cmath>

// Double-double numbers: an unevaluated sum hi + lo of two doubles, |lo| at most half an ulp of
// hi, carrying about 106 bits, from error-free transformations of round-to-nearest double
// arithmetic (Dekker, Knuth). For sums and solves that double cannot carry to the digits wanted;
// exact steps need the operands' magnitudes below 2^995 (Dekker's split) and results that do not
// underflow.
namespace profile {

struct DoubleDouble {
    double hi = 0;
    double lo = 0;

    DoubleDouble() = default;
    DoubleDouble(double value) : hi(value) {} // NOLINT: a double is a double-double
    DoubleDouble(double high, double low) : hi(high), lo(low) {}

    double value() const { return hi + lo; }
};

namespace doubledouble {

// a + b exactly, as the sum and its rounding error.
inline DoubleDouble twoSum(double a, double b) {
    const double sum = a + b;
    const double bPart = sum - a;
    const double error = (a - (sum - bPart)) + (b - bPart);
    return {sum, error};
}

// The same where |a| >= |b| (or a is 0).
inline DoubleDouble quickTwoSum(double a, double b) {
    const double sum = a + b;
    return {sum, b - (sum - a)};
}

// a split into two halves of 26 bits each, their sum a.
inline DoubleDouble split(double a) {
    constexpr double kSplitter = 134217729.0; // 2^27 + 1
    const double t = kSplitter * a;
    const double high = t - (t - a);
    return {high, a - high};
}

// a * b exactly, as the product and its rounding error (no fused multiply-add, so that every
// platform gives the same bits).
inline DoubleDouble twoProduct(double a, double b) {
    const double product = a * b;
    const DoubleDouble x = split(a);
    const DoubleDouble y = split(b);
    const double error = ((x.hi * y.hi - product) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo;
    return {product, error};
}

} // namespace doubledouble

inline DoubleDouble operator-(DoubleDouble a) {
    return {-a.hi, -a.lo};
}

inline DoubleDouble operator+(DoubleDouble a, DoubleDouble b) {
    const DoubleDouble high = doubledouble::twoSum(a.hi, b.hi);
    const DoubleDouble low = doubledouble::twoSum(a.lo, b.lo);
    DoubleDouble sum = doubledouble::quickTwoSum(high.hi, high.lo + low.hi);
    return doubledouble::quickTwoSum(sum.hi, sum.lo + low.lo);
}

inline DoubleDouble operator-(DoubleDouble a, DoubleDouble b) {
    return a + -b;
}

inline DoubleDouble operator*(DoubleDouble a, DoubleDouble b) {
    const DoubleDouble product = doubledouble::twoProduct(a.hi, b.hi);
    return doubledouble::quickTwoSum(product.hi, product.lo + (a.hi * b.lo + a.lo * b.hi));
}

inline DoubleDouble operator/(DoubleDouble a, DoubleDouble b) {
    // Two quotient digits, each corrected by the remainder left.
    const double first = a.hi / b.hi;
    const DoubleDouble rest = a - b * first;
    const double second = rest.hi / b.hi;
    const DoubleDouble remainder = rest - b * second;
    const double third = remainder.hi / b.hi;
    return doubledouble::quickTwoSum(first, second) + third;
}

inline DoubleDouble& operator+=(DoubleDouble& a, DoubleDouble b) {
    return a = a + b;
}

inline DoubleDouble& operator-=(DoubleDouble& a, DoubleDouble b) {
    return a = a - b;
}

// The square root of a >= 0, by one Newton step from the double one.
inline DoubleDouble sqrt(DoubleDouble a) {
    if (a.hi <= 0) {
        return {};
    }
    const double root = std::sqrt(a.hi);
    const DoubleDouble rest = a - doubledouble::twoProduct(root, root);
    return doubledouble::quickTwoSum(root, rest.hi / (2 * root));
}

} // namespace profile
