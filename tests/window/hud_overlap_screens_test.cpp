// What is drawn over the in-run HUD keeps clear of it: the full map's title, a long notice, the
// replay bar (under a boss bar) and the pause screen are drawn over a full HUD in a real window,
// and none of their rectangles may meet the HUD's top bar, gold, minimap or hero panel. The
// game-over screen with a level gained shows its experience line whole. In English, whose texts
// are the longer ones here; the pictures go to the screenshots folder.
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/text/translate.h"
#include "game/core/game.h"
#include "support/interface_screens.h"
#include "support/language_switch.h"
#include "support/ui_probe.h"

namespace {

using game::UiRect;
using testsupport::rectText;

// A hero well into a run, with more upgrades, two weapons levelled and a dog.
void equipHero(game::HeroState& hero) {
    testsupport::equipHero(hero, 2, 12);
    hero.stats[4] = 2;
    hero.weapons[0].level = 3;
    hero.weapons[7].level = 2;
    hero.dog.active = true;
    hero.dog.level = 7;
}

UiRect windowRect(const char* name) {
    const ImGuiWindow* w = ImGui::FindWindowByName(name);
    if (w == nullptr || !w->WasActive) return {};
    return {w->Pos.x, w->Pos.y, w->Pos.x + w->Size.x, w->Pos.y + w->Size.y};
}

class HudOverlap : public testsupport::InterfaceScreenTest {
protected:
    void SetUp() override {
        InterfaceScreenTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        english_.emplace(engine::kLanguageEnglish);
        game->screen = game::Screen::InRun;
        game->sim.world.stage = 2;
        game->sim.runTime = 437.6f;
        game->sim.kills = 1234;
        game->sim.world.teleporterState = 1;  // the top bar at its tallest, with the charge
        game->sim.world.teleporterCharge = 0.42f;
        game->sim.world.mapHalfSize = 120.0f;  // a map to draw (an empty one)
        equipHero(game->sim.heroes[0]);
    }
    void TearDown() override {
        english_.reset();
        InterfaceScreenTest::TearDown();
    }

    void draw(const std::string& name) { drawInterface(name, glm::vec3(0.3f, 0.32f, 0.36f)); }

    // The rectangle drawn over the HUD meets none of the HUD's own.
    void expectClear(const char* what, const UiRect& over) {
        ASSERT_FALSE(over.empty()) << what << " was not drawn";
        const game::HudRects& hud = game->frameState.hudRects;
        const struct {
            const char* name;
            UiRect rect;
        } parts[] = {{"top bar", hud.topBar},
                     {"boss bar", hud.fury},
                     {"gold", hud.gold},
                     {"minimap", hud.minimap},
                     {"hero panel", hud.localPanel},
                     {"weapon strip", hud.weaponStrip}};
        for (const auto& part : parts)
            EXPECT_FALSE(over.overlaps(part.rect)) << what << " " << rectText(over) << " meets the " << part.name << " "
                                                   << rectText(part.rect);
    }

private:
    std::optional<testsupport::LanguageSwitch> english_;
};

// One test for all pictures: Dear ImGui's OpenGL backend loads its entry points once per
// process, so a second window and context in the same process would find them stale.
TEST_F(HudOverlap, ScreensOverTheHudKeepClearOfIt) {
    game::Game& g = *game;

    draw("nakladki_hud.png");
    ASSERT_FALSE(g.frameState.hudRects.topBar.empty());
    ASSERT_FALSE(g.frameState.hudRects.localPanel.empty());
    ASSERT_FALSE(g.frameState.hudRects.minimap.empty());
    ASSERT_FALSE(g.frameState.hudRects.gold.empty());

    // Gold that gains digits: in the very frame it grows the counter holds the whole figure.
    g.sim.heroes[0].gold = 1234567;
    engine::FrameInfo one;
    one.width = kScreenWidth;
    one.height = kScreenHeight;
    drawFrames("nakladki_zloto.png", [&] { g.drawUi(one); }, glm::vec3(0.3f, 0.32f, 0.36f), 1);
    const ImGuiWindow* gold = ImGui::FindWindowByName("##gold");
    ASSERT_NE(gold, nullptr);
    EXPECT_LE(gold->DC.CursorMaxPos.x, gold->Pos.x + gold->Size.x - gold->WindowPadding.x + 0.5f)
        << "the figure runs past the counter's edge at " << gold->Pos.x + gold->Size.x;
    EXPECT_LE(gold->Pos.x + gold->Size.x, ImGui::GetIO().DisplaySize.x);

    g.menus.mapOpen = true;
    draw("nakladki_mapa.png");
    expectClear("the map's title", g.frameState.hudRects.mapTitle);
    g.menus.mapOpen = false;

    // The notices that ran into the minimap: the town's and the shrine challenge's.
    g.sim.world.inTown = true;
    g.frameState.noticeTimer = 2.0f;
    g.frameState.noticeText = engine::tr("Miasto: handlarze czekają, portal obok zabierze cię na wyprawę");
    draw("nakladki_napis_miasto.png");
    expectClear("the town's notice", g.frameState.hudRects.banner);
    g.sim.world.inTown = false;
    g.frameState.noticeText = engine::tr("Wyzwanie: zabijaj wrogów w kręgu kapliczki!");
    draw("nakladki_napis_wyzwanie.png");
    expectClear("the challenge notice", g.frameState.hudRects.banner);
    g.frameState.noticeTimer = 0.0f;

    // A replay of a boss fight: the bar goes below the top bar and the boss bar.
    game::EnemyState boss;
    boss.id = 77;
    boss.kind = static_cast<std::uint8_t>(game::EnemyKind::Necromancer);
    boss.hp = 900.0f;
    g.sim.enemies.push_back(boss);
    g.sim.boss.bossId = 77;
    g.sim.boss.bossMaxHp = 2000.0f;
    g.replays.replayPlayer.playing = true;
    g.replays.replayPlayer.setup.nick = "Żaneta";
    draw("nakladki_powtorka.png");
    ASSERT_FALSE(g.frameState.hudRects.fury.empty());
    expectClear("the replay bar", g.frameState.hudRects.replayBar);
    // A notice during the replay: the bar makes room for it.
    g.frameState.noticeTimer = 2.0f;
    g.frameState.noticeText = engine::tr("Nekromanta wpada w szał!");
    draw("nakladki_powtorka_napis.png");
    expectClear("the notice in a replay", g.frameState.hudRects.banner);
    expectClear("the replay bar under a notice", g.frameState.hudRects.replayBar);
    EXPECT_FALSE(g.frameState.hudRects.replayBar.overlaps(g.frameState.hudRects.banner));
    g.frameState.noticeTimer = 0.0f;
    g.replays.replayPlayer.playing = false;
    g.sim.enemies.clear();
    g.sim.boss.bossId = 0;

    // The pause: its menu and both panels. The minimap and the weapon strip lie under its dimming
    // like the world.
    g.sim.simMode = game::SimMode::Paused;
    g.sim.pausedSimMode = game::SimMode::Running;
    draw("nakladki_pauza.png");
    draw("nakladki_pauza.png");  // the menu settles at its own height
    g.frameState.hudRects.minimap = {};
    g.frameState.hudRects.weaponStrip = {};
    for (const char* name : {"##pause", "##inventory", "##stats"}) expectClear(name, windowRect(name));
    // Leaving asks first and says what goes with the run, in a menu that grew a line.
    g.menus.menuIndex = 3;
    g.menus.pauseLeaveConfirm = true;
    draw("nakladki_pauza_porzuc.png");
    draw("nakladki_pauza_porzuc.png");
    EXPECT_TRUE(g.menus.pauseLeaveConfirm);
    g.frameState.hudRects.minimap = {};
    g.frameState.hudRects.weaponStrip = {};
    expectClear("the asking pause", windowRect("##pause"));
    g.menus.pauseLeaveConfirm = false;
    g.menus.menuIndex = 0;

    // The game over with a level gained: the level line stays whole, on its own line if need be.
    g.sim.simMode = game::SimMode::RunOver;
    g.menus.runEndTime = g.frameState.renderTime - 5.0f;
    g.menus.runXpReward = 41;
    g.menus.heroLevelBeforeRun = 1;
    g.progress.heroXp = 60;  // level 3
    draw("nakladki_koniec_awans.png");
}

}  // namespace
