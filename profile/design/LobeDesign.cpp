/*
 * Turns a design request into a cam lobe of two flanks, then into figures and table rows.
 * designLobe checks the flank shapes, settles the main flanks' angles (as given, or by bisection
 * from a duration or from limits), and tests rise and span on the result. designFigures and
 * designRows then read the finished lobe and search for no angles. Both flanks are computed as
 * rising from their seat; angleOf and lobeAt place them on the lobe's axis, where the nose is 0,
 * opening is negative and closing positive. Flank angles are cam degrees, durations crank degrees,
 * two to one.
 */
#include "design/LobeDesign.h"

#include "analysis/CamMotion.h"
#include "analysis/Extreme.h"
#include "lift/EvenSteps.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

namespace profile {

namespace {

constexpr double kTurn = 360;
// Stands for "does not count" in the searches for a smallest value: such a point loses to a finite
// one, and a result that is still infinite means no point counted.
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// How closely the shortest flank within limits is found, cam degrees.
constexpr double kShortestWithin = 5e-7;

// The located extreme of `f` over [a, b] that `better` prefers: the best of an even grid, then a
// golden-section search between the best sample's neighbours, the smooth pieces of a flank having
// one extreme there.
template <typename F, typename Better>
LocatedValue extremeOn(const F& f, double a, double b, Better better) {
    // The grid has to land near the right extreme, since the refinement looks one grid step to
    // either side. Over 64 degrees the samples lie 0.25 apart and the bracket is at most 0.5 wide.
    constexpr int kGrid = 256;
    LocatedValue best{f(a), a};
    int bestIndex = 0;
    for (int i = 1; i <= kGrid; ++i) {
        // The last sample is b itself, so rounding in the division cannot move it off the end of
        // the piece.
        const double x = i == kGrid ? b : a + (b - a) * i / kGrid;
        const double value = f(x);
        if (better(value, best.value)) {
            best = {value, x};
            bestIndex = i;
        }
    }
    // The bracket is held within [a, b]: a best sample at index 0 gives low = a, and one at 255 or
    // 256 gives high = b.
    double low = a + (b - a) * std::max(bestIndex - 1, 0) / kGrid;
    double high = bestIndex + 1 >= kGrid ? b : a + (b - a) * (bestIndex + 1) / kGrid;
    // The golden ratio lets one inner point be reused at each step, so that f is called once, not
    // twice. On [0, 1] the points are 0.382 and 0.618; dropping the top part leaves [0, 0.618],
    // whose right point is the old 0.382.
    const double ratio = (std::sqrt(5.0) - 1) / 2;
    double left = high - ratio * (high - low);
    double right = low + ratio * (high - low);
    double leftValue = f(left);
    double rightValue = f(right);
    // Rounding ends the loop early once the two inner points meet or cross.
    for (int step = 0; step < 100 && left < right; ++step) {
        if (better(leftValue, rightValue)) {
            high = right;
            right = left;
            rightValue = leftValue;
            left = high - ratio * (high - low);
            leftValue = f(left);
        } else {
            low = left;
            left = right;
            leftValue = rightValue;
            right = low + ratio * (high - low);
            rightValue = f(right);
        }
    }
    // The inner points never reach the ends of the bracket, so the best grid sample stays unless
    // one of them beats it. An extreme at the end of a piece is thus reported exactly there.
    for (const LocatedValue candidate : {LocatedValue{leftValue, left}, {rightValue, right}}) {
        if (better(candidate.value, best.value)) {
            best = candidate;
        }
    }
    return best;
}

// The extreme of `value` (of a FlankPoint) over the flank, `at` cam degrees from its seat.
template <typename F, typename Better>
LocatedValue flankExtreme(const Flank& flank, const F& value, Better better) {
    // Derivatives can jump at a break, so each piece is searched with its own formula up to both
    // of its ends. Both sides of a jump are then seen, where flankAt would give just the later
    // one.
    const std::vector<double> breaks = flankBreaks(flank);
    std::optional<LocatedValue> best;
    for (std::size_t piece = 0; piece + 1 < breaks.size(); ++piece) {
        // The skip needs a result in hand: the first piece is searched even at zero width, so
        // `best` has a value at the end as long as there are two breaks.
        if (!(breaks[piece + 1] > breaks[piece]) && best) {
            continue; // a piece too narrow to matter
        }
        const LocatedValue found =
            extremeOn([&](double phi) { return value(flankPieceAt(flank, piece, phi)); },
                      breaks[piece], breaks[piece + 1], better);
        if (!best || better(found.value, best->value)) {
            best = found;
        }
    }
    return *best;
}

// Where a flank, measured from its seat, lies on the lobe's angle axis.
double angleOf(const Flank& flank, bool opening, double phi) {
    // With a flank 70 long, 20 from the seat is -50 on the opening side and +50 on the closing
    // side.
    return opening ? phi - flank.length() : flank.length() - phi;
}

// The point `phi` from the seat where the rising flank first reaches `height` (at most its lift).
double crossing(const Flank& flank, double height) {
    // Bisection that keeps `high` at or above the height, the nose being there by the
    // precondition, and `low` below it or at the seat. It normally stops when no double lies
    // between the two. The large cap is for a height of 0, where `high` is halved down to the
    // smallest double: about 1,080 steps from a length of 70.
    double low = 0;
    double high = flank.length();
    for (int step = 0; step < 2100; ++step) {
        const double middle = low + (high - low) / 2;
        if (!(middle > low && middle < high)) {
            break;
        }
        (flankAt(flank, middle).lift >= height ? high : low) = middle;
    }
    return high;
}

// The area under the flank's lift, lift times cam degrees: Gauss-Legendre on each piece, exact
// for the polynomials.
double flankArea(const Flank& flank) {
    // Half of an eight-point rule on [-1, 1]: the nodes come in pairs of opposite sign and share a
    // weight, hence the two lifts added per node below. The rule is exact up to degree 15, and the
    // 4-5-6-7 law has degree 7. The 16 parts serve the laws and ramps that are not polynomials.
    constexpr std::array<double, 4> kNodes{0.1834346424956498, 0.5255324099163290,
                                           0.7966664774136267, 0.9602898564975363};
    constexpr std::array<double, 4> kWeights{0.3626837833783620, 0.3137066458778873,
                                             0.2223810344533745, 0.1012285362903763};
    constexpr int kParts = 16;
    const std::vector<double> breaks = flankBreaks(flank);
    double area = 0;
    for (std::size_t piece = 0; piece + 1 < breaks.size(); ++piece) {
        // Parts are cut within a piece, so no break falls inside one, where the rule would lose
        // accuracy. A piece of zero width adds nothing.
        const double width = (breaks[piece + 1] - breaks[piece]) / kParts;
        for (int part = 0; part < kParts; ++part) {
            const double middle = breaks[piece] + width * (part + 0.5);
            for (std::size_t k = 0; k < kNodes.size(); ++k) {
                const double offset = width / 2 * kNodes[k];
                area += width / 2 * kWeights[k] *
                        (flankPieceAt(flank, piece, middle - offset).lift +
                         flankPieceAt(flank, piece, middle + offset).lift);
            }
        }
    }
    return area;
}

// `angle` is the main flank's alone. The request's one ramp goes to both flanks, and the lift is
// the whole lobe lift, ramp height included.
Flank flankWith(const DesignRequest& request, const FlankShape& shape, double angle) {
    return {request.lift, shape, angle, request.ramp};
}

Lobe lobeWith(const DesignRequest& request, double opening, double closing) {
    return {flankWith(request, request.opening, opening),
            flankWith(request, request.closing, closing)};
}

// The lobe's duration at `height`, crank degrees, with main flanks of `opening` and `closing`.
double durationAt(const DesignRequest& request, double opening, double closing, double height) {
    const Lobe lobe = lobeWith(request, opening, closing);
    // `opens` is negative and `closes` positive on the lobe's axis. An opening flank 70 long
    // crossed at 10 opens at -60, a closing one 75 long crossed at 12 closes at 63, and the 123
    // cam degrees between are 246 crank degrees.
    const double opens = crossing(lobe.opening, height) - lobe.opening.length();
    const double closes = lobe.closing.length() - crossing(lobe.closing, height);
    return 2 * (closes - opens);
}

std::string number(double value) {
    return formatFact(value);
}

// The opening flank's angle for the duration, the closing's `asymmetry` times it.
Expected<GivenAngles, std::string> anglesFor(const DesignRequest& request,
                                             const GivenDuration& given) {
    using Found = Expected<GivenAngles, std::string>;
    // crossing needs a height that the flank reaches. Above the lift it would return the nose, and
    // the duration would be 0 for any angle.
    if (given.height >= request.lift) {
        return Found::failure("the duration's height " + number(given.height) +
                              " is at or above the lift " + number(request.lift));
    }
    const double ramps = 2 * (request.ramp ? request.ramp->angle : 0);
    // The opening angle at which both main flanks and both ramps fill the turn. With ramps of 20
    // each and an asymmetry of 1.5 it is 320 / 2.5 = 128, the closing angle being 192.
    const double longest = (kTurn - ramps) / (1 + given.asymmetry);
    if (!(longest > 0)) {
        return Found::failure("the ramps take a whole turn");
    }
    // Just above 0, so that the main flanks keep a positive angle at the low end of the search.
    double low = longest * 1e-12;
    double high = longest;
    const auto duration = [&](double opening) {
        return durationAt(request, opening, given.asymmetry * opening, given.height);
    };
    const double shortest = duration(low);
    const double widest = duration(high);
    // Makes sure the two ends bracket the wanted duration, which the bisection relies on: `low`
    // stays at or below it and `high` at or above it. Written as a negation so that a NaN fails
    // too.
    if (!(given.duration >= shortest && given.duration <= widest)) {
        return Found::failure("no lobe within a turn has a duration of " + number(given.duration) +
                              " at " + number(given.height) + ": from " + number(shortest) +
                              " to " + number(widest) + " crank degrees");
    }
    for (int step = 0; step < 2100; ++step) {
        const double middle = low + (high - low) / 2;
        if (!(middle > low && middle < high)) {
            break;
        }
        (duration(middle) >= given.duration ? high : low) = middle;
    }
    // The closer of the two ends.
    const double opening =
        std::fabs(duration(low) - given.duration) < std::fabs(duration(high) - given.duration)
            ? low
            : high;
    return GivenAngles{opening, given.asymmetry * opening};
}

// The separation speed leaves the switch for the final return, so that the function returns on
// every path.
std::string_view limitWords(LimitKind kind) {
    switch (kind) {
    case LimitKind::Acceleration:
        return "the largest acceleration";
    case LimitKind::Radius:
        return "the smallest radius of curvature";
    case LimitKind::SeparationRpm:
        break;
    }
    return "the separation speed";
}

// An empty list holds.
bool holds(const std::vector<LimitCheck>& checks) {
    return std::all_of(checks.begin(), checks.end(),
                       [](const LimitCheck& check) { return check.within; });
}

// The shortest main flank of `shape` within the limits, to kShortestWithin.
Expected<double, std::string> shortestFlank(const DesignRequest& request, const FlankShape& shape,
                                            bool opening) {
    // Each flank is sought on its own and may take the whole turn less both ramps. Whether the two
    // fit together is left to designLobe's test of the span.
    const double ramps = 2 * (request.ramp ? request.ramp->angle : 0);
    double high = kTurn - ramps;
    if (!(high > 0)) {
        return Expected<double, std::string>::failure("the ramps take a whole turn");
    }
    // The longest flank is taken as the gentlest: if it breaks a limit, no shorter one is tried,
    // and its values are the "at best" ones in the message.
    const std::vector<LimitCheck> longest =
        limitChecks(flankWith(request, shape, high), opening, request);
    if (!holds(longest)) {
        std::string message = std::string("no ") + (opening ? "opening" : "closing") +
                              " flank within a turn meets the limits:";
        const char* separator = " ";
        for (const LimitCheck& check : longest) {
            if (!check.within) {
                // A failed check carries a value, because limitChecks passes a check for which no
                // point counted; the 0 is just a fallback.
                message += separator + std::string(limitWords(check.kind)) + " is at best " +
                           number(check.value ? check.value->value : 0) + ", the limit " +
                           number(check.limit);
                separator = "; ";
            }
        }
        if (request.limits.radius && request.limits.follower &&
            *request.limits.radius > request.limits.follower->baseCircle) {
            message += "; a base circle of " + number(request.limits.follower->baseCircle) +
                       " is too small for that radius at any length";
        }
        return Expected<double, std::string>::failure(message);
    }
    // `high` has met the limits at every step, and `low` is 0 or a length that failed, so the
    // result returned is on the side that holds. The search takes it that a flank longer than one
    // that holds will hold too. From 360 degrees it takes 30 halvings, and the length 0 itself is
    // never evaluated.
    double low = 0;
    while (high - low > kShortestWithin) {
        const double middle = low + (high - low) / 2;
        (holds(limitChecks(flankWith(request, shape, middle), opening, request)) ? high : low) =
            middle;
    }
    return high;
}

// The main flanks' angles the request gives or asks to be found.
Expected<GivenAngles, std::string> flankAngles(const DesignRequest& request) {
    using Found = Expected<GivenAngles, std::string>;
    // Angles given outright pass through untested here; designLobe checks the rise and the span
    // they lead to. Limits steer the angles just in the last case. With given angles or a duration
    // they are only reported, by designFigures.
    if (const auto* given = std::get_if<GivenAngles>(&request.angles)) {
        return *given;
    }
    if (const auto* given = std::get_if<GivenDuration>(&request.angles)) {
        return anglesFor(request, *given);
    }
    if (!request.limits.any()) {
        return Found::failure("no way to find the flanks' angles: give them, a duration at a "
                              "height, or limits");
    }
    const Expected<double, std::string> opening = shortestFlank(request, request.opening, true);
    if (!opening) {
        return Found::failure(opening.error());
    }
    const Expected<double, std::string> closing = shortestFlank(request, request.closing, false);
    if (!closing) {
        return Found::failure(closing.error());
    }
    return GivenAngles{*opening, *closing};
}

// Why a flank's shape does not go with the request's ramp and lift; empty when it does.
std::string shapeProblem(const DesignRequest& request, const FlankShape& shape, const char* flank) {
    // Both ends are excluded, since each part of the flank needs some width, and the negated test
    // refuses a NaN as well. Other laws ignore the fraction.
    if (shape.law == FlankLaw::ConstantAcceleration &&
        !(shape.positiveFraction > 0 && shape.positiveFraction < 1)) {
        return "the positive fraction must lie between 0 and 1";
    }
    // A ramp ends with a velocity that the main flank has to take up, or the velocity would jump
    // where they join.
    if (request.ramp && !takesRamp(shape.law)) {
        return std::string("a ramp goes with the 3-4-5 and 4-5-6-7 laws, not with the ") + flank +
               " flank's " + std::string(flankLawWord(shape.law));
    }
    return {};
}

// Why a flank's lift does not rise to the nose; empty when it does.
std::string riseProblem(const Flank& flank, const char* name) {
    // Looks for an overshoot, the highest lift on the flank being above the nose, and not for a
    // dip along the way.
    const LocatedValue highest = flankExtreme(
        flank, [](const FlankPoint& point) { return point.lift; }, greater);
    // The middle of the main flank is also sampled directly, because a NaN compares false with
    // everything and a search by comparison may pass over it.
    if (!std::isfinite(highest.value) ||
        !std::isfinite(flankAt(flank, flank.rampAngle() + flank.angle / 2).lift)) {
        return std::string("the ") + name + " flank's lift is beyond the range of numbers";
    }
    // The margin lets the nose's own lift round upwards: for a lift of 10 it is 1e-11.
    if (highest.value > flank.lift * (1 + 1e-12)) {
        return std::string("the ") + name +
               " flank's lift would pass the lobe lift before the nose: the ramp's velocity is "
               "too high for its angle";
    }
    return {};
}

} // namespace

FlankPoint lobeAt(const Lobe& lobe, double angle) {
    // Outside the seats the lift and its derivatives are 0. The negated test sends a NaN angle
    // here too.
    if (!(angle >= lobe.openingSeat() && angle <= lobe.closingSeat())) {
        return {};
    }
    // The nose, at 0, is taken from the opening flank.
    if (angle <= 0) {
        return flankAt(lobe.opening, angle - lobe.openingSeat());
    }
    const FlankPoint point = flankAt(lobe.closing, lobe.closingSeat() - angle);
    // The closing flank is evaluated as a rising one, with the distance from its seat running
    // against the angle. Reversing the direction flips the sign of the odd derivatives, velocity
    // and jerk, and leaves lift and acceleration as they are.
    return {point.lift, -point.velocity, point.acceleration, -point.jerk};
}

Expected<Lobe, std::string> designLobe(const DesignRequest& request) {
    using Made = Expected<Lobe, std::string>;
    // The main flank rises from the top of the ramp to the lobe lift, so the ramp must leave it
    // something to rise.
    if (request.ramp && request.ramp->height >= request.lift) {
        return Made::failure("the ramp's height " + number(request.ramp->height) +
                             " is not below the lift " + number(request.lift));
    }
    // Shapes are checked before the angles are sought, because both searches evaluate flanks of
    // these shapes.
    for (const auto& [shape, name] :
         {std::pair{&request.opening, "opening"}, std::pair{&request.closing, "closing"}}) {
        if (std::string problem = shapeProblem(request, *shape, name); !problem.empty()) {
            return Made::failure(problem);
        }
    }
    const Expected<GivenAngles, std::string> angles = flankAngles(request);
    if (!angles) {
        return Made::failure(angles.error());
    }
    const Lobe lobe = lobeWith(request, angles->opening, angles->closing);
    // The rise can be tested only now, as it depends on the angles.
    for (const auto& [flank, name] :
         {std::pair{&lobe.opening, "opening"}, std::pair{&lobe.closing, "closing"}}) {
        if (std::string problem = riseProblem(*flank, name); !problem.empty()) {
            return Made::failure(problem);
        }
    }
    // Angles given outright or found from limits have not been bounded together before this: two
    // flanks of 200 degrees each would pass their own searches and span 400.
    const double span = lobe.closingSeat() - lobe.openingSeat();
    if (!(span <= kTurn)) {
        return Made::failure("the lobe spans " + number(span) +
                             " cam degrees from seat to seat, more than a turn");
    }
    return lobe;
}

// Gives one check per limit that is set, the radius needing a follower and the separation speed a
// valve train as well; without them the limit yields no check. shortestFlank calls this on every
// trial length, designFigures on the finished flanks.
std::vector<LimitCheck> limitChecks(const Flank& flank, bool opening,
                                    const DesignRequest& request) {
    const DesignLimits& limits = request.limits;
    const Conventions& conventions = request.conventions;
    const double rocker = conventions.rocker;
    // The valve is open where the rocker's lift exceeds the lash. With a ratio of 1.5 and a lash
    // of 0.2, a cam lift of 0.1 gives 0.15 and leaves it closed, while 0.2 gives 0.3 and opens it
    // by 0.1.
    const auto open = [&](const FlankPoint& point) {
        return rocker * point.lift - conventions.lash > 0;
    };
    const auto located = [&](const LocatedValue& found) {
        return LocatedValue{found.value, angleOf(flank, opening, found.at)};
    };
    std::vector<LimitCheck> checks;
    if (limits.acceleration) {
        const LocatedValue largest = flankExtreme(
            flank,
            [&](const FlankPoint& point) {
                // Points where the valve is closed score 0, so acceleration within the lash, as on
                // a ramp, does not count against the limit.
                return open(point) ? std::fabs(rocker * point.acceleration) : 0;
            },
            greater);
        checks.push_back({LimitKind::Acceleration, opening, *limits.acceleration, located(largest),
                          largest.value <= *limits.acceleration});
    }
    // Turns a derivative per degree into one per radian, and is applied twice for acceleration:
    // 0.1 per degree is 5.73 per radian, and 0.001 per degree squared is 3.28 per radian squared.
    constexpr double kPerRadian = kDegreesPerRadian;
    if (limits.radius && limits.follower) {
        const LocatedValue smallest = flankExtreme(
            flank,
            [&](const FlankPoint& point) {
                const Contact contact =
                    contactAt(*limits.follower, point.lift, point.velocity * kPerRadian,
                              point.acceleration * kPerRadian * kPerRadian);
                return contact.counts ? contact.radius : kInfinity;
            },
            less);
        // When no point of the flank counts there is no radius to report, and the limit is held to
        // be met.
        const bool found = std::isfinite(smallest.value);
        checks.push_back({LimitKind::Radius, opening, *limits.radius,
                          found ? std::optional(located(smallest)) : std::nullopt,
                          !found || smallest.value >= *limits.radius});
    }
    if (limits.separationRpm && limits.train) {
        const ValveTrain& train = *limits.train;
        // Lifts without a unit are taken as metres here, since the spring rate is per metre.
        const double metres = metresPer(conventions.unit.value_or(LiftUnit::Metre));
        const LocatedValue smallest = flankExtreme(
            flank,
            [&](const FlankPoint& point) {
                const double acceleration = point.acceleration * kPerRadian * kPerRadian;
                // Separation is a matter of an open valve with negative acceleration, where the
                // spring has to supply the force that keeps the parts together. Other points do
                // not count.
                if (!open(point) || !(acceleration < 0)) {
                    return kInfinity;
                }
                const double valve = rocker * point.lift - conventions.lash;
                // The spring force at this valve lift: a lift of 10 mm is 0.01 m, and a rate of
                // 30000 per metre adds 300 to the preload.
                const double spring = train.preload + train.springRate * valve * metres;
                // The square of the cam's angular speed at which the inertia force equals the
                // spring force. The square root keeps the order, so the search can run on the
                // square and take the root once, at the end.
                return spring / (train.mass * rocker * -acceleration * metres);
            },
            less);
        const bool found = std::isfinite(smallest.value);
        // Radians per second of the cam to crank revolutions per minute: 60 / (2 pi), doubled
        // because the crank turns twice as fast. A smallest value of 90000 gives 300 rad/s and
        // about 5730 rpm.
        const double rpm = 60 / std::numbers::pi * std::sqrt(smallest.value);
        checks.push_back({LimitKind::SeparationRpm, opening, *limits.separationRpm,
                          found ? std::optional(located({rpm, smallest.at})) : std::nullopt,
                          !found || rpm >= *limits.separationRpm});
    }
    return checks;
}

namespace {

FlankFigures flankFigures(const Flank& flank, bool opening) {
    // Figures are found on the rising flank, so velocity and jerk change sign for the closing
    // side, while accelerations do not.
    const double sign = opening ? 1 : -1;
    const auto located = [&](const LocatedValue& found, double scale) {
        return LocatedValue{scale * found.value, angleOf(flank, opening, found.at)};
    };
    const LocatedValue velocity = flankExtreme(
        flank, [](const FlankPoint& point) { return point.velocity; }, largerMagnitude);
    const LocatedValue highest = flankExtreme(
        flank, [](const FlankPoint& point) { return point.acceleration; }, greater);
    const LocatedValue lowest = flankExtreme(
        flank, [](const FlankPoint& point) { return point.acceleration; }, less);
    // There is one break more than there are pieces, and pieces count from 0: breaks at 0, 20 and
    // 70 make the last piece number 1. Its own formula gives the jerk at the nose.
    const std::size_t last = flankBreaks(flank).size() - 2;
    return {flank.shape,
            flank.angle,
            flank.ramp,
            located(velocity, sign),
            located(highest, 1),
            located(lowest, 1),
            sign * flankPieceAt(flank, 0, 0).jerk + 0.0, // never -0
            sign * flankPieceAt(flank, last, flank.length()).jerk + 0.0};
}

DesignEvent eventAt(const Lobe& lobe, double height) {
    // A height above the lift is reported without angles and is not an error; the lift itself is
    // still allowed.
    if (!(height <= lobe.opening.lift)) {
        return {height, std::nullopt, std::nullopt, std::nullopt};
    }
    const double opens = crossing(lobe.opening, height) - lobe.opening.length();
    const double closes = lobe.closing.length() - crossing(lobe.closing, height);
    return {height, opens, closes, 2 * (closes - opens)};
}

} // namespace

DesignFigures designFigures(const Lobe& lobe, const DesignRequest& request) {
    DesignFigures figures;
    figures.lift = request.lift;
    figures.unit = request.conventions.unit;
    figures.opening = flankFigures(lobe.opening, true);
    figures.closing = flankFigures(lobe.closing, false);
    // The first event has no height and runs from seat to seat; the requested heights follow in
    // their order.
    figures.events.push_back({std::nullopt, lobe.openingSeat(), lobe.closingSeat(),
                              2 * (lobe.closingSeat() - lobe.openingSeat())});
    for (double height : request.heights) {
        figures.events.push_back(eventAt(lobe, height));
    }
    figures.area = flankArea(lobe.opening) + flankArea(lobe.closing);
    // An area of 700 over a span of 140 degrees is a mean lift of 5, and with a lobe lift of 10
    // the fullness is 0.5.
    figures.meanLift = figures.area / (lobe.closingSeat() - lobe.openingSeat());
    figures.fullness = figures.meanLift / request.lift;
    for (const auto& [flank, opening] :
         {std::pair{&lobe.opening, true}, std::pair{&lobe.closing, false}}) {
        // Limits are reported however the angles were found, so a check here may be one that is
        // not met. The opening flank's come first.
        const std::vector<LimitCheck> checks = limitChecks(*flank, opening, request);
        figures.limits.insert(figures.limits.end(), checks.begin(), checks.end());
    }
    return figures;
}

namespace {

// k times `step` in decimal: the step's shortest round-trip digits times k, so that 3 x 0.1 is
// "0.3".
std::string decimalMultiple(std::int64_t k, double step) {
    // Zero needs its own answer: a step of 10 would otherwise append its zero to the product and
    // give "00".
    if (k == 0) {
        return "0";
    }
    // The step must be finite and above 0. The shortest scientific form of a double takes at most
    // 24 characters, so the buffer suffices.
    std::array<char, 40> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), step,
                                       std::chars_format::scientific);
    const std::string_view text(buffer.data(),
                                static_cast<std::size_t>(written.ptr - buffer.data()));
    const std::size_t e = text.find('e');
    std::string digits;
    for (char c : text.substr(0, e)) {
        if (c != '.') {
            digits += c;
        }
    }
    int exponent = 0;
    const std::string_view power = text.substr(e + 1);
    // from_chars does not accept a leading plus, which to_chars writes in exponents such as
    // "e+00".
    std::from_chars(power.data() + (power.front() == '+' ? 1 : 0), power.data() + power.size(),
                    exponent);
    // Moves the exponent from the first digit to the last, so that the digits read as a whole
    // number: 2.5e+00 becomes 25 with exponent -1.
    exponent -= static_cast<int>(digits.size()) - 1;
    // The digits times |k|, from the last digit up.
    std::uint64_t factor = k < 0 ? static_cast<std::uint64_t>(-k) : static_cast<std::uint64_t>(k);
    std::string product;
    std::uint64_t carry = 0;
    for (std::size_t i = digits.size(); i-- > 0;) {
        // Long multiplication, with the whole factor applied to one digit at a time. For 3 x 25,
        // 15 writes 5 and carries 1, then 6 + 1 writes 7: "75", which becomes "7.5".
        carry += factor * static_cast<std::uint64_t>(digits[i] - '0');
        product.insert(product.begin(), static_cast<char>('0' + carry % 10));
        carry /= 10;
    }
    // What is left of the carry makes the leading digits: 12 x 25 has written "00" by now with 3
    // carried, giving "300".
    for (; carry > 0; carry /= 10) {
        product.insert(product.begin(), static_cast<char>('0' + carry % 10));
    }
    if (exponent >= 0) {
        product.append(static_cast<std::size_t>(exponent), '0');
    } else {
        const std::size_t places = static_cast<std::size_t>(-exponent);
        // Leading zeros make room for a digit before the point: 3 x 0.01 has the product "3" and
        // two places, is padded to "003" and becomes "0.03".
        if (product.size() <= places) {
            product.insert(0, places - product.size() + 1, '0');
        }
        product.insert(product.size() - places, ".");
        // The point has just been inserted, so this stops at it and cannot remove zeros of the
        // whole part: "30.0" becomes "30." and then "30".
        product.erase(product.find_last_not_of('0') + 1);
        if (product.back() == '.') {
            product.pop_back();
        }
    }
    return (k < 0 ? "-" : "") + product;
}

} // namespace

Expected<std::vector<DesignRow>, std::string> designRows(const Lobe& lobe, double step,
                                                         bool fullTurn) {
    using Rows = Expected<std::vector<DesignRow>, std::string>;
    double first = 0;
    double count = 0;
    if (fullTurn) {
        count = std::round(kTurn / step);
        // The step may miss 360 by rounding, up to 3.6e-7 degrees over the turn. A step of 0.7
        // fails, as 514 of them make 359.8.
        if (!(count >= 1 && std::fabs(count * step - kTurn) <= 1e-9 * kTurn)) {
            return Rows::failure("a full turn needs a step that divides 360");
        }
        if (lobe.openingSeat() < -kTurn / 2 || lobe.closingSeat() > kTurn / 2) {
            return Rows::failure("the lobe does not fit between -180 and 180 degrees");
        }
        // The first multiple of the step at or above -180; the small slack keeps a quotient
        // rounded to just above a whole number from losing a row. A step of 0.1 gives -180 to
        // 179.9, with 180 left out as the same place as -180. A step of 120 gives -120, 0 and 120.
        first = std::ceil(-kTurn / 2 / step - 1e-9);
    } else {
        // Without a full turn the rows reach outward to the multiples at or beyond the seats.
        // Seats at -70.3 and 65.1 with a step of 0.5 give -70.5 to 65.5, 273 rows. The corrections
        // after the floor and the ceil catch a division that rounded inward.
        first = std::floor(lobe.openingSeat() / step);
        if (first * step > lobe.openingSeat()) {
            first -= 1;
        }
        double last = std::ceil(lobe.closingSeat() / step);
        if (last * step < lobe.closingSeat()) {
            last += 1;
        }
        count = last - first + 1;
    }
    // Tested while the count is still a double, before the conversions to integers and the
    // reservation, so that a huge, infinite or NaN count is refused here.
    if (!(count <= static_cast<double>(kMostResampledLines))) {
        return Rows::failure("a step of " + number(step) + " gives more than " +
                             std::to_string(kMostResampledLines) + " rows");
    }
    std::vector<DesignRow> rows;
    rows.reserve(static_cast<std::size_t>(count));
    const auto start = static_cast<std::int64_t>(first);
    // Counting in whole steps keeps rounding errors from adding up along the table.
    for (std::int64_t k = start; k < start + static_cast<std::int64_t>(count); ++k) {
        DesignRow row;
        row.angle = decimalMultiple(k, step);
        // The angle is read back from its own text, so the lift belongs to the angle as printed:
        // 0.3, and not the 0.30000000000000004 that 3 * 0.1 gives.
        std::from_chars(row.angle.data(), row.angle.data() + row.angle.size(), row.at);
        row.lift = lobeAt(lobe, row.at).lift;
        rows.push_back(std::move(row));
    }
    return rows;
}

// The comment must be a single line, since just its first line gets the "#". Without rows the text
// ends after the column names.
std::string designCsv(const std::vector<DesignRow>& rows, const std::string& comment) {
    std::string text = "# " + comment + "\nangle,lift\n";
    for (const DesignRow& row : rows) {
        text += row.angle + ',' + roundTripFact(row.lift) + '\n';
    }
    return text;
}

} // namespace profile
