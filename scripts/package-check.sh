#!/usr/bin/env bash
# The package test: builds the .deb of a built tree, unpacks it into a scratch root with
# dpkg -x, runs the unpacked kelmos --help, checks the package's files and dependencies,
# and fails on any error lintian reports (its warnings are printed).
#
#   scripts/package-check.sh BUILD_DIR
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$1"
for tool in dpkg-deb dpkg-shlibdeps lintian; do
  command -v "$tool" >/dev/null || { echo "package-check: $tool is missing (run scripts/setup.sh)" >&2; exit 1; }
done
# The test runs on a built tree: building here could relink programs other tests are running.
deb="$(bash "$root/scripts/package.sh" "$build" --no-build)"
version="$(sed -n 's/^project(kelmos_commander VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
[[ "$(basename "$deb")" == "kelmos-commander_${version}_amd64.deb" ]] ||
  { echo "package-check: unexpected file name $(basename "$deb")" >&2; exit 1; }

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
dpkg -x "$deb" "$scratch"
help="$("$scratch/usr/bin/kelmos" --help)"
grep -q '^kelmos: the command line of KELMOS-Commander' <<<"$help" ||
  { echo "package-check: kelmos --help from the package printed:" >&2; echo "$help" >&2; exit 1; }

status=0
for file in usr/bin/kelmos usr/bin/kelmos-commander usr/bin/kelmos-sim \
            usr/lib/kelmos-commander/libkelmos-print.so \
            usr/share/kelmos-commander/lang/ENGLISH.INI usr/share/kelmos-commander/help/ENGLISH/1000.html \
            usr/share/applications/kelmos-commander.desktop \
            usr/share/icons/hicolor/scalable/apps/kelmos-commander.svg \
            usr/lib/systemd/user/kelmos-collect.service usr/lib/systemd/user/kelmos-collect.timer \
            usr/share/man/man1/kelmos.1.gz usr/share/man/man1/kelmos-commander.1.gz usr/share/man/man1/kelmos-sim.1.gz \
            usr/share/doc/kelmos-commander/copyright \
            usr/share/doc/kelmos-commander/changelog.gz; do
  [[ -f "$scratch/$file" ]] || { echo "package-check: missing /$file" >&2; status=1; }
done
depends="$(dpkg-deb -f "$deb" Depends)"
for lib in libqt6widgets6 libqt6printsupport6 libqt6charts6 libsqlite3 libpq5 libserialport0; do
  grep -q "$lib" <<<"$depends" || { echo "package-check: Depends lacks $lib: $depends" >&2; status=1; }
done

report="$(lintian --no-tag-display-limit "$deb" 2>&1 || true)"
[[ -z "$report" ]] || echo "$report"
if grep -q '^E: ' <<<"$report"; then
  echo "package-check: lintian reports errors" >&2
  status=1
fi
exit "$status"
