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

std::vector<OutlinePoint> outlineOf(std::span<const double> lifts, const CamMotion& motion,
                                    const Follower& follower) {
    const double rollerRadius = follower.roller.value_or(0);
    const double pitchBase = follower.baseCircle + rollerRadius;
    std::vector<OutlinePoint> outline;
    // A profile too short for the derivatives has begin past end.
    outline.reserve(motion.derivatives.end -
                    std::min(motion.derivatives.begin, motion.derivatives.end));
    const std::vector<std::size_t>& crowded = motion.derivatives.crowded;
    auto nextCrowded = crowded.begin();
    for (std::size_t i = motion.derivatives.begin; i < motion.derivatives.end; ++i) {
        if (nextCrowded != crowded.end() && *nextCrowded == i) {
            ++nextCrowded; // no velocity there, so no point
            continue;
        }
        const double s = lifts[i];
        const double v = motion.velocity(i);
        const double t = motion.positions.at(i) / kDegreesPerRadian;
        const double sine = std::sin(t);
        const double cosine = std::cos(t);
        const bool undercut = contactAt(follower, s, v, motion.acceleration(i)).undercut();
        if (!follower.roller) {
            // (Rb + s) e + s' e'
            const double r = follower.baseCircle + s;
            outline.push_back({r * sine + v * cosine, r * cosine - v * sine, i, undercut, t});
            continue;
        }
        // c - Rr n, n = (r e - s' e') / |r e - s' e'|
        const double r = pitchBase + s;
        const double squared = r * r + v * v; // hypot only where the squares overflow
        const double scale =
            rollerRadius / (std::isfinite(squared) ? std::sqrt(squared) : std::hypot(r, v));
        outline.push_back({r * sine - scale * (r * sine - v * cosine),
                           r * cosine - scale * (r * cosine + v * sine), i, undercut,
                           t - std::atan2(v, r)});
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
    const auto add = [&](std::string id, FactSection section, std::string key, std::string words,
                         std::string label) -> FactRow& {
        FactRow& row = table.rows.emplace_back(newRow(std::move(id), section));
        row.key = std::move(key);
        row.words = std::move(words);
        row.label = std::move(label);
        return row;
    };
    FactRow& type = add("follower.type", FactSection::Follower, "type", "follower", "Follower");
    type.kind = FactKind::Word;
    type.word = roller ? "roller" : "flat-faced";
    type.jsonWord = roller ? "roller" : "flat";
    FactRow& base = add("follower.base_circle", FactSection::Follower, "base_circle", "base circle",
                        "Base circle");
    base.dimension = kLength;
    base.value = follower.baseCircle;
    FactRow& radius = add("follower.roller_radius", FactSection::Follower, "roller_radius",
                          "roller", "Roller radius");
    radius.dimension = kLength;
    radius.value = follower.roller;
    radius.applies = roller;
    for (const auto& [section, flank, name, prefix] :
         {std::tuple{FactSection::OpeningFollower, &checks.opening, "Opening ",
                     "follower.opening."},
          std::tuple{FactSection::ClosingFollower, &checks.closing, "Closing ",
                     "follower.closing."}}) {
        // The smallest radius, then the contact offset (flat-faced) or the pressure angle.
        const FlankCheck radiusMin{"radius_min", "radius min", kLength, flank->radiusMin};
        const FlankCheck second =
            roller ? FlankCheck{"pressure_angle", "pressure angle", kDegrees, flank->pressureAngle}
                   : FlankCheck{"contact_offset", "contact offset", kLength, flank->contactOffset};
        for (const FlankCheck& check : {radiusMin, second}) {
            FactRow& row = add(prefix + std::string(check.key), section, check.key, check.words,
                               name + std::string(check.words));
            row.dimension = check.dimension;
            row.located = true;
            row.value = valueOf(check.value);
            row.at = positionOf(check.value);
        }
    }
    FactRow& face =
        add("follower.face_width", FactSection::Follower, "face_width", "face width", "Face width");
    face.dimension = kLength;
    face.value = checks.faceWidth;
    face.applies = !roller;
    FactRow& undercut =
        add("follower.undercut", FactSection::Follower, "undercut", "undercut", "Undercut");
    undercut.kind = FactKind::Answer;
    undercut.answer = checks.undercut;
    FactRow& pressure = add("follower.pressure_over_30", FactSection::Follower, "pressure_over_30",
                            "pressure angle over 30 degrees", "Pressure angle over 30 deg");
    pressure.kind = FactKind::Answer;
    pressure.answer = checks.pressureOver30;
    pressure.applies = roller;
}

} // namespace profile
