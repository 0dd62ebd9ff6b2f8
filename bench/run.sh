#!/usr/bin/env bash
# Every speed figure of the program against its goal, with the baselines measured in the
# same run, so that a slower build shows at once. Usage: bench/run.sh [BUILD_DIR] [RUNS]
# BUILD_DIR defaults to build/release (configured with the release preset when missing);
# each figure is the median of RUNS runs (default 3), the short whole-process ones of
# 7 or more. KELMOS_BENCH_GUI=0 leaves out the desktop program's start (no Qt build).
#
#   card -> CSV        a year of 1-minute values, 15 columns; baseline: writing the same
#                      number of bytes to a file in the same directory and syncing it
#   sensor list        `kelmos sensor list` of 10,000 sensors, whole process; baseline: the
#                      sqlite3 shell reading the same keys in key order
#   look-ups by name   10,000 get-equal look-ups of a sensor (record store, local files)
#   mean download      kelmos-sim --baud 38400 over the pseudo-terminal; baseline: the
#                      line's limit for the reply frames
#   desktop start      2,000 stations and 2,048 sensors, whole process (offscreen Qt)
#   station editor     the station window opened in that data directory until its first
#                      frame is painted, lists filled and the current station shown
set -euo pipefail
shopt -s inherit_errexit
here="$(cd "$(dirname "$0")" && pwd)"
source_dir="$(dirname "$here")"
build="${1:-$source_dir/build/release}"
runs="${2:-3}"
quick_runs=$((runs > 7 ? runs : 7))
gui="${KELMOS_BENCH_GUI:-1}"

export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$source_dir")}" CCACHE_NOHASHDIR=1
if [[ ! -f "$build/CMakeCache.txt" ]]; then (cd "$source_dir" && cmake --preset release >/dev/null); fi
targets=(kelmos kelmos-sim kelmos_bench kelmos-bench-fill)
[[ "$gui" == 1 ]] && targets+=(kelmos-commander kelmos-bench-station-window)
cmake --build "$build" --target "${targets[@]}" -j"${KELMOS_BENCH_JOBS:-2}" >/dev/null

work="$(mktemp -d "$build/bench-run-XXXXXX")"
trap 'rm -rf "$work"' EXIT

now_ns() { date +%s%N; }
median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
# Milliseconds of one run of the command, its output dropped.
wall_ms() {
  local begin end
  begin=$(now_ns)
  "$@" >/dev/null 2>&1
  end=$(now_ns)
  awk -v d=$((end - begin)) 'BEGIN {printf "%.2f\n", d / 1e6}'
}
# The median milliseconds of n runs.
median_ms() {
  local n=$1
  shift
  for _ in $(seq 1 "$n"); do wall_ms "$@"; done | median
}
# One benchmark of kelmos_bench, repeated: "field" of its median (time in the given unit).
bench_json() { "$build/bench/kelmos_bench" --benchmark_filter="$1" --benchmark_repetitions="$runs" \
                 --benchmark_report_aggregates_only=true --benchmark_format=json 2>/dev/null; }
median_field() {
  python3 -c 'import json,sys
data = json.load(sys.stdin)
rows = [b for b in data["benchmarks"] if b.get("aggregate_name") == "median"]
if not rows or rows[0].get("error_occurred"): sys.exit("benchmark failed")
row = rows[0]
for field in sys.argv[1:]: print(row[field])' "$@"
}
# name, measured, baseline text, goal ratio, ratio, "<=" or ">=": one line of the table.
verdict() { awk -v r="$1" -v g="$2" -v cmp="$3" 'BEGIN {ok = (cmp == "<=") ? r <= g : r >= g; print ok ? "ok" : "MISSED"}'; }
line() { printf '%-20s %-30s %-40s %8s %-8s %s\n' "$1" "$2" "$3" "$4" "$5 $6" "$(verdict "$4" "$6" "$5")"; }

printf '%-20s %-30s %-40s %8s %-8s %s\n' work measured baseline ratio goal ""

# Card -> CSV.
json="$(bench_json 'BM_CardRead/12/')"
read -r card_s card_cpu_s csv_bytes rss_before rss_after < <(echo "$json" |
  median_field real_time cpu_time csv_bytes peak_rss_kB_before peak_rss_kB_after | xargs)
write_ms() {
  local begin end
  begin=$(now_ns)
  head -c "${csv_bytes%.*}" /dev/zero >"$work/bytes" && sync "$work/bytes"
  end=$(now_ns)
  rm -f "$work/bytes"
  awk -v d=$((end - begin)) 'BEGIN {printf "%.2f\n", d / 1e6}'
}
write_median=$(for _ in $(seq 1 "$runs"); do write_ms; done | median)
card_ms=$(awk -v s="$card_s" 'BEGIN {printf "%.1f", s * 1000}')
ratio=$(awk -v a="$card_ms" -v b="$write_median" 'BEGIN {printf "%.2f", a / b}')
line "card -> CSV" "${card_ms} ms (CPU $(printf '%.0f' "$(awk -v s="$card_cpu_s" 'BEGIN {print s * 1000}')") ms, $((${csv_bytes%.*} / 1000000)) MB)" "write + sync ${write_median} ms" "$ratio" "<=" 10
growth=$(awk -v a="$rss_after" -v b="$rss_before" 'BEGIN {printf "%.0f", a - b}')
line "  peak memory" "+${growth} kB after the year" "before the conversion: ${rss_before%.*} kB" \
     "$(awk -v g="$growth" 'BEGIN {printf "%.0f", g / 1024}')" "<=" 16

# kelmos sensor list of 10,000 sensors against the sqlite3 shell.
data="$work/data"
"$build/bench/kelmos-bench-fill" "$data" 1 10000
sensor_file="$data/ML-SENSOR.TDF"
keys="$(sqlite3 "$sensor_file" 'SELECT count(*) FROM records')"
help_ms=$(median_ms "$quick_runs" "$build/cli/kelmos" --help)
list_ms=$(median_ms "$quick_runs" "$build/cli/kelmos" --data-dir "$data" sensor list)
shell_ms=$(median_ms "$quick_runs" sqlite3 "$sensor_file" 'SELECT key FROM records ORDER BY key')
ratio=$(awk -v a="$list_ms" -v b="$shell_ms" 'BEGIN {printf "%.2f", a / b}')
line "sensor list" "${list_ms} ms ($keys sensors)" "sqlite3 shell ${shell_ms} ms, --help ${help_ms}" "$ratio" "<=" 2

# 10,000 look-ups by name.
lookup_ms=$(bench_json 'BM_GetEqual10000$' | median_field real_time)
ratio=$(awk -v a="$lookup_ms" 'BEGIN {printf "%.2f", a / 100}')
line "look-ups by name" "$(printf '%.1f' "$lookup_ms") ms for 10,000" "goal 100 ms" "$ratio" "<=" 1

# Mean download at 38400 baud: the share of the line's limit.
read -r share rate limit < <(bench_json 'BM_MeanDownloadPty/6/' |
                             median_field of_paced_limit records_per_s paced_limit_per_s | xargs)
line "mean download" "$(printf '%.1f' "$rate") records/s" "line's limit $(printf '%.1f' "$limit")/s" \
     "$(printf '%.4f' "$share")" ">=" 0.99

# The desktop program's start and the station window.
if [[ "$gui" == 1 ]]; then
  out="$("$here/gui_start/gui_start.sh" "$build" "$runs")"
  start_ms=$(echo "$out" | grep -o 'process-wall-ms [0-9]*' | awk '{print $2}' | median)
  ratio=$(awk -v a="$start_ms" 'BEGIN {printf "%.2f", a / 300}')
  line "desktop start" "${start_ms} ms (whole process)" "goal 300 ms" "$ratio" "<=" 1
  station_ms=$(echo "$out" | grep -o 'station-window-ms [0-9]*' | awk '{print $2}' | median)
  ratio=$(awk -v a="$station_ms" 'BEGIN {printf "%.2f", a / 300}')
  line "station editor" "${station_ms} ms (lists filled, shown)" "goal 300 ms" "$ratio" "<=" 1
fi
