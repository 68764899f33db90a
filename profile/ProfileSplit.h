#pragma once

#include "FileDialog.h"
#include "FileReplacement.h"
#include "TextList.h"

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace profile {

// The lift values of the latest parse, slot i for source line i. Starts as 4000 zeros and grows
// to the longest file read; slots past the latest file keep older values.
extern std::vector<double> LiftValues;

// The split point: the last index holding the greatest value that is 0 or more; none when every
// value is negative or there are none.
std::optional<std::size_t> findPeak(std::span<const double> values);

// The halves of a profile split at its peak: the opening one from the peak back to index 1, the
// closing one from the peak to the last value.
enum class Half { Opening, Closing };

// The one printer of both roads: prints `half` of `values` split at `peak`, each value as
// printLift does followed by CR LF, and passes the text to `write` a chunk at a time through
// `buffer`, whose memory is reused. False as soon as `write` is.
bool printHalf(std::span<const double> values, std::size_t peak, Half half, std::string& buffer,
               const std::function<bool(std::string_view)>& write);

// The same half as one block of text, as a text list takes it.
std::string printedHalf(std::span<const double> values, std::size_t peak, Half half);

// The three lists the open-and-split command works on.
struct SplitLists {
    TextList& source;
    TextList& opening;
    TextList& closing;
};

// Open-and-split: clears the source list, asks for a lift file, loads it into the source list,
// converts every line into LiftValues under `decimalSeparator` and refills the opening and closing
// lists with the two halves. Returns the peak's index, or none when the dialog was cancelled (the
// command then ends after the clear). Throws ProfileError; the halves change only once every line
// converted and a peak exists ("No lift value of 0 or more in the file" otherwise).
std::optional<std::size_t> openAndSplit(const SplitLists& lists, FileDialog& dialog,
                                        std::string_view decimalSeparator);

// Open-and-split and save for one file at a time without text lists or LiftValues, for batches:
// the same values, errors and written bytes as openAndSplit followed by saveHalves, in buffers
// that are reused from file to file. One splitter per thread.
class FileSplitter {
public:
    // Reads the lift file at `path` (up to kMemoryListCapacity) and converts every line under
    // `decimalSeparator`; returns the peak's index. Throws ProfileError as openAndSplit does.
    std::size_t split(const std::string& path, std::string_view decimalSeparator);
    // The values of the last split, by line.
    std::span<const double> values() const { return values_; }
    // The most decimal places of the last split's lines (decimalPlaces), read under
    // `decimalSeparator` as it was split.
    int decimalPlaces(std::string_view decimalSeparator) const;
    // Writes the halves of the last split to name + ".OPN" and name + ".CLS" as saveHalves would,
    // printed straight into the files a chunk at a time.
    void save(const std::string& name);
    // The same halves written beside their targets with Flush::Together, for `group` to flush
    // and put in place.
    PendingFiles writeHalves(const std::string& name, GroupCommit& group);

private:
    // The two files `name` + ".OPN" and + ".CLS", printed from the last split when written.
    std::array<NewFile, 2> halfFiles(const std::string& name);

    std::string text_;  // the file's text
    std::string chunk_; // the halves on their way to the files
    std::vector<double> values_;
    std::size_t peak_ = 0;
};

} // namespace profile
