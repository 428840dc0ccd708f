#!/usr/bin/env bash
# Fails when two subsystem folders include each other. game/core is left out: its game.h gathers
# every subsystem's records, and every subsystem defines methods of the game object.
#   check_folder_includes.sh ROOT         checks ROOT/game/* and ROOT/tools/* (the tree)
#   check_folder_includes.sh --self-test  shows that a pair of folders including each other fails
set -uo pipefail

# Prints "from to" for every include of a header in another checked folder.
edges() {
    local root=$1
    (cd "$root" && grep -rHoE --include='*.h' --include='*.cpp' \
        '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<](game|tools)/[a-z_]+/' game tools 2> /dev/null) |
        sed -E 's#^((game|tools)/[a-z_]+)/[^:]*:.*["<]((game|tools)/[a-z_]+)/$#\1 \3#' |
        awk '$1 != $2 && $1 != "game/core" && $2 != "game/core"' | sort -u
}

check() {
    local root=$1
    local all mutual=""
    all=$(edges "$root")
    while read -r from to; do
        [[ -z $from ]] && continue
        if grep -qx "$to $from" <<< "$all" && [[ $from < $to ]]; then
            mutual+="$from <-> $to"$'\n'
        fi
    done <<< "$all"
    if [[ -n $mutual ]]; then
        echo "subsystem folders that include each other:" >&2
        printf '%s' "$mutual" >&2
        return 1
    fi
    echo "no two subsystem folders include each other"
    return 0
}

if [[ ${1:-} == --self-test ]]; then
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    mkdir -p "$scratch/ok/game/core" "$scratch/ok/game/world" "$scratch/ok/game/ui/hud" \
             "$scratch/bad/game/records" "$scratch/bad/game/online"
    printf '#include "game/world/terrain.h"\n' > "$scratch/ok/game/core/game.h"
    printf '#include "game/core/game.h"\n#include "game/ui/hud/label.h"\n' > "$scratch/ok/game/world/a.cpp"
    printf '#include "game/core/game.h"\n' > "$scratch/ok/game/ui/hud/label.h"
    printf '#include "game/online/look.h"\n' > "$scratch/bad/game/records/progress.h"
    printf '#include "game/records/progress.h"\n' > "$scratch/bad/game/online/codec.cpp"
    check "$scratch/ok" > /dev/null || { echo "a tree without cycles was refused" >&2; exit 1; }
    if check "$scratch/bad" 2> /dev/null; then
        echo "records and online including each other were not found" >&2
        exit 1
    fi
    echo "the check finds folders that include each other and passes the hub"
    exit 0
fi

[[ $# -eq 1 ]] || { echo "usage: $0 ROOT | --self-test" >&2; exit 2; }
check "$1"
