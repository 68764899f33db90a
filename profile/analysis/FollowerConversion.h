#pragma once

#include "analysis/Follower.h"
#include "analysis/LiftUnits.h"
#include "analysis/ProfileFacts.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The lift another follower would see on the cam a profile was ground for, and the path of the
// grinding wheel's centre: both found on the cam's surface as the outline gives it.
namespace profile {

struct PreparedProfile;
struct CamMotion;

// Whether the lines at `motion`'s positions cover a whole turn: from the first to the last, and
// one mean step on, at least 360 cam degrees.
bool coversATurn(const CamMotion& motion, std::size_t lines);

// What a profile is converted to: a flat-faced follower, a roller of radius `radius` (0: a knife
// edge), or a grinding wheel of radius `radius`, which runs on the cam as a roller does. Lengths
// in the lift unit.
struct ConversionTarget {
    enum class Kind { Flat, Roller, Wheel };
    Kind kind = Kind::Flat;
    double radius = 0;
};

// The target of `kind` with its radius as written, a length as parseLength reads it under `unit`:
// none for a flat face, 0 or more for a roller (0: a knife edge), greater than 0 for the wheel.
// None when the radius does not fit the target.
std::optional<ConversionTarget> parseConversionTarget(ConversionTarget::Kind kind,
                                                      std::optional<std::string_view> radius,
                                                      std::optional<LiftUnit> unit);

// One row of a conversion: the profile's line, its angle in the file's degrees, the lift the
// target follower sees there, and what the CSV gives: that lift, or for the wheel the distance of
// its centre from the cam's axis.
struct ConvertedRow {
    std::size_t line;
    double angle;
    double lift;
    double value;
};

// The conversion of a prepared profile's lobe lifts, measured by `source` on its base circle, on
// its motion (which it must have), to `target`, on the surface
// the outline gives: a flat face at the angle psi of its axis e(psi) lifts to the largest Q . e
// over the surface points Q less Rb; a roller of radius RR (or the wheel) stands at the largest
// distance d along e at which its circle touches the surface, lifting to d - (Rb + RR) (the wheel:
// d itself). Between surface points the support function or the distance of the circle's centre
// follows the cubic Hermite on its slopes there. A row per line whose contact lies on that
// surface: a profile covering less than a turn leaves out the rows whose contact lies beyond it,
// and a surface beyond the range of double those it cannot give.
std::vector<ConvertedRow> convertFollower(const PreparedProfile& profile, const Follower& source,
                                          const ConversionTarget& target);

// Why a conversion has no row.
inline constexpr std::string_view kNoConvertedRows =
    "no line's contact lies on the surface the lines give";

// The header a conversion's CSV starts with: "angle,lift", or for the wheel "angle,centre".
std::string_view convertedHeader(const ConversionTarget& target);

// The conversion as CSV: its header, then one row per line, numbers in their round-trip form
// (roundTripText; beyond the range of double, overflowWord), each line ended by "\n".
std::string convertedCsv(const std::vector<ConvertedRow>& rows, const ConversionTarget& target);

} // namespace profile
