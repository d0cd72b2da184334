#!/bin/sh
# Fails when a plain ctest would run a GoogleTest test twice (alone and in its
# batch), or when the single tests cannot be reached by configuration "each".
# Arguments: the ctest program, the build folder.
ctest="$1"
build="$2"
count() {
  "$ctest" --test-dir "$build" -N "$@" | sed -n 's/^Total Tests: //p'
}
status=0
alone=$(count -L each)
batches=$(count -L batch)
each=$(count -C each -L each)
eachbatches=$(count -C each -L batch)
if [ "$alone" != 0 ] || [ "${batches:-0}" -eq 0 ]; then
  echo "a plain ctest lists $alone single tests and ${batches:-0} batches: it should list batches only"
  status=1
fi
if [ "${each:-0}" -eq 0 ] || [ "$eachbatches" != 0 ]; then
  echo "ctest -C each lists ${each:-0} single tests and $eachbatches batches: it should list single tests only"
  status=1
fi
exit $status
