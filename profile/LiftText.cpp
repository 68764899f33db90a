/*
 * Cuts text into lines, reads a line as a decimal lift value and prints values back as text.
 * scanLift only takes a line apart into sign, digit runs and exponent; convertLift runs that scan,
 * then has roundThroughExtended compute the double, and throws ProfileError where either step
 * refuses. Lines and digit runs are views into the caller's text, which must outlive them.
 * Printing goes through printFixed10 for both a block of lines and a single value.
 */
#include "LiftText.h"

#include "ExactDecimal.h"
#include "ProfileError.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace profile {

namespace {

// Tabs are not blanks: one before the number leaves no digits, one after it is trailing text.
constexpr char kBlank = ' ';
constexpr int kExponentDigitLimit = 500;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// True when one of the eight bytes at `bytes` is a CR or an LF.
bool eightHoldALineBreak(const char* bytes) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHighs = 0x8080808080808080;
    std::uint64_t chunk = 0;
    std::memcpy(&chunk, bytes, sizeof chunk);
    // XOR turns a wanted byte into zero, and the subtraction then sets that byte's top bit.
    // Borrows start only at a zero byte, so the yes or no is exact, but not which byte matched;
    // findLineBreak therefore looks again byte by byte.
    const std::uint64_t lineFeeds = chunk ^ (kOnes * '\n');
    const std::uint64_t returns = chunk ^ (kOnes * '\r');
    return ((((lineFeeds - kOnes) & ~lineFeeds) | ((returns - kOnes) & ~returns)) & kHighs) != 0;
}

// Gives text.size() when no break follows.
std::size_t findLineBreak(std::string_view text, std::size_t pos) {
    while (pos + 8 <= text.size() && !eightHoldALineBreak(text.data() + pos)) {
        pos += 8;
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

// True when the eight bytes at `bytes` are all ASCII digits.
bool eightDigits(const char* bytes) {
    std::uint64_t chunk = 0;
    std::memcpy(&chunk, bytes, sizeof chunk);
    // Adding 0x46 lifts ':' (0x3A) to 0x80 while '9' stays at 0x7F; subtracting 0x30 makes '/'
    // (0x2F) borrow to 0xFF. Either way a top bit shows a non-digit.
    return (((chunk + 0x4646464646464646) | (chunk - 0x3030303030303030)) & 0x8080808080808080) ==
           0;
}

std::size_t skipDigits(std::string_view line, std::size_t pos) {
    while (pos + 8 <= line.size() && eightDigits(line.data() + pos)) {
        pos += 8;
    }
    while (pos < line.size() && isDigit(line[pos])) {
        ++pos;
    }
    return pos;
}

bool takeSign(std::string_view line, std::size_t& pos) {
    if (pos < line.size() && (line[pos] == '+' || line[pos] == '-')) {
        return line[pos++] == '-';
    }
    return false;
}

// Takes exponent digits while the exponent read so far is below the limit.
std::size_t takeExponentDigits(std::string_view line, std::size_t pos) {
    // The limit is on the value, so leading zeros are free: "4999" is taken whole, while "5000"
    // stops after "500" and leaves a digit that scanLift reports.
    int exponent = 0;
    while (pos < line.size() && isDigit(line[pos]) && exponent < kExponentDigitLimit) {
        exponent = exponent * 10 + (line[pos] - '0');
        ++pos;
    }
    return pos;
}

// At most 4999 in size, given takeExponentDigits' limit; no digits, as in "1e", give 0.
std::int64_t exponentValue(const LiftScan& scan) {
    std::int64_t value = 0;
    for (const char digit : scan.exponentDigits) {
        value = value * 10 + (digit - '0');
    }
    return scan.exponentNegative ? -value : value;
}

ProfileError conversionError(std::string_view line) {
    return ProfileError("'" + std::string(line) + "' is not a valid floating point value");
}

} // namespace

std::string_view firstCharacter(std::string_view utf8) {
    if (utf8.empty()) {
        return utf8;
    }
    const auto lead = static_cast<unsigned char>(utf8.front());
    // A stray continuation byte counts as one character, and substr shortens a sequence cut off at
    // the end.
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return utf8.substr(0, length);
}

std::vector<std::string_view> cutLines(std::string_view text) {
    // Text ends at the first NUL; without one, npos keeps it whole.
    text = text.substr(0, text.find('\0'));
    std::vector<std::string_view> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t lineEnd = findLineBreak(text, pos);
        lines.push_back(text.substr(pos, lineEnd - pos));
        pos = lineEnd + 1;
        // CR LF is one break, LF CR two: "a\n\rb" gives "a", "" and "b". A break at the very end
        // adds no empty line.
        if (lineEnd + 1 < text.size() && text[lineEnd] == '\r' && text[lineEnd + 1] == '\n') {
            ++pos;
        }
    }
    return lines;
}

LiftScan scanLift(std::string_view line, std::string_view decimalSeparator) {
    LiftScan scan;
    std::size_t pos = skipBlanks(line, 0);
    scan.negative = takeSign(line, pos);
    const std::size_t integerStart = pos;
    pos = skipDigits(line, pos);
    scan.integerDigits = {line.data() + integerStart, pos - integerStart};
    const bool hasSeparator =
        !decimalSeparator.empty() && pos < line.size() && line[pos] == decimalSeparator.front() &&
        (decimalSeparator.size() == 1 || line.substr(pos).starts_with(decimalSeparator));
    if (hasSeparator) {
        pos += decimalSeparator.size();
        const std::size_t fractionStart = pos;
        pos = skipDigits(line, pos);
        scan.fractionDigits = {line.data() + fractionStart, pos - fractionStart};
    }
    // A separator alone is enough, so "," passes with both digit runs empty when the separator is
    // a comma.
    if (scan.integerDigits.empty() && !hasSeparator) {
        scan.fault = ScanFault::NoDigits;
        scan.position = pos;
        return scan;
    }
    if (pos < line.size() && (line[pos] == 'e' || line[pos] == 'E')) {
        ++pos;
        scan.exponentNegative = takeSign(line, pos);
        const std::size_t exponentStart = pos;
        pos = takeExponentDigits(line, pos);
        scan.exponentDigits = {line.data() + exponentStart, pos - exponentStart};
        if (pos < line.size() && isDigit(line[pos])) {
            scan.fault = ScanFault::ExponentTooLong;
            scan.position = pos;
            return scan;
        }
    }
    pos = skipBlanks(line, pos);
    if (pos < line.size()) {
        scan.fault = ScanFault::TrailingText;
    }
    // The first unread byte on trailing text, otherwise the line's end.
    scan.position = pos;
    return scan;
}

double convertLift(std::string_view line, std::string_view decimalSeparator) {
    const LiftScan scan = scanLift(line, decimalSeparator);
    if (scan.fault != ScanFault::None) {
        throw conversionError(line);
    }
    const RoundedDouble rounded = roundThroughExtended(
        {scan.negative, scan.integerDigits, scan.fractionDigits, exponentValue(scan)});
    // With no fault in the scan, "1e4999" still exceeds the extended range and reads as invalid,
    // while "1e400" fits there but not in a double and gets the overflow message.
    switch (rounded.rounding) {
    case Rounding::ExtendedOverflow:
        throw conversionError(line);
    case Rounding::DoubleOverflow:
        throw ProfileError("Floating point overflow");
    case Rounding::Stored:
        break;
    }
    return rounded.value;
}

void appendLiftLine(std::string& block, double value) {
    // Two extra bytes hold the CR LF after the longest number.
    std::array<char, kFixed10MaxLength + 2> buffer;
    char* end = printFixed10(value, buffer.data());
    *end++ = '\r';
    *end++ = '\n';
    block.append(buffer.data(), end);
}

std::string printLift(double value) {
    std::array<char, kFixed10MaxLength> buffer;
    return {buffer.data(), printFixed10(value, buffer.data())};
}

} // namespace profile
