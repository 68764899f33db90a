#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

// One ratio to report: for each size, the real time of `numerator` over that of `denominator`.
struct TimeRatio {
    std::string label;
    std::string numerator;
    std::string denominator;
    std::vector<int> sizes;
};

// Reports as the console does, then each ratio: "<label>, <size> lines: <ratio>". With
// repetitions each benchmark counts by its median, else by its one run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::vector<TimeRatio> ratios) : ratios_(std::move(ratios)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                medians_[run.run_name.str()] = run.GetAdjustedRealTime();
            } else if (run.run_type == Run::RT_Iteration) {
                singles_[run.benchmark_name()] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const TimeRatio& ratio : ratios_) {
            for (const int lines : ratio.sizes) {
                const double top = time(ratio.numerator, lines);
                const double bottom = time(ratio.denominator, lines);
                if (top > 0 && bottom > 0) {
                    std::printf("%s, %d lines: %.2f\n", ratio.label.c_str(), lines, top / bottom);
                }
            }
        }
    }

private:
    double time(const std::string& benchmark, int lines) const {
        std::string name = benchmark;
        name += '/';
        name += std::to_string(lines);
        const auto median = medians_.find(name);
        if (median != medians_.end()) {
            return median->second;
        }
        const auto single = singles_.find(name);
        return single != singles_.end() ? single->second : 0;
    }

    std::vector<TimeRatio> ratios_;
    std::map<std::string, double> medians_;
    std::map<std::string, double> singles_;
};
