#!/usr/bin/env bash
# Installs every Debian package that building and testing KELMOS-Commander needs.
# Idempotent: packages already present are not touched.
set -euo pipefail

PACKAGES=(
  build-essential g++ cmake ninja-build ccache pkg-config
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang-14 libclang-rt-14-dev
  libsqlite3-dev sqlite3 libpq-dev postgresql libserialport-dev libssl-dev libcli11-dev
  qt6-base-dev libgl-dev fonts-dejavu-core
  qt6-charts-dev libqt6opengl6-dev qt6-svg-dev poppler-utils fonts-liberation2
  dpkg-dev lintian
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q || true
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
else
  echo "setup: all packages present"
fi
