#!/usr/bin/env bash
# Installs the dependencies (idempotent, quick when present) and builds one configuration.
#   scripts/build.sh [release|debug] [ninja targets...]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
preset=${1:-release}
shift || true

if [ "$(id -u)" = 0 ]; then
  "$root/scripts/setup-deps.sh"
else
  sudo "$root/scripts/setup-deps.sh"
fi

cd "$root"
if [ ! -f "build/$preset/build.ninja" ]; then
  cmake --preset "$preset" >/dev/null
fi
cmake --build --preset "$preset" -- "$@"
