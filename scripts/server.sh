#!/usr/bin/env bash
# Builds the game server if needed and starts it. Arguments pass through, e.g.
#   scripts/server.sh --port 7000 --cert cert.pem --key key.pem
# Without --data it keeps its database and stored files in build/serwer_dane.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/build.sh" release quorran-vesk-server >&2
args=("$@")
has_data=0
for a in "$@"; do
  case "$a" in --data|--data=*) has_data=1 ;; esac
done
[ "$has_data" = 1 ] || args+=(--data "$root/build/serwer_dane")
exec "$root/build/release/bin/quorran-vesk-server" "${args[@]}"
