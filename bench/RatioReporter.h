#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Reports as the console does, then for each size the ratio of one benchmark's real time to
// another's: "<label>, <size> lines: <numerator time / denominator time>".
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter(std::string label, std::string numerator, std::string denominator,
                  std::vector<int> sizes)
        : label_(std::move(label)), numerator_(std::move(numerator)),
          denominator_(std::move(denominator)), sizes_(std::move(sizes)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            seconds_[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const int lines : sizes_) {
            const std::string size = "/" + std::to_string(lines);
            const double top = seconds_[numerator_ + size];
            const double bottom = seconds_[denominator_ + size];
            if (top > 0 && bottom > 0) {
                std::printf("%s, %d lines: %.2f\n", label_.c_str(), lines, top / bottom);
            }
        }
    }

private:
    std::string label_;
    std::string numerator_;
    std::string denominator_;
    std::vector<int> sizes_;
    std::map<std::string, double> seconds_;
};
