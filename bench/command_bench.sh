#!/usr/bin/env bash
# Times lift-split as whole processes against the plain per-line program doing the same job, as it
# is and with the same safe save (a temporary file, fsync, rename): 1,000 profiles of 3,600 lines,
# and one profile of 1,000,000 lines; lift-split with -j 1 and with -j at the core count, and, to
# show what flushing to disk costs, under eatmydata (fsync does nothing) where it is installed.
# The runs are interleaved over several rounds; the table gives medians, the speed against the
# safe plain program, and the peak memory of each (GNU time, where installed). Then joining the
# large profile's halves back (--join) against splitting it, splitting the same lifts as a
# two-column table (--table) against the one-column file, and that table resampled on even steps
# (--resample) against its plain split.
#     bench/command_bench.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail
build=$(realpath "${1:-build}")
rounds=${2:-5}
cores=$(nproc)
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

variants=("lift-split -j 1" "lift-split -j $cores" "plain" "plain, safe save")
command_of() { # the command line of variant $1 for the files after it
    local variant=$1
    shift
    case $variant in
    "lift-split -j "*) echo "$build/cli/lift-split" -q -d . -j "${variant##* }" "$@" ;;
    "plain") echo "$build/bench/plain_split" "$@" ;;
    "plain, safe save") echo "$build/bench/plain_split" --safe "$@" ;;
    "unflushed "*) echo eatmydata "$(command_of "${variant#unflushed }" "$@")" ;;
    esac
}
if command -v eatmydata >/dev/null; then
    variants+=("unflushed lift-split -j 1" "unflushed lift-split -j $cores")
fi

now() { date +%s.%N; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

printf '%-28s %-30s %10s %8s %10s\n' "job" "program" "median" "speed" "peak"
for job in small large; do
    files=("$work/$job"/*.txt)
    size=$(cat "${files[@]}" | wc -c)
    declare -A times=()
    for ((round = 0; round < rounds; round++)); do
        for variant in "${variants[@]}"; do
            # shellcheck disable=SC2046 # the command line is split into words on purpose
            # Each run starts with nothing left to write back, so that no run pays for another's.
            sync
            start=$(now); $(command_of "$variant" "${files[@]}") >/dev/null; end=$(now)
            times[$variant]+="$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }') "
        done
    done
    safe=$(echo "${times["plain, safe save"]}" | tr ' ' '\n' | grep . | median)
    label=$([ "$job" = small ] && echo "1,000 files of 3,600 lines" || echo "1 file of 1,000,000 lines")
    for variant in "${variants[@]}"; do
        seconds=$(echo "${times[$variant]}" | tr ' ' '\n' | grep . | median)
        peak="-"
        if [[ -x /usr/bin/time ]]; then
            # shellcheck disable=SC2046
            kib=$(/usr/bin/time -f %M $(command_of "$variant" "${files[@]}") 2>&1 >/dev/null | tail -1)
            peak=$(awk -v k="$kib" -v s="$size" -v j="$job" 'BEGIN {
                printf (j == "large") ? "%.1f MiB (%.2fx)" : "%.1f MiB", k / 1024, k * 1024 / s }')
        fi
        printf '%-28s %-30s %8.3f s %7.2fx %s\n' "$label" "$variant" "$seconds" \
            "$(awk -v a="$safe" -v b="$seconds" 'BEGIN { print a / b }')" "$peak"
        label=""
    done
    unset times
done

# Seconds from $1 to $2.
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { print b - a }'; }

# Runs the commands named by the arrays $1 and $2 in turn, once each per round, output thrown away,
# and sets first_median and second_median to their median seconds.
paired_medians() {
    local -n first_command=$1 second_command=$2
    local first_times="" second_times="" start end
    for ((round = 0; round < rounds; round++)); do
        sync
        start=$(now); "${first_command[@]}" >/dev/null; end=$(now)
        first_times+="$(elapsed "$start" "$end") "
        sync
        start=$(now); "${second_command[@]}" >/dev/null; end=$(now)
        second_times+="$(elapsed "$start" "$end") "
    done
    first_median=$(echo "$first_times" | tr ' ' '\n' | grep . | median)
    second_median=$(echo "$second_times" | tr ' ' '\n' | grep . | median)
}

# Joining the large profile's halves back, against splitting it, as whole processes.
split_large=("$build/cli/lift-split" -q -d . -j 1 "$work/large/cam.txt")
join_large=("$build/cli/lift-split" --join "$work/large/cam")
paired_medians split_large join_large
printf '%-28s %-30s %8.3f s\n' "1 pair of 1,000,000 lines" "lift-split --join" "$second_median"
printf '%-28s %-30s %8.3f s %7.2fx of the split\n' "" "lift-split -j 1 (the split)" \
    "$first_median" "$(awk -v a="$second_median" -v b="$first_median" 'BEGIN { print a / b }')"

# The large profile's lifts as a table, each row's angle before its lift, against the one column.
awk -v n=1000000 'BEGIN { pi = atan2(0, -1); for (i = 0; i < n; i++)
    printf "%.4f\t%.10f\r\n", 360 * i / n, 5.25 * (1 - cos(2 * pi * i / n)) }' >"$work/large/cam.tsv"
split_table=("$build/cli/lift-split" -q -d . -j 1 --table "$work/large/cam.tsv")
paired_medians split_large split_table
printf '%-28s %-30s %8.3f s\n' "1 file of 1,000,000 lines" "lift-split -j 1 (one column)" \
    "$first_median"
printf '%-28s %-30s %8.3f s %7.2fx of the column\n' "1 table of 1,000,000 rows" \
    "lift-split -j 1 --table" "$second_median" \
    "$(awk -v a="$second_median" -v b="$first_median" 'BEGIN { print a / b }')"

# The same table taken again on even steps as many (--resample), against its plain split.
resample_table=("$build/cli/lift-split" -q -d . -j 1 --table --resample 0.00036 "$work/large/cam.tsv")
paired_medians split_table resample_table
printf '%-28s %-30s %8.3f s %7.2fx of the plain table\n' "1 table of 1,000,000 rows" \
    "lift-split --resample 0.00036" "$second_median" \
    "$(awk -v a="$second_median" -v b="$first_median" 'BEGIN { print a / b }')"

# A designed lobe's full-turn table at 0.01 degrees (36,000 rows), as whole processes, against
# splitting the 3,600-line profile.
split_small=("$build/cli/lift-split" -q -d . -j 1 "$work/small/cam0000.txt")
design_table=("$build/cli/lift-split" --design --lift 0.3 --step 0.01 --duration 224 --at 0.05
    --full-turn)
paired_medians split_small design_table
printf '%-28s %-30s %8.3f s %7.2fx of the split\n' "1 lobe of 36,000 rows" \
    "lift-split --design --full-turn" "$second_median" \
    "$(awk -v a="$second_median" -v b="$first_median" 'BEGIN { print a / b }')"

# A measured camshaft's sheet: 16 lobes of 3,600 rows (0.1 degrees), as whole processes, against
# splitting the 3,600-line profile.
awk 'BEGIN {
    printf "deg"; for (c = 1; c <= 8; c++) printf ",%dI,%dE", c, c; printf "\n"
    split("0 7 3 2 5 4 6 1", position, " ")
    for (k = 0; k < 3600; k++) {
        a = k / 10; printf "%.1f", a
        for (c = 1; c <= 8; c++) for (v = 0; v < 2; v++) {
            centre = 53 + 45 * position[c] - 110 * v
            d = a - centre; d -= 360 * int(d / 360); if (d < 0) d += 360; if (d > 180) d = 360 - d
            u = 1 - d / 70
            printf ",%.4f", (u > 0 ? 10 * (10 * u^3 - 15 * u^4 + 6 * u^5) : 0)
        }
        printf "\n"
    }
}' >"$work/camshaft.csv"
camshaft_sheet=("$build/cli/lift-split" -d . --camshaft "$work/camshaft.csv" --firing
    1-8-4-3-6-5-7-2 --icl 106 --lsa 110 --heights 1)
paired_medians split_small camshaft_sheet
printf '%-28s %-30s %8.3f s %7.2fx of the split\n' "16 lobes of 3,600 rows" \
    "lift-split --camshaft" "$second_median" \
    "$(awk -v a="$second_median" -v b="$first_median" 'BEGIN { print a / b }')"
