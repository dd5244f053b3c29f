#!/usr/bin/env bash
# Installs what is missing, builds Tarnwick and starts it on its demo suite.
#   bash scripts/demo.sh [folder]   (the demo suite is made in folder when missing)
# Without a display it runs the demo under Xvfb, presses Run, answers Yes to the first backup
# request and saves a screenshot of the finished run to $TARNWICK_SCREENSHOT (default: demo.png).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${TARNWICK_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja
cmake --build "$build" -j"$(nproc)" --target Tarnwick
program="$build/src/Tarnwick"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$program" --demo "$@"
fi
shot=$(realpath -m "${TARNWICK_SCREENSHOT:-demo.png}")
echo "No display: running the demo under Xvfb, pressing Run and saying Yes to the backup ($shot)."
xvfb-run -a -s "-screen 0 1024x768x24" bash scripts/demo-run.sh "$program" "$shot" "$@"
echo "Screenshot saved: $shot"
