#!/usr/bin/env bash
# Installs what Corvena needs, builds it, sets up the embedded default
# database for this user (once) and starts the system.
set -euo pipefail
source "$(dirname "$0")/common.sh"

"$ROOT/scripts/install.sh"
"$ROOT/scripts/build.sh" -DBUILD_TESTING=OFF
as_root env BUILD_DIR="$BUILD_DIR" "$ROOT/scripts/register-odbc.sh"

# As the user who runs the system: the data source and database are theirs.
"$BUILD_DIR/bin/HVdbsetup" --default

if [ -x "$BUILD_DIR/bin/Corvena" ]; then
  exec "$BUILD_DIR/bin/Corvena" "$@"
fi
echo "The database is ready, but the desktop program Corvena is not part of this build yet, so there is nothing to start."
