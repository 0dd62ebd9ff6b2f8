#!/usr/bin/env bash
# Configures and builds one build tree from a preset of CMakePresets.json.
# Usage: scripts/build.sh PRESET|DIR [extra cmake args...]
#   PRESET  release, debug, sanitize or fuzz: builds in build/PRESET;
#   DIR     build/PRESET means that preset; any other folder is configured with the preset
#           $KELMOS_PRESET (default release).
# $JOBS sets the number of parallel compile jobs (default 2).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
target="${1:?usage: scripts/build.sh PRESET|DIR [extra cmake args...]}"; shift

presets="$(cmake --list-presets=configure -S "$root" 2>/dev/null | sed -n 's/^  "\([^"]*\)".*/\1/p')"
is_preset() { grep -qxF "$1" <<<"$presets"; }

if [[ "$target" != */* ]] && is_preset "$target"; then
  preset="$target"
  dir="$root/build/$preset"
elif [[ "$(dirname "$target")" == build ]] && is_preset "$(basename "$target")"; then
  preset="$(basename "$target")"
  dir="$root/build/$preset"
else
  preset="${KELMOS_PRESET:-release}"
  dir="$(realpath -m "$target")"
fi

# Let ccache share objects between checkouts in different folders (CI clones afresh).
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true
(cd "$root" && cmake --preset "$preset" -B "$dir" "$@" >/dev/null)
cmake --build "$dir" --parallel "${JOBS:-2}"
