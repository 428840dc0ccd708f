// Burning and poison: the merge rules, the shared 0.5 s tick and its schedule in single
// precision, the fire spread with its hash roll and generations, the arcs and the ground marks.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "game/combat/burning.h"
#include "game/combat/combat_helpers.h"
#include "game/combat/enemy_grid.h"
#include "game/core/core_helpers.h"
#include "game/core/game.h"
#include "support/combat_scene.h"
#include "support/flat_world.h"
#include "support/progress_save_switch.h"

namespace {

using game::EnemyKind;
using game::EnemyState;
using testsupport::placeEnemy;

// The step all the tick and spread schedules below are counted in: 30 steps make the half second
// of a burn tick, 15 the quarter second of a spread pass.
constexpr float kDt = 1.0f / 60.0f;

class Burning : public testsupport::FlatWorldTest {
protected:
    void SetUp() override {
        FlatWorldTest::SetUp();
        // Room for 64 enemies up front, so that adding one does not reallocate the list and leave
        // references from enemyWithId dangling.
        game->sim.enemies.reserve(64);
    }

    // An enemy with that id at the point.
    EnemyState& enemyWithId(std::int32_t id, glm::vec2 at) {
        EnemyState& e = game->sim.enemies[static_cast<std::size_t>(placeEnemy(*game, EnemyKind::Skeleton, at))];
        e.id = id;
        return e;
    }

    // One spread pass over the enemies as they stand.
    void spreadOnce() {
        game::rebuildEnemyGrid(game->sim.grid, game->sim.enemies);
        // A step as long as the whole period makes the pass due within this one call, starting
        // from a timer of zero.
        spreadBurning(*game, game::kFireSpreadPeriod);
    }
};

// The arguments are the source's id, the target's id and the pass number. Swapping the ids gives
// another roll, so fire may pass from one enemy to another and not back in the same pass.
TEST(FireSpreadRoll, WorkedValuesAndRange) {
    EXPECT_NEAR(game::fireSpreadRoll(2, 1, 1), 0.168793f, 5e-7f);
    EXPECT_NEAR(game::fireSpreadRoll(1, 2, 1), 0.720089f, 5e-7f);
    EXPECT_EQ(game::hashUnit(0u), 0.0f);
    // A fixed seed keeps the sample the same in every run.
    std::mt19937 g(5);
    for (int i = 0; i < 10000; ++i) {
        const float u = game::hashUnit(static_cast<std::uint32_t>(g()));
        ASSERT_GE(u, 0.0f);
        // The upper bound is strict. The largest 32-bit values round up to 2^32 as a float, so a
        // plain division could give exactly 1.
        ASSERT_LT(u, 1.0f);
    }
}

// Time and strength merge separately. A burn with 5 s left at 10 per second, hit by one of 2 s at
// 20, goes on for 5 s at 20. The same table serves burn and poison, which must follow the same
// rule.
TEST(BurnMerge, StrongerTakesOverTheDpsAndCreditLongerKeepsTheTime) {
    const struct {
        const char* what;
        float oldTime, oldDps;
        float time, dps;
        float wantTime, wantDps;
        // The old effect belongs to hero 1 and the new one to hero 0, so 0 here means that the
        // credit changed hands.
        std::uint8_t wantSource;
    } cases[] = {
        {"a stronger, shorter burn", 5.0f, 10.0f, 2.0f, 20.0f, 5.0f, 20.0f, 0},
        {"a weaker, longer burn", 5.0f, 10.0f, 6.0f, 5.0f, 6.0f, 10.0f, 1},
        {"an equal burn takes the credit", 1.0f, 10.0f, 0.5f, 10.0f, 1.0f, 10.0f, 0},
        {"a weak burn on an enemy no longer burning", 0.0f, 50.0f, 1.0f, 5.0f, 1.0f, 5.0f, 0},
    };
    for (const auto& c : cases) {
        EnemyState e;
        e.burnTime = c.oldTime;
        // In the last case this is a leftover of 50 from a burn that has run out. It must not beat
        // the new burn of 5.
        e.burnDps = c.oldDps;
        e.burnSource = 1;
        // Any value but 0 would do: it makes the reset below visible.
        e.burnGeneration = 4;
        game::mergeBurn(e, c.time, c.dps, 0);
        EXPECT_EQ(e.burnTime, c.wantTime) << c.what;
        EXPECT_EQ(e.burnDps, c.wantDps) << c.what;
        EXPECT_EQ(e.burnSource, c.wantSource) << c.what;
        // A direct burn starts again at generation 0 even where the old strength and credit stay.
        EXPECT_EQ(e.burnGeneration, 0) << c.what;

        EnemyState p;
        p.poisonTime = c.oldTime;
        p.poisonDps = c.oldDps;
        p.poisonSource = 1;
        game::mergePoison(p, c.time, c.dps, 0);
        EXPECT_EQ(p.poisonTime, c.wantTime) << c.what;
        EXPECT_EQ(p.poisonDps, c.wantDps) << c.what;
        EXPECT_EQ(p.poisonSource, c.wantSource) << c.what;
    }
    EnemyState e;
    game::mergeBurn(e, 1.0f, 2.0f, -1);
    // No hero, passed as -1, is stored as 255 in the unsigned byte.
    EXPECT_EQ(e.burnSource, 255);
    e.slowTime = 2.0f;
    // A slow has only a time, and the longer one stays: 1 s leaves the 2 s alone, 3 s replaces
    // them.
    game::mergeSlow(e, 1.0f);
    EXPECT_EQ(e.slowTime, 2.0f);
    game::mergeSlow(e, 3.0f);
    EXPECT_EQ(e.slowTime, 3.0f);
}

TEST_F(Burning, AThreeSecondBurnTicksSevenTimesOnTheSingleStepSchedule) {
    testsupport::placeHero(*game, 0, {0.0f, 5.0f});
    EnemyState& e = enemyWithId(7, {0.0f, 0.0f});
    // Enough health to outlive every tick, as a dead enemy takes no more of them.
    e.hp = 1000.0f;
    game->sim.attackingHero = 0;
    game->sim.hitContext.burnTime = 3.0f;
    game->sim.hitContext.burnDps = 10.0f;
    // A hit of zero damage still passes on the burn in the hit context, so the health lost later
    // comes from the ticks alone.
    game->damageEnemy(e, 0.0f, {0.0f, 0.0f}, 0.0f, false);
    game->sim.hitContext = game::HitContext{};
    game->sim.attackingHero = -1;

    std::vector<int> ticks;
    // Four seconds, one more than the burn lasts, so a tick too many would show up in the list.
    for (int update = 1; update <= 240; ++update) {
        const float before = e.hp;
        tickEnemyBurnPoison(*game, e, kDt);
        if (e.hp != before) ticks.push_back(update);
    }
    // The first tick falls in the very first update, the later ones on multiples of 30, and the
    // last on update 180, just as the three seconds end. Listing the updates catches a rounding
    // slip of a single step, which a mere count could miss.
    EXPECT_EQ(ticks, (std::vector<int>{1, 30, 60, 90, 120, 150, 180}));
    // Seven ticks of 10 * 0.5 = 5 take 35. These numbers are exact in single precision, so plain
    // equality works.
    EXPECT_EQ(e.hp, 965.0f);
    EXPECT_EQ(e.burnTime, 0.0f);
    EXPECT_EQ(e.lastHitter, 0);
}

TEST_F(Burning, BurnTicksBeforePoisonAndATickOnTheDeadDoesNothing) {
    // Fifteen fangs would make a weapon hit draw from the combat stream and double at least once.
    // The ticks must do neither.
    testsupport::placeHero(*game, 0, {0.0f, 5.0f}).items[game::item::WolfFang] = 15;
    EnemyState& e = enemyWithId(3, {0.0f, 0.0f});
    e.hp = 20.0f;
    e.burnTime = 2.0f;
    e.burnDps = 10.0f;
    // The two sources differ from each other and from the attacking hero 0, so lastHitter tells
    // which tick came last.
    e.burnSource = 2;
    e.poisonTime = 2.0f;
    e.poisonDps = 6.0f;
    e.poisonSource = 3;
    game->sim.attackingHero = 0;  // a hero's weapon phase around the tick changes nothing in it
    const std::mt19937 before = game->sim.combatRng;

    tickEnemyBurnPoison(*game, e, kDt);
    EXPECT_EQ(e.hp, 12.0f);      // 5 from the burn, 3 from the poison, no crits
    EXPECT_EQ(e.lastHitter, 3);  // the poison was the last to hurt it
    EXPECT_EQ(e.hitFlash, 0.04f);
    // Comparing the generators compares their whole state, so even one number drawn by a tick
    // would fail here.
    EXPECT_EQ(game->sim.combatRng, before);
    // The attacker and the hit source must be back as they were, since the weapon phase around the
    // tick goes on using them.
    EXPECT_EQ(game->sim.attackingHero, 0);
    EXPECT_EQ(game->sim.hitContext.source, game::HitSource::Weapon);

    // The burn's tick kills: the poison's tick finds it dead and leaves even the credit alone.
    e.hp = 4.0f;
    // Zero makes the next update tick at once instead of half a second later.
    e.dotTick = 0.0f;
    tickEnemyBurnPoison(*game, e, kDt);
    // 4 - 5 = -1: health is not held at zero. Had the poison ticked too, it would be -4.
    EXPECT_EQ(e.hp, -1.0f);
    EXPECT_EQ(e.lastHitter, 2);

    // Without burn or poison the clock stands; slows and marks run out in every step.
    EnemyState calm;
    calm.dotTick = 0.3f;
    // Less than one step of about 0.0167 s, so the time has to stop at zero and not go below it.
    calm.slowTime = 0.01f;
    calm.vulnerableTime = 1.0f;
    tickEnemyBurnPoison(*game, calm, kDt);
    EXPECT_EQ(calm.dotTick, 0.3f);
    EXPECT_EQ(calm.slowTime, 0.0f);
    EXPECT_EQ(calm.vulnerableTime, 1.0f - kDt);
}

TEST_F(Burning, SpreadPassRunsFourTimesASecond) {
    std::vector<int> passes;
    for (int step = 1; step <= 60; ++step) {
        // The pass counter goes up with each pass even though this test places no enemies, which
        // makes it a handy witness.
        const std::uint32_t before = game->sim.fireSpreadTick;
        spreadBurning(*game, kDt);
        if (game->sim.fireSpreadTick != before) passes.push_back(step);
    }
    EXPECT_EQ(passes, (std::vector<int>{15, 30, 45, 60}));
}

TEST_F(Burning, FireSpreadRules) {
    // Ids 2 and 1 at tick 1 roll 0.1688: the fire jumps from 2 to 1, never from 1 to 2 (0.7201).
    struct Case {
        const char* what;
        std::int32_t sourceId, targetId;
        float sourceBurn;
        std::uint8_t sourceGeneration;
        float sourceStun, targetStun, targetRise, targetHeight, targetHp, distance;
        float targetBurn;
        std::uint8_t targetGeneration;
        bool lit;
    };
    // The first row is the one that lights, and the others change what their label names. The
    // distance of 0.9 is two skeleton radii of 0.45.
    const Case cases[] = {
        {"touching", 2, 1, 3.0f, 0, 0.0f, 0.0f, 0.0f, 0.0f, 100.0f, 0.9f, 0.0f, 0, true},
        {"the roll fails the other way round", 1, 2, 3.0f, 0, 0.0f, 0.0f, 0.0f, 0.0f, 100.0f, 0.9f, 0.0f, 0, false},
        {"generation 5 lights a sixth", 2, 1, 3.0f, 5, 0.0f, 0.0f, 0.0f, 0.0f, 100.0f, 0.9f, 0.0f, 0, true},
        {"generation 6 spreads no more", 2, 1, 3.0f, 6, 0.0f, 0.0f, 0.0f, 0.0f, 100.0f, 0.9f, 0.0f, 0, false},
        {"too little burn left", 2, 1, 0.29f, 0, 0.0f, 0.0f, 0.0f, 0.0f, 100.0f, 0.9f, 0.0f, 0, false},
        {"a stunned source", 2, 1, 3.0f, 0, 0.5f, 0.0f, 0.0f, 0.0f, 100.0f, 0.9f, 0.0f, 0, false},
        {"a stunned target", 2, 1, 3.0f, 0, 0.0f, 0.5f, 0.0f, 0.0f, 100.0f, 0.9f, 0.0f, 0, false},
        {"a rising target", 2, 1, 3.0f, 0, 0.0f, 0.0f, 0.5f, 0.0f, 100.0f, 0.9f, 0.0f, 0, false},
        {"a target a metre higher", 2, 1, 3.0f, 0, 0.0f, 0.0f, 0.0f, 1.0f, 100.0f, 0.9f, 0.0f, 0, true},
        {"a target more than a metre higher", 2, 1, 3.0f, 0, 0.0f, 0.0f, 0.0f, 1.01f, 100.0f, 0.9f, 0.0f, 0, false},
        {"a dead target", 2, 1, 3.0f, 0, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.9f, 0.0f, 0, false},
        {"just out of reach", 2, 1, 3.0f, 0, 0.0f, 0.0f, 0.0f, 0.0f, 100.0f, 1.36f, 0.0f, 0, false},
        {"a later generation is relit", 2, 1, 3.0f, 0, 0.0f, 0.0f, 0.0f, 0.0f, 100.0f, 0.9f, 1.0f, 2, true},
        {"the same generation is not", 2, 1, 3.0f, 1, 0.0f, 0.0f, 0.0f, 0.0f, 100.0f, 0.9f, 1.0f, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game->sim.enemies.clear();
        game->frameState.fireJumpArcs.clear();
        // The pass counter goes into the roll. From 0 the pass runs as number 1, the one the ids
        // were chosen for.
        game->sim.fireSpreadTick = 0;
        game->sim.fireSpreadTimer = 0.0f;
        EnemyState& source = enemyWithId(c.sourceId, {0.0f, 0.0f});
        source.burnTime = c.sourceBurn;
        source.burnDps = 10.0f;
        source.burnSource = 3;
        source.burnGeneration = c.sourceGeneration;
        source.stunTime = c.sourceStun;
        EnemyState& target = enemyWithId(c.targetId, {c.distance, 0.0f});
        target.stunTime = c.targetStun;
        target.riseTimer = c.targetRise;
        target.height = c.targetHeight;
        target.hp = c.targetHp;
        target.burnTime = c.targetBurn;
        // A target already burning gets a stronger burn, 20 against the 8 that would arrive, so
        // that strength and credit should stay its own.
        target.burnDps = c.targetBurn > 0.0f ? 20.0f : 0.0f;
        target.burnSource = c.targetBurn > 0.0f ? 1 : 255;
        target.burnGeneration = c.targetGeneration;

        spreadOnce();
        // Shows that a pass really ran, so an unlit target was refused by a rule and not merely
        // never looked at.
        EXPECT_EQ(game->sim.fireSpreadTick, 1u);
        const bool wasBurning = c.targetBurn > 0.0f;
        if (!c.lit) {
            EXPECT_EQ(target.burnTime, c.targetBurn);
            EXPECT_EQ(target.burnGeneration, c.targetGeneration);
            EXPECT_TRUE(game->frameState.fireJumpArcs.empty());
            continue;
        }
        // A lit enemy burns for 2.5 s whatever the source has left, here 3 s. The relit one goes
        // from 1 s up to the same 2.5 s.
        EXPECT_EQ(target.burnTime, 2.5f);
        // Each jump adds one: a source of generation 5 makes a 6, which cannot spread further. A
        // burn of generation 2 is relit by a 0, since 1 is lower, but not by a 1, which would only
        // bring 2 again.
        EXPECT_EQ(target.burnGeneration, c.sourceGeneration + 1);
        // A weaker fire only lengthens a stronger burn, and draws no arc to an enemy already burning.
        EXPECT_EQ(target.burnDps, wasBurning ? 20.0f : 8.0f);
        EXPECT_EQ(target.burnSource, wasBurning ? 1 : 3);
        ASSERT_EQ(game->frameState.fireJumpArcs.size(), wasBurning ? 0u : 1u);
        if (!wasBurning) {
            const game::FireJumpArc& arc = game->frameState.fireJumpArcs[0];
            EXPECT_EQ(arc.from, glm::vec3(0.0f, 0.7f * 1.5f, 0.0f));
            // The arc ends 0.9 above the target's own height, so for the target a metre up it ends
            // at 1.9.
            EXPECT_FLOAT_EQ(arc.to.y, c.targetHeight + 0.6f * 1.5f);
            EXPECT_EQ(arc.to.x, c.distance);
        }
    }
}

TEST_F(Burning, FireRunsAlongTheListWithinOnePass) {
    // Find an id that id 1 lights at tick 1.
    std::int32_t third = 3;
    while (game::fireSpreadRoll(1, third, 1) >= 0.3f) ++third;
    EnemyState& first = enemyWithId(2, {0.0f, 0.0f});
    first.burnTime = 3.0f;
    first.burnDps = 10.0f;
    enemyWithId(1, {0.9f, 0.0f});
    enemyWithId(third, {1.8f, 0.0f});  // out of the first one's reach
    // The enemies stand in the list in the order of the chain. The second is lit before its own
    // turn comes and can light the third in the same pass.
    spreadOnce();
    EXPECT_EQ(game->sim.enemies[1].burnGeneration, 1);
    EXPECT_EQ(game->sim.enemies[2].burnGeneration, 2);
    // Each jump keeps 0.8 of the strength: 10 * 0.8 * 0.8 = 6.4.
    EXPECT_FLOAT_EQ(game->sim.enemies[2].burnDps, 6.4f);
    EXPECT_EQ(game->frameState.fireJumpArcs.size(), 2u);
}

TEST_F(Burning, ArcsAreCappedAndNeverMadeHeadless) {
    for (bool headless : {true, false}) {
        game->sim.enemies.clear();
        game->sim.fireSpreadTick = 0;
        // With graphics the list starts full, so one more arc would break the cap. Headless it
        // starts empty and has to stay so.
        game->frameState.fireJumpArcs.assign(headless ? 0 : game::kFireJumpArcCap, game::FireJumpArc{});
        game->testSwitches.autotestHeadless = headless;
        EnemyState& source = enemyWithId(2, {0.0f, 0.0f});
        source.burnTime = 3.0f;
        enemyWithId(1, {0.9f, 0.0f});
        spreadOnce();
        // The arcs are only for show: neither a full list nor headless mode may change who catches
        // fire.
        EXPECT_EQ(game->sim.enemies[1].burnTime, 2.5f) << headless;  // lit all the same
        EXPECT_EQ(game->frameState.fireJumpArcs.size(), headless ? 0u : game::kFireJumpArcCap) << headless;
    }
}

TEST_F(Burning, GroundMarksKeepTheNewestFortyEight) {
    // One mark more than the cap, with x running from 0 to 48, so the mark at x = 0 has to go.
    for (int i = 0; i < 49; ++i) game->addGroundMark({static_cast<float>(i), 0.0f}, 1.0f);
    ASSERT_EQ(game->frameState.groundMarks.size(), game::kGroundMarkCap);
    EXPECT_EQ(game->frameState.groundMarks.front().position.x, 1.0f);
    EXPECT_EQ(game->frameState.groundMarks.back().position.x, 48.0f);
    EXPECT_EQ(game->frameState.groundMarks.back().size, 1.0f);
    EXPECT_EQ(game->frameState.groundMarks.back().age, 0.0f);
    EXPECT_EQ(game->frameState.groundMarks.back().flames, 1);

    game->testSwitches.autotestHeadless = true;
    game->frameState.groundMarks.clear();
    game->addGroundMark({0.0f, 0.0f}, 2.925f);
    EXPECT_TRUE(game->frameState.groundMarks.empty());
}

TEST_F(Burning, ARunStartsTheSpreadCountAnew) {
    testsupport::ProgressSaveSwitch saving{false};
    game->sim.requestedSeed = 3;
    // Values left over from an earlier run. The counter feeds the spread roll, so without the
    // reset a run from the same seed would spread its fires differently.
    game->sim.fireSpreadTick = 40;
    game->sim.fireSpreadTimer = 0.2f;
    game->resetRun(true);
    EXPECT_EQ(game->sim.fireSpreadTick, 0u);
    EXPECT_EQ(game->sim.fireSpreadTimer, 0.0f);
}

}  // namespace
