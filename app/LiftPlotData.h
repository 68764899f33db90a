#pragma once

#include "analysis/LiftUnits.h"
#include "commands/TextList.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the lift plot shows: the three lists' values as the program converts them.
struct LiftPlotData {
    std::vector<double> source; // by line; NaN where a line does not convert
    std::vector<double> opening;
    std::vector<double> closing;
    // Where the halves stand in the profile: the source's split point, or, without a source,
    // the opening half's length (which the split makes equal to it).
    std::size_t peak = 0;
    std::optional<double> peakValue;
    std::size_t unplotted = 0;             // lines of any list that do not convert
    std::size_t unreadSource = 0;          // of them, the source's
    std::optional<std::size_t> sourcePeak; // the source's split point, if it has one
    int sourcePlaces = 0;                  // the most decimal places of its lines
    // Why the source does not split, where it does not ("'x' is not a valid floating point value
    // at line 3", in UTF-8); none where it splits.
    std::optional<std::string> sourceRefused;

    // The halves are not the source's: it does not split, yet the boxes hold the halves of the
    // last profile that did. They are then no flanks of the source.
    bool halvesApart() const { return sourceRefused && (!opening.empty() || !closing.empty()); }
};

// What the plot and the facts panel say while the halves are apart from the source.
std::string halvesApartNote(const LiftPlotData& data);

// Converts every line of the three lists under `decimalSeparator`; never throws for a line.
LiftPlotData liftPlotData(const profile::TextList& source, const profile::TextList& opening,
                          const profile::TextList& closing, std::string_view decimalSeparator);

// The plot's data under conventions: the source's valve lifts, options and angles as `source`
// prepared them (in the reported degrees), and the halves' valve lifts (a gap stays a gap).
struct ConventionalPlot {
    LiftPlotData data;
    profile::FactsOptions options;
    std::vector<double> angles; // empty without a table
};
ConventionalPlot underConventions(LiftPlotData data, profile::ConventionalProfile source,
                                  const profile::Conventions& conventions);

// The smallest and largest value in each of `columns` equal slices of values[first, last), for
// drawing more points than pixel columns without losing a peak or a spike; values that are not
// finite are skipped and a slice without values gives NaN for both.
struct ColumnRange {
    double low;
    double high;
};
std::vector<ColumnRange> columnRanges(const std::vector<double>& values, double first, double last,
                                      int columns);

// The same for values at `positions` (increasing, one per value), in equal slices of the positions
// from `first` to `last` (the last slice taking `last` itself).
std::vector<ColumnRange> columnRangesAt(const std::vector<double>& values,
                                        const std::vector<double>& positions, double first,
                                        double last, int columns);
