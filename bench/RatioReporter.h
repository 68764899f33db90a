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

// Reports as the console does, then each ratio: "<label>, <size> lines: <ratio>".
class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::vector<TimeRatio> ratios) : ratios_(std::move(ratios)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            seconds_[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const TimeRatio& ratio : ratios_) {
            for (const int lines : ratio.sizes) {
                const std::string size = "/" + std::to_string(lines);
                const double top = seconds_[ratio.numerator + size];
                const double bottom = seconds_[ratio.denominator + size];
                if (top > 0 && bottom > 0) {
                    std::printf("%s, %d lines: %.2f\n", ratio.label.c_str(), lines, top / bottom);
                }
            }
        }
    }

private:
    std::vector<TimeRatio> ratios_;
    std::map<std::string, double> seconds_;
};
