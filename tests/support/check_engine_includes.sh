#!/usr/bin/env bash
# Fails when a file under the given engine folder includes a header of the game or the tools:
# the engine is the bottom layer and builds on its own.
#   check_engine_includes.sh ENGINE_DIR   checks the folder
#   check_engine_includes.sh --self-test  shows that a folder with such an include fails
set -uo pipefail

pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*["<](game|tools)/'

check() {
    local dir=$1
    if [[ ! -d $dir ]]; then
        echo "no such folder: $dir" >&2
        return 2
    fi
    local found
    found=$(grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.inl' "$pattern" "$dir")
    if [[ -n $found ]]; then
        echo "engine files include game or tools headers:" >&2
        echo "$found" >&2
        return 1
    fi
    echo "no game or tools includes under $dir"
    return 0
}

if [[ ${1:-} == --self-test ]]; then
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    mkdir -p "$scratch/clean/a" "$scratch/game_header/a" "$scratch/tools_header/b"
    printf '#include "engine/a/a.h"\n// #include "game/core/game.h" in a comment is fine\n' > "$scratch/clean/a/a.cpp"
    printf '#include <vector>\n  #  include "game/core/game.h"\n' > "$scratch/game_header/a/a.cpp"
    printf '#include <tools/autotest/autotest_state.h>\n' > "$scratch/tools_header/b/b.h"
    check "$scratch/clean" > /dev/null || { echo "a clean folder was refused" >&2; exit 1; }
    for bad in game_header tools_header; do
        if check "$scratch/$bad" 2> /dev/null; then
            echo "an include from $bad was not found" >&2
            exit 1
        fi
    done
    echo "the check finds game and tools includes and passes a clean folder"
    exit 0
fi

[[ $# -eq 1 ]] || { echo "usage: $0 ENGINE_DIR | --self-test" >&2; exit 2; }
check "$1"
