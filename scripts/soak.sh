#!/usr/bin/env bash
# A soak of the link and the mean-value download: for MINUTES minutes, kelmos downloads the
# mean values of one kelmos-sim logger over TCP again and again, with the port server's
# faults on (a lost reply every 20th command, a wrong check byte every 15th, the connection
# closed after every 25 replies), and every CSV file is compared with the fault-free one.
# About once a minute one line: downloads so far, failed ones, files that differ, kelmos-sim's
# resident memory (VmRSS) and open descriptors, and the largest peak memory (VmHWM) and
# descriptor count of the kelmos runs since the line before (each run is a new process).
# Ends with the figures of the first and the last minute; exits 1 when a download failed or
# a file differed. Run it niced: nice -n 10 scripts/soak.sh 30
#
# Usage: scripts/soak.sh MINUTES       (KELMOS_BIN_DIR, TIMEOUT, DAYS: see sim-download.sh)
set -euo pipefail
minutes="${1:?usage: scripts/soak.sh MINUTES}"
source "$(dirname "$0")/sim-download.sh"
faults=(--drop-every 20 --corrupt-every 15 --close-after 25)

work="$(mktemp -d)"
trap 'stop_sim; rm -rf "$work"' EXIT
prepare_logger "$work/data" "$work/logger.state"

start_sim "$work/logger.state"
use_port "$work/data"
mean_download "$work/data" reference.csv
stop_sim
[[ "$mean_exit" == 0 ]] || { echo "the fault-free download failed" >&2; tail -n 5 "$work/data/kelmos.log" >&2; exit 1; }
echo "fault-free: $(($(wc -l <"$work/data/reference.csv") - 2)) records in $mean_seconds s; faults: ${faults[*]}"

start_sim "$work/logger.state" "${faults[@]}"
use_port "$work/data"
status_of() { awk -v key="$1:" '$1 == key {print $2}' "/proc/$sim_pid/status"; }
descriptors_of() { find "/proc/$1/fd" -mindepth 1 -maxdepth 1 | wc -l; }

printf '%6s %9s %6s %7s %12s %8s %15s %11s %8s\n' minute downloads failed differ sim-rss-kB sim-fds \
  kelmos-peak-kB kelmos-fds seconds
downloads=0 failed=0 differ=0 peak_kb=0 peak_fds=0 first_line="" line=""
began=$SECONDS
next=$((began + 60))
end=$((began + minutes * 60))
while ((SECONDS < end)); do
  rm -f "$work/data/soak.csv"
  mean_download "$work/data" soak.csv
  downloads=$((downloads + 1))
  [[ "$mean_exit" == 0 ]] || failed=$((failed + 1))
  cmp -s "$work/data/reference.csv" "$work/data/soak.csv" || differ=$((differ + 1))
  if ((mean_peak_kb > peak_kb)); then peak_kb=$mean_peak_kb; fi
  if ((mean_peak_fds > peak_fds)); then peak_fds=$mean_peak_fds; fi
  if ((SECONDS >= next || SECONDS >= end)); then
    line="$(printf '%6d %9d %6d %7d %12s %8s %15s %11s %8s' $(((SECONDS - began) / 60)) "$downloads" "$failed" \
      "$differ" "$(status_of VmRSS)" "$(descriptors_of "$sim_pid")" "$peak_kb" "$peak_fds" "$mean_seconds")"
    echo "$line"
    [[ -n "$first_line" ]] || first_line="$line"
    peak_kb=0 peak_fds=0
    next=$((SECONDS + 60))
  fi
done
echo "first: $first_line"
echo "last:  $line"
echo "downloads: $downloads, failed: $failed, files that differ: $differ; kelmos-sim peak (VmHWM): $(status_of VmHWM) kB"
((failed == 0 && differ == 0))
