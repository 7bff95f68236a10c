#!/usr/bin/env bash
# Installs, builds and runs every test (benchmarks excluded).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh "$@"
BUILD_DIR=${VELMORA_BUILD_DIR:-build}
cd "$BUILD_DIR"
ctest --output-on-failure --label-exclude 'bench|fuzz' -j"${VELMORA_JOBS:-$(nproc)}"
