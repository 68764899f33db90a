#pragma once

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

// The schema of lift-split's facts objects, as the README gives it: the keys in order, numbers
// finite or one of the overflow words, null only for a whole fact that does not exist. Returns
// what breaks it, or "" when the object fits.
namespace facts_schema {

using Json = nlohmann::ordered_json;

inline bool isNumber(const Json& value) {
    return value.is_number() ||
           (value.is_string() &&
            (value == "+overflow" || value == "-overflow" || value == "overflow"));
}

inline std::string keysProblem(const Json& object, const std::vector<std::string>& keys,
                               const std::string& where) {
    if (!object.is_object() || object.size() != keys.size()) {
        return where + ": not an object with keys " + std::to_string(keys.size());
    }
    std::size_t i = 0;
    for (const auto& [key, value] : object.items()) {
        if (key != keys[i++]) {
            return where + ": key " + key + " out of place";
        }
    }
    return {};
}

inline std::string numbersProblem(const Json& object, const std::vector<std::string>& keys,
                                  bool nullable, const std::string& where) {
    if (std::string problem = keysProblem(object, keys, where); !problem.empty()) {
        return problem;
    }
    for (const std::string& key : keys) {
        const Json& value = object[key];
        if (!(isNumber(value) || (nullable && value.is_null()))) {
            return where + "." + key + ": " + value.dump();
        }
    }
    return {};
}

// The lift area's members, each a number or null.
inline const std::vector<std::string> kAreaKeys{"opening", "closing", "total", "mean_lift",
                                                "fullness"};

// The seat velocity's keys: each flank's where it occurs, then each in m/s.
inline const std::vector<std::string> kSeatVelocityKeys{"opening", "closing", "opening_mps",
                                                        "closing_mps"};

// The seat velocity: each flank's a located value or null, each speed a number or null.
inline std::string seatVelocityProblem(const Json& seat) {
    if (std::string found = keysProblem(seat, kSeatVelocityKeys, "seat_velocity"); !found.empty()) {
        return found;
    }
    for (const char* flank : {"opening", "closing"}) {
        if (!seat[flank].is_null()) {
            if (std::string found =
                    numbersProblem(seat[flank], {"value", "at"}, false, "seat_velocity");
                !found.empty()) {
                return found;
            }
        }
    }
    for (const char* speed : {"opening_mps", "closing_mps"}) {
        if (!(seat[speed].is_null() || isNumber(seat[speed]))) {
            return std::string("seat_velocity.") + speed;
        }
    }
    return {};
}

// The loads' located figures.
inline const std::vector<std::string> kLoadFigures{"separation_rpm", "margin", "contact_force_min",
                                                   "stress_max"};

// A located fact: null, or a value and where.
inline std::string locatedProblem(const Json& fact, const char* position,
                                  const std::string& where) {
    return fact.is_null() ? std::string() : numbersProblem(fact, {"value", position}, false, where);
}

// The loads: null, or the train's numbers (the speed null without one) and the located figures.
inline std::string loadsProblem(const Json& loads) {
    if (loads.is_null()) {
        return {};
    }
    std::vector<std::string> keys{"mass", "preload", "spring_rate", "rpm"};
    keys.insert(keys.end(), kLoadFigures.begin(), kLoadFigures.end());
    keys.push_back("leaves_cam");
    if (std::string found = keysProblem(loads, keys, "loads"); !found.empty()) {
        return found;
    }
    for (const char* key : {"mass", "preload", "spring_rate"}) {
        if (!isNumber(loads[key])) {
            return std::string("loads.") + key;
        }
    }
    if (!(loads["rpm"].is_null() || isNumber(loads["rpm"]))) {
        return "loads.rpm";
    }
    // The flanks where the valve leaves the cam, in order, at a speed; null without one.
    const Json& leaves = loads["leaves_cam"];
    const std::vector<Json> orders{Json::array(), Json::array({"opening"}),
                                   Json::array({"closing"}), Json::array({"opening", "closing"})};
    const bool flanks = std::find(orders.begin(), orders.end(), leaves) != orders.end();
    if (loads["rpm"].is_null() ? !leaves.is_null() : !flanks) {
        return "loads.leaves_cam";
    }
    for (const std::string& key : kLoadFigures) {
        if (std::string found = locatedProblem(loads[key], "at", "loads." + key); !found.empty()) {
            return found;
        }
    }
    return {};
}

inline std::string flankProblem(const Json& flank, const std::string& where) {
    const std::vector<std::string> keys{"velocity", "acceleration_max", "acceleration_min", "jerk"};
    if (std::string problem = keysProblem(flank, keys, where); !problem.empty()) {
        return problem;
    }
    for (const std::string& key : keys) {
        if (std::string problem = locatedProblem(flank[key], "at", where + "." + key);
            !problem.empty()) {
            return problem;
        }
    }
    return {};
}

// The events per checking height: each a plain number for the height and a number or null for
// each of its facts (or their differences).
inline std::string eventsProblem(const Json& events, const std::string& where) {
    if (!events.is_array()) {
        return where;
    }
    for (const Json& event : events) {
        if (std::string found = numbersProblem(
                event, {"height", "opens", "closes", "duration", "centre", "centre_offset"}, true,
                where);
            !found.empty()) {
            return found;
        }
        if (event["height"].is_string()) {
            return where + " height";
        }
    }
    return {};
}

// A comparison with a reference: its alignment, its shift in lines or on angles (the other null),
// the overlap, the largest deviation (never null: the overlap is never empty), the RMS, and the
// differences, each a number or null.
inline std::string comparisonProblem(const Json& comparison) {
    if (std::string found = keysProblem(
            comparison,
            {"align", "shift", "angle_shift", "overlap", "largest", "rms", "differences"},
            "comparison");
        !found.empty()) {
        return found;
    }
    const bool byLines =
        comparison["shift"].is_number_integer() && comparison["angle_shift"].is_null();
    const bool onAngles = comparison["shift"].is_null() && isNumber(comparison["angle_shift"]);
    if (!(comparison["align"] == "peaks" || comparison["align"] == "lines") ||
        !(byLines || onAngles) || !comparison["overlap"].is_number_unsigned() ||
        comparison["overlap"] == 0 || !isNumber(comparison["rms"]) ||
        comparison["largest"].is_null()) {
        return "comparison: " + comparison.dump();
    }
    if (std::string found = locatedProblem(comparison["largest"], "at", "largest");
        !found.empty()) {
        return found;
    }
    const Json& differences = comparison["differences"];
    if (std::string found = keysProblem(
            differences,
            {"peak_lift", "events", "opening", "closing", "area", "seat_velocity", "loads"},
            "differences");
        !found.empty()) {
        return found;
    }
    if (!isNumber(differences["peak_lift"])) {
        return "differences: " + differences.dump();
    }
    if (std::string found = eventsProblem(differences["events"], "difference events");
        !found.empty()) {
        return found;
    }
    for (const char* flank : {"opening", "closing"}) {
        if (std::string found = numbersProblem(
                differences[flank], {"velocity", "acceleration_max", "acceleration_min", "jerk"},
                true, flank);
            !found.empty()) {
            return found;
        }
    }
    if (std::string found =
            numbersProblem(differences["area"], kAreaKeys, true, "differences.area");
        !found.empty()) {
        return found;
    }
    if (std::string found = numbersProblem(differences["seat_velocity"], kSeatVelocityKeys, true,
                                           "differences.seat_velocity");
        !found.empty()) {
        return found;
    }
    return differences["loads"].is_null()
               ? std::string()
               : numbersProblem(differences["loads"], kLoadFigures, true, "differences.loads");
}

// A table's columns (from 1) and step range, or null.
inline std::string tableProblem(const Json& table) {
    if (table.is_null()) {
        return {};
    }
    if (std::string found =
            keysProblem(table, {"angle_column", "lift_column", "step_min", "step_max"}, "table");
        !found.empty()) {
        return found;
    }
    for (const char* key : {"angle_column", "lift_column"}) {
        if (!table[key].is_number_unsigned() || table[key] == 0) {
            return "table: " + table.dump();
        }
    }
    for (const char* key : {"step_min", "step_max"}) {
        if (!(table[key].is_null() || isNumber(table[key]))) {
            return "table: " + table.dump();
        }
    }
    return {};
}

// The lift's unit (a word or null), rocker ratio (> 0), lash (>= 0) and seat tolerance (>= 0, or
// null); the degrees' input and report, "cam" or "crank".
inline std::string conventionsProblem(const Json& lift, const Json& degrees) {
    if (std::string found = keysProblem(lift, {"unit", "rocker", "lash", "seat"}, "lift");
        !found.empty()) {
        return found;
    }
    const Json& unit = lift["unit"];
    if (!(unit.is_null() || unit == "mm" || unit == "in" || unit == "m") ||
        !isNumber(lift["rocker"]) || !isNumber(lift["lash"]) ||
        !(lift["seat"].is_null() || isNumber(lift["seat"]))) {
        return "lift: " + lift.dump();
    }
    if (std::string found = keysProblem(degrees, {"input", "report"}, "degrees"); !found.empty()) {
        return found;
    }
    for (const char* key : {"input", "report"}) {
        if (!(degrees[key] == "cam" || degrees[key] == "crank")) {
            return "degrees: " + degrees.dump();
        }
    }
    return {};
}

// The follower's checks, or null: flat-faced (radius and contact offset per flank, a face width
// where the profile has a velocity, no pressure check) or a roller (radius and pressure angle per
// flank, no face width); where no line has a velocity, the undercut and pressure checks unknown.
inline std::string followerProblem(const Json& follower) {
    if (follower.is_null()) {
        return {};
    }
    if (std::string found = keysProblem(follower,
                                        {"type", "base_circle", "roller_radius", "opening",
                                         "closing", "face_width", "undercut", "pressure_over_30"},
                                        "follower");
        !found.empty()) {
        return found;
    }
    const bool roller = follower["type"] == "roller";
    // Unknown (null) together where no line could be checked.
    const bool checked = follower["undercut"].is_boolean();
    if (!(roller || follower["type"] == "flat") || !isNumber(follower["base_circle"]) ||
        follower["roller_radius"].is_null() == roller ||
        !(checked || follower["undercut"].is_null()) ||
        follower["pressure_over_30"].is_boolean() != (roller && checked) ||
        !(checked || follower["face_width"].is_null()) ||
        (roller && !isNumber(follower["roller_radius"])) ||
        !(follower["face_width"].is_null() || (!roller && isNumber(follower["face_width"])))) {
        return "follower: " + follower.dump();
    }
    const std::string second = roller ? "pressure_angle" : "contact_offset";
    for (const char* flank : {"opening", "closing"}) {
        const Json& checks = follower[flank];
        if (std::string found = keysProblem(checks, {"radius_min", second}, flank);
            !found.empty()) {
            return found;
        }
        for (const std::string& key : {std::string("radius_min"), second}) {
            if (std::string found = locatedProblem(checks[key], "at", flank + ("." + key));
                !found.empty()) {
                return found;
            }
        }
    }
    return {};
}

// A file's facts object; with `compared`, followed by its reference's facts and the comparison.
inline std::string problem(const Json& facts, bool compared = false) {
    std::vector<std::string> keys{
        "file",          "lines",   "peak",     "step",    "start",    "smoothing",        "table",
        "lift",          "degrees", "events",   "opening", "closing",  "flank_difference", "area",
        "seat_velocity", "loads",   "dynamics", "surge",   "follower", "resolution"};
    if (compared) {
        keys.insert(keys.end(), {"reference", "comparison"});
    }
    if (std::string found = keysProblem(facts, keys, "facts"); !found.empty()) {
        return found;
    }
    if (!facts["file"].is_string() || !facts["lines"].is_number_unsigned()) {
        return "file or lines";
    }
    const Json& peak = facts["peak"];
    if (std::string found = keysProblem(peak, {"index", "position", "lift"}, "peak");
        !found.empty()) {
        return found;
    }
    if (!peak["index"].is_number_unsigned() || !isNumber(peak["position"]) ||
        !isNumber(peak["lift"])) {
        return "peak: " + peak.dump();
    }
    if (!(facts["step"].is_null() || isNumber(facts["step"])) || !isNumber(facts["start"])) {
        return "step or start";
    }
    if (std::string found = eventsProblem(facts["events"], "events"); !found.empty()) {
        return found;
    }
    for (const char* flank : {"opening", "closing"}) {
        if (std::string found = flankProblem(facts[flank], flank); !found.empty()) {
            return found;
        }
    }
    if (!(facts["smoothing"].is_null() || facts["smoothing"].is_number_unsigned())) {
        return "smoothing";
    }
    if (std::string found = tableProblem(facts["table"]); !found.empty()) {
        return found;
    }
    if (std::string found = conventionsProblem(facts["lift"], facts["degrees"]); !found.empty()) {
        return found;
    }
    if (std::string found = followerProblem(facts["follower"]); !found.empty()) {
        return found;
    }
    if (std::string found = numbersProblem(facts["area"], kAreaKeys, true, "area");
        !found.empty()) {
        return found;
    }
    if (std::string found = seatVelocityProblem(facts["seat_velocity"]); !found.empty()) {
        return found;
    }
    if (std::string found = loadsProblem(facts["loads"]); !found.empty()) {
        return found;
    }
    const Json& resolution = facts["resolution"];
    if (std::string found =
            keysProblem(resolution, {"lift", "acceleration_noise", "warning"}, "resolution");
        !found.empty()) {
        return found;
    }
    if (!isNumber(resolution["lift"]) || !isNumber(resolution["acceleration_noise"]) ||
        !resolution["warning"].is_boolean()) {
        return "resolution: " + resolution.dump();
    }
    if (std::string found =
            locatedProblem(facts["flank_difference"], "from_peak", "flank_difference");
        !found.empty() || !compared) {
        return found;
    }
    if (std::string found = problem(facts["reference"]); !found.empty()) {
        return "reference: " + found;
    }
    return comparisonProblem(facts["comparison"]);
}

} // namespace facts_schema
