#pragma once

#include "commands/FileDialog.h"
#include "commands/TextList.h"
#include "lift/EvenSteps.h"
#include "lift/LiftTable.h"

#include <cstddef>
#include <optional>
#include <span>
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

// Whether the file at `path` (UTF-8) reads as a lift table, its first data row of two cells or
// more, rather than as a lift file of one value per line: what a file dropped on the window opens
// as. False for a file that cannot be read (Open File then says why).
bool isLiftTableFile(const std::string& path, std::string_view decimalSeparator);

// The filter text the table dialog offers.
inline constexpr std::string_view kLiftTableFilter =
    "Lift Tables|*.txt;*.csv;*.tsv;*.dat|All Files|*.*";

// How a table is to be read: which columns hold the angles and the lifts, and an even step to
// take it again on (none: its rows as they are).
struct TableChoice {
    TableColumns columns{1, 2};
    std::optional<Resampling> resampling;
};

// Asks how a table is to be read: its columns, when it has more than two, and an even step.
class TableChooser {
public:
    virtual ~TableChooser() = default;
    // The choice for a table of `shape`, its columns numbered from 1 (the first two when it has
    // no more); none when cancelled.
    virtual std::optional<TableChoice> choose(const TableShape& shape) = 0;
};

// A table opened into the lists: each row's angle, the columns read, and the peak's row; resampled,
// where its even lines lie (and no angles); else, its steps when they are uneven.
struct OpenedTable {
    std::vector<double> angles;
    std::vector<std::uint32_t> rowLines; // the line of each row
    TableColumns columns;
    std::size_t peak = 0;
    std::optional<EvenLines> even;
    std::optional<StepRange> unevenSteps;
    std::string firstLine{}; // of the table's text, without its line end
};

// Open Table: asks for a lift table, asks `chooser` how to read it, then clears the source list,
// reads the table (readLiftTable) and loads its lift cells as written into the source list as its
// lines, or resampled (resample) the resampled lifts in their round-trip form; then converts and
// splits them exactly as openAndSplit does. None, and every list as it was, when the dialog or
// the chooser was cancelled. A window command: throws ProfileError, a refused table's naming its
// line.
std::optional<OpenedTable> openTableAndSplit(const SplitLists& lists, FileDialog& dialog,
                                             TableChooser& chooser,
                                             std::string_view decimalSeparator);

// Loads rows made in the program (a designed lobe's) into the lists as Open Table loads a table:
// each lift in its round-trip form under `decimalSeparator` as a line of the source list, split as
// openAndSplit does; the rows' angles, and their lines in a table of them under a comment line
// and a header (from 3). A window command: throws ProfileError.
OpenedTable loadRows(const SplitLists& lists, std::span<const double> angles,
                     std::span<const double> lifts, std::string_view decimalSeparator);

} // namespace profile
