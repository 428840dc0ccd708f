// The rules of the world pass's second half without a GL context: which way an enemy faces and
// how its state tints it, which corpses are left to their ragdolls, which hero is tinted, how
// crystals and coins fade with distance and fog, the shooter's orb and the swing's trail, and
// the sphere fallbacks of missing effect models.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "game/combat/weapon_table.h"
#include "game/core/game.h"
#include "game/ui/render/render_helpers.h"
#include "game/ui/render/scene_pass.h"
#include "game/ui/render/scene_pass_effects.h"
#include "support/flat_world.h"

namespace {

using game::Game;

// The eye stands 20 units from the origin along the ground and 10 above it. The frustum is built
// from this point and the tests pass the same point to collectEnemyInstances, so the two agree.
const glm::vec3 kEye(0.0f, 10.0f, 20.0f);

// Fixture for calling the collectors directly: they fill the lists in game->frameState from
// game->sim, and the tests read those lists, so nothing has to be drawn.
class SceneEffects : public testsupport::FlatWorldTest {
protected:
    void SetUp() override {
        FlatWorldTest::SetUp();
        const glm::mat4 view = glm::lookAt(kEye, glm::vec3(0.0f), glm::vec3(0, 1, 0));
        updateFrustum(*game, glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 300.0f) * view);
    }

    // The single instance the enemy list makes of one enemy (kind 0, full set).
    engine::SkinnedInstance only(const game::EnemyState& enemy, glm::vec2 target = {0.0f, 0.0f}) {
        // assign replaces the whole enemy list, so a call inside a loop sees nothing of the case
        // before.
        game->sim.enemies.assign(1, enemy);
        game::collectEnemyInstances(*game, kEye, target);
        EXPECT_EQ(game->frameState.enemyInstances[0][0].size(), 1u);
        // EXPECT_EQ carries on after a failure, and the ASSERT macros cannot be used in a function
        // that returns a value, so an empty list yields a default instance instead of an index out
        // of range.
        return game->frameState.enemyInstances[0][0].empty() ? engine::SkinnedInstance{} : game->frameState.enemyInstances[0][0][0];
    }

    static game::EnemyState enemyAt(glm::vec2 at) {
        game::EnemyState e;
        e.id = 41;
        // Equal current and previous positions leave nothing to interpolate, and the zero facing
        // below makes the yaw come from a hero or the target unless a test sets one.
        e.position = e.prevPosition = at;
        e.facing = {0.0f, 0.0f};
        return e;
    }

    std::size_t spheres() const { return game->frameState.sphereBatch.size(); }
};

// The expected yaws are atan2(x, z), the second part of each vec2 being z. A hero at (5, 0) gives
// atan2(5, 0) = pi/2 and the target (0, -5) gives atan2(0, -5) = pi. The sign counts: -pi is the
// same heading but fails the comparison.
TEST_F(SceneEffects, AnEnemyFacesItsWayElseTheNearestLivingHeroElseTheTarget) {
    struct Case {
        const char* what;
        glm::vec2 facing;
        int hero;  // -1 none, else a living hero at (5, 0)
        glm::vec2 target;
        float yaw;
    };
    const float pi = 3.14159265f;
    const Case table[] = {
        {"its facing", {1.0f, 0.0f}, 0, {0.0f, -5.0f}, pi / 2.0f},
        {"a living hero", {0.0f, 0.0f}, 0, {0.0f, -5.0f}, pi / 2.0f},
        {"the target without a hero", {0.0f, 0.0f}, -1, {0.0f, -5.0f}, pi},
        {"yaw 0 when the target is where it stands", {0.0f, 0.0f}, -1, {0.0f, 0.0f}, 0.0f},
    };
    for (const Case& c : table) {
        // Each case starts from a fresh HeroState, so a hero joined for one row does not linger
        // into the rows that want none.
        game->sim.heroes[0] = game::HeroState{};
        if (c.hero >= 0) {
            game->sim.heroes[0].joined = true;
            game->sim.heroes[0].position = game->sim.heroes[0].prevPosition = {5.0f, 0.0f};
            game->frameState.heroDrawPos[0] = {5.0f, 0.0f};
        }
        game::EnemyState e = enemyAt({0.0f, 0.0f});
        e.facing = c.facing;
        EXPECT_NEAR(only(e, c.target)[0][3], c.yaw, 1e-3f) << c.what;
    }
    // A downed hero is not looked at.
    game->sim.heroes[0].down = true;
    EXPECT_NEAR(only(enemyAt({0.0f, 0.0f}), {0.0f, -5.0f})[0][3], pi, 1e-3f);
}

TEST_F(SceneEffects, EnemyTintsFollowTheStateRules) {
    // An enemy with no state on it supplies the base tint. The relative rows are measured against
    // it, so they do not depend on the base colour's own value.
    const engine::SkinnedInstance plain = only(enemyAt({0.0f, 0.0f}));
    const glm::vec3 base(plain[2]);
    struct Case {
        const char* what;
        float stun, burn, poison, vulnerable;
        glm::vec3 tint;  // the factor on the plain tint, or the absolute tint when stunned
        bool absolute;
        bool glows;
    };
    // Vulnerable multiplies the tint already there: burning red becomes 1.15 x 1.35 = 1.5525 and
    // stunned blue 1.4 x 0.75 = 1.05. Burn and poison do not combine, and stun replaces the base
    // tint as well as both of them.
    const Case table[] = {
        {"burning", 0, 1, 0, 0, {1.15f, 0.85f, 0.7f}, false, true},
        {"poisoned", 0, 0, 1, 0, {0.75f, 1.35f, 0.6f}, false, false},
        {"burning wins over poison", 0, 1, 1, 0, {1.15f, 0.85f, 0.7f}, false, true},
        {"vulnerable", 0, 0, 0, 1, {1.35f, 0.6f, 0.75f}, false, false},
        {"burning and vulnerable", 0, 1, 0, 1, {1.15f * 1.35f, 0.85f * 0.6f, 0.7f * 0.75f}, false, true},
        {"stunned: icy, neither burning nor poisoned", 1, 1, 1, 0, {0.55f, 0.85f, 1.4f}, true, false},
        {"stunned and vulnerable", 1, 0, 1, 1, {0.55f * 1.35f, 0.85f * 0.6f, 1.4f * 0.75f}, true, false},
    };
    for (const Case& c : table) {
        game::EnemyState e = enemyAt({0.0f, 0.0f});
        e.stunTime = c.stun;
        e.burnTime = c.burn;
        e.poisonTime = c.poison;
        e.vulnerableTime = c.vulnerable;
        const engine::SkinnedInstance got = only(e);
        const glm::vec3 expected = c.absolute ? c.tint : base * c.tint;
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[2][i], expected[i], 1e-5f) << c.what << " channel " << i;
        // The glow follows the same precedence as the tint: the stunned row with burn 1 expects
        // none.
        EXPECT_EQ(got[1][2] > 0.0f, c.glows) << c.what;
    }
}

// A corpse goes into the same per-kind list as the enemies until a ragdoll with its enemyId
// exists. The list has to be rebuilt on each collect, as an entry left from the first call would
// fail the last check.
TEST_F(SceneEffects, ACorpseWithARagdollIsLeftToTheRagdoll) {
    game::Corpse corpse;
    corpse.enemyId = 7;
    corpse.position = {1.0f, 0.0f};
    game->sim.corpses.assign(1, corpse);
    game::collectEnemyInstances(*game, kEye, {0.0f, 0.0f});
    EXPECT_EQ(game->frameState.enemyInstances[0][0].size(), 1u);

    game::Ragdoll ragdoll;
    ragdoll.enemyId = 7;
    game->sim.ragdolls.push_back(ragdoll);
    game::collectEnemyInstances(*game, kEye, {0.0f, 0.0f});
    EXPECT_TRUE(game->frameState.enemyInstances[0][0].empty());
}

TEST_F(SceneEffects, OnlySlotOneIsTintedWhenTheFirstTwoHeroesShareAClass) {
    const glm::vec3 warm(1.25f, 0.75f, 0.55f);
    for (int i = 0; i < 4; ++i) {
        game->sim.heroes[i].joined = true;
        game->sim.heroes[i].heroClass = 2;
    }
    EXPECT_EQ(game::heroTint(*game, 0), glm::vec3(1.0f));
    EXPECT_EQ(game::heroTint(*game, 1), warm);
    EXPECT_EQ(game::heroTint(*game, 2), glm::vec3(1.0f)) << "slots 2 and 3 are never tinted";
    EXPECT_EQ(game::heroTint(*game, 3), glm::vec3(1.0f));
    game->sim.heroes[1].furyTime = 1.0f;
    // Fury multiplies the slot's tint: (1.25 x 1.4, 0.75 x 0.8, 0.55 x 0.7) = (1.75, 0.6, 0.385).
    EXPECT_EQ(game::heroTint(*game, 1), warm * glm::vec3(1.4f, 0.8f, 0.7f));
    game->sim.heroes[1].heroClass = 3;
    EXPECT_EQ(game::heroTint(*game, 1), glm::vec3(1.4f, 0.8f, 0.7f));
    // Slot 1 gets class 2 back below, the same as slot 0, but a hero who has not joined does not
    // count as sharing it.
    game->sim.heroes[0].joined = false;
    game->sim.heroes[1].furyTime = 0.0f;
    game->sim.heroes[1].heroClass = 2;
    EXPECT_EQ(game::heroTint(*game, 1), glm::vec3(1.0f));
}

TEST_F(SceneEffects, CrystalsAndCoinsFadeWithDistanceAndFog) {
    EXPECT_FLOAT_EQ(game::pickupBrightness(0.0f, 13.0f, 0.06f, true), 1.0f);
    EXPECT_FLOAT_EQ(game::pickupBrightness(13.0f, 13.0f, 0.06f, true), 1.0f) << "neither fog nor distance yet";
    EXPECT_NEAR(game::pickupBrightness(40.0f, 13.0f, 0.0f, true), 0.08f, 1e-6f) << "the distance fade alone";
    EXPECT_NEAR(game::pickupBrightness(1000.0f, 13.0f, 0.06f, true), 0.08f, 1e-6f);
    // 31 m: the distance fade is smoothstep(0.5) = 0.5, the fog 1 - e^-(18 x 0.06)^2 = 0.6885.
    EXPECT_NEAR(game::pickupBrightness(31.0f, 13.0f, 0.06f, true), 1.0f - 0.92f * 0.68850f, 1e-4f);
    // Without the fog setting the fog starts 10 m later and is 0.45 as dense.
    for (float d : {15.0f, 25.0f, 31.0f, 60.0f})
        EXPECT_FLOAT_EQ(game::pickupBrightness(d, 13.0f, 0.06f, false),
                        game::pickupBrightness(d, 23.0f, 0.06f * 0.45f, true))
            << d;
}

// The expected values lie on 0.15 + 0.6 x (0.9 - windup), so the orb grows as the value falls:
// 0.65 gives 0.15 + 0.6 x 0.25 = 0.3. At 1.2 the line would reach -0.03, and a negative scale
// would mirror the sphere.
TEST_F(SceneEffects, TheShooterOrbGrowsAndNeverTurnsInsideOut) {
    EXPECT_NEAR(game::shooterWindupScale(0.9f), 0.15f, 1e-6f);
    EXPECT_NEAR(game::shooterWindupScale(0.65f), 0.3f, 1e-6f);
    EXPECT_NEAR(game::shooterWindupScale(0.4f), 0.45f, 1e-6f);
    EXPECT_EQ(game::shooterWindupScale(1.2f), 0.0f) << "a wind-up started above 0.9 is clamped, not negative";
}

TEST_F(SceneEffects, TheSwingTrailFollowsTheSweep) {
    struct Case {
        float halfArc, f;
        int count;
    };
    // The count is the steps reached plus one for the sphere at k = 0. The sweep is complete at f
    // = 0.4, so f = 0.2 reaches 4 of 8 steps and counts 5, while a wide arc ends at 17 + 1 = 18.
    const Case table[] = {
        {1.0f, 0.0f, 1},   // only the first sphere at the start
        {1.0f, 0.2f, 5},   // half the sweep: k = 0..4 of 8
        {1.0f, 0.4f, 9},   // the whole arc
        {1.0f, 0.9f, 9},   // and no more
        {2.5f, 1.0f, 18},  // wide swings use 17 steps
        {2.0f, 1.0f, 9},   // exactly 2 is not wide
    };
    for (const Case& c : table) EXPECT_EQ(game::swingTrailCount(c.halfArc, c.f), c.count) << c.halfArc << " " << c.f;
}

TEST_F(SceneEffects, MissingEffectModelsFallBackToSpheres) {
    game::PlayerProjectile bolt;
    bolt.kind = game::projectile::Bolt;
    bolt.dir = {1.0f, 0.0f};
    game->sim.playerProjectiles.push_back(bolt);
    game::PlayerProjectile dagger = bolt;
    dagger.kind = game::projectile::Dagger;  // a weapon effect: not drawn here
    game->sim.playerProjectiles.push_back(dagger);
    game->sim.heroes[0].joined = true;
    game->sim.heroes[0].weapons[game::weapon::SpinningSkulls].level = 1;  // two skulls
    game::XpGem coin;
    coin.kind = 1;
    coin.value = 12;
    game::XpGem crystal;
    crystal.value = 25;
    game->sim.xpGems = {coin, crystal};

    game::collectEffectInstances(*game, {0.0f, 0.0f});
    EXPECT_EQ(spheres(), 5u) << "bolt, two skulls, coin and crystal";
    for (const std::vector<engine::Instance>& batch : game->frameState.fxBatches) EXPECT_TRUE(batch.empty());
    // Index 0 is the bolt because the projectile is collected ahead of the skulls and gems;
    // another order in the collector would break these colour checks.
    const engine::Instance& boltSphere = game->frameState.sphereBatch[0];
    EXPECT_EQ(glm::vec3(boltSphere.extra), glm::vec3(0.78f, 0.55f, 1.0f));
    EXPECT_EQ(boltSphere.extra.w, 1.0f);

    // With the models loaded the same things go to their model batches.
    for (int row : {0, 4, 12, 13}) game->gpu.fxLoaded[row] = true;
    game->frameState.sphereBatch.clear();
    game::collectEffectInstances(*game, {0.0f, 0.0f});
    EXPECT_EQ(spheres(), 0u);
    EXPECT_EQ(game->frameState.fxBatches[0].size(), 1u);
    // Both skulls share one batch, while the crystal of value 25 lands in row 13 with the large
    // crystal colour checked below.
    EXPECT_EQ(game->frameState.fxBatches[4].size(), 2u);
    EXPECT_EQ(game->frameState.fxBatches[12].size(), 1u);
    EXPECT_EQ(game->frameState.fxBatches[13].size(), 1u);
    EXPECT_EQ(glm::vec3(game->frameState.fxBatches[13][0].extra), game->sim.world.lighting.largeCrystalColor) << "near: full brightness";
}

TEST_F(SceneEffects, EnemyShotsAndWindupsGoToTheSphereBatch) {
    struct Case {
        game::EnemyProjectileKind kind;
        std::size_t spheres;
    };
    const Case table[] = {
        {game::EnemyProjectileKind::NecromancerBolt, 1u},
        {game::EnemyProjectileKind::ArcherBolt, 2u},  // the fallback and the core
        {game::EnemyProjectileKind::CultistBolt, 5u},
        {game::EnemyProjectileKind::AshLordBolt, 5u},
    };
    for (const Case& c : table) {
        game::EnemyProjectile shot;
        shot.kind = static_cast<std::uint8_t>(c.kind);
        shot.direction = {0.0f, 1.0f};
        // One shot at a time, with the batch emptied before each collect, so that a count belongs
        // to a single projectile kind.
        game->sim.enemyProjectiles.assign(1, shot);
        game->frameState.sphereBatch.clear();
        game::collectEffectInstances(*game, {0.0f, 0.0f});
        EXPECT_EQ(spheres(), c.spheres) << static_cast<int>(c.kind);
    }
    game->sim.enemyProjectiles.clear();

    game::EnemyState cultist = enemyAt({0.0f, 0.0f});
    cultist.kind = static_cast<std::uint8_t>(game::EnemyKind::Cultist);
    cultist.facing = {0.0f, 1.0f};
    cultist.windup = 0.65f;
    game::EnemyState early = cultist;
    early.windup = 0.3f;  // too early for the orb
    game::EnemyState brute = cultist;
    brute.kind = static_cast<std::uint8_t>(game::EnemyKind::HornedBrute);  // no shooter
    game->sim.enemies = {cultist, early, brute};
    game->frameState.sphereBatch.clear();
    game::collectEffectInstances(*game, {0.0f, 0.0f});
    // ASSERT stops the test on a wrong count, since the next line indexes the batch.
    ASSERT_EQ(spheres(), 1u);
    const engine::Instance& orb = game->frameState.sphereBatch[0];
    EXPECT_EQ(glm::vec3(orb.extra), glm::vec3(0.45f, 1.0f, 0.2f));
    // The last matrix column is the position: facing (0, 1) moves the orb 0.5 along z. The scale
    // checked below is 0.3, the value shooterWindupScale gives for a wind-up of 0.65.
    EXPECT_NEAR(orb.model[3][2], 0.5f, 1e-5f) << "half a unit ahead";
    EXPECT_NEAR(orb.model[3][1], 1.3f, 1e-5f);
    EXPECT_NEAR(orb.model[0][0], 0.3f, 1e-5f);
}

}  // namespace
