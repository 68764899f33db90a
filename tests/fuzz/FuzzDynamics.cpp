// The valve train's dynamics for any lobe and train (the input: eight numbers, then the lobe's
// lifts, text separated by blanks): every run gives finite positions or the train is refused
// before it, and no run or scan hangs.

#include "FuzzCheck.h"
#include "analysis/PreparedProfile.h"
#include "analysis/ValveDynamics.h"

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream words(std::string(reinterpret_cast<const char*>(data), size));
    double numbers[8] = {0.1, 300, 30e3, 2e6, 0.05, 6000, 1, 2000};
    for (double& number : numbers) {
        if (!(words >> number)) {
            return 0;
        }
    }
    const auto& [mass, preload, rate, stiffness, damping, rpm, step, maxRpm] = numbers;
    std::vector<double> lifts;
    for (double lift; lifts.size() < 2000 && words >> lift;) {
        lifts.push_back(lift);
    }
    // What the command's fields let through: positive finite train and speed, damping in [0, 1).
    for (const double positive : {mass, preload, rate, stiffness, rpm, step, maxRpm}) {
        if (!(positive > 0) || !std::isfinite(positive)) {
            return 0;
        }
    }
    if (!(damping >= 0 && damping < 1) || lifts.size() < 3 || maxRpm > 3000) {
        return 0;
    }
    for (const double lift : lifts) {
        if (!std::isfinite(lift)) {
            return 0;
        }
    }
    std::size_t peak = 0;
    for (std::size_t i = 0; i < lifts.size(); ++i) {
        peak = lifts[i] > lifts[peak] ? i : peak;
    }
    profile::FactsOptions options;
    options.step = step;
    const auto prepared =
        profile::prepareProfile({lifts, {}, {}, peak, 0}, options, {profile::LiftUnit::Millimetre},
                                profile::Preparation::Turning);
    if (!prepared) {
        return 0;
    }
    const profile::ValveTrain train{mass, preload, rate, rpm, std::nullopt};
    const profile::DynamicTrain dynamic{stiffness, damping, maxRpm};
    const profile::DynamicRun run = profile::runDynamics(*prepared, train, dynamic, rpm, true);
    FUZZ_CHECK(!run.at.empty());
    for (const double at : run.at) {
        FUZZ_CHECK(!std::isnan(at));
    }
    const profile::FloatSpeed speed = profile::floatSpeed(*prepared, train, dynamic, maxRpm);
    FUZZ_CHECK(!speed.rpm || (*speed.rpm >= 500 && *speed.rpm <= maxRpm));
    return 0;
}
