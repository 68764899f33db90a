#pragma once

#include "analysis/Dimension.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// One fact as a row, and a profile's rows as one table: what every producer of facts declares
// beside its computation, with where each renderer shows it. The facts panel, the text block and
// the JSON object only follow the declarations.
namespace profile {

// What a row's value is: a number (with `value`, and `at` where located), a yes or no (`answer`,
// none where unknown), words (`word`), or a list of words (`list`, JSON only).
enum class FactKind { Number, Answer, Word, List };

// One fact.
struct FactRow {
    std::string id;    // stable, unique in a table: "peak", "event.0.opens", "opening.jerk"
    std::string words; // its words before its value on a text line ("opens"); may be empty
    std::string label; // its name in the panel ("Height 0.1: opens"); empty: not in the panel
    // Where JSON puts it: a JSON pointer into its object ("/opening/jerk"), empty where JSON does
    // not say it; a located row is {"value": V, `jsonAt`: X} there (null without a value), or its
    // value alone where `jsonAt` is empty.
    std::string json;
    std::string jsonAt = "at";
    // Names its JSON element (an event's height): written among the differences too.
    bool heading = false;
    // Among a comparison's differences: its text line ("difference of opening flank"), its words
    // there, and its JSON pointer in the differences' object; empty: not among them.
    std::string differenceLine;
    std::string differenceWords;
    std::string differenceJson;
    bool lift = false;   // a lift, shown with ten decimals in text and panel
    Dimension dimension; // of its value (and its reference's and difference)
    FactKind kind = FactKind::Number;
    std::optional<bool> answer;                   // an Answer row's
    std::string word;                             // a Word row's, as people read it
    std::string jsonWord;                         // the same as JSON says it: "flat", "roller"
    std::optional<std::vector<std::string>> list; // a List row's words; none: null
    bool located = false;                         // has a position where it occurs ("at")
    std::optional<double> value;                  // none: the fact does not exist
    std::optional<double> at;                     // for located facts that exist
    // Whether a reference's value of it is taken (not the valve train's, the same for both), and
    // whether a difference from it is defined (not for the flank difference, itself one).
    bool comparable = true;
    bool hasDifference = true;
    // With a comparison: the reference's value of the same fact, and whether a difference is
    // defined for the fact and its value (none where either side has none).
    std::optional<double> reference;
    bool differs = false;
    std::optional<double> difference;
};

// One line of the text block: "  NAME: ITEM, ITEM END" (without a name, "  ITEM, ITEM END"),
// each item a row's words, its value (with its unit where fixed) and, where `at`, " at X".
struct TextLine {
    struct Item {
        std::size_t row = 0; // in the table's rows
        bool at = true;
    };
    std::string name;
    std::vector<Item> items;
    std::string end;
    bool warning = false; // a warning ("warning: ..."), which a window shows above its table
};

// A member of a JSON object that stands whether or not a row fills it, in the declared order:
// null or [] where none does. `head` members stand before the profile's positions.
struct JsonMember {
    std::string name;
    bool array = false;
    bool head = false;
};

// A profile's facts as rows, the text lines they stand on, and the JSON members they fill.
struct FactTable {
    bool compared = false; // the rows hold a reference's values and differences
    std::vector<FactRow> rows;
    std::vector<TextLine> lines;
    std::vector<JsonMember> members;           // of the profile's object
    std::vector<JsonMember> differenceMembers; // of the comparison's differences
};

// Appends a row with the id `id` to `table`, every other part as a row's default.
FactRow& addRow(FactTable& table, std::string id);

// Declares `row` among a comparison's differences: on the text line `line` under its words and
// in JSON at its own pointer in the differences' object.
void addDifference(FactRow& row, std::string line);

// Appends a text line `name` of the rows at `rows` (each shown with its position) to `table`.
void addLine(FactTable& table, std::string name, const std::vector<std::size_t>& rows,
             std::string end = {});

// Appends the warning line "warning: ITEM, ITEM END" of the rows at `rows` to `table`.
void addWarning(FactTable& table, const std::vector<std::size_t>& rows, std::string end);

// Gives the comparable number rows of `table` the values of the rows of `theirs` (a reference's)
// with the same ids, and the differences where defined and both have a value; the table is then
// compared.
void compareRows(FactTable& table, const FactTable& theirs);

} // namespace profile
