/*
 * Cuts profile text into lines, turns a line into a lift value and prints values back as text. The
 * cut lines and scanned digits are views into the caller's text, which must outlive them. A
 * reading tries readUsualDecimal first; what that leaves goes through scanLift, which splits the
 * line into sign, digit runs and exponent, and then roundThroughExtended, which makes the double.
 * readLift holds a NearestRounding for one line, while readLiftRoundingToNearest expects its
 * caller to hold one, so that a loop sets the rounding mode once.
 */
#include "lift/LiftText.h"

#include "ProfileError.h"
#include "number/EightBytes.h"
#include "number/NearestRounding.h"
#include "number/Number.h"
#include "platform/Platform.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <optional>

namespace profile {

namespace {

// Only the space counts as blank here: a tab before or after a number makes the line unreadable,
// unlike in tables, which trim tabs off their cells first.
constexpr char kBlank = ' ';
constexpr int kExponentDigitLimit = 500;

// Returns text.size() when no break is left. The lowest set bit belongs to the earliest match in
// the chunk, so dividing its index by 8 gives the byte's offset.
std::size_t findLineBreak(std::string_view text, std::size_t pos) {
    for (; pos + 8 <= text.size(); pos += 8) {
        if (const std::uint64_t bits = eitherByteBits(eightBytes(text.data() + pos), '\r', '\n');
            bits != 0) {
            return pos + static_cast<std::size_t>(std::countr_zero(bits) / 8);
        }
    }
    while (pos < text.size() && text[pos] != '\r' && text[pos] != '\n') {
        ++pos;
    }
    return pos;
}

std::size_t skipBlanks(std::string_view line, std::size_t pos) {
    while (pos < line.size() && line[pos] == kBlank) {
        ++pos;
    }
    return pos;
}

// True only for a minus. At most one sign is taken and no blanks after it, so "- 5" and "--5" fail
// later for want of digits.
bool takeSign(std::string_view line, std::size_t& pos) {
    if (pos < line.size() && (line[pos] == '+' || line[pos] == '-')) {
        return line[pos++] == '-';
    }
    return false;
}

// Takes exponent digits while the exponent read so far is below the limit.
std::size_t takeExponentDigits(std::string_view line, std::size_t pos) {
    int exponent = 0;
    // The limit is tested before a digit is taken, so the value can reach 4999 but no more: "4999"
    // is taken whole, while "5000" stops after "500" and leaves a digit. Leading zeros keep the
    // value at 0 and are taken without limit.
    while (pos < line.size() && number::isDigit(line[pos]) && exponent < kExponentDigitLimit) {
        exponent = exponent * 10 + (line[pos] - '0');
        ++pos;
    }
    return pos;
}

} // namespace

// Eight bytes at a time: std::count compiles to a widening vector loop of about 40 instructions a
// line.
std::size_t countLineFeeds(std::string_view text) {
    // Adding 0x7F to the low seven bits of a byte gives at most 0xFE, so no carry reaches the next
    // byte and the count stays exact.
    constexpr std::uint64_t kLows = 0x7F7F7F7F7F7F7F7F;
    std::size_t count = 0;
    std::size_t pos = 0;
    for (; pos + 8 <= text.size(); pos += 8) {
        // The exclusive or turns line feeds, and no other byte, into zero bytes.
        const std::uint64_t chunk = eightBytes(text.data() + pos) ^ (kEachByte * '\n');
        // The high bit of exactly each zero byte, moved down to the low bit and summed.
        const std::uint64_t zeros = ~(((chunk & kLows) + kLows) | chunk | kLows);
        // The product gathers the eight 0-or-1 bytes in the top byte; their sum is at most 8, so
        // it cannot overflow.
        count += static_cast<std::size_t>(((zeros >> 7) * kEachByte) >> 56);
    }
    return count + static_cast<std::size_t>(std::count(
                       text.begin() + static_cast<std::ptrdiff_t>(pos), text.end(), '\n'));
}

std::string_view textBeforeNul(std::string_view text) {
    // Without a NUL, find gives npos and substr keeps the whole text.
    return text.substr(0, text.find('\0'));
}

// Needs pos <= text.size(), or substr throws. After a last line without a break, pos ends one past
// the size, so callers test pos < text.size() before each call. In "a\r\nb" the first call gives
// "a" and moves pos to 3, the second gives "b" and moves it to 5.
std::string_view takeLine(std::string_view text, std::size_t& pos) {
    const std::size_t lineEnd = findLineBreak(text, pos);
    const std::string_view line = text.substr(pos, lineEnd - pos);
    pos = lineEnd + 1;
    if (lineEnd + 1 < text.size() && text[lineEnd] == '\r' && text[lineEnd + 1] == '\n') {
        ++pos;
    }
    return line;
}

std::vector<std::string_view> cutLines(std::string_view text) {
    text = textBeforeNul(text);
    std::vector<std::string_view> lines;
    // Room for one line per line feed, the usual case, so that the views are not moved again.
    lines.reserve(countLineFeeds(text) + 1);
    // A break at the very end adds no empty line: "a\n" gives one line, "a\n\n" gives two.
    for (std::size_t pos = 0; pos < text.size();) {
        lines.push_back(takeLine(text, pos));
    }
    return lines;
}

// No digits give 0. The digits come from takeExponentDigits, which keeps the value within 4999, so
// the sum cannot overflow.
std::int64_t exponentValue(const LiftScan& scan) {
    std::int64_t value = 0;
    for (const char digit : scan.exponentDigits) {
        value = value * 10 + (digit - '0');
    }
    return scan.exponentNegative ? -value : value;
}

LiftScan scanLift(std::string_view line, std::string_view decimalSeparator) {
    LiftScan scan;
    std::size_t pos = skipBlanks(line, 0);
    scan.negative = takeSign(line, pos);
    const std::size_t integerStart = pos;
    pos = skipDigits(line, pos);
    scan.integerDigits = {line.data() + integerStart, pos - integerStart};
    // Comparing the first character settles a one-byte separator; only a longer one needs the full
    // comparison. An empty separator never matches, which leaves whole numbers and exponents
    // readable.
    const bool hasSeparator =
        !decimalSeparator.empty() && pos < line.size() && line[pos] == decimalSeparator.front() &&
        (decimalSeparator.size() == 1 || line.substr(pos).starts_with(decimalSeparator));
    if (hasSeparator) {
        pos += decimalSeparator.size();
        const std::size_t fractionStart = pos;
        pos = skipDigits(line, pos);
        scan.fractionDigits = {line.data() + fractionStart, pos - fractionStart};
    }
    // A separator is enough without digits on either side, so "5.", ".5" and even "." pass the
    // scan, while an empty line or a lone sign stops here.
    if (scan.integerDigits.empty() && !hasSeparator) {
        scan.fault = ScanFault::NoDigits;
        scan.position = pos;
        return scan;
    }
    if (pos < line.size() && (line[pos] == 'e' || line[pos] == 'E')) {
        ++pos;
        scan.exponentNegative = takeSign(line, pos);
        const std::size_t exponentStart = pos;
        // The digits may be missing: "1e" passes with an empty exponent, which exponentValue reads
        // as 0.
        pos = takeExponentDigits(line, pos);
        scan.exponentDigits = {line.data() + exponentStart, pos - exponentStart};
        // A digit left over means the limit stopped the run. This must be told apart before the
        // trailing text check, which would otherwise report it as TrailingText.
        if (pos < line.size() && number::isDigit(line[pos])) {
            scan.fault = ScanFault::ExponentTooLong;
            scan.position = pos;
            return scan;
        }
    }
    pos = skipBlanks(line, pos);
    if (pos < line.size()) {
        scan.fault = ScanFault::TrailingText;
    }
    // For trailing text this is the first character that does not belong to the number; without a
    // fault it is the line's length.
    scan.position = pos;
    return scan;
}

namespace {

// The full grammar for whatever readUsualDecimal leaves, kept out of line so that the usual path
// stays light.
[[gnu::noinline]] LiftReading readScannedLift(std::string_view line,
                                              std::string_view decimalSeparator) {
    const LiftScan scan = scanLift(line, decimalSeparator);
    if (scan.fault != ScanFault::None) {
        return LiftReading::failure(LiftFault::NotANumber);
    }
    const RoundedDouble rounded = roundThroughExtended(
        {scan.negative, scan.integerDigits, scan.fractionDigits, exponentValue(scan)});
    // A value too large even for the extended step is reported like text that is no number, so a
    // table's isNumber rejects it too; one that overflows only the double keeps its own fault and
    // still counts as a number there.
    switch (rounded.rounding) {
    case Rounding::ExtendedOverflow:
        return LiftReading::failure(LiftFault::NotANumber);
    case Rounding::DoubleOverflow:
        return LiftReading::failure(LiftFault::DoubleOverflow);
    case Rounding::Stored:
        break;
    }
    return rounded.value;
}

} // namespace

LiftReading readLift(std::string_view line, std::string_view decimalSeparator) {
    const NearestRounding nearest;
    return readLiftRoundingToNearest(line, decimalSeparator);
}

LiftReading readLiftRoundingToNearest(std::string_view line, std::string_view decimalSeparator) {
    // readUsualDecimal takes the separator as a single char, so an empty or multi-byte separator
    // goes straight to the full grammar.
    if (decimalSeparator.size() == 1) {
        if (const std::optional<double> quick = readUsualDecimal(line, decimalSeparator.front())) {
            return *quick;
        }
    }
    return readScannedLift(line, decimalSeparator);
}

ProfileError liftError(std::string_view line, LiftFault fault) {
    if (fault == LiftFault::DoubleOverflow) {
        return ProfileError("Floating point overflow");
    }
    std::string message = "'";
    message.append(utf8FromText(line)).append("' is not a valid floating point value");
    return ProfileError(message);
}

// Trailing zeros do not count, and the exponent shifts the result: "1.250e-1" has its last nonzero
// fraction digit in place 2, and 2 - (-1) gives 3, as in 0.125. An unreadable line gives 0.
int decimalPlaces(std::string_view line, std::string_view decimalSeparator) {
    const LiftScan scan = scanLift(line, decimalSeparator);
    if (scan.fault != ScanFault::None) {
        return 0;
    }
    // The value is the digits times 10^(exponent - fraction digits): the last digit that is not a
    // zero sets the power it is a whole multiple of.
    std::int64_t places = 0;
    if (const std::size_t last = scan.fractionDigits.find_last_not_of('0');
        last != std::string_view::npos) {
        places = static_cast<std::int64_t>(last + 1);
    } else if (const std::size_t whole = scan.integerDigits.find_last_not_of('0');
               whole != std::string_view::npos) {
        // Zeros ending a whole number count as negative places, which a negative exponent can use
        // up: "1500e-3" gives -2 + 3 = 1, as in 1.5.
        places = -static_cast<std::int64_t>(scan.integerDigits.size() - 1 - whole);
    } else {
        return 0; // zero is a whole multiple of every power
    }
    // Clamped while still 64 bits wide, so the cast to int cannot lose anything; whole values such
    // as "1500" end at 0.
    return static_cast<int>(
        std::clamp<std::int64_t>(places - exponentValue(scan), 0, kMostDecimalPlaces));
}

std::string roundTripText(double value) {
    // Without a precision, to_chars writes the shortest text that reads back as the same double,
    // at most 24 characters.
    std::array<char, 32> text;
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
    return {text.data(), result.ptr};
}

std::string significantText(double value, int digits) {
    std::array<char, 32> text;
    // The general format drops trailing zeros and turns to an exponent when the digits cannot
    // reach the units: 1234.5 with 3 digits prints as 1.23e+03.
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value,
                                      std::chars_format::general, digits);
    return {text.data(), result.ptr};
}

std::string printLift(double value) {
    std::array<char, kFixed10MaxLength> buffer;
    // printFixed10 returns the end of what it wrote, so the string is built from the two pointers
    // and needs no terminating NUL.
    return {buffer.data(), printFixed10(value, buffer.data())};
}

} // namespace profile
