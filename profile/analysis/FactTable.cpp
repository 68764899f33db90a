#include "analysis/FactTable.h"

#include "lift/LiftText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <map>
#include <tuple>

namespace profile {

namespace {

// The names of a fact in its section: for JSON, for its text line, and for the panel after the
// section's own words.
struct FactNames {
    const char* key;
    const char* words;
    const char* label;
};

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
constexpr std::array<Dimension, 5> kAreaDimensions{liftPerAngle(-1), liftPerAngle(-1),
                                                   liftPerAngle(-1), kLength, Dimension{}};

// Which derivative of the lift each flank fact is.
constexpr std::array<int, 4> kFlankDerivatives{1, 2, 2, 3};

std::array<std::optional<double>, 5> eventValues(const ValveEvent& event) {
    return {event.opens, event.closes, event.duration, event.centre, event.centreOffset};
}

std::array<std::optional<LocatedValue>, 4> flankValues(const FlankFacts& flank) {
    return {flank.velocity, flank.accelerationMax, flank.accelerationMin, flank.jerk};
}

std::array<std::optional<double>, 5> areaValues(const std::optional<LiftArea>& area) {
    if (!area) {
        return {};
    }
    return {area->opening, area->closing, area->total, area->meanLift, area->fullness};
}

// The rows of `facts` without a comparison, in their order.
std::vector<FactRow> rowsOf(const ProfileFacts& facts) {
    std::vector<FactRow> rows;
    FactRow peak = newRow("peak", FactSection::Peak);
    peak.key = "lift";
    peak.words = "lift";
    peak.label = "Peak lift (line " + std::to_string(facts.peak) + ")";
    peak.lift = true;
    peak.dimension = kLength;
    peak.located = true;
    peak.value = facts.peakLift;
    peak.at = facts.peakPosition;
    rows.push_back(peak);
    for (std::size_t e = 0; e < facts.events.size(); ++e) {
        const ValveEvent& event = facts.events[e];
        const std::array<std::optional<double>, 5> values = eventValues(event);
        for (std::size_t f = 0; f < kEventFacts.size(); ++f) {
            FactRow row =
                newRow("event." + std::to_string(e) + "." + kEventFacts[f].key, FactSection::Event);
            row.event = e;
            row.height = event.height;
            row.key = kEventFacts[f].key;
            row.words = kEventFacts[f].words;
            row.label = "Height " + formatFact(event.height) + ": " + kEventFacts[f].label;
            row.dimension = kAngle;
            row.value = values[f];
            rows.push_back(row);
        }
    }
    for (const auto& [member, flank, name, opening] :
         {std::tuple{"opening", &facts.opening, "Opening", true},
          std::tuple{"closing", &facts.closing, "Closing", false}}) {
        const std::array<std::optional<LocatedValue>, 4> values = flankValues(*flank);
        for (std::size_t f = 0; f < kFlankFacts.size(); ++f) {
            FactRow row =
                newRow(member + std::string(".") + kFlankFacts[f].key, FactSection::Named);
            row.member = member;
            row.line = member + std::string(" flank");
            row.key = kFlankFacts[f].key;
            row.words = kFlankFacts[f].words;
            const bool velocity = f == 0;
            row.label = std::string(name) + " " + kFlankFacts[f].label +
                        (velocity ? (opening ? " max" : " min") : "");
            row.dimension = liftPerAngle(kFlankDerivatives[f]);
            row.located = true;
            row.value = valueOf(values[f]);
            row.at = positionOf(values[f]);
            rows.push_back(row);
        }
    }
    FactRow difference = newRow("flank_difference", FactSection::FlankDifference);
    difference.key = "value";
    difference.words = "flank difference";
    difference.label = "Flank difference";
    difference.dimension = kLength;
    difference.located = true;
    difference.hasDifference = false;
    difference.value = valueOf(facts.flankDifference);
    difference.at = positionOf(facts.flankDifference);
    rows.push_back(difference);
    const std::array<std::optional<double>, 5> areas = areaValues(facts.area);
    for (std::size_t f = 0; f < kAreaFacts.size(); ++f) {
        FactRow row = newRow("area." + std::string(kAreaFacts[f].key), FactSection::Named);
        row.member = "area";
        row.line = "area";
        row.key = kAreaFacts[f].key;
        row.words = kAreaFacts[f].words;
        row.label = kAreaFacts[f].label;
        row.dimension = kAreaDimensions[f];
        row.value = areas[f];
        rows.push_back(row);
    }
    return rows;
}

} // namespace

FactTable factTable(const ProfileFacts& facts, const Comparison* comparison) {
    FactTable table{facts.peak, false, rowsOf(facts)};
    if (comparison) {
        compareRows(table, {comparison->reference.peak, false, rowsOf(comparison->reference)});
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

namespace {

// An answer as people read it.
std::string answerText(const std::optional<bool>& answer) {
    return !answer ? "unknown" : *answer ? "yes" : "no";
}

} // namespace

std::string followerSummary(const FactTable& table) {
    const FactRow* type = rowById(table, "follower.type");
    const FactRow* roller = rowById(table, "follower.roller_radius");
    const FactRow* base = rowById(table, "follower.base_circle");
    return type->word + (roller->value ? " " + formatFact(*roller->value) : std::string()) + ", " +
           base->words + " " + formatFact(*base->value);
}

std::vector<FactCells> tableCells(const FactTable& table) {
    std::vector<FactCells> cells;
    for (const FactRow& row : table.rows) {
        if (!isFollowerRow(row) && row.kind == FactKind::Word) {
            if (row.applies) { // where the valve leaves the cam
                cells.push_back({row.dimension, row.label, row.word, formatFact(*row.at), {}, {}});
            }
        } else if (!isFollowerRow(row)) {
            cells.push_back({row.dimension, row.label, shownFact(row.value, row.lift),
                             row.located && row.value ? formatFact(*row.at) : std::string(),
                             table.compared ? shownFact(row.reference, row.lift) : std::string(),
                             row.differs ? shownFact(row.difference) : std::string()});
        } else if (row.kind == FactKind::Word) {
            cells.push_back({kLength, row.label, followerSummary(table), {}, {}, {}});
        } else if (row.kind == FactKind::Answer && row.applies) {
            cells.push_back({row.dimension, row.label, answerText(row.answer), {}, {}, {}});
        } else if (row.applies && row.section != FactSection::Follower) {
            cells.push_back({row.dimension,
                             row.label,
                             shownFact(row.value),
                             row.value ? formatFact(*row.at) : std::string(),
                             {},
                             {}});
        } else if (row.applies && row.id == "follower.face_width") {
            cells.push_back({row.dimension, row.label, shownFact(row.value), {}, {}, {}});
        }
    }
    return cells;
}

} // namespace profile
