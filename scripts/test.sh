#!/usr/bin/env bash
# Installs, builds and runs every test: the full suite on the optimised build, a short run of
# every fuzz target (scripts/fuzz.sh), and the bit-exactness tests once more on the fuzz build
# (clang at another optimisation level, under the address and undefined-behaviour sanitizers),
# since their pinned results must not depend on the compiler or the build. Every build treats
# warnings as errors.
# The fuzz build compiles at the lowest priority while the suite runs: the suite's tail waits on
# processes and sockets more than it computes, so the spare cores build, and the tests, which
# keep the higher priority, are not slowed by it.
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
  nice -n 19 cmake --build --preset fuzz --target qv_determinism_tests -- -j "$jobs"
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
phase "fuzz build done"
if [ "$side_status" -ne 0 ]; then
  tail -40 "$side_log" >&2
  echo "test.sh: the fuzz build failed (log: $side_log)" >&2
  exit "$side_status"
fi
[ "$suite" -eq 0 ] || exit "$suite"

# Every fuzz target for a short time on its own clang build: a crash, a leak or a sanitizer report
# on the decoders of outside input fails here.
"$root/scripts/fuzz.sh" --short
phase "fuzz done"

# The bit-exactness tests on the sanitizer build, in as many shares as there are cores.
det="$root/build/fuzz/bin/qv_determinism_tests"
det_logs="$root/build/fuzz/determinism"
mkdir -p "$det_logs"
pids=()
for ((share = 0; share < jobs; ++share)); do
  GTEST_TOTAL_SHARDS=$jobs GTEST_SHARD_INDEX=$share ASAN_OPTIONS=detect_leaks=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 "$det" > "$det_logs/share_$share.txt" 2>&1 &
  pids+=($!)
done
det_status=0
for ((share = 0; share < jobs; ++share)); do
  if ! wait "${pids[$share]}"; then
    det_status=1
    tail -40 "$det_logs/share_$share.txt" >&2
  fi
done
[ "$det_status" -eq 0 ] || { echo "test.sh: a bit-exactness test failed on the fuzz build" >&2; exit 1; }
phase "determinism on the fuzz build done"
