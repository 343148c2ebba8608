#!/usr/bin/env bash
# Sets up, builds and starts Velquin.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build -DVELQUIN_BUILD_TESTS=OFF
exec build/src/editor/velquin
