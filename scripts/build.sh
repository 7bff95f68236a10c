#!/usr/bin/env bash
# Installs what is missing, then configures and builds Velmora into build/ (application directory build/bin).
# Extra arguments go to CMake's configure step, e.g. -DVELMORA_SANITIZE=address -B build-asan.
# VELMORA_JOBS caps the parallel jobs (default: one per processor).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
BUILD_DIR=${VELMORA_BUILD_DIR:-build}
# The compiler cache keys on paths relative to the checkout, so another clone of the
# same sources (CI's fresh clone) takes the objects already built.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G}
JOBS=${VELMORA_JOBS:-$(nproc)}
# Qt's meta-object compiler: a target's headers one per processor when the build may
# use every processor, else one at a time, within the cap. (CMake 3.25 reads only
# AUTO here: any number means one.)
AUTOGEN_PARALLEL=1
if ((JOBS >= $(nproc))); then AUTOGEN_PARALLEL=AUTO; fi
# Configured once; afterwards the build itself configures again when a CMakeLists.txt
# changed, so a build with nothing to do starts the program at once.
if [[ $# -gt 0 || ! -f "$BUILD_DIR/build.ninja" ]]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_AUTOGEN_PARALLEL="$AUTOGEN_PARALLEL" "$@"
fi
cmake --build "$BUILD_DIR" -j"$JOBS"
