#include "analysis/CamCard.h"

#include "analysis/Crossings.h"
#include "analysis/Derivatives.h"
#include "analysis/LiftArea.h"

#include <algorithm>
#include <cmath>

namespace profile {

namespace {

// Where a lobe opens and closes at one height, as positions; none on a side it does not cross.
struct LobeCrossings {
    std::optional<double> opens;
    std::optional<double> closes;
};

// A lobe read for its card: its valve lift, its seat lift (not clamped), and its positions in its
// own degrees.
struct ReadLobe {
    std::vector<double> valve;
    std::vector<double> seat;
    Positions positions;
    std::size_t peak = 0;
};

ReadLobe readLobe(const CardLobe& lobe, const FactsOptions& options) {
    const Conventions conventions{std::nullopt, lobe.rocker, lobe.lash};
    ReadLobe read{valveLifts(lobe.lifts, conventions), seatLifts(lobe.lifts, conventions),
                  positionsOf(options, lobe.angles), lobe.peak};
    return read;
}

std::optional<double> positionOf(const std::optional<Crossing>& crossing,
                                 const Positions& positions) {
    return crossing ? std::optional(profile::positionOf(*crossing, positions)) : std::nullopt;
}

// The valve's crossings at `height`, as the facts find them.
LobeCrossings crossingsAt(const ReadLobe& lobe, double height) {
    if (height > lobe.valve[lobe.peak]) {
        return {};
    }
    return {positionOf(openingCrossing(lobe.valve, lobe.peak, height), lobe.positions),
            positionOf(closingCrossing(lobe.valve, lobe.peak, height), lobe.positions)};
}

// Where the valve leaves and meets its seat.
LobeCrossings seatOf(const ReadLobe& lobe) {
    const SeatCrossings seat = seatCrossings(lobe.seat, lobe.peak);
    return {positionOf(seat.opens, lobe.positions), positionOf(seat.closes, lobe.positions)};
}

// The midpoint of the lobe's crossings at the centre height, or why there is none.
Expected<double, std::string> centreOf(const ReadLobe& lobe, double height) {
    using Centre = Expected<double, std::string>;
    const LobeCrossings crossings = crossingsAt(lobe, height);
    if (!crossings.opens || !crossings.closes) {
        const char* side = !crossings.opens && !crossings.closes ? "on either side of its peak"
                           : !crossings.opens                    ? "before its peak"
                                                                 : "after its peak";
        return Centre::failure("the valve lift does not fall below the centre height " +
                               formatFact(height) + " " + side + ", so the lobe cannot be phased");
    }
    return (*crossings.opens + *crossings.closes) / 2;
}

// The crank angle of a lobe angle t: x(t) = offset + sign * factor * t, after TDC for the intake
// (sign 1) and before TDC for the exhaust (sign -1).
struct CrankAxis {
    double offset = 0;
    double factor = 2;
    double sign = 1;

    double at(double t) const { return offset + sign * factor * t; }
    std::optional<double> at(const std::optional<double>& t) const {
        return t ? std::optional(at(*t)) : std::nullopt;
    }
    // The lobe angle at crank angle 0.
    double zero() const { return -offset / (sign * factor); }
};

// The whole cycles that put the crank angle `c` into (-360, 360].
double cycleShift(double c) {
    return 720 * std::floor((360 - c) / 720);
}

// The crank axes of both lobes, centred at `intakeCentre` and `exhaustCentre` (lobe angles).
struct CrankAxes {
    CrankAxis intake;
    CrankAxis exhaust;
};

CrankAxes phase(const Phasing& phasing, double factor, double intakeCentre, double exhaustCentre) {
    if (const auto* tdc = std::get_if<OverlapTdc>(&phasing)) {
        const double intake = factor * (intakeCentre - tdc->tdc);
        const double exhaust = factor * (tdc->tdc - exhaustCentre);
        return {{-factor * tdc->tdc + cycleShift(intake), factor, 1},
                {factor * tdc->tdc + cycleShift(exhaust), factor, -1}};
    }
    const Centrelines& lines = std::get<Centrelines>(phasing);
    const double ecl = lines.ecl ? *lines.ecl : 2 * lines.lsa.value_or(0) - lines.icl;
    return {{lines.icl - factor * intakeCentre, factor, 1},
            {ecl + factor * exhaustCentre, factor, -1}};
}

// The events of both valves at one height (none: the seat).
CardEvents cardEvents(std::optional<double> height, const LobeCrossings& intake,
                      const LobeCrossings& exhaust, const CrankAxes& axes) {
    CardEvents events;
    events.height = height;
    const auto minus = [](const std::optional<double>& value) {
        return value ? std::optional(-*value) : std::nullopt;
    };
    const auto afterBdc = [](const std::optional<double>& value) {
        return value ? std::optional(*value - 180) : std::nullopt;
    };
    events.ivo = minus(axes.intake.at(intake.opens));
    events.ivc = afterBdc(axes.intake.at(intake.closes));
    events.evo = afterBdc(axes.exhaust.at(exhaust.opens));
    events.evc = minus(axes.exhaust.at(exhaust.closes));
    if (intake.opens && intake.closes) {
        events.intakeDuration = axes.intake.factor * (*intake.closes - *intake.opens);
    }
    if (exhaust.opens && exhaust.closes) {
        events.exhaustDuration = axes.exhaust.factor * (*exhaust.closes - *exhaust.opens);
    }
    if (events.ivo && events.evc) {
        events.overlap = *events.ivo + *events.evc;
    }
    return events;
}

// The valve lift at lobe angle t, interpolated linearly between rows; none outside them.
std::optional<double> liftAt(const ReadLobe& lobe, double t) {
    const std::vector<double>& v = lobe.valve;
    const Positions& p = lobe.positions;
    const std::size_t last = v.size() - 1;
    if (!(t >= p.at(0) && t <= p.at(last))) {
        return std::nullopt;
    }
    std::size_t row = 0;
    if (p.even()) {
        row = std::min(static_cast<std::size_t>((t - p.start) / p.step), last);
    } else {
        row = static_cast<std::size_t>(std::upper_bound(p.angles.begin(), p.angles.end(), t) -
                                       p.angles.begin() - 1);
    }
    const double at = p.at(row);
    if (row == last || t == at) {
        return v[row];
    }
    const double fraction = (t - at) / (p.at(row + 1) - at);
    return v[row] + fraction * (v[row + 1] - v[row]);
}

std::optional<LiftArea> crankArea(const ReadLobe& lobe, double factor) {
    const std::optional<LiftArea> area = liftArea(lobe.seat, lobe.positions, lobe.peak);
    return area ? std::optional(scaledArea(*area, factor)) : std::nullopt;
}

} // namespace

Expected<CamCard, CardFailure> camCard(const CardLobe& intake, const CardLobe& exhaust,
                                       const CardOptions& options) {
    using Card = Expected<CamCard, CardFailure>;
    const ReadLobe in = readLobe(intake, options.facts);
    const ReadLobe ex = readLobe(exhaust, options.facts);
    CamCard card;
    card.centreHeight = options.centreHeight.value_or(options.facts.heights.front());
    const Expected<double, std::string> intakeCentre = centreOf(in, card.centreHeight);
    if (!intakeCentre) {
        return Card::failure(CardFailure{CardValve::Intake, intakeCentre.error()});
    }
    const Expected<double, std::string> exhaustCentre = centreOf(ex, card.centreHeight);
    if (!exhaustCentre) {
        return Card::failure(CardFailure{CardValve::Exhaust, exhaustCentre.error()});
    }
    const double factor = options.degrees == DegreeKind::Cam ? 2 : 1;
    const CrankAxes axes = phase(options.phasing, factor, *intakeCentre, *exhaustCentre);
    card.icl = axes.intake.at(*intakeCentre);
    card.ecl = axes.exhaust.at(*exhaustCentre);
    card.lsa = (card.icl + card.ecl) / 2;
    card.advance = card.lsa - card.icl;
    card.intakePeak = axes.intake.at(in.positions.at(in.peak));
    card.exhaustPeak = axes.exhaust.at(ex.positions.at(ex.peak));
    card.intakeLiftAtTdc = liftAt(in, axes.intake.zero());
    card.exhaustLiftAtTdc = liftAt(ex, axes.exhaust.zero());
    card.events.push_back(cardEvents(std::nullopt, seatOf(in), seatOf(ex), axes));
    for (const double height : options.facts.heights) {
        card.events.push_back(
            cardEvents(height, crossingsAt(in, height), crossingsAt(ex, height), axes));
    }
    card.intakeArea = crankArea(in, factor);
    card.exhaustArea = crankArea(ex, factor);
    return card;
}

} // namespace profile
