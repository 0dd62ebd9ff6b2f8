#!/usr/bin/env bash
# Builds the Debian package kelmos-commander_<version>_amd64.deb from a build tree (default
# build/release; the installed programs are built first) into <build tree>/package, and prints
# its path.
#
#   scripts/package.sh [BUILD_DIR] [--no-build]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/release}"
[[ "$build" = /* ]] || build="$root/$build"
if [[ "${2:-}" != "--no-build" ]]; then
  cmake --build "$build" -j"$(nproc)" --target kelmos kelmos-sim kelmos-commander kelmos-print \
    kelmos_packaging_files >/dev/null
fi
out="$build/package"
mkdir -p "$out"
(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
deb="$(ls -t "$out"/kelmos-commander_*_amd64.deb | head -n 1)"
[[ -f "$deb" ]] || { echo "package: no .deb was written" >&2; exit 1; }
echo "$deb"
