#pragma once

#include "ProfileError.h"
#include "platform/FileReplacement.h"

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace profile {

// Open-and-split and save for one file at a time without text lists or LiftValues, for batches:
// the same values, messages and written bytes as openAndSplit followed by saveHalves, in buffers
// that are reused from file to file. One splitter per thread.
class FileSplitter {
public:
    // Reads the lift file at `path` (up to kLargestTextFile) and converts every line under
    // `decimalSeparator` (in the text encoding); the peak's index, or why not, as openAndSplit.
    Result<std::size_t> split(const std::string& path, std::string_view decimalSeparator);
    // The values of the last split, by line.
    std::span<const double> values() const { return values_; }
    // The most decimal places of the last split's lines (decimalPlaces).
    int decimalPlaces() const;
    // Writes the halves of the last split to name + ".OPN" and name + ".CLS" as saveHalves would,
    // printed straight into the files a chunk at a time.
    Failure save(const std::string& name);
    // The same halves written beside their targets with Flush::Together, for `group` to flush
    // and put in place.
    Result<PendingFiles> writeHalves(const std::string& name, GroupCommit& group);

private:
    // The two files `name` + ".OPN" and + ".CLS", printed from the last split when written.
    std::array<NewFile, 2> halfFiles(const std::string& name);

    std::string text_;      // the file's text
    std::string separator_; // the decimal separator it was split with
    std::string chunk_;     // the halves on their way to the files
    std::vector<double> values_;
    std::size_t peak_ = 0;
};

} // namespace profile
