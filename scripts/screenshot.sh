#!/usr/bin/env bash
# Renders the window after opening a sample profile into docs/window.png, the window with the
# lift plot beside it into docs/window-and-plot.png, and a measured profile's velocity and
# acceleration pane without and with smoothing into docs/smoothing.png, and the camshaft window
# with two lobes and a pasted card into docs/camshaft.png.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target lift_screenshot
mkdir -p docs
QT_QPA_PLATFORM=offscreen build/tests/lift_screenshot docs/window.png docs/window-and-plot.png \
    docs/smoothing.png docs/camshaft.png
