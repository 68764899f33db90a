#pragma once

#include "analysis/FactRow.h"
#include "analysis/ProfileFacts.h"
#include "analysis/ValveLoads.h"

#include <optional>
#include <span>
#include <string_view>
#include <vector>

// Whether the valve follows the cam at speed: the valve train as one mass on the train's
// stiffness and the valve spring, solved exactly between rows; the speed at which its contact is
// first lost; the spring's own surge against the cam's harmonics; and a cam made for one speed.
namespace profile {

struct PreparedProfile;

// The train's elastic side, in SI: its stiffness from cam to valve (N/m), its damping ratio (0 or
// more, below 1) and the highest speed of the float speed's scan (none: twice the rigid
// separation speed, or 20,000 rpm where the rigid train never separates; never past 100,000).
struct DynamicTrain {
    double stiffness = 0;
    double damping = 0.05;
    std::optional<double> maxRpm;
};

// The valve's motion at one engine speed, each at its position on the facts' reported axis: the
// dynamic lift's largest value, its largest difference from the kinematic lift (its sign kept),
// the smallest contact force and whether it falls after the closing seat, the largest |lift|
// after the closing seat. Lifts in the lift unit, forces in N.
struct DynamicRun {
    LocatedValue liftMax;
    LocatedValue deviationMax;
    LocatedValue contactForceMin;
    bool lostAfterClosing = false; // the smallest force falls after the closing seat
    double residual = 0;
    // With curves asked for: at each point run, its position, the dynamic lift and the contact
    // force.
    std::vector<double> at;
    std::vector<double> lift;
    std::vector<double> force;
};

// The train run at `rpm`: from rest at the opening seat (the last row before the peak where the
// valve lift is 0) over the rows, the valve lift linear between them and 0 beyond them, to four
// natural periods past the closing seat, each row's interval cut so that a step is at most a
// 64th of a period (into 64 steps at most), the vibration after the rows in 256ths. The train's
// mass, preload and rate are `train`'s.
DynamicRun runDynamics(const PreparedProfile& profile, const ValveTrain& train,
                       const DynamicTrain& dynamic, double rpm, bool curves = false);

// The lowest speed from 500 rpm up to `maxRpm` at which the contact force falls below 0: found on
// a scan every 10 rpm and by bisection to 0.1 rpm; and where it is lost. With the scan's speeds
// and their smallest forces, what a plot of them draws.
struct FloatSpeed {
    std::optional<double> rpm;
    bool afterClosing = false;
    std::vector<double> scanRpm;
    std::vector<double> scanForce;
};
FloatSpeed floatSpeed(const PreparedProfile& profile, const ValveTrain& train,
                      const DynamicTrain& dynamic, double maxRpm);

// The dynamics the facts report: the train, its natural frequency (Hz), the run at the loads'
// speed where there is one, the float speed and the rigid separation speed beside it.
struct ValveDynamics {
    DynamicTrain train;
    double naturalFrequency = 0;
    std::optional<DynamicRun> atSpeed;
    FloatSpeed floatSpeed;
    double maxRpm = 0;
    std::optional<double> rigidSeparationRpm;
};
ValveDynamics valveDynamics(const PreparedProfile& profile, const ValveLoads& loads,
                            const DynamicTrain& dynamic, bool curves = false);

// Appends the dynamics to `table` (its JSON member "dynamics" declared), in SI with lbf beside N
// for inch lifts as the loads are.
void addDynamicsRows(FactTable& table, const ValveDynamics& dynamics);

// A coil spring: its wire's and its coils' mean diameter (m), its active coils, its wire's shear
// modulus (Pa) and density (kg/m3).
struct SpringCoil {
    double wire = 0;
    double coil = 0;
    double coils = 0;
    double shearModulus = 79.3e9;
    double density = 7850;
};

// The spring's first natural frequency (Hz) and its own rate (N/m), and for q = 1 to 20 the engine
// speed at which the cam's q-th harmonic meets it, 120 f1 / q, beside the lobe's acceleration
// harmonic q^2 |c_q| (the valve lift, linear between rows and 0 beyond them, over one cam turn;
// in the lift unit).
struct SpringSurge {
    double frequency = 0;
    double rate = 0;
    std::optional<double> givenRate; // the loads' spring rate, N/m
    struct Harmonic {
        int order = 0;
        double rpm = 0;
        double amplitude = 0;
    };
    std::vector<Harmonic> harmonics;
};
SpringSurge springSurge(const PreparedProfile& profile, const SpringCoil& spring,
                        std::optional<double> givenRate);

// Appends the surge to `table` (its JSON member "surge" declared).
void addSurgeRows(FactTable& table, const SpringSurge& surge);

// The lobe lift that makes the valve follow the profile's valve lift x exactly at `rpm` on the
// train: the valve side y = ((k + ks) / k) (x + x'' / wn^2), x'' per second squared at the speed,
// wn^2 = (k + ks) / m, back to the lobe as (y + L) / R where the valve is open (the rows on the
// base circle as they are); at each row with an acceleration, its position on the reported axis.
struct PolydyneRow {
    double angle = 0;
    double lift = 0;
};
std::vector<PolydyneRow> polydyneLift(const PreparedProfile& profile, const ValveTrain& train,
                                      const DynamicTrain& dynamic, double rpm);

// The rows as CSV: "angle,lift", then a row each in round-trip form.
std::string polydyneCsv(const std::vector<PolydyneRow>& rows);

} // namespace profile
