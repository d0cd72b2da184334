#!/bin/sh
# Fails when any library given reaches ODBC, directly or through another
# library: the record types, the controls and the record rules must be
# usable by a window that never touches a database.
status=0
for library in "$@"; do
  if ! deps=$(ldd "$library"); then
    echo "cannot read the libraries of $library"
    status=1
  elif printf '%s\n' "$deps" | grep -E 'lib(odbc|odbcinst|hvodbc)\.so' >/dev/null; then
    echo "$library reaches ODBC:"
    printf '%s\n' "$deps" | grep -E 'lib(odbc|odbcinst|hvodbc)\.so'
    status=1
  fi
done
exit $status
