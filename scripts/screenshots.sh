#!/bin/sh
# Renders every window of the desktop program to PNG files, offscreen, in German and in
# English: OUTDIR/DEUTSCH/*.png and OUTDIR/ENGLISH/*.png (default OUTDIR: the build
# directory's screenshots/).
# Usage: scripts/screenshots.sh [OUTDIR]   (build directory: $BUILD_DIR, default build)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
out=${1:-$build/screenshots}
if [ ! -f "$build/build.ninja" ] && [ ! -f "$build/Makefile" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug
fi
cmake --build "$build" --target kelmos-screenshots
tool=$build/gui/tools/kelmos-screenshots
QT_QPA_PLATFORM=offscreen "$tool" "$out/DEUTSCH"
QT_QPA_PLATFORM=offscreen "$tool" "$out/ENGLISH" --language ENGLISH
