#!/usr/bin/env bash
# Installs, builds and starts the game in a window. Arguments pass through to the game, e.g.
#   scripts/run.sh --okno=1600x900 --jezyk=pl
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/build.sh" release >&2
exec "$root/build/release/bin/quorran-vesk" "$@"
