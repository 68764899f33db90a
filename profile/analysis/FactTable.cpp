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

std::optional<double> valueOf(const std::optional<LocatedValue>& located) {
    return located ? std::optional(located->value) : std::nullopt;
}

std::optional<double> positionOf(const std::optional<LocatedValue>& located) {
    return located ? std::optional(located->at) : std::nullopt;
}

FactRow newRow(std::string id, FactSection section) {
    FactRow row;
    row.id = std::move(id);
    row.section = section;
    return row;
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
    for (const auto& [section, flank, name, prefix] :
         {std::tuple{FactSection::OpeningFlank, &facts.opening, "Opening", "opening."},
          std::tuple{FactSection::ClosingFlank, &facts.closing, "Closing", "closing."}}) {
        const std::array<std::optional<LocatedValue>, 4> values = flankValues(*flank);
        for (std::size_t f = 0; f < kFlankFacts.size(); ++f) {
            FactRow row = newRow(prefix + std::string(kFlankFacts[f].key), section);
            row.key = kFlankFacts[f].key;
            row.words = kFlankFacts[f].words;
            const bool velocity = f == 0;
            const bool opening = section == FactSection::OpeningFlank;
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
    difference.value = valueOf(facts.flankDifference);
    difference.at = positionOf(facts.flankDifference);
    rows.push_back(difference);
    const std::array<std::optional<double>, 5> areas = areaValues(facts.area);
    for (std::size_t f = 0; f < kAreaFacts.size(); ++f) {
        FactRow row = newRow("area." + std::string(kAreaFacts[f].key), FactSection::Area);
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
    FactTable table{facts.peak, comparison != nullptr, rowsOf(facts)};
    if (!comparison) {
        return table;
    }
    std::map<std::string, std::optional<double>> reference;
    for (const FactRow& row : rowsOf(comparison->reference)) {
        reference.emplace(row.id, row.value);
    }
    // Source minus reference for every fact but the flank difference (itself a difference), where
    // both have it.
    for (FactRow& row : table.rows) {
        if (const auto found = reference.find(row.id); found != reference.end()) {
            row.reference = found->second;
        }
        row.differs = row.section != FactSection::FlankDifference;
        if (row.differs && row.value && row.reference) {
            row.difference = *row.value - *row.reference;
        }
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

// The follower as the panel's first row of it says: "roller 5, base circle 15".
std::string followerSummary(const FactTable& table) {
    const FactRow* type = rowById(table, "follower.type");
    const FactRow* roller = rowById(table, "follower.roller_radius");
    const FactRow* base = rowById(table, "follower.base_circle");
    return type->word + (roller->value ? " " + formatFact(*roller->value) : std::string()) +
           ", base circle " + formatFact(*base->value);
}

} // namespace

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

bool isFollowerRow(const FactRow& row) {
    return row.section == FactSection::Follower || row.section == FactSection::OpeningFollower ||
           row.section == FactSection::ClosingFollower;
}

const FactRow* rowById(const FactTable& table, std::string_view id) {
    for (const FactRow& row : table.rows) {
        if (row.id == id) {
            return &row;
        }
    }
    return nullptr;
}

namespace {

// One of a flank's follower checks: its JSON key, its words, its dimension and its value.
struct FlankCheck {
    const char* key;
    const char* words;
    Dimension dimension;
    std::optional<LocatedValue> value;
};

} // namespace

void addLoadRows(FactTable& table, const ValveLoads& loads) {
    const ValveTrain& train = loads.train;
    // Before the follower's rows, so that the facts' own stay together.
    const auto follower = std::find_if(table.rows.begin(), table.rows.end(),
                                       [](const FactRow& row) { return isFollowerRow(row); });
    std::vector<FactRow> rows;
    const auto add = [&](const char* key, const char* words, const char* label,
                         std::string_view unit, std::optional<double> value) -> FactRow& {
        FactRow& row = rows.emplace_back(newRow("loads." + std::string(key), FactSection::Loads));
        row.key = key;
        row.words = words;
        row.label = label;
        row.dimension = unit.empty() ? Dimension{} : fixedUnit(unit);
        row.value = value;
        return row;
    };
    add("mass", "mass", "Moving mass", "kg", train.mass);
    add("preload", "preload", "Spring preload", "N", train.preload);
    add("spring_rate", "spring rate", "Spring rate", "N/mm", train.springRate / 1000);
    add("rpm", "speed", "Engine speed", "rpm", train.rpm);
    const auto located = [&](const char* key, const char* words, const char* label,
                             std::string_view unit, const std::optional<LocatedValue>& value,
                             double scale) {
        FactRow& row = add(key, words, label, unit,
                           value ? std::optional(value->value * scale) : std::nullopt);
        row.located = true;
        row.at = positionOf(value);
    };
    located("separation_rpm", "separation speed", "Separation speed", "rpm", loads.separationRpm,
            1);
    located("margin", "spring margin", "Spring margin", "", loads.margin, 1);
    located("contact_force_min", "smallest force at the valve", "Smallest force at the valve", "N",
            loads.contactForceMin, 1);
    located("stress_max", "largest contact stress", "Largest contact stress", "MPa",
            loads.stressMax, 1e-6);
    // At a speed, a Word row per flank, applying where the flank's own margin is below 1.
    for (const auto& [flank, margin] :
         {std::pair{"opening", &loads.openingMargin}, std::pair{"closing", &loads.closingMargin}}) {
        if (!train.rpm) {
            break;
        }
        FactRow& leaves = add("leaves_cam", "the valve leaves the cam on the",
                              "Valve leaves the cam", "", valueOf(*margin));
        leaves.id += std::string(".") + flank;
        leaves.kind = FactKind::Word;
        leaves.word = std::string(flank) + " flank";
        leaves.jsonWord = flank;
        leaves.applies = *margin && (*margin)->value < 1;
        leaves.at = positionOf(*margin);
    }
    table.rows.insert(follower, std::make_move_iterator(rows.begin()),
                      std::make_move_iterator(rows.end()));
}

void compareLoadRows(FactTable& table, const ValveLoads& reference) {
    FactTable theirs;
    addLoadRows(theirs, reference);
    for (FactRow& row : table.rows) {
        const FactRow* other =
            row.section == FactSection::Loads && row.located ? rowById(theirs, row.id) : nullptr;
        if (other != nullptr) {
            row.reference = other->value;
            row.differs = true;
            if (row.value && row.reference) {
                row.difference = *row.value - *row.reference;
            }
        }
    }
}

void addFollowerRows(FactTable& table, const FollowerChecks& checks) {
    const Follower& follower = checks.follower;
    const bool roller = follower.roller.has_value();
    const auto add = [&](std::string id, FactSection section, std::string key, std::string words,
                         std::string label) -> FactRow& {
        FactRow& row = table.rows.emplace_back(newRow(std::move(id), section));
        row.key = std::move(key);
        row.words = std::move(words);
        row.label = std::move(label);
        return row;
    };
    FactRow& type = add("follower.type", FactSection::Follower, "type", "follower", "Follower");
    type.kind = FactKind::Word;
    type.word = roller ? "roller" : "flat-faced";
    type.jsonWord = roller ? "roller" : "flat";
    FactRow& base = add("follower.base_circle", FactSection::Follower, "base_circle", "base circle",
                        "Base circle");
    base.dimension = kLength;
    base.value = follower.baseCircle;
    FactRow& radius = add("follower.roller_radius", FactSection::Follower, "roller_radius",
                          "roller", "Roller radius");
    radius.dimension = kLength;
    radius.value = follower.roller;
    radius.applies = roller;
    for (const auto& [section, flank, name, prefix] :
         {std::tuple{FactSection::OpeningFollower, &checks.opening, "Opening ",
                     "follower.opening."},
          std::tuple{FactSection::ClosingFollower, &checks.closing, "Closing ",
                     "follower.closing."}}) {
        // The smallest radius, then the contact offset (flat-faced) or the pressure angle.
        const FlankCheck radiusMin{"radius_min", "radius min", kLength, flank->radiusMin};
        const FlankCheck second =
            roller ? FlankCheck{"pressure_angle", "pressure angle", kDegrees, flank->pressureAngle}
                   : FlankCheck{"contact_offset", "contact offset", kLength, flank->contactOffset};
        for (const FlankCheck& check : {radiusMin, second}) {
            FactRow& row = add(prefix + std::string(check.key), section, check.key, check.words,
                               name + std::string(check.words));
            row.dimension = check.dimension;
            row.located = true;
            row.value = valueOf(check.value);
            row.at = positionOf(check.value);
        }
    }
    FactRow& face =
        add("follower.face_width", FactSection::Follower, "face_width", "face width", "Face width");
    face.dimension = kLength;
    face.value = checks.faceWidth;
    face.applies = !roller;
    FactRow& undercut =
        add("follower.undercut", FactSection::Follower, "undercut", "undercut", "Undercut");
    undercut.kind = FactKind::Answer;
    undercut.answer = checks.undercut;
    FactRow& pressure = add("follower.pressure_over_30", FactSection::Follower, "pressure_over_30",
                            "pressure angle over 30 degrees", "Pressure angle over 30 deg");
    pressure.kind = FactKind::Answer;
    pressure.answer = checks.pressureOver30;
    pressure.applies = roller;
}

} // namespace profile
