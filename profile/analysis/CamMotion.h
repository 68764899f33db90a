#pragma once

#include "analysis/Derivatives.h"
#include "analysis/Follower.h"
#include "analysis/LiftUnits.h"

#include <cstddef>
#include <numbers>
#include <span>
#include <vector>

// A profile as the cam turns: its derivatives per cam radian, and what a follower meets at each
// line. What the follower checks, the outline and the valve train's loads share.
namespace profile {

inline constexpr double kDegreesPerRadian = 180 / std::numbers::pi;

// A profile on cam degrees: its derivatives per cam radian and its lines' positions.
struct CamMotion {
    Positions positions; // in cam degrees
    std::vector<double> angles;
    Derivatives derivatives;
    double reported; // reported degrees per cam degree

    double velocity(std::size_t i) const { return derivatives.velocity[i] * kDegreesPerRadian; }
    double acceleration(std::size_t i) const {
        return derivatives.acceleration[i] * kDegreesPerRadian * kDegreesPerRadian;
    }
    double reportedAt(std::size_t i) const { return positions.at(i) * reported; }
};

// The motion of `lifts` at the options' step and start or a table's `angles`, read in the
// conventions' input degrees, reported in its report degrees; the derivatives as the facts find
// them (the options' smoothing too), or `known` (taken) where they were found already on the same
// lifts at the same positions in cam degrees.
CamMotion camMotion(std::span<const double> lifts, const FactsOptions& options, RowAngles angles,
                    const Conventions& conventions, Derivatives* known = nullptr);

// The cam's outline (camOutline) of `lifts` moving as `motion` says.
std::vector<OutlinePoint> outlineOf(std::span<const double> lifts, const CamMotion& motion,
                                    const Follower& follower);

// What the follower meets at one line: the radius that must stay positive (flat-faced: rho;
// roller: rho_p - Rr), whether it counts there (a roller's pitch curve convex), and the pressure
// angle's tangent (roller).
struct Contact {
    double radius;
    bool counts;
    double tangent;

    bool undercut() const { return counts && radius <= 0; }
};

// The contact at lift s with derivatives v = s' and a = s'' per cam radian.
Contact contactAt(const Follower& follower, double s, double v, double a);

} // namespace profile
