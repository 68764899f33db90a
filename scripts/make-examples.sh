#!/bin/bash
# Writes the sample profiles in examples/: lobes of the 3-4-5 polynomial law, lift
# L (10u^3 - 15u^4 + 6u^5) with u = 1 - |angle| / A over the lobe, 0 on the base circle, in mm at
# every cam degree from -90 to 90. cam.txt holds the intake's lifts alone, one per line;
# intake.tsv and exhaust.tsv hold angle and lift columns under a header.
set -euo pipefail
cd "$(dirname "$0")/../examples"
lobe() { # LIFT HALF-DURATION
    awk -v L="$1" -v A="$2" 'BEGIN {
        for (a = -90; a <= 90; a++) {
            u = 1 - (a < 0 ? -a : a) / A
            lift = u > 0 ? L * (10 * u^3 - 15 * u^4 + 6 * u^5) : 0
            printf "%d\t%.4f\n", a, lift
        }
    }'
}
lobe 10 70 | cut -f2 >cam.txt
{ printf 'cam_deg\tlift_mm\n'; lobe 10 70; } >intake.tsv
{ printf 'cam_deg\tlift_mm\n'; lobe 9.5 74; } >exhaust.tsv
