// The weapon effects built without a GL context: which instances each thing becomes with and
// without its effect model, where they are placed, the hero-bound effects' counts and the town
// rule, the beam spindle, and the tornado's drawing parameters and debris.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "game/combat/weapon_table.h"
#include "game/core/game.h"
#include "game/ui/render/render_helpers.h"
#include "game/ui/render/weapon_effects.h"
#include "support/flat_world.h"

namespace {

using game::Game;

constexpr float kEps = 1e-4f;

glm::vec3 columnLength(const glm::mat4& m) {
    return {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
}

void expectVec3(const glm::vec3& got, const glm::vec3& want) {
    EXPECT_NEAR(got.x, want.x, kEps);
    EXPECT_NEAR(got.y, want.y, kEps);
    EXPECT_NEAR(got.z, want.z, kEps);
}

std::size_t fxCount(const Game& game) {
    std::size_t n = 0;
    for (const std::vector<engine::Instance>& batch : game.frameState.fxBatches) n += batch.size();
    return n;
}

class WeaponEffects : public testsupport::FlatWorldTest {
protected:
    void SetUp() override {
        FlatWorldTest::SetUp();
        game->frameState.renderTime = 0.75f;
    }

    // The models are "loaded" without GPU objects: pushFxInstance reads only the flags.
    void loadAllModels() {
        for (bool& loaded : game->gpu.fxLoaded) loaded = true;
    }

    game::PlayerProjectile projectile(std::uint8_t kind) {
        game::PlayerProjectile p;
        p.kind = kind;
        p.prevPosition = {1.0f, 2.0f};
        p.position = {3.0f, 2.0f};
        p.dir = {1.0f, 0.0f};
        p.radius = 0.5f;
        p.age = 0.2f;
        return p;
    }

    game::HeroState& joinHero(int slot, glm::vec2 at) {
        game::HeroState& hero = game->sim.heroes[slot];
        hero.joined = true;
        hero.position = hero.prevPosition = at;
        return hero;
    }
};

// Each projectile kind becomes its model when loaded, else the spheres of its fallback; the wisp
// is always spheres and the bolt is the scene pass's.
TEST_F(WeaponEffects, ProjectileKindsUseTheirModelOrTheirSpheres) {
    struct Case {
        std::uint8_t kind;
        int model;
        std::size_t spheresWithModel;
        std::size_t spheresWithout;
    };
    const Case cases[] = {
        {game::projectile::Bolt, -1, 0, 0},     {game::projectile::Dagger, 1, 0, 1},
        {game::projectile::Boomerang, 2, 0, 2}, {game::projectile::Wisp, -1, 2, 2},
        {game::projectile::Rune, 7, 1, 2},      {game::projectile::Spear, 3, 0, 2},
        {game::projectile::TotemBolt, 5, 0, 1}, {game::projectile::Dart, 20, 0, 2},
        {game::projectile::Shield, 21, 0, 2},   {game::projectile::Axe, 22, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.kind));
        for (bool loaded : {false, true}) {
            game->frameState.sphereBatch.clear();
            for (std::vector<engine::Instance>& batch : game->frameState.fxBatches) batch.clear();
            for (bool& flag : game->gpu.fxLoaded) flag = loaded;
            game->sim.playerProjectiles = {projectile(c.kind)};
            drawWeaponEffects(*game, 0.5f);
            EXPECT_EQ(game->frameState.sphereBatch.size(), loaded ? c.spheresWithModel : c.spheresWithout);
            const std::size_t models = loaded && c.model >= 0 ? 1u : 0u;
            EXPECT_EQ(fxCount(*game), models);
            if (models == 1) {
                EXPECT_EQ(game->frameState.fxBatches[c.model].size(), 1u);
            }
        }
    }
}

// Without the dagger model a dagger is a thin glowing sphere along its flight; the other models
// still take their instances.
TEST_F(WeaponEffects, MissingDaggerModelFallsBackToAThinSphere) {
    loadAllModels();
    game->gpu.fxLoaded[game::fx_model::Dagger] = false;
    game::PlayerProjectile dagger = projectile(game::projectile::Dagger);
    game::PlayerProjectile spear = projectile(game::projectile::Spear);
    game->sim.playerProjectiles = {dagger, spear};
    drawWeaponEffects(*game, 0.5f);

    ASSERT_EQ(game->frameState.sphereBatch.size(), 1u);
    const engine::Instance& thin = game->frameState.sphereBatch[0];
    expectVec3(glm::vec3(thin.model[3]), {2.0f, 0.9f, 2.0f});  // halfway, 0.9 above flat ground
    expectVec3(columnLength(thin.model), {0.12f, 0.12f, 0.62f});
    expectVec3(glm::normalize(glm::vec3(thin.model[2])), {1.0f, 0.0f, 0.0f});  // long axis along the flight
    expectVec3(glm::vec3(thin.extra), {0.85f, 0.9f, 1.0f});
    EXPECT_FLOAT_EQ(thin.extra.w, 1.0f);
    EXPECT_TRUE(game->frameState.fxBatches[game::fx_model::Dagger].empty());
    ASSERT_EQ(game->frameState.fxBatches[game::fx_model::Spear].size(), 1u);
    expectVec3(columnLength(game->frameState.fxBatches[game::fx_model::Spear][0].model), {1.12f, 1.12f, 1.05f});
}

// The ratio of a meteor's fall divides by at least 0.01: with no delay it sits at its landing
// spot; at the start of its fall it is 14 m up and offset (2.5, -1.5).
TEST_F(WeaponEffects, MeteorFallsOntoItsSpot) {
    loadAllModels();
    game::WeaponStrike meteor;
    meteor.kind = game::strike::Meteor;
    meteor.position = {4.0f, -3.0f};
    meteor.radius = 2.6f;  // s = 1
    struct Case {
        float timer, delay;
        glm::vec3 rock;
    };
    for (const Case& c : {Case{0.0f, 0.0f, {4.0f, 0.5f, -3.0f}}, Case{0.8f, 0.8f, {6.5f, 14.5f, -4.5f}}}) {
        for (std::vector<engine::Instance>& batch : game->frameState.fxBatches) batch.clear();
        game->frameState.sphereBatch.clear();
        meteor.timer = c.timer;
        meteor.delay = c.delay;
        game->sim.weaponStrikes = {meteor};
        drawWeaponEffects(*game, 1.0f);
        ASSERT_EQ(game->frameState.fxBatches[game::fx_model::Meteor].size(), 1u);
        const engine::Instance& rock = game->frameState.fxBatches[game::fx_model::Meteor][0];
        expectVec3(glm::vec3(rock.model[3]), c.rock);
        expectVec3(columnLength(rock.model), glm::vec3(1.6f));
        ASSERT_EQ(game->frameState.sphereBatch.size(), 2u);  // the glow and the trail
        expectVec3(glm::vec3(game->frameState.sphereBatch[0].model[3]), c.rock + glm::vec3(0.5f, 1.1f, -0.3f));
        expectVec3(glm::vec3(game->frameState.sphereBatch[1].model[3]), c.rock + glm::vec3(1.0f, 2.1f, -0.6f));
    }
}

// A moon beam has Multitude + 1 beams (+1 evolved), each two spindles and an end sphere; the
// orbiting shields and whirlwind axes count as their weapons say; none of them shows in town.
TEST_F(WeaponEffects, HeroBoundEffectsCountAndStayOutOfTown) {
    EXPECT_EQ(game::moonbeamCount(0, false), 1);
    EXPECT_EQ(game::moonbeamCount(0, true), 2);
    EXPECT_EQ(game::orbitShieldCount(1, 5, true), 1 + 2 + 1 + 1 + 1);
    EXPECT_EQ(game::orbitShieldCount(0, 2, false), 2);
    EXPECT_EQ(game::whirlAxeCount(2), 4);
    EXPECT_FLOAT_EQ(game::moonbeamReach(1.0f, 3, true), (5.0f + 0.8f) * 1.3f);

    game::HeroState& hero = joinHero(0, {10.0f, 0.0f});
    hero.weapons[game::weapon::Moonbeam] = {1, false, 0.0f};
    hero.moonbeamTime = 1.0f;
    drawWeaponEffects(*game, 0.0f);
    ASSERT_EQ(game->frameState.sphereBatch.size(), 3u);
    const float reach = game::moonbeamReach(game::areaFactor(hero), 1, false);
    expectVec3(glm::vec3(game->frameState.sphereBatch[2].model[3]), {10.0f + reach, 1.0f, 0.0f});  // angle 0 points along +x

    game->frameState.sphereBatch.clear();
    hero.weapons[game::weapon::Moonbeam].evolved = true;
    drawWeaponEffects(*game, 0.0f);
    EXPECT_EQ(game->frameState.sphereBatch.size(), 6u);

    loadAllModels();
    hero.weapons[game::weapon::OrbitingShields] = {1, false, 0.0f};
    hero.weapons[game::weapon::BloodyWhirlwind] = {1, false, 0.0f};
    hero.whirlTime = 1.0f;
    for (bool town : {false, true}) {
        SCOPED_TRACE(town ? "in town" : "on a stage");
        game->frameState.sphereBatch.clear();
        for (std::vector<engine::Instance>& batch : game->frameState.fxBatches) batch.clear();
        game->sim.world.inTown = town;
        drawWeaponEffects(*game, 0.0f);
        EXPECT_EQ(game->frameState.sphereBatch.size(), town ? 0u : 6u + 2u);  // two moon beams, two chains
        EXPECT_EQ(game->frameState.fxBatches[game::fx_model::Shield].size(), town ? 0u : 2u);
        EXPECT_EQ(game->frameState.fxBatches[game::fx_model::Axe].size(), town ? 0u : 2u);
    }
}

// Only living enemies under a death mark carry the beacon, above their kind's height.
TEST_F(WeaponEffects, DeathMarkBeaconsOnlyOnLivingMarkedEnemies) {
    game::EnemyState marked;
    marked.hp = 10.0f;
    marked.vulnerableTime = 2.0f;
    marked.position = marked.prevPosition = {1.0f, 1.0f};
    game::EnemyState dead = marked;
    dead.hp = 0.0f;
    game::EnemyState plain = marked;
    plain.vulnerableTime = 0.0f;
    game->sim.enemies = {marked, dead, plain};
    drawWeaponEffects(*game, 1.0f);
    ASSERT_EQ(game->frameState.sphereBatch.size(), 1u);
    expectVec3(glm::vec3(game->frameState.sphereBatch[0].extra), {1.19f, 0.168f, 0.42f});
}

// The lash shoots out over the first quarter of its life: links up to min(4f, 1) of its length.
TEST_F(WeaponEffects, LashLinksGrowOverTheFirstQuarter) {
    game::CombatEffect lash;
    lash.kind = game::combat_effect::Lash;
    lash.from = {0.0f, 0.0f};
    lash.to = {0.0f, 1.0f};
    lash.size = 7.0f;
    lash.life = 1.0f;
    struct Case {
        float age;
        std::size_t links;
    };
    for (const Case& c : {Case{0.0f, 0u}, Case{0.125f, 7u}, Case{0.5f, 14u}}) {
        game->frameState.sphereBatch.clear();
        lash.age = c.age;
        game->sim.combatEffects = {lash};
        drawWeaponEffects(*game, 1.0f);
        EXPECT_EQ(game->frameState.sphereBatch.size(), c.links) << "age " << c.age;
    }
    // The last link sits at the full length along the lash direction.
    expectVec3(glm::vec3(game->frameState.sphereBatch.back().model[3]) * glm::vec3(1, 0, 1), {0.0f, 0.0f, 7.0f});
}

// A beam is one sphere stretched exactly over the segment, as thick as its width; a segment of
// no length or a beam of no width draws nothing.
TEST_F(WeaponEffects, BeamSegmentIsOneSpindleOrNothing) {
    const glm::vec3 a(1.0f, 2.0f, 3.0f);
    const glm::vec3 b(4.0f, 2.0f, 7.0f);
    drawBeamSegments(*game, a, a, 0.2f, glm::vec3(1.0f), 1.0f);
    drawBeamSegments(*game, a, b, 0.0f, glm::vec3(1.0f), 1.0f);
    EXPECT_TRUE(game->frameState.sphereBatch.empty());

    drawBeamSegments(*game, a, b, 0.3f, {0.5f, 0.6f, 0.7f}, 0.8f);
    drawBeamSegments(*game, {0, 0, 0}, {0, 5, 0}, 0.1f, glm::vec3(1.0f), 1.0f);  // straight up
    ASSERT_EQ(game->frameState.sphereBatch.size(), 2u);
    const glm::mat4& m = game->frameState.sphereBatch[0].model;
    expectVec3(glm::vec3(m[2]), b - a);
    expectVec3(glm::vec3(m[3]), 0.5f * (a + b));
    EXPECT_NEAR(glm::length(glm::vec3(m[0])), 0.3f, kEps);
    EXPECT_NEAR(glm::length(glm::vec3(m[1])), 0.3f, kEps);
    EXPECT_NEAR(glm::dot(glm::vec3(m[0]), glm::vec3(m[2])), 0.0f, kEps);
    EXPECT_NEAR(glm::dot(glm::vec3(m[1]), glm::vec3(m[2])), 0.0f, kEps);
    EXPECT_GT(glm::determinant(glm::mat3(m)), 0.0f);  // not mirrored: the sphere keeps its outside out
    EXPECT_EQ(game->frameState.sphereBatch[0].extra, glm::vec4(0.5f, 0.6f, 0.7f, 0.8f));
    expectVec3(glm::vec3(game->frameState.sphereBatch[1].model[2]), {0.0f, 5.0f, 0.0f});
    EXPECT_NEAR(glm::length(glm::vec3(game->frameState.sphereBatch[1].model[0])), 0.1f, kEps);
}

// A tornado of radius 3 has a 5.3 m funnel; it rises over 0.45 s and fades in over 0.25 s and out
// over its last 2/3 s; it leans against its motion.
TEST_F(WeaponEffects, TornadoDrawParameters) {
    game::Tornado t;
    t.radius = 3.0f;
    t.maxLife = 5.0f;
    t.prevPosition = {0.0f, 0.0f};
    t.position = {2.0f, 4.0f};
    t.velocity = {2.0f, 0.0f};
    t.heading = 0.5f;
    struct Case {
        float life, rise, visibility;
    };
    for (const Case& c :
         {Case{5.0f, 0.0f, 0.0f}, Case{4.8f, 0.4170096f, 0.8f}, Case{4.0f, 1.0f, 1.0f}, Case{0.4f, 1.0f, 0.6f}}) {
        t.life = c.life;
        const game::TornadoDrawParams p = game::tornadoDrawParams(t, 0.25f, 2.0f);
        EXPECT_NEAR(p.rise, c.rise, kEps) << "life " << c.life;
        EXPECT_NEAR(p.visibility, c.visibility, kEps) << "life " << c.life;
        EXPECT_NEAR(p.height, 5.3f, kEps);
        EXPECT_NEAR(p.phase, 7.0f, kEps);
        EXPECT_EQ(p.position, glm::vec2(0.5f, 1.0f));
        EXPECT_EQ(p.lean, glm::vec2(-0.7f, 0.0f));
    }
}

// With the funnel program the tornado carries a swirl, 11 debris pieces (16 evolved; every third
// a bone shard when that model is there), 12 dust motes, 6 glowing motes and, in some time
// slots, a lightning bolt of four beams with white cores; without it, a spiral of 8 spheres.
TEST_F(WeaponEffects, TornadoDebrisWithAndWithoutTheFunnel) {
    game::Tornado t;
    t.radius = 2.0f;
    t.maxLife = 5.0f;
    t.life = 3.0f;
    game->sim.tornadoes = {t};
    drawWeaponEffects(*game, 1.0f);
    EXPECT_EQ(game->frameState.sphereBatch.size(), 8u);

    game->gpu.tornadoLoaded = true;
    game->gpu.fxLoaded[game::fx_model::BoneShard] = true;
    int withLightning = 0;
    for (int frame = 0; frame < 40; ++frame) {
        game->frameState.sphereBatch.clear();
        game->frameState.fxBatches[game::fx_model::BoneShard].clear();
        game->frameState.renderTime = 0.05f * static_cast<float>(frame);
        drawWeaponEffects(*game, 1.0f);
        const std::size_t fixed = 1 + 7 + 12 + 6;  // swirl, 7 of the 11 pieces, dust, motes
        ASSERT_TRUE(game->frameState.sphereBatch.size() == fixed || game->frameState.sphereBatch.size() == fixed + 8)
            << game->frameState.sphereBatch.size();
        withLightning += game->frameState.sphereBatch.size() == fixed + 8 ? 1 : 0;
        EXPECT_EQ(game->frameState.fxBatches[game::fx_model::BoneShard].size(), 4u);
    }
    EXPECT_GT(withLightning, 0);
    EXPECT_LT(withLightning, 40);

    game->sim.tornadoes[0].evolved = 1;
    game->gpu.fxLoaded[game::fx_model::BoneShard] = false;  // the shards become dark lumps
    game->frameState.sphereBatch.clear();
    game->frameState.renderTime = 0.0f;
    drawWeaponEffects(*game, 1.0f);
    EXPECT_GE(game->frameState.sphereBatch.size(), 1u + 16u + 12u + 6u);
}

// Without the smoke program each smoke zone shows six sphere puffs; with it, none here.
TEST_F(WeaponEffects, SmokePuffSpheresOnlyWithoutTheSmokeProgram) {
    game::GroundZone smoke;
    smoke.kind = game::ground_zone::Smoke;
    smoke.radius = 3.0f;
    smoke.duration = 6.0f;
    smoke.life = 4.0f;
    game::GroundZone holy = smoke;
    holy.kind = game::ground_zone::Consecrated;
    game->sim.groundZones = {smoke, holy};
    drawWeaponEffects(*game, 1.0f);
    EXPECT_EQ(game->frameState.sphereBatch.size(), 6u + 4u);
    expectVec3(columnLength(game->frameState.sphereBatch[4].model), {1.35f, 0.81f, 1.35f});  // t = 0.45 x 3 x 1

    game->frameState.sphereBatch.clear();
    game->gpu.smokeLoaded = true;
    drawWeaponEffects(*game, 1.0f);
    EXPECT_EQ(game->frameState.sphereBatch.size(), 4u);  // the consecrated motes only
}

}  // namespace
