// The core on generated smooth lift profiles of ten-decimal values:
//  - open-and-split from the file through in-memory lists, against the plain per-line program
//    doing the same reading and splitting (fgets, strtold, a peak search, snprintf "%.10f");
//  - conversion alone, against std::from_chars for double on the same lines;
//  - printing a half, against the same block built with std::to_chars fixed ten decimals.
//  - the facts of a profile: valve events at two heights, the flanks' derivatives, the flank
//    difference (the mark is 10 ms for 300,000 lines).
// Prints each pair's speed ratio at the end.

#include "Prepared.h"
#include "PresetFileDialog.h"
#include "RatioReporter.h"
#include "SmoothProfile.h"
#include "analysis/CamCard.h"
#include "analysis/Follower.h"
#include "analysis/FollowerConversion.h"
#include "analysis/ProfileComparison.h"
#include "analysis/ProfileFacts.h"
#include "analysis/ValveDynamics.h"
#include "analysis/ValveLoads.h"
#include "commands/ProfileSplit.h"
#include "design/DesignFields.h"
#include "lift/EvenSteps.h"
#include "lift/LiftLines.h"
#include "lift/LiftText.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kSizes[] = {4000, 36000, 1000000};

void openAndSplit(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    const std::string path = smoothProfileFile(lines);
    profile::MemoryTextList source;
    profile::MemoryTextList opening;
    profile::MemoryTextList closing;
    for (auto _ : state) {
        PresetFileDialog dialog(path);
        profile::openAndSplit({source, opening, closing}, dialog, ".");
        benchmark::DoNotOptimize(closing.count());
    }
    state.SetItemsProcessed(state.iterations() * lines);
    std::filesystem::remove(path);
}

// The same job line by line with the C library: read, convert, find the peak, print both halves.
void plainPerLine(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    const std::string path = smoothProfileFile(lines);
    std::vector<double> values;
    std::string opening;
    std::string closing;
    char line[512];
    char printed[400];
    for (auto _ : state) {
        values.clear();
        FILE* file = std::fopen(path.c_str(), "rb");
        while (std::fgets(line, sizeof line, file)) {
            values.push_back(static_cast<double>(std::strtold(line, nullptr)));
        }
        std::fclose(file);
        std::size_t peak = 0;
        for (std::size_t i = 0; i < values.size(); ++i) {
            peak = values[i] >= values[peak] ? i : peak;
        }
        opening.clear();
        closing.clear();
        for (std::size_t i = peak; i > 0; --i) {
            opening.append(printed, static_cast<std::size_t>(std::snprintf(
                                        printed, sizeof printed, "%.10f\r\n", values[i])));
        }
        for (std::size_t i = peak; i < values.size(); ++i) {
            closing.append(printed, static_cast<std::size_t>(std::snprintf(
                                        printed, sizeof printed, "%.10f\r\n", values[i])));
        }
        benchmark::DoNotOptimize(closing.data());
    }
    state.SetItemsProcessed(state.iterations() * lines);
    std::filesystem::remove(path);
}

std::vector<std::string> profileLines(int lines) {
    std::vector<std::string> cut;
    const std::string text = smoothProfile(lines);
    for (const std::string_view line : profile::cutLines(text)) {
        cut.emplace_back(line);
    }
    return cut;
}

void convertLift(benchmark::State& state) {
    const std::vector<std::string> lines = profileLines(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (const std::string& line : lines) {
            benchmark::DoNotOptimize(*profile::readLift(line, "."));
        }
    }
    state.SetItemsProcessed(state.iterations() * std::ssize(lines));
}

void fromChars(benchmark::State& state) {
    const std::vector<std::string> lines = profileLines(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (const std::string& line : lines) {
            double value = 0;
            std::from_chars(line.data(), line.data() + line.size(), value);
            benchmark::DoNotOptimize(value);
        }
    }
    state.SetItemsProcessed(state.iterations() * std::ssize(lines));
}

std::vector<double> profileValues(int lines) {
    std::vector<double> values;
    for (const std::string& line : profileLines(lines)) {
        values.push_back(*profile::readLift(line, "."));
    }
    return values;
}

void printLift(benchmark::State& state) {
    const std::vector<double> values = profileValues(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const std::string block = profile::printedHalf(values, 0, profile::Half::Closing);
        benchmark::DoNotOptimize(block.data());
    }
    state.SetItemsProcessed(state.iterations() * std::ssize(values));
}

void toChars(benchmark::State& state) {
    const std::vector<double> values = profileValues(static_cast<int>(state.range(0)));
    char printed[400];
    for (auto _ : state) {
        std::string block;
        for (const double value : values) {
            char* end = std::to_chars(printed, printed + sizeof printed, value,
                                      std::chars_format::fixed, 10)
                            .ptr;
            block.append(printed, end);
            block += "\r\n";
        }
        benchmark::DoNotOptimize(block.data());
    }
    state.SetItemsProcessed(state.iterations() * std::ssize(values));
}

// The facts with central differences (range 1 = 0) or smoothed over range(1) lines.
void profileFacts(benchmark::State& state) {
    const std::vector<double> values = profileValues(static_cast<int>(state.range(0)));
    const std::size_t peak = *profile::findPeak(values);
    const profile::FactsOptions options{
        0.001,
        0,
        {0.1, 1},
        state.range(1) > 0 ? std::optional(static_cast<int>(state.range(1))) : std::nullopt};
    for (auto _ : state) {
        benchmark::DoNotOptimize(profile::profileFacts(values, peak, options));
    }
    state.SetItemsProcessed(state.iterations() * std::ssize(values));
}

// The same facts on a table's own angles, its steps taking turns at 0.0005, 0.001 and 0.0015
// degrees (never even, as long as the equal-step profile above), raw or smoothed over range(1)
// rows: within 2 times the equal-step facts.
void tableFacts(benchmark::State& state) {
    const std::vector<double> values = profileValues(static_cast<int>(state.range(0)));
    std::vector<double> angles{0};
    constexpr double kSteps[] = {0.0005, 0.001, 0.0015};
    for (std::size_t i = 1; i < values.size(); ++i) {
        angles.push_back(angles.back() + kSteps[i % 3]);
    }
    const std::size_t peak = *profile::findPeak(values);
    const profile::FactsOptions options{
        std::nullopt,
        0,
        {0.1, 1},
        state.range(1) > 0 ? std::optional(static_cast<int>(state.range(1))) : std::nullopt};
    for (auto _ : state) {
        benchmark::DoNotOptimize(profile::tableFacts(values, angles, peak, options));
    }
    state.SetItemsProcessed(state.iterations() * std::ssize(values));
}

// The same facts smoothed over range(1) rows on a hostile table: steps taking turns at a
// millionth of a degree and a whole one, so that every window crowds beside long steps and its
// fit needs the double-double solve (or is out of reach).
void crowdedTableFacts(benchmark::State& state) {
    const std::vector<double> values = profileValues(static_cast<int>(state.range(0)));
    std::vector<double> angles{0};
    for (std::size_t i = 1; i < values.size(); ++i) {
        angles.push_back(angles.back() + (i % 2 == 0 ? 1e-6 : 1.0));
    }
    const std::size_t peak = *profile::findPeak(values);
    const profile::FactsOptions options{
        std::nullopt, 0, {0.1, 1}, static_cast<int>(state.range(1))};
    for (auto _ : state) {
        benchmark::DoNotOptimize(profile::tableFacts(values, angles, peak, options));
    }
    state.SetItemsProcessed(state.iterations() * std::ssize(values));
}

// A profile of range(0) lines against a reference 0.9 times as high and 1,000 lines later, facts
// included: the source's facts, then the comparison with the reference's facts.
void compareProfiles(benchmark::State& state) {
    const std::vector<double> values = profileValues(static_cast<int>(state.range(0)));
    std::vector<double> reference(1000, 0.0);
    for (const double value : values) {
        reference.push_back(0.9 * value);
    }
    const std::size_t peak = *profile::findPeak(values);
    const std::size_t referencePeak = *profile::findPeak(reference);
    const profile::FactsOptions options{0.001, 0, {0.1, 1}, std::nullopt};
    for (auto _ : state) {
        const profile::ProfileFacts facts = profile::profileFacts(values, peak, options);
        benchmark::DoNotOptimize(profile::compareProfiles(values, facts, reference, referencePeak,
                                                          options, profile::Alignment::Peaks));
    }
    state.SetItemsProcessed(state.iterations() * std::ssize(values));
}

// The follower's checks (range(1) = 0: flat-faced, 1: a roller) and the cam's outline of a
// range(0)-line profile on 360 degrees: each within 10 ms for 300,000 lines.
void followerChecks(benchmark::State& state) {
    const std::vector<double> values = profileValues(static_cast<int>(state.range(0)));
    const std::size_t peak = *profile::findPeak(values);
    const profile::FactsOptions options{360.0 / static_cast<double>(values.size()), 0, {}, {}};
    const profile::Follower follower{20, state.range(1) > 0 ? std::optional(5.0) : std::nullopt};
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            profile::followerChecks(preparedTurning(values, peak, options), follower));
    }
    state.SetItemsProcessed(state.iterations() * std::ssize(values));
}

void camOutline(benchmark::State& state) {
    const std::vector<double> values = profileValues(static_cast<int>(state.range(0)));
    const profile::FactsOptions options{360.0 / static_cast<double>(values.size()), 0, {}, {}};
    const profile::Follower follower{20, state.range(1) > 0 ? std::optional(5.0) : std::nullopt};
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            profile::camOutline(preparedTurning(values, 0, options), follower));
    }
    state.SetItemsProcessed(state.iterations() * std::ssize(values));
}

// The cam card of two lobes of range(0) lines a turn (the second 0.95 times the first), phased by
// centrelines, at the seat and two heights, with a rocker ratio and lash.
void camCard(benchmark::State& state) {
    const std::vector<double> intake = profileValues(static_cast<int>(state.range(0)));
    std::vector<double> exhaust;
    for (const double value : intake) {
        exhaust.push_back(0.95 * value);
    }
    profile::CardOptions options;
    options.facts = {360.0 / static_cast<double>(intake.size()), 0, {0.1, 1}, {}};
    options.phasing = profile::Centrelines{106, 110, std::nullopt};
    const profile::CardLobe in{intake, {}, *profile::findPeak(intake), 1.5, 0.01};
    const profile::CardLobe ex{exhaust, {}, *profile::findPeak(exhaust), 1.5, 0.01};
    for (auto _ : state) {
        benchmark::DoNotOptimize(profile::camCard(in, ex, options));
    }
    state.SetItemsProcessed(state.iterations() * 2 * std::ssize(intake));
}

// The valve train's loads of range(0) lines a turn in millimetres at 6,000 rpm, with the contact
// stress of a flat-faced follower when range(1) is 1, the pane's curves with them.
void valveLoads(benchmark::State& state) {
    const std::vector<double> values = profileValues(static_cast<int>(state.range(0)));
    const profile::FactsOptions options{360.0 / static_cast<double>(values.size()), 0, {}, {}};
    const profile::Conventions mm{profile::LiftUnit::Millimetre};
    const bool stress = state.range(1) > 0;
    const profile::ValveTrain train{0.1, 300, 30e3, 6000.0,
                                    stress ? std::optional(15e-3) : std::nullopt};
    const std::optional<profile::Follower> follower =
        stress ? std::optional(profile::Follower{20, std::nullopt}) : std::nullopt;
    const std::size_t peak = *profile::findPeak(values);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            profile::valveLoads(preparedTurning(values, peak, options, {}, mm), train, follower));
    }
    state.SetItemsProcessed(state.iterations() * std::ssize(values));
}

// The lift a roller of 10 sees, from a flat-faced profile of range(0) lines a turn on a base circle
// of 20: within 50 ms for 36,000 lines (0.01 degrees).
void convertFollower(benchmark::State& state) {
    const std::vector<double> values = profileValues(static_cast<int>(state.range(0)));
    const profile::FactsOptions options{360.0 / static_cast<double>(values.size()), 0, {}, {}};
    const profile::Follower flat{20, std::nullopt};
    const profile::ConversionTarget roller{profile::ConversionTarget::Kind::Roller, 10};
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            profile::convertFollower(preparedTurning(values, 0, options), flat, roller));
    }
    state.SetItemsProcessed(state.iterations() * std::ssize(values));
}

// The valve train as a spring and a mass at 6,000 rpm on a profile of range(0) lines a turn:
// within 2 ms for 3,600 lines.
void dynamicsAtSpeed(benchmark::State& state) {
    const std::vector<double> values = profileValues(static_cast<int>(state.range(0)));
    const profile::FactsOptions options{360.0 / static_cast<double>(values.size()), 0, {}, {}};
    const profile::Conventions mm{profile::LiftUnit::Millimetre};
    const profile::ValveTrain train{0.1, 300, 30e3, 6000.0, std::nullopt};
    const profile::DynamicTrain dynamic{2e6, 0.05, std::nullopt};
    const std::size_t peak = *profile::findPeak(values);
    const profile::PreparedProfile prepared = preparedTurning(values, peak, options, {}, mm);
    for (auto _ : state) {
        benchmark::DoNotOptimize(profile::runDynamics(prepared, train, dynamic, 6000));
    }
}

// The float speed's scan from 500 to 20,000 rpm on the same profile: within 300 ms.
void floatSpeedScan(benchmark::State& state) {
    const std::vector<double> values = profileValues(static_cast<int>(state.range(0)));
    const profile::FactsOptions options{360.0 / static_cast<double>(values.size()), 0, {}, {}};
    const profile::Conventions mm{profile::LiftUnit::Millimetre};
    const profile::ValveTrain train{0.1, 300, 30e3, std::nullopt, std::nullopt};
    const profile::DynamicTrain dynamic{2e6, 0.05, std::nullopt};
    const std::size_t peak = *profile::findPeak(values);
    const profile::PreparedProfile prepared = preparedTurning(values, peak, options, {}, mm);
    for (auto _ : state) {
        benchmark::DoNotOptimize(profile::floatSpeed(prepared, train, dynamic, 20000));
    }
}

// A lobe designed with all three limits solved, a cosine ramp and 4-5-6-7 flanks, with its figures:
// within 10 ms.
void designWithinLimits(benchmark::State& state) {
    profile::DesignTexts texts;
    texts.lift = "0.300";
    texts.step = "1";
    texts.unit = "in";
    texts.law = "4-5-6-7";
    texts.ramp = "cosine";
    texts.rampHeight = "0.006";
    texts.rampAngle = "20";
    texts.maxAcceleration = "0.0004";
    texts.minRadius = "0.3";
    texts.baseCircle = "0.75";
    texts.roller = "0.35";
    texts.separationRpm = "7000";
    texts.mass = "0.12";
    texts.preload = "350";
    texts.springRate = "35";
    const profile::DesignPlan plan = *profile::designPlan(texts);
    for (auto _ : state) {
        const profile::Lobe lobe = *profile::designLobe(plan.request);
        benchmark::DoNotOptimize(profile::designFigures(lobe, plan.request));
    }
}

// A designed lobe's full-turn table at 0.01 degrees, 36,000 rows, as CSV.
void designTable(benchmark::State& state) {
    profile::DesignTexts texts;
    texts.lift = "0.300";
    texts.step = "0.01";
    texts.duration = "224";
    texts.at = "0.050";
    texts.fullTurn = true;
    const profile::DesignPlan plan = *profile::designPlan(texts);
    for (auto _ : state) {
        const profile::Lobe lobe = *profile::designLobe(plan.request);
        const auto rows = profile::designRows(lobe, plan.step, true);
        benchmark::DoNotOptimize(profile::designCsv(*rows, profile::designCommand(texts)));
    }
}

// A table of range(0) rows on uneven steps (every third step twice as long) taken again on even
// ones as many, by pchip (range(1) = 0), straight lines (1) or the spline (2).
void resampleTable(benchmark::State& state) {
    const std::vector<double> values = profileValues(static_cast<int>(state.range(0)));
    std::vector<double> angles;
    double angle = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        angles.push_back(angle);
        angle += i % 3 == 2 ? 2.0 : 1.0;
    }
    constexpr profile::Interpolation kInterpolations[] = {profile::Interpolation::Pchip,
                                                          profile::Interpolation::Linear,
                                                          profile::Interpolation::Spline};
    const profile::Resampling resampling{angle / static_cast<double>(values.size()),
                                         kInterpolations[state.range(1)]};
    for (auto _ : state) {
        benchmark::DoNotOptimize(profile::resample(angles, values, resampling));
    }
    state.SetItemsProcessed(state.iterations() * std::ssize(values));
}

} // namespace

BENCHMARK(openAndSplit)->Arg(4000)->Arg(36000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(plainPerLine)->Arg(4000)->Arg(36000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(convertLift)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(fromChars)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(printLift)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(toChars)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(profileFacts)->Args({300000, 0})->Args({300000, 101})->Unit(benchmark::kMillisecond);
BENCHMARK(tableFacts)->Args({300000, 0})->Args({300000, 101})->Unit(benchmark::kMillisecond);
BENCHMARK(crowdedTableFacts)->Args({30000, 5})->Args({30000, 101})->Unit(benchmark::kMillisecond);
BENCHMARK(compareProfiles)->Arg(300000)->Unit(benchmark::kMillisecond);
BENCHMARK(followerChecks)->Args({300000, 0})->Args({300000, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(camOutline)->Args({300000, 0})->Args({300000, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(camCard)->Arg(36000)->Unit(benchmark::kMillisecond);
BENCHMARK(convertFollower)->Arg(36000)->Unit(benchmark::kMillisecond);
BENCHMARK(designWithinLimits)->Unit(benchmark::kMillisecond);
BENCHMARK(dynamicsAtSpeed)->Arg(3600)->Unit(benchmark::kMillisecond);
BENCHMARK(floatSpeedScan)->Arg(3600)->Unit(benchmark::kMillisecond);
BENCHMARK(designTable)->Unit(benchmark::kMillisecond);
BENCHMARK(resampleTable)
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Args({1000000, 2})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(valveLoads)->Args({300000, 0})->Args({300000, 1})->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({
        {"open-and-split, speed against the plain per-line program (target at least 5)",
         "plainPerLine",
         "openAndSplit",
         {std::begin(kSizes), std::end(kSizes)}},
        {"conversion, speed against std::from_chars (target at least 1)",
         "fromChars",
         "convertLift",
         {1000000}},
        {"printing, speed against std::to_chars fixed 10 (target at least 3)",
         "toChars",
         "printLift",
         {1000000}},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
