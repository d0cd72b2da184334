#!/usr/bin/env bash
# Run as root: puts Corvena's ODBC set-up routine in place and registers it
# beside Debian's SQLite3 and PostgreSQL Unicode drivers, which ship none, so
# that data sources can be added with SQLConfigDataSource.
set -euo pipefail
source "$(dirname "$0")/common.sh"

target=/usr/local/lib/halvenor/libHVodbcSetup.so
install -D -m 0644 "$BUILD_DIR/lib/libHVodbcSetup.so" "$target"
"$BUILD_DIR/bin/HVdbsetup" --register-drivers "$target"
