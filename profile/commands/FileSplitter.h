#pragma once

#include "ProfileError.h"
#include "analysis/ProfileFacts.h"
#include "lift/EvenSteps.h"
#include "lift/LiftTable.h"
#include "platform/FileReplacement.h"

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace profile {

// A split's profile taken again on even steps before it is split: how, and where a one-column
// file's lines lie (a table's rows have their own angles).
struct ResampleOptions {
    Resampling resampling;
    EvenLines lines;
};

// Open-and-split and save for one file at a time without text lists or LiftValues, for batches:
// the same values, messages and written bytes as openAndSplit followed by saveHalves, in buffers
// that are reused from file to file. One splitter per thread.
class FileSplitter {
public:
    // Reads the lift file at `path` (up to kLargestTextFile) and converts every line under
    // `decimalSeparator` (in the text encoding); the peak's index, or why not, as openAndSplit.
    // With `table`, reads it as a lift table instead (readLiftTable) and splits its lift column,
    // keeping its angles and its lift cells' decimal places (never the cells themselves). With
    // `resample`, the profile read is resampled (keeping no angles) and split on its even lines.
    Result<std::size_t> split(const std::string& path, std::string_view decimalSeparator,
                              const TableOptions* table = nullptr,
                              const ResampleOptions* resample = nullptr);
    // The values of the last split, by line (by row of a table).
    std::span<const double> values() const { return values_; }
    // The last split table's angles; empty after a one-column file or when not kept.
    RowAngles angles() const { return angles_; }
    // The line each row of the last split table is on, kept with its angles.
    std::span<const std::uint32_t> rowLines() const { return rowLines_; }
    // Where the lines of the last split lie when it was resampled; none when it was not.
    std::optional<EvenLines> resampled() const { return resampled_; }
    // The columns the last split table was read from.
    TableColumns columns() const { return columns_; }
    // The most decimal places of the last split's lines, or its table's lift cells
    // (decimalPlaces).
    int decimalPlaces() const;
    // Writes the halves of the last split to name + ".OPN" and name + ".CLS" as saveHalves would,
    // printed straight into the files a chunk at a time.
    Failure save(const std::string& name);
    // The same halves written beside their targets with Flush::Together, for `group` to flush
    // and put in place.
    Result<PendingFiles> writeHalves(const std::string& name, GroupCommit& group);

private:
    // With `options`, replaces the values read (at the angles kept) by their resampling; then
    // keeps the split point. Why not, for either.
    Result<std::size_t> resampleAndKeepPeak(const ResampleOptions* options);
    // The split point of the values, kept for the halves.
    Result<std::size_t> keepPeak();
    // The two files `name` + ".OPN" and + ".CLS", printed from the last split when written.
    std::array<NewFile, 2> halfFiles(const std::string& name);

    std::string text_;      // the file's text
    std::string separator_; // the decimal separator it was split with
    std::string chunk_;     // the halves on their way to the files
    std::vector<double> values_;
    std::vector<double> angles_;
    std::vector<std::uint32_t> rowLines_;
    TableColumns columns_;
    int tablePlaces_ = 0; // the last table's lift cells' most decimal places
    bool fromTable_ = false;
    std::optional<EvenLines> resampled_;
    std::size_t peak_ = 0;
};

} // namespace profile
