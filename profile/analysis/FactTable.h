#pragma once

#include "analysis/Follower.h"
#include "analysis/ProfileComparison.h"
#include "analysis/ProfileFacts.h"
#include "analysis/ValveLoads.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The facts of a profile, and of a comparison, as one table of rows: the one place that says which
// facts there are, in which order and under which names. The facts panel, the text block and the
// JSON object each only render it.
namespace profile {

// The part of the facts a row belongs to; the text block gives each part one line, JSON one member.
enum class FactSection {
    Peak,
    Event,
    OpeningFlank,
    ClosingFlank,
    FlankDifference,
    Area,            // the lift area while the valve is off its seat
    Loads,           // the valve train's loads
    Follower,        // what the follower is, and what it meets on the whole cam
    OpeningFollower, // its checks on each flank
    ClosingFollower,
};

// What a row's value is: a number (with `value`, and `at` where located), a yes or no (`answer`,
// none where unknown), or words (`word`).
enum class FactKind { Number, Answer, Word };

// What a fact measures, from which each rendering takes its unit: a length in the lift unit, per
// angle to the power `perAngle` (a velocity 1, an acceleration 2, a jerk 3; an area, a length
// times an angle, -1); an angle, in the positions' unit; or a pure number.
struct Dimension {
    // Angle: a position; Degrees: plain; Fixed: the unit `fixed` whatever the lifts' ("N", "MPa")
    enum class Kind { Number, Length, Angle, Degrees, Fixed };
    Kind kind = Kind::Number;
    int perAngle = 0;            // for lengths
    std::string_view fixed = {}; // for fixed units

    bool operator==(const Dimension&) const = default;
};

inline constexpr Dimension kLength{Dimension::Kind::Length, 0};
inline constexpr Dimension kAngle{Dimension::Kind::Angle, 0};
inline constexpr Dimension kDegrees{Dimension::Kind::Degrees, 0};
// The lift's k-th derivative by the angle.
constexpr Dimension liftPerAngle(int k) {
    return {Dimension::Kind::Length, k};
}
// A quantity in the fixed unit `word`.
constexpr Dimension fixedUnit(std::string_view word) {
    return {Dimension::Kind::Fixed, 0, word};
}

// One fact.
struct FactRow {
    std::string id; // stable, unique in a table: "peak", "event.0.opens", "opening.jerk"
    FactSection section = FactSection::Peak;
    std::size_t event = 0; // for Event rows: which checking height, in order
    double height = 0;     // for Event rows: that height
    std::string key;       // its JSON name in its section: "opens", "centre_offset", ...
    std::string words;     // its name on its section's text line: "opens", "offset", "min", ...
    std::string label;     // its name in the panel: "Height 0.1: opens", "Opening jerk", ...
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
    // With a comparison: the reference's value of the same fact, and whether a difference is
    // defined for the fact (not for the flank difference) and its value (none where either side
    // has none).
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

// The rows of `facts`: the peak lift at its position; opens, closes, duration, centre and centre
// offset per checking height; velocity, acceleration max, acceleration min and jerk per flank, at
// their positions; the flank difference at its distance from the peak; the lift area's opening,
// closing and total, its mean lift and fullness. With `comparison`, each
// row also holds the reference's value and the difference.
FactTable factTable(const ProfileFacts& facts, const Comparison* comparison = nullptr);

// One row as people read it in the facts panel's cells (and its Copy): what, its value, and where
// (empty where it has no position); with a comparison, the reference's value and the difference
// (empty where none is defined).
struct FactCells {
    Dimension dimension; // the row's
    std::string fact;
    std::string value;
    std::string at;
    std::string reference;
    std::string difference;
};

// Every row of `table` as cells, in order; the follower's as the panel shows them: what it is and
// its base circle on one row, then the checks that apply to it.
std::vector<FactCells> tableCells(const FactTable& table);

// Adds the valve train's loads to `table` as rows after the facts (before any follower's): the
// train (mass, preload, spring rate, speed; these differ from no reference), the separation
// speed, the margin, the smallest force at the valve and the largest contact stress at their
// positions (in kg, N, N/mm, rpm, MPa), and at a speed a Word row per flank,
// "loads.leaves_cam.opening" and "loads.leaves_cam.closing" (key "leaves_cam", the flank's margin
// as its value), applying where that flank's margin falls below 1.
void addLoadRows(FactTable& table, const ValveLoads& loads);

// Gives the located load rows of `table` the values of a reference's `reference` loads and the
// differences, as the facts' rows have them.
void compareLoadRows(FactTable& table, const ValveLoads& reference);

// Whether `row` is one of the follower's (FactSection::Follower and its flanks').
bool isFollowerRow(const FactRow& row);

// Adds the follower's checks to `table` as rows after the facts: its type, base circle and roller
// radius; each flank's smallest radius and contact offset (flat-faced) or pressure angle (roller),
// at their positions; the face width (flat-faced), whether the cam is undercut and whether the
// pressure angle passes 30 degrees (roller). They differ from no reference.
void addFollowerRows(FactTable& table, const FollowerChecks& checks);

// The row of `table` whose id is `id`; none when it has none.
const FactRow* rowById(const FactTable& table, std::string_view id);

// How a fact's number is shown to people: formatFact, or printLift for a lift; "none" for none.
std::string shownFact(const std::optional<double>& value, bool lift = false);

} // namespace profile
