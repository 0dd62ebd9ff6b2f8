#!/usr/bin/env bash
# The main job: installs what is needed, builds, installs the programs under the user's
# prefix and starts the desktop program kelmos-commander in its data directory, with
# kelmos-sim as a demo logger and the station DEMO-LOGGER that reaches it (added on the
# first run only; the user's own definitions and current station are never replaced).
# Without a display the same demonstration runs through the command line kelmos.
#
#   KELMOS_DATA_DIR   data directory (default $XDG_DATA_HOME/kelmos-commander)
#   KELMOS_PREFIX     install prefix (default ~/.local: the desktop finds the entry there)
#   KELMOS_DEMO_PORT  TCP port of the demo logger (default 47011; the demo station keeps it)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/setup.sh
bash scripts/build.sh build/release

prefix="${KELMOS_PREFIX:-$HOME/.local}"
cmake --install build/release --prefix "$prefix" >/dev/null
echo "Installed kelmos-commander, kelmos and kelmos-sim under $prefix"

data_dir="${KELMOS_DATA_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/kelmos-commander}"
mkdir -p "$data_dir"
bin="$prefix/bin"

# The demo logger keeps its state (the configuration it was sent) in the data directory's
# demo folder and measures as its clock runs: mean values of the last seven days up to the
# present, the precipitation events of the last three months, changing instantaneous values.
demo_dir="$data_dir/demo"
mkdir -p "$demo_dir"
sim_args=(--station 1 --name DEMO-LOGGER --live --state "$demo_dir/logger.state")

# Starts the demo logger on port $1 (0: any free port) and sets $endpoint.
start_sim() {
  ready="$(mktemp)"
  "$bin/kelmos-sim" --tcp "$1" "${sim_args[@]}" >"$ready" &
  sim_pid=$!
  trap 'kill "$sim_pid" 2>/dev/null; wait "$sim_pid" 2>/dev/null; rm -f "$ready"' EXIT
  for _ in $(seq 1 100); do
    grep -q '^tcp ' "$ready" && break
    kill -0 "$sim_pid" 2>/dev/null || break
    sleep 0.05
  done
  endpoint="$(sed -n 's/^tcp //p' "$ready" | head -n 1)"
  [[ -n "$endpoint" ]] || { echo "run: kelmos-sim did not start (port $1 in use? set KELMOS_DEMO_PORT)" >&2; exit 1; }
}

# The station DEMO-LOGGER with its demo sensors (added, or brought up to date when an
# earlier run made it), its configuration sent to the demo logger so that the logger's
# identity matches, and a card image of the logger in the demo folder. A DEMO-LOGGER of
# the user's (reaching another host) is left alone. Sets $demo_ours.
prepare_demo() {
  local result
  result="$("$bin/kelmos" --data-dir "$data_dir" demo-station "$endpoint")" || { demo_ours=0; return; }
  echo "$result"
  demo_ours=0
  [[ $result == *inserted || $result == *refreshed ]] && demo_ours=1
  ((demo_ours)) || return 0
  "$bin/kelmos" --data-dir "$data_dir" -s DEMO-LOGGER config send --yes >/dev/null 2>&1 ||
    echo "run: the demo logger did not take the configuration of DEMO-LOGGER" >&2
  "$bin/kelmos-sim" --write-card "$demo_dir/card" "${sim_args[@]}" >/dev/null ||
    echo "run: the demo card image could not be written" >&2
  if [[ $result == *inserted && "$("$bin/kelmos" --data-dir "$data_dir" station list)" == DEMO-LOGGER ]]; then
    # A first start: the card reader finds the demo card (the user may choose another one).
    "$bin/kelmos" --data-dir "$data_dir" use DEMO-LOGGER --card-dir "$demo_dir/card" >/dev/null 2>&1 || true
  fi
}

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  start_sim "${KELMOS_DEMO_PORT:-47011}"
  echo "No display: the demonstration runs through kelmos."
  echo "Demo logger (kelmos-sim) listening on $endpoint; data directory $data_dir"
  # The demo station reaches the logger through its own link settings, as in the window.
  kelmos() { echo "\$ kelmos $*"; "$bin/kelmos" --data-dir "$data_dir" "$@"; }
  prepare_demo
  kelmos station list
  if ((demo_ours)); then
    kelmos -s DEMO-LOGGER station-number
    kelmos -s DEMO-LOGGER clock get
    kelmos -s DEMO-LOGGER critical-error
    kelmos -s DEMO-LOGGER config identify
    kelmos -s DEMO-LOGGER last
  else
    # A DEMO-LOGGER of the user's points elsewhere: talk to the demo logger directly.
    kelmos --tcp "$endpoint" station-number
    kelmos --tcp "$endpoint" clock get
  fi
  exit 0
fi

start_sim "${KELMOS_DEMO_PORT:-47011}"
echo "Demo logger (kelmos-sim) listening on $endpoint; data directory $data_dir"
prepare_demo
"$bin/kelmos-commander" --data-dir "$data_dir" --demo-logger "$endpoint"
