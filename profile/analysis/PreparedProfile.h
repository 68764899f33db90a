#pragma once

#include "ProfileError.h"
#include "analysis/CamMotion.h"
#include "analysis/LiftUnits.h"
#include "analysis/ProfileFacts.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

// A profile read once for every analysis of it: its valve and seat lifts and its positions in the
// reported degrees, and where anything reads the cam turning, its derivatives per cam radian. The
// facts, the lift area, the follower's checks and outline, a conversion and the loads all read
// this one preparation; none converts degrees or differentiates the cam's lift again.
namespace profile {

// A split profile as read: its lobe lifts, for a table its rows' angles and the lines they are on
// (both empty for one column), the split's peak and the most decimal places of its lines.
struct ReadProfile {
    std::span<const double> lifts;
    RowAngles angles;
    std::span<const std::uint32_t> rowLines;
    std::size_t peak = 0;
    int places = 0;
};

// The preparation of one profile under the facts options and conventions it was made with.
struct PreparedProfile {
    std::span<const double> lifts; // the lobe lifts as read
    RowAngles angles;              // a table's, as read; empty for one column
    std::size_t peak = 0;
    FactsOptions options; // as given, in the input degrees
    Conventions conventions;
    // The valve lifts max(0, R s - L), the options and a table's angles in the reported degrees.
    ConventionalProfile valve;
    // R s - L, 0 within the seat tolerance (seatLifts).
    std::vector<double> seat;
    // The valve lift's derivatives per reported degree, unless they are the motion's.
    Derivatives valveDerivatives;
    // The lobe lift turning on cam degrees, per cam radian (raw or smoothed as the options say);
    // none unless asked for.
    std::optional<CamMotion> motion;

    // The motion, which an analysis of the turning cam needs; asking without it is a fault of the
    // program.
    const CamMotion& turning() const { return motion.value(); }
    // The valve lift's derivatives per reported degree (per line without angles), raw or smoothed
    // as the options say: what the facts read. Where the valve lift is the lobe lift on cam
    // degrees they are the motion's, found once.
    const Derivatives& derivatives() const {
        return motion && sharesDerivatives ? motion->derivatives : valveDerivatives;
    }
    bool sharesDerivatives = false;
    // The velocity and acceleration of derivatives(), taken once every analysis has read them.
    DerivativeSeries takenSeries() && {
        Derivatives& taken = motion && sharesDerivatives ? motion->derivatives : valveDerivatives;
        return {std::move(taken.velocity), std::move(taken.acceleration)};
    }
};

// What a preparation makes: the valve and seat lifts at their positions (Lifts: what a card
// reads of its lobes), with the derivatives the facts read (Facts), the cam's motion alone
// (Turning: what an analysis of the turning cam alone reads), or everything (FactsAndTurning).
enum class Preparation { Lifts, Facts, Turning, FactsAndTurning };

// `profile` prepared under `options` and `conventions` as `what` asks; why not when a table's
// angles no longer increase once turned into the reported degrees, or (with the motion) into cam
// degrees, naming the line (anglesStillIncrease).
Result<PreparedProfile> prepareProfile(const ReadProfile& profile, const FactsOptions& options,
                                       const Conventions& conventions, Preparation what);

} // namespace profile
