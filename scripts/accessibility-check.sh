#!/usr/bin/env bash
# Checks the accessible names of the station window and of the dialogs behind the menu
# through the real accessibility bus:
# a private D-Bus session, the at-spi bus, a virtual X server and the desktop program in a
# throw-away data directory (a stored language choice and the sample station DEMO-LOGGER).
# scripts/accessibility_tree.py opens the station window through its menu item, walks every
# tab page and prints each focusable control's role and accessible name; then it sets the
# operating mode to the fourth entry by the keyboard (the mode that shows the alarm page) and
# walks the pages again. Then, in a fresh start of the program, it opens each dialog of the
# list below through its menu item, walks it and closes it. Controls without a name, or named
# only by a value, are problems (exit 1).
#
# Usage: scripts/accessibility-check.sh [DEUTSCH|ENGLISH ...]   (default: DEUTSCH ENGLISH)
#   BUILD_DIR  the build directory (default build/release)
# A manual check: it needs python3-pyatspi, xvfb, xauth and at-spi2-core and installs the
# missing ones with apt-get (as root, else with sudo). The automatic tests do not run it.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build/release}
program=$build/gui/kelmos-commander
simulator=$build/sim/kelmos-sim

if [[ ${1:-} == --inside ]]; then
  # Inside the private D-Bus session and the X server: one language.
  language=$2
  case $language in
    DEUTSCH) menu="KELMOS Konfiguration"; title="Station konfigurieren"; mode="Betriebsart"
      dialogs=("KELMOS Uhr" "KELMOS Reboot" "KELMOS Factory Reset" "KELMOS Clear CF" "Modem"
        "Station Export" "Sensor Export" "Sensor" "Mittelwerte" "Niederschlag Ereignisse" "Lesegerät"
        "Momentanwerte" "Letzter Mittelwert" "KELMOS Critical Error" "Messdaten") ;;
    ENGLISH) menu="KELMOS configuration"; title="Configure station"; mode="Operating mode"
      dialogs=("KELMOS clock" "KELMOS Reboot" "KELMOS Factory Reset" "KELMOS Clear CF" "Modem"
        "Station Export" "Sensor Export" "Sensor" "Mean values" "Precipitation events" "Card reader"
        "Instantaneous values" "Last mean value" "KELMOS Critical Error" "Measured data") ;;
    *) echo "accessibility-check: unknown language $language" >&2; exit 2 ;;
  esac
  pids=()
  cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; }
  trap cleanup EXIT

  /usr/libexec/at-spi-bus-launcher --launch-immediately &
  pids+=($!)
  for _ in $(seq 50); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q "boolean true" && break
    sleep 0.1
  done

  data=$(mktemp -d)
  pids_dir=$data
  # The language choice: one 32-byte record, blank padded.
  printf '%-32s' "$language" >"$data/KELMOS.LNG"
  export QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb
  walker=${A11Y_WALKER:-"$root/scripts/accessibility_tree.py"}
  # A simulated logger answers, so the windows that talk to it open with their values.
  "$simulator" --tcp 0 --station 1 --name DEMO-LOGGER --live >"$data/sim.out" 2>&1 &
  pids+=($!)
  endpoint=""
  for _ in $(seq 100); do
    endpoint=$(sed -n 's/^tcp //p' "$data/sim.out" | head -n 1)
    [[ -n $endpoint ]] && break
    sleep 0.05
  done
  [[ -n $endpoint ]] || { echo "accessibility-check: kelmos-sim did not start" >&2; exit 2; }
  # The demo station with its sensors, its configuration sent, so the logger's identity matches.
  "$build/cli/kelmos" --data-dir "$data" demo-station "$endpoint" >/dev/null
  "$build/cli/kelmos" --data-dir "$data" -s DEMO-LOGGER config send --yes >/dev/null 2>&1
  start_program() {
    # --demo-logger stores the sample station DEMO-LOGGER and makes it the current station.
    "$program" --data-dir "$data" --demo-logger "$endpoint" >>"$data/program.log" 2>&1 &
    pids+=($!)
  }
  status=0
  start_program
  # Debian's Python: python3-pyatspi is installed for it.
  /usr/bin/python3 "$walker" --app kelmos-commander --menu "$menu" --window "$title" \
    --mode-list "$mode" --mode-position 3 ||
    status=$?
  kill "${pids[-1]}" 2>/dev/null || true
  wait "${pids[-1]}" 2>/dev/null || true
  dialog_args=()
  for d in "${dialogs[@]}"; do dialog_args+=(--dialog "$d"); done
  dialog_status=0
  start_program
  /usr/bin/python3 "$walker" --app kelmos-commander "${dialog_args[@]}" || dialog_status=$?
  ((dialog_status > status)) && status=$dialog_status
  if [[ $status -eq 2 ]]; then
    echo "accessibility-check: output of the program:" >&2
    cat "$data/program.log" >&2
  fi
  cleanup
  trap - EXIT
  rm -rf "$pids_dir"
  exit $status
fi

# The packages the check needs.
needed=(python3-pyatspi xvfb xauth at-spi2-core dbus)
missing=()
for p in "${needed[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "accessibility-check: installing ${missing[*]}"
  SUDO=""
  if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q || true
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

if [[ ! -x $program || ! -x $simulator || ! -x $build/cli/kelmos ]]; then
  echo "accessibility-check: build the programs first: cmake --build $build --target kelmos-commander kelmos kelmos-sim" >&2
  exit 2
fi

languages=("$@")
((${#languages[@]})) || languages=(DEUTSCH ENGLISH)
result=0
for language in "${languages[@]}"; do
  echo "######## $language"
  status=0
  dbus-run-session -- xvfb-run -a -s "-screen 0 1600x1200x24" "$0" --inside "$language" || status=$?
  ((status > result)) && result=$status
done
exit $result
