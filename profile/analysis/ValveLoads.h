#pragma once

#include "Expected.h"
#include "analysis/FactRow.h"
#include "analysis/Follower.h"
#include "analysis/LiftUnits.h"
#include "analysis/ProfileFacts.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// Whether the valve follows the cam: a rigid valve train's spring margin, the engine speed at
// which the follower leaves the cam, the smallest force at the valve and the contact stress. A
// rigid-train minimum from the lift's acceleration, not a dynamic simulation of the spring.
namespace profile {

struct PreparedProfile;

// The valve train, in SI units: the moving mass referred to the valve (the valve, retainer, a
// third of the spring, the follower's and pushrod's masses times R squared, the rocker's inertia
// over the valve arm squared), the spring's installed load with the valve closed and its rate,
// the engine speed, and for the contact stress the contact's width and both bodies' elastic
// modulus and Poisson's ratio.
struct ValveTrain {
    double mass = 0;                    // kg
    double preload = 0;                 // N
    double springRate = 0;              // N/m
    std::optional<double> rpm;          // engine revolutions per minute
    std::optional<double> contactWidth; // m
    double modulus = 210e9;             // Pa
    double poisson = 0.3;
};

// At the train's speed, each line's spring force F and inertia force m |a| where a < 0 (NaN
// elsewhere, where the valve is closed and where the acceleration is not defined), in N, at the
// lines' positions on the reported axis; and the inertia again where it passes the spring, where
// the valve would leave the cam (NaN elsewhere).
struct LoadCurves {
    std::vector<double> at;
    std::vector<double> spring;
    std::vector<double> inertia;
    std::vector<double> leaving;
};

// The loads over the lines where the acceleration exists and the valve is open (R s - L > 0),
// each where it occurs on the facts' reported axis; none where no such line has it.
struct ValveLoads {
    ValveTrain train;
    // (60 / pi) sqrt(the smallest F / (m R |s''|) over the lines with s'' < 0), engine rpm.
    std::optional<LocatedValue> separationRpm;
    // At the speed: the smallest F / (m |a|) over the lines with a < 0, and each flank's own: the
    // opening flank's over the lines up to the peak, the closing flank's over those after it.
    std::optional<LocatedValue> margin;
    std::optional<LocatedValue> openingMargin;
    std::optional<LocatedValue> closingMargin;
    // At the speed: the smallest F + m a, N.
    std::optional<LocatedValue> contactForceMin;
    // At the speed, with a contact width and a base circle: the largest Hertz line-contact
    // stress, Pa.
    std::optional<LocatedValue> stressMax;
    // At the speed, what a plot of them draws; empty without a speed.
    LoadCurves curves;
};

// The valve train's quantities as the user writes them, with a full stop and an optional unit
// suffix, each greater than 0, in SI; none when the text is not such a quantity. A mass in kg
// ("0.1", "100g", "0.1kg", "0.22lb"), a force in N ("300", "300N", "67.4lbf"), a spring rate in
// N/m from N/mm ("30", "30N/mm", "171lbf/in"), a modulus in Pa from GPa ("210", "210GPa",
// "30e6psi"); the pound is 0.45359237 kg, the pound-force 4.4482216152605 N, the inch 0.0254 m.
std::optional<double> parseMass(std::string_view text);
std::optional<double> parseForce(std::string_view text);
std::optional<double> parseSpringRate(std::string_view text);
std::optional<double> parseModulus(std::string_view text);

// The valve train as the user wrote it; each missing one takes its default, and without mass,
// preload and rate there is none.
struct ValveTrainTexts {
    std::optional<std::string_view> mass;
    std::optional<std::string_view> preload;
    std::optional<std::string_view> springRate;
    std::optional<std::string_view> rpm;
    std::optional<std::string_view> contactWidth; // a length, as parseLength reads it
    std::optional<std::string_view> modulus;
    std::optional<std::string_view> poisson;
};

// What is wrong with a valve train (None: nothing): mass, preload and rate not all given; a
// speed, width, modulus or ratio without them; no lift unit, or no angles, for them; a field that
// is not its quantity (a speed greater than 0, a ratio between 0 and 0.5); a width without a
// follower.
enum class LoadProblem {
    None,
    NotTogether,
    RpmAlone,
    ContactWidthAlone,
    ModulusAlone,
    PoissonAlone,
    NoUnit,
    NoAngles,
    Mass,
    Preload,
    SpringRate,
    Rpm,
    Modulus,
    Poisson,
    ContactWidthWithoutFollower,
    ContactWidth,
};

// The valve train the texts give for lifts in `unit`, on angles where `angled`, with a follower
// where `followed`; none when they give none; or the first thing wrong.
Expected<std::optional<ValveTrain>, LoadProblem> parseValveTrain(const ValveTrainTexts& texts,
                                                                 std::optional<LiftUnit> unit,
                                                                 bool angled, bool followed);

// Metres per lift unit.
double metresPer(LiftUnit unit);

// The loads of a prepared profile's lobe lifts (the cam's own, in its conventions' unit, which
// there must be) split at its peak, on its motion (which it must have), valve lift R s - L; the
// derivatives as the follower's checks find them, per cam radian. With a follower (its base circle,
// a roller's radius) and a contact width, the contact stress too: flat-faced on R* = Rb + s + s''
// under the load R C; a roller on rc Rr / (rc + Rr), rc the cam surface's convex radius, under R C
// / cos(phi). Computed in double as written.
ValveLoads valveLoads(const PreparedProfile& profile, const ValveTrain& train,
                      const std::optional<Follower>& follower = std::nullopt);

// Appends the valve train's loads to `table`: the train on one text line (mass, preload, spring
// rate and speed in kg, N, N/mm, rpm; the same for a reference, so not compared), the separation
// speed, the margin, the smallest force at the valve and the largest contact stress each on a
// line of its own at their positions (in rpm, MPa; compared with a reference's), and at a speed
// the flanks whose own margin falls below 1: the JSON list "leaves_cam" ("opening", "closing"; null
// without a speed), and per flank a Word row "loads.leaves_cam.FLANK" and a warning line.
void addLoadRows(FactTable& table, const ValveLoads& loads);

} // namespace profile
