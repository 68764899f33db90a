#pragma once

#include "analysis/ProfileFacts.h"

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

// The derivatives of a profile by index, on even steps or on a table's own angles: what the facts,
// the plot's series and the resolution share.
namespace profile {

// Where each index of a profile lies: evenly at start + index * step, or at a table's own angle
// moved on by `offset`.
struct Positions {
    double start = 0;
    double step = 1;
    RowAngles angles; // empty: even
    double offset = 0;

    bool even() const { return angles.empty(); }
    double at(std::size_t index) const {
        return even() ? start + static_cast<double>(index) * step : angles[index] + offset;
    }
};

// Where the first line stands: at the options' start with a step, else at 1, so that positions
// in lines are the lines' numbers as an editor counts them.
inline constexpr double kFirstLinePosition = 1;
inline double firstPosition(const FactsOptions& options) {
    return options.step ? options.start : kFirstLinePosition;
}

// The positions of a table's `angles` moved on by `offset`: even, with the first angle as the
// start, when every step is equal (and there are two rows or more).
Positions tablePositions(RowAngles angles, double offset);

// Each derivative per degree by index, NaN where it is not defined, and the indices [begin, end)
// where it is.
struct Derivatives {
    std::vector<double> velocity;
    std::vector<double> acceleration;
    std::vector<double> jerk;
    std::size_t begin = 0, end = 0;         // velocity and acceleration
    std::size_t jerkBegin = 0, jerkEnd = 0; // jerk
    // Smoothed on a table's angles: the indices, in order, whose window's angles crowd too close
    // beside a long step for the fit to be reached to within 1e-7 of each derivative (or 1e-13 of
    // the largest, where one is near 0); their derivatives are NaN and unknown, not overflows.
    std::vector<std::size_t> crowded;
};

// The positions of a profile's indices: a table's angles, else even from the options' step and
// start (lines from 1 without a step).
Positions positionsOf(const FactsOptions& options, RowAngles angles);

// By central differences, or from the cubic fitted by least squares to each window of
// `smoothing` lines, at its centre.
Derivatives derivativesOf(std::span<const double> values, const Positions& positions,
                          std::optional<int> smoothing);

} // namespace profile
