// The in-run HUD in a real window, drawn by Game::drawUi with the interface fonts over a grey
// stand-in for the world: a solo hero mid-fight, a three-player network game's compact panels,
// the same HUD without the UI images (the flat fallbacks), and the touch controls. The pictures
// go to the screenshots folder; the checks catch a HUD that draws nothing where its windows go.
#include <gtest/gtest.h>

#include <imgui.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/files/screenshot.h"
#include "engine/runner/imgui_glue.h"
#include "game/core/game.h"
#include "game/core/items.h"
#include "support/interface_screens.h"

namespace {

using game::Game;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// A hero well into a run with a cooling ability.
void equipHero(game::HeroState& hero, int heroClass, int level) {
    testsupport::equipHero(hero, heroClass, level);
    hero.abilityCooldown = 4.3f;
}

class HudScreens : public testsupport::InterfaceScreenTest {
protected:
    void SetUp() override {
        InterfaceScreenTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        game->screen = game::Screen::InRun;
        game->sim.world.stage = 2;
        game->sim.runTime = 437.6f;
        game->sim.kills = 1234;
        game->sim.world.teleporterState = 1;
        game->sim.world.teleporterCharge = 0.42f;
    }

    // The interface over a grey stand-in for the world.
    std::vector<unsigned char> draw(const std::string& name) {
        return drawInterface(name, glm::vec3(0.3f, 0.32f, 0.36f));
    }
};

// One test for all pictures: Dear ImGui's OpenGL backend loads its entry points once per
// process, so a second window and context in the same process would find them stale.
TEST_F(HudScreens, SoloCompactFallbackAndTouch) {
    equipHero(game->sim.heroes[0], 2, 12);
    game->sim.heroes[0].pendingLevelUps = 1;
    game->sim.heroes[0].dog.active = true;
    game->sim.heroes[0].dog.level = 7;
    game->sim.heroes[0].dog.xp = 300;
    game->sim.heroes[0].goldFlash = 0.2f;
    game->frameState.noticeText = "Horda!";
    game->frameState.noticeTimer = 2.0f;
    const std::vector<unsigned char> solo = draw("hud_solo.png");
    // The local panel at the top left, the top bar in the middle, the gold at the top right.
    EXPECT_GT(brightIn(solo, 0, 0, 330, 300), 1500);
    EXPECT_GT(brightIn(solo, 480, 0, 800, 110), 800);
    EXPECT_GT(brightIn(solo, 1150, 0, 1280, 50), 60);
    EXPECT_GT(brightIn(solo, 560, 640, 720, 720), 50);   // the weapon strip at the bottom centre
    EXPECT_LT(brightIn(solo, 730, 400, 1280, 720), 50);  // nothing in the lower right

    // Three players over the network: local hero 1 at the top left, the others compact on the
    // right below the gold.
    game->frameState.noticeTimer = 0.0f;
    game->netSession.netMode = game::NetMode::Client;
    game->netSession.localSlot = 1;
    game->netSession.playerMask = 0x07;
    equipHero(game->sim.heroes[1], 0, 9);
    equipHero(game->sim.heroes[2], 3, 14);
    game->sim.heroes[2].down = true;
    game->sim.heroes[2].downTime = 4.0f;
    game->sim.heroes[1].dog.active = false;
    game->netSession.lockstepStep = 400;
    game->netSession.peerFps[2] = 17;
    game->netSession.netSlots[2].name = "Żaneta";
    game->netSession.netSlots[0].used = true;  // the host and the third player are in the room
    game->netSession.netSlots[2].used = true;
    const std::vector<unsigned char> trio = draw("hud_trzech_graczy.png");
    EXPECT_GT(brightIn(trio, 0, 0, 270, 200), 1000);
    EXPECT_GT(brightIn(trio, 1000, 300, 1280, 560), 1500);
    EXPECT_GT(brightIn(trio, 300, 600, 1000, 700), 200);  // the slow-computer warning

    // The same without the UI images: flat panels, a hexagon badge, text lines for the tiles.
    game->gpu.uiAtlases.destroy();
    const std::vector<unsigned char> flat = draw("hud_bez_atlasu.png");
    EXPECT_GT(brightIn(flat, 0, 0, 270, 200), 1000);
    EXPECT_GT(brightIn(flat, 1000, 300, 1280, 560), 1500);

    // Touch controls on a solo game with the images back, the jump button held.
    game->gpu.uiAtlases.load();
    game->netSession.netMode = game::NetMode::None;
    game->netSession.localSlot = 0;
    for (int i = 1; i < 4; ++i) game->sim.heroes[i] = game::HeroState();
    game->commandLatch.input.touchSeen = true;
    game->commandLatch.input.layoutTouchControls(true, glm::vec2(kWidth, kHeight));
    game->commandLatch.input.touchButtons[engine::kTouchJump].held = true;
    game->commandLatch.input.stickActive = true;
    game->commandLatch.input.stickCentre = glm::vec2(180.0f, 560.0f);
    game->commandLatch.input.stickKnob = glm::vec2(215.0f, 530.0f);
    game->commandLatch.input.stickRadius = 90.0f;
    const std::vector<unsigned char> touch = draw("hud_dotyk.png");
    EXPECT_GT(brightIn(touch, 900, 350, 1280, 720), 800);  // the buttons at the lower right
}

}  // namespace
