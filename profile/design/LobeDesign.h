#pragma once

#include "Expected.h"
#include "analysis/Follower.h"
#include "analysis/LiftUnits.h"
#include "analysis/ProfileFacts.h"
#include "analysis/ValveLoads.h"
#include "design/Flank.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

// A lobe made from the events a designer wants: its lift, its flanks' laws and a ramp, and the
// flanks' angles given, found for a duration at a height, or the shortest within limits. Its
// figures come from the formulas, not from a table. Angles in cam degrees, the nose at 0, the
// opening flank at negative angles; lifts in the lift unit.
namespace profile {

// Two flanks meeting at the nose.
struct Lobe {
    Flank opening;
    Flank closing;

    double openingSeat() const { return -opening.length(); }
    double closingSeat() const { return closing.length(); }
};

// The lobe at `angle`: lift and derivatives on the angle axis (the closing flank's velocity and
// jerk negative where its lift falls), 0 beyond its seats.
FlankPoint lobeAt(const Lobe& lobe, double angle);

// What a flank may not pass: the valve's largest acceleration (magnitude, lift per cam degree
// squared, at the valve as the conventions make it), the follower's smallest radius of curvature
// on the cam (as its checks find it), and the rigid valve train's separation speed (rpm, as the
// loads find it). A radius comes with its follower, a speed with its train.
struct DesignLimits {
    std::optional<double> acceleration;
    std::optional<double> radius;
    std::optional<Follower> follower;
    std::optional<double> separationRpm;
    std::optional<ValveTrain> train;

    bool any() const { return acceleration || radius || separationRpm; }
};

// The main flanks' angles as given.
struct GivenAngles {
    double opening = 0;
    double closing = 0;
};

// The duration (crank degrees) at a height (below the lift) that the main flanks' angles give,
// the closing flank's angle `asymmetry` times the opening's.
struct GivenDuration {
    double duration = 0;
    double height = 0;
    double asymmetry = 1;
};

// Each main flank the shortest for which every limit holds on it.
struct ShortestWithinLimits {};

using FlankAngles = std::variant<GivenAngles, GivenDuration, ShortestWithinLimits>;

// What the designer asks for, every number checked as its field: finite, lengths and angles
// greater than 0.
struct DesignRequest {
    double lift = 0;
    FlankShape opening;
    FlankShape closing;
    std::optional<Ramp> ramp; // both flanks'
    FlankAngles angles;
    DesignLimits limits;
    Conventions conventions; // its unit, rocker ratio and lash; cam degrees
    std::vector<double> heights;
};

// The lobe the request makes, its angles found where asked; or why there is none: a ramp as high
// as the lift or with a law that takes none, a duration's height at or above the lift, a
// duration no lobe within a turn has, limits no flank within a turn meets (which, and the best
// there), a flank whose lift would pass the lobe's before the nose, a lobe longer than a turn.
Expected<Lobe, std::string> designLobe(const DesignRequest& request);

// What the figures say of one flank, on the angle axis.
struct FlankFigures {
    FlankShape shape;
    double angle = 0;
    std::optional<Ramp> ramp;
    LocatedValue velocityMax;     // the largest in magnitude, its sign kept
    LocatedValue accelerationMax; // the largest
    LocatedValue accelerationMin; // the smallest
    double jerkSeat = 0;          // the ramp's where there is one
    double jerkNose = 0;
};

// Where the lift crosses a height on each flank, and the duration between, crank degrees; the
// seat's (`height` none) at the ramps' starts. None where the lobe does not reach the height.
struct DesignEvent {
    std::optional<double> height;
    std::optional<double> opens;
    std::optional<double> closes;
    std::optional<double> duration;
};

// One limit on one flank: what it asks, what the flank has and where, and whether it holds.
enum class LimitKind { Acceleration, Radius, SeparationRpm };

struct LimitCheck {
    LimitKind kind = LimitKind::Acceleration;
    bool opening = true;
    double limit = 0;
    std::optional<LocatedValue> value; // none where the flank has none (no deceleration)
    bool within = true;
};

// A lobe's figures: each flank's, the events at the seat and each checking height, the area under
// the lift (lift times cam degrees), its mean over the seat duration and that over the lift, and
// each limit on each flank.
struct DesignFigures {
    double lift = 0;
    std::optional<LiftUnit> unit;
    FlankFigures opening;
    FlankFigures closing;
    std::vector<DesignEvent> events;
    double area = 0;
    double meanLift = 0;
    double fullness = 0;
    std::vector<LimitCheck> limits;
};

DesignFigures designFigures(const Lobe& lobe, const DesignRequest& request);

// The limits' checks of one flank.
std::vector<LimitCheck> limitChecks(const Flank& flank, bool opening, const DesignRequest& request);

// The rows of a lobe's table: angles at multiples of `step` from the last at or before the
// opening seat to the first at or after the closing seat, or with `fullTurn` over one turn from
// -180 (which the step must divide, the lobe within it), the lift 0 beyond the seats.
struct DesignRow {
    std::string angle; // the multiple in decimal, as the table says it
    double at = 0;     // its value
    double lift = 0;
};

Expected<std::vector<DesignRow>, std::string> designRows(const Lobe& lobe, double step,
                                                         bool fullTurn);

// The rows as CSV: the comment line `comment` (without its "# "), "angle,lift", then a row each
// with the lift in its round-trip form, lines ended by "\n".
std::string designCsv(const std::vector<DesignRow>& rows, const std::string& comment);

} // namespace profile
