#!/usr/bin/env bash
# Times lift-split as whole processes against the plain per-line program doing the same job:
# 1,000 profiles of 3,600 lines, and one profile of 1,000,000 lines.
#     bench/command_bench.sh [BUILD_DIR]
set -euo pipefail
build=$(realpath "${1:-build}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A smooth lift curve of N lines with ten decimals, CR LF ended.
profile() {
    awk -v n="$1" 'BEGIN { pi = atan2(0, -1); for (i = 0; i < n; i++)
        printf "%.10f\r\n", 5.25 * (1 - cos(2 * pi * i / n)) }'
}

mkdir -p "$work/small" "$work/large"
profile 3600 >"$work/small/cam0000.txt"
for i in $(seq -f '%04g' 1 999); do cp "$work/small/cam0000.txt" "$work/small/cam$i.txt"; done
profile 1000000 >"$work/large/cam.txt"

seconds() { # best of three runs of the command, in seconds
    local best=
    for _ in 1 2 3; do
        local start end
        start=$(date +%s.%N)
        "$@" >/dev/null
        end=$(date +%s.%N)
        best=$(echo "$end - $start" | bc -l | awk -v b="$best" '{ print (b == "" || $1 < b) ? $1 : b }')
    done
    echo "$best"
}

printf '%-32s %12s %12s %8s\n' "job" "lift-split" "plain" "speed"
for job in small large; do
    files=("$work/$job"/*.txt)
    ours=$(seconds "$build/cli/lift-split" -q -d . "${files[@]}")
    plain=$(seconds "$build/bench/plain_split" "${files[@]}")
    label=$([ "$job" = small ] && echo "1,000 files of 3,600 lines" || echo "1 file of 1,000,000 lines")
    printf '%-32s %10.3f s %10.3f s %7.2fx\n' "$label" "$ours" "$plain" "$(echo "$plain / $ours" | bc -l)"
done
