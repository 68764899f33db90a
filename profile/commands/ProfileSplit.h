#pragma once

#include "commands/FileDialog.h"
#include "commands/TextList.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace profile {

// The lift values of the latest parse, slot i for source line i. Starts as 4000 zeros and grows
// to the longest file read; slots past the latest file keep older values.
extern std::vector<double> LiftValues;

// The three lists the open-and-split command works on.
struct SplitLists {
    TextList& source;
    TextList& opening;
    TextList& closing;
};

// Open-and-split: clears the source list, asks for a lift file, loads it into the source list,
// converts every line into LiftValues under `decimalSeparator` and refills the opening and closing
// lists with the two halves. Returns the peak's index, or none when the dialog was cancelled (the
// command then ends after the clear). A window command: throws ProfileError; the halves change
// only once every line converted and a peak exists (kNoPeakMessage otherwise).
std::optional<std::size_t> openAndSplit(const SplitLists& lists, FileDialog& dialog,
                                        std::string_view decimalSeparator);

} // namespace profile
