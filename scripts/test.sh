#!/usr/bin/env bash
# Installs, builds and runs every test: the full suite on the optimised build, a short run of
# every fuzz target (scripts/fuzz.sh), and the bit-exactness tests once more on the debug build,
# since their pinned results must not depend on the build type. Every build treats warnings as
# errors. The debug build also goes without precompiled headers, so that a source file that
# misses an include fails here and not later.
# The fuzz and debug builds compile at the lowest priority while the suite runs: the suite's tail
# waits on processes and sockets more than it computes, so the spare cores build, and the tests,
# which keep the higher priority, are not slowed by them.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)
start=$SECONDS
phase() { echo "test.sh: $1 at $((SECONDS - start)) s"; }

QV_CONFIGURE_ARGS="-DQV_WARNINGS_AS_ERRORS=ON" "$root/scripts/build.sh" release
phase "release build done"
cd "$root"
mkdir -p build
side_log="$root/build/side-builds.log"
(
  nice -n 19 "$root/scripts/fuzz.sh" --build
  QV_CONFIGURE_ARGS="-DQV_WARNINGS_AS_ERRORS=ON -DQV_USE_PCH=OFF" \
    nice -n 19 "$root/scripts/build.sh" debug qv_determinism_tests
) > "$side_log" 2>&1 &
side=$!

# PostgreSQL and Redis for the tests of several server processes: on loopback, stopped at the end.
. "$root/scripts/test-services.sh"
qv_services_start "$root/build/test-services"
suite=0
ctest --preset release -j "$jobs" || suite=$?
phase "suite done"
side_status=0
wait "$side" || side_status=$?
phase "fuzz and debug builds done"
if [ "$side_status" -ne 0 ]; then
  tail -40 "$side_log" >&2
  echo "test.sh: the fuzz or debug build failed (log: $side_log)" >&2
  exit "$side_status"
fi
[ "$suite" -eq 0 ] || exit "$suite"

# Every fuzz target for a short time on its own clang build: a crash, a leak or a sanitizer report
# on the decoders of outside input fails here.
"$root/scripts/fuzz.sh" --short
phase "fuzz done"

ctest --preset debug -L determinism -j "$jobs"
phase "debug determinism done"
