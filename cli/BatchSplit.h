#pragma once

#include "ProfileComparison.h"
#include "ProfileFacts.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace batch {

// What one run of the command does.
struct BatchOptions {
    std::vector<std::string> files;
    std::optional<std::string> outputDir; // write there instead of beside each file
    std::string decimalSeparator = ".";
    bool check = false; // read and split only, write nothing
    // Read and split only, write nothing, and print each file's facts: a readable block, or
    // with `json` one JSON object per line (and one per failed file, beside the message).
    std::optional<profile::FactsOptions> facts;
    bool json = false;
    // With `facts`: each file compared with this profile as well, aligned as `alignment` says.
    std::optional<std::string> reference;
    profile::Alignment alignment = profile::Alignment::Peaks;
    bool quiet = false;    // no line per file on standard output
    bool progress = false; // a progress line on standard error (a terminal)
    unsigned jobs = 1;     // files read, split and saved at once
};

// The name the halves of `file` are written under, NAME.OPN and NAME.CLS: the file's path without
// its last extension, or, with `outputDir`, that folder and the file's base name without it.
std::string outputName(const std::string& file, const std::optional<std::string>& outputDir);

// The first pair of files whose halves would replace the same file, if any: the same folder
// however it is reached (symbolic links; on Windows also letter case and short names) and the
// same name as the file system compares names, or an existing half that both would replace.
// Folders that cannot be asked are compared by spelling.
std::optional<std::pair<std::string, std::string>>
findNameClash(const std::vector<std::string>& files, const std::optional<std::string>& outputDir);

// How a batch ended, from best to worst: the worst of its files.
enum class BatchResult { AllConverted, SomeFailed, InternalError };

// Splits each file as the window's "Open File" does and writes its halves as "Save Files" would
// right after it: a line per file on `out` (or its facts), a message per failed file on `err`
// ("lift-split: FILE: MESSAGE"). A failed file writes nothing and the run goes on. A file's
// message comes from the program's own errors (ProfileError); any other exception is a fault of
// the program, reported as "lift-split: FILE: internal error: WHAT." and never let out of a
// worker. Up to `options.jobs` files are worked on at once; what is printed comes in the order
// of the files all the same. A reference profile is read once, before any file: when it fails,
// its message is printed and nothing else runs.
BatchResult splitFiles(const BatchOptions& options, std::ostream& out, std::ostream& err);

} // namespace batch
