#!/usr/bin/env bash
# Builds the program and starts its window. Installs what is missing first (Debian 12, as root).
set -euo pipefail
cd "$(dirname "$0")/.."

# Said before minutes of building, not after.
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
    echo "No display to show the window on: neither DISPLAY nor WAYLAND_DISPLAY is set." >&2
    echo "Start it from a desktop session, or under a virtual X server:" >&2
    echo "    xvfb-run -a bash scripts/run.sh" >&2
    exit 1
fi

bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target lift
exec build/app/lift
