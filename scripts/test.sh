#!/usr/bin/env bash
# Installs, builds and runs every test: the full suite on the optimised build, a short run of
# every fuzz target (scripts/fuzz.sh), and the bit-exactness tests once more on the debug build,
# since their pinned results must not depend on the build type. Every build treats warnings as
# errors. The debug build also goes without precompiled headers, so that a source file that
# misses an include fails here and not later.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)

QV_CONFIGURE_ARGS="-DQV_WARNINGS_AS_ERRORS=ON" "$root/scripts/build.sh" release
cd "$root"
# PostgreSQL and Redis for the tests of several server processes: on loopback, stopped at the end.
. "$root/scripts/test-services.sh"
qv_services_start "$root/build/test-services"
ctest --preset release -j "$jobs"

# Every fuzz target for a short time on its own clang build: a crash, a leak or a sanitizer report
# on the decoders of outside input fails here.
"$root/scripts/fuzz.sh" --short

QV_CONFIGURE_ARGS="-DQV_WARNINGS_AS_ERRORS=ON -DQV_USE_PCH=OFF" "$root/scripts/build.sh" debug qv_determinism_tests
ctest --preset debug -L determinism -j "$jobs"
