#!/usr/bin/env bash
# Installs the Debian 12 packages that Corvena needs to build, run and test.
# Safe to run again: it installs only what is missing.
set -euo pipefail
source "$(dirname "$0")/common.sh"

packages=(
  # build
  cmake ninja-build g++ lld pkg-config ccache
  # libraries
  qt6-base-dev unixodbc unixodbc-dev odbcinst libsodium-dev libcurl4-openssl-dev libsqlite3-dev libxlsxwriter-dev
  # the desktop programs: icon themes (and SVG icons for them), fonts
  breeze-icon-theme adwaita-icon-theme libqt6svg6 fonts-dejavu-core
  # database drivers and the shared server
  libsqliteodbc odbc-postgresql postgresql
  # tests and benchmarks
  libgtest-dev libgmock-dev googletest libbenchmark-dev python3-aiosmtpd poppler-utils
  # a TLS certificate for a test server
  openssl
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "All packages Corvena needs are installed."
  exit 0
fi

echo "Installing: ${missing[*]}"
as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
