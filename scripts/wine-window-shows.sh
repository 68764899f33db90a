#!/usr/bin/env bash
# Starts the Windows program $1 under wine on a virtual X server and waits until the main window's
# caption is on the screen (at most 60 s); fails when it never shows. The wine session starts
# inside the X server, so any session before it must have ended.
set -euo pipefail
if (($# != 1)); then
    echo "usage: bash scripts/wine-window-shows.sh PROGRAM.exe" >&2
    exit 2
fi
wineserver -w
xvfb-run -a bash -c '
    wine "$1" &
    disown
    for _ in $(seq 60); do
        if xwininfo -root -tree | grep -q "\"Split Lift in two Files \""; then
            wineserver -k
            exit 0
        fi
        sleep 1
    done
    wineserver -k
    exit 1
' window "$1"
