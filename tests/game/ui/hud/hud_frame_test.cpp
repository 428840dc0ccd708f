// The in-run HUD's frame without a window: what Game::drawUi shows, and the state its three
// inputs change (the map key, the level-up cards and the pause key), offline and in a network
// game. Also the prompt prefix of the world labels.
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/core/level_up.h"
#include "support/imgui_frame.h"
#include "support/progress_save_switch.h"
#include "tools/autotest/test_tools.h"

namespace {

using game::Game;
using game::NetMode;
using game::SimMode;

class HudFrame : public ::testing::Test {
protected:
    void SetUp() override {
        game = std::make_unique<Game>();
        game->screen = game::Screen::InRun;
        game->sim.heroes[0].joined = true;
        game->sim.simMode = SimMode::Running;
    }

    // One frame of the interface with only the given presses.
    void frame(bool map = false, bool pause = false, bool confirm = false, bool down = false) {
        engine::Input& in = game->commandLatch.input;
        in.map = map;
        in.pause = pause;
        in.confirm = confirm;
        in.down = down;
        frames.next();
        game->drawUi(engine::FrameInfo{});
    }

    bool windowShown(const char* name) {
        const ImGuiWindow* window = ImGui::FindWindowByName(name);
        return window != nullptr && window->Active;
    }

    void openCards(int hero) {
        game::LevelUpOffers& cards = game->sim.levelUp.levelUpOffers[hero];
        cards.open = true;
        cards.count = 3;
        for (int i = 0; i < 3; ++i) cards.offers[i] = {game::level_up::StatUpgrade, static_cast<std::uint8_t>(i)};
        game->sim.levelUp.levelUpCursor[hero] = 0;
        game->sim.simMode = SimMode::LevelUpChoice;
    }

    testsupport::ProgressSaveSwitch saves{false};
    testsupport::ImGuiFrames frames;
    std::unique_ptr<Game> game;
};

TEST_F(HudFrame, ChoosesBetweenResumeMenusIntroAndHud) {
    game->runSaveState.resuming = true;
    frame();
    EXPECT_FALSE(windowShown("##hud"));

    game->runSaveState.resuming = false;
    game->sim.boss.bossIntro.active = 1;
    game->frameState.interactionAvailable = true;
    frame();
    EXPECT_FALSE(windowShown("##hud"));  // the intro's overlay stands alone
    EXPECT_TRUE(game->frameState.interactionAvailable);

    // A run that ended during the intro shows the whole HUD.
    game->sim.simMode = SimMode::RunOver;
    frame();
    EXPECT_TRUE(windowShown("##hud"));
    EXPECT_TRUE(windowShown("##gold"));
    EXPECT_TRUE(windowShown("##player0"));
    EXPECT_FALSE(game->frameState.interactionAvailable);

    game->sim.boss.bossIntro.active = 0;
    game->sim.heroes[2].joined = true;
    game->sim.simMode = SimMode::Running;
    game->frameState.noticeText = "ETAP 2";
    game->frameState.noticeTimer = 2.0f;
    frame();
    EXPECT_TRUE(windowShown("##player2"));
    EXPECT_FALSE(windowShown("##player1"));
    EXPECT_TRUE(windowShown("##banner"));
}

TEST_F(HudFrame, PauseKeyStopsTheRunOfflineOnly) {
    openCards(0);
    frame(false, true);
    EXPECT_EQ(game->sim.simMode, SimMode::Paused);
    EXPECT_EQ(game->sim.pausedSimMode, SimMode::LevelUpChoice);
    EXPECT_EQ(game->menus.menuIndex, 0);
    // Paused already: the pause screen has the key now, and it resumes to the card choice.
    game->menus.menuIndex = 2;
    frame(false, true);
    EXPECT_EQ(game->sim.simMode, SimMode::LevelUpChoice);

    game->sim.simMode = SimMode::Running;
    game->netSession.netMode = NetMode::Host;
    frame(false, true);
    EXPECT_EQ(game->sim.simMode, SimMode::Running);  // the session keeps running
    EXPECT_TRUE(game->netSession.netMenuOpen);
    EXPECT_EQ(game->menus.menuIndex, 0);

    // A run that is over takes no pause.
    game->netSession.netMenuOpen = false;
    game->sim.simMode = SimMode::RunOver;
    frame(false, true);
    EXPECT_FALSE(game->netSession.netMenuOpen);
}

TEST_F(HudFrame, MapKeyOnlyWhileRunningAndTheMapClosesOfflineOnly) {
    frame(true);
    EXPECT_TRUE(game->menus.mapOpen);
    frame(true);
    EXPECT_FALSE(game->menus.mapOpen);

    openCards(0);
    frame(true);
    EXPECT_FALSE(game->menus.mapOpen);  // the key does nothing during the cards

    game->sim.simMode = SimMode::Running;
    frame(true);
    ASSERT_TRUE(game->menus.mapOpen);
    openCards(0);
    frame();
    EXPECT_FALSE(game->menus.mapOpen);  // offline the cards close it

    game->netSession.netMode = NetMode::Client;
    game->sim.simMode = SimMode::Running;
    frame(true);
    openCards(0);
    frame();
    EXPECT_TRUE(game->menus.mapOpen);  // in a network game it stays under the cards
    game->sim.simMode = SimMode::RunOver;
    frame();
    EXPECT_FALSE(game->menus.mapOpen);
}

TEST_F(HudFrame, CardChoiceByKeysOfflineAndOnceOverTheNetwork) {
    openCards(0);
    frame(false, false, false, true);
    EXPECT_EQ(game->sim.levelUp.levelUpCursor[0], 1);
    frame(false, false, true);
    EXPECT_EQ(game->sim.heroes[0].stats[1], 1);
    EXPECT_FALSE(game->sim.levelUp.levelUpOffers[0].open);

    // A replay plays its recorded picks; the keys pick nothing.
    openCards(0);
    game->replays.replayPlayer.playing = true;
    frame(false, false, true);
    EXPECT_TRUE(game->sim.levelUp.levelUpOffers[0].open);
    game->replays.replayPlayer.playing = false;

    // Over the network the pick goes into the next command, once.
    game->netSession.netMode = NetMode::Client;
    game->netSession.localSlot = 1;
    game->sim.heroes[1].joined = true;
    openCards(1);
    game->sim.levelUp.levelUpCursor[1] = 2;
    frame(false, false, true);
    EXPECT_EQ(game->commandLatch.pendingExtra[1], 2);
    EXPECT_TRUE(game->netSession.cardPickPending);
    EXPECT_TRUE(game->sim.levelUp.levelUpOffers[1].open);
    frame(false, false, true, true);
    EXPECT_EQ(game->sim.levelUp.levelUpCursor[1], 0);
    EXPECT_EQ(game->commandLatch.pendingExtra[1], 2);
}

// A windowed autotest picks a card by itself once the choice has been open a moment, drawing from
// its own generator, and starts the open-time over once nobody chooses.
TEST_F(HudFrame, TheAutotestPicksACardOnceTheChoiceHasBeenOpenAMoment) {
    const auto tools = std::make_unique<game::TestTools>(*game);
    game->testSwitches.autotest = true;
    openCards(0);
    tools->autotest.levelUpOpenTime = 0.4f;
    frame();
    EXPECT_TRUE(game->sim.levelUp.levelUpOffers[0].open) << "too early";

    tools->autotest.levelUpOpenTime = 0.6f;
    std::mt19937 expected = tools->autotest.testRng;
    const int pick = static_cast<int>(expected() % 3u);
    frame();
    EXPECT_FALSE(game->sim.levelUp.levelUpOffers[0].open);
    EXPECT_EQ(game->sim.heroes[0].stats[pick], 1);
    EXPECT_EQ(tools->autotest.testRng, expected) << "one draw";
    EXPECT_EQ(tools->autotest.levelUpOpenTime, 0.0f);
}

TEST_F(HudFrame, PromptPrefixMarksTheInteractionAndGoesOnceTouched) {
    const char* const prompt = "[E / X] Kup";
    const struct {
        const char* text;
        bool touched;
        const char* shown;
        bool available;
    } cases[] = {
        {prompt, false, prompt, true}, {prompt, true, "Kup", true}, {"[E / X]", true, "[E / X]", false},
        {"Kup", true, "Kup", false},   {"", true, "", false},       {"[E / X] ", true, "", true},
    };
    for (const auto& c : cases) {
        game->frameState.interactionAvailable = false;
        game->commandLatch.input.touchSeen = c.touched;
        const char* shown = game->stripPromptPrefix(c.text);
        EXPECT_STREQ(shown, c.shown) << c.text;
        EXPECT_EQ(game->frameState.interactionAvailable, c.available) << c.text;
    }
    // The text itself is never written: the same literal keeps its hint for the next caller.
    game->commandLatch.input.touchSeen = true;
    EXPECT_STREQ(game->stripPromptPrefix(prompt), "Kup");
    EXPECT_STREQ(prompt, "[E / X] Kup");
    EXPECT_EQ(game->stripPromptPrefix(nullptr), nullptr);
}

// The town's "next" line names where the teleporter leads: the following stage after a finished
// one, but the waiting stage itself while a run waits behind a gate (as the town's banner says).
TEST_F(HudFrame, TheTownNamesTheWaitingStageAsTheNextOne) {
    const int language = engine::currentLanguage();
    engine::setLanguage(engine::kLanguagePolish);
    const auto nextLine = [this] {
        frames.next();
        ImGui::LogToBuffer();
        game->drawUi(engine::FrameInfo{});
        const std::string text = ImGui::GetCurrentContext()->LogBuffer.c_str();
        ImGui::LogFinish();
        const std::size_t at = text.find("Czas stoi. Dalej");
        return at == std::string::npos ? std::string() : text.substr(at, text.find('\n', at) - at);
    };
    game->sim.world.inTown = true;
    struct Case {
        std::int32_t stage;
        std::uint8_t waiting;
        const char* next;
    } const cases[] = {
        {0, 0, "Etap 1"}, {1, 0, "Etap 2"}, {3, 0, "Król Nekromantów"}, {1, 1, "Etap 1"}, {3, 1, "Etap 3"},
    };
    for (const Case& c : cases) {
        game->sim.world.stage = c.stage;
        game->sim.travel.runWaiting = c.waiting;
        const std::string line = nextLine();
        EXPECT_NE(line.find(c.next), std::string::npos) << c.stage << " " << int(c.waiting) << ": " << line;
    }
    game->sim.travel.runWaiting = 0;
    engine::setLanguage(static_cast<std::uint8_t>(language));
}

}  // namespace
