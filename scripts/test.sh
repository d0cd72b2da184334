#!/usr/bin/env bash
# Installs what Corvena needs, builds it with its tests, and runs every test
# on SQLite and on a PostgreSQL server started for this run (run-tests.sh).
# Arguments go to ctest (./scripts/test.sh -R Admin runs a subset); HV_JOBS
# limits parallel jobs.
set -euo pipefail
source "$(dirname "$0")/common.sh"

"$ROOT/scripts/install.sh"
"$ROOT/scripts/build.sh" -DBUILD_TESTING=ON
exec "$ROOT/scripts/run-tests.sh" "$@"
