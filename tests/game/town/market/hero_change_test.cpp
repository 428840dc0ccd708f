// A change of hero class at the fountain as the step makes it: which step commands change a
// class, what the changed hero keeps, that nothing of it is recorded but the command itself, and
// that a recorded change plays back in agreement.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/records/byte_append.h"
#include "game/records/records_helpers.h"
#include "game/records/replay_classes.h"
#include "game/records/replay_stream.h"
#include "game/town/town_helpers.h"
#include "support/flat_world.h"
#include "support/progress_save_switch.h"

namespace {

using game::Game;

constexpr float kDt = 1.0f / 60.0f;

class HeroChangeStep : public testsupport::FlatWorldTest {
protected:
    void SetUp() override {
        FlatWorldTest::SetUp();
        game->sim.world.inTown = true;
        game->sim.world.stage = 0;
        for (int slot = 0; slot < 3; ++slot) {
            game->sim.heroClasses[slot] = 0;
            game->spawnHero(slot);
        }
    }
};

TEST_F(HeroChangeStep, OnlyAHeroChangeByteInTheTownBeforeTheRunChangesAJoinedHero) {
    struct Case {
        const char* what;
        bool inTown;
        int stage;
        std::uint8_t extra;
        int slot;
        int classAfter;
    };
    const Case cases[] = {
        {"64 + 2 in the town before the run", true, 0, 66, 1, 2},
        {"64 + 3 for the third hero", true, 0, 67, 2, 3},
        {"a card index", true, 0, 2, 0, 0},
        {"no extra", true, 0, 255, 0, 0},
        {"one past the classes", true, 0, 68, 0, 0},
        {"the town between stages", true, 1, 66, 0, 0},
        {"on a stage, asked for in the town", false, 1, 66, 0, 0},
        {"a hero who has not joined", true, 0, 66, 3, 0},
    };
    for (const Case& c : cases) {
        for (int slot = 0; slot < game::kHeroSlots; ++slot) {
            if (game->sim.heroes[slot].joined) changeHeroClass(*game, slot, 0);
            game->sim.stepInputs[slot] = game::InputCommand{};
        }
        game->sim.world.inTown = c.inTown;
        game->sim.world.stage = c.stage;
        game->sim.stepInputs[c.slot].extra = c.extra;
        game->applyHeroChangeCommands();
        EXPECT_EQ(game->sim.heroes[c.slot].heroClass, c.classAfter) << c.what;
        EXPECT_EQ(game->sim.heroes[3].joined, false) << c.what;
    }
}

TEST_F(HeroChangeStep, TheChangedHeroKeepsItsPlaceViewAndNoticeAndRecordsNoJoin) {
    game::HeroState& before = game->sim.heroes[1];
    before.position = {3.0f, -2.0f};
    before.prevPosition = {2.9f, -2.1f};
    before.height = 0.4f;
    before.prevHeight = 0.3f;
    before.floorHeight = 0.25f;
    before.facing = {0.6f, 0.8f};
    before.gold = 77;
    before.hp = 5.0f;
    before.dog.active = true;
    game->frameState.heroCameras[1].yaw = 1.25f;
    game->frameState.heroCameras[1].pitch = 0.9f;
    game->frameState.heroCameras[1].distance = 6.5f;
    game->frameState.noticeText = "Sklep";
    game->frameState.noticeTimer = 1.75f;
    game->replays.replayRecorder.recording = true;
    const std::vector<std::uint8_t> recorded = game->replays.replayRecorder.stream;

    changeHeroClass(*game, 1, 1);

    const game::HeroState& after = game->sim.heroes[1];
    EXPECT_TRUE(after.joined);
    EXPECT_EQ(after.heroClass, 1);
    EXPECT_EQ(game->sim.heroClasses[1], 1);
    EXPECT_EQ(after.position, glm::vec2(3.0f, -2.0f));
    EXPECT_EQ(after.prevPosition, glm::vec2(2.9f, -2.1f));
    EXPECT_EQ(after.height, 0.4f);
    EXPECT_EQ(after.prevHeight, 0.3f);
    EXPECT_EQ(after.floorHeight, 0.25f);
    EXPECT_EQ(after.facing, glm::vec2(0.6f, 0.8f));
    EXPECT_EQ(game->frameState.heroCameras[1].yaw, 1.25f);
    EXPECT_EQ(game->frameState.heroCameras[1].pitch, 0.9f);
    EXPECT_EQ(game->frameState.heroCameras[1].distance, 6.5f);
    EXPECT_EQ(after.invulnerable, 1.0f);
    // The rest is the new class's record: its start weapon and full health, the old gold gone.
    const game::HeroClassInfo& knight = game::heroClassInfo(1);
    EXPECT_EQ(after.weapons[knight.startWeapon].level, 1);
    EXPECT_EQ(after.weapons[game::heroClassInfo(0).startWeapon].level, 0);
    EXPECT_EQ(after.hp, after.maxHp);
    EXPECT_NE(after.gold, 77);
    // The notice is the change's, not the spawn's; the step recorded nothing of its own.
    EXPECT_NE(game->frameState.noticeText.find(engine::tr("Rycerz")), std::string::npos);
    EXPECT_EQ(game->frameState.noticeTimer, 3.0f);
    EXPECT_EQ(game->replays.replayRecorder.stream, recorded);
    EXPECT_TRUE(game->replays.replayRecorder.recording);

    // The present class changes nothing at all.
    game->sim.heroes[1].invulnerable = 0.0f;
    game->frameState.noticeText = "x";
    changeHeroClass(*game, 1, 1);
    EXPECT_EQ(game->sim.heroes[1].invulnerable, 0.0f);
    EXPECT_EQ(game->frameState.noticeText, "x");
}

TEST_F(HeroChangeStep, TheDogComesAlongBehindTheHero) {
    game->progress.petEnabled = true;
    changeHeroClass(*game, 0, 2);  // a fresh record of slot 0 brings the saved dog
    game::HeroState& hero = game->sim.heroes[0];
    ASSERT_TRUE(hero.dog.active);
    hero.position = {5.0f, 5.0f};
    hero.facing = {1.0f, 0.0f};
    changeHeroClass(*game, 0, 3);
    EXPECT_EQ(game->sim.heroes[0].dog.position, glm::vec2(3.8f, 5.0f));
    EXPECT_EQ(game->sim.heroes[0].dog.prevPosition, glm::vec2(3.8f, 5.0f));
    EXPECT_EQ(game->sim.heroes[0].dog.height, game->groundHeight({3.8f, 5.0f}));
}

// A town run whose hero changes class at the fountain: the request reaches the step through the
// hero's command, the recording carries it, and the recording plays back in agreement.
TEST(HeroChangeRun, TheChangeRidesInTheRecordedCommandAndPlaysBackInAgreement) {
    testsupport::ProgressSaveSwitch saving{false};
    auto g = std::make_unique<Game>();
    g->sim.requestedSeed = 313;
    g->menus.menuHeroClass[0] = 0;
    g->startTownRun();
    ASSERT_TRUE(g->replays.replayRecorder.recording);
    for (int i = 0; i < 30; ++i) g->fixedStep(kDt, g->commandLatch.input);

    g->requestHeroChange(0, 2);
    g->fixedStep(kDt, g->commandLatch.input);
    EXPECT_EQ(g->sim.heroes[0].heroClass, 2);
    EXPECT_EQ(g->sim.stepInputs[0].extra, 66);
    EXPECT_EQ(g->commandLatch.pendingExtra[0], -1);
    for (int i = 0; i < 60; ++i) g->fixedStep(kDt, g->commandLatch.input);
    EXPECT_EQ(g->sim.stepInputs[0].extra, 255) << "the byte rides in one command only";

    // The header keeps the class the run started with; the change is in the stream, which the
    // run save and the replay list read for the class played.
    game::RunSetup setup = g->replays.replayRecorder.setup;
    EXPECT_EQ(setup.heroClasses[0], 0);
    std::vector<std::uint8_t> stream = g->replays.replayRecorder.stream;
    EXPECT_EQ(game::playedHeroClasses(setup, stream)[0], 2);
    const std::uint32_t steps = g->replays.replayRecorder.stepCounter;
    const std::uint32_t hash = g->stateHash();
    stream.push_back(game::replay_tag::kEnd);
    game::appendU32(stream, steps);
    game::appendU32(stream, hash);

    auto watcher = std::make_unique<Game>();
    ASSERT_TRUE(startPlayback(*watcher, setup, stream));
    for (int i = 0; i < 400 && !watcher->replays.replayPlayer.ended; ++i) watcher->fixedStep(kDt, watcher->commandLatch.input);
    EXPECT_TRUE(watcher->replays.replayPlayer.ended);
    EXPECT_FALSE(watcher->replays.replayPlayer.desynchronised) << watcher->replays.replayPlayer.desyncReason;
    EXPECT_EQ(watcher->sim.heroes[0].heroClass, 2);
    EXPECT_EQ(watcher->stateHash(), hash);
}

}  // namespace
