#include "analysis/Follower.h"

#include "analysis/CamMotion.h"
#include "analysis/Derivatives.h"
#include "analysis/Extreme.h"
#include "analysis/PreparedProfile.h"
#include "lift/LiftText.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <tuple>

namespace profile {

namespace {

constexpr double kLargestPressureAngle = 30;

// The extremes of one flank as they are offered.
struct FlankExtremes {
    Extreme<bool (*)(double, double)> radius{less};
    Extreme<bool (*)(double, double)> offset;
    // The pressure angle's tangent s' / (Rp + s): the angle grows with it, so that only the
    // extreme's angle is computed.
    Extreme<bool (*)(double, double)> pressure{largerMagnitude};

    explicit FlankExtremes(bool opening) : offset(opening ? greater : less) {}

    FollowerFlank checks(bool roller) const {
        if (!roller) {
            return {radius.best(), offset.best(), std::nullopt};
        }
        const std::optional<LocatedValue>& tangent = pressure.best();
        if (!tangent) {
            return {radius.best(), std::nullopt, std::nullopt};
        }
        return {radius.best(), std::nullopt,
                LocatedValue{std::atan(tangent->value) * kDegreesPerRadian, tangent->at}};
    }
};

// The checks of `lifts` moving as `motion` says.
FollowerChecks checksOf(std::span<const double> lifts, std::size_t peak, const CamMotion& motion,
                        const Follower& follower) {
    const bool roller = follower.roller.has_value();
    FlankExtremes opening(true);
    FlankExtremes closing(false);
    // The contact offset's range: its smallest and largest value, NaN once one lost its sign.
    double lowest = std::numeric_limits<double>::infinity();
    double highest = -lowest;
    FollowerChecks checks{follower, {}, {}, std::nullopt, std::nullopt, std::nullopt};
    bool undercut = false;
    const std::vector<std::size_t>& crowded = motion.derivatives.crowded;
    auto nextCrowded = crowded.begin();
    for (std::size_t i = motion.derivatives.begin; i < motion.derivatives.end; ++i) {
        if (nextCrowded != crowded.end() && *nextCrowded == i) {
            ++nextCrowded; // no derivatives there, checked below
            continue;
        }
        const double v = motion.velocity(i);
        const Contact contact = contactAt(follower, lifts[i], v, motion.acceleration(i));
        if (!roller) {
            lowest = std::isnan(lowest) || std::isnan(v) ? v + lowest : std::min(lowest, v);
            highest = std::isnan(highest) || std::isnan(v) ? v + highest : std::max(highest, v);
        }
        undercut = undercut || contact.undercut();
        for (FlankExtremes* flank :
             {i <= peak ? &opening : nullptr, i >= peak ? &closing : nullptr}) {
            if (flank == nullptr) {
                continue;
            }
            const double at = motion.reportedAt(i);
            if (contact.counts) {
                flank->radius.offer(contact.radius, at);
            }
            if (roller) {
                flank->pressure.offer(contact.tangent, at);
            } else {
                flank->offset.offer(v, at);
            }
        }
    }
    checks.opening = opening.checks(roller);
    checks.closing = closing.checks(roller);
    // The flanks share the peak and so cover every line checked.
    bool over30 = false;
    for (const FollowerFlank* flank : {&checks.opening, &checks.closing}) {
        over30 = over30 || (flank->pressureAngle &&
                            std::fabs(flank->pressureAngle->value) > kLargestPressureAngle);
    }
    if (!crowded.empty()) {
        // A flank with a line whose fit is out of reach has unknown extremes, and the cam as a
        // whole unknown answers, but for what one line checked has already decided.
        if (crowded.front() <= peak) {
            checks.opening = {};
        }
        if (crowded.back() >= peak) {
            checks.closing = {};
        }
        checks.undercut = undercut ? std::optional(true) : std::nullopt;
        checks.pressureOver30 = roller && over30 ? std::optional(true) : std::nullopt;
        return checks;
    }
    if (motion.derivatives.begin >= motion.derivatives.end) {
        return checks; // nothing checked: every answer unknown
    }
    checks.undercut = undercut;
    if (roller) {
        checks.pressureOver30 = over30;
    } else {
        checks.faceWidth = highest - lowest;
    }
    return checks;
}

} // namespace

namespace {

// The outline's point of line i at lift s with velocity v and acceleration a per cam radian.
OutlinePoint outlinePointAt(const CamMotion& motion, const Follower& follower, std::size_t i,
                            double s, double v, double a) {
    const double t = motion.positions.at(i) / kDegreesPerRadian;
    const double sine = std::sin(t);
    const double cosine = std::cos(t);
    const bool undercut = contactAt(follower, s, v, a).undercut();
    if (!follower.roller) {
        // (Rb + s) e + s' e'
        const double r = follower.baseCircle + s;
        return {r * sine + v * cosine, r * cosine - v * sine, i, undercut, t};
    }
    // c - Rr n, n = (r e - s' e') / |r e - s' e'|
    const double rollerRadius = *follower.roller;
    const double r = follower.baseCircle + rollerRadius + s;
    const double squared = r * r + v * v; // hypot only where the squares overflow
    const double scale =
        rollerRadius / (std::isfinite(squared) ? std::sqrt(squared) : std::hypot(r, v));
    return {r * sine - scale * (r * sine - v * cosine),
            r * cosine - scale * (r * cosine + v * sine), i, undercut, t - std::atan2(v, r)};
}

// Line i's velocity and acceleration per cam radian by central differences round the turn, for
// the first and last lines of a profile on even steps that covers one.
std::pair<double, double> aroundTheTurn(std::span<const double> lifts, const CamMotion& motion,
                                        std::size_t i) {
    const std::size_t n = lifts.size();
    const double h = motion.positions.step / kDegreesPerRadian;
    const double before = lifts[(i + n - 1) % n];
    const double after = lifts[(i + 1) % n];
    return {(after - before) / (2 * h), (after - 2 * lifts[i] + before) / (h * h)};
}

} // namespace

std::vector<OutlinePoint> outlineOf(std::span<const double> lifts, const CamMotion& motion,
                                    const Follower& follower) {
    std::vector<OutlinePoint> outline;
    // A profile too short for the derivatives has begin past end.
    outline.reserve(motion.derivatives.end -
                    std::min(motion.derivatives.begin, motion.derivatives.end) + 2);
    // The ends of an unsmoothed profile on even steps round a whole turn have their derivatives
    // from the lines across the turn's seam: its outline closes.
    const std::size_t n = lifts.size();
    const bool seamed =
        n >= 3 && motion.positions.even() && motion.derivatives.begin == 1 &&
        motion.derivatives.end + 1 == n &&
        std::fabs(static_cast<double>(n) * motion.positions.step - 360) <= 360 * 1e-9;
    if (seamed) {
        const auto [v, a] = aroundTheTurn(lifts, motion, 0);
        outline.push_back(outlinePointAt(motion, follower, 0, lifts[0], v, a));
    }
    const std::vector<std::size_t>& crowded = motion.derivatives.crowded;
    auto nextCrowded = crowded.begin();
    for (std::size_t i = motion.derivatives.begin; i < motion.derivatives.end; ++i) {
        if (nextCrowded != crowded.end() && *nextCrowded == i) {
            ++nextCrowded; // no velocity there, so no point
            continue;
        }
        outline.push_back(outlinePointAt(motion, follower, i, lifts[i], motion.velocity(i),
                                         motion.acceleration(i)));
    }
    if (seamed) {
        const auto [v, a] = aroundTheTurn(lifts, motion, n - 1);
        outline.push_back(outlinePointAt(motion, follower, n - 1, lifts[n - 1], v, a));
    }
    return outline;
}

FollowerChecks followerChecks(const PreparedProfile& profile, const Follower& follower) {
    return checksOf(profile.lifts, profile.peak, profile.turning(), follower);
}

std::vector<OutlinePoint> camOutline(const PreparedProfile& profile, const Follower& follower) {
    return outlineOf(profile.lifts, profile.turning(), follower);
}

std::string outlineCsv(const std::vector<OutlinePoint>& outline) {
    std::string text = "x,y\n";
    for (const OutlinePoint& point : outline) {
        text += roundTripFact(point.x) + ',' + roundTripFact(point.y) + '\n';
    }
    return text;
}

namespace {

// One of a flank's follower checks: its JSON key, its words, its dimension and its value.
struct FlankCheck {
    const char* key;
    const char* words;
    Dimension dimension;
    std::optional<LocatedValue> value;
};

} // namespace

// The follower's checks as rows of the fact table, beside their computation.
void addFollowerRows(FactTable& table, const FollowerChecks& checks) {
    const Follower& follower = checks.follower;
    const bool roller = follower.roller.has_value();
    const auto add = [&](const std::string& key, std::string words, std::string label,
                         Dimension dimension) -> FactRow& {
        FactRow& row = addRow(table, "follower." + key);
        row.words = std::move(words);
        row.label = std::move(label);
        row.json = "/follower/" + key;
        row.dimension = dimension;
        row.comparable = false; // a reference is not checked
        return row;
    };
    const std::size_t typeRow = table.rows.size();
    FactRow& type = add("type", "", "Follower", kLength);
    type.kind = FactKind::Word;
    // What it is and its base circle as people read them: "roller 5, base circle 15".
    type.word = (roller ? "roller " + formatFact(*follower.roller) : std::string("flat-faced")) +
                ", base circle " + formatFact(follower.baseCircle);
    type.jsonWord = roller ? "roller" : "flat";
    add("base_circle", "base circle", "", kLength).value = follower.baseCircle;
    add("roller_radius", "roller", "", kLength).value = follower.roller;
    std::vector<std::vector<std::size_t>> flankLines;
    for (const auto& [flank, checked, name] :
         {std::tuple{"opening", &checks.opening, "Opening "},
          std::tuple{"closing", &checks.closing, "Closing "}}) {
        // The smallest radius, then the contact offset (flat-faced) or the pressure angle.
        const FlankCheck radiusMin{"radius_min", "radius min", kLength, checked->radiusMin};
        const FlankCheck second =
            roller
                ? FlankCheck{"pressure_angle", "pressure angle", kDegrees, checked->pressureAngle}
                : FlankCheck{"contact_offset", "contact offset", kLength, checked->contactOffset};
        std::vector<std::size_t>& line = flankLines.emplace_back();
        for (const FlankCheck& check : {radiusMin, second}) {
            FactRow& row = add(std::string(flank) + "." + check.key, check.words,
                               name + std::string(check.words), check.dimension);
            row.json = "/follower/" + std::string(flank) + "/" + check.key;
            row.located = true;
            row.value = valueOf(check.value);
            row.at = positionOf(check.value);
            line.push_back(table.rows.size() - 1);
        }
    }
    FactRow& face = add("face_width", "face width", roller ? "" : "Face width", kLength);
    face.value = checks.faceWidth;
    const bool faceWidth = !roller && checks.faceWidth;
    FactRow& undercut = add("undercut", "undercut", "Undercut", Dimension{});
    undercut.kind = FactKind::Answer;
    undercut.answer = checks.undercut;
    FactRow& pressure = add("pressure_over_30", "pressure angle over 30 degrees",
                            roller ? "Pressure angle over 30 deg" : "", Dimension{});
    pressure.kind = FactKind::Answer;
    pressure.answer = checks.pressureOver30;
    const std::size_t faceRow = table.rows.size() - 3;
    addLine(table, "follower", faceWidth ? std::vector{typeRow, faceRow} : std::vector{typeRow});
    addLine(table, "opening flank follower", flankLines[0]);
    addLine(table, "closing flank follower", flankLines[1]);
    if (checks.undercut.value_or(false)) {
        addWarning(table, {},
                   roller ? "undercut: the pitch curve's radius falls to the roller's or less"
                          : "undercut: the radius of curvature falls to 0 or less");
    }
    if (checks.pressureOver30.value_or(false)) {
        addWarning(table, {}, "the pressure angle passes 30 degrees");
    }
}

} // namespace profile
