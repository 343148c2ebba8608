#!/usr/bin/env bash
# Compiles resources/velquin.rc as a Windows build does and checks what it
# holds (icon, version information, manifest) with rescheck.
# Usage: check-windows-resources.sh WINDRES RESCHECK RESOURCES_DIR
set -euo pipefail

windres=$1
rescheck=$2
resources=$3

if ! command -v "$windres" >/dev/null 2>&1; then
    echo "FAIL: x86_64-w64-mingw32-windres not found (Debian package binutils-mingw-w64-x86-64; scripts/setup.sh installs it)" >&2
    exit 1
fi
if ! command -v cpp >/dev/null 2>&1; then
    echo "FAIL: cpp not found (Debian package cpp; scripts/setup.sh installs it)" >&2
    exit 1
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Without --preprocessor windres looks for a MinGW compiler to preprocess with.
"$windres" --preprocessor=cpp -O res -o "$tmp/velquin.res" "$resources/velquin.rc"
"$rescheck" "$tmp/velquin.res" "$resources/MAINICON.ico" "$resources/velquin.manifest"
