// The in-run screens in a real window: the game-over screen after a victory and after a defeat,
// and the pause screen with a hero's inventory and statistics panels, drawn with the interface
// fonts and whatever UI images the asset folder holds. The pictures go to the screenshots folder
// so that they can be looked at; the checks catch a screen that draws nothing, or draws its text
// nowhere near its window.
#include <gtest/gtest.h>

#include <imgui.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/files/screenshot.h"
#include "engine/runner/imgui_glue.h"
#include "game/core/game.h"
#include "game/ui/menus/menu_screens.h"
#include "game/ui/menus/pause_menu.h"
#include "support/interface_screens.h"

namespace {

using game::Game;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// Bright pixels (text, bars and outlines) in a column band [x0, x1) of the picture.
struct Picture {
    std::vector<unsigned char> pixels;  // rows bottom to top
    int bright(int x0, int x1) const {
        int n = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = x0; x < x1; ++x) {
                const unsigned char* c = &pixels[(std::size_t(y) * kWidth + std::size_t(x)) * 4];
                if (0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2] > 150.0) ++n;
            }
        return n;
    }
};

class RunScreens : public testsupport::InterfaceScreenTest {
protected:
    // A few frames of one screen over a stand-in for the world behind it.
    Picture draw(const std::string& name, const std::function<void()>& screen) {
        return Picture{drawFrames(name, screen, glm::vec3(0.16f, 0.2f, 0.24f))};
    }
};

// One test for all screens: Dear ImGui's OpenGL backend loads its entry points once per
// process, so a second window and context in the same process would find them stale.
TEST_F(RunScreens, GameOverAndPauseWithItsPanels) {
    Game& g = *game;
    g.screen = game::Screen::InRun;
    g.sim.heroes[0].joined = true;
    g.sim.heroes[0].heroClass = 1;
    g.sim.heroes[0].level = 14;
    g.sim.heroes[1].joined = true;
    g.sim.heroes[1].heroClass = 2;
    g.sim.heroes[1].level = 12;
    g.sim.runTime = 1372.4f;
    g.sim.kills = 2841;
    g.frameState.renderTime = 100.0f;
    g.menus.runEndTime = 95.0f;
    g.menus.menuIndex = 0;

    // A victory with a new record, an achievement and a level gained.
    g.sim.victory = true;
    g.sim.world.finalStage = true;
    g.sim.world.stage = 3;
    g.menus.newRecord = true;
    g.sim.runAchievements = {3};
    g.progress.heroXp = 1000;
    g.menus.heroLevelBeforeRun = 15;
    g.menus.runXpReward = 326;
    g.menus.runSoulsReward = 153;
    g.progress.isleSouls = 480;
    const game::MenuNav none{};
    const Picture victory = draw("koniec_zwyciestwo.png", [&] { drawGameOver(g, none); });
    // The window stands in the middle; the edges hold only the darkened world.
    EXPECT_GT(victory.bright(420, 860), 4000);
    EXPECT_EQ(victory.bright(0, 380), 0);
    EXPECT_EQ(victory.bright(900, kWidth), 0);

    // A defeat on stage 2 without a record or achievements.
    g.sim.victory = false;
    g.sim.world.finalStage = false;
    g.sim.world.stage = 2;
    g.menus.newRecord = false;
    g.sim.runAchievements.clear();
    g.menus.heroLevelBeforeRun = g.progress.heroLevel();
    g.menus.runXpReward = 41;
    g.menus.runSoulsReward = 0;
    const Picture defeat = draw("koniec_porazka.png", [&] { drawGameOver(g, none); });
    EXPECT_GT(defeat.bright(420, 860), 3000);
    EXPECT_LT(defeat.bright(420, 860), victory.bright(420, 860));

    // The pause: a knight with weapons, an evolution, a union, upgrades and items.
    game::HeroState& hero = g.sim.heroes[0];
    hero.hp = 96.0f;
    hero.maxHp = 180.0f;
    for (const int w : {4, 22, 23, 24, 25, 9}) hero.weapons[w].level = 3 + w % 3;
    hero.weapons[4].level = 5;
    hero.weapons[4].evolved = true;
    hero.unions[10] = 1;
    hero.stats[0] = 3;
    hero.stats[1] = 2;
    hero.stats[6] = 4;
    hero.items[0] = 2;
    hero.items[3] = 1;
    hero.items[4] = 3;
    hero.items[9] = 1;
    hero.items[12] = 2;
    hero.items[23] = 1;
    hero.furyTime = 3.0f;
    g.sim.simMode = game::SimMode::Paused;
    g.sim.pausedSimMode = game::SimMode::Running;
    g.menus.inventoryCursor = 14;  // the storm's eye, the fifth item
    const Picture pause = draw("pauza.png", [&] { drawPauseMenu(g, none); });
    const game::PauseLayout layout = game::pauseLayout(float(kWidth));
    const int menuRight = int(layout.left + layout.menu);
    const int statsLeft = int(float(kWidth) - layout.left - layout.statistics);
    EXPECT_GT(pause.bright(int(layout.left), menuRight), 2000);           // the menu
    EXPECT_GT(pause.bright(menuRight + 16, statsLeft - 16), 3000);        // the inventory
    EXPECT_GT(pause.bright(statsLeft, kWidth - int(layout.left)), 3000);  // the statistics
    EXPECT_EQ(g.sim.simMode, game::SimMode::Paused);
    EXPECT_EQ(g.menus.inventoryCursor, 14);
}

}  // namespace
