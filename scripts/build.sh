#!/usr/bin/env bash
# Installs what is missing, then configures and builds Velmora into build/ (application directory build/bin).
# Extra arguments go to CMake's configure step, e.g. -DVELMORA_SANITIZE=address -B build-asan.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
BUILD_DIR=${VELMORA_BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja "$@"
cmake --build "$BUILD_DIR" -j"$(nproc)"
