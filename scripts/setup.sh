#!/usr/bin/env bash
# Installs what building and testing Velquin needs on Debian 12, then
# configures and builds into the folder given as $1 (default: build).
# Extra arguments go to CMake.
set -euo pipefail

cd "$(dirname "$0")/.."
build_dir="${1:-build}"
shift || true

# fonts-crosextra-carlito: a metric match for the windows' font, Calibri.
packages=(qt6-base-dev cmake g++ make binutils-mingw-w64-x86-64 cpp fonts-crosextra-carlito)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    sudo=()
    [[ $(id -u) -eq 0 ]] || sudo=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update -qq
    "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$build_dir" -j "$(nproc)"
