#!/usr/bin/env bash
# Two rules for game/core/game.h:
# - a block's heading names the files that define its methods, so that the heading stays a true
#   map from a service to its file;
# - a method of Game is a service: it has callers in two folders or more. A method called from one
#   folder only belongs in that folder, as a free function (its definition file counts as a caller
#   where it calls the method itself).
#   Folders: game/town/{market,travel,island}, game/online/{lockstep,server} and game/ui/* count as
#   folders of their own; a test counts as the folder it tests (tests/game/X as game/X); any other
#   file as its first two path parts. The engine's slots (the `override` methods) are exempt.
#   A call counts where it is made on the game: on a variable the file declares as a Game (and on
#   `game`, `g`, `this`), through `&Game::name`, or bare inside a file that defines Game members.
#
#   check_game_blocks.sh [--folders=fail|report] ROOT   checks ROOT/game/core/game.h against the tree;
#                                                      report: the folder rule only prints
#   check_game_blocks.sh --self-test                   shows that each rule fails where it should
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
            line = $0; sub(/[ \t]*\/\/.*$/, "", line)
            decl = decl " " line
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

check_map() {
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

# Every method of Game declared anywhere in the class, but the engine's slots.
game_methods() {
    awk '
        /^class Game[ :]/ { inclass = 1; next }
        !inclass { next }
        /^};/ { exit }
        /^[ \t]*\/\// { next }
        {
            line = $0; sub(/[ \t]*\/\/.*$/, "", line)
            decl = decl " " line
            if (decl !~ /;[ \t]*$/ && decl !~ /\}[ \t]*$/) next
            if (decl !~ /[ \t]override[ \t]*;/ && match(decl, /[A-Za-z_][A-Za-z0-9_]*[ \t]*\(/)) {
                name = substr(decl, RSTART, RLENGTH)
                sub(/[ \t]*\($/, "", name)
                if (name != "Game" && name != "operator" && name != "__attribute__") print name
            }
            decl = ""
        }
    ' "$1/game/core/game.h" | sort -u
}

# Prints "name file" for every call made on the game in the tree's sources, and "name file def"
# for every definition Game::name(.
game_calls() {
    (cd "$1" && find game tools tests bench fuzz -type f \( -name '*.cpp' -o -name '*.h' \) 2> /dev/null |
        grep -v '^game/core/game\.h$' | sort |
        xargs awk '
            FNR == 1 {
                file = FILENAME
                delete vars; vars["game"] = 1; vars["g"] = 1; vars["this"] = 1
                members = 0
                # The file is read twice: first for its Game variables and members.
                while ((getline line < FILENAME) > 0) {
                    if (line ~ /Game::[A-Za-z_]/) members = 1
                    rest = line
                    while (match(rest, /Game[ \t]*[&*]*[ \t]*>?[ \t]*[&*]?[ \t]*[A-Za-z_][A-Za-z0-9_]*[ \t]*[,)=;{(]/)) {
                        decl = substr(rest, RSTART, RLENGTH)
                        rest = substr(rest, RSTART + RLENGTH)
                        sub(/[ \t]*[,)=;{(]$/, "", decl)
                        sub(/^.*[^A-Za-z0-9_]/, "", decl)
                        if (decl != "Game") vars[decl] = 1
                    }
                }
                close(FILENAME)
            }
            {
                line = $0
                gsub(/"([^"\\]|\\.)*"/, "\"\"", line)
                sub(/\/\/.*/, "", line)
                rest = line
                while (match(rest, /Game::[A-Za-z_][A-Za-z0-9_]*/)) {
                    before = substr(rest, 1, RSTART - 1)
                    name = substr(rest, RSTART + 6, RLENGTH - 6)
                    rest = substr(rest, RSTART + RLENGTH)
                    if (before ~ /&[ \t]*(game::)?$/) print name, file
                    else if (rest ~ /^[ \t]*\(/) print name, file, "def"
                }
                rest = line
                while (match(rest, /[A-Za-z_][A-Za-z0-9_]*[ \t]*\)?[ \t]*(\.|->)[ \t]*[A-Za-z_][A-Za-z0-9_]*[ \t]*\(/)) {
                    call = substr(rest, RSTART, RLENGTH)
                    rest = substr(rest, RSTART + RLENGTH)
                    object = call; sub(/[ \t]*\)?[ \t]*(\.|->).*$/, "", object)
                    name = call; sub(/^.*(\.|->)[ \t]*/, "", name); sub(/[ \t]*\($/, "", name)
                    if (object in vars) print name, file
                }
                if (!members) next
                rest = " " line
                while (match(rest, /[^A-Za-z0-9_.>:~][A-Za-z_][A-Za-z0-9_]*[ \t]*\(/)) {
                    name = substr(rest, RSTART + 1, RLENGTH - 1)
                    # Keep the bracket: it is what precedes a call in the first argument.
                    rest = substr(rest, RSTART + RLENGTH - 1)
                    sub(/[ \t]*\($/, "", name)
                    print name, file
                }
            }
        ')
}

check_folders() {
    local root=$1 mode=$2 report
    report=$(awk '
        function folder(p,    n, part, top) {
            n = split(p, part, "/")
            if (part[1] == "tests" && part[2] == "game") { p = substr(p, 7); n = split(p, part, "/") }
            if (part[1] == "game") {
                if ((part[2] == "town" || part[2] == "online" || part[2] == "ui") && n > 3) return part[1] "/" part[2] "/" part[3]
                return part[1] "/" part[2]
            }
            return n > 2 ? part[1] "/" part[2] : part[1]
        }
        FNR == NR { method[$1] = 1; next }
        !($1 in method) { next }
        $3 == "def" { def[$1 SUBSEP $2] = 1; deffile[$1] = deffile[$1] " " $2; next }
        { call[$1 SUBSEP $2] = 1 }
        END {
            for (k in call) {
                split(k, kv, SUBSEP)
                f = folder(kv[2])
                if (!((kv[1] SUBSEP f) in seen)) { seen[kv[1] SUBSEP f] = 1; folders[kv[1]] = folders[kv[1]] " " f; ++count[kv[1]] }
            }
            for (m in method) if (count[m] + 0 < 2) print m " (defined in" deffile[m] "; called from:" folders[m] ")"
        }
    ' <(game_methods "$root") <(game_calls "$root") | sort)
    if [[ -n $report ]]; then
        echo "methods of game.h called from one folder only (free functions of that folder instead):" >&2
        printf '%s\n' "$report" >&2
        [[ $mode == report ]] && { echo "(report only: the folder rule does not fail yet)"; return 0; }
        return 1
    fi
    echo "every method of game.h is called from two folders or more"
}

check() {
    local root=$1 mode=${2:-fail} status=0
    check_map "$root" || status=1
    check_folders "$root" "$mode" || status=1
    return $status
}

if [[ ${1:-} == --self-test ]]; then
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    mkdir -p "$scratch/game/core" "$scratch/game/ui/hud" "$scratch/game/ui/menus" "$scratch/tests/game/core"
    cat > "$scratch/game/core/game.h" <<'H'
class Game {
    bool init() override;
    // ---- Drawing (game/ui/hud/draw.cpp, draw_more.cpp) ----
    void drawA();
    int drawB(int x,
              int y) const;
    // ---- Steps (fixed_step.cpp) ----
    void tick(float dt);
    // ======== Members ========
};
H
    printf 'void Game::drawA() {}\n' > "$scratch/game/ui/hud/draw.cpp"
    printf 'int Game::drawB(int x, int y) const { return x + y; }\n' > "$scratch/game/ui/hud/draw_more.cpp"
    printf 'void Game::tick(float) { drawA(); }\nvoid step(Game& world) { world.drawB(1, 2); }\n' \
        > "$scratch/game/core/fixed_step.cpp"
    printf 'void show(Game* game) { game->tick(0.1f); game->drawA(); (*game).drawB(3, 4); }\n' \
        > "$scratch/game/ui/menus/menu.cpp"
    # A call on another class's method of the same name is no caller of the game's.
    printf 'void pump(Game& game, Hud& hud) { hud.drawA(); game.tick(0.2f); }\n' > "$scratch/tests/game/core/step_test.cpp"
    check "$scratch" > /dev/null || { echo "self-test: a true map with services was refused" >&2; exit 1; }
    cp -r "$scratch" "$scratch.map"
    trap 'rm -rf "$scratch" "$scratch.map"' EXIT
    printf '// tick went elsewhere\n' > "$scratch.map/game/core/fixed_step.cpp"
    printf 'void Game::tick(float) {}\nvoid step(Game& world) { world.drawB(1, 2); world.drawA(); }\n' \
        > "$scratch.map/game/ui/hud/draw.cpp"
    if check_map "$scratch.map" 2> /dev/null; then
        echo "self-test: a method defined outside its block's files passed" >&2
        exit 1
    fi
    echo "self-test: a method outside its block's files fails"
    # drawA: called from game/core only once the menu stops calling it (hud.drawA is another's).
    printf 'void show(Game* game) { game->tick(0.1f); }\n' > "$scratch/game/ui/menus/menu.cpp"
    printf 'void Game::tick(float) { drawA(); drawB(0, 0); }\n' > "$scratch/game/core/fixed_step.cpp"
    if check "$scratch" 2> /dev/null; then
        echo "self-test: a method called from one folder only passed" >&2
        exit 1
    fi
    out=$(check_folders "$scratch" fail 2>&1)
    [[ $out == *"drawA (defined in game/ui/hud/draw.cpp; called from: game/core)"* &&
        $out == *"drawB (defined in game/ui/hud/draw_more.cpp; called from: game/core)"* && $out != *"tick ("* ]] ||
        { echo "self-test: the folder rule named the wrong methods: $out" >&2; exit 1; }
    check_folders "$scratch" report > /dev/null 2>&1 || { echo "self-test: report mode failed" >&2; exit 1; }
    echo "self-test: a method called from one folder only fails (reported only with --folders=report)"
    exit 0
fi

mode=fail
if [[ ${1:-} == --folders=* ]]; then
    mode=${1#--folders=}
    shift
fi
check "${1:?usage: check_game_blocks.sh [--folders=fail|report] ROOT | --self-test}" "$mode"
