#!/usr/bin/env bash
# Start-up time and resident memory of kelmos-commander with 2,000 stations and 2,048
# sensors in its local record files. Usage: bench/gui_start/gui_start.sh BUILD_DIR [RUNS]
# The program runs on the offscreen platform and ends as soon as its main window is shown,
# printing the milliseconds from main() to the shown window and its VmRSS; the wall time
# of the whole process (loading, start, end) is measured around it. Then the station window
# is opened RUNS times in the same directory (kelmos-bench-station-window).
set -euo pipefail
build="${1:?usage: gui_start.sh BUILD_DIR [RUNS]}"
runs="${2:-5}"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
"$build/bench/kelmos-bench-fill" "$data" 2000 2048
echo "data: $(du -sh "$data" | cut -f1) in $data (2000 stations, 2048 sensors)"
for run in $(seq 1 "$runs"); do
  begin=$(date +%s%N)
  out="$(QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$data" "$build/gui/kelmos-commander" --data-dir "$data" \
         --quit-when-shown 2>/dev/null)"
  end=$(date +%s%N)
  echo "run $run: $(echo "$out" | tr '\n' ' ')process-wall-ms $(((end - begin) / 1000000))"
done
echo "station window (lists filled, current station shown):"
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$data" "$build/bench/gui_start/kelmos-bench-station-window" "$data" "$runs" 2>/dev/null
