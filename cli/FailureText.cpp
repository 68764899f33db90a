#include "FailureText.h"

#include "lift/LiftTable.h"
#include "lift/LiftText.h"

namespace batch {

namespace {

// What may have made `line` no lift value, in parentheses after a space; empty when nothing.
std::string hintFor(const std::string& line, const BatchOptions& options) {
    const std::string other = options.decimalSeparator == "," ? "." : ",";
    // Tried before the table test, so a line that reads with the other separator gets this hint
    // even if it also splits into columns.
    if (profile::readLiftRoundingToNearest(line, other)) {
        return " (written with '" + other + "' between the digits? -d " + other + " reads it)";
    }
    const profile::Result<profile::TableShape> shape =
        profile::tableShape(line, options.decimalSeparator);
    if (!options.table && shape && shape->columns >= 2) {
        return " (a table? --table reads angle and lift columns)";
    }
    return {};
}

} // namespace

std::string failureText(const profile::ProfileError& error, const BatchOptions& options) {
    return profile::lineMessage(error, error.line() == 0 ? std::string()
                                                         : hintFor(error.lineText(), options));
}

} // namespace batch
