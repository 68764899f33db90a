#!/usr/bin/env bash
# Builds the fuzz targets with Clang, AddressSanitizer and UndefinedBehaviorSanitizer, and runs
# each for SECONDS (default 300) from its seed corpus in tests/fuzz/corpus/. A copy of the corpus
# grows in build-fuzz/corpus/; inputs that break a target are kept in build-fuzz/findings/ and
# make the script fail.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-300}
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DLIFT_FUZZ=ON -DLIFT_GUI=OFF -DBUILD_TESTING=OFF -DLIFT_WERROR=ON >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target fuzz_plot_axis fuzz_facts_report fuzz_command_line \
    fuzz_join fuzz_lift_table fuzz_table_conversion fuzz_design fuzz_camshaft fuzz_dynamics

mkdir -p build-fuzz/findings
for target in plot_axis facts_report command_line join lift_table table_conversion design camshaft dynamics; do
    corpus=build-fuzz/corpus/$target
    mkdir -p "$corpus"
    cp -n tests/fuzz/corpus/$target/* "$corpus"/
    # In a scratch folder of its own: the command line target asks the file system about paths.
    scratch=$(mktemp -d)
    log=build-fuzz/fuzz_$target.log
    status=0
    (cd "$scratch" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        "$OLDPWD/build-fuzz/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -max_len=4096 -print_final_stats=1 \
        -artifact_prefix="$OLDPWD/build-fuzz/findings/$target-" "$OLDPWD/$corpus") \
        >"$log" 2>&1 || status=$?
    rm -rf "$scratch"
    grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$log" || true
    if ((status != 0)) || compgen -G "build-fuzz/findings/$target-*" >/dev/null; then
        tail -n 40 "$log" >&2
        echo "fuzz_$target: a finding, kept in build-fuzz/findings/ (log: $log)" >&2
        exit 1
    fi
    echo "fuzz_$target: ${seconds} s without a finding"
done
