#include "analysis/ProfileComparison.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace profile {

namespace {

std::optional<double> difference(const std::optional<double>& source,
                                 const std::optional<double>& reference) {
    return source && reference ? std::optional(*source - *reference) : std::nullopt;
}

std::optional<double> difference(const std::optional<LocatedValue>& source,
                                 const std::optional<LocatedValue>& reference) {
    return source && reference ? std::optional(source->value - reference->value) : std::nullopt;
}

FactsDifferences::Flank flankDifferences(const FlankFacts& source, const FlankFacts& reference) {
    return {difference(source.velocity, reference.velocity),
            difference(source.accelerationMax, reference.accelerationMax),
            difference(source.accelerationMin, reference.accelerationMin),
            difference(source.jerk, reference.jerk)};
}

FactsDifferences factsDifferences(const ProfileFacts& source, const ProfileFacts& reference) {
    FactsDifferences differences;
    differences.peakLift = source.peakLift - reference.peakLift;
    for (std::size_t i = 0; i < source.events.size() && i < reference.events.size(); ++i) {
        const ValveEvent& s = source.events[i];
        const ValveEvent& r = reference.events[i];
        differences.events.push_back(
            {s.height, difference(s.opens, r.opens), difference(s.closes, r.closes),
             difference(s.duration, r.duration), difference(s.centre, r.centre),
             difference(s.centreOffset, r.centreOffset)});
    }
    differences.opening = flankDifferences(source.opening, reference.opening);
    differences.closing = flankDifferences(source.closing, reference.closing);
    return differences;
}

} // namespace

std::ptrdiff_t alignmentShift(std::size_t sourcePeak, std::size_t referencePeak,
                              Alignment alignment) {
    return alignment == Alignment::Peaks ? static_cast<std::ptrdiff_t>(referencePeak) -
                                               static_cast<std::ptrdiff_t>(sourcePeak)
                                         : 0;
}

std::vector<double> deviations(std::span<const double> source, std::span<const double> reference,
                               std::ptrdiff_t shift) {
    std::vector<double> deviation(source.size(), std::numeric_limits<double>::quiet_NaN());
    // The overlap: 0 <= k < n and 0 <= k + shift < m.
    const std::ptrdiff_t first = std::max<std::ptrdiff_t>(0, -shift);
    const std::ptrdiff_t end = std::min(static_cast<std::ptrdiff_t>(source.size()),
                                        static_cast<std::ptrdiff_t>(reference.size()) - shift);
    for (std::ptrdiff_t k = first; k < end; ++k) {
        deviation[static_cast<std::size_t>(k)] =
            source[static_cast<std::size_t>(k)] - reference[static_cast<std::size_t>(k + shift)];
    }
    return deviation;
}

Comparison compareProfiles(std::span<const double> source, const ProfileFacts& sourceFacts,
                           std::span<const double> reference, std::size_t referencePeak,
                           const FactsOptions& options, Alignment alignment) {
    Comparison comparison;
    comparison.alignment = alignment;
    comparison.shift = alignmentShift(sourceFacts.peak, referencePeak, alignment);
    const double step = options.step.value_or(1.0);
    double sumOfSquares = 0;
    // The source's values are finite: NaN marks the indices outside the overlap.
    const std::vector<double> deviation = deviations(source, reference, comparison.shift);
    for (std::size_t k = 0; k < deviation.size(); ++k) {
        if (std::isnan(deviation[k])) {
            continue;
        }
        if (comparison.overlap++ == 0 ||
            std::fabs(deviation[k]) > std::fabs(comparison.largest.value)) {
            comparison.largest = {deviation[k], sourceFacts.start + static_cast<double>(k) * step};
        }
        sumOfSquares += deviation[k] * deviation[k];
    }
    comparison.rms = std::sqrt(sumOfSquares / static_cast<double>(comparison.overlap));
    comparison.reference =
        profileFacts(reference, referencePeak, options, -static_cast<double>(comparison.shift));
    comparison.differences = factsDifferences(sourceFacts, comparison.reference);
    return comparison;
}

} // namespace profile
