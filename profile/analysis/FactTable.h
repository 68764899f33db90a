#pragma once

#include "analysis/FactRow.h"
#include "analysis/LiftUnits.h"
#include "analysis/ProfileComparison.h"
#include "analysis/ProfileFacts.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The facts of a profile, and of a comparison, as one table of rows: the one place that says which
// facts there are, in which order and under which names. The facts panel, the text block and the
// JSON object each only render it.
namespace profile {

// The rows of `facts`, with their text lines and JSON members: the peak's line, position and lift;
// opens, closes, duration, centre and centre
// offset per checking height; velocity, acceleration max, acceleration min and jerk per flank, at
// their positions; the flank difference at its distance from the peak; the lift area's opening,
// closing and total, its mean lift and fullness. With `comparison`, each
// row also holds the reference's value and the difference.
// The checking heights' labels say `unit` where one is declared ("Height 0.1 mm: opens").
FactTable factTable(const ProfileFacts& facts, const Comparison* comparison = nullptr,
                    std::optional<LiftUnit> unit = std::nullopt);

// One row as people read it in the facts panel's cells (and its Copy): what, its value, and where
// (empty where it has no position); with a comparison, the reference's value and the difference
// (empty where none is defined).
struct FactCells {
    Dimension dimension; // the row's
    std::string fact;
    std::string value;
    std::string at;
    std::string reference;
    std::string difference;
};

// Every row of `table` that has a label, as cells, in order.
std::vector<FactCells> tableCells(const FactTable& table);

// How a fact's number is shown to people: formatFact, or printLift for a lift; "none" for none.
std::string shownFact(const std::optional<double>& value, bool lift = false);

// A row's value as people read it, without its unit: its number (shownFact; a line's index as
// the line's number, from 1), its words, or its answer ("yes", "no", "unknown").
std::string shownValue(const FactRow& row);

} // namespace profile
