/*
 * Checks the way from the text of a lift file to doubles and back to printed text. Text is cut
 * into lines by cutLines; scanLift reports where and why a line stops being a number; convertLift
 * gives the value or throws, and readLift gives the same outcome as a value or a fault. Values go
 * through extended precision before they become doubles, and many expected results depend on that
 * double rounding. printLift writes ten decimals. The last tests repeat conversions under another
 * C locale and under each rounding mode, where two guard classes put the process's state back when
 * they go out of scope.
 */
#include "lift/LiftText.h"
#include "Failures.h"
#include "ProfileError.h"
#include "TempDir.h"
#include "commands/FileSplitter.h"
#include "commands/ProfileSplit.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <limits>
#include <random>
#include <string>
#include <vector>

using profile::cutLines;
using profile::printLift;
using profile::ProfileError;
using profile::ScanFault;
using profile::scanLift;

namespace {

using Lines = std::vector<std::string_view>;

// Turns a throw into text that can be compared. A line that converts gives "converted", so a test
// that expects a refusal fails with a readable difference. Exceptions of other types pass through.
std::string messageOf(std::string_view line, std::string_view separator = ".") {
    try {
        convertLift(line, separator);
    } catch (const ProfileError& error) {
        return error.what();
    }
    return "converted";
}

// The line is quoted whole, blanks included, so an empty line gives a message that starts with two
// quotes.
std::string invalid(std::string_view line) {
    std::string message = "'";
    return message.append(line).append("' is not a valid floating point value");
}

} // namespace

// CR LF is one break, while LF CR is two with an empty line between them. A break at the end opens
// no further line, so "1\n2\n3\n" gives three lines, but a second break after it adds an empty
// one. In the text built with the length 3, the NUL ends the reading and adds no line. Blanks
// within a line are kept; passing over them is left to the conversion.
TEST(CutLines, EveryLineBreakKindEndsALine) {
    const struct {
        std::string text;
        Lines lines;
    } cases[] = {
        {"", {}},
        {"1\r\n2\r\n3", {"1", "2", "3"}},
        {"1\r\n2\r\n3\r\n", {"1", "2", "3"}},
        {"1\n2\n3\n", {"1", "2", "3"}},
        {"1\r2\r3\r", {"1", "2", "3"}},
        {"1\r\n2\r\n3\r\n\r\n", {"1", "2", "3", ""}},
        {"1\n\r2", {"1", "", "2"}},
        {"\r\n", {""}},
        {"\n\n", {"", ""}},
        {"1\r\n2\0003\r\n4", {"1", "2"}},
        {std::string("1\n\0", 3), {"1"}},
        {" 1 \t\r\n", {" 1 \t"}},
        // Longer texts, read eight bytes at a time: breaks within and across the eight.
        {"1\r\n2\r\n3\r\n4\n5\r6\n\r7", {"1", "2", "3", "4", "5", "6", "", "7"}},
        {"1234567\r\n89", {"1234567", "89"}},
        {"12345678\r\n\r\n901234567890", {"12345678", "", "901234567890"}},
        {"123456789012345\r", {"123456789012345"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cutLines(c.text), c.lines) << "text: " << c.text;
    }
}

// Digits may be missing on either side of the separator or on both, so "." is 0, and an exponent
// letter without digits counts for nothing: "5e-" is 5. Leading zeros of an exponent do not count
// towards its limit, so a long row of them before a 1 still gives 10. The separator may be longer
// than one byte. Its literal is split before the "5" because a hex escape would otherwise take
// that digit in.
TEST(ConvertLift, AcceptsTheGrammar) {
    const struct {
        std::string line;
        std::string separator;
        double value;
    } cases[] = {
        {"  12.5  ", ".", 12.5},
        {"+7", ".", 7},
        {"-0.5", ".", -0.5},
        {"1e3", ".", 1000},
        {"1E+3", ".", 1000},
        {"2.5e-1", ".", 0.25},
        {"5E", ".", 5},
        {"5e-", ".", 5},
        {".", ".", 0},
        {"-.", ".", 0},
        {".5", ".", 0.5},
        {"5.", ".", 5},
        {".e7", ".", 0},
        {"007.250", ".", 7.25},
        {"12,5", ",", 12.5},
        {"1e0000000000000000000000001", ".", 10},
        {"0.1", ".", 0x1.999999999999ap-4},
        {"1e-999", ".", 0},
        {"1e-4999", ".", 0},
        {"1e-0499", ".", 0},
        {"1e-320", ".", 0x0.00000000007e8p-1022},
        {"4.9406564584124654e-324", ".", 0x0.0000000000001p-1022},
        {"1.7976931348623157e308", ".", 0x1.fffffffffffffp+1023},
        {"12\xd9\xab"
         "5",
         "\xd9\xab", 12.5},
        // Nine to sixteen decimals at the end of a line, read eight bytes at a time.
        {"5.1234567890", ".", 5.1234567890},
        {"-10.0000000001", ".", -10.0000000001},
        {"0.123456789", ".", 0.123456789},
        {"0.1234567890123456", ".", 0.1234567890123456},
        {"3.1415926535 ", ".", 3.1415926535},
        {"0.12345678901234567", ".", 0.12345678901234567},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(convertLift(c.line, c.separator), c.value) << "line: " << c.line;
        // A line that is accepted has been scanned to its end, with the blanks after the number
        // included.
        EXPECT_EQ(scanLift(c.line, c.separator).position, c.line.size());
    }
}

// At 2^53 an extended value has steps of 2^-10, so a tail as small as 1e-22 is lost in the first
// rounding. What is left is exactly 2^53 + 1, halfway between two doubles, and goes to the even
// one, 2^53. Rounding straight to double would see the tail and give 2^53 + 2.
TEST(ConvertLift, RoundsTwiceWhateverTheNumberOfDigits) {
    // 2^53 + 1 and a little more: extended keeps 2^53 + 1, a tie that double rounds to even.
    const std::string tie = "9007199254740993";
    // A digit 15001 places further on: long enough to show that the length of a line does not
    // change the rounding.
    const std::string tiny = std::string(15000, '0') + "1";
    // In the fourth line four zeros and the sixteen digits of the tie fill twenty decimals, so e20
    // moves the separator to just after the tie, and the value is the same as in the line before
    // it.
    const struct {
        std::string line;
        double value;
    } cases[] = {
        {tie, 0x1p53},
        {tie + ".0000000000000000000001", 0x1p53},
        {tie + "." + tiny, 0x1p53},
        {"0.0000" + tie + tiny + "e20", 0x1p53},
        {"9007199254740995", 0x1.0000000000002p53}, // a tie rounded up to even
    };
    for (const auto& c : cases) {
        EXPECT_EQ(convertLift(c.line, "."), c.value) << c.line.substr(0, 40);
    }
    // 1 with 4932 zeros still fits extended precision and fails only as a double. One more zero
    // passes the extended range as well, and the line is then refused as not being a number.
    EXPECT_EQ(messageOf("1" + std::string(4932, '0')), "Floating point overflow");
    EXPECT_EQ(messageOf("1" + std::string(4933, '0')), invalid("1" + std::string(4933, '0')));
    // The limit on exponents applies to written ones only. This value, 1e-20001, has none, and it
    // underflows to zero without a fault.
    EXPECT_EQ(convertLift("0." + std::string(20000, '0') + "1", "."), 0);
}

// The position is a byte index, counted from 0, of the place where the scan stopped. For "   " it
// is 3, the end of the line, and for "1e 5" it is 3 as well, because the empty exponent and the
// blank are accepted before the 5 is met. An exponent of 5000 stops at its fourth digit, where
// 4999 would have passed. A tab is not a blank here, neither before the number nor after it.
TEST(ConvertLift, RejectsWithTheReasonAndPlace) {
    const struct {
        std::string line;
        std::string separator;
        ScanFault fault;
        std::size_t position;
    } cases[] = {
        {"", ".", ScanFault::NoDigits, 0},
        {"   ", ".", ScanFault::NoDigits, 3},
        {"12.5\t", ".", ScanFault::TrailingText, 4},
        {"\t12.5", ".", ScanFault::NoDigits, 0},
        {"1,234.5", ".", ScanFault::TrailingText, 1},
        {"12.5", ",", ScanFault::TrailingText, 2},
        {"e5", ".", ScanFault::NoDigits, 0},
        {"+-1", ".", ScanFault::NoDigits, 1},
        {"- 1", ".", ScanFault::NoDigits, 1},
        {"1 2", ".", ScanFault::TrailingText, 2},
        {"1e-5000", ".", ScanFault::ExponentTooLong, 6},
        {"1e5000", ".", ScanFault::ExponentTooLong, 5},
        {"1e 5", ".", ScanFault::TrailingText, 3},
        {"1.2.3", ".", ScanFault::TrailingText, 3},
        {"inf", ".", ScanFault::NoDigits, 0},
        {"nan", ".", ScanFault::NoDigits, 0},
        {"0x1p3", ".", ScanFault::TrailingText, 1},
        {"1d3", ".", ScanFault::TrailingText, 1},
        {"1.12345678x9", ".", ScanFault::TrailingText, 10},
        {"1.123456789x", ".", ScanFault::TrailingText, 11},
        {"1.1234567-90", ".", ScanFault::TrailingText, 9},
        {"\xef\xbb\xbf"
         "1",
         ".", ScanFault::NoDigits, 0},
    };
    for (const auto& c : cases) {
        const profile::LiftScan scan = scanLift(c.line, c.separator);
        EXPECT_EQ(scan.fault, c.fault) << "line: " << c.line;
        EXPECT_EQ(scan.position, c.position) << "line: " << c.line;
        // How a byte order mark is quoted depends on the platform, so that line has its message
        // checked after the loop.
        if (c.line.find('\xef') == std::string::npos) {
            EXPECT_EQ(messageOf(c.line, c.separator), invalid(c.line));
        }
    }
    // A line is quoted in UTF-8 as it reads in the files' encoding: on Windows the ANSI code page
    // (Windows-1252 here), where a UTF-8 byte order mark is three characters.
#ifdef _WIN32
    EXPECT_EQ(messageOf("\xef\xbb\xbf"
                        "1"),
              invalid("\xc3\xaf\xc2\xbb\xc2\xbf"
                      "1"));
#else
    // Here the bytes are quoted just as they stand in the line.
    EXPECT_EQ(messageOf("\xef\xbb\xbf"
                        "1"),
              invalid("\xef\xbb\xbf"
                      "1"));
#endif
}

// The largest extended value is about 1.18973e4932. Above it, as with 1.19e4932, the line is
// called invalid; between it and the largest double, as with 1e4932 or 1e309, the message is an
// overflow. The sign makes no difference.
TEST(ConvertLift, OverflowMessagesFollowTheRangeCrossed) {
    const struct {
        std::string line;
        std::string message;
    } cases[] = {
        {"1e4933", invalid("1e4933")},
        {"1.19e4932", invalid("1.19e4932")},
        {"-1e4999", invalid("-1e4999")},
        {"1e4932", "Floating point overflow"},
        {"-1e400", "Floating point overflow"},
        {"1e309", "Floating point overflow"},
        // Rounds to extended exactly halfway above the largest double, so it overflows as a
        // double although correctly rounded straight to double it would not.
        {"1.7976931348623158079e308", "Floating point overflow"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(messageOf(c.line), c.message) << "line: " << c.line;
        // Without an exception, the same reason as a value.
        const profile::LiftFault fault = c.message == "Floating point overflow"
                                             ? profile::LiftFault::DoubleOverflow
                                             : profile::LiftFault::NotANumber;
        EXPECT_EQ(profile::readLift(c.line, ".").error(), fault) << "line: " << c.line;
    }
    // Text after a number is refused under a decimal comma too, while blanks around the number are
    // allowed.
    EXPECT_EQ(profile::readLift("12,5x", ",").error(), profile::LiftFault::NotANumber);
    EXPECT_EQ(*profile::readLift(" 12,5 ", ","), 12.5);
}

// The last byte decides: a stop is added when it is greater than the stop itself, 0x2E. So "/"
// (0x2F) gets one, while "-" (0x2D), ")" and "'" do not. The byte has to be compared as unsigned,
// or the last byte of a UTF-8 letter, 0xA9 here, would count as negative and get no stop. An empty
// message stays empty.
TEST(ProfileError, AFullStopFollowsMessagesEndingAboveIt) {
    const struct {
        std::string message;
        std::string shown;
    } cases[] = {
        {"Cannot open file /cams/a.txt", "Cannot open file /cams/a.txt."},
        {"Stream write error", "Stream write error."},
        {"ends with a stop.", "ends with a stop."},
        {"(closed)", "(closed)"},
        {"blank ", "blank "},
        {"dash-", "dash-"},
        {"slash/", "slash/."},
        {"'x'", "'x'"},
        {"", ""},
        {"\xc3\xa9", "\xc3\xa9."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(profile::withFullStop(c.message), c.shown);
    }
}

TEST(ConvertLift, RoundsThroughExtendedPrecision) {
    // Correctly rounded to double 1e126 is 0x1.7a2ecc414a03fp+418; through extended it is one
    // unit higher, and that shows in the printed text.
    const double stored = convertLift("1e126", ".");
    // Neighbouring doubles are 2^366 apart here, about 1.5e110, and 1e126 lies almost in the
    // middle of two. The stored one is about 7.5e109 too high, which shows from the eighteenth
    // digit of the text on.
    EXPECT_EQ(stored, 0x1.7a2ecc414a04p+418);
    EXPECT_EQ(printLift(stored), "10000000000000000751744869165182086274714290643524082134829091023"
                                 "57765925242415204664541101097758035428265955038852526326677504"
                                 ".0000000000");
}

// Zero and minus zero compare equal, so only the sign bit can tell them apart. A negative value
// too small for a double keeps its sign as it becomes zero.
TEST(ConvertLift, KeepsTheSignOfZeroAndUnderflow) {
    EXPECT_TRUE(std::signbit(convertLift("-0", ".")));
    EXPECT_TRUE(std::signbit(convertLift("-1e-999", ".")));
    EXPECT_FALSE(std::signbit(convertLift("0", ".")));
}

// The exact binary value is rounded, not the decimal it was written as. 0.00048828125 is 2^-11 and
// a true tie, so it goes to the even digit; 0.00000000005 is stored slightly above its tie and
// goes up. A negative value that rounds to zero keeps its minus sign, and the literal just below
// 100000000 is already that whole number as a double.
TEST(PrintLift, MatchesPrintfTenDecimals) {
    const struct {
        double value;
        std::string text;
    } cases[] = {
        {3, "3.0000000000"},
        {1.5, "1.5000000000"},
        {-0.25, "-0.2500000000"},
        {0.123456789012, "0.1234567890"},
        {0.0, "0.0000000000"},
        {-0.0, "-0.0000000000"},
        {-1e-12, "-0.0000000000"},
        {0.00048828125, "0.0004882812"}, // exact tie, even digit kept
        {0.00146484375, "0.0014648438"}, // exact tie, odd digit rounded up
        {0.00000000005, "0.0000000001"}, // just above the tie in binary
        {99999999.99999999999, "100000000.0000000000"},
        {-12345678.25, "-12345678.2500000000"},
        {-10000000, "-10000000.0000000000"},
        {123456789012.5, "123456789012.5000000000"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
        {-std::numeric_limits<double>::quiet_NaN(), "-nan"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(printLift(c.value), c.text);
    }
}

// Sets the C library's locale for the life of the object; the "C" locale again after it, however
// the test ends.
class CLocale {
public:
    // Locale names differ between systems, so they are tried in order and the first one accepted
    // stays. If none is accepted, the locale is left as it was and set() returns false.
    explicit CLocale(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            if (std::setlocale(LC_ALL, name)) {
                set_ = true;
                return;
            }
        }
    }
    // Goes back to "C", not to the locale found, so a guard nested in another would end the outer
    // one's effect early.
    ~CLocale() { std::setlocale(LC_ALL, "C"); }
    // A copy would reset the locale when it is destroyed, while the first object is still in use.
    CLocale(const CLocale&) = delete;
    CLocale& operator=(const CLocale&) = delete;

    bool set() const { return set_; }

private:
    bool set_ = false;
};

TEST(LiftText, IgnoresTheCLibraryLocale) {
    {
        // A comma locale, by its POSIX or its Windows name.
        const CLocale german({"de_DE.UTF-8", "German_Germany"});
        // A failed assertion returns from the test, but the guard is destroyed on the way out, so
        // later tests run under the "C" locale.
        ASSERT_TRUE(german.set()) << "a German locale is needed";
        // Makes sure that the locale really writes a comma; without that the two checks below
        // would prove nothing.
        ASSERT_EQ(*std::localeconv()->decimal_point, ',');
        EXPECT_EQ(convertLift("1.5", "."), 1.5);
        EXPECT_EQ(printLift(2.25), "2.2500000000");
    }
    // Checked outside the block, after the guard has been destroyed.
    EXPECT_EQ(*std::localeconv()->decimal_point, '.');
}

// Sets the processor's rounding mode for the life of the object; to-nearest again after it.
class RoundingMode {
public:
    // fesetround returns 0 when the mode was accepted. A mode the platform does not support leaves
    // set() false.
    explicit RoundingMode(int mode) { set_ = std::fesetround(mode) == 0; }
    ~RoundingMode() { std::fesetround(FE_TONEAREST); }
    RoundingMode(const RoundingMode&) = delete;
    RoundingMode& operator=(const RoundingMode&) = delete;

    bool set() const { return set_; }

private:
    bool set_ = false;
};

// Each value is the one that rounding to nearest gives. 0.1 ends in the hex digit a; if the
// processor's mode of rounding toward zero came through, it would end in 9.
TEST(LiftText, ConvertsAlikeUnderEveryRoundingMode) {
    const struct {
        const char* line;
        double value;
    } cases[] = {
        {"0.1", 0x1.999999999999ap-4},
        {"2.5000000001", 0x1.4000000036f9cp+1},
        {"0.30000000000000004", 0x1.3333333333334p-2},
        {"123456.7890123456", 0x1.e240c9fcb68c8p+16},
        {"1e-5", 0x1.4f8b588e368f1p-17},
        {"-7.25e3", -0x1.c52p+12},
        {"0.0000000001", 0x1.b7cdfd9d7bdbbp-34},
        {"9007199254740993", 0x1p+53},
        {"1.7976931348623157e308", 0x1.fffffffffffffp+1023},
        {"4.9406564584124654e-324", 0x0.0000000000001p-1022},
        {"3.14159265358979323846264338327950288", 0x1.921fb54442d18p+1},
    };
    TempDir dir;
    // One line for each case in the same order, so that value i of the file belongs to case i.
    std::string file;
    for (const auto& c : cases) {
        file.append(c.line).append("\r\n");
    }
    const std::string path = dir.write("cam.txt", file);
    const struct {
        int mode;
        const char* name;
    } modes[] = {{FE_TONEAREST, "to nearest"},
                 {FE_UPWARD, "upward"},
                 {FE_DOWNWARD, "downward"},
                 {FE_TOWARDZERO, "toward zero"}};
    for (const auto& m : modes) {
        SCOPED_TRACE(m.name);
        // Declared outside the block so that the values outlive both the splitter and the changed
        // rounding mode, and are compared once the mode is to-nearest again.
        std::vector<double> split;
        {
            // Comes first in the block, so it is destroyed last: the splitter works and ends under
            // the mode being tried.
            const RoundingMode mode(m.mode);
            ASSERT_TRUE(mode.set());
            profile::FileSplitter splitter;
            valueOf(splitter.split(path, "."));
            // The values are copied out because the splitter is destroyed at the end of the block.
            split.assign(splitter.values().begin(), splitter.values().end());
            for (const auto& c : cases) {
                // Compares the bits, so a difference in the last place or in the sign of a zero is
                // enough to fail.
                EXPECT_EQ(std::bit_cast<std::uint64_t>(convertLift(c.line, ".")),
                          std::bit_cast<std::uint64_t>(c.value))
                    << c.line;
            }
            // Conversion may switch the mode while it works, but the caller must find its own
            // again. This has to be checked before the guard resets it.
            EXPECT_EQ(std::fegetround(), m.mode) << "the mode found is restored";
        }
        // The loop below uses one index for both lists, so a missing or an extra value has to end
        // the test first.
        ASSERT_EQ(split.size(), std::size(cases));
        for (std::size_t i = 0; i < split.size(); ++i) {
            EXPECT_EQ(std::bit_cast<std::uint64_t>(split[i]),
                      std::bit_cast<std::uint64_t>(cases[i].value))
                << cases[i].line << " in a file";
        }
    }
}
