#include "LiftText.h"

#include "ProfileError.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <optional>

namespace profile {

// The stored values must come out exactly as from the x87 extended format.
static_assert(std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384,
              "lift values are rounded through the 80-bit extended format: long double must be it");

namespace {

constexpr char kBlank = ' ';
constexpr int kExponentDigitLimit = 500;
constexpr int kPrintedDecimals = 10;
// Wide enough for "%.10f" of any double: sign, 309 integer digits, point, ten decimals.
constexpr std::size_t kPrintBufferSize = 330;
// Smallest extended magnitude that rounds to infinity as a double (ties go to the even 2^1024).
constexpr long double kDoubleOverflowThreshold = 0x1.fffffffffffffp+1023L + 0x1p+970L;

// Up to this many significant digits the number is an exact integer in the extended format.
constexpr std::size_t kExactDigits = 19;
// Powers of ten up to 10^27 are exact in the extended format (5^27 < 2^64).
constexpr int kExactPowerOfTen = 27;

constexpr std::array<long double, kExactPowerOfTen + 1> exactPowersOfTen() {
    std::array<long double, kExactPowerOfTen + 1> powers{};
    long double power = 1;
    for (long double& each : powers) {
        each = power;
        power *= 10;
    }
    return powers;
}

constexpr std::array<long double, kExactPowerOfTen + 1> kPowersOfTen = exactPowersOfTen();

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t findLineBreak(std::string_view text, std::size_t pos) {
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

std::size_t skipDigits(std::string_view line, std::size_t pos) {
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
    int exponent = 0;
    while (pos < line.size() && isDigit(line[pos]) && exponent < kExponentDigitLimit) {
        exponent = exponent * 10 + (line[pos] - '0');
        ++pos;
    }
    return pos;
}

locale_t cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t{});
    return locale;
}

// Writes the accepted number in the C locale's syntax, so the library rounds it.
const char* normalisedText(const LiftScan& scan) {
    thread_local std::string text;
    text.clear();
    if (scan.negative) {
        text += '-';
    }
    if (scan.integerDigits.empty() && scan.fractionDigits.empty()) {
        text += '0';
    }
    text += scan.integerDigits;
    if (!scan.fractionDigits.empty()) {
        text += '.';
        text += scan.fractionDigits;
    }
    if (!scan.exponentDigits.empty()) {
        text += scan.exponentNegative ? "e-" : "e";
        text += scan.exponentDigits;
    }
    return text.c_str();
}

using PrintBuffer = std::array<char, kPrintBufferSize>;

std::string_view formatLift(double value, PrintBuffer& buffer) {
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, kPrintedDecimals);
    return {buffer.data(), result.ptr};
}

std::uint64_t digitValue(std::string_view digits, std::uint64_t start = 0) {
    for (const char digit : digits) {
        start = start * 10 + static_cast<std::uint64_t>(digit - '0');
    }
    return start;
}

// The extended value when one exact integer times or over one exact power of ten gives it, which
// a single correctly rounded operation then does; none when the library must round it.
std::optional<long double> quickExtended(const LiftScan& scan) {
    if (scan.integerDigits.size() + scan.fractionDigits.size() > kExactDigits ||
        scan.exponentDigits.size() > 4) {
        return std::nullopt;
    }
    const std::uint64_t mantissa = digitValue(scan.fractionDigits, digitValue(scan.integerDigits));
    const auto exponent = static_cast<long>(digitValue(scan.exponentDigits));
    const long scale =
        (scan.exponentNegative ? -exponent : exponent) - std::ssize(scan.fractionDigits);
    if (scale < -kExactPowerOfTen || scale > kExactPowerOfTen) {
        return std::nullopt;
    }
    const auto exact = static_cast<long double>(mantissa);
    const long double value = scale < 0 ? exact / kPowersOfTen[static_cast<std::size_t>(-scale)]
                                        : exact * kPowersOfTen[static_cast<std::size_t>(scale)];
    return scan.negative ? -value : value;
}

long double extendedValue(const LiftScan& scan) {
    if (const std::optional<long double> quick = quickExtended(scan)) {
        return *quick;
    }
    return strtold_l(normalisedText(scan), nullptr, cLocale());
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
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return utf8.substr(0, length);
}

std::vector<std::string_view> cutLines(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    std::vector<std::string_view> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t lineEnd = findLineBreak(text, pos);
        lines.push_back(text.substr(pos, lineEnd - pos));
        pos = lineEnd + 1;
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
    scan.integerDigits = line.substr(integerStart, pos - integerStart);
    const bool hasSeparator =
        !decimalSeparator.empty() && line.substr(pos).starts_with(decimalSeparator);
    if (hasSeparator) {
        pos += decimalSeparator.size();
        const std::size_t fractionStart = pos;
        pos = skipDigits(line, pos);
        scan.fractionDigits = line.substr(fractionStart, pos - fractionStart);
    }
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
        scan.exponentDigits = line.substr(exponentStart, pos - exponentStart);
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
    scan.position = pos;
    return scan;
}

double convertLift(std::string_view line, std::string_view decimalSeparator) {
    const LiftScan scan = scanLift(line, decimalSeparator);
    if (scan.fault != ScanFault::None) {
        throw conversionError(line);
    }
    const long double extended = extendedValue(scan);
    if (std::isinf(extended)) {
        throw conversionError(line);
    }
    if (std::fabs(extended) >= kDoubleOverflowThreshold) {
        throw ProfileError("Floating point overflow");
    }
    return static_cast<double>(extended);
}

void appendLiftLine(std::string& block, double value) {
    PrintBuffer buffer;
    block += formatLift(value, buffer);
    block += "\r\n";
}

std::string printLift(double value) {
    PrintBuffer buffer;
    return std::string(formatLift(value, buffer));
}

} // namespace profile
