#!/usr/bin/env bash
# Opening a year of 1-minute mean values (525,600 rows) in the measured data window, offscreen.
# Usage: bench/csv_viewer/csv_viewer.sh BUILD_DIR [RUNS]
# Each run writes the file into a new directory, then opens it in the window (columns read,
# table filled, chart drawn) and draws the chart again as shown; it prints the milliseconds of
# each step and the resident memory.
set -euo pipefail
build="${1:?usage: csv_viewer.sh BUILD_DIR [RUNS]}"
runs="${2:-3}"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
for run in $(seq 1 "$runs"); do
  echo "run $run: $(QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$data" \
    "$build/bench/csv_viewer/kelmos-bench-csv-viewer" "$data" 2>/dev/null | tr '\n' ' ')"
done
