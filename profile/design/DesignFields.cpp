/*
 * Checks the texts of a design's fields into a request, and turns the same texts into a comment
 * line and back. The conventions are read first, because lengths are parsed under the lift unit;
 * lift, step, heights, laws, ramp, angles and limits follow. A FieldReader shared by these steps
 * parses single fields and keeps the first that fails; a read function returns that fault, or a
 * rule about fields going together, or none. Writing and reading the comment line check no values,
 * so texts read back still have to go through designPlan.
 */
#include "design/DesignFields.h"

#include <algorithm>
#include <tuple>
#include <utility>
#include <vector>

namespace profile {

// Pairs each option with the member holding its text, so the comment line needs no code per field.
// Options are written in this order but read in any. A new field needs a row here, the size raised
// here and in the header, and its own check in the read functions. --full-turn has no text, so it
// is handled apart.
const DesignField kDesignFields[27] = {
    {"--lift", &DesignTexts::lift},
    {"--step", &DesignTexts::step},
    {"--unit", &DesignTexts::unit},
    {"--law", &DesignTexts::law},
    {"--open-law", &DesignTexts::openLaw},
    {"--close-law", &DesignTexts::closeLaw},
    {"--positive-fraction", &DesignTexts::positiveFraction},
    {"--ramp", &DesignTexts::ramp},
    {"--ramp-height", &DesignTexts::rampHeight},
    {"--ramp-angle", &DesignTexts::rampAngle},
    {"--angle", &DesignTexts::angle},
    {"--open-angle", &DesignTexts::openAngle},
    {"--close-angle", &DesignTexts::closeAngle},
    {"--duration", &DesignTexts::duration},
    {"--at", &DesignTexts::at},
    {"--asymmetry", &DesignTexts::asymmetry},
    {"--max-acceleration", &DesignTexts::maxAcceleration},
    {"--min-radius", &DesignTexts::minRadius},
    {"--base-circle", &DesignTexts::baseCircle},
    {"--roller", &DesignTexts::roller},
    {"--separation-rpm", &DesignTexts::separationRpm},
    {"--mass", &DesignTexts::mass},
    {"--preload", &DesignTexts::preload},
    {"--spring-rate", &DesignTexts::springRate},
    {"--rocker", &DesignTexts::rocker},
    {"--lash", &DesignTexts::lash},
    {"--heights", &DesignTexts::heights},
};

namespace {

// These begin with a verb because DesignFieldProblem::text puts the option's name in front of
// them.
constexpr const char* kLength =
    "takes a length greater than 0, written with a full stop, a unit suffix only with --unit";
constexpr const char* kNumber = "takes a number greater than 0, written with a full stop";
// Has to list the words that flankLawNamed accepts, which are those flankLawWord gives.
constexpr const char* kLaws = "takes 3-4-5, 4-5-6-7, cycloidal or constant-acceleration";

using Planned = Expected<DesignPlan, DesignFieldProblem>;

// For designPlan's own early returns; the read functions return a bare DesignFieldProblem, which
// designPlan wraps.
Planned problem(std::string option, std::string message) {
    return Planned::failure(DesignFieldProblem{std::move(option), std::move(message)});
}

// Reads the fields of a design one by one, keeping the first problem.
class FieldReader {
public:
    explicit FieldReader(const DesignTexts& texts) : texts_(texts) {}

    // A number greater than 0, or a length under `unit`; none where not given.
    std::optional<double> number(std::optional<std::string> DesignTexts::*field,
                                 const char* option) {
        // None comes back both for a field not given and after any fault, so a caller has to look
        // at faulted() before it takes none to mean not given.
        const std::optional<std::string>& text = texts_.*field;
        if (!text || fault_) {
            return std::nullopt;
        }
        const std::optional<double> value = parseFactNumber(*text, true);
        if (!value) {
            fault(option, kNumber);
        }
        return value;
    }
    std::optional<double> length(std::optional<std::string> DesignTexts::*field, const char* option,
                                 std::optional<LiftUnit> unit) {
        const std::optional<std::string>& text = texts_.*field;
        if (!text || fault_) {
            return std::nullopt;
        }
        // A unit suffix in the text is accepted only when the design has a unit.
        const std::optional<double> value = parseLength(*text, unit, true);
        if (!value) {
            fault(option, kLength);
        }
        return value;
    }
    // A quantity parsed by `parse` (a mass, a force, a rate).
    template <typename Parse>
    std::optional<double> quantity(std::optional<std::string> DesignTexts::*field,
                                   const char* option, Parse parse, const char* takes) {
        const std::optional<std::string>& text = texts_.*field;
        if (!text || fault_) {
            return std::nullopt;
        }
        // The caller brings the parser and its message together, since a mass, a force and a rate
        // each take other suffixes.
        const std::optional<double> value = parse(*text);
        if (!value) {
            fault(option, takes);
        }
        return value;
    }
    // Keeps the first problem and drops later ones. The test matters for --roller, which
    // readLimits parses itself and may report after an earlier field has failed.
    void fault(std::string option, std::string message) {
        if (!fault_) {
            fault_ = DesignFieldProblem{std::move(option), std::move(message)};
        }
    }
    const std::optional<DesignFieldProblem>& faulted() const { return fault_; }

private:
    // A reference, so the texts have to outlive the reader.
    const DesignTexts& texts_;
    std::optional<DesignFieldProblem> fault_;
};

// The flanks' laws: each flank's own, else both's, else 3-4-5.
std::optional<DesignFieldProblem> readLaws(const DesignTexts& texts, DesignRequest& request) {
    FlankLaw both = FlankLaw::Polynomial345;
    if (texts.law) {
        const std::optional<FlankLaw> law = flankLawNamed(*texts.law);
        if (!law) {
            return DesignFieldProblem{"--law", kLaws};
        }
        both = *law;
    }
    // Each flank starts from the common law and then takes its own: --law cycloidal with
    // --open-law 3-4-5 gives 3-4-5 opening and cycloidal closing. The tuples hold pointers, so
    // setting the law here writes into the request.
    for (const auto& [text, shape, option] :
         {std::tuple{&texts.openLaw, &request.opening, "--open-law"},
          std::tuple{&texts.closeLaw, &request.closing, "--close-law"}}) {
        shape->law = both;
        if (*text) {
            const std::optional<FlankLaw> law = flankLawNamed(**text);
            if (!law) {
                return DesignFieldProblem{option, kLaws};
            }
            shape->law = *law;
        }
    }
    if (texts.positiveFraction) {
        const std::optional<double> fraction = parseFactNumber(*texts.positiveFraction, true);
        // The fraction f has to stay strictly between 0 and 1, because the constant-acceleration
        // law divides by both f and 1 - f. Written as !(x < 1), the test also turns away a NaN,
        // which x >= 1 would let through.
        if (!fraction || !(*fraction < 1)) {
            return DesignFieldProblem{"--positive-fraction",
                                      "takes a number between 0 and 1, written with a full stop"};
        }
        // Needs the laws settled above; one constant-acceleration flank is enough.
        if (request.opening.law != FlankLaw::ConstantAcceleration &&
            request.closing.law != FlankLaw::ConstantAcceleration) {
            return DesignFieldProblem{"--positive-fraction", "goes with constant-acceleration"};
        }
        // Set on both flanks, though a flank with another law does not use it. With 0.25, a flank
        // accelerates at 2 / 0.25 = 8 times rise / angle² over its first quarter, then at -2 /
        // 0.75, about -2.67 times, over the rest.
        request.opening.positiveFraction = *fraction;
        request.closing.positiveFraction = *fraction;
    }
    return std::nullopt;
}

// Fills request.ramp, or leaves it alone when no ramp field is given. Kind, height and angle are
// needed together, so a measure without a kind is refused as much as a kind without both measures.
std::optional<DesignFieldProblem> readRamp(const DesignTexts& texts, FieldReader& reader,
                                           DesignRequest& request) {
    const std::optional<LiftUnit> unit = request.conventions.unit;
    if (!texts.ramp) {
        if (texts.rampHeight || texts.rampAngle) {
            return DesignFieldProblem{texts.rampHeight ? "--ramp-height" : "--ramp-angle",
                                      "needs --ramp velocity or cosine"};
        }
        return std::nullopt;
    }
    const std::optional<RampKind> kind = rampKindNamed(*texts.ramp);
    if (!kind) {
        return DesignFieldProblem{"--ramp", "takes velocity or cosine"};
    }
    if (!texts.rampHeight || !texts.rampAngle) {
        return DesignFieldProblem{"--ramp", "needs --ramp-height and --ramp-angle"};
    }
    const std::optional<double> height =
        reader.length(&DesignTexts::rampHeight, "--ramp-height", unit);
    const std::optional<double> angle = reader.number(&DesignTexts::rampAngle, "--ramp-angle");
    // Both texts are present and designPlan comes here with no fault kept, so without a fault now
    // both values exist and can be dereferenced.
    if (reader.faulted()) {
        return reader.faulted();
    }
    request.ramp = Ramp{*kind, *height, *angle};
    return std::nullopt;
}

// The one way the angles are given, or limits alone.
std::optional<DesignFieldProblem> readAngles(const DesignTexts& texts, FieldReader& reader,
                                             DesignRequest& request) {
    // Counts the ways begun, not completed, so a lone --close-angle is one. --angle with
    // --close-angle gives 1 + 1 + 0 = 2 and is refused; --duration with --at gives 0 + 0 + 1 = 1.
    // At most one branch below can then apply, and it checks that its way is complete.
    const int ways = (texts.angle ? 1 : 0) + (texts.openAngle || texts.closeAngle ? 1 : 0) +
                     (texts.duration || texts.at ? 1 : 0);
    if (ways > 1) {
        return DesignFieldProblem{"", "the angles are given one way: --angle, --open-angle with "
                                      "--close-angle, or --duration with --at"};
    }
    // --asymmetry is not counted as a way, so without this test it would be dropped silently where
    // no duration is given.
    if (texts.asymmetry && !texts.duration) {
        return DesignFieldProblem{"--asymmetry", "goes with --duration"};
    }
    if (texts.angle) {
        const std::optional<double> angle = reader.number(&DesignTexts::angle, "--angle");
        if (angle) {
            request.angles = GivenAngles{*angle, *angle};
        }
    } else if (texts.openAngle || texts.closeAngle) {
        if (!texts.openAngle || !texts.closeAngle) {
            return DesignFieldProblem{"", "--open-angle and --close-angle go together"};
        }
        const std::optional<double> opening =
            reader.number(&DesignTexts::openAngle, "--open-angle");
        const std::optional<double> closing =
            reader.number(&DesignTexts::closeAngle, "--close-angle");
        // If either angle failed, the request keeps its old angles, but the fault returned at the
        // end rejects the whole plan.
        if (opening && closing) {
            request.angles = GivenAngles{*opening, *closing};
        }
    } else if (texts.duration || texts.at) {
        if (!texts.duration || !texts.at) {
            return DesignFieldProblem{"", "--duration and --at go together"};
        }
        const std::optional<double> duration = reader.number(&DesignTexts::duration, "--duration");
        const std::optional<double> height =
            reader.length(&DesignTexts::at, "--at", request.conventions.unit);
        // Not given means 1. A bad text also yields 1 here, but its fault is returned below, so
        // that 1 is not used.
        const double asymmetry = reader.number(&DesignTexts::asymmetry, "--asymmetry").value_or(1);
        if (duration && height) {
            request.angles = GivenDuration{*duration, *height, asymmetry};
        }
    } else {
        request.angles = ShortestWithinLimits{};
    }
    return reader.faulted();
}

// Limits come in groups that are refused when incomplete: --min-radius with --base-circle,
// --roller being optional, and --separation-rpm with --mass, --preload, --spring-rate and a unit.
// A limit not given stays none.
std::optional<DesignFieldProblem> readLimits(const DesignTexts& texts, FieldReader& reader,
                                             DesignRequest& request) {
    const std::optional<LiftUnit> unit = request.conventions.unit;
    DesignLimits& limits = request.limits;
    limits.acceleration = reader.number(&DesignTexts::maxAcceleration, "--max-acceleration");
    // After these three tests either --min-radius and --base-circle are both given, or none of the
    // three fields is. That is why --min-radius alone is tested below.
    if (texts.minRadius && !texts.baseCircle) {
        return DesignFieldProblem{"--min-radius", "needs --base-circle"};
    }
    if (texts.baseCircle && !texts.minRadius) {
        return DesignFieldProblem{"--base-circle", "goes with --min-radius"};
    }
    if (texts.roller && !texts.baseCircle) {
        return DesignFieldProblem{"--roller", "needs --base-circle"};
    }
    limits.radius = reader.length(&DesignTexts::minRadius, "--min-radius", unit);
    if (texts.minRadius) {
        // A roller of radius 0 is a knife edge.
        std::optional<double> roller;
        if (texts.roller) {
            // Parsed here because reader.length refuses 0, which false allows. A roller not given
            // stays none, distinct from a radius of 0.
            roller = parseLength(*texts.roller, unit, false);
            if (!roller) {
                reader.fault("--roller", "takes a length of 0 or more, written with a full "
                                         "stop, a unit suffix only with --unit");
            }
        }
        const std::optional<double> base =
            reader.length(&DesignTexts::baseCircle, "--base-circle", unit);
        // A bad roller also ends up here as none, since the reader parses nothing after a fault.
        if (base) {
            limits.follower = Follower{*base, roller};
        }
    }
    // True when any of the three is given, so a stray one is noticed without --separation-rpm.
    const bool train = texts.mass || texts.preload || texts.springRate;
    if (texts.separationRpm && !(texts.mass && texts.preload && texts.springRate)) {
        return DesignFieldProblem{"--separation-rpm", "needs --mass, --preload and --spring-rate"};
    }
    if (train && !texts.separationRpm) {
        return DesignFieldProblem{"", "--mass, --preload and --spring-rate go with "
                                      "--separation-rpm"};
    }
    // Mass, force and spring rate are in physical units, which a lift without a unit could not be
    // combined with.
    if (texts.separationRpm && !unit) {
        return DesignFieldProblem{"--separation-rpm", "needs a lift unit: --unit"};
    }
    limits.separationRpm = reader.number(&DesignTexts::separationRpm, "--separation-rpm");
    if (texts.separationRpm) {
        const auto mass = reader.quantity(&DesignTexts::mass, "--mass", parseMass,
                                          "takes a mass greater than 0: kg, or with g, kg, lb");
        const auto preload = reader.quantity(&DesignTexts::preload, "--preload", parseForce,
                                             "takes a force greater than 0: N, or with N, lbf");
        const auto rate =
            reader.quantity(&DesignTexts::springRate, "--spring-rate", parseSpringRate,
                            "takes a rate greater than 0: N/mm, or with N/mm, lbf/in");
        // The tests above made sure that all three texts are given, so a value missing here means
        // a fault, reported by the return below.
        if (mass && preload && rate) {
            ValveTrain valveTrain;
            valveTrain.mass = *mass;
            valveTrain.preload = *preload;
            valveTrain.springRate = *rate;
            limits.train = valveTrain;
        }
    }
    return reader.faulted();
}

std::optional<DesignFieldProblem> readConventions(const DesignTexts& texts,
                                                  DesignRequest& request) {
    // The view points into the field's own string, so the parameter has to be a reference; a copy
    // would be gone before the view is used.
    const auto given = [](const std::optional<std::string>& text) {
        return text ? std::optional<std::string_view>(*text) : std::nullopt;
    };
    const auto conventions = parseConventions({.unit = given(texts.unit),
                                               .rocker = given(texts.rocker),
                                               .lash = given(texts.lash),
                                               .degrees = std::nullopt,
                                               .report = std::nullopt});
    if (!conventions) {
        switch (conventions.error()) {
        case ConventionField::Unit:
            return DesignFieldProblem{"--unit", "takes mm, in or m"};
        case ConventionField::Rocker:
            return DesignFieldProblem{"--rocker", kNumber};
        // Degrees and report are passed as none, so what is neither the unit nor the rocker is put
        // down to the lash.
        default:
            return DesignFieldProblem{"--lash", "takes a length of 0 or more, written with a "
                                                "full stop, a unit suffix only with --unit"};
        }
    }
    request.conventions = *conventions;
    return std::nullopt;
}

} // namespace

Expected<DesignPlan, DesignFieldProblem> designPlan(const DesignTexts& texts) {
    DesignPlan plan;
    DesignRequest& request = plan.request;
    if (!texts.lift) {
        return problem("", "a design needs its lift: --lift");
    }
    if (!texts.step) {
        return problem("", "a design needs the table's step: --step");
    }
    // Has to come before any length is read, since it settles the unit they are parsed under.
    if (std::optional<DesignFieldProblem> wrong = readConventions(texts, request)) {
        return Planned::failure(*wrong);
    }
    FieldReader reader(texts);
    const std::optional<double> lift =
        reader.length(&DesignTexts::lift, "--lift", request.conventions.unit);
    const std::optional<double> step = reader.number(&DesignTexts::step, "--step");
    // Both texts are known to be given, so without a fault both values exist.
    if (reader.faulted()) {
        return Planned::failure(*reader.faulted());
    }
    request.lift = *lift;
    plan.step = *step;
    plan.fullTurn = texts.fullTurn;
    if (texts.heights) {
        const auto heights = parseHeights(*texts.heights, request.conventions.unit);
        if (!heights) {
            return problem("--heights", "takes lengths greater than 0, separated by commas, a "
                                        "unit suffix only with --unit");
        }
        request.heights = *heights;
    } else {
        // Taken from a default FactsOptions, so a change of the facts' heights carries over to
        // designs.
        request.heights = FactsOptions{}.heights;
    }
    // The braced list makes its calls from left to right, and all four have run before the loop
    // looks at a result. Each therefore has to cope with a fault kept by an earlier one. The first
    // problem in this order is reported: a wrong law before a wrong ramp height.
    for (const auto& read :
         {readLaws(texts, request), readRamp(texts, reader, request),
          readAngles(texts, reader, request), readLimits(texts, reader, request)}) {
        if (read) {
            return Planned::failure(*read);
        }
    }
    return plan;
}

// Writes the texts as they stand: lift 10, step 1 and a full turn give "lift-split --design --lift
// 10 --step 1 --full-turn". The "# " that designTextsFrom requires in front is left to the caller.
std::string designCommand(const DesignTexts& texts) {
    std::string line = "lift-split --design";
    for (const DesignField& field : kDesignFields) {
        if (const std::optional<std::string>& text = texts.*field.text) {
            line += " " + std::string(field.option) + " " + *text;
        }
    }
    return texts.fullTurn ? line + " --full-turn" : line;
}

std::optional<DesignTexts> designTextsFrom(std::string_view line) {
    std::vector<std::string_view> words;
    for (std::size_t at = 0; at < line.size();) {
        const std::size_t start = line.find_first_not_of(" \t\r\n", at);
        if (start == std::string_view::npos) {
            break;
        }
        // The last word may have no blank after it; min then turns npos into the end of the line.
        const std::size_t end = std::min(line.find_first_of(" \t\r\n", start), line.size());
        words.push_back(line.substr(start, end - start));
        at = end;
    }
    // The # has to be a word of its own, so a line starting "#lift-split" is refused.
    if (words.size() < 3 || words[0] != "#" || words[1] != "lift-split" || words[2] != "--design") {
        return std::nullopt;
    }
    DesignTexts texts;
    for (std::size_t i = 3; i < words.size(); ++i) {
        // Takes no value, so it is dealt with before options are paired with the word after them.
        if (words[i] == "--full-turn") {
            texts.fullTurn = true;
            continue;
        }
        const DesignField* named = nullptr;
        for (const DesignField& field : kDesignFields) {
            named = field.option == words[i] ? &field : named;
        }
        // An unknown option, or one with no word after it, rejects the whole line instead of being
        // skipped.
        if (named == nullptr || i + 1 == words.size()) {
            return std::nullopt;
        }
        // Takes the next word as the value, whatever it looks like, and steps over it. In "#
        // lift-split --design --lift 10", i goes from 3 to 4 here and to 5 in the loop, which ends
        // it. An option given twice keeps its last value.
        texts.*named->text = std::string(words[++i]);
    }
    return texts;
}

} // namespace profile
