#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

// One flank of a designed lobe: a ramp from the seat, then a main flank by a law to the lobe lift,
// in closed form. Angles in cam degrees from the seat, derivatives per cam degree.
namespace profile {

// How the main flank rises, as a function of u from 0 at its start to 1 at the nose:
// the 3-4-5 and 4-5-6-7 polynomials (which take a ramp's velocity), the cycloid, and constant
// acceleration, positive over the first fraction of the flank and negative to the nose.
enum class FlankLaw { Polynomial345, Polynomial4567, Cycloidal, ConstantAcceleration };

// "3-4-5", "4-5-6-7", "cycloidal" or "constant-acceleration"; none for another word.
std::optional<FlankLaw> flankLawNamed(std::string_view word);
std::string_view flankLawWord(FlankLaw law);

// Whether the law starts from a ramp's velocity (the polynomials do).
bool takesRamp(FlankLaw law);

// A clearance ramp from the seat: constant velocity (a velocity step at the seat), or a quarter
// cosine, which ends at the velocity height pi / (2 angle) with no acceleration.
enum class RampKind { Velocity, Cosine };

std::optional<RampKind> rampKindNamed(std::string_view word);
std::string_view rampKindWord(RampKind kind);

struct Ramp {
    RampKind kind = RampKind::Velocity;
    double height = 0; // lift, > 0, below the lobe lift
    double angle = 0;  // cam degrees, > 0
};

// A flank's law and its shape, its main flank's angle (the ramp's not included) and the ramp.
struct FlankShape {
    FlankLaw law = FlankLaw::Polynomial345;
    double positiveFraction = 0.25; // constant acceleration: the positive part, in (0, 1)
};

struct Flank {
    double lift = 0; // the lobe lift at the nose
    FlankShape shape;
    double angle = 0; // the main flank's
    std::optional<Ramp> ramp;

    double rampAngle() const { return ramp ? ramp->angle : 0; }
    double rampHeight() const { return ramp ? ramp->height : 0; }
    double length() const { return rampAngle() + angle; } // seat to nose
};

// The lift and its first three derivatives at a point of a flank.
struct FlankPoint {
    double lift = 0;
    double velocity = 0;
    double acceleration = 0;
    double jerk = 0;
};

// The flank at `phi` cam degrees from its seat (0 to its length): the ramp's formula on the
// ramp, the law's above it; at a break the piece after it.
FlankPoint flankAt(const Flank& flank, double phi);

// The formula of the flank's piece `piece` (from 0, between flankBreaks) at `phi`, also at the
// piece's ends.
FlankPoint flankPieceAt(const Flank& flank, std::size_t piece, double phi);

// Where the flank's formula changes, from the seat (0) to the nose (its length), in order: the
// ramp's end and the constant acceleration's change of sign among them. Its extremes lie at
// these or where a derivative vanishes between them.
std::vector<double> flankBreaks(const Flank& flank);

} // namespace profile
