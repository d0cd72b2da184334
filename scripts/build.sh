#!/usr/bin/env bash
# Configures and builds Corvena into build/ (or $BUILD_DIR). Extra arguments go to CMake;
# HV_JOBS limits the parallel jobs (default: every processor).
set -euo pipefail
source "$(dirname "$0")/common.sh"

launcher=()
if command -v ccache >/dev/null 2>&1; then
  # Lets clones of the same sources share cached objects.
  export CCACHE_BASEDIR="$ROOT" CCACHE_NOHASHDIR=1
  # The precompiled headers: ccache cannot see the macros and time macros a
  # unit takes from one, nor tell a header made a moment ago from a changed one.
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja "${launcher[@]}" "$@"
cmake --build "$BUILD_DIR" --parallel "${HV_JOBS:-$(nproc)}"
