#include "analysis/ValveLoads.h"

#include "analysis/CamMotion.h"
#include "analysis/Extreme.h"

#include <cmath>
#include <initializer_list>
#include <numbers>

namespace profile {

double metresPer(LiftUnit unit) {
    switch (unit) {
    case LiftUnit::Millimetre:
        return 1e-3;
    case LiftUnit::Inch:
        return 0.0254;
    case LiftUnit::Metre:
        break;
    }
    return 1;
}

namespace {

constexpr double kKilogramsPerPound = 0.45359237;
constexpr double kNewtonsPerPound = 4.4482216152605;
constexpr double kPascalsPerPsi = kNewtonsPerPound / (0.0254 * 0.0254);

// A unit suffix and the SI value of one of it.
struct Suffix {
    std::string_view word;
    double factor;
};

// `text` as a number greater than 0 times the factor of its suffix, the suffixes tried longest
// first, `plain` without one.
std::optional<double> quantity(std::string_view text, double plain,
                               std::initializer_list<Suffix> suffixes) {
    for (const Suffix& suffix : suffixes) {
        if (text.size() > suffix.word.size() && text.ends_with(suffix.word)) {
            const std::optional<double> number =
                parseFactNumber(text.substr(0, text.size() - suffix.word.size()), true);
            return number ? std::optional(*number * suffix.factor) : std::nullopt;
        }
    }
    const std::optional<double> number = parseFactNumber(text, true);
    return number ? std::optional(*number * plain) : std::nullopt;
}

} // namespace

std::optional<double> parseMass(std::string_view text) {
    return quantity(text, 1, {{"kg", 1}, {"lb", kKilogramsPerPound}, {"g", 1e-3}});
}

std::optional<double> parseForce(std::string_view text) {
    return quantity(text, 1, {{"lbf", kNewtonsPerPound}, {"N", 1}});
}

std::optional<double> parseSpringRate(std::string_view text) {
    return quantity(text, 1e3, {{"lbf/in", kNewtonsPerPound / 0.0254}, {"N/mm", 1e3}});
}

std::optional<double> parseModulus(std::string_view text) {
    return quantity(text, 1e9, {{"GPa", 1e9}, {"psi", kPascalsPerPsi}});
}

namespace {

// The Hertz stress of a line contact carrying `load` over `width` on the radius `radius` (m), the
// bodies alike: sqrt(q E* / (pi R*)), E* = E / (2 (1 - nu^2)).
double hertzStress(double load, double width, double radius, const ValveTrain& train) {
    const double reduced = train.modulus / (2 * (1 - train.poisson * train.poisson));
    return std::sqrt(load / width * reduced / (std::numbers::pi * radius));
}

// The contact's radius (m) and load (N) at a line carrying `force` at the valve; the radius 0 or
// less where there is none.
struct ContactLoad {
    double radius;
    double load;
};

ContactLoad contactLoad(const Follower& follower, const Contact& contact, double force,
                        double rocker, double metres) {
    if (!follower.roller) {
        return {contact.radius * metres, rocker * force};
    }
    if (!contact.counts) {
        return {0, 0};
    }
    const double roller = *follower.roller;
    const double radius = contact.radius * roller / (contact.radius + roller);
    // cos(atan(x)) = 1 / sqrt(1 + x^2)
    return {radius * metres, rocker * force * std::sqrt(1 + contact.tangent * contact.tangent)};
}

} // namespace

ValveLoads valveLoads(std::span<const double> lifts, std::size_t peak, const FactsOptions& options,
                      RowAngles angles, const Conventions& conventions, const ValveTrain& train,
                      const std::optional<Follower>& follower) {
    const CamMotion motion = camMotion(lifts, options, angles, conventions);
    const double metres = metresPer(conventions.unit.value_or(LiftUnit::Metre));
    const double rocker = conventions.rocker;
    const double omega = train.rpm ? std::numbers::pi * *train.rpm / 60 : 0;
    Extreme separation(less);
    Extreme margin(less);
    Extreme force(less);
    Extreme stress(greater);
    bool marginOpening = false;
    const std::vector<std::size_t>& crowded = motion.derivatives.crowded;
    auto nextCrowded = crowded.begin();
    for (std::size_t i = motion.derivatives.begin; i < motion.derivatives.end; ++i) {
        if (nextCrowded != crowded.end() && *nextCrowded == i) {
            ++nextCrowded; // no acceleration there
            continue;
        }
        const double s = lifts[i];
        const double valve = rocker * s - conventions.lash;
        if (!(valve > 0)) {
            continue;
        }
        const double s2 = motion.acceleration(i);
        const double at = motion.reportedAt(i);
        const double spring = train.preload + train.springRate * valve * metres;
        if (s2 < 0) {
            separation.offer(spring / (train.mass * rocker * -s2 * metres), at);
        }
        if (!train.rpm) {
            continue;
        }
        const double a = rocker * s2 * metres * omega * omega;
        if (a < 0) {
            margin.offer(spring / (train.mass * -a), at);
            if (margin.best()->at == at) { // this line's is the smallest so far
                marginOpening = i <= peak;
            }
        }
        const double atValve = spring + train.mass * a;
        force.offer(atValve, at);
        if (follower && train.contactWidth && atValve > 0) {
            const ContactLoad contact =
                contactLoad(*follower, contactAt(*follower, s, motion.velocity(i), s2), atValve,
                            rocker, metres);
            if (contact.radius > 0) {
                stress.offer(hertzStress(contact.load, *train.contactWidth, contact.radius, train),
                             at);
            }
        }
    }
    ValveLoads loads{train, {}, margin.best(), marginOpening, force.best(), stress.best()};
    if (const std::optional<LocatedValue> lowest = separation.best()) {
        loads.separationRpm =
            LocatedValue{60 / std::numbers::pi * std::sqrt(lowest->value), lowest->at};
    }
    return loads;
}

} // namespace profile
