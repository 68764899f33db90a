/*
 * Turns a profile's computed facts into rows, and rows into the strings people read. The peak, the
 * events, the flanks, their difference and the area are appended in that order, each with its text
 * line after its rows. A comparison builds a second table from the reference in the same way and
 * joins the two by id, so ids must come out alike on both sides. Names and values are paired by
 * array index alone. A fact without a value still gets its row, shown as "none".
 */
#include "analysis/FactTable.h"

#include "lift/LiftText.h"

#include <array>
#include <cmath>
#include <utility>

namespace profile {

namespace {

// The names of a fact in its section: for JSON, for its text line, and for the panel after the
// section's own words.
struct FactNames {
    const char* key;
    const char* words;
    const char* label;
};

// Entry f here must name entry f of eventValues: all five are optional doubles, so the compiler
// would not notice a swap.
constexpr std::array<FactNames, 5> kEventFacts{{{"opens", "opens", "opens"},
                                                {"closes", "closes", "closes"},
                                                {"duration", "duration", "duration"},
                                                {"centre", "centre", "centre"},
                                                {"centre_offset", "offset", "centre offset"}}};

// The panel names the opening flank's velocity "max" and the closing one's "min".
constexpr std::array<FactNames, 4> kFlankFacts{
    {{"velocity", "velocity", "velocity"},
     {"acceleration_max", "acceleration max", "acceleration max"},
     {"acceleration_min", "min", "acceleration min"},
     {"jerk", "jerk", "jerk"}}};

// The lift area's facts, and what each measures.
constexpr std::array<FactNames, 5> kAreaFacts{{{"opening", "opening", "Lift area opening"},
                                               {"closing", "closing", "Lift area closing"},
                                               {"total", "total", "Lift area"},
                                               {"mean_lift", "mean lift", "Mean lift"},
                                               {"fullness", "fullness", "Fullness"}}};
// In step with kAreaFacts: an area is a lift times an angle, hence the power -1; the mean lift is
// a plain length and fullness a pure number.
constexpr std::array<Dimension, 5> kAreaDimensions{liftPerAngle(-1), liftPerAngle(-1),
                                                   liftPerAngle(-1), kLength, Dimension{}};

// Which derivative of the lift each flank fact is.
constexpr std::array<int, 4> kFlankDerivatives{1, 2, 2, 3};

std::array<std::optional<double>, 5> eventValues(const ValveEvent& event) {
    return {event.opens, event.closes, event.duration, event.centre, event.centreOffset};
}

// In the order of kFlankFacts and kFlankDerivatives, which addFlankRows reads at the same index.
std::array<std::optional<LocatedValue>, 4> flankValues(const FlankFacts& flank) {
    return {flank.velocity, flank.accelerationMax, flank.accelerationMin, flank.jerk};
}

std::array<std::optional<double>, 5> areaValues(const std::optional<LiftArea>& area) {
    if (!area) {
        // Five empty values, so that a profile without an area has the same rows, ids and text
        // line as one with it.
        return {};
    }
    return {area->opening, area->closing, area->total, area->meanLift, area->fullness};
}

std::size_t lastRow(const FactTable& table) {
    // Needs at least one row: on an empty table the unsigned size would wrap round.
    return table.rows.size() - 1;
}

// The peak's line: "line 61 at 30, lift 1.2"; in JSON its index, position and lift.
void addPeakRows(FactTable& table, const ProfileFacts& facts) {
    FactRow& index = addRow(table, "peak.index");
    index.words = facts.tableAngles ? "row" : "line";
    index.json = "/peak/index";
    // The position has a member of its own, so JSON writes the index as a bare value.
    index.jsonAt.clear();
    index.dimension = kIndex;
    index.located = true;
    index.comparable = false;
    index.value = static_cast<double>(facts.peak);
    index.at = facts.peakPosition;
    FactRow& position = addRow(table, "peak.position");
    position.json = "/peak/position";
    position.dimension = kAngle;
    position.comparable = false;
    position.value = facts.peakPosition;
    FactRow& peak = addRow(table, "peak");
    peak.words = "lift";
    peak.label = "Peak lift (line " + std::to_string(facts.peak + 1) + ")";
    peak.json = "/peak/lift";
    peak.jsonAt.clear();
    peak.lift = true;
    peak.dimension = kLength;
    peak.located = true;
    peak.value = facts.peakLift;
    peak.at = facts.peakPosition;
    // Set by hand rather than by addDifference: JSON puts the difference at /peak_lift, not
    // /peak/lift, and the words stay empty since the line's name already says lift.
    peak.differenceLine = "difference of peak lift";
    peak.differenceJson = "/peak_lift";
    table.lines.push_back({"peak", {{lastRow(table) - 2, true}, {lastRow(table), false}}, {}});
}

void addEventRows(FactTable& table, const ValveEvent& event, std::size_t e,
                  const std::string& unitText) {
    const std::string path = "/events/" + std::to_string(e) + "/";
    const std::string height = "height " + formatFact(event.height);
    FactRow& heading = addRow(table, "event." + std::to_string(e) + ".height");
    heading.json = path + "height";
    // The height itself is not compared, but a pointer here lets an element of the differences
    // name the height it belongs to. With no differenceLine it stays out of the text.
    heading.differenceJson = heading.json;
    heading.heading = true;
    heading.dimension = kLength;
    heading.comparable = false;
    heading.value = event.height;
    const std::array<std::optional<double>, 5> values = eventValues(event);
    std::vector<std::size_t> line;
    for (std::size_t f = 0; f < kEventFacts.size(); ++f) {
        FactRow& row = addRow(table, "event." + std::to_string(e) + "." + kEventFacts[f].key);
        row.words = kEventFacts[f].words;
        row.label = "Height " + formatFact(event.height) + unitText + ": " + kEventFacts[f].label;
        row.json = path + kEventFacts[f].key;
        row.dimension = kAngle;
        row.value = values[f];
        // After words and json are set, since addDifference copies both.
        addDifference(row, "difference at " + height);
        line.push_back(lastRow(table));
    }
    addLine(table, height, line);
}

void addFlankRows(FactTable& table, const FlankFacts& flank, const std::string& member,
                  const std::string& name, bool opening) {
    const std::array<std::optional<LocatedValue>, 4> values = flankValues(flank);
    std::vector<std::size_t> line;
    for (std::size_t f = 0; f < kFlankFacts.size(); ++f) {
        // `member` is the id's prefix, the JSON member and the text line's name at once, so it has
        // to match a name in tableOf's members: "opening" gives the id "opening.jerk" and the
        // pointer "/opening/jerk".
        FactRow& row = addRow(table, member + "." + kFlankFacts[f].key);
        row.words = kFlankFacts[f].words;
        const bool velocity = f == 0;
        row.label =
            name + " " + kFlankFacts[f].label + (velocity ? (opening ? " max" : " min") : "");
        row.json = "/" + member + "/" + kFlankFacts[f].key;
        row.dimension = liftPerAngle(kFlankDerivatives[f]);
        row.located = true;
        row.value = valueOf(values[f]);
        row.at = positionOf(values[f]);
        addDifference(row, "difference of " + member + " flank");
        line.push_back(lastRow(table));
    }
    addLine(table, member + " flank", line);
}

void addAreaRows(FactTable& table, const std::optional<LiftArea>& area) {
    const std::array<std::optional<double>, 5> areas = areaValues(area);
    std::vector<std::size_t> line;
    for (std::size_t f = 0; f < kAreaFacts.size(); ++f) {
        FactRow& row = addRow(table, "area." + std::string(kAreaFacts[f].key));
        row.words = kAreaFacts[f].words;
        row.label = kAreaFacts[f].label;
        row.json = "/area/" + std::string(kAreaFacts[f].key);
        row.dimension = kAreaDimensions[f];
        row.value = areas[f];
        addDifference(row, "difference of area");
        line.push_back(lastRow(table));
    }
    addLine(table, "area", line);
}

// The rows of `facts` without a comparison, in their order.
FactTable tableOf(const ProfileFacts& facts, std::optional<LiftUnit> unit) {
    // Starts with a space, so that a label joins up as "Height 0.1 mm: opens" with a unit and
    // "Height 0.1: opens" without.
    const std::string unitText = unit ? " " + std::string(unitWord(*unit)) : std::string();
    FactTable table;
    // Room for every row a report adds (the seat velocity's, the loads', the follower's), so that
    // the rows are not moved as they come.
    constexpr std::size_t kRowsBesideTheEvents = 64;
    // Six for each event: its height row and the five of kEventFacts.
    table.rows.reserve(kRowsBesideTheEvents + 6 * facts.events.size());
    table.members = {{"peak", false, true}, {"events", true, false}, {"opening"},
                     {"closing"},           {"flank_difference"},    {"area"}};
    // No flank_difference here, because its row has no difference defined.
    table.differenceMembers = {
        {"peak_lift"}, {"events", true, false}, {"opening"}, {"closing"}, {"area"}};
    addPeakRows(table, facts);
    for (std::size_t e = 0; e < facts.events.size(); ++e) {
        addEventRows(table, facts.events[e], e, unitText);
    }
    addFlankRows(table, facts.opening, "opening", "Opening", true);
    addFlankRows(table, facts.closing, "closing", "Closing", false);
    FactRow& difference = addRow(table, "flank_difference");
    difference.label = "Flank difference";
    difference.json = "/flank_difference";
    difference.jsonAt = "from_peak";
    difference.dimension = kLength;
    difference.located = true;
    // compareRows still takes the reference's value, but `differs` stays false and the panel's
    // difference cell empty.
    difference.hasDifference = false;
    difference.value = valueOf(facts.flankDifference);
    difference.at = positionOf(facts.flankDifference);
    addLine(table, "flank difference", {lastRow(table)}, " from the peak");
    addAreaRows(table, facts.area);
    return table;
}

} // namespace

FactTable factTable(const ProfileFacts& facts, const Comparison* comparison,
                    std::optional<LiftUnit> unit) {
    FactTable table = tableOf(facts, unit);
    if (comparison) {
        // Event ids are numbered by place, so event 0 here meets event 0 of the reference whatever
        // their heights; an event beyond the reference's last finds no match and keeps an empty
        // reference.
        compareRows(table, tableOf(comparison->reference, unit));
    }
    return table;
}

std::string shownFact(const std::optional<double>& value, bool lift) {
    if (!value) {
        return "none";
    }
    // A valve lift can leave the range of double (a rocker ratio near it): then the word for it.
    return lift && std::isfinite(*value) ? printLift(*value) : formatFact(*value);
}

std::string shownValue(const FactRow& row) {
    switch (row.kind) {
    case FactKind::Word:
        return row.word;
    case FactKind::Answer:
        return !row.answer ? "unknown" : *row.answer ? "yes" : "no";
    case FactKind::List:
    case FactKind::Number:
        break;
    }
    // Index 60 shows as 61; an index without a value goes on to "none" below.
    if (row.dimension.kind == Dimension::Kind::Index && row.value) {
        return formatFact(*row.value + 1); // the line's number
    }
    return shownFact(row.value, row.lift);
}

std::vector<FactCells> tableCells(const FactTable& table) {
    std::vector<FactCells> cells;
    for (const FactRow& row : table.rows) {
        if (row.label.empty()) {
            continue;
        }
        // A row that is not comparable leaves the reference cell empty, while a comparable one
        // whose reference has no value says "none".
        const bool reference = table.compared && row.comparable && row.kind == FactKind::Number;
        cells.push_back({row.dimension, row.label, shownValue(row),
                         row.located && row.at ? formatFact(*row.at) : std::string(),
                         reference ? shownFact(row.reference, row.lift) : std::string(),
                         row.differs ? shownFact(row.difference) : std::string()});
    }
    return cells;
}

} // namespace profile
