#!/bin/sh
# Fails when any library or program given needs a component library at link
# time: windows and programs make the components by ProgID through the
# registry, so that a component can be replaced or served from elsewhere.
status=0
pattern='lib(HVCorvenaData|HVCorvenaBusiness|HVlogonDBdata|HVlogonDBbusiness|HVutility)\.so'
for file in "$@"; do
  if ! deps=$(ldd "$file"); then
    echo "cannot read the libraries of $file"
    status=1
  elif printf '%s\n' "$deps" | grep -E "$pattern" >/dev/null; then
    echo "$file links a component:"
    printf '%s\n' "$deps" | grep -E "$pattern"
    status=1
  fi
done
exit $status
