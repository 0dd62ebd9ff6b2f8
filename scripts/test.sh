#!/usr/bin/env bash
# Installs what is needed, builds with warnings as errors and runs every test:
#   1. the normal build,
#   2. the same tests under AddressSanitizer and UndefinedBehaviorSanitizer,
#   3. the fuzz harnesses (clang, libFuzzer): corpus replay and a short fuzzing run each.
# A skipped test counts as a failure.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
FUZZ_SECONDS="${FUZZ_SECONDS:-30}"

bash scripts/setup.sh

run_ctest() {
  local dir="$1"
  local log="$dir/ctest.log"
  ctest --test-dir "$dir" --output-on-failure --timeout 300 -j2 | tee "$log"
  if grep -qE '\*\*\*Skipped|Not Run|\*\*\*Disabled' "$log"; then
    echo "test: skipped tests count as failures" >&2
    return 1
  fi
}

# A throw-away PostgreSQL server for the record-server tests, stopped at the end.
eval "$(bash scripts/pg-test-server.sh start)"
trap 'bash scripts/pg-test-server.sh stop >/dev/null 2>&1 || true' EXIT

echo "== build (warnings as errors)"
bash scripts/build.sh build/release
run_ctest build/release

echo "== sanitizers (ASan + UBSan)"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
BUILD_TYPE=Debug bash scripts/build.sh build/sanitize -DKELMOS_SANITIZE=ON -DKELMOS_BENCH=OFF
run_ctest build/sanitize

echo "== fuzz harnesses (clang)"
CC=clang-14 CXX=clang++-14 BUILD_TYPE=Debug bash scripts/build.sh build/fuzz -DKELMOS_FUZZ=ON -DKELMOS_BENCH=OFF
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
