#pragma once

#include "ProfileError.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Lift tables as engine codes, rigs and cam programs write them: rows of cells, an angle column
// and a lift column, at most one header row of names. Pure: no files, no state.
namespace profile {

// A column of a table: its number (from 1), or the name the header row gives it.
struct TableColumn {
    std::size_t number = 0; // 0: chosen by name
    std::string name;
};

// Which columns hold the angles and the lifts, and the cycle's period for a lobe across its end.
struct TableOptions {
    TableColumn angle{1, {}};
    TableColumn lift{2, {}};
    // Greater than 0. The angles may fall back once; the rows after the fall continue one period
    // on, and the rows may span no more than a period.
    std::optional<double> period;
};

// A table's header and width, for choosing columns before reading it.
struct TableShape {
    std::vector<std::string> names; // the header row's names in UTF-8; empty without one
    std::size_t columns = 0;        // the cells of the first data row
};

// The columns (from 1) a table's angles and lifts were read from.
struct TableColumns {
    std::size_t angle = 0;
    std::size_t lift = 0;
};

// What a table read keeps beside the lifts: the window shows the lift cells as written and plots
// on the angles; a batch's facts need the angles and the lift cells' decimal places (for their
// resolution), its split neither. The angles are checked all the same.
enum class TableParts { AnglesAndCells, Angles, LiftsOnly };

// A table read: each row's angle (strictly increasing, unwrapped by the period) and lift.
struct LiftTable {
    std::vector<double> angles; // empty when not kept
    // The line of the text each row is on, counted from 1; kept with the angles.
    std::vector<std::uint32_t> rowLines;
    std::vector<double> lifts;
    // The lift cells as written (without the blanks around them), views into the text; empty when
    // not kept.
    std::vector<std::string_view> liftCells;
    // The most decimal places of the lift cells (decimalPlaces); 0 when only the lifts are kept.
    int liftPlaces = 0;
    TableColumns columns; // as chosen
};

// Reads `text` as a table under `decimalSeparator` (in the text encoding): rows of cells separated
// by tabs or runs of spaces, or by ',' or ';' (found on the first data row; never the decimal
// separator); blanks around a row, blank lines, '#' to the end of a line and a UTF-8 byte order
// mark skipped; CR LF, LF and CR end lines and a NUL ends the text, as for lift lines. A first row
// none of whose cells is a number is the header. Cells convert with the lift line grammar, so the
// lift cells give the values their column alone would. Why not, as "line N: WHY" with lines
// counted from 1 over every line of the text.
Result<LiftTable> readLiftTable(std::string_view text, std::string_view decimalSeparator,
                                const TableOptions& options,
                                TableParts parts = TableParts::AnglesAndCells);

// The header and width of the table in `text`, as readLiftTable finds them; why not when the first
// data row cannot be cut into cells.
Result<TableShape> tableShape(std::string_view text, std::string_view decimalSeparator);

} // namespace profile
