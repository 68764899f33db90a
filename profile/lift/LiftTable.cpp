#include "lift/LiftTable.h"

#include "lift/LiftText.h"
#include "number/EightBytes.h"
#include "number/NearestRounding.h"
#include "platform/Platform.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

namespace profile {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// What separates the cells of a row.
enum class CellBreak { Spaces, Tabs, Comma, Semicolon };

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// By hand: the library's searches for one of a set of characters test each byte against the set
// in a call of its own; a cell is passed eight bytes at a time.
std::size_t skipBlanks(std::string_view text, std::size_t pos) {
    while (pos < text.size() && isBlank(text[pos])) {
        ++pos;
    }
    return pos;
}

std::size_t skipCell(std::string_view text, std::size_t pos) {
    for (; pos + 8 <= text.size(); pos += 8) {
        if (const std::uint64_t bits = eitherByteBits(eightBytes(text.data() + pos), ' ', '\t');
            bits != 0) {
            return pos + static_cast<std::size_t>(std::countr_zero(bits) / 8);
        }
    }
    while (pos < text.size() && !isBlank(text[pos])) {
        ++pos;
    }
    return pos;
}

std::string_view trimmed(std::string_view text) {
    const std::size_t first = skipBlanks(text, 0);
    std::size_t end = text.size();
    while (end > first && isBlank(text[end - 1])) {
        --end;
    }
    return text.substr(first, end - first);
}

// A line without its comment and the blanks around it: empty for a line that holds no row.
std::string_view rowOf(std::string_view line) {
    const void* comment = std::memchr(line.data(), '#', line.size());
    if (comment != nullptr) {
        line = line.substr(
            0, static_cast<std::size_t>(static_cast<const char*>(comment) - line.data()));
    }
    return trimmed(line);
}

ProfileError lineError(std::size_t line, std::string_view why) {
    return ProfileError("line " + std::to_string(line) + ": " + std::string(why));
}

std::string quoted(std::string_view cell) {
    return "'" + utf8FromText(cell) + "'";
}

// The break of a row: ';' or ',' when the row has one that is not the decimal separator (';'
// first), else tabs when it has one (so that names may hold spaces), else runs of spaces; none
// when only the decimal separator could separate its cells.
std::optional<CellBreak> cellBreakOf(std::string_view row, std::string_view decimalSeparator) {
    const auto separates = [&](char c) {
        return row.find(c) != std::string_view::npos && decimalSeparator != std::string_view(&c, 1);
    };
    if (separates(';')) {
        return CellBreak::Semicolon;
    }
    if (separates(',')) {
        return CellBreak::Comma;
    }
    if (row.find('\t') != std::string_view::npos) {
        return CellBreak::Tabs;
    }
    if (row.find(' ') == std::string_view::npos &&
        row.find_first_of(",;") != std::string_view::npos) {
        return std::nullopt;
    }
    return CellBreak::Spaces;
}

// Cuts `row` into cells at `cellBreak` into `cells`, at most `most` of them (the last then stops
// where the next break is).
void cutCells(std::string_view row, CellBreak cellBreak, std::size_t most,
              std::vector<std::string_view>& cells) {
    cells.clear();
    // The row starts and ends with a cell.
    switch (cellBreak) {
    case CellBreak::Spaces:
        for (std::size_t pos = 0; pos < row.size() && cells.size() < most;) {
            const std::size_t end = skipCell(row, pos);
            cells.push_back(row.substr(pos, end - pos));
            pos = skipBlanks(row, end);
        }
        return;
    case CellBreak::Tabs:
        // A run of tabs, with any spaces around it, is one break.
        for (std::size_t pos = 0; pos < row.size() && cells.size() < most;) {
            const std::size_t end = std::min(row.find('\t', pos), row.size());
            cells.push_back(trimmed(row.substr(pos, end - pos)));
            pos = skipBlanks(row, end);
        }
        return;
    case CellBreak::Comma:
    case CellBreak::Semicolon:
        break;
    }
    const char separator = cellBreak == CellBreak::Comma ? ',' : ';';
    for (std::size_t pos = 0; pos <= row.size() && cells.size() < most;) {
        const std::size_t end = std::min(row.find(separator, pos), row.size());
        cells.push_back(trimmed(row.substr(pos, end - pos)));
        pos = end + 1;
    }
}

bool isNumber(std::string_view cell, std::string_view decimalSeparator) {
    const LiftReading reading = readLiftRoundingToNearest(cell, decimalSeparator);
    return reading || reading.error() != LiftFault::NotANumber;
}

// A row of names: none of its cells is a number.
bool isNames(const std::vector<std::string_view>& cells, std::string_view decimalSeparator) {
    return std::none_of(cells.begin(), cells.end(),
                        [&](std::string_view cell) { return isNumber(cell, decimalSeparator); });
}

// The rows of a text in order, with their line numbers.
class Rows {
public:
    explicit Rows(std::string_view text) : text_(textBeforeNul(text)) {
        if (text_.starts_with(kByteOrderMark)) {
            pos_ = kByteOrderMark.size();
        }
    }
    // The next line that holds a row; false after the last.
    bool next(std::string_view& row) {
        while (pos_ < text_.size()) {
            ++line_;
            row = rowOf(takeLine(text_, pos_));
            if (!row.empty()) {
                return true;
            }
        }
        return false;
    }
    std::size_t line() const { return line_; }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    std::size_t line_ = 0;
};

// Where the data begin: the header (if any), the first data row and how its cells are cut.
struct TableStart {
    std::vector<std::string_view> names;
    std::size_t headerLine = 0;
    std::string_view firstRow;
    std::size_t firstLine = 0;
    CellBreak cellBreak = CellBreak::Spaces;
};

constexpr std::size_t kAllCells = SIZE_MAX;

Result<CellBreak> breakOfLine(std::string_view row, std::size_t line,
                              std::string_view decimalSeparator) {
    if (const std::optional<CellBreak> cellBreak = cellBreakOf(row, decimalSeparator)) {
        return *cellBreak;
    }
    return Unexpected{lineError(line, quoted(decimalSeparator) +
                                          " cannot separate cells when it is the "
                                          "decimal separator")};
}

// Finds the header and the first data row; a table without data rows starts at the end.
Result<TableStart> findStart(Rows& rows, std::string_view decimalSeparator) {
    TableStart start;
    std::string_view row;
    if (!rows.next(row)) {
        return start;
    }
    Result<CellBreak> cellBreak = breakOfLine(row, rows.line(), decimalSeparator);
    if (!cellBreak) {
        return Unexpected{cellBreak.error()};
    }
    std::vector<std::string_view> cells;
    cutCells(row, *cellBreak, kAllCells, cells);
    if (isNames(cells, decimalSeparator)) {
        const std::string_view header = row;
        start.headerLine = rows.line();
        if (!rows.next(row)) {
            start.names = std::move(cells);
            return start;
        }
        cellBreak = breakOfLine(row, rows.line(), decimalSeparator);
        if (!cellBreak) {
            return Unexpected{cellBreak.error()};
        }
        cutCells(header, *cellBreak, kAllCells, start.names);
    }
    start.firstRow = row;
    start.firstLine = rows.line();
    start.cellBreak = *cellBreak;
    return start;
}

// The number (from 1) of `column`, found by name in the header when it has no number.
Result<std::size_t> columnNumber(const TableColumn& column, const TableStart& start) {
    if (column.number != 0) {
        return column.number;
    }
    for (std::size_t k = 0; k < start.names.size(); ++k) {
        if (utf8FromText(start.names[k]) == column.name) {
            return k + 1;
        }
    }
    std::string why = "no column is named '" + column.name + "'";
    for (std::size_t k = 0; k < start.names.size(); ++k) {
        why += (k == 0 ? "; the header's names are " : ", ") + quoted(start.names[k]);
    }
    return start.headerLine != 0
               ? Unexpected{lineError(start.headerLine, why)}
               : Unexpected{lineError(start.firstLine, why + " (the table has no header row)")};
}

// Reads the rows from the first data row on into `table`.
class RowReader {
public:
    RowReader(LiftTable& table, const TableOptions& options, std::string_view decimalSeparator,
              CellBreak cellBreak, TableParts parts)
        : table_(table), period_(options.period), separator_(decimalSeparator),
          cellBreak_(cellBreak), wanted_(std::max(table.columns.angle, table.columns.lift)),
          keepAngles_(parts != TableParts::LiftsOnly),
          keepCells_(parts == TableParts::AnglesAndCells) {}

    Failure read(std::string_view row, std::size_t line) {
        cutCells(row, cellBreak_, wanted_, cells_);
        if (cells_.size() < wanted_) {
            return lineError(line, std::to_string(cells_.size()) +
                                       (cells_.size() == 1 ? " cell" : " cells") +
                                       " where column " + std::to_string(wanted_) + " is wanted");
        }
        const std::string_view angleCell = cells_[table_.columns.angle - 1];
        const std::string_view liftCell = cells_[table_.columns.lift - 1];
        const LiftReading angle = readLiftRoundingToNearest(angleCell, separator_);
        const LiftReading lift = readLiftRoundingToNearest(liftCell, separator_);
        if (!angle || !lift) {
            return cellError(row, line, angle ? liftCell : angleCell,
                             angle ? lift.error() : angle.error());
        }
        if (Failure failure = takeAngle(*angle, angleCell, line)) {
            return failure;
        }
        table_.lifts.push_back(*lift);
        if (keepAngles_) {
            table_.liftPlaces = std::max(table_.liftPlaces, decimalPlaces(liftCell, separator_));
        }
        if (keepCells_) {
            table_.liftCells.push_back(liftCell);
        }
        return std::nullopt;
    }

private:
    ProfileError cellError(std::string_view row, std::size_t line, std::string_view cell,
                           LiftFault fault) const {
        std::vector<std::string_view> all;
        cutCells(row, cellBreak_, kAllCells, all);
        if (isNames(all, separator_)) {
            return lineError(line, "a row of names after the data");
        }
        return lineError(line, liftError(cell, fault).what());
    }

    // Places the row's angle after the last one, one period on after the angles fell back.
    Failure takeAngle(double angle, std::string_view cell, std::size_t line) {
        double placed = angle + offset_;
        if (rows_ > 0 && placed <= last_) {
            if (!period_ || offset_ != 0 || angle + *period_ <= last_) {
                std::string why = "the angle " + quoted(cell);
                if (period_ && offset_ == 0) {
                    why += " plus the period " + roundTripText(*period_);
                }
                return lineError(line, why + " is not greater than the angle " +
                                           quoted(previousCell_) + " on line " +
                                           std::to_string(previousLine_));
            }
            offset_ = *period_;
            placed = angle + offset_;
        }
        first_ = rows_ == 0 ? placed : first_;
        if (period_ && placed - first_ > *period_) {
            return lineError(line, "the angles from " + roundTripText(first_) + " to " +
                                       roundTripText(placed) + " span more than the period " +
                                       roundTripText(*period_));
        }
        if (keepAngles_) {
            table_.angles.push_back(placed);
            table_.rowLines.push_back(static_cast<std::uint32_t>(line));
        }
        last_ = placed;
        ++rows_;
        previousCell_ = cell;
        previousLine_ = line;
        return std::nullopt;
    }

    LiftTable& table_;
    std::optional<double> period_;
    std::string_view separator_;
    CellBreak cellBreak_;
    std::size_t wanted_;
    bool keepAngles_;
    bool keepCells_;
    std::size_t rows_ = 0;
    double first_ = 0; // the first row's angle
    double last_ = 0;  // the last row's angle
    std::vector<std::string_view> cells_;
    double offset_ = 0;
    std::string_view previousCell_;
    std::size_t previousLine_ = 0;
};

} // namespace

Result<LiftTable> readLiftTable(std::string_view text, std::string_view decimalSeparator,
                                const TableOptions& options, TableParts parts) {
    const NearestRounding nearest;
    Rows rows(text);
    const Result<TableStart> start = findStart(rows, decimalSeparator);
    if (!start) {
        return Unexpected{start.error()};
    }
    LiftTable table;
    if (start->firstLine == 0) {
        table.columns.angle = options.angle.number;
        table.columns.lift = options.lift.number;
        return table;
    }
    const Result<std::size_t> angleColumn = columnNumber(options.angle, *start);
    const Result<std::size_t> liftColumn = columnNumber(options.lift, *start);
    if (!angleColumn || !liftColumn) {
        return Unexpected{angleColumn ? liftColumn.error() : angleColumn.error()};
    }
    if (*angleColumn == *liftColumn) {
        return Unexpected{
            lineError(start->headerLine ? start->headerLine : start->firstLine,
                      "the angle and the lift are both column " + std::to_string(*angleColumn))};
    }
    table.columns.angle = *angleColumn;
    table.columns.lift = *liftColumn;
    const std::size_t usualRows = countLineFeeds(text) + 1;
    if (parts != TableParts::LiftsOnly) {
        table.angles.reserve(usualRows);
        table.rowLines.reserve(usualRows);
    }
    table.lifts.reserve(usualRows);
    if (parts == TableParts::AnglesAndCells) {
        table.liftCells.reserve(usualRows);
    }
    RowReader reader(table, options, decimalSeparator, start->cellBreak, parts);
    std::string_view row = start->firstRow;
    do {
        if (Failure failure = reader.read(row, rows.line())) {
            return Unexpected{std::move(*failure)};
        }
    } while (rows.next(row));
    return table;
}

Result<TableShape> tableShape(std::string_view text, std::string_view decimalSeparator) {
    const NearestRounding nearest;
    Rows rows(text);
    const Result<TableStart> start = findStart(rows, decimalSeparator);
    if (!start) {
        return Unexpected{start.error()};
    }
    TableShape shape;
    for (const std::string_view name : start->names) {
        shape.names.push_back(utf8FromText(name));
    }
    std::vector<std::string_view> cells;
    cutCells(start->firstRow, start->cellBreak, kAllCells, cells);
    shape.columns = start->firstLine != 0 ? cells.size() : shape.names.size();
    return shape;
}

} // namespace profile
