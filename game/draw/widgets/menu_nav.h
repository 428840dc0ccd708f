#pragma once
// The navigation every menu screen shares: six press edges built once per frame from the input
// record, and how the shared menu cursor moves through the entries of the menu on screen.
#include <cstdint>

#include "game/draw/view_records.h"  // MenuNav: six press edges, each 0 or 1

namespace engine {
struct Input;
}

namespace game {

// The four directions are the record's presses of the same names; confirm is a confirm or a
// jump press, back a back or a pause press.
MenuNav menuNavFromInput(const engine::Input& input);

struct MenuCursorMove {
    std::int32_t index = 0;
    bool moved = false;  // up or down was pressed: the move sound plays, even when both cancel out
};

// The cursor over count entries after this frame's presses: up, then down (both apply when both
// are pressed), each wrapping; then clamped into 0 .. count - 1, so an index left over from a
// longer menu lands on the last entry and a negative one on the first. Nothing changes when
// count is below 1.
MenuCursorMove moveMenuCursor(std::int32_t index, const MenuNav& nav, int count);

}  // namespace game
