#pragma once

#include "Expected.h"
#include "ProfileError.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace profile {

// The filter text both file dialogs offer.
inline constexpr std::string_view kLiftFileFilter = "Cam Text Files|*.txt";

// Cuts file text into lines. CR LF, a lone CR and a lone LF each end a line (LF then CR is two
// breaks); one break at the very end adds no empty line, a second one does. A NUL ends the text.
// The lines are views into `text`.
std::vector<std::string_view> cutLines(std::string_view text);

// The number of line feeds in `text`: the usual number of lines, to reserve room for.
std::size_t countLineFeeds(std::string_view text);

// The text before its first NUL: what cutLines cuts.
std::string_view textBeforeNul(std::string_view text);

// The line of `text` that starts at `pos`, without its break, moving `pos` past the break; for
// pos < text.size(). It does not look for a NUL: taking lines of textBeforeNul(text) until `pos`
// reaches the end gives cutLines(text).
std::string_view takeLine(std::string_view text, std::size_t& pos);

// Why a line is not a lift value.
enum class ScanFault {
    None,            // the line is a lift value
    NoDigits,        // neither a digit nor the decimal separator where the number must be
    ExponentTooLong, // a digit after the exponent reached 500
    TrailingText,    // something other than blanks after the number
};

// The parts of one line that the grammar accepted. Views point into the scanned line.
struct LiftScan {
    ScanFault fault = ScanFault::None;
    std::size_t position = 0; // where the scan stopped: the offending byte, or the line's end
    bool negative = false;
    std::string_view integerDigits;
    std::string_view fractionDigits;
    bool exponentNegative = false;
    std::string_view exponentDigits;
};

// Checks a line against the lift value grammar: blanks (space only), optional sign, digits with an
// optional decimal separator and fraction (at least one digit or the separator), optional E/e
// exponent with optional sign and digits taken while the exponent is below 500, then blanks.
LiftScan scanLift(std::string_view line, std::string_view decimalSeparator);

// The exponent a scan took, with its sign (0 without one).
std::int64_t exponentValue(const LiftScan& scan);

// Why a line has no lift value, as the user is told.
enum class LiftFault {
    None,
    NotANumber,     // "'<line>' is not a valid floating point value": against the grammar, or
                    // beyond the extended range
    DoubleOverflow, // "Floating point overflow": beyond the double range
};

// A line's lift value, or why it has none.
using LiftReading = Expected<double, LiftFault>;

// Reads one line as a lift value: the exact decimal value rounded to 80-bit extended precision,
// then to double, whatever rounding mode the processor is in. Never throws for a line.
LiftReading readLift(std::string_view line, std::string_view decimalSeparator);

// The same, for loops over many lines that hold NearestRounding (number/NearestRounding.h)
// around them: correct only while the processor rounds to nearest.
LiftReading readLiftRoundingToNearest(std::string_view line, std::string_view decimalSeparator);

// The ProfileError that tells the user why `line` has no value (its fault is not None).
ProfileError liftError(std::string_view line, LiftFault fault);

// The decimal places a lift line is written to: the k of the largest power of ten 10^-k its
// decimal value is a whole multiple of, an exponent counted (0 for whole numbers, at most
// kMostDecimalPlaces). 0 for a line that is not a lift value.
inline constexpr int kMostDecimalPlaces = 12;
int decimalPlaces(std::string_view line, std::string_view decimalSeparator);

// Prints a lift value as "%.10f" does in the C locale: ties to even, "-" on any negative sign
// (-0 included), always a full stop, never cut.
std::string printLift(double value);

// A finite number in its shortest form that reads back to the same double, with a full stop and
// no locale ("0.1", "1e+300").
std::string roundTripText(double value);

// A finite number to `digits` significant digits in the shorter of fixed and scientific form,
// without trailing zeros, with a full stop and no locale ("0.5", "1.23457e+07").
std::string significantText(double value, int digits);

} // namespace profile
