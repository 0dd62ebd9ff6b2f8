# Sourced by link-faults.sh and soak.sh: a data directory whose station "Brocken" reaches a
# kelmos-sim logger on a loopback TCP port, and mean-value downloads from it that are timed
# and watched (peak resident memory and open descriptors of the kelmos process).
#
#   KELMOS_BIN_DIR  the build tree with cli/kelmos and sim/kelmos-sim (default build/release)
#   TIMEOUT         the station's reply time-out in seconds, the cost of one lost reply (default 1)
#   DAYS            days of 5-minute mean values the logger holds and a download fetches
#                   (default 1: 288 records)

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bin_dir="${KELMOS_BIN_DIR:-$root/build/release}"
kelmos="$bin_dir/cli/kelmos"
simulator="$bin_dir/sim/kelmos-sim"
timeout_s="${TIMEOUT:-1}"
days="${DAYS:-1}"
first_day=2031-03-01
last_day="$(date -u -d "$first_day + $((days - 1)) days" +%F)"
[[ -x "$kelmos" && -x "$simulator" ]] || { echo "build kelmos and kelmos-sim first ($bin_dir)" >&2; exit 2; }

sim_pid=""
sim_port=""

# Starts the simulator on STATE with further options (faults); sets sim_pid and sim_port.
start_sim() {
  local state="$1" ready
  shift
  ready="$(mktemp)"
  "$simulator" --tcp 0 --station 7 --name Brocken --state "$state" "$@" >"$ready" 2>>"${state%.*}.err" &
  sim_pid=$!
  for _ in $(seq 1 200); do
    grep -q '^tcp ' "$ready" && break
    kill -0 "$sim_pid" 2>/dev/null || break
    sleep 0.05
  done
  sim_port="$(sed -n 's/^tcp 127.0.0.1://p' "$ready" | head -n 1)"
  rm -f "$ready"
  [[ -n "$sim_port" ]] || { echo "kelmos-sim did not start" >&2; exit 1; }
}

stop_sim() {
  [[ -n "$sim_pid" ]] || return 0
  kill "$sim_pid" 2>/dev/null || true
  wait "$sim_pid" 2>/dev/null || true
  sim_pid=""
}

# kelmos in DATA with the rest of the arguments; its output goes to DATA/kelmos.log.
kelmos_in() {
  local data="$1"
  shift
  "$kelmos" -d "$data" "$@" >>"$data/kelmos.log" 2>&1
}

# A logger with DAYS days of mean values and a data directory DATA whose current station
# Brocken (one temperature channel, 5-minute interval) is the logger's configuration, sent to it
# once by kelmos itself. Leaves the simulator stopped and its state in STATE.
prepare_logger() {
  local data="$1" state="$2"
  mkdir -p "$data"
  printf 'mean.from = %s 00:00\nmean.to = %s 23:55\n' "$first_day" "$last_day" >"$state"
  start_sim "$state"
  kelmos_in "$data" sensor set TEMP Designation=Lufttemperatur Unit=C ChannelType=1 \
    SignalMin=4 SignalMax=20 ValueMin=-40 ValueMax=60 Decimals=2
  kelmos_in "$data" station set Brocken StationType=2 StationNumber=7 ConfiguredStationNumber=7 MeanInterval=2 \
    PcPort=0 HostName=127.0.0.1 HostPort="$sim_port" TimeoutIndex="$timeout_s" MaxErrors=3 \
    "SensorName[1]=TEMP" "LcdName[1]=Temp"
  kelmos_in "$data" use Brocken
  kelmos_in "$data" config send --yes
  stop_sim
}

# Points the station of DATA at the simulator's port (a new one with every start).
use_port() { kelmos_in "$1" station set Brocken HostPort="$sim_port"; }

# Downloads the mean values of the logger into DATA/OUT and watches the process: sets
# mean_exit, mean_seconds, mean_peak_kb (VmHWM) and mean_peak_fds.
mean_download() {
  local data="$1" out="$2" pid start end status fds
  start="$(date +%s.%N)"
  "$kelmos" -d "$data" mean --from "$first_day" --to "$last_day" -o "$out" >>"$data/kelmos.log" 2>&1 &
  pid=$!
  mean_peak_kb=0
  mean_peak_fds=0
  while kill -0 "$pid" 2>/dev/null; do
    status="$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)"
    if [[ -n "$status" ]] && ((status > mean_peak_kb)); then mean_peak_kb="$status"; fi
    fds="$( (find "/proc/$pid/fd" -mindepth 1 -maxdepth 1 2>/dev/null || true) | wc -l)"
    if ((fds > mean_peak_fds)); then mean_peak_fds="$fds"; fi
    sleep 0.1
  done
  wait "$pid" && mean_exit=0 || mean_exit=$?
  end="$(date +%s.%N)"
  mean_seconds="$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", b - a }')"
}
