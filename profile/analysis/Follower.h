#pragma once

#include "analysis/FactRow.h"
#include "analysis/LiftUnits.h"
#include "analysis/ProfileFacts.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Whether a cam ground to a lift profile can drive its follower, and the cam's outline: closed
// forms in the lift s and its derivatives per radian of cam rotation, s' and s''.
namespace profile {

struct PreparedProfile;

// The follower, moving along a line through the cam's centre, on a base circle of radius
// `baseCircle`: flat-faced, or a roller of radius `roller`. Lengths in the lift unit, > 0.
struct Follower {
    double baseCircle = 1;
    std::optional<double> roller; // none: flat-faced
};

// One flank's checks, each where it occurs on the facts' reported axis; none where no line of
// the flank has it.
struct FollowerFlank {
    // Flat-faced: the smallest radius of curvature Rb + s + s''. Roller: the smallest radius of
    // the cam's surface, rho_p - Rr, over the lines where the pitch curve is convex.
    std::optional<LocatedValue> radiusMin;
    // Flat-faced: where the contact point lies off the follower's axis, s' (the opening flank's
    // largest, the closing flank's smallest).
    std::optional<LocatedValue> contactOffset;
    // Roller: the pressure angle atan(s' / (Rb + Rr + s)) in degrees, the largest in magnitude,
    // its sign kept.
    std::optional<LocatedValue> pressureAngle;
};

// What the follower meets over the lines where the derivatives are defined; as the facts, a
// result beyond the range of double is an infinity, or NaN where the sign was lost, and an
// extreme over a NaN is that NaN.
struct FollowerChecks {
    Follower follower;
    FollowerFlank opening;           // lines 0 to the peak
    FollowerFlank closing;           // the peak to the last line
    std::optional<double> faceWidth; // flat-faced: the largest s' less the smallest
    // Some rho <= 0 (flat), some convex rho_p <= Rr (roller); unknown (none) where no line has the
    // derivatives to check.
    std::optional<bool> undercut;
    // Roller: some |pressure angle| > 30 degrees; unknown where no line was checked. None for a
    // flat-faced follower.
    std::optional<bool> pressureOver30;
};

// The checks of a prepared profile's lobe lifts (the cam's own, in the lift unit) split at its
// peak, on its motion (which it must have: the options' step and start or a table's angles, read
// in the conventions' input degrees, reported in its report degrees, the derivatives per cam
// radian as the facts find them).
FollowerChecks followerChecks(const PreparedProfile& profile, const Follower& follower);

// A point of the cam's outline in the cam's frame, in the lift unit: the line it comes from,
// whether the cam is undercut there (as FollowerChecks::undercut finds it), and the direction of
// the surface's outward normal there as a follower's axis is given, n = e(normal) (cam radians).
struct OutlinePoint {
    double x;
    double y;
    std::size_t line;
    bool undercut;
    double normal;
};

// The cam's outline: one point per line where the velocity is defined, the cam turning
// counter-clockwise as the angle grows, the follower at cam angle t lying along
// e = (sin t, cos t). Flat-faced: the contact point (Rb + s) e + s' e', with e' = (cos t, -sin t);
// roller: the pitch point c = (Rp + s) e less Rr along its outward normal.
std::vector<OutlinePoint> camOutline(const PreparedProfile& profile, const Follower& follower);

// Why an outline has no point: no line has a velocity.
inline constexpr std::string_view kNoOutlinePoints =
    "too few lines for a velocity (or for the smoothing window)";

// The outline as CSV: an "x,y" header, then one row per point, numbers in their round-trip form
// (roundTripText; beyond the range of double, overflowWord), each line ended by "\n".
std::string outlineCsv(const std::vector<OutlinePoint>& outline);

// Appends the follower's checks to `table` (JSON member "follower"): its type, base circle and
// roller radius; each flank's smallest radius and contact offset (flat-faced) or pressure angle
// (roller), at their positions; the face width (flat-faced), whether the cam is undercut and
// whether the pressure angle passes 30 degrees (roller); a text line for what it is, one per
// flank, and a warning line per failed check. They differ from no reference.
void addFollowerRows(FactTable& table, const FollowerChecks& checks);

} // namespace profile
