/*
 * Finds how one elastic mass follows the valve lift of a prepared profile, and from what speed on
 * its contact force falls below 0. The lifts become rows in metres, an oscillator is stepped over
 * them, and each point on the way feeds the extremes of the run. The float speed repeats that run
 * over the same rows at rising speeds until one loses contact, then narrows the bracket. The
 * spring's surge and the lobe lift corrected for one speed read the profile directly, without a
 * run. The results become fact rows, which the text lines refer to by their index in the table.
 */
#include "analysis/ValveDynamics.h"

#include "analysis/CamMotion.h"
#include "analysis/Extreme.h"
#include "analysis/PreparedProfile.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace profile {

namespace {

// Cam degrees per second at an engine speed: the cam turns once in two crank turns.
double camDegreesPerSecond(double rpm) {
    // 360 degrees times rpm / 60 / 2: at 6000 rpm the cam turns 50 times a second, 18,000 degrees.
    return 3 * rpm;
}

// A row's interval is cut into steps of at most this part of a natural period, into at most
// kMostStepsPerRow, and the free vibration after the rows finer (the solution is exact over any
// step; the steps only sample it, its extremes to within 1 - cos(pi / steps)).
constexpr double kStepsPerPeriod = 64;
// Bounds the work at low speeds, where a row lasts many periods: a step may then be longer than a
// 64th of a period, which costs sampling but not accuracy, since each step is exact.
constexpr double kMostStepsPerRow = 64;
constexpr double kStepsPerPeriodAfter = 256;
// The run goes on for this many natural periods past the closing seat.
constexpr double kPeriodsAfterClosing = 4;
// The scan starts here and rises by kScanStep; the bisection then halves the step that lost
// contact until it is no wider than kScanPrecision.
constexpr double kLowestScanRpm = 500;
constexpr double kScanStep = 10;
constexpr double kScanPrecision = 0.1;
// The scan's end when neither a highest speed nor a rigid separation speed is there to set one.
constexpr double kScanCeiling = 20000;
// The highest speed any scan reaches.
constexpr double kFastestScan = 100000;

// The valve lift the train follows: each row's cam angle and valve lift in metres, where the run
// starts (at rest) and where the valve closes.
struct ValveRows {
    std::vector<double> angle;
    std::vector<double> lift;
    std::size_t start = 0;
    double closing = 0; // cam degrees
    // Factor from a cam angle in degrees to a position on the reported axis.
    double reported = 1;
    // Metres in one lift unit; dividing by it takes a result of the run back to the lift unit.
    double metres = 1;
};

// Turns the lobe lifts into the valve lift in metres and finds the seats around the peak. With
// lifts 0 0 0 1 3 1 0 0 at the valve the peak is row 4, the start row 2 and the closing seat row
// 6.
ValveRows valveRows(const PreparedProfile& profile) {
    const CamMotion& motion = profile.turning();
    const Conventions& conventions = profile.conventions;
    ValveRows rows;
    rows.metres = metresPer(conventions.unit.value_or(LiftUnit::Metre));
    rows.reported = motion.reported;
    for (std::size_t i = 0; i < profile.lifts.size(); ++i) {
        rows.angle.push_back(motion.positions.at(i));
        // Clamping gives exactly 0 wherever the lash is not taken up, which the searches below
        // rely on when they compare with 0. In millimetres, a rocker of 1.5, a lobe lift of 8 and
        // a lash of 0.2 give 11.8, stored as 0.0118.
        rows.lift.push_back(
            std::max(0.0, conventions.rocker * profile.lifts[i] - conventions.lash) * rows.metres);
    }
    const std::size_t peak = std::min(profile.peak, rows.lift.size() - 1);
    rows.start = 0;
    // Counts down from the peak itself, testing i before lowering it, so the unsigned index stops
    // after row 0 without wrapping. Where no row before the peak is closed, the start stays row 0.
    for (std::size_t i = peak + 1; i-- > 0;) {
        if (rows.lift[i] == 0) {
            rows.start = i;
            break;
        }
    }
    // The last row stands for the closing seat where the valve is still open at the end of the
    // rows.
    std::size_t closing = rows.lift.size() - 1;
    for (std::size_t i = peak; i < rows.lift.size(); ++i) {
        if (rows.lift[i] == 0) {
            closing = i;
            break;
        }
    }
    rows.closing = rows.angle[closing];
    return rows;
}

// m x'' + c x' + K x = k y + c y' with K = k + ks, c = 2 zeta sqrt(K m), stepped exactly over an
// interval on which y is linear.
class Oscillator {
public:
    // The members are initialised in the order they are declared, not in the order listed here, so
    // omega_ and zeta_ must stay declared before damped_, and total_ before omega_ and c_. The
    // damping ratio has to be below 1: at 1 damped_ is 0, and step divides by it.
    Oscillator(const ValveTrain& train, const DynamicTrain& dynamic)
        : k_(dynamic.stiffness), total_(dynamic.stiffness + train.springRate),
          omega_(std::sqrt(total_ / train.mass)), zeta_(dynamic.damping),
          damped_(omega_ * std::sqrt(1 - zeta_ * zeta_)),
          c_(2 * zeta_ * std::sqrt(total_ * train.mass)) {}

    double period() const { return 2 * std::numbers::pi / omega_; }
    double stiffness() const { return k_; }
    double damping() const { return c_; }

    // From x, v at the interval's start, where y = y0 rising at vy, to its end `h` seconds on.
    void step(double& x, double& v, double y0, double vy, double h) {
        // The steps of one interval share the same h, so the exponential and the sines are worked
        // out once per interval. The exact comparison is enough for that, and the initial -1
        // matches no real step, which makes the first call fill them.
        if (h != cachedStep_) {
            cachedStep_ = h;
            decay_ = std::exp(-zeta_ * omega_ * h);
            cosine_ = std::cos(damped_ * h);
            sine_ = std::sin(damped_ * h);
        }
        // The particular solution A + B t, and the free motion about it.
        const double b = k_ * vy / total_;
        // Putting A + B t into the equation gives K B = k vy and K A + c B = k y0 + c vy. For a
        // lift held still B is 0 and A is k y0 / K: with k = 10,000 and ks = 50 N/mm the valve
        // rests at 0.995 of the cam's lift, the train giving way under the spring.
        const double a = (k_ * y0 + c_ * vy - c_ * b) / total_;
        // c1 and c2 fit the free motion to the state at the start: x = A + c1 and v = B - zeta
        // omega c1 + damped c2 at t = 0. Both are taken before x and v are overwritten.
        const double c1 = x - a;
        const double c2 = (v - b + zeta_ * omega_ * c1) / damped_;
        x = a + b * h + decay_ * (c1 * cosine_ + c2 * sine_);
        v = b + decay_ * ((damped_ * c2 - zeta_ * omega_ * c1) * cosine_ -
                          (damped_ * c1 + zeta_ * omega_ * c2) * sine_);
    }

private:
    double k_;
    double total_;
    double omega_;
    double zeta_;
    double damped_;
    double c_;
    double cachedStep_ = -1;
    double decay_ = 1, cosine_ = 1, sine_ = 0;
};

// Offers each point of a run to `point(angle, y, x, v, vy)`, from rest at the opening seat to
// four periods past the closing seat.
template <typename Point>
void runTrain(const ValveRows& rows, Oscillator& train, double rpm, const Point& point) {
    // The rows are in cam degrees and the oscillator in seconds; this speed converts between them
    // and must be above 0.
    const double speed = camDegreesPerSecond(rpm);
    const double end = rows.closing + kPeriodsAfterClosing * train.period() * speed;
    double x = 0;
    double v = 0;
    double angle = rows.angle[rows.start];
    // One interval on which the lift is linear, from `angle` to `next`, cut into steps.
    const auto interval = [&](double next, double y0, double y1, double perPeriod, double most) {
        // Needs `next` beyond `angle`, as the lift's slope is divided by this time.
        const double seconds = (next - angle) / speed;
        const double vy = (y1 - y0) / seconds;
        // Rows 1 degree apart last 55.6 microseconds at 6000 rpm. With a natural period of 1 ms a
        // step may last 15.6, so the row is cut into ceil(3.56) = 4 steps of 13.9.
        const double steps =
            std::clamp(std::ceil(seconds / (train.period() / perPeriod)), 1.0, most);
        const double h = seconds / steps;
        for (double s = 0; s < steps; ++s) {
            const double y = y0 + vy * h * s;
            // Offered before the step, so each point is the state at a step's start; the end of an
            // interval is offered as the start of the next one, or by the last call of runTrain.
            point(angle + speed * h * s, y, x, v, vy);
            train.step(x, v, y, vy, h);
        }
        angle = next;
    };
    // Stops at the first row at or past the end, so a run may overshoot its end by part of a row
    // but does not cut a row short.
    for (std::size_t i = rows.start; i + 1 < rows.angle.size() && angle < end; ++i) {
        interval(rows.angle[i + 1], rows.lift[i], rows.lift[i + 1], kStepsPerPeriod,
                 kMostStepsPerRow);
    }
    // Beyond the rows, on the base circle to the run's end: a counted number of steps, so that
    // angles too large to move by a step still end.
    if (angle < end) {
        interval(end, 0, 0, kStepsPerPeriodAfter,
                 kStepsPerPeriodAfter * (kPeriodsAfterClosing + 1));
    }
    // The state after the last step, which no interval has offered. As it is offered whatever the
    // rows hold, a run has at least one point.
    point(angle, 0.0, x, v, 0.0);
}

// One run at one speed, reduced to its extremes. The oscillator is built anew, while the rows do
// not depend on the speed and can be shared between runs.
DynamicRun runAt(const ValveRows& rows, const ValveTrain& train, const DynamicTrain& dynamic,
                 double rpm, bool curves) {
    Oscillator oscillator(train, dynamic);
    const double k = oscillator.stiffness();
    const double c = oscillator.damping();
    Extreme lift(greater);
    Extreme deviation(largerMagnitude);
    Extreme force(less);
    double residual = 0;
    DynamicRun run;
    runTrain(rows, oscillator, rpm, [&](double angle, double y, double x, double v, double vy) {
        const double at = angle * rows.reported;
        // The mass obeys m x'' = contact - preload - ks x; put into that, this force gives the
        // oscillator's equation, where the preload cancels out. The model does not let the mass
        // come free: below 0 the force is a pull that a cam cannot give, and the run goes on as if
        // still joined.
        const double contact = train.preload + k * (y - x) + c * (vy - v);
        lift.offer(x / rows.metres, at);
        deviation.offer((x - y) / rows.metres, at);
        // Must come before the offer below, which may replace the best force this compares with.
        // The comparison is strict, so a later point with an equal force leaves the flag alone.
        if (!force.best() || contact < force.best()->value) {
            run.lostAfterClosing = angle > rows.closing;
        }
        force.offer(contact, at);
        // The lift is over here, so what is left of x is free vibration; the point at the seat
        // itself is not counted.
        if (angle > rows.closing) {
            residual = std::max(residual, std::fabs(x) / rows.metres);
        }
        if (curves) {
            run.at.push_back(at);
            run.lift.push_back(x / rows.metres);
            run.force.push_back(contact);
        }
    });
    // The extremes can be dereferenced because runTrain offers at least its last point.
    run.liftMax = *lift.best();
    run.deviationMax = *deviation.best();
    run.contactForceMin = *force.best();
    run.residual = residual;
    return run;
}

} // namespace

// Builds the rows for this single run; valveDynamics builds them itself and shares them with its
// scan.
DynamicRun runDynamics(const PreparedProfile& profile, const ValveTrain& train,
                       const DynamicTrain& dynamic, double rpm, bool curves) {
    return runAt(valveRows(profile), train, dynamic, rpm, curves);
}

namespace {

// Finds the float speed by scanning upward rather than by bisecting the whole range, since the
// smallest force need not fall steadily with speed: the phase of the vibration shifts too. A
// `maxRpm` below 500 leaves the scan empty and the speed none.
FloatSpeed floatSpeedOf(const ValveRows& rows, const ValveTrain& train, const DynamicTrain& dynamic,
                        double maxRpm) {
    FloatSpeed found;
    const auto lost = [&](double rpm) {
        const DynamicRun run = runAt(rows, train, dynamic, rpm, false);
        return std::pair{run.contactForceMin.value < 0, run};
    };
    for (double rpm = kLowestScanRpm; rpm <= maxRpm; rpm += kScanStep) {
        const auto [floats, run] = lost(rpm);
        // Recorded before the test, so the scan's curve ends with the first speed that loses
        // contact.
        found.scanRpm.push_back(rpm);
        found.scanForce.push_back(run.contactForceMin.value);
        if (!floats) {
            continue;
        }
        // Lost at the scan's first speed already, or between the last speed kept and this one.
        double low = std::max(kLowestScanRpm, rpm - kScanStep);
        double high = rpm;
        bool afterClosing = run.lostAfterClosing;
        // Above the scan's first speed, contact is kept at `low` and lost at `high`. Seven
        // halvings bring the 10 rpm bracket to 0.078. The result is `high`, a speed at which the
        // loss was seen, and `afterClosing` has to come from that same run.
        while (high - low > kScanPrecision) {
            const double middle = (low + high) / 2;
            const auto [middleFloats, middleRun] = lost(middle);
            if (middleFloats) {
                high = middle;
                afterClosing = middleRun.lostAfterClosing;
            } else {
                low = middle;
            }
        }
        found.rpm = high;
        found.afterClosing = afterClosing;
        break;
    }
    return found;
}

} // namespace

FloatSpeed floatSpeed(const PreparedProfile& profile, const ValveTrain& train,
                      const DynamicTrain& dynamic, double maxRpm) {
    return floatSpeedOf(valveRows(profile), train, dynamic, maxRpm);
}

ValveDynamics valveDynamics(const PreparedProfile& profile, const ValveLoads& loads,
                            const DynamicTrain& dynamic, bool curves) {
    const ValveTrain& train = loads.train;
    ValveDynamics dynamics;
    dynamics.train = dynamic;
    // With k + ks = 10,050,000 N/m and 0.1 kg this is 10,025 rad/s, about 1596 Hz.
    dynamics.naturalFrequency =
        std::sqrt((dynamic.stiffness + train.springRate) / train.mass) / (2 * std::numbers::pi);
    dynamics.rigidSeparationRpm = valueOf(loads.separationRpm);
    // A rigid separation at 9000 rpm makes the scan end at 18,000. The cap applies to a given
    // maximum as well.
    dynamics.maxRpm =
        std::min(kFastestScan, dynamic.maxRpm.value_or(dynamics.rigidSeparationRpm
                                                           ? 2 * *dynamics.rigidSeparationRpm
                                                           : kScanCeiling));
    // The rows once, for the run at the speed and for the scan.
    const ValveRows rows = valveRows(profile);
    if (train.rpm) {
        dynamics.atSpeed = runAt(rows, train, dynamic, *train.rpm, curves);
    }
    dynamics.floatSpeed = floatSpeedOf(rows, train, dynamic, dynamics.maxRpm);
    return dynamics;
}

namespace {

// Appends a row at "/"+`group`+"/"+`path` of `table` and returns its index.
std::size_t addGroupRow(FactTable& table, std::string_view group, const std::string& path,
                        std::string words, std::string label, Dimension dimension,
                        std::optional<double> value) {
    // The reference holds until the next row is added, which may move the rows; callers therefore
    // get an index.
    FactRow& row = addRow(table, std::string(group) + "." + path);
    row.words = std::move(words);
    row.label = std::move(label);
    row.json = "/" + std::string(group) + "/" + path;
    row.dimension = dimension;
    row.value = value;
    row.comparable = false;
    return table.rows.size() - 1;
}

std::size_t addLocatedRow(FactTable& table, std::string_view group, const std::string& path,
                          std::string words, std::string label, Dimension dimension,
                          const std::optional<LocatedValue>& value) {
    const std::size_t index = addGroupRow(table, group, path, std::move(words), std::move(label),
                                          dimension, valueOf(value));
    table.rows[index].located = true;
    table.rows[index].at = value ? std::optional(value->at) : std::nullopt;
    return index;
}

std::size_t addGroupWord(FactTable& table, std::string_view group, const std::string& path,
                         std::string words, std::string label, std::string word) {
    const std::size_t index =
        addGroupRow(table, group, path, std::move(words), std::move(label), {}, std::nullopt);
    table.rows[index].kind = FactKind::Word;
    // Copied here and moved below; the other way round would leave this one without its text.
    table.rows[index].word = word;
    table.rows[index].jsonWord = std::move(word);
    return index;
}

const char* lostWhere(bool afterClosing) {
    return afterClosing ? "after closing" : "flank";
}

// Where contact is lost as a row: JSON's word, and as people read it.
std::size_t addWhereRow(FactTable& table, const std::string& path, std::string label,
                        bool afterClosing) {
    const std::size_t index =
        addGroupWord(table, "dynamics", path, "", std::move(label), lostWhere(afterClosing));
    // Replaces the text's word and leaves JSON's: "on a flank" to people, "flank" in JSON.
    table.rows[index].word = afterClosing ? "after closing" : "on a flank";
    return index;
}

} // namespace

void addDynamicsRows(FactTable& table, const ValveDynamics& dynamics) {
    constexpr std::string_view group = "dynamics";
    const auto run = dynamics.atSpeed;
    // A braced list is evaluated left to right, so the rows enter the table in the order the line
    // names them.
    addLine(table, "valve dynamics",
            {addGroupRow(table, group, "stiffness", "stiffness", "Train stiffness",
                         fixedUnit("N/mm"), dynamics.train.stiffness / 1000),
             addGroupRow(table, group, "damping", "damping", "Damping ratio", {},
                         dynamics.train.damping),
             addGroupRow(table, group, "natural_frequency", "natural frequency",
                         "Natural frequency", fixedUnit("Hz"), dynamics.naturalFrequency)},
            " (one mass on the train and the spring)");
    // The positions in this list matter below: 0 and 1 are lifts, 2 is the contact force and the
    // last one is the residual. Without a run the rows are still added, with no value, but no text
    // line shows them.
    std::vector<std::size_t> atSpeed{
        addLocatedRow(table, group, "lift_max", "lift max", "Dynamic lift max", kLength,
                      run ? std::optional(run->liftMax) : std::nullopt),
        addLocatedRow(table, group, "deviation_max", "deviation from the cam",
                      "Dynamic deviation max", kLength,
                      run ? std::optional(run->deviationMax) : std::nullopt),
        addLocatedRow(table, group, "contact_force_min", "smallest contact force",
                      "Smallest contact force", fixedUnit("N"),
                      run ? std::optional(run->contactForceMin) : std::nullopt)};
    if (run) {
        atSpeed.push_back(addWhereRow(table, "contact_force_min/where",
                                      "Smallest contact force where", run->lostAfterClosing));
    }
    atSpeed.push_back(addGroupRow(table, group, "residual", "residual vibration",
                                  "Residual vibration", kLength,
                                  run ? std::optional(run->residual) : std::nullopt));
    for (const std::size_t row : {atSpeed[0], atSpeed[1]}) {
        table.rows[row].lift = true;
    }
    table.rows[atSpeed.back()].lift = true;
    if (run) {
        addLine(table, "at the speed", atSpeed);
        if (run->contactForceMin.value < 0) {
            addWarning(table, {atSpeed[2]},
                       std::string(" below 0: at the speed the valve ") +
                           (run->lostAfterClosing ? "bounces on its seat" : "floats off the cam"));
        }
    }
    const FloatSpeed& speed = dynamics.floatSpeed;
    std::vector<std::size_t> floating;
    // In JSON float_rpm is an object with a value and a place where there is a float speed, and
    // null where there is none.
    if (speed.rpm) {
        floating.push_back(addGroupRow(table, group, "float_rpm/value", "", "Float speed",
                                       fixedUnit("rpm"), speed.rpm));
        floating.push_back(
            addWhereRow(table, "float_rpm/where", "Contact lost", speed.afterClosing));
    } else {
        addGroupRow(table, group, "float_rpm", "", "", {}, std::nullopt); // null in JSON
    }
    const std::size_t rigid = table.rows.size();
    // No JSON path is set here; the loads give the same speed under /loads/separation_rpm.
    FactRow& separation = addRow(table, "dynamics.rigid_separation");
    separation.words = "rigid separation speed";
    separation.label = "Rigid separation speed";
    separation.dimension = fixedUnit("rpm");
    separation.value = dynamics.rigidSeparationRpm;
    separation.comparable = false;
    floating.push_back(rigid);
    addLine(table, "float speed", floating,
            speed.rpm ? std::string()
                      : " (contact kept from 500 to " + formatFact(dynamics.maxRpm) + " rpm)");
}

SpringSurge springSurge(const PreparedProfile& profile, const SpringCoil& spring,
                        std::optional<double> givenRate) {
    SpringSurge surge;
    const double pi = std::numbers::pi;
    // A wire of 4 mm in 6 coils of 30 mm, with the default steel, gives about 265 Hz. Twice the
    // wire doubles the frequency, while the rate below grows sixteenfold.
    surge.frequency = spring.wire / (2 * pi * spring.coils * spring.coil * spring.coil) *
                      std::sqrt(spring.shearModulus / (2 * spring.density));
    // The same spring has 15,660 N/m, or 15.66 N/mm.
    surge.rate = spring.shearModulus * std::pow(spring.wire, 4) /
                 (8 * std::pow(spring.coil, 3) * spring.coils);
    surge.givenRate = givenRate;
    // c_q of the valve lift, linear between rows, exactly: over each segment the integral of
    // (p + s (t - a)) e^(-iqt) is [i f(t) E(t) / q + s E(t) / q^2] from a to b.
    const CamMotion& motion = profile.turning();
    const Conventions& conventions = profile.conventions;
    std::vector<double> theta;
    std::vector<double> lift;
    for (std::size_t i = 0; i < profile.lifts.size(); ++i) {
        // In radians, so that the harmonics come out per cam radian; where the angles start
        // changes just the phase, which the magnitude drops.
        theta.push_back(motion.positions.at(i) / kDegreesPerRadian);
        lift.push_back(std::max(0.0, conventions.rocker * profile.lifts[i] - conventions.lash));
    }
    constexpr int kHarmonics = 20;
    for (int q = 1; q <= kHarmonics; ++q) {
        const double order = q;
        std::complex<double> sum = 0;
        // The integral's antiderivative at one end of a segment. Being exact for straight
        // segments, it needs no even row spacing and no fine rows for the high orders.
        const auto term = [&](double t, double f, double slope) {
            const std::complex<double> e = std::polar(1.0, -order * t);
            return std::complex<double>(0, 1) * f * e / order + slope * e / (order * order);
        };
        for (std::size_t i = 0; i + 1 < theta.size(); ++i) {
            // Two rows at one angle would divide by 0 here.
            const double slope = (lift[i + 1] - lift[i]) / (theta[i + 1] - theta[i]);
            sum += term(theta[i + 1], lift[i + 1], slope) - term(theta[i], lift[i], slope);
        }
        // Dividing by 2 pi makes the sum c_q; q squared turns the lift's coefficient into that of
        // its second derivative per radian squared. The cam turns N / 120 times a second, so its
        // q-th harmonic meets f1 at N = 120 f1 / q: for 265 Hz, the tenth at 3180 rpm.
        const double amplitude = order * order * std::abs(sum) / (2 * pi);
        surge.harmonics.push_back({q, 120 * surge.frequency / order, amplitude});
    }
    return surge;
}

void addSurgeRows(FactTable& table, const SpringSurge& surge) {
    constexpr std::string_view group = "surge";
    std::vector<std::size_t> items{addGroupRow(table, group, "frequency", "first natural frequency",
                                               "Spring surge", fixedUnit("Hz"), surge.frequency)};
    const std::size_t cpm = table.rows.size();
    FactRow& perMinute = addRow(table, "surge.cpm");
    perMinute.words = "or";
    perMinute.label = "Spring surge, per minute";
    perMinute.dimension = fixedUnit("cpm");
    perMinute.value = 60 * surge.frequency;
    perMinute.comparable = false;
    items.push_back(cpm);
    items.push_back(addGroupRow(table, group, "rate", "own rate", "Spring's own rate",
                                fixedUnit("N/mm"), surge.rate / 1000));
    if (surge.givenRate) {
        const std::size_t given = table.rows.size();
        FactRow& row = addRow(table, "surge.given_rate");
        row.words = "beside the rate given";
        row.label = "Spring rate given";
        row.dimension = fixedUnit("N/mm");
        row.value = *surge.givenRate / 1000;
        row.comparable = false;
        items.push_back(given);
    }
    addLine(table, "spring surge", items);
    for (std::size_t i = 0; i < surge.harmonics.size(); ++i) {
        const SpringSurge::Harmonic& harmonic = surge.harmonics[i];
        const std::string path = "harmonics/" + std::to_string(i);
        const std::string name = "harmonic " + std::to_string(harmonic.order);
        // The path counts from 0 and the order from 1, so harmonics/0 holds order 1. This row has
        // no words and joins no text line.
        addGroupRow(table, group, path + "/order", "", "", kIndex, harmonic.order);
        addLine(table, name,
                {addGroupRow(table, group, path + "/rpm", "meets it at", "Surge: " + name,
                             fixedUnit("rpm"), harmonic.rpm),
                 addGroupRow(table, group, path + "/amplitude", "acceleration amplitude",
                             "Surge: " + name + " amplitude", kLength, harmonic.amplitude)});
    }
}

std::vector<PolydyneRow> polydyneLift(const PreparedProfile& profile, const ValveTrain& train,
                                      const DynamicTrain& dynamic, double rpm) {
    const CamMotion& motion = profile.turning();
    const Conventions& conventions = profile.conventions;
    const double metres = metresPer(conventions.unit.value_or(LiftUnit::Metre));
    const double total = dynamic.stiffness + train.springRate;
    const double natural = total / train.mass; // wn squared
    const double cam = std::numbers::pi * rpm / 60;
    std::vector<PolydyneRow> rows;
    const std::vector<std::size_t>& crowded = motion.derivatives.crowded;
    auto nextCrowded = crowded.begin();
    for (std::size_t i = motion.derivatives.begin; i < motion.derivatives.end; ++i) {
        // One pass over both lists, which needs `crowded` in ascending order; these rows have no
        // acceleration and get no row in the result.
        if (nextCrowded != crowded.end() && *nextCrowded == i) {
            ++nextCrowded;
            continue;
        }
        const double s = profile.lifts[i];
        const double valve = conventions.rocker * s - conventions.lash;
        double lift = s;
        // A closed valve puts no demand on the lobe, so its own lift is kept there.
        if (valve > 0) {
            const double x = valve * metres;
            const double acceleration =
                conventions.rocker * motion.acceleration(i) * metres * cam * cam;
            // The same as x + (ks x + m x'') / k: the cam leads by what the train gives way under
            // spring and inertia. With k = 10,000 and ks = 50 N/mm, 0.1 kg, x = 2 mm and x'' =
            // 2000 m/s2 that is 300 N, so y = 2.03 mm. Damping and preload do not enter.
            const double y = total / dynamic.stiffness * (x + acceleration / natural);
            lift = (y / metres + conventions.lash) / conventions.rocker;
        }
        rows.push_back({motion.reportedAt(i), lift});
    }
    return rows;
}

std::string polydyneCsv(const std::vector<PolydyneRow>& rows) {
    // Without rows the text is the heading line alone.
    std::string text = "angle,lift\n";
    for (const PolydyneRow& row : rows) {
        text += roundTripFact(row.angle) + ',' + roundTripFact(row.lift) + '\n';
    }
    return text;
}

} // namespace profile
