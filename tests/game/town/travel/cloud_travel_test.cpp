// Leaving the town through the clouds: when a jump counts, when the party leaves, where the heroes
// drop from and what their landing does.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/text/translate.h"
#include "game/combat/combat_records.h"
#include "game/core/game.h"
#include "game/town/travel/cloud_travel.h"
#include "game/town/town_helpers.h"
#include "tests/support/flat_world.h"
#include "tests/support/progress_save_switch.h"

namespace {

// The step length for the falls below: 60 steps to the second, so 1.2 s is about 72 steps.
constexpr float kDt = 1.0f / 60.0f;

class CloudTravel : public testsupport::FlatWorldTest {
protected:
    // Puts the game in the town at stage 0, which makes a departure visible as stage 1. The island
    // mode is what lets the jump check act at all; the tests that need ordinary ground set it back
    // to 0.
    void SetUp() override {
        FlatWorldTest::SetUp();
        game->sim.runSeed = 9u;
        game->sim.world.stage = 0;
        game->sim.world.inTown = true;
        game->sim.world.terrain.islandMode = 1;
        game->sim.world.terrain.version += 1;
    }

    // Steps the jumped heroes' fall (the movement's cloud rules) and then the jump check, until the
    // party leaves or the step limit is reached; returns the steps taken, -1 when it did not leave.
    int fallUntilDeparture(int limit) {
        // Counting from 1 makes the result the number of checks made, the departing one included.
        // Returning at once also leaves the heroes where the launch put them, with no further
        // movement step.
        for (int i = 1; i <= limit; ++i) {
            for (int p = 0; p < game::kHeroSlots; ++p) {
                // An empty command means no steering, so the heroes just fall.
                if (game->sim.heroes[p].joined) game->moveHero(p, game::InputCommand(), kDt);
            }
            if (checkCloudJump(*game)) return i;
        }
        return -1;
    }

    // Held as a member so that the switch stays off for the whole of each test, departures
    // included.
    testsupport::ProgressSaveSwitch saving{false};
};

// Follows one hero from the edge of the jump height through the wait to the drop over the next
// stage. The height limit is strict, and the check that first finds him below it marks the jump
// with a clock of 0 and does not leave yet.
TEST_F(CloudTravel, OneHeroLeavesOnceBelowTheJumpHeightAndAfterTheWait) {
    game::HeroState& h = game->sim.heroes[0];
    h.joined = true;
    h.grounded = false;

    // -14 m itself is not below the town's edge.
    h.height = -14.0f;
    EXPECT_FALSE(checkCloudJump(*game));
    EXPECT_FALSE(h.cloudRise);
    h.height = -14.001f;
    EXPECT_FALSE(checkCloudJump(*game));
    // Without the mark there is no wait to measure, so the test stops here if it is missing.
    ASSERT_TRUE(h.cloudRise);
    EXPECT_EQ(h.cloudTime, 0.0f);
    EXPECT_TRUE(game->frameState.noticeText.empty()) << "no notice with one hero";

    // The party leaves in the first check that finds the fall at least 1.2 s old.
    const int steps = fallUntilDeparture(200);
    ASSERT_GT(steps, 0);
    // The fall's clock is rebuilt by repeated addition, as a multiplication would round
    // differently. One step before the departure it must still be under 1.2 s and with one more
    // step it must have reached it.
    float clock = 0.0f;
    for (int i = 0; i < steps - 1; ++i) clock += kDt;
    EXPECT_LT(clock, game::kCloudWaitSeconds);
    EXPECT_GE(clock + kDt, game::kCloudWaitSeconds);

    // On to stage 1, dropped from 42 m above its ground at the line-up point.
    EXPECT_EQ(game->sim.world.stage, 1);
    EXPECT_FALSE(game->sim.world.inTown);
    EXPECT_FALSE(h.cloudRise);
    EXPECT_TRUE(h.cloudLanding);
    EXPECT_EQ(h.position, glm::vec2(0.0f, 0.0f));
    EXPECT_EQ(h.height, game->groundHeight(h.position) + 42.0f);
    EXPECT_EQ(game->frameState.cloudWhiteout, 1.0f);
}

// The departure needs a jump and a full wait from each joined hero. The first hero's clock is
// pushed far ahead, so the second hero's wait alone decides when they go.
TEST_F(CloudTravel, TwoHeroesLeaveOnlyWhenBothHaveJumpedAndFallen) {
    game->sim.heroes[0].joined = true;
    game->sim.heroes[1].joined = true;
    game->sim.heroes[1].position = {5.0f, 0.0f};
    game->sim.heroes[0].height = -20.0f;
    EXPECT_FALSE(checkCloudJump(*game));
    EXPECT_TRUE(game->sim.heroes[0].cloudRise);
    // The expected notice is built from the same translated format, so the test holds in whatever
    // language is loaded. Slot 0 is shown to the players as number 1.
    EXPECT_EQ(game->frameState.noticeText, [] {
        char text[96];
        std::snprintf(text, sizeof text, engine::tr("Gracz %d skoczył w chmury"), 1);
        return std::string(text);
    }());

    // The first waits, however long, while the second stands (even downed).
    game->sim.heroes[1].down = true;
    // 30 s is far beyond the 1.2 s wait, so what holds the party back is the hero still standing.
    game->sim.heroes[0].cloudTime = 30.0f;
    EXPECT_FALSE(checkCloudJump(*game));
    EXPECT_EQ(game->sim.world.stage, 0);

    game->sim.heroes[1].down = false;
    game->sim.heroes[1].height = -14.5f;
    game->sim.heroes[1].grounded = false;
    EXPECT_FALSE(checkCloudJump(*game));
    EXPECT_TRUE(game->sim.heroes[1].cloudRise);
    const int steps = fallUntilDeparture(200);
    // 1.2 s x 60 steps is 72. The test takes 72 as a lower bound, since adding up rounded steps
    // may need one more to reach the limit.
    EXPECT_GE(steps, 72) << "the second hero's own 1.2 s";
    EXPECT_EQ(game->sim.world.stage, 1);
}

// The hero is well below -14 m, so the missing island mode alone keeps the check from marking a
// jump.
TEST_F(CloudTravel, BelowTheJumpHeightOutsideTheTownIsNoJump) {
    game->sim.world.terrain.islandMode = 0;
    game->sim.heroes[0].joined = true;
    game->sim.heroes[0].height = -40.0f;
    EXPECT_FALSE(checkCloudJump(*game));
    EXPECT_FALSE(game->sim.heroes[0].cloudRise);
}

// Launches the same party twice, first with no flag set and then with all four. The first call
// must still clear the old fall clocks, though it drops nobody and leaves the screen clear.
TEST_F(CloudTravel, TheLaunchStacksThePartyThreeMetresApart) {
    for (int p = 0; p < game::kHeroSlots; ++p) {
        game->sim.heroes[p].joined = true;
        game->sim.heroes[p].position = {1.5f * static_cast<float>(p), 0.0f};
        game->sim.heroes[p].cloudTime = 2.0f;
    }
    const std::uint8_t none[game::kHeroSlots] = {0, 0, 0, 0};
    game->launchIntoClouds(none);
    EXPECT_EQ(game->frameState.cloudWhiteout, 0.0f) << "nobody launched, no white-out";
    for (const game::HeroState& h : game->sim.heroes) EXPECT_FALSE(h.cloudLanding);
    EXPECT_EQ(game->sim.heroes[2].cloudTime, 0.0f);

    // The flags go by hero slot. These lists and the heights below are written out for four slots;
    // a further slot would get 0 in them and need its own entries.
    const std::uint8_t all[game::kHeroSlots] = {1, 1, 1, 1};
    game->launchIntoClouds(all);
    // Each slot starts 3 m above the one before: 42 + 3 x 3 = 51 m for the last.
    const float above[game::kHeroSlots] = {42.0f, 45.0f, 48.0f, 51.0f};
    for (int p = 0; p < game::kHeroSlots; ++p) {
        const game::HeroState& h = game->sim.heroes[p];
        const float ground = game->groundHeight(h.position);
        EXPECT_EQ(h.height - ground, above[p]) << p;
        // The previous height moves along, so the lift into the sky does not count as a movement
        // within one step.
        EXPECT_EQ(h.prevHeight, h.height);
        EXPECT_EQ(h.floorHeight, ground);
        EXPECT_EQ(h.verticalSpeed, -14.0f);
        EXPECT_FALSE(h.grounded);
        // The protection outlasts the drop: even at a steady 14 m/s the highest hero needs 51 /
        // 14, about 3.6 s.
        EXPECT_EQ(h.invulnerable, 4.0f);
        EXPECT_TRUE(h.cloudLanding);
    }
    EXPECT_EQ(game->frameState.cloudWhiteout, 1.0f);
}

// The stage change drops just the heroes marked as jumpers: hero 1 falls from the sky at his
// line-up point while hero 0 stands on the ground.
TEST_F(CloudTravel, ANextStageWithoutJumpersDropsNobodyFromTheSky) {
    game->sim.heroes[0].joined = true;
    game->sim.heroes[1].joined = true;
    game->sim.heroes[1].cloudRise = true;  // only hero 1 had jumped
    game->nextStage();
    EXPECT_FALSE(game->sim.heroes[0].cloudLanding);
    EXPECT_TRUE(game->sim.heroes[0].grounded);
    EXPECT_TRUE(game->sim.heroes[1].cloudLanding);
    EXPECT_EQ(game->sim.heroes[1].position, glm::vec2(1.5f, 0.0f));

    // A second game without any jumper shows that an ordinary stage change brings no white-out
    // either.
    auto plain = testsupport::makeFlatWorldGame();
    plain->sim.heroes[0].joined = true;
    plain->nextStage();
    EXPECT_FALSE(plain->sim.heroes[0].cloudLanding);
    EXPECT_EQ(plain->frameState.cloudWhiteout, 0.0f);
}

TEST_F(CloudTravel, TheLandingAfterTheDropBurstsOnce) {
    game->sim.world.terrain.islandMode = 0;
    game::HeroState& h = game->sim.heroes[0];
    h.joined = true;
    const std::uint8_t flags[game::kHeroSlots] = {1, 0, 0, 0};
    game->launchIntoClouds(flags);
    int steps = 0;
    // The bound of 600 steps is 10 s, well over the 3 s that 42 m take at 14 m/s, so a hero who
    // never lands fails the test instead of hanging it.
    while (!h.grounded && steps < 600) {
        game->moveHero(0, game::InputCommand(), kDt);
        ++steps;
    }
    ASSERT_TRUE(h.grounded);
    EXPECT_FALSE(h.cloudLanding);
    // The count is asserted because the next lines read the first effect.
    ASSERT_EQ(game->sim.combatEffects.size(), 1u);
    EXPECT_EQ(game->sim.combatEffects[0].kind, game::combat_effect::Ring);
    EXPECT_EQ(game->sim.combatEffects[0].size, 7.0f);
    EXPECT_FALSE(game->sim.particles.empty());

    // A later landing is an ordinary one.
    h.verticalSpeed = 8.0f;
    h.grounded = false;
    h.height += 0.5f;
    for (int i = 0; i < 120 && !h.grounded; ++i) game->moveHero(0, game::InputCommand(), kDt);
    EXPECT_EQ(game->sim.combatEffects.size(), 1u);
}

}  // namespace
