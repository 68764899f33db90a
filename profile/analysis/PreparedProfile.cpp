/*
 * Computes once what several analyses of one profile share, in the amount `what` asks for. The
 * table's angles are checked first, so a failure returns before a lift is converted. Then come the
 * valve and seat lifts, the derivatives of the valve lift and the cam's motion, with early returns
 * where less is asked for.
 */
#include "analysis/PreparedProfile.h"

#include "analysis/LiftArea.h"

namespace profile {

Result<PreparedProfile> prepareProfile(const ReadProfile& profile, const FactsOptions& options,
                                       const Conventions& conventions, Preparation what) {
    const bool turning = what == Preparation::Turning || what == Preparation::FactsAndTurning;
    const bool lifts = what != Preparation::Turning;
    const bool facts = what == Preparation::Facts || what == Preparation::FactsAndTurning;
    const auto check = [&](DegreeKind into) {
        return anglesStillIncrease(profile.angles, profile.rowLines, conventions.input, into);
    };
    if (Failure failure = check(conventions.report)) {
        return Unexpected{std::move(*failure)};
    }
    if (Failure failure = turning ? check(DegreeKind::Cam) : std::nullopt) {
        return Unexpected{std::move(*failure)};
    }
    // The lifts go in as a span, so the caller's values must outlive the result.
    PreparedProfile prepared{
        profile.lifts, profile.angles, profile.peak, options, conventions, {}, {}, {},
        std::nullopt};
    if (!lifts) {
        prepared.motion = camMotion(profile.lifts, options, profile.angles, conventions);
        return prepared;
    }
    prepared.valve = underConventions(profile.lifts, profile.angles, options, conventions);
    prepared.seat = seatLifts(profile.lifts, conventions, profile.peak);
    if (!facts) {
        return prepared;
    }
    const ConventionalProfile& valve = prepared.valve;
    Derivatives derivatives =
        derivativesOf(valve.lifts, positionsOf(valve.options, valve.angles), options.smoothing);
    // Where the valve lift is the lobe lift on cam degrees, the facts' derivatives are the
    // motion's.
    prepared.sharesDerivatives = turning && conventions.rocker == 1 && conventions.lash == 0 &&
                                 conventions.input == DegreeKind::Cam &&
                                 conventions.report == DegreeKind::Cam;
    if (turning) {
        // The motion gets a pointer to the local derivatives, so it must be built before they are
        // moved below. When they are shared, valveDerivatives stays empty and derivatives()
        // answers from the motion instead.
        prepared.motion = camMotion(profile.lifts, options, profile.angles, conventions,
                                    prepared.sharesDerivatives ? &derivatives : nullptr);
    }
    if (!prepared.sharesDerivatives) {
        prepared.valveDerivatives = std::move(derivatives);
    }
    return prepared;
}

} // namespace profile
