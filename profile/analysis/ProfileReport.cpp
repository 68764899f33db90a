#include "analysis/ProfileReport.h"

#include "analysis/LiftArea.h"

namespace profile {

namespace {

// Why a table's angles cannot be used under `options`: they no longer increase in the reported
// degrees, or in cam degrees where the follower (not a reference's) or the loads read them
// (anglesStillIncrease); none when they can.
Failure convertedAnglesFailure(const ReadProfile& profile, const ReportOptions& options,
                               bool reference) {
    const Conventions& conventions = options.conventions;
    const auto check = [&](DegreeKind into) {
        return anglesStillIncrease(profile.angles, profile.rowLines, conventions.input, into);
    };
    if (Failure failure = check(conventions.report)) {
        return failure;
    }
    const bool camDegrees = options.loads || (options.follower && !reference);
    return camDegrees ? check(DegreeKind::Cam) : std::nullopt;
}

// The lift area of `profile` as read under `read`, in the reported degrees.
std::optional<LiftArea> areaOf(const ReadProfile& profile, const ConventionalProfile& read,
                               const Conventions& conventions) {
    return liftArea(seatLifts(profile.lifts, conventions, profile.peak),
                    positionsOf(read.options, read.angles), profile.peak);
}

// The loads of `profile` under `options`, where they ask for them.
std::optional<ValveLoads> loadsOf(const ReadProfile& profile, const ReportOptions& options) {
    if (!options.loads) {
        return std::nullopt;
    }
    return valveLoads(profile.lifts, profile.peak, options.facts, profile.angles,
                      options.conventions, *options.loads, options.follower);
}

} // namespace

Result<ReferenceRead> readReference(const ReadProfile& profile, const ReportOptions& options) {
    if (Failure failure = convertedAnglesFailure(profile, options, true)) {
        return Unexpected{std::move(*failure)};
    }
    ReferenceRead reference{
        underConventions(profile.lifts, profile.angles, options.facts, options.conventions),
        profile.peak,
        {},
        {},
        {}};
    reference.area = areaOf(profile, reference.read, options.conventions);
    reference.loads = loadsOf(profile, options);
    reference.resolution =
        resolutionOf(reference.read.lifts, reference.read.options, profile.places,
                     reference.read.angles, options.conventions.rocker);
    return reference;
}

Result<ProfileReport> profileReport(const ReadProfile& profile, const ReportOptions& options,
                                    const ReferenceRead* reference) {
    if (Failure failure = convertedAnglesFailure(profile, options, false)) {
        return Unexpected{std::move(*failure)};
    }
    const ConventionalProfile read =
        underConventions(profile.lifts, profile.angles, options.facts, options.conventions);
    const std::span<const double> lifts = read.lifts;
    const RowAngles angles = read.angles;
    ProfileReport report;
    report.facts = profile.angles.empty() ? profileFacts(lifts, profile.peak, read.options)
                                          : tableFacts(lifts, angles, profile.peak, read.options);
    report.facts.area = areaOf(profile, read, options.conventions);
    report.resolution =
        resolutionOf(lifts, read.options, profile.places, angles, options.conventions.rocker);
    report.options = read.options;
    if (options.follower && options.outline) {
        CamFollower cam = camFollower(profile.lifts, profile.peak, options.facts, profile.angles,
                                      options.conventions, *options.follower);
        report.follower = std::move(cam.checks);
        report.outline = std::move(cam.outline);
    } else if (options.follower) {
        report.follower = followerChecks(profile.lifts, profile.peak, options.facts, profile.angles,
                                         options.conventions, *options.follower);
    }
    if (options.follower && options.convert) {
        report.converted =
            convertFollower(profile.lifts, options.facts, profile.angles, options.conventions,
                            *options.follower, *options.convert);
    }
    if (reference) {
        Comparison comparison =
            compareProfiles(lifts, report.facts, reference->read.lifts, reference->peak,
                            read.options, options.alignment, angles, reference->read.angles);
        if (comparison.overlap == 0) {
            report.noAngleInCommon = true;
        } else {
            comparison.reference.area = reference->area;
            report.comparison = std::move(comparison);
        }
    }
    report.table = factTable(report.facts, report.comparison ? &*report.comparison : nullptr);
    report.loads = loadsOf(profile, options);
    if (report.loads) {
        addLoadRows(report.table, *report.loads);
        if (report.comparison && reference->loads) {
            compareLoadRows(report.table, *reference->loads);
        }
    }
    if (report.follower) {
        addFollowerRows(report.table, *report.follower);
    }
    return report;
}

} // namespace profile
