#include "analysis/FollowerConversion.h"

#include "analysis/CamMotion.h"
#include "analysis/PreparedProfile.h"
#include "lift/EvenSteps.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace profile {

namespace {

constexpr double kTurn = 2 * std::numbers::pi;
// Neighbouring surface points further apart than this (in the angle they cover) are no stretch
// of one surface: no contact is found between them.
constexpr double kWidestStretch = std::numbers::pi / 2;
// Where the surface meets the radius from the cam's axis at less than this cosine, the distance
// of the circle's centre changes too fast for its slope: the stretch is taken as straight.
constexpr double kSteepestCosine = 0.1;
// How far (radians) an axis may lie outside a stretch and still be held by it: a knot's angle is
// a sum that rounds, so that an axis falling exactly on a knot may miss both its stretches by an
// ulp or two.
constexpr double kKnotSlack = 1e-12;

// What a target meets at one surface point: the angle of the follower's axis there (radians), the
// value it gives (the support function for a flat face, the distance of the circle's centre for
// a roller) and its slope per radian.
struct Knot {
    double angle;
    double value;
    double slope;
};

// The target's contact between two neighbouring knots, for the axes between their angles.
struct Stretch {
    Knot from;
    Knot to;
    double low() const { return std::min(from.angle, to.angle); }
    double high() const { return std::max(from.angle, to.angle); }
    Stretch shifted(double by) const {
        return {{from.angle + by, from.value, from.slope}, {to.angle + by, to.value, to.slope}};
    }

    // The value at the axis angle `psi` (between low and high): the cubic Hermite on the knots'
    // values and slopes, or the straight line where a slope is out of reach.
    double at(double psi) const {
        const double width = to.angle - from.angle;
        if (width == 0) {
            return std::max(from.value, to.value);
        }
        const double t = std::clamp((psi - from.angle) / width, 0.0, 1.0);
        if (!std::isfinite(from.slope) || !std::isfinite(to.slope)) {
            return from.value + t * (to.value - from.value);
        }
        return cubicHermite(from.value, from.slope, to.value, to.slope, width, t);
    }
};

// A follower's axis at cam angle t, e = (sin t, cos t), and its derivative e' = (cos t, -sin t).
struct Axis {
    double sine;
    double cosine;
    explicit Axis(double t) : sine(std::sin(t)), cosine(std::cos(t)) {}
    double along(double x, double y) const { return x * sine + y * cosine; }  // . e
    double across(double x, double y) const { return x * cosine - y * sine; } // . e'
};

// A flat face's knot: the support function Q . e(phi) at the surface's normal phi, and its slope
// Q . e'(phi).
Knot flatKnot(const OutlinePoint& point) {
    const Axis normal(point.normal);
    return {point.normal, normal.along(point.x, point.y), normal.across(point.x, point.y)};
}

// A circle's knot: the centre of a circle of `radius` touching the surface at the point, P = Q +
// radius n, at its polar angle theta (unwrapped about the normal) and distance r, with the slope
// dr/dtheta = r tan(theta - phi).
Knot circleKnot(const OutlinePoint& point, double radius) {
    const Axis normal(point.normal);
    const double x = point.x + radius * normal.sine;
    const double y = point.y + radius * normal.cosine;
    const double off = std::atan2(normal.across(x, y), normal.along(x, y));
    const double distance = std::hypot(x, y);
    const double cosine = std::cos(off);
    const double slope = std::fabs(cosine) > kSteepestCosine
                             ? distance * std::sin(off) / cosine
                             : std::numeric_limits<double>::infinity();
    return {point.normal + off, distance, slope};
}

// The knots of `outline` for `target`.
std::vector<Knot> knotsOf(const std::vector<OutlinePoint>& outline,
                          const ConversionTarget& target) {
    std::vector<Knot> knots;
    knots.reserve(outline.size());
    for (const OutlinePoint& point : outline) {
        knots.push_back(target.kind == ConversionTarget::Kind::Flat
                            ? flatKnot(point)
                            : circleKnot(point, target.radius));
    }
    return knots;
}

// The stretches between neighbouring knots, and on a surface closed round a turn between the
// last and the first a turn on; in order of their low angle.
std::vector<Stretch> stretchesOf(const std::vector<Knot>& knots, bool closed) {
    std::vector<Stretch> stretches;
    stretches.reserve(knots.size());
    const auto add = [&](const Knot& from, const Knot& to) {
        const Stretch stretch{from, to};
        if (stretch.high() - stretch.low() <= kWidestStretch) {
            stretches.push_back(stretch);
        }
    };
    for (std::size_t k = 0; k + 1 < knots.size(); ++k) {
        add(knots[k], knots[k + 1]);
    }
    if (closed && knots.size() > 1 && knots.front().angle + kTurn > knots.back().angle) {
        const Knot& first = knots.front();
        add(knots.back(), {first.angle + kTurn, first.value, first.slope});
    }
    const auto lower = [](const Stretch& a, const Stretch& b) { return a.low() < b.low(); };
    // A cam that is not undercut gives its stretches in order already.
    if (!std::is_sorted(stretches.begin(), stretches.end(), lower)) {
        std::stable_sort(stretches.begin(), stretches.end(), lower);
    }
    return stretches;
}

// The axes, in order, over the stretches moved on by `shift` (a surface closed round a turn is
// met a turn before and after too): those begun and not yet ended may hold the axis at hand.
class Sweep {
public:
    Sweep(const std::vector<Stretch>& stretches, double shift)
        : stretches_(stretches), shift_(shift) {}

    // Raises `best` to the value of every stretch holding `psi`; whether any does.
    bool offer(double psi, double& best) {
        for (; next_ < stretches_.size(); ++next_) {
            const Stretch moved = stretches_[next_].shifted(shift_);
            if (!(moved.low() <= psi + kKnotSlack)) {
                break;
            }
            open_.push_back(moved);
        }
        std::erase_if(open_,
                      [psi](const Stretch& stretch) { return stretch.high() < psi - kKnotSlack; });
        for (const Stretch& stretch : open_) {
            best = std::max(best, stretch.at(psi));
        }
        return !open_.empty();
    }

private:
    const std::vector<Stretch>& stretches_;
    double shift_;
    std::size_t next_ = 0;
    std::vector<Stretch> open_;
};

} // namespace

bool coversATurn(const CamMotion& motion, std::size_t lines) {
    if (lines < 2) {
        return false;
    }
    const double span = motion.positions.at(lines - 1) - motion.positions.at(0);
    const double mean = span / static_cast<double>(lines - 1);
    return span + mean >= 360 * (1 - 1e-9);
}

namespace {

// The file's angle of line `i`: a table's own, or start + i * step.
double fileAngle(const FactsOptions& options, RowAngles angles, std::size_t i) {
    return angles.empty() ? options.start + static_cast<double>(i) * options.step.value_or(1)
                          : angles[i];
}

} // namespace

std::vector<ConvertedRow> convertFollower(const PreparedProfile& profile, const Follower& source,
                                          const ConversionTarget& target) {
    const std::span<const double> lifts = profile.lifts;
    const FactsOptions& options = profile.options;
    const RowAngles angles = profile.angles;
    const CamMotion& motion = profile.turning();
    const bool closed = coversATurn(motion, lifts.size());
    const std::vector<Stretch> stretches =
        stretchesOf(knotsOf(outlineOf(lifts, motion, source), target), closed);
    // Where the surface closes, an axis near either end finds the stretches beyond it.
    std::vector<Sweep> sweeps{Sweep(stretches, 0)};
    if (closed) {
        sweeps.emplace_back(stretches, -kTurn);
        sweeps.emplace_back(stretches, kTurn);
    }
    // The lift is the distance found less the target's own on the base circle; the wheel's CSV
    // gives the distance itself.
    const double base = target.kind == ConversionTarget::Kind::Flat
                            ? source.baseCircle
                            : source.baseCircle + target.radius;
    const bool distance = target.kind == ConversionTarget::Kind::Wheel;
    std::vector<ConvertedRow> rows;
    rows.reserve(lifts.size());
    for (std::size_t i = 0; i < lifts.size(); ++i) {
        const double psi = motion.positions.at(i) / kDegreesPerRadian;
        double best = -std::numeric_limits<double>::infinity();
        bool held = false;
        for (Sweep& sweep : sweeps) {
            held = sweep.offer(psi, best) || held;
        }
        if (!held) {
            continue; // the contact lies beyond the surface the lines give
        }
        const double lift = best - base;
        if (std::isfinite(lift)) {
            rows.push_back({i, fileAngle(options, angles, i), lift, distance ? best : lift});
        }
    }
    return rows;
}

std::optional<ConversionTarget> parseConversionTarget(ConversionTarget::Kind kind,
                                                      std::optional<std::string_view> radius,
                                                      std::optional<LiftUnit> unit) {
    if (kind == ConversionTarget::Kind::Flat) {
        return radius ? std::nullopt : std::optional(ConversionTarget{kind, 0});
    }
    const std::optional<double> length =
        radius ? parseLength(*radius, unit, kind == ConversionTarget::Kind::Wheel) : std::nullopt;
    return length ? std::optional(ConversionTarget{kind, *length}) : std::nullopt;
}

std::string_view convertedHeader(const ConversionTarget& target) {
    return target.kind == ConversionTarget::Kind::Wheel ? "angle,centre" : "angle,lift";
}

std::string convertedCsv(const std::vector<ConvertedRow>& rows, const ConversionTarget& target) {
    std::string text(convertedHeader(target));
    text += '\n';
    for (const ConvertedRow& row : rows) {
        text += roundTripFact(row.angle) + ',' + roundTripFact(row.value) + '\n';
    }
    return text;
}

} // namespace profile
