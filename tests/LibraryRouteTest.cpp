// The integer engine against the C library on x86-64, where long double is the 80-bit extended
// format: conversion against strtold_l in the C locale followed by the cast to double, printing
// against printf "%.10f". A million cases each, random and at every rounding boundary, and a
// million more lines as lift files hold them, without an exponent, under either separator.

#include "Failures.h"
#include "ProfileError.h"
#include "lift/LiftText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <locale.h>
#include <random>
#include <string>
#include <string_view>

#ifdef LIFT_HAVE_QUADMATH
#include <quadmath.h>
#endif

static_assert(LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384, "needs the x87 extended format");

namespace {

constexpr int kCasesPerKind = 150'000; // seven kinds and the exact midpoints: a million cases

// What the hardware route gives for a line: the double's bits, or the message.
std::string hardwareRoute(const std::string& line) {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
    const long double extended = strtold_l(line.c_str(), nullptr, cLocale);
    if (std::isinf(extended)) {
        return "'" + line + "' is not a valid floating point value";
    }
    if (std::fabs(extended) >= 0x1.fffffffffffffp+1023L + 0x1p+970L) {
        return "Floating point overflow";
    }
    return std::to_string(std::bit_cast<std::uint64_t>(static_cast<double>(extended)));
}

std::string engineRoute(const std::string& line, std::string_view separator = ".") {
    try {
        return std::to_string(std::bit_cast<std::uint64_t>(convertLift(line, separator)));
    } catch (const profile::ProfileError& error) {
        return error.what();
    }
}

// Compares both routes on `count` lines made by `makeLine`; stops at the first difference.
void compareRoutes(int count, const std::function<std::string(std::mt19937_64&)>& makeLine) {
    std::mt19937_64 random(static_cast<std::uint64_t>(count) * 7919);
    for (int i = 0; i < count; ++i) {
        const std::string line = makeLine(random);
        ASSERT_EQ(engineRoute(line), hardwareRoute(line)) << line.substr(0, 200);
    }
}

// The same, and the engine on each line with a comma for its full stop under the comma separator.
void compareRoutesUnderBothSeparators(
    int count, const std::function<std::string(std::mt19937_64&)>& makeLine) {
    std::mt19937_64 random(static_cast<std::uint64_t>(count) * 104729);
    for (int i = 0; i < count; ++i) {
        const std::string line = makeLine(random);
        const std::string expected = hardwareRoute(line);
        ASSERT_EQ(engineRoute(line), expected) << "'" << line << "'";
        std::string comma = line;
        std::replace(comma.begin(), comma.end(), '.', ',');
        ASSERT_EQ(engineRoute(comma, ","), expected) << "'" << comma << "'";
    }
}

// Blanks around `number` now and then, and a sign before it, as files may hold them.
std::string asFileLine(std::string number, std::mt19937_64& random) {
    const std::uint64_t shape = random();
    const char* const signs[] = {"", "", "-", "+"};
    number.insert(0, signs[shape % 4]);
    number.insert(0, (shape >> 2) % 4 == 0 ? "  " : "");
    number.append((shape >> 4) % 4 == 0 ? " " : "");
    return number;
}

// `value` as printf writes it with the conversion ('e' or 'f') and precision given.
std::string printed(long double value, char conversion, int precision) {
    const char format[] = {'%', '.', '*', 'L', conversion, '\0'};
    char text[128];
    std::snprintf(text, sizeof text, format, precision, value);
    return text;
}

// `digit` left alone, or one unit lower or higher where it stays a digit, at random.
void nudgeDigit(char& digit, std::mt19937_64& random) {
    const int change = static_cast<int>(random() % 3) - 1;
    if ((change == 1 && digit < '9') || (change == -1 && digit > '0')) {
        digit = static_cast<char>(digit + change);
    }
}

// `value` written with 41 significant digits, the last one now and then a unit lower or higher.
std::string nearDecimal(long double value, std::mt19937_64& random) {
    std::string text = printed(value, 'e', 40);
    nudgeDigit(text[text.find('e') - 1], random);
    return text;
}

// The midpoint above a random double of the lift range, 10^-7 to 10^14: exact in the extended
// format.
long double liftMidpoint(std::mt19937_64& random) {
    std::uniform_real_distribution<double> liftRange(-7, 14);
    const double low = std::pow(10.0, liftRange(random));
    return (static_cast<long double>(low) + std::nextafter(low, HUGE_VAL)) / 2;
}

long double randomDouble(std::mt19937_64& random) {
    double value = 0;
    do {
        value = std::bit_cast<double>(random());
    } while (!std::isfinite(value));
    return value;
}

long double randomExtended(std::mt19937_64& random, int minExponent, int maxExponent) {
    const auto significand = static_cast<long double>(random() | (std::uint64_t{1} << 63));
    const int exponent =
        minExponent +
        static_cast<int>(random() % static_cast<std::uint64_t>(maxExponent - minExponent + 1));
    return std::ldexp(significand, exponent - 63) * (random() % 2 ? -1 : 1);
}

std::string randomDigits(std::mt19937_64& random, int count) {
    std::string digits;
    for (int i = 0; i < count; ++i) {
        digits += static_cast<char>('0' + random() % 10);
    }
    return digits;
}

constexpr int kFileLineCases = 500'000; // of each of two kinds: a million lines

} // namespace

TEST(LibraryRoute, FileLinesOfOneToTwentyDigits) {
    compareRoutesUnderBothSeparators(kFileLineCases, [](std::mt19937_64& random) {
        const int significant = 1 + static_cast<int>(random() % 20);
        const int decimals = static_cast<int>(random() % 26);
        std::string digits = randomDigits(random, significant);
        if (decimals >= significant) {
            digits.insert(0, static_cast<std::size_t>(decimals - significant + 1), '0');
        }
        const std::size_t point = digits.size() - static_cast<std::size_t>(decimals);
        std::string number = digits.substr(0, point);
        if (decimals > 0 || random() % 8 == 0) { // "12." is a lift value too
            number.append(".").append(digits, point);
        }
        return asFileLine(number, random);
    });
}

TEST(LibraryRoute, FileLinesNearDoubleMidpoints) {
    compareRoutesUnderBothSeparators(kFileLineCases, [](std::mt19937_64& random) {
        // A midpoint between two doubles written with 0 to 25 decimals, its last digit now and
        // then one unit off: the lines the quick reader must hand on or decide exactly.
        const long double midpoint = liftMidpoint(random);
        std::string number = printed(midpoint, 'f', static_cast<int>(random() % 26));
        nudgeDigit(number.back(), random);
        return asFileLine(number, random);
    });
}

TEST(LibraryRoute, FileLinesUnderEveryRoundingMode) {
    // The library's answers under to-nearest; the engine's under each other mode, on the usual
    // lines and near midpoints, which take the quick and the exact routes.
    std::mt19937_64 random(4242);
    for (const int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        for (int i = 0; i < 20'000; ++i) {
            std::string number =
                i % 2 == 0 ? printed(liftMidpoint(random), 'f', static_cast<int>(random() % 26))
                           : randomDigits(random, 1 + static_cast<int>(random() % 19));
            if (i % 2 == 0) {
                nudgeDigit(number.back(), random);
            } else {
                number.insert(number.size() - std::min<std::size_t>(number.size(), random() % 12),
                              ".");
            }
            const std::string line = asFileLine(number, random);
            const std::string expected = hardwareRoute(line);
            std::fesetround(mode);
            const std::string got = engineRoute(line);
            std::fesetround(FE_TONEAREST);
            ASSERT_EQ(got, expected) << "'" << line << "' under mode " << mode;
        }
    }
}

TEST(LibraryRoute, RandomDecimalsOfOneToFortyDigits) {
    compareRoutes(kCasesPerKind, [](std::mt19937_64& random) {
        const std::string digits = randomDigits(random, 1 + static_cast<int>(random() % 40));
        const std::size_t point = random() % (digits.size() + 1);
        // Mostly the doubles' range, now and then the extended range's ends.
        const int exponent = random() % 8 == 0 ? static_cast<int>(random() % 9999) - 4999
                                               : static_cast<int>(random() % 700) - 350;
        std::string line = random() % 2 ? "-" : "";
        return line.append(digits, 0, point)
            .append(".")
            .append(digits, point)
            .append("e")
            .append(std::to_string(exponent));
    });
}

TEST(LibraryRoute, FastPathLimits) {
    compareRoutes(kCasesPerKind, [](std::mt19937_64& random) {
        const int digits = 18 + static_cast<int>(random() % 3); // 18, 19 and 20 digits
        const int scale = static_cast<int>(random() % 9) + (random() % 2 ? 23 : -31);
        std::string line = "1";
        return line.append(randomDigits(random, digits - 1))
            .append("e")
            .append(std::to_string(scale));
    });
}

TEST(LibraryRoute, BetweenDoubles) {
    compareRoutes(kCasesPerKind, [](std::mt19937_64& random) {
        const long double low = randomDouble(random);
        const long double high = std::nextafter(static_cast<double>(low), HUGE_VAL);
        // The midpoint is exact in the extended format: a double rounding tie.
        return nearDecimal((low + high) / 2, random);
    });
}

TEST(LibraryRoute, ShortDecimalsNearDoubleMidpoints) {
    compareRoutes(kCasesPerKind, [](std::mt19937_64& random) {
        // 11 to 16 significant digits of a midpoint: where the division path must give way.
        const long double midpoint = liftMidpoint(random);
        return printed(midpoint, 'e', 10 + static_cast<int>(random() % 6));
    });
}

TEST(LibraryRoute, ExactDoubleMidpoints) {
    compareRoutes(kCasesPerKind / 50, [](std::mt19937_64& random) {
        const long double low = std::nextafter(static_cast<double>(randomDouble(random)), 0.0);
        const long double high = std::nextafter(static_cast<double>(low), HUGE_VAL);
        std::string text(1200, '\0');
        text.resize(static_cast<std::size_t>(
            std::snprintf(text.data(), text.size(), "%.800Le", (low + high) / 2)));
        return text;
    });
}

TEST(LibraryRoute, BetweenExtendedValues) {
    compareRoutes(kCasesPerKind, [](std::mt19937_64& random) {
        const long double low = randomExtended(random, -1100, 1100);
        const long double high = std::nextafter(low, low < 0 ? -HUGE_VALL : HUGE_VALL);
#ifdef LIFT_HAVE_QUADMATH
        // The midpoint needs 65 bits: quad precision holds it.
        const __float128 midpoint = ((__float128)low + (__float128)high) / 2;
        char text[128];
        quadmath_snprintf(text, sizeof text, "%.45Qe", midpoint);
        return std::string(text);
#else
        return nearDecimal(random() % 2 ? low : high, random);
#endif
    });
}

TEST(LibraryRoute, NearTheRangeLimits) {
    const long double limits[] = {
        DBL_MAX,       0x1.fffffffffffffp+1023L + 0x1p+970L,
        LDBL_MAX,      DBL_MIN,
        DBL_TRUE_MIN,  LDBL_MIN,
        LDBL_TRUE_MIN,
    };
    compareRoutes(kCasesPerKind, [&](std::mt19937_64& random) {
        long double value = limits[random() % std::size(limits)];
        for (int steps = static_cast<int>(random() % 4); steps > 0; --steps) {
            const long double next = std::nextafter(value, random() % 2 ? HUGE_VALL : 0.0L);
            value = std::isinf(next) ? value : next;
        }
        return nearDecimal(value, random);
    });
}

TEST(LibraryRoute, BelowTheLeastValues) {
    compareRoutes(kCasesPerKind, [](std::mt19937_64& random) {
        // From half the least double subnormal down past the extended subnormals.
        const int exponent = -324 - static_cast<int>(random() % 4640);
        return randomDigits(random, 1 + static_cast<int>(random() % 25)) + "e" +
               std::to_string(exponent);
    });
}

TEST(PrintLift, AgreesWithPrintfOnRandomAndBoundaryValues) {
    std::mt19937_64 random(20261215);
    std::uniform_real_distribution<double> liftRange(-1e6, 1e6);
    char expected[400];
    for (int i = 0; i < 1'000'000; ++i) {
        double value = 0;
        switch (i % 4) {
        case 0:
            value = static_cast<double>(randomDouble(random));
            break;
        case 1:
            value = liftRange(random);
            break;
        case 2: { // a tie at the tenth decimal, and its neighbours
            const double tie = static_cast<double>(2 * (random() % 100'000'000) + 1) / 2048;
            const int side = static_cast<int>(random() % 3);
            value = side == 0 ? tie : std::nextafter(tie, side == 1 ? HUGE_VAL : 0.0);
            break;
        }
        default: // huge and tiny magnitudes
            value = std::ldexp(1.0 + liftRange(random) / 1e6,
                               static_cast<int>(random() % 200) - (random() % 2 ? 0 : 140));
        }
        value = random() % 2 ? value : -value;
        std::snprintf(expected, sizeof expected, "%.10f", value);
        ASSERT_EQ(profile::printLift(value), expected) << std::hexfloat << value;
    }
}
