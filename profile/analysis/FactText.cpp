/*
 * Renders a fact table as plain text. A text line picks its rows by index and joins their items
 * with commas, while the difference lines ignore the text lines and walk the rows in table order,
 * grouping neighbours by differenceLine. A missing number comes out as a word and carries no unit.
 */
#include "analysis/FactText.h"

#include "analysis/FactTable.h"

namespace profile {

namespace {

// Newtons per pound-force, and pascals per pound-force per square inch.
constexpr double kNewtonsPerPound = 4.4482216152605;
constexpr double kPascalsPerPsi = 6894.757293168361;

// A fixed unit and, in inches, the customary one beside it: " N (35.0516 lbf)".
std::string unitText(const FactRow& row, bool inches) {
    const std::string_view unit = row.dimension.fixed;
    if (!row.value || row.kind != FactKind::Number || unit.empty()) {
        return {};
    }
    std::string text = " " + std::string(unit);
    if (inches && unit == "N") {
        text += " (" + formatFact(*row.value / kNewtonsPerPound) + " lbf)";
    } else if (inches && unit == "MPa") {
        // Megapascals go to pascals first: 1 MPa is 1e6 / 6894.757, about 145.04 psi.
        text += " (" + formatFact(*row.value * 1e6 / kPascalsPerPsi) + " psi)";
    }
    return text;
}

std::string itemText(const FactRow& row, bool at, bool inches) {
    return (row.words.empty() ? std::string() : row.words + " ") + shownValue(row) +
           unitText(row, inches) +
           (at && row.located && row.at ? " at " + formatFact(*row.at) : "");
}

} // namespace

std::string lineBody(const FactTable& table, const TextLine& line, bool inches) {
    std::string items;
    for (const TextLine::Item& item : line.items) {
        // A row index outside the table throws std::out_of_range here.
        items += (items.empty() ? "" : ", ") + itemText(table.rows.at(item.row), item.at, inches);
    }
    return items + line.end;
}

std::string linesText(const FactTable& table, std::span<const TextLine> lines, bool inches) {
    std::string text;
    for (const TextLine& line : lines) {
        text += "  " + (line.name.empty() ? std::string() : line.name + ": ") +
                lineBody(table, line, inches) + "\n";
    }
    return text;
}

std::string differencesText(const FactTable& table) {
    std::string text;
    std::string open; // the line being written; a heading row (a new element) ends it too
    for (const FactRow& row : table.rows) {
        const bool shown = row.differs && !row.differenceLine.empty();
        // The heading keeps apart two heights that print alike, whose differences would otherwise
        // run together on one line. The line break is written only when the next line begins, so
        // the last line gets its own at the return.
        if (!open.empty() && (row.heading || (shown && row.differenceLine != open))) {
            text += "\n";
            open.clear();
        }
        if (!shown) {
            continue;
        }
        text += open.empty() ? "  " + row.differenceLine + ": " : std::string(", ");
        open = row.differenceLine;
        // A row that differs but lacks a value on either side reads "none".
        text += (row.differenceWords.empty() ? std::string() : row.differenceWords + " ") +
                shownFact(row.difference);
    }
    return open.empty() ? text : text + "\n";
}

} // namespace profile
