#pragma once

#include "analysis/Derivatives.h"
#include "analysis/ProfileFacts.h"

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

// A profile against a reference profile: how far its lift deviates where the two overlap, and how
// its facts differ from the reference's on one axis of positions.
namespace profile {

// How source lines are paired with reference lines: peak with peak, or line with line.
enum class Alignment { Peaks, Lines };

// A source profile v (peak P) against a reference r (peak Q). Source index k pairs with reference
// index k + shift (shift = Q - P for peaks, 0 for lines) over the overlap, the indices where both
// exist, which is never empty. When either is a table, each source row is paired instead with the
// reference interpolated linearly at the row's angle, the reference's angles moved on by
// angleShift (the source's peak angle minus the reference's for peaks, 0 for lines); the overlap
// is then the source rows within the reference's moved range, empty only for lines.
struct Comparison {
    Alignment alignment = Alignment::Peaks;
    std::ptrdiff_t shift = 0;         // by lines; 0 on angles
    std::optional<double> angleShift; // on angles
    std::size_t overlap = 0;
    // d[k] = v[k] - r[k + shift] over the overlap: the largest in magnitude (its sign kept, ties to
    // the lowest k) at the source's position of k, and the root mean square; NaN for an empty
    // overlap.
    LocatedValue largest{0, 0};
    double rms = 0;
    // The reference's facts under the same options, its line j placed at source index j - shift,
    // so that every position lies on the source's axis; its peak index is its own line. The
    // differences of the facts are the fact table's (factTable), row by row.
    ProfileFacts reference;
};

// Where a compared reference's rows lie on the source's axis, as its facts in `comparison` place
// them: its lines moved by the shift, or its angles (`referenceAngles`, or its even lines under
// `options`) by the angle shift.
Positions referencePositions(const Comparison& comparison, const FactsOptions& options,
                             RowAngles referenceAngles);

// The shift that pairs source index k with reference index k + shift: referencePeak - sourcePeak
// for peaks, 0 for lines.
std::ptrdiff_t alignmentShift(std::size_t sourcePeak, std::size_t referencePeak,
                              Alignment alignment);

// A deviation at each source index, over the overlap [first, end) of indices (NaN elsewhere; NaN
// inside only where an overflow lost its sign).
struct Deviations {
    std::vector<double> values;
    std::size_t first = 0;
    std::size_t end = 0;
};

// The deviation at each source index k: source[k] - reference[k + shift] over the overlap.
Deviations deviations(std::span<const double> source, std::span<const double> reference,
                      std::ptrdiff_t shift);

// The deviation at each source row: source[k] minus the reference interpolated linearly where the
// row's angle a meets it, at referenceAnchor + (a - sourceAnchor) on its own angles (so that
// sourceAnchor meets referenceAnchor exactly), over the rows within the reference's range.
Deviations deviationsOnAngles(std::span<const double> source, RowAngles sourceAngles,
                              std::span<const double> reference, RowAngles referenceAngles,
                              double sourceAnchor, double referenceAnchor);

// The angles of a profile of `count` lines without a table's: start + index * step under
// `options` (step 1 without one).
std::vector<double> evenAngles(std::size_t count, const FactsOptions& options);

// Compares `source` split at `sourcePeak` with `reference` split at `referencePeak` (both valid
// peaks of finite values, as the split gives them) under the facts options of `sourceFacts`, the
// source's facts under `options`. A table's own angles come in `sourceAngles` or
// `referenceAngles` (empty for a one-column profile); with either, both compare on angles, a
// one-column profile's from evenAngles. Computed in double precision as written; beyond the range
// of double a result is an infinity (or NaN), as in the facts.
Comparison compareProfiles(std::span<const double> source, const ProfileFacts& sourceFacts,
                           std::span<const double> reference, std::size_t referencePeak,
                           const FactsOptions& options, Alignment alignment,
                           RowAngles sourceAngles = {}, RowAngles referenceAngles = {});

} // namespace profile
