#!/usr/bin/env bash
# Wall time of a mean-value download over TCP from kelmos-sim under the faults of a port
# server, against the fault-free download from the same logger:
#   --drop-every 5     every 5th command is carried out but not answered (a lost reply)
#   --corrupt-every 3  every 3rd reply carries a wrong check byte
#   --close-after 5    every connection is closed after 5 replies
# Prints one line per case: seconds, commands the logger received and faults among them
# (from the simulator's command log), the bound "twice the fault-free time plus the
# station's time-out per fault", and whether the CSV file is byte for byte the fault-free
# one. Exits 1 when a case misses its bound, fails or writes another file.
#
# Usage: scripts/link-faults.sh        (KELMOS_BIN_DIR, TIMEOUT, DAYS: see sim-download.sh)
set -euo pipefail
source "$(dirname "$0")/sim-download.sh"

work="$(mktemp -d)"
trap 'stop_sim; rm -rf "$work"' EXIT
prepare_logger "$work/template" "$work/template.state"

# One download in a copy of the prepared data directory, the simulator started with the
# options; sets the mean_* figures and case_commands.
run_case() {
  local data="$work/$1"
  shift
  cp -r "$work/template" "$data"
  cp "$work/template.state" "$data.state"
  start_sim "$data.state" --log "$data.commands" "$@"
  use_port "$data"
  mean_download "$data" out.csv
  stop_sim
  case_commands="$(wc -l <"$data.commands")"
}

printf '%-18s %8s %9s %7s %8s %7s %9s %6s\n' case seconds commands faults bound within same-csv exit
run_case clean
clean_seconds="$mean_seconds"
printf '%-18s %8s %9s %7s %8s %7s %9s %6s\n' fault-free "$mean_seconds" "$case_commands" 0 - - - "$mean_exit"
[[ "$mean_exit" == 0 ]] || { tail -n 5 "$work/clean/kelmos.log" >&2; exit 1; }

failed=0
for fault in "--drop-every 5" "--corrupt-every 3" "--close-after 5"; do
  read -r option every <<<"$fault"
  name="${option#--}$every"
  run_case "$name" "$option" "$every"
  # Every Nth command (--drop-every, --corrupt-every) or every Nth reply on a connection
  # (--close-after; no reply is lost then) is one fault.
  faults=$((case_commands / every))
  bound="$(awk -v c="$clean_seconds" -v t="$timeout_s" -v f="$faults" 'BEGIN { printf "%.2f", 2 * c + t * f }')"
  within="$(awk -v s="$mean_seconds" -v b="$bound" 'BEGIN { print (s <= b) ? "yes" : "NO" }')"
  same="$(cmp -s "$work/clean/out.csv" "$work/$name/out.csv" && echo yes || echo NO)"
  printf '%-18s %8s %9s %7s %8s %7s %9s %6s\n' "$fault" "$mean_seconds" "$case_commands" "$faults" "$bound" \
    "$within" "$same" "$mean_exit"
  [[ "$within" == yes && "$same" == yes && "$mean_exit" == 0 ]] || failed=1
done
echo "records: $(($(wc -l <"$work/clean/out.csv") - 2)); station time-out ${timeout_s} s"
exit "$failed"
