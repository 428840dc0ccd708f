// The island's altar: the upgrades' prices, prerequisites and top levels, a purchase that cannot
// be saved keeping the souls, the shrine's bonus, the dog's training, a purchase in a recorded
// run acting at once, and the panel opened by E beside the altar and closed by Esc without pausing.
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/core/game.h"
#include "game/town/island/island.h"
#include "game/town/island/island_file.h"
#include "game/town/island/island_place.h"
#include "game/town/town_helpers.h"
#include "support/island_town.h"
#include "support/language_scope.h"
#include "support/progress_save_switch.h"
#include "support/temp_folders.h"

namespace {

namespace fs = std::filesystem;
using game::Game;

// Indices into island.upgrades and upgradesInEffect, and the numbers buyIslandUpgrade takes. The
// order is part of the saved and recorded data, so the expected arrays below list levels as ship,
// engine, garden, shrine.
constexpr int kShip = 0;
constexpr int kEngine = 1;
constexpr int kGarden = 2;
constexpr int kShrine = 3;

// Binary mode keeps line endings as they are on disk, so contents can be compared byte for byte. A
// file that cannot be opened gives an empty string.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The parts of the frame's input the altar reads or holds.
void clearKeys(engine::Input& in) {
    // The tests write the latch by hand with no frame loop to reset it, so a key left from one
    // step would still count as pressed in the next.
    in.move = glm::vec2(0.0f);
    in.lookYaw = 0.0f;
    in.jumpPressed = false;
    in.use = false;
    in.pause = false;
}

// Each test gets a fresh Game over its own temporary preference folder. Members are destroyed in
// reverse order, so g goes first, while the folder and the scopes it runs under still exist.
class IslandAltar : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder has to be there before a test writes wyspa.txt itself, since an ofstream does
        // not create missing folders.
        fs::create_directories(prefs.gameFolder());
        g = std::make_unique<Game>();
        g->island.loaded = true;
    }
    // This must stay the path the game saves to: the checks that a refused purchase leaves no
    // file, or an unchanged one, mean nothing at another path.
    fs::path islandFile() const { return prefs.gameFolder() / "wyspa.txt"; }

    testsupport::TempPreferenceFolder prefs;
    // The island file is still written with this off; the purchase tests read it back.
    testsupport::ProgressSaveSwitch saving{false};
    testsupport::PolishScope polish;  // the texts as written
    std::unique_ptr<Game> g;
};

TEST_F(IslandAltar, PurchasesFollowPricesPrerequisitesAndTopLevels) {
    g->progress.isleSouls = 1000;
    EXPECT_EQ(game::islandUpgradeCost(*g, kEngine), 150);
    // With 1000 souls against a price of 150, only the missing ship can be the reason for the
    // refusal.
    EXPECT_FALSE(game::buyIslandUpgrade(*g, kEngine)) << "the engine needs the ship";
    EXPECT_EQ(g->progress.isleSouls, 1000);

    // The ship comes first because the engine depends on it. The four prices total 510, which
    // leaves 490; the engine's second level then takes 300 and leaves 190.
    for (const int i : {kShip, kEngine, kGarden, kShrine}) EXPECT_TRUE(game::buyIslandUpgrade(*g, i)) << i;
    EXPECT_EQ(g->progress.isleSouls, 490) << "100 + 150 + 60 + 200";
    EXPECT_EQ(game::islandUpgradeCost(*g, kEngine), 300);
    EXPECT_TRUE(game::buyIslandUpgrade(*g, kEngine));
    EXPECT_EQ(g->progress.isleSouls, 190);

    // Every upgrade at its top: nothing more to buy, whatever the souls.
    g->progress.isleSouls = 5000;
    for (int i = 0; i < game::kIslandUpgradeCount; ++i) {
        // A cost of 0 means the top level is reached, not that the upgrade is free: buying must
        // still be refused.
        EXPECT_EQ(game::islandUpgradeCost(*g, i), 0) << i;
        EXPECT_FALSE(game::buyIslandUpgrade(*g, i)) << i;
    }
    EXPECT_EQ(g->progress.isleSouls, 5000);
    // Indices just outside 0..3 are refused instead of reaching into the upgrade array.
    EXPECT_FALSE(game::buyIslandUpgrade(*g, -1));
    EXPECT_FALSE(game::buyIslandUpgrade(*g, 4));

    // Each purchase went into the island file at once.
    g->island.loaded = false;
    game::loadIsland(*g);
    // The engine was bought twice, the others once.
    const std::uint8_t expected[4] = {1, 2, 1, 1};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(g->island.upgrades[i], expected[i]) << i;
}

TEST_F(IslandAltar, WhatCannotBePaidOrIsRefusedChangesNothing) {
    struct Case {
        const char* what;
        std::int32_t souls;
        game::NetMode net;
    };
    // The ship costs 100, so 99 is the nearest sum that fails, while the network cases have plenty
    // and fail on the mode alone.
    for (const Case& c : {Case{"one soul short", 99, game::NetMode::None},
                          Case{"a network game", 1000, game::NetMode::Host},
                          Case{"a network client", 1000, game::NetMode::Client}}) {
        SCOPED_TRACE(c.what);
        g->progress.isleSouls = c.souls;
        g->netSession.netMode = c.net;
        EXPECT_FALSE(game::buyIslandUpgrade(*g, kShip));
        // Training has its own price, 8 * level + 30, which 99 souls would cover up to level 8
        // (94), so the first case says nothing about the dog.
        if (c.net != game::NetMode::None) {
            EXPECT_FALSE(game::trainDog(*g));
        }
        EXPECT_EQ(g->progress.isleSouls, c.souls);
        EXPECT_EQ(g->island.upgrades[kShip], 0);
        EXPECT_FALSE(fs::exists(islandFile()));
    }
    g->netSession.netMode = game::NetMode::None;
}

TEST_F(IslandAltar, APurchaseThatCannotBeSavedKeepsTheSouls) {
    std::ofstream(islandFile(), std::ios::binary) << "wyspa=3\nodwiedziny=2\n";
    // A folder holding the temporary file's name makes opening that file fail, so the save breaks
    // while wyspa.txt itself stays readable.
    fs::create_directories(prefs.gameFolder() / "wyspa.txt.tmp");  // the island file cannot be written
    g->progress.isleSouls = 300;
    g->screen = game::Screen::InRun;
    // The garden costs 60 and 300 souls are there, so the failed save is what refuses it. Souls,
    // saved level, level in effect and file must all stay as they were.
    EXPECT_FALSE(game::buyIslandUpgrade(*g, kGarden));
    EXPECT_EQ(g->progress.isleSouls, 300);
    EXPECT_EQ(g->island.upgrades[kGarden], 0);
    EXPECT_EQ(g->sim.islandRun.upgradesInEffect[kGarden], 0);
    EXPECT_EQ(readFile(islandFile()), "wyspa=3\nodwiedziny=2\n");

    // Once the file can be written the same purchase goes through.
    fs::remove(prefs.gameFolder() / "wyspa.txt.tmp");
    EXPECT_TRUE(game::buyIslandUpgrade(*g, kGarden));
    EXPECT_EQ(g->progress.isleSouls, 240);
    EXPECT_NE(readFile(islandFile()).find("ulepszenie_ogrod=1\n"), std::string::npos);
}

TEST_F(IslandAltar, TheShrineAddsFivePercentRoundedHalfUp) {
    struct Case {
        std::int32_t xp, withShrine;
    };
    // Worked out: 30 gives 1.5 and rounds to 2, 10 gives 0.5 and rounds to 1, 9 gives 0.45 and
    // drops to 0. A negative amount gives 0, not a deduction.
    for (const Case c : {Case{100, 5}, Case{30, 2}, Case{10, 1}, Case{9, 0}, Case{0, 0}, Case{-40, 0}}) {
        g->island.upgrades[kShrine] = 0;
        EXPECT_EQ(g->shrineXpBonus(c.xp), 0) << c.xp;
        g->island.upgrades[kShrine] = 1;
        EXPECT_EQ(g->shrineXpBonus(c.xp), c.withShrine) << c.xp;
    }
    // The loop leaves the shrine at level 1, so the 0 here comes from the replay and not from a
    // missing shrine.
    g->replays.replayPlayer.playing = true;
    EXPECT_EQ(g->shrineXpBonus(100), 0) << "a replay earns nothing";
    g->replays.replayPlayer.playing = false;
}

TEST_F(IslandAltar, DogTrainingPricesTheNextLevelUpToFifty) {
    // The saved dog, outside a run: its level rises and its experience starts again.
    g->progress.petLevel = 49;
    g->progress.petXp = 17;
    // 8 * 49 + 30 = 422; the purchase is tried one soul below that and then at exactly that.
    EXPECT_EQ(game::dogTrainingCost(*g), 422);
    g->progress.isleSouls = 421;
    EXPECT_FALSE(game::trainDog(*g));
    g->progress.isleSouls = 422;
    EXPECT_TRUE(game::trainDog(*g));
    EXPECT_EQ(g->progress.isleSouls, 0);
    EXPECT_EQ(g->progress.petLevel, 50);
    EXPECT_EQ(g->progress.petXp, 0);
    EXPECT_EQ(game::dogTrainingCost(*g), 0);
    g->progress.isleSouls = 1000;
    EXPECT_FALSE(game::trainDog(*g)) << "no level above 50";

    // The live dog in play: exactly the experience to its next level, and the save follows it.
    g->progress.petLevel = 3;
    g->sim.requestedSeed = 7;
    g->startTownRun();
    game::HeroDog& dog = g->sim.heroes[0].dog;
    ASSERT_TRUE(dog.active);
    dog.level = 7;
    dog.xp = 5;
    EXPECT_EQ(game::dogTrainingCost(*g), 8 * 7 + 30) << "the live dog's level counts";
    g->progress.isleSouls = 1000;
    ASSERT_TRUE(game::trainDog(*g));
    EXPECT_EQ(dog.level, 8);
    EXPECT_EQ(g->progress.petLevel, 8);
    EXPECT_EQ(g->progress.petXp, dog.xp);
    EXPECT_EQ(g->progress.isleSouls, 1000 - 86);
    // The training is in the run's recording, so a replay gives the dog the same level.
    ASSERT_TRUE(g->replays.replayRecorder.recording);
    // Calling back() on an empty vector is undefined, so this has to stop the test first.
    ASSERT_FALSE(g->replays.replayRecorder.stream.empty());
    EXPECT_EQ(g->replays.replayRecorder.stream.back(), 'S');
}

TEST_F(IslandAltar, APurchaseInPlayActsAtOnceAndIsRecorded) {
    g->sim.requestedSeed = 7;
    g->startTownRun();
    ASSERT_TRUE(g->replays.replayRecorder.recording);
    // Starting the run may already have recorded something; clearing leaves only the bytes the
    // purchase adds.
    g->replays.replayRecorder.stream.clear();
    g->progress.isleSouls = 200;
    ASSERT_TRUE(game::buyIslandUpgrade(*g, kShip));
    // The run keeps its own levels apart from the saved ones in island.upgrades, and a purchase in
    // play has to raise both.
    EXPECT_EQ(g->sim.islandRun.upgradesInEffect[kShip], 1) << "the ship is there in this run";
    const std::vector<std::uint8_t> expected = {'U', 4, 1, 0, 0, 0};
    EXPECT_EQ(g->replays.replayRecorder.stream, expected);
    EXPECT_NE(g->frameState.noticeText.find("Latający statek"), std::string::npos) << g->frameState.noticeText;
}

// Each toggleAltarPanel call stands for one frame: it reads the latch and the hero's distance,
// opens, holds or closes the panel, and clears the keys it used up. The distances tried put the
// limit between 3 m, which opens it, and 4 m, which closes it.
TEST_F(IslandAltar, EOpensThePanelBesideTheAltarAndEscClosesItWithoutPausing) {
    testsupport::startIslandTown(*g, 31);
    g->screen = game::Screen::InRun;
    const glm::vec2 altar = game::altarPosition();
    testsupport::placeHero(*g, altar + glm::vec2(5.0f, 0.0f), g->groundHeight(altar));

    g->commandLatch.input.use = true;
    g->toggleAltarPanel();
    EXPECT_FALSE(g->menus.altarPanelOpen) << "5 m away";

    testsupport::placeHero(*g, altar + glm::vec2(3.0f, 0.0f), g->groundHeight(altar));
    clearKeys(g->commandLatch.input);
    g->commandLatch.input.use = true;
    g->toggleAltarPanel();
    ASSERT_TRUE(g->menus.altarPanelOpen);
    EXPECT_FALSE(g->commandLatch.input.use) << "the press opened the panel and does nothing else";

    // While it is open the hero stands still.
    clearKeys(g->commandLatch.input);
    g->commandLatch.input.move = {1.0f, 0.0f};
    g->commandLatch.input.jumpPressed = true;
    g->toggleAltarPanel();
    EXPECT_TRUE(g->menus.altarPanelOpen);
    EXPECT_EQ(g->commandLatch.input.move, glm::vec2(0.0f));
    EXPECT_FALSE(g->commandLatch.input.jumpPressed);
    EXPECT_FALSE(g->canUseBuildMode()) << "no building while the panel is open";

    clearKeys(g->commandLatch.input);
    g->commandLatch.input.pause = true;
    g->toggleAltarPanel();
    EXPECT_FALSE(g->menus.altarPanelOpen);
    EXPECT_FALSE(g->commandLatch.input.pause) << "Esc closed the panel and did not pause";

    // Walking away closes it too.
    clearKeys(g->commandLatch.input);
    g->commandLatch.input.use = true;
    g->toggleAltarPanel();
    ASSERT_TRUE(g->menus.altarPanelOpen);
    testsupport::placeHero(*g, altar + glm::vec2(4.0f, 0.0f), g->groundHeight(altar));
    clearKeys(g->commandLatch.input);
    // No key is down here, so distance alone closes the panel.
    g->toggleAltarPanel();
    EXPECT_FALSE(g->menus.altarPanelOpen);

    // In a network game the altar does not open.
    g->netSession.netMode = game::NetMode::Host;
    // At 1 m the hero is well within reach, which leaves the network mode as the only reason to
    // refuse.
    testsupport::placeHero(*g, altar + glm::vec2(1.0f, 0.0f), g->groundHeight(altar));
    g->commandLatch.input.use = true;
    g->toggleAltarPanel();
    EXPECT_FALSE(g->menus.altarPanelOpen);
    g->netSession.netMode = game::NetMode::None;
}

}  // namespace
