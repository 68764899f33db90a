#include "analysis/PreparedProfile.h"

#include "analysis/LiftArea.h"

namespace profile {

Result<PreparedProfile> prepareProfile(const ReadProfile& profile, const FactsOptions& options,
                                       const Conventions& conventions, bool turning) {
    const auto check = [&](DegreeKind into) {
        return anglesStillIncrease(profile.angles, profile.rowLines, conventions.input, into);
    };
    if (Failure failure = check(conventions.report)) {
        return Unexpected{std::move(*failure)};
    }
    if (Failure failure = turning ? check(DegreeKind::Cam) : std::nullopt) {
        return Unexpected{std::move(*failure)};
    }
    PreparedProfile prepared{profile.lifts,
                             profile.angles,
                             profile.peak,
                             options,
                             conventions,
                             underConventions(profile.lifts, profile.angles, options, conventions),
                             seatLifts(profile.lifts, conventions, profile.peak),
                             {},
                             std::nullopt};
    const ConventionalProfile& valve = prepared.valve;
    prepared.derivatives =
        derivativesOf(valve.lifts, positionsOf(valve.options, valve.angles), options.smoothing);
    if (turning) {
        // Where the valve lift is the lobe lift on cam degrees, the facts' derivatives are the
        // motion's, found once.
        const bool same = conventions.rocker == 1 && conventions.lash == 0 &&
                          conventions.input == DegreeKind::Cam &&
                          conventions.report == DegreeKind::Cam;
        prepared.motion = camMotion(profile.lifts, options, profile.angles, conventions,
                                    same ? &prepared.derivatives : nullptr);
    }
    return prepared;
}

} // namespace profile
