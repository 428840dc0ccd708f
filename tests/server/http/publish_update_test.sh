#!/usr/bin/env bash
# The publishing script writes a version document the updater accepts for the archive it put in
# place, and refuses what the updater would refuse.
set -euo pipefail
script=$1
work=$(mktemp -d /tmp/qv_publish_XXXXXX)
trap 'rm -rf "$work"' EXIT

head -c 1000000 /dev/urandom > "$work/ok.zip"
"$script" "$work/ok.zip" 0.112.4 57 "$work/dane" > /dev/null
doc=$(cat "$work/dane/aktualizacja/wersja.json")
sha=$(sha256sum "$work/ok.zip" | cut -d' ' -f1)
expected="{\"version\":\"0.112.4\",\"sha256\":\"$sha\",\"size\":1000000,\"build\":57}"
[ "$doc" = "$expected" ] || { echo "document: $doc, expected $expected"; exit 1; }
cmp "$work/ok.zip" "$work/dane/aktualizacja/instalator.zip"
[ -z "$(find "$work/dane" -name '*.tmp')" ] || { echo "temporary file left"; exit 1; }

# Refused, and the published files stay as they were.
head -c 999999 /dev/urandom > "$work/small.zip"
for args in "$work/small.zip 0.112.5 1" "$work/ok.zip 0.112 1" "$work/ok.zip 0.112.5.1 1" \
            "$work/ok.zip 0.112.x 1" "$work/ok.zip 0.112.5 x" "$work/missing.zip 0.112.5 1"; do
  # shellcheck disable=SC2086
  if "$script" $args "$work/dane" 2> /dev/null; then echo "accepted: $args"; exit 1; fi
done
[ "$(cat "$work/dane/aktualizacja/wersja.json")" = "$expected" ] || { echo "document changed"; exit 1; }
echo "publish_update: OK"
