#!/bin/bash
# Writes the sample profiles in examples/: lobes of the 3-4-5 polynomial law, lift
# L (10u^3 - 15u^4 + 6u^5) with u = 1 - |angle| / A over the lobe, 0 on the base circle, in mm at
# every cam degree from -90 to 90. cam.txt holds the intake's lifts alone, one per line;
# intake.tsv and exhaust.tsv hold angle and lift columns under a header; camshaft.csv every lobe
# of a camshaft.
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
# camshaft.csv: a four-cylinder camshaft firing 1-3-4-2 measured at every cam degree from its
# keyway, ICL 106 and LSA 110 with cylinder 1's overlap TDC at 0, the same lobes on each cylinder
# but cylinder 3's exhaust, ground a degree early.
awk 'BEGIN {
    printf "deg,1I,1E,3I,3E,4I,4E,2I,2E\n"
    split("53 303 143 32 233 123 323 213", centre, " ")
    for (a = 0; a < 360; a++) {
        printf "%d", a
        for (k = 1; k <= 8; k++) {
            L = k % 2 ? 10 : 9.5; A = k % 2 ? 70 : 74
            d = a - centre[k]; d -= 360 * int(d / 360); if (d < 0) d += 360; if (d > 180) d = 360 - d
            u = 1 - d / A
            printf ",%.4f", (u > 0 ? L * (10 * u^3 - 15 * u^4 + 6 * u^5) : 0)
        }
        printf "\n"
    }
}' >camshaft.csv
