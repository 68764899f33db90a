/*
 * Puts a profile's lines on cam degrees and pairs them with lift derivatives, then turns lift,
 * velocity and acceleration at one line into the cam's radius of curvature under a flat or roller
 * follower.
 */
#include "analysis/CamMotion.h"

#include <cmath>
#include <utility>

namespace profile {

CamMotion camMotion(std::span<const double> lifts, const FactsOptions& options, RowAngles angles,
                    const Conventions& conventions, Derivatives* known) {
    const Conventions camDegrees{conventions.unit, 1, 0, conventions.input, DegreeKind::Cam};
    ConventionalProfile cam = underConventions({}, angles, options, camDegrees);
    CamMotion motion{
        {}, std::move(cam.angles), {}, conventions.report == DegreeKind::Crank ? 2.0 : 1.0};
    motion.positions = positionsOf(cam.options, motion.angles);
    // Derivatives handed in through `known` are moved out, so the caller must not read them
    // afterwards; the options' smoothing is not applied to them here.
    motion.derivatives =
        known ? std::move(*known) : derivativesOf(lifts, motion.positions, options.smoothing);
    return motion;
}

Contact contactAt(const Follower& follower, double s, double v, double a) {
    if (!follower.roller) {
        return {follower.baseCircle + s + a, true, 0};
    }
    // A roller is worked on its centre's path and its radius taken off at the end. On the base
    // circle, with base 15, roller 5 and s = v = a = 0, r is 20 and the radius 400 * 20 / 400 - 5
    // = 15.
    const double r = follower.baseCircle + *follower.roller + s;
    const double squared = r * r + v * v;
    const double denominator = r * r + 2 * v * v - a * r;
    // Convex where the denominator is positive; NaN (an overflow) is reported rather than skipped.
    return {squared * std::sqrt(squared) / denominator - *follower.roller,
            denominator > 0 || std::isnan(denominator), v / r};
}

} // namespace profile
