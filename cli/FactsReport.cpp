/*
 * Renders a finished report either as a readable block or as a one-line JSON object, and returns
 * the string without printing it. Both entry points view their source through a Shown, which lets
 * the JSON side build the profile's object and the reference's with the same function. Rows come
 * ready from the report's fact tables; the code here adds the file, positions, conventions and
 * resolution around them. Comparison output needs both a reference and a comparison in the report.
 */
#include "FactsReport.h"

#include "RowJson.h"
#include "analysis/FactTable.h"
#include "analysis/FactText.h"
#include "lift/LiftText.h"

#include <utility>

namespace batch {

namespace {

// What one facts object or block shows: a profile's, or its reference's on the profile's axis.
struct Shown {
    // All members are references, `columns` even into the source struct itself, so a Shown must
    // not outlive the source and the report it was made from.
    const std::string& file;
    const profile::ProfileFacts& facts;
    const profile::Resolution& resolution;
    const std::optional<profile::TableColumns>& columns;
    const profile::Conventions& conventions;
    const profile::FactTable& table;
};

// Only 1 takes the singular; 0 gives "0 lines".
std::string lineCountText(std::size_t lines) {
    return std::to_string(lines) + (lines == 1 ? " line" : " lines");
}

// A table's angles: "angles from the table", with its step or the range of its steps.
std::string tableAnglesText(const profile::ProfileFacts& facts) {
    std::string text = "angles from the table";
    // The ends are compared exactly, so steps that differ only by rounding are printed as a range.
    // A table without steps gets neither form.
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
    // Table angles win over a step: when both are set, the step and start are left out of the
    // text. Smoothing is appended to whichever form was chosen, and is counted in lines even where
    // positions are angles.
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

// Any value but Peaks reads as "lines", so a new alignment needs its own case here. The text and
// the JSON both take their word from this function.
std::string alignmentWord(profile::Alignment alignment) {
    return alignment == profile::Alignment::Peaks ? "peaks" : "lines";
}

// How far the reference was moved: by lines, or by degrees on angles.
std::string shiftText(const profile::Comparison& comparison) {
    // The test is for presence, not for zero: a set angle shift of 0 is still shown in degrees.
    return comparison.angleShift ? profile::formatFact(*comparison.angleShift) + " deg"
                                 : std::to_string(comparison.shift);
}

std::string comparisonText(const std::string& referenceFile, const profile::Comparison& comparison,
                           const profile::FactTable& table) {
    // The line break in the middle makes two indented lines; the differences follow as they come,
    // bringing their own line ends.
    return "  compared with " + referenceFile + ": " + alignmentWord(comparison.alignment) +
           " aligned, shift " + shiftText(comparison) + ", overlap " +
           lineCountText(comparison.overlap) + "\n  deviation: largest " +
           profile::formatFact(comparison.largest.value) + " at " +
           profile::formatFact(comparison.largest.at) + ", rms " +
           profile::formatFact(comparison.rms) + "\n" + profile::differencesText(table);
}

// A table's columns and step range, or null.
Json tableJson(const Shown& source) {
    // The columns decide this, not the facts' table angles.
    if (!source.columns) {
        return nullptr;
    }
    const std::optional<profile::StepRange>& steps = source.facts.steps;
    // Missing steps give null members rather than absent ones, so a table's object has the same
    // four keys either way.
    return {{"angle_column", source.columns->angle},
            {"lift_column", source.columns->lift},
            {"step_min", steps ? jsonNumber(steps->smallest) : Json(nullptr)},
            {"step_max", steps ? jsonNumber(steps->largest) : Json(nullptr)}};
}

// The lift's unit (or null), rocker ratio and lash, and the seat tolerance (null: the default).
Json liftJson(const profile::Conventions& conventions) {
    // Both branches are wrapped in Json because a conditional needs one common type, and the unit
    // is dereferenced only where it is set.
    return {{"unit", conventions.unit ? Json(profile::unitWord(*conventions.unit)) : Json(nullptr)},
            {"rocker", jsonNumber(conventions.rocker)},
            {"lash", jsonNumber(conventions.lash)},
            {"seat", conventions.seat ? jsonNumber(*conventions.seat) : Json(nullptr)}};
}

// A profile's object: its facts as `table` holds them (a comparison's columns left out).
Json factsObject(const Shown& source) {
    const profile::ProfileFacts& facts = source.facts;
    const profile::Resolution& resolution = source.resolution;
    RowMembers rows = rowMembers(source.table);
    // The JSON type keeps insertion order, so the order of the statements below is the order of
    // the output. A row member that shares a name with one already set would replace its value but
    // keep the earlier place.
    Json object{{"file", source.file}, {"lines", facts.lines}};
    for (auto& [member, shown] : rows.head.items()) {
        object[member] = std::move(shown);
    }
    object["step"] = jsonValue(facts.step);
    object["start"] = jsonNumber(facts.start);
    object["smoothing"] = facts.smoothing ? Json(*facts.smoothing) : Json(nullptr);
    object["table"] = tableJson(source);
    object["lift"] = liftJson(source.conventions);
    object["degrees"] = {{"input", profile::degreeWord(source.conventions.input)},
                         {"report", profile::degreeWord(source.conventions.report)}};
    for (auto& [member, shown] : rows.body.items()) {
        object[member] = std::move(shown);
    }
    // Written whether or not it warns, unlike the text block, which mentions the resolution only
    // with a warning.
    object["resolution"] = {{"lift", jsonNumber(resolution.lift)},
                            {"acceleration_noise", jsonNumber(resolution.accelerationNoise)},
                            {"warning", resolution.warning}};
    return object;
}

// One of "shift" and "angle_shift" is null and the other filled: an angle shift of 2.5 gives
// "shift": null and "angle_shift": 2.5.
Json comparisonJson(const profile::Comparison& comparison, const profile::FactTable& table) {
    return {
        {"align", alignmentWord(comparison.alignment)},
        {"shift", comparison.angleShift ? Json(nullptr) : Json(comparison.shift)},
        {"angle_shift", comparison.angleShift ? jsonNumber(*comparison.angleShift) : Json(nullptr)},
        {"overlap", comparison.overlap},
        {"largest", Json{{"value", jsonNumber(comparison.largest.value)},
                         {"at", jsonNumber(comparison.largest.at)}}},
        {"rms", jsonNumber(comparison.rms)},
        {"differences", differencesJson(table)}};
}

std::string oneLine(const Json& object) {
    // The indent of -1 keeps everything on one line, and line breaks inside strings are escaped.
    // The replace handler matters for file names: the default one throws on bytes that are not
    // UTF-8.
    return object.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The profile of `source` as shown.
Shown shownOf(const FactsSource& source) {
    return {source.file,    source.report.facts, source.report.resolution,
            source.columns, source.conventions,  source.report.table};
}

// The reference of `source` as shown: its facts and rows on the profile's axis.
Shown shownOf(const ReferenceSource& reference, const FactsSource& source) {
    // Dereferences the comparison unchecked, so callers must have tested it. The conventions are
    // the profile's, since the reference is shown on the profile's axis.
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
    // Conventions and seat may each be empty, and are tested so that no stray comma is left in the
    // first line.
    std::string text = source.file + ": " + lineCountText(facts.lines) + ", " +
                       positionsText(facts) + (conventions.empty() ? "" : ", " + conventions) +
                       (seat.empty() ? "" : ", " + seat) + "\n";
    text +=
        profile::linesText(table, table.lines, source.conventions.unit == profile::LiftUnit::Inch);
    const profile::Resolution& resolution = shown.resolution;
    // The tenth named in the message is not computed here; the flag arrives with the report, so
    // its rule and this wording must change together.
    if (resolution.warning) {
        text += "  resolution: lift in steps of " + profile::formatFact(resolution.lift) +
                " can fake accelerations of " + profile::formatFact(resolution.accelerationNoise) +
                ", over a tenth of the largest; --smooth helps\n";
    }
    const std::optional<profile::Comparison>& comparison = source.report.comparison;
    // Only the reference's file name is used in the text; its own facts appear in the JSON alone.
    return reference && comparison ? text + comparisonText(reference->file, *comparison, table)
                                   : text;
}

std::string factsJson(const FactsSource& source, const ReferenceSource* reference) {
    Json object = factsObject(shownOf(source));
    const std::optional<profile::Comparison>& comparison = source.report.comparison;
    // Testing the comparison here is what makes the dereference in shownOf valid.
    if (reference && comparison) {
        object["reference"] = factsObject(shownOf(*reference, source));
        // Takes the profile's table, not the reference's, because the differences are read from
        // its rows.
        object["comparison"] = comparisonJson(*comparison, source.report.table);
    }
    return oneLine(object);
}

std::string failureJson(const std::string& file, const std::string& message) {
    // A list of pairs that each start with a string becomes an object, not an array.
    return oneLine({{"file", file}, {"error", message}});
}

} // namespace batch
