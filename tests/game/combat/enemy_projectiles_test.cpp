// Enemy projectiles on the flat test world (the cap, the flight and its end, hits on the first
// hero, the jump under a bolt, the shooters' shot, the stone skulls' catch) and the telegraphs
// drawn through the recording stand-in of the GL entry points.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "game/combat/boss_hazards.h"
#include "game/combat/bosses.h"
#include "game/combat/combat_helpers.h"
#include "game/combat/enemy_projectiles.h"
#include "game/combat/weapon_table.h"
#include "game/core/game.h"
#include "game/core/items.h"
#include "support/combat_scene.h"
#include "support/flat_world.h"
#include "support/recording_gl.h"

namespace {

using game::EnemyKind;
using game::EnemyProjectileKind;
using testsupport::placeEnemy;
using testsupport::placeHero;

// Puts enemy shots into sim.enemyProjectiles, by the fire helper or by steering a shooter,
// advances them in steps of a sixtieth of a second and reads back the list and the heroes' health.
// The telegraph tests build on the same world but send drawing to a recorder, pick the shapes out
// by vertex array and measure them through the recorded model matrix and uniforms. Table tests
// that change heroes or enemies call SetUp again inside the loop, so each case starts from the
// fixture's initial state and takes its references only after that call.
constexpr float kDt = 1.0f / 60.0f;

class EnemyProjectiles : public testsupport::FlatWorldTest {
protected:
    void SetUp() override {
        FlatWorldTest::SetUp();
        game->sim.world.stage = 1;
    }
    // Damage is fixed at 10 because the tests using this helper ask only whether a shot exists,
    // moves or hurts, not by how much.
    void fire(glm::vec2 at, glm::vec2 dir, EnemyProjectileKind kind = EnemyProjectileKind::ArcherBolt) {
        spawnEnemyProjectile(*game, at, dir, 10.0f, kind);
    }
};

TEST_F(EnemyProjectiles, The401stProjectileIsNotCreated) {
    // The x coordinate doubles as a serial number from 0 to 400. A last stored x of 399 shows that
    // the newest shot is refused and no older one is pushed out to make room.
    for (int i = 0; i < 401; ++i) fire({static_cast<float>(i), 50.0f}, {1.0f, 0.0f});
    EXPECT_EQ(game->sim.enemyProjectiles.size(), game::kMaxEnemyProjectiles);
    EXPECT_EQ(game->sim.enemyProjectiles.back().position.x, 399.0f);
}

TEST_F(EnemyProjectiles, EachKindFliesAtItsSpeedForItsLife) {
    struct Case {
        EnemyProjectileKind kind;
        float speed;
        float life;
    };
    // Speed and life together set the range: 6.5 for 6 s reaches 39 m, 7.5 for 2.6 s reaches 19.5
    // m.
    const Case cases[] = {{EnemyProjectileKind::NecromancerBolt, 6.5f, 6.0f},
                          {EnemyProjectileKind::ArcherBolt, 7.5f, 2.6f},
                          {EnemyProjectileKind::CultistBolt, 7.5f, 2.6f},
                          {EnemyProjectileKind::AshLordBolt, 6.5f, 6.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        game->sim.enemyProjectiles.clear();
        fire({0.0f, 0.0f}, {0.0f, 1.0f}, c.kind);
        EXPECT_EQ(game->sim.enemyProjectiles[0].life, c.life);
        EXPECT_EQ(game->sim.enemyProjectiles[0].prevPosition, glm::vec2(0.0f, 0.0f));
        game->updateEnemyProjectiles(kDt);
        // After one step prevPosition still holds the place the step began, while position has
        // moved on, by 6.5 / 60 = 0.108 m for the slower bolts.
        EXPECT_EQ(game->sim.enemyProjectiles[0].prevPosition, glm::vec2(0.0f, 0.0f));
        EXPECT_FLOAT_EQ(game->sim.enemyProjectiles[0].position.y, c.speed * kDt);
        // Rounded, since the float quotient can land just below the whole number and truncation
        // would lose a step: 2.6 s is 156 steps, 6 s is 360.
        const int steps = static_cast<int>(std::lround(c.life / kDt));
        // One step is already done, so the loop brings the total to steps - 1: 155 of 156 for an
        // archer's bolt.
        for (int i = 1; i < steps - 1; ++i) game->updateEnemyProjectiles(kDt);
        EXPECT_EQ(game->sim.enemyProjectiles.size(), 1u) << "alive a step before its life ends";
        // Two steps rather than one, because repeated float subtraction can leave a sliver of life
        // after the nominal last step.
        game->updateEnemyProjectiles(kDt);
        game->updateEnemyProjectiles(kDt);
        EXPECT_TRUE(game->sim.enemyProjectiles.empty());
    }
}

TEST_F(EnemyProjectiles, ABoltHitsTheFirstHeroItTouchesUnlessHeJumpsOverIt) {
    struct Case {
        const char* what;
        float feet;  // above what hero 0 stands on
        bool hitsHero0;
    };
    // The height that clears a bolt lies between 1.5 and 1.7, so these two jumps bracket it from
    // both sides.
    const Case cases[] = {{"standing", 0.0f, true}, {"low jump", 1.5f, true}, {"high jump", 1.7f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        placeHero(*game, 0, {0.0f, 0.0f}).height = c.feet;
        placeHero(*game, 1, {0.1f, 0.0f});  // beside him: only one of the two is hit
        // One step carries the bolt 0.125 m to x = -0.675, which is 0.675 m from hero 0 and 0.775
        // m from hero 1. Both are within reach, so a bolt that passes under hero 0 goes on to hit
        // hero 1 in the same step.
        fire({-0.8f, 0.0f}, {1.0f, 0.0f});
        game->updateEnemyProjectiles(kDt);
        EXPECT_TRUE(game->sim.enemyProjectiles.empty());
        EXPECT_EQ(game->sim.heroes[0].hp < game->sim.heroes[0].maxHp, c.hitsHero0);
        EXPECT_EQ(game->sim.heroes[1].hp < game->sim.heroes[1].maxHp, !c.hitsHero0);
    }
}

// Guards the order inside a step: catching and hitting have to be decided before a shot with no
// life left is dropped, or the last step of each flight would be harmless.
TEST_F(EnemyProjectiles, ABoltStillHitsOrIsCaughtInTheStepItsLifeRunsOut) {
    struct Case {
        const char* what;
        glm::vec2 at;  // the hero stands at the origin
        bool skulls;
    };
    const Case cases[] = {
        {"hits the hero", {-0.8f, 0.0f}, false},
        {"caught by a skull", {3.2f, 0.3f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        game::HeroState& hero = placeHero(*game, 0, {0.0f, 0.0f});
        // The catch takes both the weapon at level 1 or more, which supplies the skulls, and the
        // item, which lets them stop bolts.
        if (c.skulls) {
            hero.weapons[game::weapon::SpinningSkulls].level = 1;
            hero.items[game::item::StoneSkulls] = 1;
        }
        fire(c.at, {1.0f, 0.0f});
        fire({40.0f, 40.0f}, {1.0f, 0.0f});  // far from everyone: it simply ends
        // Half a step of life goes below zero during the single update that follows.
        for (game::EnemyProjectile& shot : game->sim.enemyProjectiles) shot.life = 0.5f * kDt;
        // Counted beforehand so that growth means a burst. In the first case the count must not
        // grow, which also shows that neither a hit on a hero nor a plain end of life adds
        // particles.
        const std::size_t particles = game->sim.particles.size();
        game->updateEnemyProjectiles(kDt);
        EXPECT_TRUE(game->sim.enemyProjectiles.empty()) << "both are gone at the end of the step";
        EXPECT_EQ(hero.hp < hero.maxHp, !c.skulls);
        EXPECT_EQ(game->sim.particles.size() > particles, c.skulls) << "the caught bolt bursts";
    }
}

TEST_F(EnemyProjectiles, ShootersFireWhenTheirAimCrossesItsMark) {
    struct Case {
        EnemyKind kind;
        std::int32_t stage;
        EnemyProjectileKind shot;
        float damage;
    };
    const Case cases[] = {{EnemyKind::SkeletonArcher, 1, EnemyProjectileKind::ArcherBolt, 8.0f},
                          {EnemyKind::Cultist, 2, EnemyProjectileKind::CultistBolt, 9.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        SetUp();
        game->sim.world.stage = c.stage;
        placeHero(*game, 0, {0.0f, 0.0f});
        const int k = placeEnemy(*game, c.kind, {10.0f, 0.0f});
        // Just short of the firing mark, so that the single step below crosses it and yields
        // exactly one shot.
        game->sim.enemies[k].windup = 0.41f;
        // The offset to the target hero and its length are passed in, not looked up here, so they
        // must agree with the placements: (0, 0) - (10, 0) = (-10, 0), length 10.
        steerEnemy(*game, game->sim.enemies[k], 0, glm::vec2(-10.0f, 0.0f), 10.0f, kDt);
        ASSERT_EQ(game->sim.enemyProjectiles.size(), 1u);
        const game::EnemyProjectile& shot = game->sim.enemyProjectiles[0];
        EXPECT_EQ(shot.kind, static_cast<std::uint8_t>(c.shot));
        // The shot starts 0.6 m from the shooter's centre towards the hero: 10 - 0.6 = 9.4.
        EXPECT_NEAR(glm::distance(shot.position, glm::vec2(9.4f, 0.0f)), 0.0f, 1e-5f);
        EXPECT_EQ(shot.direction, glm::vec2(-1.0f, 0.0f));
        // The scale is read from the game, so the table holds only base damage and stays valid
        // when the difficulty curve changes.
        EXPECT_FLOAT_EQ(shot.damage, c.damage * game->enemyDifficulty().damageScale);
    }
}

TEST_F(EnemyProjectiles, StoneSkullsStopBoltsOnlyWhereASkullStands) {
    game::HeroState& hero = placeHero(*game, 0, {0.0f, 0.0f});
    hero.weapons[game::weapon::SpinningSkulls].level = 1;  // two skulls on a 3.2 m orbit, at 0 and pi
    hero.items[game::item::StoneSkulls] = 1;
    struct Case {
        const char* what;
        glm::vec2 at;
        bool item;
        bool caught;
    };
    // The catch goes by the distance to a skull, not to the orbit. The first point is 0.5 m from
    // the skull at (3.2, 0) and the second 0.7 m from the one at (-3.2, 0), while (0, 3.2) lies
    // exactly on the orbit but about 4.5 m from both.
    const Case cases[] = {
        {"at a skull", {3.2f, 0.5f}, true, true},
        {"at the other skull, off the orbit", {-3.9f, 0.0f}, true, true},
        {"on the orbit between the skulls", {0.0f, 3.2f}, true, false},
        {"at a skull without the item", {3.2f, 0.0f}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hero.items[game::item::StoneSkulls] = c.item ? 1 : 0;
        EXPECT_EQ(game::skullsCatchProjectile(hero, c.at), c.caught);
    }
    // The skulls turn with their phase: a quarter turn puts one where the gap was.
    hero.items[game::item::StoneSkulls] = 1;
    // The turning direction does not matter here: the two skulls are opposite each other, so one
    // of them reaches (0, 3.2) either way.
    hero.skullPhase = 1.5707964f;
    EXPECT_TRUE(game::skullsCatchProjectile(hero, {0.0f, 3.2f}));

    // In the step a caught bolt is gone without a hit; a bolt in the gap flies on.
    hero.skullPhase = 0.0f;
    // A zero direction keeps both bolts where they are placed, so the step tests the catch alone
    // and the survivor's position can be compared exactly.
    fire({3.2f, 0.3f}, {0.0f, 0.0f});
    fire({0.0f, 3.2f}, {0.0f, 0.0f});
    game->updateEnemyProjectiles(kDt);
    ASSERT_EQ(game->sim.enemyProjectiles.size(), 1u);
    EXPECT_EQ(game->sim.enemyProjectiles[0].position, glm::vec2(0.0f, 3.2f));
    EXPECT_EQ(hero.hp, hero.maxHp);
}

// The telegraphs, drawn without a context.
class Telegraphs : public EnemyProjectiles {
protected:
    // The two numbers only have to differ: drawsOf uses them to tell disc draws from lane draws.
    static constexpr std::uint32_t kDiscVao = 24;
    static constexpr std::uint32_t kQuadVao = 25;

    // No context exists to create GL objects, so the handles are written in by hand after the base
    // set-up. Slot 4 of shapeMeshes is the disc and slot 5 the quad, matching the constants above.
    void SetUp() override {
        EnemyProjectiles::SetUp();
        game->gpu.shaders.basic.program = 11;
        game->gpu.shapeMeshes[4].vao = kDiscVao;
        game->gpu.shapeMeshes[4].indexCount = 60;
        game->gpu.shapeMeshes[5].vao = kQuadVao;
        game->gpu.shapeMeshes[5].indexCount = 6;
    }
    // Returns copies in drawing order. The tests rely on both: they pick shapes by position, such
    // as the middle lane, and clear gl.draws between passes.
    std::vector<testsupport::GlDraw> drawsOf(std::uint32_t vao) const {
        std::vector<testsupport::GlDraw> out;
        for (const testsupport::GlDraw& draw : gl.draws)
            if (draw.vertexArray == vao) out.push_back(draw);
        return out;
    }
    // Takes a point of the mesh to world space. The w of 1 lets the translation apply, and at()
    // throws if the draw never set uModel, which fails the test.
    static glm::vec3 apply(const testsupport::GlDraw& draw, const glm::vec3& p) {
        return glm::vec3(glm::make_mat4(draw.uniforms.at("uModel").data()) * glm::vec4(p, 1.0f));
    }
    static float value(const testsupport::GlDraw& draw, const char* name) { return draw.uniforms.at(name)[0]; }

    testsupport::RecordingGl gl;
};

TEST_F(Telegraphs, ALaneRunsFromItsStartAlongItsDirection) {
    // Normalised to (0.6, 0.8), so a lane of 10 m from (1, 2) ends at (7, 10). The second ground
    // coordinate becomes z in world space.
    const glm::vec2 dir = glm::normalize(glm::vec2(3.0f, 4.0f));
    drawTelegraphDecal(*game, {1.0f, 2.0f}, dir, 10.0f, 2.0f, glm::vec3(1.0f, 0.5f, 0.25f), 0.7f);
    const std::vector<testsupport::GlDraw> lanes = drawsOf(kQuadVao);
    ASSERT_EQ(lanes.size(), 1u);
    const testsupport::GlDraw& lane = lanes[0];
    // The quad spans -0.5 to 0.5 on its own axes, with z along the lane and x across it, so these
    // two points are the middles of its short ends.
    const glm::vec3 near = apply(lane, {0.0f, 0.0f, -0.5f});
    const glm::vec3 far = apply(lane, {0.0f, 0.0f, 0.5f});
    // Subtracting the transformed centre cancels the translation and leaves the pure sideways
    // vector, whose dot product with the direction must be 0.
    const glm::vec3 side = apply(lane, {0.5f, 0.0f, 0.0f}) - apply(lane, {0.0f, 0.0f, 0.0f});
    EXPECT_NEAR(glm::distance(near, glm::vec3(1.0f, 0.0f, 2.0f)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(far, glm::vec3(1.0f + 10.0f * dir.x, 0.0f, 2.0f + 10.0f * dir.y)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(side), 1.0f, 1e-4f);  // half the width
    EXPECT_NEAR(glm::dot(side, glm::vec3(dir.x, 0.0f, dir.y)), 0.0f, 1e-4f);
    EXPECT_EQ(value(lane, "uRing"), 0.6f);
    EXPECT_EQ(value(lane, "uAlpha"), 0.7f);
    EXPECT_EQ(lane.uniforms.at("uColor"), std::vector<float>({1.0f, 0.5f, 0.25f}));
    EXPECT_EQ(game->frameState.drawCalls, 1);
}

TEST_F(Telegraphs, EveryWarningOfTheHordeIsDrawn) {
    // A rising enemy: one patch. A dasher winding up: one lane.
    int k = placeEnemy(*game, EnemyKind::SkeletonRogue, {5.0f, 0.0f});
    game->sim.enemies[k].riseTimer = 0.4f;
    k = placeEnemy(*game, EnemyKind::SkeletonRogue, {-5.0f, 0.0f});
    game->sim.enemies[k].dashState = static_cast<std::uint8_t>(game::EnemyDashState::WindUp);
    game->sim.enemies[k].dashDir = {0.0f, 1.0f};
    game->sim.enemies[k].stateTimer = 0.3f;
    // One call covers both enemies. They use different meshes, so a count of one each shows that
    // neither is missing or drawn twice.
    game->drawEnemyTelegraphs();
    std::vector<testsupport::GlDraw> discs = drawsOf(kDiscVao);
    std::vector<testsupport::GlDraw> lanes = drawsOf(kQuadVao);
    ASSERT_EQ(discs.size(), 1u);
    ASSERT_EQ(lanes.size(), 1u);
    EXPECT_NEAR(value(discs[0], "uAlpha"), 0.6f * 1.0f, 1e-5f);  // fully risen patch: e = 1
    EXPECT_EQ(value(discs[0], "uRing"), 0.0f);
    // 1 + 3.8 x 3.4 x 0.5 long, reaching from the rogue.
    const glm::vec3 far = apply(lanes[0], {0.0f, 0.0f, 0.5f});
    // The rogue stands at z = 0 and dashes along +z, so the far end's z is the lane's length
    // itself: 1 + 6.46 = 7.46.
    EXPECT_NEAR(far.z, 1.0f + 3.8f * 3.4f * 0.5f, 1e-3f);

    // A raged boss winding up its fan: seven lanes of 16 m. A burst: one ring.
    game->sim.enemies.clear();
    k = placeEnemy(*game, EnemyKind::Necromancer, {0.0f, 0.0f});
    game->sim.boss.bossRaged = true;
    game->sim.enemies[k].bossAttack = static_cast<std::uint8_t>(game::BossAttack::AimedFan);
    game->sim.enemies[k].dashDir = {1.0f, 0.0f};
    game->sim.enemies[k].windup = 0.9f;
    // The recorder keeps adding to its list, so without clearing it the dasher's lane would be
    // counted among the boss's.
    gl.draws.clear();
    game->drawEnemyTelegraphs();
    lanes = drawsOf(kQuadVao);
    ASSERT_EQ(lanes.size(), 7u);
    // Index 3 is the middle of the seven and runs straight along dashDir, so its end lies at x =
    // 16; the lanes turned to either side would fall short of that in x.
    EXPECT_NEAR(apply(lanes[3], {0.0f, 0.0f, 0.5f}).x, 16.0f, 1e-3f);
    EXPECT_NEAR(value(lanes[3], "uAlpha"), 0.2f, 1e-5f);  // f = 0 as the wind-up starts

    game->sim.enemies[k].bossAttack = static_cast<std::uint8_t>(game::BossAttack::RadialBurst);
    game->sim.enemies[k].windup = 0.45f;  // the attack has gone off: nothing more to warn of
    gl.draws.clear();
    game->drawEnemyTelegraphs();
    EXPECT_TRUE(gl.draws.empty());

    // Hazards: a waiting one shows its outline and its fill; burning ground after it triggers
    // shows one disc.
    game->sim.enemies.clear();
    // Spawn order fixes the indexes used below, and the discs come out in the same order: two for
    // the grave, then one for the burning ground.
    game->spawnBossHazard(game::BossHazardKind::Grave, {2.0f, 2.0f}, 1.0f);
    game->spawnBossHazard(game::BossHazardKind::BurningGround, {-2.0f, 2.0f}, 1.0f);
    game->sim.bossHazards[0].delay = 0.75f;  // half its 1.5 s
    // A delay below zero marks the hazard as triggered; from then on life holds the burning time
    // that is left.
    game->sim.bossHazards[1].delay = -0.1f;
    game->sim.bossHazards[1].life = 2.0f;
    gl.draws.clear();
    game->drawEnemyTelegraphs();
    discs = drawsOf(kDiscVao);
    ASSERT_EQ(discs.size(), 3u);
    // The outline comes before the fill. Halfway through the delay the fill has an x scale of 1.1,
    // since a model point at 0.5 lands 0.55 m from the centre.
    EXPECT_EQ(value(discs[0], "uRing"), 1.0f);
    EXPECT_NEAR(glm::length(apply(discs[1], {0.5f, 0.0f, 0.0f}) - apply(discs[1], {0.0f, 0.0f, 0.0f})), 0.55f, 1e-4f);
    EXPECT_EQ(value(discs[1], "uAlpha"), 0.35f);
    EXPECT_EQ(value(discs[2], "uRing"), 0.3f);
}

}  // namespace
