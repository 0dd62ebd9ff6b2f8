#!/usr/bin/env bash
# Installs what is needed, builds with warnings as errors (the presets of CMakePresets.json)
# and runs every test:
#   1. the normal build,
#   2. the same tests under AddressSanitizer and UndefinedBehaviorSanitizer,
#   3. the fuzz harnesses (clang, libFuzzer): corpus replay and a short fuzzing run each.
# A skipped test counts as a failure.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
FUZZ_SECONDS="${FUZZ_SECONDS:-30}"

bash scripts/setup.sh

# Runs the tests of a build tree through the test preset of the same name
# (CMakePresets.json: time-out, parallel jobs, output on failure, sanitizer options).
run_ctest() {
  local preset="$1"
  local log="build/$preset/ctest.log"
  ctest --preset "$preset" | tee "$log"
  if grep -qE '\*\*\*Skipped|Not Run|\*\*\*Disabled' "$log"; then
    echo "test: skipped tests count as failures" >&2
    return 1
  fi
}

# A throw-away PostgreSQL server for the record-server tests, stopped at the end.
eval "$(bash scripts/pg-test-server.sh start)"
trap 'bash scripts/pg-test-server.sh stop >/dev/null 2>&1 || true' EXIT

echo "== build (warnings as errors)"
bash scripts/build.sh release
run_ctest release

echo "== sanitizers (ASan + UBSan)"
bash scripts/build.sh sanitize
run_ctest sanitize

echo "== fuzz harnesses (clang)"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
bash scripts/build.sh fuzz
for harness in build/fuzz/fuzz/fuzz_*; do
  [[ -f "$harness" && -x "$harness" ]] || continue
  name="$(basename "$harness")"
  corpus="fuzz/corpus/${name#fuzz_}"
  work="build/fuzz/corpus-work/${name#fuzz_}"
  mkdir -p "$work"
  [[ -d "$corpus" ]] && cp -n "$corpus"/* "$work"/ 2>/dev/null || true
  echo "-- $name: ${FUZZ_SECONDS}s"
  "$harness" -max_total_time="$FUZZ_SECONDS" -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$work/" "$work" 2>&1 | tail -n 3
done
echo "== all tests passed"
