#!/bin/sh
# Fails when a room includes a header of a room above it: the ground floor
# (platform/) knows nothing of projects, records/ knows only the ground, and
# the frame of the data components (datatier/) knows only those two. Tests
# may use the shared fixtures in testsupport/.
# Usage: check-floors.sh <repository root>
cd "$1" || exit 2
status=0
check() {
    room=$1
    allowed=$2
    found=$(find "$room" \( -name '*.h' -o -name '*.cpp' \) -not -path '*/tests/*' -exec grep -Hn '^#include "[^"]*/' {} + |
        grep -Ev "#include \"($allowed)/")
    if [ -n "$found" ]; then
        echo "$room includes a room above it:"
        echo "$found"
        status=1
    fi
}
check platform 'platform'
check records 'platform|records'
check datatier 'platform|records|datatier'
exit $status
