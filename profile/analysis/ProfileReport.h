#pragma once

#include "ProfileError.h"
#include "analysis/FactTable.h"
#include "analysis/Follower.h"
#include "analysis/FollowerConversion.h"
#include "analysis/LiftUnits.h"
#include "analysis/OutlineDrawing.h"
#include "analysis/PreparedProfile.h"
#include "analysis/ProfileComparison.h"
#include "analysis/ProfileFacts.h"
#include "analysis/SeatVelocity.h"
#include "analysis/ValveDynamics.h"
#include "analysis/ValveLoads.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Everything the facts say of one profile, built once for every front that shows them (the
// command's text and JSON, the window's panel): the profile read under the designer's
// conventions, its facts and resolution, its follower's checks, and its comparison with a
// reference.
namespace profile {

// How the facts read every profile: the options (step, start, heights, smoothing), the
// conventions, the follower to check (none without a base circle; it needs angles), how a
// reference is paired, and whether the cam's outline is wanted with the follower's checks.
struct ReportOptions {
    FactsOptions facts;
    Conventions conventions;
    std::optional<Follower> follower;
    Alignment alignment = Alignment::Peaks;
    bool outline = false;
    // The valve train whose loads to find (it needs angles and a lift unit); none: no loads.
    std::optional<ValveTrain> loads{};
    // With the follower: the follower to convert the profile to; none: no conversion.
    std::optional<ConversionTarget> convert{};
    // With the loads: the train's stiffness and damping, for its dynamics; none: rigid only.
    std::optional<DynamicTrain> dynamics{};
    // The valve spring's coils, for its surge (it needs angles and a lift unit); none: no surge.
    std::optional<SpringCoil> surge{};
    // With the dynamics: the run's curves at the speed too, for a plot.
    bool dynamicCurves = false;
    // With the dynamics: the cam made for this speed (polydyneLift) instead of the dynamics.
    std::optional<double> polydyne{};
    // With the follower and the outline: the outline as a drawing, with the grinding wheel's
    // centre path of this radius where there is one.
    bool drawing = false;
    std::optional<double> drawingWheel{};
};

// A reference read once for every profile compared with it: its valve lifts and positions in the
// reported degrees, its peak, the resolution of its lines and its lift area.
struct ReferenceRead {
    ConventionalProfile read;
    std::size_t peak = 0;
    Resolution resolution;
    std::optional<LiftArea> area;
    std::optional<ValveLoads> loads; // with a valve train
    SeatVelocity seatVelocity;
};

// A profile's report. `options` are the facts options in the reported degrees (the step and
// start converted), as the positions of `facts` are.
struct ProfileReport {
    ProfileFacts facts;
    Resolution resolution;
    FactsOptions options;
    std::optional<FollowerChecks> follower;
    std::vector<OutlinePoint> outline;     // when asked for, with the follower
    std::optional<ValveLoads> loads;       // with a valve train
    std::optional<ValveDynamics> dynamics; // with a train's stiffness
    std::optional<SpringSurge> surge;      // with a spring's coils
    std::vector<PolydyneRow> polydyne;     // with a speed for the cam
    std::optional<Expected<OutlineDrawing, std::string>> drawing; // when asked for
    // With a follower and a target: the lift the target sees (convertFollower), and the same as
    // valve lifts under the conventions.
    std::vector<ConvertedRow> converted;
    std::vector<double> convertedValve;
    // With a reference: the comparison, none where the two share no angle.
    std::optional<Comparison> comparison;
    bool noAngleInCommon = false;
    // Every fact as a row, what each front renders: the facts (with the reference's values and
    // the differences), the seat velocity and the loads (compared too), then the follower's
    // checks.
    FactTable table;
    // With a comparison, the reference's own rows on the source's axis: its facts, its seat
    // velocity and its loads.
    FactTable referenceTable;
    // The valve lifts, options and a table's angles in the reported degrees, and the valve lift's
    // velocity and acceleration at each line per reported degree, as the facts found them: what a
    // plot of the profile draws.
    ConventionalProfile valve;
    DerivativeSeries series;
};

// `profile` read as a reference is: under the conventions, without a follower.
Result<ReferenceRead> readReference(const ReadProfile& profile, const ReportOptions& options);

// The report of `profile`, compared with `reference` when there is one; why not when its angles
// cannot be used.
Result<ProfileReport> profileReport(const ReadProfile& profile, const ReportOptions& options,
                                    const ReferenceRead* reference = nullptr);

} // namespace profile
