#pragma once

#include "Application.h"

#include <benchmark/benchmark.h>

// Runs the registered benchmarks inside the application object, on the offscreen platform unless
// another one is asked for, reporting through `reporter` when given.
inline int runQtBenchmarks(int argc, char** argv,
                           benchmark::BenchmarkReporter* reporter = nullptr) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    int qtArgc = 1;
    Application application(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(reporter);
    benchmark::Shutdown();
    return 0;
}
