#!/usr/bin/env bash
# Installs the dependencies (idempotent, quick when present) and builds one configuration.
#   scripts/build.sh [release|debug] [ninja targets...]
# Cache settings for the configuration go in QV_CONFIGURE_ARGS, e.g.
#   QV_CONFIGURE_ARGS="-DQV_USE_PCH=OFF" scripts/build.sh debug
# With settings given, the build folder is configured again even when it exists, so that they
# reach it; they stay in its cache for later builds.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
preset=${1:-release}
shift || true
read -r -a configure_args <<< "${QV_CONFIGURE_ARGS:-}"

if [ "$(id -u)" = 0 ]; then
  "$root/scripts/setup-deps.sh"
else
  sudo "$root/scripts/setup-deps.sh"
fi

cd "$root"
if [ ! -f "build/$preset/build.ninja" ] || [ ${#configure_args[@]} -gt 0 ]; then
  cmake --preset "$preset" "${configure_args[@]}" >/dev/null
fi
cmake --build --preset "$preset" -- "$@"
