/*
 * Builds one report from a read profile: its facts, resolution and seat velocity and, where the
 * options ask, follower checks, loads, dynamics and surge, with the facts gathered as table rows.
 * A reference goes through readReference first, and the result is passed by pointer to
 * profileReport for each profile compared with it, under the same options. Both functions prepare
 * their profile once, take their results from that preparation and move the valve lifts out of it
 * after the last step that reads them there. Rows to be compared must be in both tables before
 * compareRows runs.
 */
#include "analysis/ProfileReport.h"

#include "analysis/LiftArea.h"

namespace profile {

namespace {

// What the report prepares: the facts, and the cam turning for the follower (not a reference's)
// or the loads.
Preparation preparationOf(const ReportOptions& options, bool reference) {
    // A follower alone needs the cam turning only for the profile itself, since readReference
    // makes no follower checks; loads or surge ask for it on both sides.
    return options.loads || options.surge || (options.follower && !reference)
               ? Preparation::FactsAndTurning
               : Preparation::Facts;
}

// The lift area of a prepared profile, in the reported degrees.
std::optional<LiftArea> areaOf(const PreparedProfile& profile) {
    return liftArea(profile.seat, positionsOf(profile.valve.options, profile.valve.angles),
                    profile.peak);
}

// The engine speed the options give, for the seat velocity in m/s.
std::optional<double> speedOf(const ReportOptions& options) {
    // Without loads there is no speed, so seatVelocity still gives its values per degree but
    // leaves those in m/s none.
    return options.loads ? options.loads->rpm : std::nullopt;
}

// The loads of a prepared profile under `options`, where they ask for them.
std::optional<ValveLoads> loadsOf(const PreparedProfile& profile, const ReportOptions& options) {
    return options.loads ? std::optional(valveLoads(profile, *options.loads, options.follower))
                         : std::nullopt;
}

// The loads' and the follower's JSON members, which stand (null) without them; the loads among
// the differences too.
void addTrainMembers(FactTable& table) {
    // Of these four, the reference's table is only ever given load rows, so loads alone gets a
    // member among the differences.
    table.members.push_back({"loads"});
    table.members.push_back({"dynamics"});
    table.members.push_back({"surge"});
    table.members.push_back({"follower"});
    table.differenceMembers.push_back({"loads"});
}

// The lobe lifts of converted rows.
std::vector<double> convertedLifts(const std::vector<ConvertedRow>& rows) {
    std::vector<double> lifts;
    lifts.reserve(rows.size());
    for (const ConvertedRow& row : rows) {
        lifts.push_back(row.lift);
    }
    return lifts;
}

} // namespace

Result<ReferenceRead> readReference(const ReadProfile& profile, const ReportOptions& options) {
    Result<PreparedProfile> prepared =
        prepareProfile(profile, options.facts, options.conventions, preparationOf(options, true));
    if (!prepared) {
        return Unexpected{prepared.error()};
    }
    // areaOf takes its positions from prepared->valve, so this must run before the valve is moved
    // out below. The two empty braces hold the places of read and resolution, which are set next.
    ReferenceRead reference{{},
                            profile.peak,
                            {},
                            areaOf(*prepared),
                            loadsOf(*prepared, options),
                            seatVelocity(*prepared, speedOf(options))};
    reference.read = std::move(prepared->valve);
    // The places are counted on the lines as written, while the lifts already carry the rocker
    // ratio, so the ratio goes in too: 3 places and a ratio of 1.5 give a lift step of 0.001 * 1.5
    // = 0.0015.
    reference.resolution =
        resolutionOf(reference.read.lifts, reference.read.options, profile.places,
                     reference.read.angles, options.conventions.rocker);
    return reference;
}

Result<ProfileReport> profileReport(const ReadProfile& profile, const ReportOptions& options,
                                    const ReferenceRead* reference) {
    Result<PreparedProfile> prepared =
        prepareProfile(profile, options.facts, options.conventions, preparationOf(options, false));
    if (!prepared) {
        return Unexpected{prepared.error()};
    }
    // read, lifts and angles all refer into prepared->valve, which therefore stays in place until
    // the end of the function.
    const ConventionalProfile& read = prepared->valve;
    const std::span<const double> lifts = read.lifts;
    const RowAngles angles = read.angles;
    ProfileReport report;
    report.facts = preparedFacts(*prepared);
    report.facts.area = areaOf(*prepared);
    report.resolution =
        resolutionOf(lifts, read.options, profile.places, angles, options.conventions.rocker);
    report.options = read.options;
    if (options.follower) {
        report.follower = followerChecks(*prepared, *options.follower);
        // The outline is found only with a follower, and the drawing only with the outline, which
        // it takes as input; either flag without what it depends on has no effect.
        if (options.outline) {
            report.outline = camOutline(*prepared, *options.follower);
            if (options.drawing) {
                report.drawing = outlineDrawing(*prepared, *options.follower, report.outline,
                                                options.drawingWheel);
            }
        }
        if (options.convert) {
            report.converted = convertFollower(*prepared, *options.follower, *options.convert);
            report.convertedValve =
                valveLifts(convertedLifts(report.converted), options.conventions);
        }
    }
    if (reference) {
        Comparison comparison =
            compareProfiles(lifts, report.facts, reference->read.lifts, reference->peak,
                            read.options, options.alignment, angles, reference->read.angles);
        // Profiles without a shared angle are no error: the report is still returned, with the
        // flag set, no comparison and an empty reference table.
        if (comparison.overlap == 0) {
            report.noAngleInCommon = true;
        } else {
            // compareProfiles is not given the reference's area, so it is copied in here, before
            // factTable turns these facts into the reference's rows.
            comparison.reference.area = reference->area;
            report.comparison = std::move(comparison);
        }
    }
    report.table = factTable(report.facts, nullptr, options.conventions.unit);
    addSeatVelocityRows(report.table, seatVelocity(*prepared, speedOf(options)),
                        positionsOf(read.options, read.angles));
    if (const std::string crowded = crowdedText(report.facts); !crowded.empty()) {
        addLine(report.table, "smoothing", {}, crowded);
    }
    addTrainMembers(report.table);
    report.loads = loadsOf(*prepared, options);
    if (report.loads) {
        addLoadRows(report.table, *report.loads);
        // Both branches need the loads, so a stiffness without loads does nothing. A polydyne
        // speed replaces the dynamics run, and its rows go to report.polydyne, not into the table.
        if (options.dynamics && options.polydyne) {
            report.polydyne =
                polydyneLift(*prepared, report.loads->train, *options.dynamics, *options.polydyne);
        } else if (options.dynamics) {
            report.dynamics =
                valveDynamics(*prepared, *report.loads, *options.dynamics, options.dynamicCurves);
            addDynamicsRows(report.table, *report.dynamics);
        }
    }
    if (options.surge) {
        // Surge does not depend on the loads; their spring rate is passed along only when there
        // are some.
        report.surge =
            springSurge(*prepared, *options.surge,
                        options.loads ? std::optional(options.loads->springRate) : std::nullopt);
        addSurgeRows(report.table, *report.surge);
    }
    // A comparison is set only where reference was tested, so the pointer can be used here without
    // another test.
    if (report.comparison) {
        // The reference's own rows on the source's axis, compared with the source's row by row.
        FactTable& theirs = report.referenceTable;
        theirs = factTable(report.comparison->reference, nullptr, options.conventions.unit);
        addSeatVelocityRows(
            theirs, reference->seatVelocity,
            referencePositions(*report.comparison, read.options, reference->read.angles));
        addTrainMembers(theirs);
        if (reference->loads) {
            addLoadRows(theirs, *reference->loads);
        }
        compareRows(report.table, theirs);
    }
    // These rows follow compareRows because the reference's table has no follower rows to set
    // against them.
    if (report.follower) {
        addFollowerRows(report.table, *report.follower);
    }
    // From here read refers to a moved-from valve and must not be used; takenSeries then takes the
    // derivatives from prepared, which ends its use.
    report.valve = std::move(prepared->valve);
    report.series = std::move(*prepared).takenSeries();
    return report;
}

} // namespace profile
