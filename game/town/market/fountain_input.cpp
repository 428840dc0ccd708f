// The fountain panel's input, once per frame before the frame's presses are latched for the step:
// the use button at the spring opens it; while it is open the menu keys move through its entries
// and the hero stands still.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/audio/sound_tables.h"
#include "game/core/game.h"
#include "game/town/market/fountain.h"
#include "game/town/town_helpers.h"
#include "game/ui/widgets/menu_nav.h"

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

void Game::fountainPanelInput() {
    takeTestPresses(*this);

    if (menus.fountainOpen == 0) {
        if (!commandLatch.input.use || menus.chatOpen || !atHeroSpring(*this)) return;
        const int hero = localPlayer(netSession.netMode, netSession.localSlot);
        menus.fountainOpen = 1;
        menus.fountainHero = hero;
        menus.fountainConfirmAbandon = 0;
        menus.lookEditorOpen = false;
        menus.fountainClass = sim.heroes[hero].heroClass;
        const std::vector<FountainAction> entries = fountainEntries();
        const auto at = std::find(entries.begin(), entries.end(), fountainClassEntry(menus.fountainClass));
        menus.fountainCursor = at != entries.end() ? static_cast<std::int32_t>(at - entries.begin()) : 0;
        playSfx(engine::SfxId::UiSelect, 0.7f, 1.0f);
        commandLatch.input.use = false;  // the press opened the panel and buys nothing
        return;
    }

    if (!atHeroSpring(*this) && !menus.lookEditorOpen && !playConditions(*this)) {
        menus.fountainOpen = 0;
        menus.lookEditorOpen = false;
        return;
    }

    MenuNav nav;
    menuInputBits(nav);
    const bool usePressed = commandLatch.input.use;
    // While the panel is open its keys belong to it; the escape key does not open the pause screen.
    holdHeroStill(commandLatch.input);
    commandLatch.input.pause = false;
    if (menus.lookEditorOpen) {
        menus.fountainEditorInput = nav;
        return;
    }

    const std::vector<FountainAction> entries = fountainEntries();
    const int n = static_cast<int>(entries.size());
    menus.fountainCursor = std::clamp(menus.fountainCursor, 0, n - 1);
    if (nav.up || nav.left) {
        menus.fountainCursor = (menus.fountainCursor + n - 1) % n;
        playSfx(engine::SfxId::UiMove, 0.5f, 1.0f);
    }
    if (nav.down || nav.right) {
        menus.fountainCursor = (menus.fountainCursor + 1) % n;
        playSfx(engine::SfxId::UiMove, 0.5f, 1.0f);
    }
    const FountainAction under = entries[static_cast<std::size_t>(menus.fountainCursor)];
    if (isFountainClassEntry(under)) menus.fountainClass = static_cast<std::int32_t>(under);

    if (nav.back || usePressed) {
        if (menus.fountainConfirmAbandon != 0) {
            menus.fountainConfirmAbandon = 0;
            menus.fountainCursor = 1;
        } else {
            menus.fountainOpen = 0;
            menus.lookEditorOpen = false;
            playSfx(engine::SfxId::UiMove, 0.6f, 1.0f);
        }
    } else if (nav.confirm) {
        activateFountainEntry(under);
    }
}

}  // namespace game
