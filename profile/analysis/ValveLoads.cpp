/*
 * Reads a valve train from texts into SI units and works out the forces of a rigid train on it.
 * Parsing either gives a complete train, no train at all, or the first problem met. The loads then
 * come from one pass over the rows that have an acceleration, which keeps the extremes and, at a
 * speed, the curves for a plot. The last step turns them into fact rows, with a warning for each
 * flank on which the spring cannot hold the valve to the cam.
 */
#include "analysis/ValveLoads.h"

#include "analysis/CamMotion.h"
#include "analysis/Extreme.h"
#include "analysis/PreparedProfile.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <numbers>
#include <utility>

namespace profile {

// The factor that takes a lift to metres. Callers without a unit pass Metre and so leave the
// numbers as they are.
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
// Newtons per square inch brought to square metres: about 6894.76 Pa.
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
    // The first suffix that fits decides, even if the rest is no number. Hence the order: with "g"
    // before "kg", "0.25kg" would be read as "0.25k" and refused.
    for (const Suffix& suffix : suffixes) {
        // The text must be longer than the suffix, so there is something left to read as the
        // number.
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
    // A bare number is in N/mm: "30" gives 30,000 N/m. One lbf/in is about 175.1 N/m.
    return quantity(text, 1e3, {{"lbf/in", kNewtonsPerPound / 0.0254}, {"N/mm", 1e3}});
}

std::optional<double> parseModulus(std::string_view text) {
    // A bare number is in GPa, so "210" gives 2.1e11 Pa.
    return quantity(text, 1e9, {{"GPa", 1e9}, {"psi", kPascalsPerPsi}});
}

Expected<std::optional<ValveTrain>, LoadProblem> parseValveTrain(const ValveTrainTexts& texts,
                                                                 std::optional<LiftUnit> unit,
                                                                 bool angled, bool followed) {
    using Parsed = Expected<std::optional<ValveTrain>, LoadProblem>;
    const bool all = texts.mass && texts.preload && texts.springRate;
    // Mass, preload and spring rate stand or fall together. With some of them it is an error; with
    // none, the first of the dependent texts found is the one reported.
    if (!all) {
        if (texts.mass || texts.preload || texts.springRate) {
            return Parsed::failure(LoadProblem::NotTogether);
        }
        const std::pair<const std::optional<std::string_view>*, LoadProblem> alone[] = {
            {&texts.rpm, LoadProblem::RpmAlone},
            {&texts.contactWidth, LoadProblem::ContactWidthAlone},
            {&texts.modulus, LoadProblem::ModulusAlone},
            {&texts.poisson, LoadProblem::PoissonAlone}};
        for (const auto& [text, problem] : alone) {
            if (*text) {
                return Parsed::failure(problem);
            }
        }
        // Nothing was asked for: a success that holds no train, which callers must tell apart from
        // a failure.
        return std::optional<ValveTrain>();
    }
    // Forces need lifts in metres and accelerations need cam angles, so both are checked before
    // any quantity is read.
    if (!unit) {
        return Parsed::failure(LoadProblem::NoUnit);
    }
    if (!angled) {
        return Parsed::failure(LoadProblem::NoAngles);
    }
    ValveTrain train;
    // Pairs each text with its parser, its place in `train` and its problem; the pointers are into
    // the local above. The order decides which problem is reported when several are wrong.
    const struct {
        const std::optional<std::string_view>* text;
        std::optional<double> (*parse)(std::string_view);
        double* value;
        LoadProblem problem;
    } quantities[] = {
        {&texts.mass, parseMass, &train.mass, LoadProblem::Mass},
        {&texts.preload, parseForce, &train.preload, LoadProblem::Preload},
        {&texts.springRate, parseSpringRate, &train.springRate, LoadProblem::SpringRate},
        {&texts.modulus, parseModulus, &train.modulus, LoadProblem::Modulus},
    };
    for (const auto& quantity : quantities) {
        // The first three are known to be there, so this test is for the modulus, which keeps its
        // default when it is not given.
        if (*quantity.text) {
            const std::optional<double> value = quantity.parse(**quantity.text);
            if (!value) {
                return Parsed::failure(quantity.problem);
            }
            *quantity.value = *value;
        }
    }
    if (texts.rpm) {
        train.rpm = parseFactNumber(*texts.rpm, true);
        if (!train.rpm) {
            return Parsed::failure(LoadProblem::Rpm);
        }
    }
    if (texts.poisson) {
        const std::optional<double> poisson = parseFactNumber(*texts.poisson, true);
        // 0.5 itself is refused as well.
        if (!poisson || *poisson >= 0.5) {
            return Parsed::failure(LoadProblem::Poisson);
        }
        train.poisson = *poisson;
    }
    if (texts.contactWidth) {
        // Without a follower there is no contact radius that a stress over this width could be
        // taken on.
        if (!followed) {
            return Parsed::failure(LoadProblem::ContactWidthWithoutFollower);
        }
        const std::optional<double> width = parseLength(*texts.contactWidth, unit, true);
        if (!width) {
            return Parsed::failure(LoadProblem::ContactWidth);
        }
        // The width is read in the lift unit and kept in metres, like the other lengths of the
        // train.
        train.contactWidth = *width * metresPer(*unit);
    }
    return std::optional<ValveTrain>(train);
}

namespace {

// The Hertz stress of a line contact carrying `load` over `width` on the radius `radius` (m), the
// bodies alike: sqrt(q E* / (pi R*)), E* = E / (2 (1 - nu^2)).
double hertzStress(double load, double width, double radius, const ValveTrain& train) {
    // For 210 GPa and a ratio of 0.3 this is 115.4 GPa. 1000 N over 10 mm on a radius of 10 mm
    // then gives about 606 MPa; four times the load would double it. The radius must be above 0
    // and the load not below it, which valveLoads checks first.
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
        // The rocker multiplies the lift from lobe to valve, so the force at the lobe is larger
        // than that at the valve by the same ratio.
        return {contact.radius * metres, rocker * force};
    }
    if (!contact.counts) {
        // A radius of 0 tells the caller to leave this line out of the stress.
        return {0, 0};
    }
    const double roller = *follower.roller;
    // The curvatures add: 30 against a roller of 10 gives 7.5. A negative radius of -30 gives 15,
    // a gentler contact.
    const double radius = contact.radius * roller / (contact.radius + roller);
    // cos(atan(x)) = 1 / sqrt(1 + x^2)
    return {radius * metres, rocker * force * std::sqrt(1 + contact.tangent * contact.tangent)};
}

// The curves of `lines` lines before any is known: each line's position, every force NaN.
LoadCurves curvesAt(const CamMotion& motion, std::size_t lines) {
    // NaN marks the lines where no force is worked out, such as those with the valve closed, apart
    // from a real force of 0.
    const double none = std::numeric_limits<double>::quiet_NaN();
    LoadCurves curves{std::vector<double>(lines), std::vector<double>(lines, none),
                      std::vector<double>(lines, none), std::vector<double>(lines, none)};
    for (std::size_t i = 0; i < lines; ++i) {
        curves.at[i] = motion.reportedAt(i);
    }
    return curves;
}

} // namespace

// The rigid train's force at the valve is spring + m a, with a proportional to the speed squared.
// The separation speed therefore needs no given speed, while the margins, forces, stress and
// curves do.
ValveLoads valveLoads(const PreparedProfile& profile, const ValveTrain& train,
                      const std::optional<Follower>& follower) {
    const std::span<const double> lifts = profile.lifts;
    const std::size_t peak = profile.peak;
    const Conventions& conventions = profile.conventions;
    const CamMotion& motion = profile.turning();
    const double metres = metresPer(conventions.unit.value_or(LiftUnit::Metre));
    const double rocker = conventions.rocker;
    // Cam radians per second: 6000 rpm gives 314.16. The 0 is not used, as the loop goes on to the
    // next row before it when there is no speed.
    const double omega = train.rpm ? std::numbers::pi * *train.rpm / 60 : 0;
    Extreme separation(less);
    Extreme openingMargin(less);
    Extreme closingMargin(less);
    Extreme force(less);
    Extreme stress(greater);
    LoadCurves curves = train.rpm ? curvesAt(motion, lifts.size()) : LoadCurves{};
    const std::vector<std::size_t>& crowded = motion.derivatives.crowded;
    auto nextCrowded = crowded.begin();
    for (std::size_t i = motion.derivatives.begin; i < motion.derivatives.end; ++i) {
        if (nextCrowded != crowded.end() && *nextCrowded == i) {
            ++nextCrowded; // no acceleration there
            continue;
        }
        const double s = lifts[i];
        const double valve = rocker * s - conventions.lash;
        // On the seat the cam carries no load. Written as a negation, this also passes over a lift
        // that is not a number.
        if (!(valve > 0)) {
            continue;
        }
        const double s2 = motion.acceleration(i);
        const double at = motion.reportedAt(i);
        const double spring = train.preload + train.springRate * valve * metres;
        if (s2 < 0) {
            // The cam speed squared at which the inertia equals the spring force on this row; the
            // smallest over the rows is where contact goes first.
            separation.offer(spring / (train.mass * rocker * -s2 * metres), at);
        }
        if (!train.rpm) {
            continue;
        }
        // In millimetres, s2 = -20 per radian squared with a rocker of 1.5 at 6000 rpm gives -2961
        // m/s2. For 0.1 kg that is 296 N of inertia; against a spring force of 400 N the margin is
        // 1.35 and 104 N are left at the valve.
        const double a = rocker * s2 * metres * omega * omega;
        curves.spring[i] = spring;
        // Just where the valve is slowed on its way up or turned back does the spring have to hold
        // it to the cam; the peak's own row counts as opening.
        if (a < 0) {
            (i <= peak ? openingMargin : closingMargin).offer(spring / (train.mass * -a), at);
            curves.inertia[i] = train.mass * -a;
            // The same condition as a margin below 1; on other rows the leaving curve stays NaN.
            if (curves.inertia[i] > spring) {
                curves.leaving[i] = curves.inertia[i];
            }
        }
        const double atValve = spring + train.mass * a;
        force.offer(atValve, at);
        // At or below 0 there is no contact to stress, and the Hertz formula would take the root
        // of a negative load.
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
    // The opening flank's lines come first: the smallest of both flanks' is the whole cam's.
    Extreme margin(less);
    for (const std::optional<LocatedValue>& flank : {openingMargin.best(), closingMargin.best()}) {
        if (flank) {
            margin.offer(flank->value, flank->at);
        }
    }
    // These are given by position and must follow the order of the members; the empty braces leave
    // the separation speed to be filled in below.
    ValveLoads loads{train,
                     {},
                     margin.best(),
                     openingMargin.best(),
                     closingMargin.best(),
                     force.best(),
                     stress.best(),
                     std::move(curves)};
    // Back from a squared cam speed to engine rpm: 98,696 has the root 314.16, which is 6000 rpm.
    // No row with a negative acceleration means no separation speed.
    if (const std::optional<LocatedValue> lowest = separation.best()) {
        loads.separationRpm =
            LocatedValue{60 / std::numbers::pi * std::sqrt(lowest->value), lowest->at};
    }
    return loads;
}

// The loads as rows of the fact table, beside their computation.
void addLoadRows(FactTable& table, const ValveLoads& loads) {
    const ValveTrain& train = loads.train;
    // The returned reference is good until the next row is added.
    const auto add = [&](const char* key, const char* words, const char* label,
                         std::string_view unit, std::optional<double> value) -> FactRow& {
        FactRow& row = addRow(table, "loads." + std::string(key));
        row.words = words;
        row.label = label;
        row.json = "/loads/" + std::string(key);
        row.dimension = unit.empty() ? Dimension{} : fixedUnit(unit);
        row.value = value;
        row.comparable = false; // the train, the same for a reference
        return row;
    };
    struct TrainFact {
        const char* key;
        const char* words;
        const char* label;
        const char* unit;
        std::optional<double> value;
    };
    std::vector<std::size_t> trainLine;
    for (const TrainFact& fact :
         {TrainFact{"mass", "mass", "Moving mass", "kg", train.mass},
          TrainFact{"preload", "preload", "Spring preload", "N", train.preload},
          TrainFact{"spring_rate", "spring rate", "Spring rate", "N/mm", train.springRate / 1000},
          TrainFact{"rpm", "speed", "Engine speed", "rpm", train.rpm}}) {
        add(fact.key, fact.words, fact.label, fact.unit, fact.value);
        // A train without a speed still gets its rpm row, with no value, but the text line leaves
        // it out.
        if (fact.value) {
            trainLine.push_back(table.rows.size() - 1);
        }
    }
    addLine(table, "valve train", trainLine, " (a rigid-train minimum)");
    // Each figure on a line of its own, named by its words.
    const auto located = [&](const char* key, const char* words, const char* label,
                             std::string_view unit, const std::optional<LocatedValue>& value,
                             double scale) {
        FactRow& row =
            add(key, "", label, unit, value ? std::optional(value->value * scale) : std::nullopt);
        row.jsonAt = "at";
        row.located = true;
        // Undoes what `add` set: these figures depend on the profile, unlike the train.
        row.comparable = true;
        row.at = positionOf(value);
        addDifference(row, "difference of loads");
        row.differenceWords = words; // on its own line it has none
        addLine(table, words, {table.rows.size() - 1});
    };
    located("separation_rpm", "separation speed", "Separation speed", "rpm", loads.separationRpm,
            1);
    located("margin", "spring margin", "Spring margin", "", loads.margin, 1);
    located("contact_force_min", "smallest force at the valve", "Smallest force at the valve", "N",
            loads.contactForceMin, 1);
    // From Pa to MPa.
    located("stress_max", "largest contact stress", "Largest contact stress", "MPa",
            loads.stressMax, 1e-6);
    // At a speed, the flanks where the valve leaves the cam (its margin below 1): a row and a
    // warning line per flank, and their list in JSON.
    const std::size_t listRow = table.rows.size();
    FactRow& list = add("leaves_cam", "", "", "", std::nullopt);
    list.kind = FactKind::List;
    // The list is left unset without a speed, since the question was not asked; at a speed it is
    // at least an empty list, meaning that neither flank lets go.
    if (!train.rpm) {
        return;
    }
    list.list.emplace();
    for (const auto& [flank, margin] :
         {std::pair{"opening", &loads.openingMargin}, std::pair{"closing", &loads.closingMargin}}) {
        // No margin means the flank has no row that pulls the valve away. A margin of exactly 1
        // still counts as held.
        if (!*margin || (*margin)->value >= 1) {
            continue;
        }
        table.rows[listRow].list->emplace_back(flank); // rows added below may move it
        FactRow& leaves = add("leaves_cam", "the valve leaves the cam on the",
                              "Valve leaves the cam", "", (*margin)->value);
        // `add` gave this row the list's id and JSON path. The flank makes the id its own, and the
        // path is cleared so that the list alone stands there.
        leaves.id += "." + std::string(flank);
        leaves.json.clear();
        leaves.kind = FactKind::Word;
        leaves.word = std::string(flank) + " flank";
        leaves.located = true;
        leaves.at = (*margin)->at;
        addWarning(table, {table.rows.size() - 1},
                   " (spring margin " + formatFact((*margin)->value) + " at " +
                       formatFact(*train.rpm) + " rpm)");
    }
}

} // namespace profile
