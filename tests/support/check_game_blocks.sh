#!/usr/bin/env bash
# Fails when a block of game/core/game.h declares a method that none of the files its heading
# names defines, so that the heading stays a true map from a service to its file.
#   check_game_blocks.sh ROOT         checks ROOT/game/core/game.h against the tree
#   check_game_blocks.sh --self-test  shows that a method defined elsewhere fails
set -uo pipefail

# Prints "files|method" for every method declared in a block: the files its heading names (bare
# names sit in the folder of the last named path, or in game/core) and the method's name.
blocks() {
    awk '
        function flush_heading() {
            files = ""; dir = "game/core"
            n = split(heading, words, /[ (),;]+/)
            for (i = 1; i <= n; ++i) {
                w = words[i]
                if (w !~ /\.cpp$/) continue
                if (w ~ /\//) { dir = w; sub(/\/[^\/]*$/, "", dir); files = files " " w }
                else files = files " " dir "/" w
            }
        }
        /\/\/ ======== Members/ { exit }
        /^[ \t]*\/\/ ---- / { inheading = 1; heading = "" }
        inheading {
            heading = heading " " $0
            if ($0 ~ /-+[ \t]*$/) { inheading = 0; flush_heading(); decl = "" }
            next
        }
        files == "" { next }
        /^[ \t]*\/\// { next }
        /^[ \t]*$/ { next }
        {
            decl = decl " " $0
            if (decl !~ /;[ \t]*$/ && decl !~ /\}[ \t]*$/) next
            if (match(decl, /[A-Za-z_][A-Za-z0-9_]*[ \t]*\(/)) {
                name = substr(decl, RSTART, RLENGTH)
                sub(/[ \t]*\($/, "", name)
                if (name != "Game" && name != "operator") print files "|" name
            }
            decl = ""
        }
    ' "$1/game/core/game.h"
}

check() {
    local root=$1 missing="" files method found f
    while IFS='|' read -r files method; do
        found=0
        for f in $files; do
            for g in "$root"/$f; do
                [[ -f $g ]] && grep -qE "Game::$method[[:space:]]*\(" "$g" && found=1
            done
        done
        ((found)) || missing+="$method (named:$files)"$'\n'
    done < <(blocks "$root")
    if [[ -n $missing ]]; then
        echo "methods of game.h not defined in the files their block names:" >&2
        printf '%s' "$missing" >&2
        return 1
    fi
    echo "every block of game.h names the files that define its methods"
}

if [[ ${1:-} == --self-test ]]; then
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    mkdir -p "$scratch/game/core" "$scratch/game/ui"
    cat > "$scratch/game/core/game.h" <<'H'
class Game {
    // ---- Drawing (game/ui/draw.cpp, draw_more.cpp) ----
    void drawA();
    int drawB(int x,
              int y) const;
    // ---- Steps (fixed_step.cpp) ----
    void tick(float dt);
    // ======== Members ========
};
H
    printf 'void Game::drawA() {}\n' > "$scratch/game/ui/draw.cpp"
    printf 'int Game::drawB(int x, int y) const { return x + y; }\n' > "$scratch/game/ui/draw_more.cpp"
    printf 'void Game::tick(float) {}\n' > "$scratch/game/core/fixed_step.cpp"
    check "$scratch" > /dev/null || { echo "self-test: a true map was refused" >&2; exit 1; }
    printf '// tick went elsewhere\n' > "$scratch/game/core/fixed_step.cpp"
    printf 'void Game::tick(float) {}\n' > "$scratch/game/ui/draw.cpp"
    if check "$scratch" 2> /dev/null; then
        echo "self-test: a method defined outside its block's files passed" >&2
        exit 1
    fi
    echo "self-test: a method outside its block's files fails"
    exit 0
fi

check "${1:?usage: check_game_blocks.sh ROOT | --self-test}"
