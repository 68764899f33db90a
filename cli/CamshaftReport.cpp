/*
 * Prints the measuring sheet of one camshaft table in three steps: the file is read as text up to
 * a size limit, the text becomes a table, and the table becomes a sheet. Each step gives a result
 * or a failure, and the first failure writes its message to `err` and returns before anything
 * reaches `out`.
 */
#include "CamshaftReport.h"

#include "CommandLine.h"
#include "RowJson.h"
#include "platform/Platform.h"

#include <ostream>

namespace batch {

namespace {

// The largest camshaft table read.
constexpr std::size_t kLargestTable = std::size_t{1} << 28;

} // namespace

int printCamshaft(const CamshaftRun& run, std::ostream& out, std::ostream& err) {
    const profile::Result<std::string> text = profile::readTextFile(run.file, kLargestTable);
    if (!text) {
        err << "lift-split: " << run.file << ": " << profile::withFullStop(text.error().what())
            << "\n";
        return kSomeFailed;
    }
    const auto table = profile::readCamshaftTable(*text, run.decimalSeparator, run.names);
    if (!table) {
        err << "lift-split: " << run.file << ": " << profile::lineMessage(table.error()) << "\n";
        return kSomeFailed;
    }
    const auto sheet = profile::camshaftSheet(*table, run.options, run.file);
    if (!sheet) {
        // A usage failure concerns the options, so its message names no file.
        if (sheet.error().usage) {
            err << "lift-split: " << sheet.error().why << "\nRun with --help for more.\n";
            return kUsageError;
        }
        err << "lift-split: " << run.file << ": " << profile::withFullStop(sheet.error().why)
            << "\n";
        return kSomeFailed;
    }
    if (run.json) {
        // The replace handler puts U+FFFD in place of bytes that are not UTF-8, where dump would
        // otherwise throw.
        out << rowMembers(profile::camshaftTable(*sheet))
                   .body.dump(-1, ' ', false, Json::error_handler_t::replace)
            << "\n";
    } else {
        out << profile::camshaftText(*sheet,
                                     run.options.conventions.unit == profile::LiftUnit::Inch);
    }
    return kAllConverted;
}

} // namespace batch
