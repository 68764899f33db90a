#pragma once

#include "Expected.h"
#include "design/LobeDesign.h"

#include <optional>
#include <string>
#include <string_view>

// A lobe design as the designer writes it: one text per field, named as the command's options,
// checked into a request; and the comment line that gives them again.
namespace profile {

// Each field as written (none: not given); numbers with a full stop, lengths with a unit suffix
// only with a unit.
struct DesignTexts {
    std::optional<std::string> lift, step, unit;
    std::optional<std::string> law, openLaw, closeLaw, positiveFraction;
    std::optional<std::string> ramp, rampHeight, rampAngle;
    std::optional<std::string> angle, openAngle, closeAngle;
    std::optional<std::string> duration, at, asymmetry;
    std::optional<std::string> maxAcceleration, minRadius, baseCircle, roller;
    std::optional<std::string> separationRpm, mass, preload, springRate;
    std::optional<std::string> rocker, lash, heights;
    bool fullTurn = false;
};

// One field: its option's name ("--lift") and where DesignTexts keeps it.
struct DesignField {
    std::string_view option;
    std::optional<std::string> DesignTexts::*text;
};

// Every field in the order the comment line gives them.
extern const DesignField kDesignFields[27];

// The design the fields ask for: the request, and the table's step and extent.
struct DesignPlan {
    DesignRequest request;
    double step = 1;
    bool fullTurn = false;
};

// What is wrong with the fields: the option of the field at fault ("--lift"; empty where it is
// how fields go together), and what it takes or what is wrong, to follow the option's name.
struct DesignFieldProblem {
    std::string option;
    std::string message;

    // The option's name and the message, as the command says it.
    std::string text() const { return option.empty() ? message : option + " " + message; }
};

// The plan of `texts`: every field checked, the law 3-4-5 on both flanks unless one is given (a
// flank's own over both's), the checking heights as the facts' by default; the angles given one
// way only (an angle for both, one for each, a duration at a height, or limits alone). Or the
// first problem.
Expected<DesignPlan, DesignFieldProblem> designPlan(const DesignTexts& texts);

// The comment line that makes the design again: "lift-split --design", then " --option value"
// for each field given, in kDesignFields' order, and " --full-turn".
std::string designCommand(const DesignTexts& texts);

// The fields a comment line of designCommand gives ("# " before it, blanks around it allowed);
// none for any other line.
std::optional<DesignTexts> designTextsFrom(std::string_view line);

} // namespace profile
