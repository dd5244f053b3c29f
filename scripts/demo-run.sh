#!/usr/bin/env bash
# Runs the demo on the display in $DISPLAY (demo.sh starts Xvfb for it) as a person would:
# presses Run, answers Yes to the first backup request, waits until the report in
# Tarnwick.log is finished and saves a screenshot of the screen.
#   bash scripts/demo-run.sh PROGRAM SCREENSHOT [demo folder] [--driver sim|odbc]
set -euo pipefail
program=$1 shot=$2
shift 2
out=$(mktemp)
"$program" --demo "$@" >"$out" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; cat "$out"; rm -f "$out"' EXIT

# The window carries the script's title once the script is loaded and Run enabled.
window=$(timeout 120 xdotool search --sync --onlyvisible --name "Vexholm Taxation - " | head -1)
folder=$(sed -n 's/^Demo suite in \(.*\) (server .*)$/\1/p' "$out")
reports() { cat "$folder"/unc/*/VexholmTaxationShareDir/Logs/Tarnwick.log 2>/dev/null | grep -c "Report Finished on" || true; }
before=$(reports)

xdotool mousemove --window "$window" 50 419 click 1
confirm=$(timeout 60 xdotool search --sync --onlyvisible --name "^Confirm$" | head -1)
xdotool windowfocus --sync "$confirm" key Return
for _ in $(seq 300); do
  [ "$(reports)" -gt "$before" ] && break
  sleep 1
done
sleep 1
import -window root "$shot"
