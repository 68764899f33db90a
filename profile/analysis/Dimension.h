#pragma once

#include <string_view>

// What a fact measures: the one thing each producer of a fact says of its unit.
namespace profile {

// What a fact measures, from which each rendering takes its unit: a length in the lift unit, per
// angle to the power `perAngle` (a velocity 1, an acceleration 2, a jerk 3; an area, a length
// times an angle, -1); an angle, in the positions' unit; a pure number, or a line's index (from 0,
// as JSON says it; people read the line's number, from 1).
struct Dimension {
    // Angle: a position; Degrees: plain; Fixed: the unit `fixed` whatever the lifts' ("N", "MPa")
    enum class Kind { Number, Index, Length, Angle, Degrees, Fixed };
    Kind kind = Kind::Number;
    int perAngle = 0;            // for lengths
    std::string_view fixed = {}; // for fixed units

    bool operator==(const Dimension&) const = default;
};

inline constexpr Dimension kLength{Dimension::Kind::Length, 0};
inline constexpr Dimension kAngle{Dimension::Kind::Angle, 0};
inline constexpr Dimension kDegrees{Dimension::Kind::Degrees, 0};
inline constexpr Dimension kIndex{Dimension::Kind::Index, 0};
// The lift's k-th derivative by the angle.
constexpr Dimension liftPerAngle(int k) {
    return {Dimension::Kind::Length, k};
}
// A quantity in the fixed unit `word`.
constexpr Dimension fixedUnit(std::string_view word) {
    return {Dimension::Kind::Fixed, 0, word};
}

} // namespace profile
