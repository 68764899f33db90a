/*
 * Measures how far a source profile's lift lies from a reference's and places the reference's
 * facts on the source's axis. compareProfiles drives it: two profiles without angles are paired by
 * an index shift, while a table on either side sends both through interpolation on angles. Both
 * routes give deviations with NaN outside a half-open overlap, from which one shared loop takes
 * the largest deviation and the root mean square. referencePositions rebuilds the reference's axis
 * from the shift or angle shift the comparison stored.
 */
#include "analysis/ProfileComparison.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace profile {

std::ptrdiff_t alignmentShift(std::size_t sourcePeak, std::size_t referencePeak,
                              Alignment alignment) {
    // Both peaks are cast to signed before subtracting, since the shift can be negative: a source
    // peak at 10 and a reference peak at 7 give -3.
    return alignment == Alignment::Peaks ? static_cast<std::ptrdiff_t>(referencePeak) -
                                               static_cast<std::ptrdiff_t>(sourcePeak)
                                         : 0;
}

Deviations deviations(std::span<const double> source, std::span<const double> reference,
                      std::ptrdiff_t shift) {
    Deviations deviation{
        std::vector<double>(source.size(), std::numeric_limits<double>::quiet_NaN()), 0, 0};
    // The overlap: 0 <= k < n and 0 <= k + shift < m.
    const std::ptrdiff_t first = std::max<std::ptrdiff_t>(0, -shift);
    // With 5 source lines, 4 reference lines and a shift of 1, k runs from 0 to 2; with a shift of
    // -2 it runs from 2 to 4, as 4 + 2 is past the source's end.
    const std::ptrdiff_t end = std::min(static_cast<std::ptrdiff_t>(source.size()),
                                        static_cast<std::ptrdiff_t>(reference.size()) - shift);
    for (std::ptrdiff_t k = first; k < end; ++k) {
        deviation.values[static_cast<std::size_t>(k)] =
            source[static_cast<std::size_t>(k)] - reference[static_cast<std::size_t>(k + shift)];
    }
    // Without an overlap first can exceed end; leaving both at 0 keeps the unsigned end - first in
    // compareProfiles at 0 instead of wrapping.
    if (first < end) {
        deviation.first = static_cast<std::size_t>(first);
        deviation.end = static_cast<std::size_t>(end);
    }
    return deviation;
}

// One forward pass over both profiles: the reference row j never steps back, so both sets of
// angles must increase.
Deviations deviationsOnAngles(std::span<const double> source, RowAngles sourceAngles,
                              std::span<const double> reference, RowAngles referenceAngles,
                              double sourceAnchor, double referenceAnchor) {
    Deviations deviation{
        std::vector<double>(source.size(), std::numeric_limits<double>::quiet_NaN()), 0, 0};
    std::size_t j = 0; // the reference row at or before the angle
    for (std::size_t k = 0; k < source.size() && !referenceAngles.empty(); ++k) {
        const double angle = referenceAnchor + (sourceAngles[k] - sourceAnchor);
        // Written as a negation so that a NaN angle is skipped too.
        if (!(angle >= referenceAngles.front())) {
            continue;
        }
        if (angle > referenceAngles.back()) {
            break;
        }
        // Equal bounds mean no row has been taken yet, so first is set once.
        if (deviation.first == deviation.end) {
            deviation.first = k;
        }
        deviation.end = k + 1;
        while (j + 1 < referenceAngles.size() && referenceAngles[j + 1] <= angle) {
            ++j;
        }
        // An exact match takes the reference lift as it is, which also keeps j + 1 from being read
        // past the last row. Otherwise, with reference lifts 1 and 3 at angles 10 and 20, an angle
        // of 15 gives 1 + 0.5 * 2 = 2.
        const double at = referenceAngles[j] == angle
                              ? reference[j]
                              : reference[j] + (angle - referenceAngles[j]) /
                                                   (referenceAngles[j + 1] - referenceAngles[j]) *
                                                   (reference[j + 1] - reference[j]);
        deviation.values[k] = source[k] - at;
    }
    return deviation;
}

std::vector<double> evenAngles(std::size_t count, const FactsOptions& options) {
    const double step = options.step.value_or(1.0);
    const double start = firstPosition(options);
    std::vector<double> angles(count);
    for (std::size_t i = 0; i < count; ++i) {
        angles[i] = start + static_cast<double>(i) * step;
    }
    return angles;
}

Positions referencePositions(const Comparison& comparison, const FactsOptions& options,
                             RowAngles referenceAngles) {
    const double step = options.step.value_or(1.0);
    if (!comparison.angleShift) {
        const double first = -static_cast<double>(comparison.shift);
        return {firstPosition(options) + first * step, step, {}, 0};
    }
    if (!referenceAngles.empty()) {
        return tablePositions(referenceAngles, *comparison.angleShift);
    }
    return {firstPosition(options) + *comparison.angleShift, step, {}, 0};
}

Comparison compareProfiles(std::span<const double> source, const ProfileFacts& sourceFacts,
                           std::span<const double> reference, std::size_t referencePeak,
                           const FactsOptions& options, Alignment alignment, RowAngles sourceAngles,
                           RowAngles referenceAngles) {
    Comparison comparison;
    comparison.alignment = alignment;
    Deviations deviation;
    std::vector<double> positions; // the source's, on angles
    if (sourceAngles.empty() && referenceAngles.empty()) {
        comparison.shift = alignmentShift(sourceFacts.peak, referencePeak, alignment);
        deviation = deviations(source, reference, comparison.shift);
        comparison.reference =
            profileFacts(reference, referencePeak, options, -static_cast<double>(comparison.shift));
    } else {
        const std::vector<double> evenSource =
            sourceAngles.empty() ? evenAngles(source.size(), options) : std::vector<double>{};
        const std::vector<double> evenReference =
            referenceAngles.empty() ? evenAngles(reference.size(), options) : std::vector<double>{};
        const RowAngles s = sourceAngles.empty() ? RowAngles(evenSource) : sourceAngles;
        const RowAngles r = referenceAngles.empty() ? RowAngles(evenReference) : referenceAngles;
        const bool peaks = alignment == Alignment::Peaks;
        // With both anchors 0 the line alignment leaves the angles unmoved, so rows meet where
        // their angles are equal.
        const double sourceAnchor = peaks ? s[sourceFacts.peak] : 0.0;
        const double referenceAnchor = peaks ? r[referencePeak] : 0.0;
        const double angleShift = sourceAnchor - referenceAnchor;
        comparison.angleShift = angleShift;
        deviation = deviationsOnAngles(source, s, reference, r, sourceAnchor, referenceAnchor);
        comparison.reference = tableFacts(reference, r, referencePeak, options, angleShift);
        // Copied, because s may view evenSource, which ends with this block.
        positions.assign(s.begin(), s.end());
    }
    const double step = options.step.value_or(1.0);
    const auto positionOf = [&](std::size_t k) {
        return positions.empty() ? sourceFacts.start + static_cast<double>(k) * step : positions[k];
    };
    double sumOfSquares = 0;
    // Over the overlap, the largest deviation in magnitude, the first of equals; a deviation whose
    // overflow lost its sign (NaN) is the largest, as in the facts' extremes.
    comparison.overlap = deviation.end - deviation.first;
    comparison.largest = {std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::quiet_NaN()};
    for (std::size_t k = deviation.first; k < deviation.end; ++k) {
        const double d = deviation.values[k];
        const bool first = k == deviation.first;
        // A comparison with NaN is false, so NaN has to be tested for explicitly on both sides.
        if (first || (!std::isnan(comparison.largest.value) &&
                      (std::isnan(d) || std::fabs(d) > std::fabs(comparison.largest.value)))) {
            comparison.largest = {d, positionOf(k)};
        }
        sumOfSquares += d * d;
    }
    // An empty overlap divides 0 by 0, which gives the NaN that stands for no result.
    comparison.rms = std::sqrt(sumOfSquares / static_cast<double>(comparison.overlap));
    return comparison;
}

} // namespace profile
