#pragma once

#include "BatchOptions.h"
#include "design/DesignFields.h"

#include <iosfwd>

namespace batch {

// What --design asks for: the fields as written (for the table's comment line) and checked, and
// what to print.
struct DesignRun {
    profile::DesignTexts texts;
    profile::DesignPlan plan;
    enum class Output { Table, Json, Figures } output = Output::Table;
};

// Prints the lobe the run designs: its table as CSV, its figures as one JSON object or as text; a
// message on `err` ("lift-split: WHY.") and nothing printed when the fields make no lobe.
int printDesign(const DesignRun& run, std::ostream& out, std::ostream& err);

} // namespace batch
