// A whole single-player run, headless, from stage 1 to the Necromancer King's death: on every
// stage the teleporter awakens, the hero starts it, the boss rises through its intro, the arena
// holds the fight, the boss falls and the portal opens, and the party goes through the town to the
// next stage; on the lair the king comes and his death ends the run as a victory. The hero stays
// untouchable and takes the first card at each level-up, so the walk is about the run's flow; its
// state hash is pinned in every build type.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>

#include "game/combat/boss_arena.h"
#include "game/core/game.h"
#include "game/core/stage_flow.h"
#include "support/card_picks.h"
#include "support/progress_save_switch.h"

namespace {

using game::Game;

constexpr float kDt = 1.0f / 60.0f;

struct Walk {
    std::unique_ptr<Game> g;
    int steps = 0;
    int cardPicks = 0;

    void step(bool use) {
        g->sim.heroes[0].invulnerable = 1.0f;
        g->commandLatch.usePressed[0] = use ? 1 : 0;
        g->fixedStep(kDt, g->commandLatch.input);
        ++steps;
        cardPicks += testsupport::takeFirstCards(*g);
    }

    // Steps until the condition holds; false after the cap.
    bool until(const std::function<bool()>& done, int cap, bool use = false) {
        for (int i = 0; i < cap; ++i) {
            if (done()) return true;
            step(use);
        }
        return done();
    }
};

// The run's state hash when the king has fallen.
constexpr std::uint32_t kPinnedVictoryHash = 0xC1810234u;

TEST(RunToVictory, SinglePlayerRunEndsInVictoryWithThePinnedHash) {
    testsupport::ProgressSaveSwitch saving{false};
    Walk w;
    w.g = std::make_unique<Game>();
    w.g->sim.requestedSeed = 777001;
    w.g->startRun();
    Game& g = *w.g;
    const std::int32_t bossKillsBefore = g.progress.achievementCounters[2];
    const std::int32_t winsBefore = g.progress.achievementCounters[3];

    for (std::int32_t stage = 1; stage <= 3; ++stage) {
        SCOPED_TRACE(stage);
        ASSERT_EQ(g.sim.world.stage, stage);
        ASSERT_TRUE(w.until([&] { return !g.sim.world.teleporterHidden; }, 60 * 60 * 5));

        // Starting the teleporter calls the boss, who rises through the intro with the world held.
        g.sim.heroes[0].position = g.sim.world.teleporterPos;
        w.step(true);
        ASSERT_EQ(g.sim.world.teleporterState, static_cast<std::uint8_t>(game::TeleporterState::Charging));
        ASSERT_NE(g.trackedBoss(), nullptr);
        ASSERT_TRUE(w.until([&] { return g.sim.boss.bossIntro.active != 0; }, 60));
        ASSERT_TRUE(w.until([&] { return g.sim.boss.bossIntro.active == 0; }, 60 * 30));

        // Then the arena holds the fight around the teleporter until the boss falls.
        EXPECT_TRUE(game::bossArenaRunning(g.sim.boss));
        EXPECT_EQ(g.sim.boss.bossArena.centre, g.sim.world.teleporterPos);
        ASSERT_TRUE(w.until([&] { return g.sim.boss.bossId == 0; }, 60 * 60 * 10));
        EXPECT_FALSE(g.sim.victory);
        EXPECT_EQ(g.sim.simMode, game::SimMode::Running);

        // The charge completes and the exit opens. The exit leads through the town (the
        // merchant's camp: no stall models are loaded headless), whose own teleporter leads on.
        ASSERT_TRUE(w.until([&] { return g.sim.world.teleporterState == 2; }, 60 * 60 * 3));
        ASSERT_TRUE(w.until(
            [&] {
                g.sim.heroes[0].position = g.sim.world.teleporterPos;
                return g.sim.world.inTown;
            },
            600, true));
        EXPECT_EQ(g.sim.world.stage, stage);
        EXPECT_TRUE(g.sim.enemies.empty()) << "no monster comes into the town";
        ASSERT_TRUE(w.until(
            [&] {
                g.sim.heroes[0].position = g.sim.world.teleporterPos;
                return !g.sim.world.inTown;
            },
            600, true));
    }

    // The lair: the king comes by himself, and his death ends the run as a victory.
    ASSERT_EQ(g.sim.world.stage, 4);
    ASSERT_TRUE(g.sim.world.finalStage);
    ASSERT_TRUE(w.until([&] { return g.sim.boss.bossId != 0; }, 60 * 60 * 5));
    ASSERT_TRUE(w.until([&] { return g.sim.simMode == game::SimMode::RunOver; }, 60 * 60 * 10));
    EXPECT_TRUE(g.sim.victory);
    EXPECT_EQ(g.sim.boss.bossId, 0);
    EXPECT_EQ(g.progress.achievementCounters[2], bossKillsBefore + 4) << "three bosses and the king";
    EXPECT_EQ(g.progress.achievementCounters[3], winsBefore + 1);
    EXPECT_GE(w.cardPicks, 20) << "the levels gained became cards";

    const std::uint32_t hash = g.stateHash();
    EXPECT_EQ(hash, kPinnedVictoryHash) << "0x" << std::hex << hash << std::dec << " after " << w.steps << " steps";
}

}  // namespace
