#!/bin/sh
# Fails when any library given needs the widget library: item models and
# other screenless layers may draw (Qt Gui) but never hold a widget.
status=0
for file in "$@"; do
  if ! deps=$(ldd "$file"); then
    echo "cannot read the libraries of $file"
    status=1
  elif printf '%s\n' "$deps" | grep -E 'libQt6(Widgets|PrintSupport)\.so' >/dev/null; then
    echo "$file needs a widget library:"
    printf '%s\n' "$deps" | grep -E 'libQt6(Widgets|PrintSupport)\.so'
    status=1
  fi
done
exit $status
