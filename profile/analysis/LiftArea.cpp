/*
 * Turns cam lifts into lifts at the seat and integrates them over position on either side of the
 * peak, with the mean lift and fullness between the crossings. The seat lifts come first, as the
 * crossings and the area are both taken from them. One peak index serves throughout and must lie
 * within the lifts.
 */
#include "analysis/LiftArea.h"

#include <cmath>

namespace profile {

namespace {

// The distance from row k to row k + 1.
double gap(const Positions& positions, std::size_t k) {
    return positions.even() ? positions.step : positions.angles[k + 1] - positions.angles[k];
}

// The distance from the opening crossing to the closing one.
double seatDuration(const Crossing& opens, const Crossing& closes, const Positions& positions) {
    // On even spacing the difference of fractional indices is enough, so neither end's position is
    // needed.
    if (positions.even()) {
        return (closes.index() - opens.index()) * positions.step;
    }
    return positionOf(closes, positions) - positionOf(opens, positions);
}

// The trapezoids of `seat` from row `first` to row `last`.
double trapezoids(std::span<const double> seat, const Positions& positions, std::size_t first,
                  std::size_t last) {
    double sum = 0;
    for (std::size_t k = first; k < last; ++k) {
        sum += 0.5 * (seat[k] + seat[k + 1]) * gap(positions, k);
    }
    return sum;
}

} // namespace

std::vector<double> seatLifts(std::span<const double> lifts, const Conventions& conventions,
                              std::size_t peak) {
    const bool plain = conventions.rocker == 1 && conventions.lash == 0;
    const auto seated = [&](double lift) {
        return plain ? lift : conventions.rocker * lift - conventions.lash;
    };
    // The tolerance comes from the peak's seated lift, after rocker and lash, so that it is on the
    // scale of the values it is compared with.
    const double tolerance = seatTolerance(conventions, seated(lifts[peak]));
    std::vector<double> seat(lifts.size());
    for (std::size_t i = 0; i < lifts.size(); ++i) {
        const double lift = seated(lifts[i]);
        seat[i] = std::fabs(lift) <= tolerance ? 0.0 : lift;
    }
    return seat;
}

SeatCrossings seatCrossings(std::span<const double> seat, std::size_t peak) {
    // Written as a negation so that a NaN peak is refused along with a zero or negative one.
    if (!(seat[peak] > 0)) {
        return {};
    }
    return {openingCrossing(seat, peak, 0, CrossingRule::AtOrBelow),
            closingCrossing(seat, peak, 0, CrossingRule::AtOrBelow)};
}

std::optional<LiftArea> liftArea(std::span<const double> seat, const Positions& positions,
                                 std::size_t peak) {
    if (!(seat[peak] > 0)) {
        return std::nullopt;
    }
    const SeatCrossings crossings = seatCrossings(seat, peak);
    LiftArea area;
    if (const std::optional<Crossing>& opens = crossings.opens) {
        const std::size_t row = opens->row;
        // The part interval is a triangle from the crossing up to the first row above zero: lifts
        // -1 and 3 at a gap of 2 cross at fraction 0.25, giving 0.5 * 3 * 0.75 * 2 = 2.25, where
        // the whole trapezoid would let the negative lift take some away.
        area.opening = 0.5 * seat[row + 1] * (1 - opens->fraction) * gap(positions, row) +
                       trapezoids(seat, positions, row + 1, peak);
    } else {
        area.opening = trapezoids(seat, positions, 0, peak);
    }
    if (const std::optional<Crossing>& closes = crossings.closes) {
        const std::size_t row = closes->row;
        area.closing = trapezoids(seat, positions, peak, row) +
                       0.5 * seat[row] * closes->fraction * gap(positions, row);
    } else {
        area.closing = trapezoids(seat, positions, peak, seat.size() - 1);
    }
    area.total = area.opening + area.closing;
    // Without both crossings there is no duration to divide by, though the areas still stand.
    if (crossings.opens && crossings.closes) {
        const double duration = seatDuration(*crossings.opens, *crossings.closes, positions);
        area.meanLift = area.total / duration;
        area.fullness = area.total / (seat[peak] * duration);
    }
    return area;
}

LiftArea scaledArea(const LiftArea& area, double factor) {
    // The factor stretches the position axis: duration grows with area, so their quotients stay as
    // they are.
    return {area.opening * factor, area.closing * factor, area.total * factor, area.meanLift,
            area.fullness};
}

} // namespace profile
