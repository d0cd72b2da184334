#!/usr/bin/env bash
# Configures and builds Corvena into build/ (or $BUILD_DIR). Extra arguments go to CMake;
# HV_JOBS limits the parallel jobs (default: every processor).
set -euo pipefail
source "$(dirname "$0")/common.sh"

launcher=()
if command -v ccache >/dev/null 2>&1 && [ "${CCACHE_DISABLE:-0}" != 1 ]; then
  # Lets clones of the same sources share cached objects.
  export CCACHE_BASEDIR="$ROOT" CCACHE_NOHASHDIR=1
  # A precompiled header is made anew in every build folder, never the same
  # bytes twice, so a unit that uses one misses the cache in every new clone:
  # with a cache the headers are not precompiled, without one they are.
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache
            -DHV_PRECOMPILE_HEADERS=OFF)
else
  launcher=(-DHV_PRECOMPILE_HEADERS=ON)
fi

cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja "${launcher[@]}" "$@"
cmake --build "$BUILD_DIR" --parallel "${HV_JOBS:-$(nproc)}"
