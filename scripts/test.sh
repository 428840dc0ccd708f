#!/usr/bin/env bash
# Installs, builds and runs every test: the full suite on the optimised build, and the
# bit-exactness tests once more on the debug build, since their pinned results must not depend
# on the build type.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)

"$root/scripts/build.sh" release
cd "$root"
ctest --preset release -j "$jobs"

"$root/scripts/build.sh" debug qv_determinism_tests
ctest --preset debug -L determinism -j "$jobs"
