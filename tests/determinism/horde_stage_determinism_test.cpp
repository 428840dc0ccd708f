// Three minutes of stage 1 with a scripted hero on the hand-made stage: the spawn director keeps
// the population near its target, squads form, the graves open, and two runs with
// one seed agree on the state hash every 30 steps. The final hash is pinned, so that the Release
// and the Debug build are held to the same bits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "game/core/game.h"
#include "support/card_picks.h"
#include "support/horde_stage.h"
#include "support/progress_save_switch.h"

namespace {

using game::Game;

constexpr float kDt = 1.0f / 60.0f;
constexpr int kSteps = 3 * 60 * 60;  // three minutes
constexpr int kHashEvery = 30;

struct PopulationSample {
    float target = 0.0f;  // the difficulty's population at the sample
    int near = 0;         // enemies counted near the heroes
};

struct HordeRun {
    std::vector<std::uint32_t> hashes;
    std::vector<PopulationSample> samples;  // one every 30 s
    int mostSquads = 0;                     // active squads at once
    int mostMembers = 0;                    // members of one squad at once
    int risenSeen = 0;                      // enemies seen climbing out of a grave
    bool graveNotice = false;
};

// The hero walks a wide loop at about the skeletons' pace, turning slowly, and stops for five
// seconds now and then. Twice a second the enemies within 3 m of him fall (the stand-in for his
// weapons), so the director has losses to make good.
void scriptHero(Game& g, int step) {
    const int phase = step % 1500;
    const bool standing = phase >= 1200;
    g.commandLatch.input.move = standing ? glm::vec2{0.0f, 0.0f} : glm::vec2{0.0f, 0.4f};
    g.frameState.heroCameras[0].yaw = static_cast<float>(step) * 0.0008f;
    if (step % 30 != 0) return;
    const glm::vec2 hero = g.sim.heroes[0].position;
    for (game::EnemyState& e : g.sim.enemies) {
        const float dx = e.position.x - hero.x;
        const float dz = e.position.y - hero.y;
        if (dx * dx + dz * dz < 9.0f) e.hp = 0.0f;
    }
}

// Near as the director counts it: not yet far, or within 80 m of the hero outside the caves.
int nearCount(const Game& g) {
    int near = 0;
    const glm::vec2 hero = g.sim.heroes[0].position;
    for (const game::EnemyState& e : g.sim.enemies) {
        const float dx = e.position.x - hero.x;
        const float dz = e.position.y - hero.y;
        if (e.farTime <= 0.0f || (dx * dx + dz * dz < 6400.0f && e.position.x <= game::kCaveZoneX)) ++near;
    }
    return near;
}

HordeRun runStage(std::int32_t seed) {
    auto g = testsupport::makeHordeStage(seed, 1);
    g->heroesInvulnerable = true;  // the loop lasts the whole three minutes

    HordeRun run;
    std::int32_t lastRisingId = 0;
    for (int step = 0; step < kSteps; ++step) {
        scriptHero(*g, step);
        testsupport::takeFirstCards(*g);
        g->fixedStep(kDt, g->commandLatch.input);

        int active = 0;
        for (const game::EnemySquad& squad : g->sim.director.squads) {
            if (!squad.active) continue;
            ++active;
            run.mostMembers = std::max(run.mostMembers, static_cast<int>(squad.members));
        }
        run.mostSquads = std::max(run.mostSquads, active);
        for (const game::EnemyState& e : g->sim.enemies) {
            if (e.riseTimer > 0.0f && e.id > lastRisingId) {
                lastRisingId = e.id;
                ++run.risenSeen;
            }
        }

        if ((step + 1) % kHashEvery == 0) run.hashes.push_back(g->stateHash());
        if ((step + 1) % 1800 == 0) {
            PopulationSample sample;
            sample.target = g->enemyDifficulty().population;
            sample.near = nearCount(*g);
            run.samples.push_back(sample);
        }
    }
    run.graveNotice = g->sim.director.graveNoticeShown != 0;
    return run;
}

// The final state hash of the three minutes.
constexpr std::uint32_t kPinnedHordeHash = 0x2D161E23u;

TEST(HordeStage, ThreeMinutesFollowThePopulationFormSquadsRaiseGravesAndRepeat) {
    testsupport::ProgressSaveSwitch saving{false};
    const HordeRun first = runStage(91357);
    const HordeRun second = runStage(91357);

    ASSERT_EQ(first.hashes.size(), static_cast<std::size_t>(kSteps / kHashEvery));
    for (std::size_t i = 0; i < first.hashes.size(); ++i)
        ASSERT_EQ(first.hashes[i], second.hashes[i]) << "hashes part at step " << (i + 1) * kHashEvery;

    // The near population keeps up with its target as the target grows (18 at the start, 144
    // at three minutes). Graves may overshoot it by 15 %, and the distant packs the hero walks
    // into join it, so it may stand well above the target for a while, never far below.
    ASSERT_EQ(first.samples.size(), 6u);
    for (std::size_t i = 0; i < first.samples.size(); ++i) {
        const PopulationSample& s = first.samples[i];
        EXPECT_GE(static_cast<float>(s.near), 0.8f * s.target) << "sample " << i;
        EXPECT_LE(static_cast<float>(s.near), 2.0f * s.target + 10.0f) << "sample " << i;
    }
    EXPECT_GT(first.samples.back().target, first.samples.front().target);

    // Stage 1 sends its recruits one at a time: squads form and gather members, though few grow
    // to the four a manoeuvre needs (the squad tests drive those).
    EXPECT_GE(first.mostSquads, 2);
    EXPECT_GE(first.mostMembers, 2);
    EXPECT_GT(first.risenSeen, 0);
    EXPECT_TRUE(first.graveNotice);

    EXPECT_EQ(first.hashes.back(), kPinnedHordeHash) << "0x" << std::hex << first.hashes.back();
}

}  // namespace
