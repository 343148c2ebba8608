#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite. Extra arguments go to CMake
# (the sanitizer run passes its own build folder through VELQUIN_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${VELQUIN_BUILD_DIR:-build}"
scripts/setup.sh "$build_dir" -DVELQUIN_BUILD_TESTS=ON "$@"
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)"
