#pragma once

#include "analysis/MeasuredCamshaft.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace batch {

// What --camshaft asks for: the table, its lobes' names where it has no header, its decimal
// separator, how the lobes are judged, and JSON rather than the sheet's text.
struct CamshaftRun {
    std::string file;
    std::optional<std::vector<std::string>> names;
    std::string decimalSeparator = ".";
    profile::CamshaftOptions options;
    bool json = false;
};

// Prints the measuring sheet of the run's table: text a cam grinder reads, or one JSON object.
// A message on `err` and nothing printed when the table cannot be read or a lobe cannot be
// centred (exit status 1), or when its lobes and the firing order disagree (2, a usage error).
int printCamshaft(const CamshaftRun& run, std::ostream& out, std::ostream& err);

} // namespace batch
