// Open-and-split through in-memory lists against the plain per-line strtold and snprintf, on
// generated smooth lift profiles. Prints lines per second and, at the end, the speed ratio.

#include "LiftText.h"
#include "ProfileSplit.h"
#include "RatioReporter.h"
#include "SmoothProfile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

void openAndSplit(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    const std::string path = smoothProfileFile(lines);
    profile::MemoryTextList source;
    profile::MemoryTextList opening;
    profile::MemoryTextList closing;
    for (auto _ : state) {
        profile::PresetFileDialog dialog(path);
        profile::openAndSplit({source, opening, closing}, dialog, ".");
        benchmark::DoNotOptimize(closing.count());
    }
    state.SetItemsProcessed(state.iterations() * lines);
    std::filesystem::remove(path);
}

void naiveBaseline(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    const std::string text = smoothProfile(lines);
    std::vector<std::string> cut;
    for (const std::string_view line : profile::cutLines(text)) {
        cut.emplace_back(line);
    }
    char buffer[400];
    for (auto _ : state) {
        for (const std::string& line : cut) {
            const long double value = std::strtold(line.c_str(), nullptr);
            std::snprintf(buffer, sizeof buffer, "%.10f", static_cast<double>(value));
            benchmark::DoNotOptimize(buffer);
        }
    }
    state.SetItemsProcessed(state.iterations() * lines);
}

} // namespace

BENCHMARK(openAndSplit)->Arg(4000)->Arg(36000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(naiveBaseline)->Arg(4000)->Arg(36000)->Arg(1000000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter("speed ratio to baseline (target at least 1.0)", "naiveBaseline",
                           "openAndSplit", {4000, 36000, 1000000});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
