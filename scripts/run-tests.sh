#!/usr/bin/env bash
# Starts a PostgreSQL server for this run on 127.0.0.1, runs every test of the
# build in $BUILD_DIR (default build/) on SQLite and PostgreSQL, and stops the
# server again, also when a test fails. Arguments go to ctest; HV_JOBS limits
# parallel jobs. test.sh and sanitize.sh build first and then run this.
set -euo pipefail
source "$(dirname "$0")/common.sh"

pgbin="$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)"
pgdir="$(mktemp -d /tmp/hvpg-XXXXXX)"
pguser=hvtest
pgpassword="$(head -c 18 /dev/urandom | base64 | tr -d '/+=')"

# The server refuses to run as root; it runs as postgres then.
as_pg() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

stop_server() {
  as_pg "$pgbin/pg_ctl" -D "$pgdir/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$pgdir"
}
trap stop_server EXIT

port=54320
while (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do
  port=$((port + 1))
done

printf '%s\n' "$pgpassword" >"$pgdir/pw"
if [ "$(id -u)" -eq 0 ]; then
  chown -R postgres "$pgdir"
fi
chmod 700 "$pgdir"
as_pg "$pgbin/initdb" -D "$pgdir/data" -U "$pguser" -A scram-sha-256 --pwfile="$pgdir/pw" \
  --encoding=UTF8 --locale=C.UTF-8 >"$pgdir/initdb.log"
as_pg "$pgbin/pg_ctl" -D "$pgdir/data" -l "$pgdir/server.log" -w \
  -o "-p $port -k $pgdir -c listen_addresses=127.0.0.1 -c fsync=off" start >/dev/null

export HV_TEST_PG_HOST=127.0.0.1 HV_TEST_PG_PORT="$port" HV_TEST_PG_USER="$pguser"
export HV_TEST_PG_PASSWORD="$pgpassword" HV_TEST_REQUIRE_PG=1
# The server programs, for a test that stops and starts a server of its own.
export HV_TEST_PG_BIN="$pgbin"

# ctest starts the tests that took longest last time first; a new build
# folder has no such record and would start them in file order, leaving the
# slowest for the end. test-costs.txt holds the batches and the other tests of
# the whole run as one run measured them; ctest keeps its own record from then
# on.
costs="$BUILD_DIR/Testing/Temporary/CTestCostData.txt"
if [ ! -f "$costs" ]; then
  mkdir -p "$(dirname "$costs")"
  cp "$ROOT/scripts/test-costs.txt" "$costs"
fi

# Without arguments ctest runs each test program's tests in a few processes
# (labelled "batch"). With arguments, such as a filter (-R), it runs the
# single tests it picks (configuration "each", labelled "each"), unless the
# arguments name a configuration of their own. See hv_register_tests in
# cmake/HvTesting.cmake.
config=()
if [ $# -gt 0 ]; then
  config=(-C each)
  for argument in "$@"; do
    case "$argument" in
      -C | --build-config | --build-config=*) config=() ;;
    esac
  done
fi

ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "${HV_JOBS:-$(nproc)}" "${config[@]}" "$@"
