#!/usr/bin/env bash
# Long fuzzing outside CI: runs every libFuzzer harness (or the ones named) for SECONDS each
# under ASan and UBSan, two at a time, on a copy of its corpus, adds to fuzz/corpus/<name>
# with -merge=1 only the inputs that reach something new, and prints executions per second
# and findings.
#   scripts/fuzz.sh [SECONDS] [HARNESS...]     (default 600 s; names with or without "fuzz_")
# Environment: JOBS harnesses at once (default 2), FUZZ_BUILD=0 skips the build,
# FUZZ_MERGE=0 leaves fuzz/corpus alone. Findings are kept in build/fuzz/findings/<name>/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
seconds="${1:-600}"
shift || true
jobs="${JOBS:-2}"
[[ "$seconds" =~ ^[0-9]+$ ]] || { echo "usage: scripts/fuzz.sh [SECONDS] [HARNESS...]" >&2; exit 2; }

# A small quarantine: freed memory is reused sooner, so an input touches fewer fresh pages
# (the page faults cost more than the harnesses' own work); use-after-free is still caught.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:quarantine_size_mb=8"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
[[ "${FUZZ_BUILD:-1}" == 0 ]] || bash scripts/build.sh fuzz

harnesses=()
if (($#)); then
  for name in "$@"; do harnesses+=("build/fuzz/fuzz/fuzz_${name#fuzz_}"); done
else
  for harness in build/fuzz/fuzz/fuzz_*; do [[ -f "$harness" && -x "$harness" ]] && harnesses+=("$harness"); done
fi
for harness in "${harnesses[@]}"; do [[ -x "$harness" ]] || { echo "fuzz: no harness $harness" >&2; exit 2; }; done

long="build/fuzz/long"
mkdir -p "$long"

# One harness: fuzz a copy of its corpus, then merge what it found into the corpus.
run_one() {
  local harness="$1" name corpus work findings log
  name="$(basename "$harness")"; name="${name#fuzz_}"
  corpus="fuzz/corpus/$name"; work="$long/$name/work"; findings="build/fuzz/findings/$name"
  log="$long/$name/fuzz.log"
  rm -rf "$work" "$findings"; mkdir -p "$work" "$findings" "$corpus"
  cp -n "$corpus"/* "$work"/ 2>/dev/null || true
  local status=0
  nice -n 10 "$harness" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$findings/" "$work" >"$log" 2>&1 || status=$?
  # The corpus keeps its files (the hand-made seeds among them) and gains only those inputs
  # of the run that reach something new.
  if [[ "${FUZZ_MERGE:-1}" != 0 ]] &&
     ! nice -n 10 "$harness" -merge=1 -timeout=10 -rss_limit_mb=2048 "$corpus" "$work" >"$long/$name/merge.log" 2>&1; then
    echo "fuzz: $name: merge failed (see $long/$name/merge.log)" >&2
  fi
  local runs rate found
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
  rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)"
  found="$(find "$findings" -maxdepth 1 -type f | wc -l)"
  printf '%-16s %6ss %12s runs %8s exec/s  corpus %4s files %6s KiB  findings %s  exit %s\n' \
    "$name" "$seconds" "${runs:-?}" "${rate:-?}" "$(find "$corpus" -type f | wc -l)" \
    "$(du -sk "$corpus" | cut -f1)" "$found" "$status" | tee "$long/$name/summary"
}

pids=()
for harness in "${harnesses[@]}"; do
  while (($(jobs -rp | wc -l) >= jobs)); do wait -n || true; done
  run_one "$harness" &
  pids+=($!)
done
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done

echo "== summary (${seconds}s each)"
for harness in "${harnesses[@]}"; do
  name="$(basename "$harness")"; cat "$long/${name#fuzz_}/summary"
done
if find build/fuzz/findings -type f 2>/dev/null | grep -q .; then
  echo "fuzz: findings in build/fuzz/findings/ (crash-*, leak-*, timeout-*, oom-*)" >&2
  exit 1
fi
exit "$failed"
