/*
 * Walks outward from the peak to the first row past the height, interpolates linearly there, and
 * turns that row and fraction into a position.
 */
#include "analysis/Crossings.h"

namespace profile {

namespace {

bool past(double lift, double h, CrossingRule rule) {
    return rule == CrossingRule::Below ? lift < h : lift <= h;
}

} // namespace

std::optional<Crossing> openingCrossing(std::span<const double> v, std::size_t peak, double h,
                                        CrossingRule rule) {
    for (std::size_t i = peak; i-- > 0;) {
        if (past(v[i], h, rule)) {
            // If the peak is not past h, neither is row i + 1, so the divisor is positive: lifts 2
            // and 6 with h = 3 give 0.25.
            return Crossing{i, (h - v[i]) / (v[i + 1] - v[i])};
        }
    }
    return std::nullopt;
}

std::optional<Crossing> closingCrossing(std::span<const double> v, std::size_t peak, double h,
                                        CrossingRule rule) {
    for (std::size_t j = peak + 1; j < v.size(); ++j) {
        if (past(v[j], h, rule)) {
            // The fraction counts from the higher row, j - 1: lifts 6 and 2 with h = 3 give 0.75.
            return Crossing{j - 1, (v[j - 1] - h) / (v[j - 1] - v[j])};
        }
    }
    return std::nullopt;
}

double positionOf(const Crossing& crossing, const Positions& positions) {
    if (positions.even()) {
        return positions.start + crossing.index() * positions.step;
    }
    const RowAngles t = positions.angles;
    const std::size_t i = crossing.row;
    // The offset cancels within a step, so it is added once.
    return t[i] + positions.offset + crossing.fraction * (t[i + 1] - t[i]);
}

} // namespace profile
