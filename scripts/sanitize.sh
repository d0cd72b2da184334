#!/usr/bin/env bash
# Builds Corvena with its tests under the address and undefined-behaviour
# sanitizers into build-sanitize/ (or $HV_SANITIZE_DIR) and runs every test on
# SQLite and PostgreSQL, as test.sh does. Any finding fails its test.
# Arguments go to ctest; HV_JOBS limits parallel jobs. Run it before a large
# change: it takes about three times as long as test.sh.
set -euo pipefail
source "$(dirname "$0")/common.sh"

export BUILD_DIR="${HV_SANITIZE_DIR:-$ROOT/build-sanitize}"
flags="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
# The ODBC driver manager and drivers are not built with the sanitizers; what
# comes from them alone is named in this file.
suppressions="$ROOT/scripts/sanitize.supp"
# The leak checker misreads the dynamic thread-local blocks of libraries
# loaded at run time (the components) under this C library and faults as the
# process ends ("Tracer caught signal 11"); it leaves them alone without the
# __tls_get_addr hook.
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$suppressions:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# (The build runs the test programs too, to list their tests.)

# A sanitized frame is several times the size of a plain one: the deep
# recursions the report formulas allow need the stack room they have there.
ulimit -s 65536

"$ROOT/scripts/install.sh"
"$ROOT/scripts/build.sh" -DBUILD_TESTING=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_C_FLAGS=$flags" "-DCMAKE_CXX_FLAGS=$flags" \
  "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" \
  "-DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=address,undefined" \
  "-DCMAKE_MODULE_LINKER_FLAGS=-fsanitize=address,undefined"
exec "$ROOT/scripts/run-tests.sh" "$@"
