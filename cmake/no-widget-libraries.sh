#!/bin/sh
# Fails when any program or library given needs a widget or printing library:
# console tools must run where no display library is installed.
status=0
for file in "$@"; do
  if ! deps=$(ldd "$file"); then
    echo "cannot read the libraries of $file"
    status=1
  elif printf '%s\n' "$deps" | grep -E 'libQt6(Widgets|PrintSupport|Gui)\.so' >/dev/null; then
    echo "$file needs a widget library:"
    printf '%s\n' "$deps" | grep -E 'libQt6(Widgets|PrintSupport|Gui)\.so'
    status=1
  fi
done
exit $status
