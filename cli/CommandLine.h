#pragma once

#include "BatchOptions.h"
#include "CamshaftReport.h"
#include "DesignReport.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

// The exit statuses of lift-split.
inline constexpr int kAllConverted = 0;
inline constexpr int kSomeFailed = 1;
inline constexpr int kUsageError = 2;
inline constexpr int kInternalError = 3;

// What --join asks for: the halves' name and the decimal separator of their lines (in the text
// encoding).
struct JoinOptions {
    std::string name;
    std::string decimalSeparator;
};

// What lift-split's command line asks for: a batch to run, halves to join, a lobe to design, a
// camshaft's sheet, or none and the status to exit with at once, after help, the version or a usage
// error was printed.
struct ParsedCommandLine {
    std::optional<batch::BatchOptions> options;
    std::optional<JoinOptions> join;
    int exitStatus = kAllConverted;
    std::optional<batch::DesignRun> design;
    std::optional<batch::CamshaftRun> camshaft;
};

// Reads the command line (UTF-8 words, the program's name first) and checks it: the options, the
// facts options, the decimal separator (turned into the files' text encoding) and files that would
// write the same halves. Help and the version go to `out`, usage errors to `err`. Never throws
// for any words.
ParsedCommandLine parseCommandLine(std::vector<std::string> arguments, std::ostream& out,
                                   std::ostream& err);
