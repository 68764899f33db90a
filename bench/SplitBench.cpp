// Open-and-split through in-memory lists against the plain per-line strtold and snprintf, on
// generated smooth lift profiles. Prints lines per second and, at the end, the speed ratio.

#include "LiftText.h"
#include "ProfileSplit.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace {

const int kSizes[] = {4000, 36000, 1000000};

// A lift curve rising from 0 to 10.5 and back, printed with six decimals per line.
std::string smoothProfile(int lines) {
    std::string text;
    char buffer[32];
    for (int i = 0; i < lines; ++i) {
        const double angle = 2 * std::numbers::pi * i / lines;
        std::snprintf(buffer, sizeof buffer, "%.6f\r\n", 5.25 * (1 - std::cos(angle)));
        text += buffer;
    }
    return text;
}

std::string profileFile(int lines) {
    const auto path =
        std::filesystem::temp_directory_path() / ("lift-bench-" + std::to_string(lines) + ".txt");
    std::ofstream(path, std::ios::binary) << smoothProfile(lines);
    return path.string();
}

void openAndSplit(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    const std::string path = profileFile(lines);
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
    const std::vector<std::string> cut = profile::cutLines(smoothProfile(lines));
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

// Reports as usual, then the ratio of each size's baseline time to the command's time.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            seconds_[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const int lines : kSizes) {
            const std::string size = "/" + std::to_string(lines);
            const double ours = seconds_["openAndSplit" + size];
            const double baseline = seconds_["naiveBaseline" + size];
            if (ours > 0 && baseline > 0) {
                std::printf("ratio to baseline, %d lines: %.2f\n", lines, baseline / ours);
            }
        }
    }

private:
    std::map<std::string, double> seconds_;
};

} // namespace

BENCHMARK(openAndSplit)->Arg(4000)->Arg(36000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(naiveBaseline)->Arg(4000)->Arg(36000)->Arg(1000000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
