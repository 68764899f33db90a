#include "FactsReport.h"

#include "lift/LiftText.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace batch {

namespace {

using Json = nlohmann::ordered_json;

std::string shown(const std::optional<double>& value) {
    return value ? profile::formatFact(*value) : "none";
}

std::string shown(const std::optional<profile::LocatedValue>& value) {
    return value ? profile::formatFact(value->value) + " at " + profile::formatFact(value->at)
                 : "none";
}

std::string positionsText(const profile::ProfileFacts& facts) {
    const std::string positions = facts.step ? "step " + profile::formatFact(*facts.step) +
                                                   " deg, start " +
                                                   profile::formatFact(facts.start) + " deg"
                                             : "positions in lines";
    return facts.smoothing
               ? positions + ", smoothing " + std::to_string(*facts.smoothing) + " lines"
               : positions;
}

// An event's line, or its differences' line, after `label` ("height", "difference at height").
std::string eventText(const char* label, const profile::ValveEvent& event) {
    return std::string("  ") + label + " " + profile::formatFact(event.height) + ": opens " +
           shown(event.opens) + ", closes " + shown(event.closes) + ", duration " +
           shown(event.duration) + ", centre " + shown(event.centre) + ", offset " +
           shown(event.centreOffset) + "\n";
}

std::string flankText(const char* name, const profile::FlankFacts& flank) {
    return std::string("  ") + name + " flank: velocity " + shown(flank.velocity) +
           ", acceleration max " + shown(flank.accelerationMax) + ", min " +
           shown(flank.accelerationMin) + ", jerk " + shown(flank.jerk) + "\n";
}

// A number, or beyond the range of double the word for it, as a string.
Json jsonNumber(double value) {
    return std::isfinite(value) ? Json(value) : Json(profile::overflowWord(value));
}

Json jsonValue(const std::optional<double>& value) {
    return value ? jsonNumber(*value) : Json(nullptr);
}

Json jsonValue(const std::optional<profile::LocatedValue>& value) {
    return value ? Json{{"value", jsonNumber(value->value)}, {"at", jsonNumber(value->at)}}
                 : Json(nullptr);
}

Json eventJson(const profile::ValveEvent& event) {
    return {{"height", jsonNumber(event.height)}, {"opens", jsonValue(event.opens)},
            {"closes", jsonValue(event.closes)},  {"duration", jsonValue(event.duration)},
            {"centre", jsonValue(event.centre)},  {"centre_offset", jsonValue(event.centreOffset)}};
}

Json flankJson(const profile::FlankFacts& flank) {
    return {{"velocity", jsonValue(flank.velocity)},
            {"acceleration_max", jsonValue(flank.accelerationMax)},
            {"acceleration_min", jsonValue(flank.accelerationMin)},
            {"jerk", jsonValue(flank.jerk)}};
}

std::string alignmentWord(profile::Alignment alignment) {
    return alignment == profile::Alignment::Peaks ? "peaks" : "lines";
}

std::string linesText(std::size_t lines) {
    return std::to_string(lines) + (lines == 1 ? " line" : " lines");
}

std::string comparisonText(const ReferenceReport& reference) {
    const profile::Comparison& comparison = reference.comparison;
    const profile::FactsDifferences& differences = comparison.differences;
    std::string text = "  compared with " + reference.file + ": " +
                       alignmentWord(comparison.alignment) + " aligned, shift " +
                       std::to_string(comparison.shift) + ", overlap " +
                       linesText(comparison.overlap) + "\n";
    text += "  deviation: largest " + shown(std::optional(comparison.largest)) + ", rms " +
            profile::formatFact(comparison.rms) + "\n";
    text += "  difference of peak lift: " + profile::formatFact(differences.peakLift) + "\n";
    for (const profile::ValveEvent& event : differences.events) {
        text += eventText("difference at height", event);
    }
    for (const auto& [name, flank] :
         {std::pair("opening", differences.opening), std::pair("closing", differences.closing)}) {
        text += std::string("  difference of ") + name + " flank: velocity " +
                shown(flank.velocity) + ", acceleration max " + shown(flank.accelerationMax) +
                ", min " + shown(flank.accelerationMin) + ", jerk " + shown(flank.jerk) + "\n";
    }
    return text;
}

Json flankDifferencesJson(const profile::FactsDifferences::Flank& flank) {
    return {{"velocity", jsonValue(flank.velocity)},
            {"acceleration_max", jsonValue(flank.accelerationMax)},
            {"acceleration_min", jsonValue(flank.accelerationMin)},
            {"jerk", jsonValue(flank.jerk)}};
}

Json comparisonJson(const profile::Comparison& comparison) {
    const profile::FactsDifferences& differences = comparison.differences;
    Json events = Json::array();
    for (const profile::ValveEvent& event : differences.events) {
        events.push_back(eventJson(event));
    }
    return {{"align", alignmentWord(comparison.alignment)},
            {"shift", comparison.shift},
            {"overlap", comparison.overlap},
            {"largest", jsonValue(std::optional(comparison.largest))},
            {"rms", jsonNumber(comparison.rms)},
            {"differences",
             {{"peak_lift", jsonNumber(differences.peakLift)},
              {"events", std::move(events)},
              {"opening", flankDifferencesJson(differences.opening)},
              {"closing", flankDifferencesJson(differences.closing)}}}};
}

std::string oneLine(const Json& object) {
    return object.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json factsObject(const std::string& file, const profile::ProfileFacts& facts,
                 const profile::Resolution& resolution) {
    Json events = Json::array();
    for (const profile::ValveEvent& event : facts.events) {
        events.push_back(eventJson(event));
    }
    const Json difference = facts.flankDifference
                                ? Json{{"value", jsonNumber(facts.flankDifference->value)},
                                       {"from_peak", jsonNumber(facts.flankDifference->at)}}
                                : Json(nullptr);
    return {{"file", file},
            {"lines", facts.lines},
            {"peak",
             {{"index", facts.peak},
              {"position", jsonNumber(facts.peakPosition)},
              {"lift", jsonNumber(facts.peakLift)}}},
            {"step", jsonValue(facts.step)},
            {"start", jsonNumber(facts.start)},
            {"smoothing", facts.smoothing ? Json(*facts.smoothing) : Json(nullptr)},
            {"events", std::move(events)},
            {"opening", flankJson(facts.opening)},
            {"closing", flankJson(facts.closing)},
            {"flank_difference", difference},
            {"resolution",
             {{"lift", jsonNumber(resolution.lift)},
              {"acceleration_noise", jsonNumber(resolution.accelerationNoise)},
              {"warning", resolution.warning}}}};
}

} // namespace

std::string factsText(const std::string& file, const profile::ProfileFacts& facts,
                      const profile::Resolution& resolution, const ReferenceReport* reference) {
    std::string text = file + ": " + std::to_string(facts.lines) +
                       (facts.lines == 1 ? " line, " : " lines, ") + positionsText(facts) + "\n";
    text += "  peak: line " + std::to_string(facts.peak) + " at " +
            profile::formatFact(facts.peakPosition) + ", lift " +
            profile::printLift(facts.peakLift) + "\n";
    for (const profile::ValveEvent& event : facts.events) {
        text += eventText("height", event);
    }
    text += flankText("opening", facts.opening);
    text += flankText("closing", facts.closing);
    text += "  flank difference: " + shown(facts.flankDifference) + " from the peak\n";
    if (resolution.warning) {
        text += "  resolution: lift in steps of " + profile::formatFact(resolution.lift) +
                " can fake accelerations of " + profile::formatFact(resolution.accelerationNoise) +
                ", over a tenth of the largest; --smooth helps\n";
    }
    return reference ? text + comparisonText(*reference) : text;
}

std::string factsJson(const std::string& file, const profile::ProfileFacts& facts,
                      const profile::Resolution& resolution, const ReferenceReport* reference) {
    Json object = factsObject(file, facts, resolution);
    if (reference) {
        object["reference"] =
            factsObject(reference->file, reference->comparison.reference, reference->resolution);
        object["comparison"] = comparisonJson(reference->comparison);
    }
    return oneLine(object);
}

std::string failureJson(const std::string& file, const std::string& message) {
    return oneLine({{"file", file}, {"error", message}});
}

} // namespace batch
