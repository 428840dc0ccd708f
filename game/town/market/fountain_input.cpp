// The fountain panel's input, once per frame before the frame's presses are latched for the step:
// the use button at the spring opens it; while it is open the menu keys move through its entries
// and the hero stands still.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/audio/sound_tables.h"
#include "game/core/core_helpers.h"
#include "game/core/game.h"
#include "game/draw/widgets/menu_nav.h"
#include "game/town/market/fountain.h"
#include "game/town/town_helpers.h"

namespace game {
namespace {

// The presses a scripted test injects join this frame's own.
void takeTestPresses(Game& game) {
    if (game.testSwitches.autotest && game.testHooks.addPresses) game.testHooks.addPresses(game.commandLatch.input);
}

bool playConditions(const Game& game) {
    return game.sim.world.inTown && game.screen == Screen::InRun && game.sim.simMode == SimMode::Running;
}

}  // namespace

void holdHeroStill(engine::Input& in) {
    in.move = glm::vec2(0.0f);
    in.lookYaw = 0.0f;
    in.lookPitch = 0.0f;
    in.jumpPressed = false;
    in.jumpHeld = false;
    in.slideHeld = false;
    in.use = false;
    in.ability = false;
}

void fountainPanelInput(Game& game) {
    takeTestPresses(game);

    if (game.menus.fountainOpen == 0) {
        if (!game.commandLatch.input.use || game.menus.chatOpen || !atHeroSpring(game)) return;
        const int hero = localPlayer(game.netSession.netMode, game.netSession.localSlot);
        game.menus.fountainOpen = 1;
        game.menus.fountainHero = hero;
        game.menus.fountainConfirmAbandon = 0;
        game.menus.lookEditorOpen = false;
        game.menus.fountainClass = game.sim.heroes[hero].heroClass;
        const std::vector<FountainAction> entries = game.fountainEntries();
        const auto at = std::find(entries.begin(), entries.end(), fountainClassEntry(game.menus.fountainClass));
        game.menus.fountainCursor = at != entries.end() ? static_cast<std::int32_t>(at - entries.begin()) : 0;
        game.playSfx(engine::SfxId::UiSelect, 0.7f, 1.0f);
        game.commandLatch.takePresses();  // the press opened the panel and buys nothing
        return;
    }

    if (!atHeroSpring(game) && !game.menus.lookEditorOpen && !playConditions(game)) {
        game.menus.fountainOpen = 0;
        game.menus.lookEditorOpen = false;
        return;
    }

    MenuNav nav;
    game.menuInputBits(nav);
    const bool usePressed = game.commandLatch.input.use;
    // While the panel is open the frame's keys belong to it: the escape key does not open the
    // pause screen, nor Enter the chat, and the hero stands still.
    holdHeroStill(game.commandLatch.input);
    game.commandLatch.takePresses();
    if (game.menus.lookEditorOpen) {
        game.menus.fountainEditorInput = nav;
        return;
    }

    const std::vector<FountainAction> entries = game.fountainEntries();
    const int n = static_cast<int>(entries.size());
    game.menus.fountainCursor = std::clamp(game.menus.fountainCursor, 0, n - 1);
    if (nav.up || nav.left) {
        game.menus.fountainCursor = (game.menus.fountainCursor + n - 1) % n;
        game.playSfx(engine::SfxId::UiMove, 0.5f, 1.0f);
    }
    if (nav.down || nav.right) {
        game.menus.fountainCursor = (game.menus.fountainCursor + 1) % n;
        game.playSfx(engine::SfxId::UiMove, 0.5f, 1.0f);
    }
    const FountainAction under = entries[static_cast<std::size_t>(game.menus.fountainCursor)];
    if (isFountainClassEntry(under)) game.menus.fountainClass = static_cast<std::int32_t>(under);

    if (nav.back || usePressed) {
        if (game.menus.fountainConfirmAbandon != 0) {
            game.menus.fountainConfirmAbandon = 0;
            game.menus.fountainCursor = 1;
        } else {
            game.menus.fountainOpen = 0;
            game.menus.lookEditorOpen = false;
            game.playSfx(engine::SfxId::UiMove, 0.6f, 1.0f);
        }
    } else if (nav.confirm) {
        game.activateFountainEntry(under);
    }
}

}  // namespace game
