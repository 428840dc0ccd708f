#!/usr/bin/env bash
# Publishes a new game version for the game's updater on a running game server, without a
# restart: the installer archive goes into the server's data folder and the version document next
# to it names the version, the archive's size and its SHA-256.
#   scripts/server-publish-update.sh ARCHIVE VERSION BUILD DATA_DIR
# ARCHIVE is the zip with the installer (.exe) inside, VERSION the game version as x.y.z, BUILD the
# build number and DATA_DIR the server's --data folder. The archive is put in place before the
# document, each under a temporary name first, so a download never sees half a file and a new
# document never names an archive that is not there yet.
set -euo pipefail

fail() { echo "server-publish-update: $*" >&2; exit 1; }

[ $# -eq 4 ] || fail "usage: $0 ARCHIVE VERSION BUILD DATA_DIR"
archive=$1 version=$2 build=$3 data=$4

[ -f "$archive" ] || fail "no archive $archive"
# The updater takes 1 to 20 characters of digits with exactly two dots and compares them as x.y.z.
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] && [ ${#version} -le 20 ] || fail "version must be x.y.z: $version"
[[ $build =~ ^[0-9]+$ ]] || fail "build must be a number: $build"
size=$(stat -c %s "$archive")
# The updater refuses a smaller archive as a broken download.
[ "$size" -ge 1000000 ] || fail "the archive has $size bytes; the updater needs at least 1000000"
# Lowercase hexadecimal, as the updater compares it byte for byte.
sha=$(sha256sum "$archive" | cut -d' ' -f1)

folder=$data/aktualizacja
mkdir -p "$folder"
cp "$archive" "$folder/instalator.zip.tmp"
sync "$folder/instalator.zip.tmp"
mv -f "$folder/instalator.zip.tmp" "$folder/instalator.zip"
printf '{"version":"%s","sha256":"%s","size":%s,"build":%s}\n' "$version" "$sha" "$size" "$build" \
  > "$folder/wersja.json.tmp"
sync "$folder/wersja.json.tmp"
mv -f "$folder/wersja.json.tmp" "$folder/wersja.json"
echo "Opublikowano wersje $version (build $build, $size B, sha256 $sha) w $folder"
