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

# Starts the demo logger on port $1 (0: any free port) and sets $endpoint.
start_sim() {
  ready="$(mktemp)"
  "$bin/kelmos-sim" --tcp "$1" --station 1 --name DEMO-LOGGER >"$ready" &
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

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  start_sim "${KELMOS_DEMO_PORT:-47011}"
  echo "No display: the demonstration runs through kelmos."
  echo "Demo logger (kelmos-sim) listening on $endpoint; data directory $data_dir"
  # The demo station reaches the logger through its own link settings, as in the window.
  kelmos() { echo "\$ kelmos $*"; "$bin/kelmos" --data-dir "$data_dir" "$@"; }
  kelmos demo-station "$endpoint"
  kelmos station list
  if "$bin/kelmos" --data-dir "$data_dir" station show DEMO-LOGGER | grep -qx "HostPort: ${endpoint##*:}"; then
    kelmos station-number
    kelmos clock get
    kelmos critical-error
    kelmos config identify
  else
    # A demo station of an earlier run points at another port: talk to the logger directly.
    kelmos --tcp "$endpoint" station-number
    kelmos --tcp "$endpoint" clock get
  fi
  exit 0
fi

start_sim "${KELMOS_DEMO_PORT:-47011}"
echo "Demo logger (kelmos-sim) listening on $endpoint; data directory $data_dir"
"$bin/kelmos-commander" --data-dir "$data_dir" --demo-logger "$endpoint"
