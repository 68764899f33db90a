#pragma once

#include "analysis/Dimension.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One fact as a row, and a profile's rows as one table: what every producer of facts declares
// beside its computation, and what the facts panel, the text block and the JSON object render.
namespace profile {

// The part of the facts a row belongs to; the text block gives each part one line, JSON one member.
enum class FactSection {
    Peak,
    Event,
    FlankDifference,
    Loads,           // the valve train's loads
    Follower,        // what the follower is, and what it meets on the whole cam
    OpeningFollower, // its checks on each flank
    ClosingFollower,
    // A section named by its rows (`member`, `line`): the flanks' derivatives, the lift area,
    // the seat velocity. Rendered alike everywhere: one text line "line: words value [unit] [at
    // position], ...", one JSON member of the rows' keys.
    Named,
};

// What a row's value is: a number (with `value`, and `at` where located), a yes or no (`answer`,
// none where unknown), or words (`word`).
enum class FactKind { Number, Answer, Word };

// One fact.
struct FactRow {
    std::string id; // stable, unique in a table: "peak", "event.0.opens", "opening.jerk"
    FactSection section = FactSection::Peak;
    std::size_t event = 0; // for Event rows: which checking height, in order
    double height = 0;     // for Event rows: that height
    std::string key;       // its JSON name in its section: "opens", "centre_offset", ...
    std::string words;     // its name on its section's text line: "opens", "offset", "min", ...
    std::string label;     // its name in the panel: "Height 0.1: opens", "Opening jerk", ...
    std::string member;    // for Named rows: their section's JSON member, "opening", "area"
    std::string line;      // and its text line's name, "opening flank", "area"
    bool lift = false;     // a lift, shown with ten decimals in text and panel
    Dimension dimension;   // of its value (and its reference's and difference)
    FactKind kind = FactKind::Number;
    std::optional<bool> answer;  // an Answer row's
    std::string word;            // a Word row's, as people read it: "flat-faced", "roller"
    std::string jsonWord;        // the same as JSON says it: "flat", "roller"
    bool applies = true;         // whether the fact applies (a roller has no face width)
    bool located = false;        // has a position where it occurs ("at")
    std::optional<double> value; // none: the fact does not exist
    std::optional<double> at;    // for located facts that exist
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

// A profile's facts as rows, with the little the rows do not say.
struct FactTable {
    std::size_t peakLine = 0; // the peak's index, which the peak row's label and JSON name
    bool compared = false;    // the rows hold a reference's values and differences
    std::vector<FactRow> rows;
};

// A new row of `section` with the id `id`, every other part as a row's default.
FactRow newRow(std::string id, FactSection section);

// The row of `table` whose id is `id`; none when it has none.
const FactRow* rowById(const FactTable& table, std::string_view id);

// Whether `row` is one of the follower's (FactSection::Follower and its flanks').
bool isFollowerRow(const FactRow& row);

// Gives the comparable number rows of `table` the values of the rows of `theirs` (a reference's)
// with the same ids, and the differences where defined and both have a value; the table is then
// compared.
void compareRows(FactTable& table, const FactTable& theirs);

} // namespace profile
