#pragma once

#include "analysis/Crossings.h"
#include "analysis/Derivatives.h"
#include "analysis/LiftUnits.h"
#include "analysis/ProfileFacts.h"

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

// Where the valve leaves and meets its seat, and the area under its lift in between.
namespace profile {

// The valve's lift before it rests on the seat: R s - L for each lobe lift s, not clamped at 0
// (the lifts themselves when R is 1 and L 0), but 0 wherever it lies within the seat tolerance
// of 0 (seatTolerance, of the lift at `peak`, the largest).
std::vector<double> seatLifts(std::span<const double> lifts, const Conventions& conventions,
                              std::size_t peak);

// The crossings of `seat` (seatLifts) through 0 on each side of `peak`, under the rule "at or
// below 0" (a row at exactly 0 is the crossing); none on a side where the valve does not reach its
// seat, and on both where it never lifts (the peak at or below 0).
struct SeatCrossings {
    std::optional<Crossing> opens;
    std::optional<Crossing> closes;
};
SeatCrossings seatCrossings(std::span<const double> seat, std::size_t peak);

// The area under `seat` (seatLifts) at `positions`, by trapezoids: from the seat opening (or the
// first row where there is none) to the peak, and from the peak to the seat closing (or the last
// row), each end segment cut at its crossing; none where the valve never lifts.
std::optional<LiftArea> liftArea(std::span<const double> seat, const Positions& positions,
                                 std::size_t peak);

// The same area in crank degrees when `positions` count cam degrees (`factor` 2), else as it is.
LiftArea scaledArea(const LiftArea& area, double factor);

} // namespace profile
