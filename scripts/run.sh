#!/usr/bin/env bash
# Installs what Corvena needs, builds it, sets up the embedded default
# database for this user (once, with its first administrator) and starts
# Corvena.
set -euo pipefail
source "$(dirname "$0")/common.sh"

"$ROOT/scripts/install.sh"
"$ROOT/scripts/build.sh" -DBUILD_TESTING=OFF
as_root env BUILD_DIR="$BUILD_DIR" "$ROOT/scripts/register-odbc.sh"

# As the user who runs the system: the data source and database are theirs.
setup="$BUILD_DIR/bin/HVdbsetup"
if "$setup" --default-missing; then
  # A new database holds no user: its first account, "Administrator", gets a
  # password chosen now. It goes to HVdbsetup on its standard input only.
  if [ -t 0 ]; then
    echo "The new database needs a password for its first user, \"Administrator\"."
    while :; do
      read -r -s -p "Password for Administrator: " password; echo
      read -r -s -p "The same password again: " again; echo
      if [ -z "${password// /}" ]; then
        echo "The password may not be empty."
      elif [ "$password" != "$again" ]; then
        echo "The two passwords differ; try again."
      else
        break
      fi
    done
    unset again
  else
    IFS= read -r password || true
  fi
  printf '%s\n' "$password" | "$setup" --default --admin-password-stdin
  unset password
else
  "$setup" --default
fi

# The desktop entry, so that Corvena is in the desktop's application menu.
applications="${XDG_DATA_HOME:-$HOME/.local/share}/applications"
mkdir -p "$applications"
sed "s|@CORVENA@|$BUILD_DIR/bin/Corvena|g" "$ROOT/app/shell/corvena.desktop" > "$applications/corvena.desktop"
# And the administration program beside it.
sed "s|@HVADMINISTER@|$BUILD_DIR/bin/HVadminister|g" "$ROOT/admin/hvadminister.desktop" > "$applications/hvadminister.desktop"
# And the diagnostic program.
sed "s|@HVDIAGNOSTIC@|$BUILD_DIR/bin/HVdiagnostic|g" "$ROOT/tools/diagnostic/hvdiagnostic.desktop" > "$applications/hvdiagnostic.desktop"
# And the configuration program.
sed "s|@HVCORVENACONFIGURE@|$BUILD_DIR/bin/HVcorvenaConfigure|g" "$ROOT/tools/configure/hvcorvenaconfigure.desktop" \
  > "$applications/hvcorvenaconfigure.desktop"
command -v update-desktop-database >/dev/null 2>&1 && update-desktop-database -q "$applications" || true

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "There is no desktop session here, so Corvena was not started."
  echo "Start it later from a desktop session: choose Corvena in the application menu, or run"
  echo "  $BUILD_DIR/bin/Corvena"
  echo "The administration program is HVadminister in the same menu, or"
  echo "  $BUILD_DIR/bin/HVadminister"
  exit 0
fi
exec "$BUILD_DIR/bin/Corvena" "$@"
