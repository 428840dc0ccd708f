// The menu navigation record and the shared menu cursor.
#include "game/draw/widgets/menu_nav.h"

#include <algorithm>

#include "engine/runner/input.h"
#include "game/core/game.h"

namespace game {

MenuNav menuNavFromInput(const engine::Input& input) {
    MenuNav nav;
    nav.up = input.up ? 1 : 0;
    nav.down = input.down ? 1 : 0;
    nav.left = input.left ? 1 : 0;
    nav.right = input.right ? 1 : 0;
    nav.confirm = input.confirm || input.jumpPressed ? 1 : 0;
    nav.back = input.back || input.pause ? 1 : 0;
    return nav;
}

MenuCursorMove moveMenuCursor(std::int32_t index, const MenuNav& nav, int count) {
    MenuCursorMove result{index, false};
    if (count < 1) return result;
    // Wide arithmetic: an index far out of range must not overflow before it is clamped. The
    // remainder is C++'s, so a negative index stays negative and the clamp puts it on 0.
    std::int64_t i = index;
    const std::int64_t n = count;
    if (nav.up) i = (i + n - 1) % n;
    if (nav.down) i = (i + 1) % n;
    result.moved = nav.up || nav.down;
    result.index = static_cast<std::int32_t>(std::clamp<std::int64_t>(i, 0, n - 1));
    return result;
}

void Game::menuInputBits(MenuNav& nav) { nav = menuNavFromInput(commandLatch.input); }

void Game::menuCursor(const MenuNav& nav, int count) {
    const MenuCursorMove move = moveMenuCursor(menus.menuIndex, nav, count);
    if (count < 1) return;
    if (move.moved) playSfx(engine::SfxId::UiMove, 0.6f, 1.0f);
    menus.menuIndex = move.index;
}

}  // namespace game
