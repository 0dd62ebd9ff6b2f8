#!/usr/bin/env bash
# The main job: installs what is needed, builds, starts kelmos-sim as a demo logger and
# talks to it with kelmos in the program's data directory.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/setup.sh
bash scripts/build.sh build/release

data_dir="${KELMOS_DATA_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/kelmos-commander}"
mkdir -p "$data_dir"
bin="$root/build/release"

ready="$(mktemp)"
"$bin/sim/kelmos-sim" --tcp 0 --station 1 --name DEMO-LOGGER >"$ready" &
sim_pid=$!
trap 'kill "$sim_pid" 2>/dev/null; wait "$sim_pid" 2>/dev/null; rm -f "$ready"' EXIT
for _ in $(seq 1 100); do grep -q '^tcp ' "$ready" && break; sleep 0.05; done
endpoint="$(sed -n 's/^tcp //p' "$ready" | head -n 1)"
[[ -n "$endpoint" ]] || { echo "run: kelmos-sim did not start" >&2; exit 1; }
echo "Demo logger (kelmos-sim) listening on $endpoint; data directory $data_dir"

kelmos() { "$bin/cli/kelmos" --data-dir "$data_dir" --tcp "$endpoint" "$@"; }
echo "\$ kelmos station-number";  kelmos station-number
echo "\$ kelmos clock get";       kelmos clock get
