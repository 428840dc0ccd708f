#!/usr/bin/env bash
# Fails when two subsystem folders include each other, when a game folder includes the test
# tools, or when a folder includes one above its floor. The floors read engine -> game/core ->
# game/draw (the shared drawing services and records) -> the feature folders -> game/ui (the
# frame's composition and the screens): game/draw includes only game/core and itself, and a
# feature folder (every game folder but core, draw and ui) includes no game/ui header. Within a
# subsystem a lower room includes no higher one (the town's travel and island rooms sit below its
# market; the online code's lockstep network sits below its game-server client). game/core is left out of the first rule only: its game.h gathers every subsystem's
# records, and every subsystem defines methods of the game object. The test tools sit above the
# game: they include it, and no game folder, game/core included, may include them.
#   check_folder_includes.sh ROOT         checks ROOT/game/* and ROOT/tools/* (the tree)
#   check_folder_includes.sh --self-test  shows that both rules fail where they should
set -uo pipefail

# Prints "from to" for every include of a header in another checked folder.
all_edges() {
    local root=$1
    (cd "$root" && grep -rHoE --include='*.h' --include='*.cpp' \
        '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<](game|tools)/[a-z_]+/' game tools 2> /dev/null) |
        sed -E 's#^((game|tools)/[a-z_]+)/[^:]*:.*["<]((game|tools)/[a-z_]+)/$#\1 \3#' |
        awk '$1 != $2' | sort -u
}

# Prints "from to" for every include that breaks a floor: a folder or room includes no header of
# one above it. (That the engine includes no game header is check_engine_includes.sh's rule.)
floor_breaks() {
    local root=$1
    (cd "$root" && grep -rHoE --include='*.h' --include='*.cpp' \
        '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]game/[a-z_/]+/' game 2> /dev/null) |
        sed -E 's#^([^:]*)/[^/:]*:.*["<](game/[a-z_/]+)/$#\1 \2#' |
        awk '
            $1 ~ /^game\/draw(\/|$)/ && $2 !~ /^game\/(core|draw)(\/|$)/ { print; next }
            $1 !~ /^game\/(core|draw|ui)(\/|$)/ && $2 ~ /^game\/ui(\/|$)/ { print; next }
            ($1 ~ /^game\/town\/(travel|island)(\/|$)/) && $2 ~ /^game\/town\/market(\/|$)/ { print; next }
            $1 ~ /^game\/online\/lockstep(\/|$)/ && $2 ~ /^game\/online\/server(\/|$)/ { print; next }
        ' | sort -u
}

check() {
    local root=$1
    local all mutual="" upward
    all=$(all_edges "$root")
    while read -r from to; do
        [[ -z $from ]] && continue
        [[ $from == game/core || $to == game/core ]] && continue
        if grep -qx "$to $from" <<< "$all" && [[ $from < $to ]]; then
            mutual+="$from <-> $to"$'\n'
        fi
    done <<< "$all"
    upward=$(awk '$1 ~ /^game\// && $2 ~ /^tools\// {print $1 " -> " $2}' <<< "$all")
    local floors
    floors=$(floor_breaks "$root")
    local failed=0
    if [[ -n $floors ]]; then
        echo "folders that include a folder above their floor:" >&2
        printf '%s\n' "$floors" >&2
        failed=1
    fi
    if [[ -n $mutual ]]; then
        echo "subsystem folders that include each other:" >&2
        printf '%s' "$mutual" >&2
        failed=1
    fi
    if [[ -n $upward ]]; then
        echo "game folders that include the test tools:" >&2
        printf '%s\n' "$upward" >&2
        failed=1
    fi
    [[ $failed == 0 ]] || return 1
    echo "no two subsystem folders include each other, the game does not include the tools, and every folder keeps to its floor"
    return 0
}

if [[ ${1:-} == --self-test ]]; then
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    mkdir -p "$scratch/ok/game/core" "$scratch/ok/game/world" "$scratch/ok/game/ui" "$scratch/ok/tools/autotest" \
             "$scratch/ok/game/draw" \
             "$scratch/draw_feature/game/draw" "$scratch/draw_feature/game/world" \
             "$scratch/draw_ui/game/draw" "$scratch/draw_ui/game/ui/hud" \
             "$scratch/feature_ui/game/town/market" "$scratch/feature_ui/game/ui/render" \
             "$scratch/bad/game/records" "$scratch/bad/game/online" \
             "$scratch/core_tools/game/core" "$scratch/core_tools/tools/autotest" \
             "$scratch/town_tools/game/town" "$scratch/town_tools/tools/autotest" \
             "$scratch/rooms/game/town/travel" "$scratch/rooms/game/town/market" \
             "$scratch/lockstep/game/online/lockstep" "$scratch/lockstep/game/online/server"
    printf '#include "game/world/terrain.h"\n' > "$scratch/ok/game/core/game.h"
    printf '#include "game/core/game.h"\n#include "game/draw/label.h"\n' > "$scratch/ok/game/world/a.cpp"
    printf '#include "game/core/game.h"\n' > "$scratch/ok/game/draw/label.h"
    printf '#include "game/draw/label.h"\n#include "game/world/terrain.h"\n' > "$scratch/ok/game/ui/frame.cpp"
    printf '#include "game/core/game.h"\n#include "game/world/terrain.h"\n' > "$scratch/ok/tools/autotest/bot.cpp"
    printf '#include "game/online/look.h"\n' > "$scratch/bad/game/records/progress.h"
    printf '#include "game/records/progress.h"\n' > "$scratch/bad/game/online/codec.cpp"
    printf '#include "tools/autotest/autotest_state.h"\n' > "$scratch/core_tools/game/core/game.h"
    printf '#include "game/core/game.h"\n' > "$scratch/core_tools/tools/autotest/bot.cpp"
    printf '#include "tools/autotest/bot.h"\n' > "$scratch/town_tools/game/town/shop.cpp"
    printf '#include "game/town/market/shop.h"\n' > "$scratch/rooms/game/town/travel/portal.cpp"
    printf '#include "game/town/travel/portal.h"\n' > "$scratch/rooms/game/town/market/shop.cpp"
    printf '#include "game/online/server/client.h"\n' > "$scratch/lockstep/game/online/lockstep/step.cpp"
    printf '#include "game/world/terrain.h"\n' > "$scratch/draw_feature/game/draw/label.cpp"
    printf '#include "game/ui/hud/hud.h"\n' > "$scratch/draw_ui/game/draw/label.cpp"
    printf '#include "game/ui/render/pass.h"\n' > "$scratch/feature_ui/game/town/market/stall.cpp"
    check "$scratch/ok" > /dev/null || { echo "a tree without cycles was refused" >&2; exit 1; }
    if check "$scratch/bad" 2> /dev/null; then
        echo "records and online including each other were not found" >&2
        exit 1
    fi
    if check "$scratch/core_tools" 2> /dev/null; then
        echo "game/core including the test tools was not found" >&2
        exit 1
    fi
    if check "$scratch/town_tools" 2> /dev/null; then
        echo "a game folder including the test tools was not found" >&2
        exit 1
    fi
    for tree in rooms lockstep draw_feature draw_ui feature_ui; do
        if check "$scratch/$tree" 2> /dev/null; then
            echo "a folder below its floor including one above ($tree) was not found" >&2
            exit 1
        fi
    done
    echo "the check finds folders that include each other, a game that includes its tools and a folder above its floor, and passes the hub"
    exit 0
fi

[[ $# -eq 1 ]] || { echo "usage: $0 ROOT | --self-test" >&2; exit 2; }
check "$1"
