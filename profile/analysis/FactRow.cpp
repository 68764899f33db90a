/*
 * Builds the rows and text lines of a fact table and lays a reference's values beside them. Text
 * lines hold row indices, so rows may be appended freely but not reordered or removed once a line
 * names them. Comparing comes after the rows are filled, as it reads their values.
 */
#include "analysis/FactRow.h"

#include <string_view>
#include <utility>

namespace profile {

namespace {

// The row of `table` whose id is `id`; none when it has none.
const FactRow* rowById(const FactTable& table, std::string_view id) {
    for (const FactRow& row : table.rows) {
        if (row.id == id) {
            return &row;
        }
    }
    return nullptr;
}

} // namespace

FactRow& addRow(FactTable& table, std::string id) {
    // The reference holds until the vector next reallocates, so a caller fills one row before
    // adding another, or reserves room first.
    FactRow& row = table.rows.emplace_back();
    row.id = std::move(id);
    return row;
}

void addDifference(FactRow& row, std::string line) {
    row.differenceLine = std::move(line);
    // Copied now: words and json set after this call do not reach the difference.
    row.differenceWords = row.words;
    row.differenceJson = row.json;
}

void addLine(FactTable& table, std::string name, const std::vector<std::size_t>& rows,
             std::string end) {
    TextLine& line = table.lines.emplace_back();
    line.name = std::move(name);
    line.end = std::move(end);
    for (const std::size_t row : rows) {
        line.items.push_back({row, true});
    }
}

void addWarning(FactTable& table, const std::vector<std::size_t>& rows, std::string end) {
    addLine(table, "warning", rows, std::move(end));
    table.lines.back().warning = true;
}

void compareRows(FactTable& table, const FactTable& theirs) {
    table.compared = true;
    for (FactRow& row : table.rows) {
        const FactRow* other =
            row.comparable && row.kind == FactKind::Number ? rowById(theirs, row.id) : nullptr;
        if (other != nullptr) {
            // Taken even where no difference is defined.
            row.reference = other->value;
            row.differs = row.hasDifference;
            row.difference = row.differs && row.value && row.reference
                                 ? std::optional(*row.value - *row.reference)
                                 : std::nullopt;
        }
    }
}

} // namespace profile
