#pragma once

#include "analysis/Derivatives.h"

#include <cstddef>
#include <optional>
#include <span>

// Where a lift passes a height on each side of its peak: what the valve events, the seat and the
// lift area share.
namespace profile {

// Where the lift crosses a height between row `row` and the next, `fraction` of the way.
struct Crossing {
    std::size_t row;
    double fraction;

    double index() const { return static_cast<double>(row) + fraction; }
};

// Which rows lie past a crossing: those below the height (a valve event), or those at or below it
// (the seat, where a row exactly on the height is the crossing itself).
enum class CrossingRule { Below, AtOrBelow };

// From the peak back, the first row past `h` and where the lift rises through it after that row;
// none when every row before the peak stays above.
std::optional<Crossing> openingCrossing(std::span<const double> v, std::size_t peak, double h,
                                        CrossingRule rule = CrossingRule::Below);

// After the peak, the first row past `h` and where the lift falls through it before that row;
// none when every row after the peak stays above.
std::optional<Crossing> closingCrossing(std::span<const double> v, std::size_t peak, double h,
                                        CrossingRule rule = CrossingRule::Below);

// A crossing's position: along the even axis by its fractional index, or between its rows'
// angles.
double positionOf(const Crossing& crossing, const Positions& positions);

} // namespace profile
