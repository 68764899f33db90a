#include "FactsReport.h"

#include "analysis/FactTable.h"
#include "lift/LiftText.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>

namespace batch {

namespace {

using Json = nlohmann::ordered_json;
using profile::FactRow;
using profile::FactSection;

// What one facts object or block shows: a profile's, or its reference's on the profile's axis.
struct Shown {
    const std::string& file;
    const profile::ProfileFacts& facts;
    const profile::Resolution& resolution;
    const std::optional<profile::TableColumns>& columns;
    const profile::Conventions& conventions;
    const profile::FactTable& table;
};

std::string linesText(std::size_t lines) {
    return std::to_string(lines) + (lines == 1 ? " line" : " lines");
}

// A table's angles: "angles from the table", with its step or the range of its steps.
std::string tableAnglesText(const profile::ProfileFacts& facts) {
    std::string text = "angles from the table";
    if (facts.steps && facts.steps->smallest == facts.steps->largest) {
        text += ", step " + profile::formatFact(facts.steps->smallest) + " deg";
    } else if (facts.steps) {
        text += ", steps " + profile::formatFact(facts.steps->smallest) + " to " +
                profile::formatFact(facts.steps->largest) + " deg";
    }
    return text;
}

std::string positionsText(const profile::ProfileFacts& facts) {
    std::string positions = "positions in lines";
    if (facts.tableAngles) {
        positions = tableAnglesText(facts);
    } else if (facts.step) {
        positions = "step " + profile::formatFact(*facts.step) + " deg, start " +
                    profile::formatFact(facts.start) + " deg";
    }
    return facts.smoothing
               ? positions + ", smoothing " + std::to_string(*facts.smoothing) + " lines"
               : positions;
}

// Whether two rows stand on one line of text (and in one JSON member): the same section, and for
// events the same checking height.
bool sameLine(const FactRow& a, const FactRow& b) {
    return a.section == b.section && a.event == b.event && a.member == b.member;
}

// The rows of one line of text (or one JSON member).
using LineRows = std::vector<const FactRow*>;

// Calls `line` with each run of rows that `keep` keeps and that stand on one line.
void forEachLine(const std::vector<FactRow>& rows, const std::function<bool(const FactRow&)>& keep,
                 const std::function<void(const LineRows&)>& line) {
    LineRows kept;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (keep(rows[i])) {
            kept.push_back(&rows[i]);
        }
        if (!kept.empty() && (i + 1 == rows.size() || !sameLine(rows[i], rows[i + 1]))) {
            line(kept);
            kept.clear();
        }
    }
}

// A row's value and where it occurs, or none.
std::optional<profile::LocatedValue> locatedOf(const FactRow& row) {
    return row.value ? std::optional(profile::LocatedValue{*row.value, *row.at}) : std::nullopt;
}

// "V at X", or "none".
std::string locatedText(const std::optional<profile::LocatedValue>& located) {
    return located ? profile::formatFact(located->value) + " at " + profile::formatFact(located->at)
                   : "none";
}

std::string locatedRowText(const FactRow& row) {
    return locatedText(locatedOf(row));
}

// Each row's words and what `shown` makes of it, joined by ", ".
std::string factsOnLine(const LineRows& rows,
                        const std::function<std::string(const FactRow&)>& shown) {
    std::string text;
    for (const FactRow* row : rows) {
        text += (text.empty() ? "" : ", ") + row->words + " " + shown(*row);
    }
    return text;
}

// A Named row's value as its line shows it: "V at X" where located, else "V" with its fixed unit;
// "none".
std::string namedRowText(const FactRow& row) {
    if (row.located) {
        return locatedRowText(row);
    }
    const bool unit = row.value && row.dimension.kind == profile::Dimension::Kind::Fixed;
    return profile::shownFact(row.value) + (unit ? " " + std::string(row.dimension.fixed) : "");
}

// The line of one section's facts; the peak's line is a table's row.
std::string factLine(std::size_t peakLine, bool table, const LineRows& rows) {
    const FactRow& first = *rows.front();
    switch (first.section) {
    case FactSection::Peak:
        return std::string(table ? "  peak: row " : "  peak: line ") + std::to_string(peakLine) +
               " at " + profile::formatFact(*first.at) + ", " + first.words + " " +
               profile::shownFact(first.value, first.lift) + "\n";
    case FactSection::Event:
        return "  height " + profile::formatFact(first.height) + ": " +
               factsOnLine(rows, [](const FactRow& row) { return profile::shownFact(row.value); }) +
               "\n";
    case FactSection::Loads: // loadsText's
        break;
    case FactSection::Named:
        return "  " + first.line + ": " + factsOnLine(rows, namedRowText) + "\n";
    case FactSection::FlankDifference:
    case FactSection::Follower: // the follower's lines are followerText's
    case FactSection::OpeningFollower:
    case FactSection::ClosingFollower:
        break;
    }
    return "  " + first.words + ": " + locatedRowText(first) + " from the peak\n";
}

// The line of one section's differences.
std::string differenceLine(const LineRows& rows) {
    const auto difference = [](const FactRow& row) { return profile::shownFact(row.difference); };
    const FactRow& first = *rows.front();
    switch (first.section) {
    case FactSection::Peak:
        return "  difference of peak " + first.words + ": " + difference(first) + "\n";
    case FactSection::Event:
        return "  difference at height " + profile::formatFact(first.height) + ": " +
               factsOnLine(rows, difference) + "\n";
    case FactSection::Loads:
        return "  difference of loads: " + factsOnLine(rows, difference) + "\n";
    case FactSection::FlankDifference:
    case FactSection::Follower: // none differ
    case FactSection::OpeningFollower:
    case FactSection::ClosingFollower:
    case FactSection::Named:
        break;
    }
    return "  difference of " + first.line + ": " + factsOnLine(rows, difference) + "\n";
}

bool notFollowerRow(const FactRow& row) {
    return !profile::isFollowerRow(row);
}

// The facts' own rows: neither the follower's nor the loads'.
bool factRow(const FactRow& row) {
    return notFollowerRow(row) && row.section != FactSection::Loads;
}

// Newtons per pound-force, and pascals per pound-force per square inch.
constexpr double kNewtonsPerPound = 4.4482216152605;
constexpr double kPascalsPerPsi = 6894.757293168361;

// A load row's value with its unit, in inches of lift with the customary unit beside N and MPa:
// "155.913 N (35.0516 lbf)"; "none".
std::string loadValueText(const FactRow& row, bool inches) {
    if (!row.value) {
        return "none";
    }
    std::string text = profile::formatFact(*row.value);
    if (!row.dimension.fixed.empty()) {
        text += " " + std::string(row.dimension.fixed);
    }
    if (inches && row.dimension.fixed == "N") {
        text += " (" + profile::formatFact(*row.value / kNewtonsPerPound) + " lbf)";
    } else if (inches && row.dimension.fixed == "MPa") {
        text += " (" + profile::formatFact(*row.value * 1e6 / kPascalsPerPsi) + " psi)";
    }
    return text;
}

// The loads' lines from their rows: the train, a line per figure, and the warning where the
// valve leaves the cam; nothing without them.
std::string loadsText(const profile::FactTable& table, bool inches) {
    std::string train;
    std::string figures;
    std::string warning;
    for (const FactRow& row : table.rows) {
        if (row.section != FactSection::Loads) {
            continue;
        }
        if (row.kind == profile::FactKind::Word) {
            if (row.applies) {
                const FactRow* rpm = profile::rowById(table, "loads.rpm");
                warning += "  warning: " + row.words + " " + row.word + " at " +
                           profile::formatFact(*row.at) + " (spring margin " +
                           profile::formatFact(*row.value) + " at " +
                           profile::formatFact(*rpm->value) + " rpm)\n";
            }
        } else if (row.located) {
            figures += "  " + row.words + ": " + loadValueText(row, inches) +
                       (row.value ? " at " + profile::formatFact(*row.at) : "") + "\n";
        } else if (row.value) {
            train += (train.empty() ? "  valve train: " : ", ") + row.words + " " +
                     loadValueText(row, inches);
        }
    }
    return train.empty() && figures.empty()
               ? std::string()
               : train + " (a rigid-train minimum)\n" + figures + warning;
}

// The follower's lines from its rows: what it is, each flank's checks, and a warning per failed
// check; nothing without them.
std::string followerText(const profile::FactTable& table) {
    const FactRow* type = profile::rowById(table, "follower.type");
    if (type == nullptr) {
        return {};
    }
    const FactRow* roller = profile::rowById(table, "follower.roller_radius");
    const FactRow* face = profile::rowById(table, "follower.face_width");
    std::string text =
        "  follower: " + profile::followerSummary(table) +
        (face->value ? ", " + face->words + " " + profile::formatFact(*face->value) : "") + "\n";
    for (const FactSection section : {FactSection::OpeningFollower, FactSection::ClosingFollower}) {
        forEachLine(
            table.rows, [&](const FactRow& row) { return row.section == section; },
            [&](const LineRows& rows) {
                text +=
                    "  " +
                    std::string(section == FactSection::OpeningFollower ? "opening" : "closing") +
                    " flank follower: " + factsOnLine(rows, locatedRowText) + "\n";
            });
    }
    if (profile::rowById(table, "follower.undercut")->answer.value_or(false)) {
        text +=
            roller->applies
                ? "  warning: undercut: the pitch curve's radius falls to the roller's or less\n"
                : "  warning: undercut: the radius of curvature falls to 0 or less\n";
    }
    if (profile::rowById(table, "follower.pressure_over_30")->answer.value_or(false)) {
        text += "  warning: the pressure angle passes 30 degrees\n";
    }
    return text;
}

std::string alignmentWord(profile::Alignment alignment) {
    return alignment == profile::Alignment::Peaks ? "peaks" : "lines";
}

// How far the reference was moved: by lines, or by degrees on angles.
std::string shiftText(const profile::Comparison& comparison) {
    return comparison.angleShift ? profile::formatFact(*comparison.angleShift) + " deg"
                                 : std::to_string(comparison.shift);
}

std::string comparisonText(const std::string& referenceFile, const profile::Comparison& comparison,
                           const profile::FactTable& table) {
    std::string text = "  compared with " + referenceFile + ": " +
                       alignmentWord(comparison.alignment) + " aligned, shift " +
                       shiftText(comparison) + ", overlap " + linesText(comparison.overlap) + "\n";
    text += "  deviation: largest " + profile::formatFact(comparison.largest.value) + " at " +
            profile::formatFact(comparison.largest.at) + ", rms " +
            profile::formatFact(comparison.rms) + "\n";
    forEachLine(
        table.rows, [](const FactRow& row) { return row.differs; },
        [&](const LineRows& rows) { text += differenceLine(rows); });
    return text;
}

// A number, or beyond the range of double the word for it, as a string.
Json jsonNumber(double value) {
    return std::isfinite(value) ? Json(value) : Json(profile::overflowWord(value));
}

Json jsonValue(const std::optional<double>& value) {
    return value ? jsonNumber(*value) : Json(nullptr);
}

// A yes or no, null where it is unknown.
Json jsonValue(const std::optional<bool>& value) {
    return value ? Json(*value) : Json(nullptr);
}

// A value and where it occurs as the flanks' facts are: {"value", "at"}, or null.
Json locatedJson(const std::optional<profile::LocatedValue>& located) {
    return located ? Json{{"value", jsonNumber(located->value)}, {"at", jsonNumber(located->at)}}
                   : Json(nullptr);
}

// The JSON members of the rows' sections, each fact's value made by `value` from its row: a
// section of one fact (the peak, the flank difference) is that value, the others hold each fact
// under its key ("events" one object per checking height, its height first, and each Named
// section under its member); all but the peak in the rows' order.
struct JsonSections {
    Json peak;
    Json body = Json{{"events", Json::array()}};
};

JsonSections jsonSections(const std::vector<FactRow>& rows,
                          const std::function<bool(const FactRow&)>& keep,
                          const std::function<Json(const FactRow&)>& value) {
    JsonSections sections;
    forEachLine(rows, keep, [&](const LineRows& line) {
        const FactRow& first = *line.front();
        Json* section = nullptr;
        switch (first.section) {
        case FactSection::Peak:
            sections.peak = value(first);
            return;
        case FactSection::FlankDifference:
            sections.body["flank_difference"] = value(first);
            return;
        case FactSection::Follower: // followerJson's
        case FactSection::OpeningFollower:
        case FactSection::ClosingFollower:
        case FactSection::Loads: // loadsJson's
            return;
        case FactSection::Event:
            section =
                &sections.body["events"].emplace_back(Json{{"height", jsonNumber(first.height)}});
            break;
        case FactSection::Named:
            section = &sections.body[first.member];
            break;
        }
        for (const FactRow* row : line) {
            (*section)[row->key] = value(*row);
        }
    });
    return sections;
}

// A fact's JSON in a profile's object.
Json factJson(const FactRow& row, std::size_t peakLine) {
    switch (row.section) {
    case FactSection::Peak:
        return {
            {"index", peakLine}, {"position", jsonNumber(*row.at)}, {"lift", jsonValue(row.value)}};
    case FactSection::Event:
    case FactSection::Loads:
        return jsonValue(row.value);
    case FactSection::Named:
        return row.located ? locatedJson(locatedOf(row)) : jsonValue(row.value);
    case FactSection::FlankDifference:
        return row.value
                   ? Json{{"value", jsonNumber(*row.value)}, {"from_peak", jsonNumber(*row.at)}}
                   : Json(nullptr);
    case FactSection::Follower:
    case FactSection::OpeningFollower:
    case FactSection::ClosingFollower:
        break;
    }
    return locatedJson(locatedOf(row));
}

// A table's columns and step range, or null.
Json tableJson(const Shown& source) {
    if (!source.columns) {
        return nullptr;
    }
    const std::optional<profile::StepRange>& steps = source.facts.steps;
    return {{"angle_column", source.columns->angle},
            {"lift_column", source.columns->lift},
            {"step_min", steps ? jsonNumber(steps->smallest) : Json(nullptr)},
            {"step_max", steps ? jsonNumber(steps->largest) : Json(nullptr)}};
}

// The lift's unit (or null), rocker ratio and lash, and the seat tolerance (null: the default).
Json liftJson(const profile::Conventions& conventions) {
    return {{"unit", conventions.unit ? Json(profile::unitWord(*conventions.unit)) : Json(nullptr)},
            {"rocker", jsonNumber(conventions.rocker)},
            {"lash", jsonNumber(conventions.lash)},
            {"seat", conventions.seat ? jsonNumber(*conventions.seat) : Json(nullptr)}};
}

// A follower row's JSON: a word, a yes or no (null where unknown), a number or where it occurs.
Json followerRowJson(const FactRow& row) {
    switch (row.kind) {
    case profile::FactKind::Word:
        return row.jsonWord;
    case profile::FactKind::Answer:
        return jsonValue(row.answer);
    case profile::FactKind::Number:
        break;
    }
    return row.located ? locatedJson(locatedOf(row)) : jsonValue(row.value);
}

// The loads from their rows, each figure where it occurs, and the flanks where the valve leaves
// the cam (null without a speed); null without them.
Json loadsJson(const profile::FactTable& table, bool differences) {
    Json object;
    for (const FactRow& row : table.rows) {
        if (row.section != FactSection::Loads) {
            continue;
        }
        if (row.kind == profile::FactKind::Word) {
            if (!differences) {
                Json& flanks = object[row.key];
                flanks = flanks.is_null() ? Json::array() : flanks;
                if (row.applies) {
                    flanks.push_back(row.jsonWord);
                }
            }
        } else if (differences) {
            if (row.differs) {
                object[row.key] = jsonValue(row.difference);
            }
        } else {
            object[row.key] = row.located ? locatedJson(locatedOf(row)) : jsonValue(row.value);
        }
    }
    if (!differences && !object.is_null() && !object.contains("leaves_cam")) {
        object["leaves_cam"] = nullptr; // no speed, no flank rows
    }
    return object;
}

// The follower's checks from their rows, each flank's in its own object; null without them.
Json followerJson(const profile::FactTable& table) {
    Json object;
    for (const FactRow& row : table.rows) {
        if (row.section == FactSection::Follower) {
            object[row.key] = followerRowJson(row);
        } else if (row.section == FactSection::OpeningFollower) {
            object["opening"][row.key] = followerRowJson(row);
        } else if (row.section == FactSection::ClosingFollower) {
            object["closing"][row.key] = followerRowJson(row);
        }
    }
    return object;
}

// A profile's object: its facts as `table` holds them (a comparison's columns left out).
Json factsObject(const Shown& source) {
    const profile::FactTable& table = source.table;
    const profile::ProfileFacts& facts = source.facts;
    const profile::Resolution& resolution = source.resolution;
    JsonSections sections = jsonSections(
        table.rows, factRow, [&](const FactRow& row) { return factJson(row, table.peakLine); });
    Json object{{"file", source.file},
                {"lines", facts.lines},
                {"peak", std::move(sections.peak)},
                {"step", jsonValue(facts.step)},
                {"start", jsonNumber(facts.start)},
                {"smoothing", facts.smoothing ? Json(*facts.smoothing) : Json(nullptr)},
                {"table", tableJson(source)},
                {"lift", liftJson(source.conventions)},
                {"degrees",
                 {{"input", profile::degreeWord(source.conventions.input)},
                  {"report", profile::degreeWord(source.conventions.report)}}}};
    for (auto& [member, shown] : sections.body.items()) {
        object[member] = std::move(shown);
    }
    object["loads"] = loadsJson(table, false);
    object["follower"] = followerJson(table);
    object["resolution"] = {{"lift", jsonNumber(resolution.lift)},
                            {"acceleration_noise", jsonNumber(resolution.accelerationNoise)},
                            {"warning", resolution.warning}};
    return object;
}

Json comparisonJson(const profile::Comparison& comparison, const profile::FactTable& table) {
    JsonSections differences = jsonSections(
        table.rows, [](const FactRow& row) { return row.differs; },
        [](const FactRow& row) { return jsonValue(row.difference); });
    Json object{
        {"align", alignmentWord(comparison.alignment)},
        {"shift", comparison.angleShift ? Json(nullptr) : Json(comparison.shift)},
        {"angle_shift", comparison.angleShift ? jsonNumber(*comparison.angleShift) : Json(nullptr)},
        {"overlap", comparison.overlap},
        {"largest", locatedJson(comparison.largest)},
        {"rms", jsonNumber(comparison.rms)},
        {"differences", {{"peak_lift", std::move(differences.peak)}}}};
    Json& those = object["differences"];
    for (auto& [member, named] : differences.body.items()) {
        those[member] = std::move(named);
    }
    those["loads"] = loadsJson(table, true);
    return object;
}

std::string oneLine(const Json& object) {
    return object.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The profile of `source` as shown.
Shown shownOf(const FactsSource& source) {
    return {source.file,    source.report.facts, source.report.resolution,
            source.columns, source.conventions,  source.report.table};
}

// The reference of `source` as shown: its facts and rows on the profile's axis.
Shown shownOf(const ReferenceSource& reference, const FactsSource& source) {
    return {reference.file,       source.report.comparison->reference,
            reference.resolution, reference.columns,
            source.conventions,   source.report.referenceTable};
}

} // namespace

std::string factsText(const FactsSource& source, const ReferenceSource* reference) {
    const Shown shown = shownOf(source);
    const profile::ProfileFacts& facts = shown.facts;
    const profile::FactTable& table = shown.table;
    const std::string conventions = profile::conventionsText(source.conventions);
    const std::string seat = profile::seatText(source.conventions);
    std::string text = source.file + ": " + linesText(facts.lines) + ", " + positionsText(facts) +
                       (conventions.empty() ? "" : ", " + conventions) +
                       (seat.empty() ? "" : ", " + seat) + "\n";
    forEachLine(table.rows, factRow, [&](const LineRows& rows) {
        text += factLine(table.peakLine, facts.tableAngles, rows);
    });
    if (const std::string crowded = profile::crowdedText(facts); !crowded.empty()) {
        text += "  smoothing: " + crowded + "\n";
    }
    text += loadsText(table, source.conventions.unit == profile::LiftUnit::Inch);
    text += followerText(table);
    const profile::Resolution& resolution = shown.resolution;
    if (resolution.warning) {
        text += "  resolution: lift in steps of " + profile::formatFact(resolution.lift) +
                " can fake accelerations of " + profile::formatFact(resolution.accelerationNoise) +
                ", over a tenth of the largest; --smooth helps\n";
    }
    const std::optional<profile::Comparison>& comparison = source.report.comparison;
    return reference && comparison ? text + comparisonText(reference->file, *comparison, table)
                                   : text;
}

std::string factsJson(const FactsSource& source, const ReferenceSource* reference) {
    Json object = factsObject(shownOf(source));
    const std::optional<profile::Comparison>& comparison = source.report.comparison;
    if (reference && comparison) {
        object["reference"] = factsObject(shownOf(*reference, source));
        object["comparison"] = comparisonJson(*comparison, source.report.table);
    }
    return oneLine(object);
}

std::string failureJson(const std::string& file, const std::string& message) {
    return oneLine({{"file", file}, {"error", message}});
}

} // namespace batch
