#!/usr/bin/env bash
# Fails when a file that the fixed step may reach makes a GL call. GL belongs to the drawing
# folders (game/draw, game/ui) and, inside game/core and the feature folders, to drawing files:
# those whose name says so by one of its words (draw, drawing, render, views, gpu, labels, panel,
# panels: prop_drawing.cpp, ground_render.h, portal_views_eye.cpp, island_panels.h) and the few named
# below. Every other file of game/core and the feature folders
# - makes no GL call (a gl... function called by name) and includes no GL header, and
# - includes no header of a drawing file, unless it is one of the includes listed below as left.
# Headers include no GL header at all, so that GL never reaches a file through one.
#   check_gl_calls.sh ROOT         checks ROOT/game
#   check_gl_calls.sh --self-test  shows that each rule fails where it should
set -uo pipefail

# Files of game/core and the feature folders that call GL without a drawing name, and why.
named_drawing_files=(
    game/core/game_init.cpp       # the start-up and the shutdown: the GPU objects, with the context
    game/world/terrain_patches.cpp # the view patches' height textures, bound by the world pass
)

# Includes of a drawing file's header by another file that are left to untangle: "from to".
left_includes=(
    "game/town/travel/travel.h game/world/ground_render.h"  # the other world keeps its ground renderer
    "game/world/foliage.cpp game/world/ground_render.h"     # builds the ground renderer's foliage meshes
    "game/world/ground_mask.cpp game/world/ground_render.h" # and its mask
    "game/town/island/house_preview.cpp game/town/island/house_drawing.h"  # the build preview's boxes
)

drawing_words='draw|drawing|render|views|gpu|labels|panel|panels'
gl_call='\bgl[A-Z][A-Za-z0-9]*[[:space:]]*\('
gl_header='^[[:space:]]*#[[:space:]]*include[[:space:]]*["<](engine/runner/gl_api\.h|GL/|glad/|SDL3/SDL_opengl)'
include_line='^[[:space:]]*#[[:space:]]*include[[:space:]]*"game/[^"]+"'

is_drawing_file() {
    local path=$1 base named
    for named in "${named_drawing_files[@]}"; do [[ $path == "$named" ]] && return 0; done
    [[ $path == game/draw/* || $path == game/ui/* ]] && return 0
    base=${path##*/}
    base=${base%.*}
    [[ _${base}_ =~ _(${drawing_words})_ ]]
}

is_left() {
    local edge=$1 left
    for left in "${left_includes[@]}"; do [[ $edge == "$left" ]] && return 0; done
    return 1
}

# Prints the files of game/core and the feature folders, one a line, drawing files marked "d ".
game_files() {
    local root=$1 file
    while IFS= read -r file; do
        if is_drawing_file "$file"; then echo "d $file"; else echo "s $file"; fi
    done < <(cd "$root" && find game -type f \( -name '*.h' -o -name '*.cpp' \) \
                 -not -path 'game/draw/*' -not -path 'game/ui/*' | sort)
}

check() {
    local root=$1
    if [[ ! -d $root/game ]]; then
        echo "no game folder under $root" >&2
        return 2
    fi
    local files step_files headers_all
    files=$(game_files "$root")
    step_files=$(awk '$1 == "s" {print $2}' <<< "$files")
    headers_all=$(awk '$2 ~ /\.h$/ {print $2}' <<< "$files")
    local calls="" headers="" leaks="" includes=""
    if [[ -n $step_files ]]; then
        calls=$(cd "$root" && xargs grep -nE "$gl_call" /dev/null <<< "$step_files")
        headers=$(cd "$root" && xargs grep -lE "$gl_header" /dev/null <<< "$step_files")
        # "from to" for every include of a drawing file's header, the listed ones left out.
        includes=$(cd "$root" && xargs grep -HoE "$include_line" /dev/null <<< "$step_files" |
            sed -E 's#^([^:]*):.*"(game/[^"]+)"$#\1 \2#' |
            awk -v named="$(printf '%s\n' "${named_drawing_files[@]}")" -v left="$(printf '%s\n' "${left_includes[@]}")" -v words="$drawing_words" '
                BEGIN {
                    n = split(named, d, "\n"); for (i = 1; i <= n; ++i) isNamed[d[i]] = 1
                    n = split(left, l, "\n"); for (i = 1; i <= n; ++i) isLeft[l[i]] = 1
                }
                function isDrawing(path,    base) {
                    if (path ~ /^game\/(draw|ui)\//) return 0
                    if (isNamed[path]) return 1
                    base = path; sub(/.*\//, "", base); sub(/\.[^.]*$/, "", base)
                    return ("_" base "_") ~ ("_(" words ")_")
                }
                isDrawing($2) && !isLeft[$0] { print $1 " -> " $2 }')
    fi
    if [[ -n $headers_all ]]; then leaks=$(cd "$root" && xargs grep -lE "$gl_header" /dev/null <<< "$headers_all"); fi
    local named missing=""
    for named in "${named_drawing_files[@]}"; do [[ -f $root/$named ]] || missing+="$named"$'\n'; done
    local failed=0
    if [[ -n $calls ]]; then
        printf 'GL calls outside the drawing files:\n%s\n' "$calls" >&2
        failed=1
    fi
    if [[ -n $headers ]]; then
        printf 'GL headers included outside the drawing files:\n%s\n' "$headers" >&2
        failed=1
    fi
    if [[ -n $leaks ]]; then
        printf 'headers that include a GL header:\n%s\n' "$leaks" >&2
        failed=1
    fi
    if [[ -n $includes ]]; then
        printf 'drawing files'\''s headers included by a file that is not one:\n%s\n' "$includes" >&2
        failed=1
    fi
    if [[ -n $missing && ${2:-} != scratch ]]; then
        printf 'named drawing files that are gone (drop them from the list):\n%s' "$missing" >&2
        failed=1
    fi
    [[ $failed == 0 ]] || return 1
    echo "no file of game/core or the feature folders but the drawing files calls GL or includes a drawing file's header"
    return 0
}

if [[ ${1:-} == --self-test ]]; then
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    for tree in ok call header leak include; do mkdir -p "$scratch/$tree/game/world" "$scratch/$tree/game/draw"; done
    # A clean tree: drawing files call GL, the drawing folder does too, the step's files do not.
    printf '#include "engine/runner/gl_api.h"\nvoid f() { glBindTexture(0, 0); }\n' > "$scratch/ok/game/world/prop_drawing.cpp"
    printf '#include "engine/runner/gl_api.h"\nvoid f() { glEnable(1); }\n' > "$scratch/ok/game/draw/world_draw.cpp"
    printf '#include "game/world/ground_render.h"\n' > "$scratch/ok/game/world/ground_mesh_render.cpp"
    printf '#include "game/draw/world_label.h"\n// calls no gl function; a globe(x) is no GL call\nint globe(int);\n' \
        > "$scratch/ok/game/world/terrain.cpp"
    printf 'void f() { glClear(0); }\n' > "$scratch/call/game/world/terrain.cpp"
    printf '#include <GL/glcorearb.h>\n' > "$scratch/header/game/world/terrain.cpp"
    printf '#include "engine/runner/gl_api.h"\n' > "$scratch/leak/game/world/ground_render.h"
    printf '#include "game/world/ground_render.h"\n' > "$scratch/include/game/world/terrain.cpp"
    check "$scratch/ok" scratch > /dev/null || { echo "a clean tree was refused" >&2; exit 1; }
    for tree in call header leak include; do
        if check "$scratch/$tree" scratch 2> /dev/null; then
            echo "the $tree case was not found" >&2
            exit 1
        fi
    done
    echo "the check finds a GL call, a GL header, a header that passes GL on and a drawing header outside the drawing files"
    exit 0
fi

[[ $# -eq 1 ]] || { echo "usage: $0 ROOT | --self-test" >&2; exit 2; }
check "$1"
