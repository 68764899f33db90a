#pragma once

#include "analysis/FactRow.h"
#include "design/LobeDesign.h"

// A designed lobe's figures as rows of a fact table (JSON member "design"): what the command
// prints as text and JSON and the design window shows, each only rendering them.
namespace profile {

// The lift and unit; each flank's law, angle, ramp, largest velocity, largest and smallest
// acceleration at their angles and jerk at the seat and the nose; the events at the seat and each
// height; the area, mean lift and fullness; each limit on each flank with its value, where, and
// whether it holds (a warning line for each that does not).
FactTable designTable(const DesignFigures& figures);

// A limit's name as JSON and the text say it: "acceleration", "radius", "separation_rpm".
std::string_view limitName(LimitKind kind);

} // namespace profile
