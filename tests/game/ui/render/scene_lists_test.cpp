// What the first half of the world pass lays on the ground, built without a GL context: the blob
// shadows of a view (who casts one, how big, what is culled or too far) and the ground decals of
// heroes, the teleporter, fire zones, combat effects, shrines and elites.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/math/det_math.h"
#include "game/combat/weapon_table.h"
#include "game/core/game.h"
#include "game/ui/render/render_helpers.h"
#include "game/ui/render/scene_lists.h"
#include "support/flat_world.h"

namespace {

using game::GroundDecal;

constexpr float kEps = 1e-4f;

// Reads the scale from the first entry of the matrix, which works because the shadows are scaled
// but not turned.
float shadowScale(const engine::Instance& shadow) { return shadow.model[0][0]; }
// The ground plane is x and z, so the second coordinate comes from the matrix's z.
glm::vec2 shadowAt(const engine::Instance& shadow) { return {shadow.model[3][0], shadow.model[3][2]}; }

// Fixture for the lists: a run in progress on the flat world, with a fixed camera for the culling.
// It also has short ways to collect the shadows and to add enemies.
class SceneLists : public testsupport::FlatWorldTest {
protected:
    void SetUp() override {
        FlatWorldTest::SetUp();
        game->screen = game::Screen::InRun;
        // A camera at (0, 10, 20) looking at the origin: enemies far behind it are outside.
        const glm::mat4 view = glm::lookAt(glm::vec3(0.0f, 10.0f, 20.0f), glm::vec3(0.0f), glm::vec3(0, 1, 0));
        // The culling tests against this stored frustum, so it has to be set before shadows are
        // collected.
        updateFrustum(*game, glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 300.0f) * view);
    }

    std::vector<engine::Instance> shadows(bool reduced = false, glm::vec2 target = {0.0f, 0.0f}) {
        std::vector<engine::Instance> out;
        game::collectBlobShadows(*game, target, reduced, out);
        return out;
    }

    // Ids count up from 1 with the size of the list. The reference returned points into that list,
    // and adding another enemy may leave it dangling.
    game::EnemyState& addEnemy(glm::vec2 at, std::uint8_t kind) {
        game::EnemyState enemy;
        enemy.position = enemy.prevPosition = at;
        enemy.kind = kind;
        enemy.id = static_cast<std::int32_t>(game->sim.enemies.size()) + 1;
        game->sim.enemies.push_back(enemy);
        return game->sim.enemies.back();
    }
};

TEST_F(SceneLists, EveryKindOfCasterGetsItsShadowInOrder) {
    game->sim.heroes[1].joined = true;
    game->sim.heroes[1].radius = 0.5f;
    game->frameState.heroDrawPos[1] = {1.0f, 2.0f};
    game->sim.heroes[1].dog.active = true;
    // With the render alpha of 0.25 the dog is drawn at 2 + 0.25 x (4 - 2) = 2.5. The enemy goes
    // from 1 to 3 and is drawn at 1.5.
    game->sim.heroes[1].dog.prevPosition = {2.0f, 0.0f};
    game->sim.heroes[1].dog.position = {4.0f, 0.0f};
    game->sim.heroes[2].dog.active = true;  // a dog of a hero who is not in the run casts nothing
    game->frameState.renderAlpha = 0.25f;
    game::EnemyState& enemy = addEnemy({3.0f, 0.0f}, 2);  // a warrior, radius 0.8
    enemy.prevPosition = {1.0f, 0.0f};
    game->sim.corpses.push_back({{-2.0f, 1.0f}, 0.0f, 0.7f, 0});  // half its 1.4 s: half its radius
    game::PropInstance prop;
    prop.kind = 0;
    prop.position = {5.0f, 5.0f};
    game->sim.world.props.push_back(prop);

    const std::vector<engine::Instance> list = shadows();
    // The order is the hero, his dog, the enemy, the corpse and the prop. The checks by index
    // below depend on it.
    ASSERT_EQ(list.size(), 5u);
    EXPECT_NEAR(shadowScale(list[0]), 2.6f * 0.5f, kEps);
    EXPECT_EQ(shadowAt(list[0]), glm::vec2(1.0f, 2.0f));
    EXPECT_NEAR(shadowScale(list[1]), 1.17f, kEps);
    EXPECT_NEAR(shadowAt(list[1]).x, 2.5f, kEps) << "the dog at its interpolated position";
    EXPECT_NEAR(shadowScale(list[2]), 2.6f * 0.8f, kEps);
    EXPECT_NEAR(shadowAt(list[2]).x, 1.5f, kEps) << "the enemy at its interpolated position";
    // A corpse's shadow shrinks with its age: 1 - 0.7 / 1.4 = 0.5 of a radius of 0.45, which gives
    // a scale of 0.585.
    EXPECT_NEAR(shadowScale(list[3]), 2.6f * 0.45f * 0.5f, kEps);
    EXPECT_NEAR(shadowScale(list[4]), 2.6f * game::propFootprintRadius(prop), kEps);
    for (const engine::Instance& shadow : list) {
        EXPECT_FLOAT_EQ(shadow.model[3][1], 0.02f);
        EXPECT_FLOAT_EQ(shadow.model[1][1], 1.0f);
        EXPECT_EQ(shadow.extra, glm::vec4(0.0f));
    }
}

TEST_F(SceneLists, ShadowsThatAreOffReducedCulledTooFarOrSpent) {
    // This hero casts in each row unless shadows are off or reduced, so a count of 1 means that
    // the added object cast nothing.
    game->sim.heroes[0].joined = true;
    struct Case {
        const char* what;
        void (*arrange)(game::Game&);
        bool reduced;
        std::size_t count;
    };
    const Case table[] = {
        {"one hero", [](game::Game&) {}, false, 1},
        {"shadows setting off", [](game::Game& g) { g.progress.settings.shadows = false; }, false, 0},
        {"reduced view", [](game::Game&) {}, true, 0},
        {"enemy behind the camera",
         [](game::Game& g) {
             game::EnemyState e;
             // The camera stands at z 20 and looks towards the origin, so z 80 lies 60 units
             // behind it.
             e.position = e.prevPosition = {0.0f, 80.0f};
             g.sim.enemies.push_back(e);
         },
         false, 1},
        {"corpse older than 1.4 s",
         [](game::Game& g) {
             g.sim.corpses.push_back({{0.0f, 0.0f}, 0.0f, 1.5f, 0});
         },
         false, 2},
        {"prop 62 units away",
         [](game::Game& g) {
             game::PropInstance p;
             // The view's target is the origin, so x is the distance from it. The limit itself is
             // already too far: 62 casts nothing and 61.9 still does.
             p.position = {62.0f, 0.0f};
             g.sim.world.props.push_back(p);
         },
         false, 1},
        {"prop just inside",
         [](game::Game& g) {
             game::PropInstance p;
             p.position = {61.9f, 0.0f};
             g.sim.world.props.push_back(p);
         },
         false, 2},
    };
    for (const Case& c : table) {
        // SetUp is not repeated here, so whatever a row may have changed is put back by hand. The
        // hero is kept.
        game->progress.settings.shadows = true;
        game->sim.enemies.clear();
        game->sim.corpses.clear();
        game->sim.world.props.clear();
        c.arrange(*game);
        const std::vector<engine::Instance> list = shadows(c.reduced);
        EXPECT_EQ(list.size(), c.count) << c.what;
        if (std::string(c.what) == "corpse older than 1.4 s") {
            // An overaged corpse stays in the list, and its size stops at zero. Without that
            // limit, 1 - 1.5 / 1.4 would turn the scale negative.
            EXPECT_FLOAT_EQ(shadowScale(list.at(1)), 0.0f);
        }
    }
}

TEST_F(SceneLists, HeroDecalsAuraReviveRingAndTheTeleporterCall) {
    // A reference into the simulation, so each later change to hero is seen by the next
    // collection.
    game::HeroState& hero = game->sim.heroes[0];
    hero.joined = true;
    hero.weapons[2].level = 3;
    game->frameState.heroDrawPos[0] = {4.0f, -1.0f};
    game->frameState.renderTime = 0.0f;  // sin 0: no breathing
    std::vector<GroundDecal> list;
    game::collectHeroDecals(*game, list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].position, glm::vec2(4.0f, -1.0f));
    EXPECT_NEAR(list[0].radius, 2.3f + 0.6f, kEps);
    EXPECT_NEAR(list[0].alpha, 0.22f, kEps);
    EXPECT_FLOAT_EQ(list[0].ring, 1.0f);

    hero.weapons[2].evolved = true;
    list.clear();
    game::collectHeroDecals(*game, list);
    // The evolved weapon widens the circle by 1.4, from 2.9 to 4.06.
    EXPECT_NEAR(list[0].radius, 2.9f * 1.4f, kEps);

    // The hero's area upgrades widen the circle, and a hit of it brightens the ring.
    hero.stats[game::stat::Area] = 2;
    hero.auraPulse = 0.8f;
    list.clear();
    game::collectHeroDecals(*game, list);
    // The area factor multiplies the evolved radius: 1.24 x 4.06 is about 5.03. The pulse adds
    // 0.25 x 0.8 = 0.2 to the alpha, making 0.42.
    EXPECT_NEAR(list[0].radius, 1.24f * 2.9f * 1.4f, kEps);
    EXPECT_NEAR(list[0].alpha, 0.22f + 0.25f * 0.8f, kEps);
    // The upgrade and the pulse are taken back so that they cannot reach the checks that follow.
    hero.stats[game::stat::Area] = 0;
    hero.auraPulse = 0.0f;

    game->sim.world.inTown = true;  // not in the town (off the training islet)
    list.clear();
    game::collectHeroDecals(*game, list);
    EXPECT_TRUE(list.empty());

    // A downed hero with a life left shows the revive ring at his respawn point, in play only.
    game->sim.world.inTown = false;
    hero.down = true;
    hero.lives = 1;
    hero.respawnPoint = {9.0f, 9.0f};
    // The copy is down with a life left too, so two rings are expected at the same point. They
    // differ in colour, which follows the hero's slot. Neither hero shows his weapon's circle
    // while down.
    game->sim.heroes[2] = hero;
    list.clear();
    game::collectHeroDecals(*game, list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].position, glm::vec2(9.0f, 9.0f));
    EXPECT_NEAR(list[0].radius, 2.3f, kEps);
    EXPECT_NEAR(list[0].alpha, 0.5f, kEps);
    EXPECT_EQ(list[0].colour, glm::vec3(0.4f, 0.84f, 0.65f));
    EXPECT_EQ(list[1].colour, glm::vec3(0.89f, 0.71f, 1.0f));
    // Each hero drops out for a different reason: hero 0 is down without a life, and hero 2 is no
    // longer joined.
    hero.lives = 0;
    game->sim.heroes[2].joined = false;
    list.clear();
    game::collectHeroDecals(*game, list);
    EXPECT_TRUE(list.empty());

    // No hero adds a decal at this point, so the single one expected is the teleporter's.
    game->sim.world.teleporterState = 1;
    game->sim.world.teleporterPos = {30.0f, 40.0f};
    list.clear();
    game::collectHeroDecals(*game, list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_FLOAT_EQ(list[0].radius, 14.0f);
    EXPECT_NEAR(list[0].alpha, 0.12f, kEps);
}

TEST_F(SceneLists, FireZonesFadeInAndOutAndEffectsGrowAsTheyAge) {
    struct Case {
        float life, maxLife;
        float fade;
    };
    // The fade rises from 0 at birth and falls with the life left, capped at 1. An age of 0.1 s
    // gives 0.6, two seconds in with one left gives the full 1, and a remaining 0.25 s gives 0.5.
    const Case table[] = {{3.0f, 3.0f, 0.0f}, {2.9f, 3.0f, 0.6f}, {1.0f, 3.0f, 1.0f}, {0.25f, 3.0f, 0.5f}};
    game->frameState.renderTime = 0.0f;
    for (const Case& c : table) {
        game->sim.fireZones.clear();
        game::FireZone zone;
        zone.position = {0.0f, 0.0f};  // flicker 0.85 + 0.15 sin 0
        zone.radius = 2.5f;
        zone.life = c.life;
        zone.maxLife = c.maxLife;
        game->sim.fireZones.push_back(zone);
        std::vector<GroundDecal> list;
        game::collectFireZoneDecals(*game, list);
        // A zone that has just appeared is listed as well, with an alpha of 0, so the count is one
        // in each row.
        ASSERT_EQ(list.size(), 1u);
        EXPECT_NEAR(list[0].alpha, 0.85f * c.fade * 0.75f, 1e-3f) << c.life;
        EXPECT_FLOAT_EQ(list[0].radius, 2.5f);
        EXPECT_FLOAT_EQ(list[0].ring, 0.3f);
    }

    game::CombatEffect bolt;
    bolt.kind = 0;
    bolt.from = {1.0f, 2.0f};
    bolt.life = 0.25f;
    // Half of the 0.25 s life. The copies below inherit it, so the radii and alphas checked are
    // those of an effect halfway through.
    bolt.age = 0.125f;
    bolt.size = 1.3f;
    game::CombatEffect ring = bolt;
    ring.kind = 3;
    game::CombatEffect chain = bolt;
    chain.kind = 1;
    game::CombatEffect spent = ring;
    // Differs from the ring only in having no life, against which its age could be measured. It
    // must not give a decal.
    spent.life = 0.0f;
    game->sim.combatEffects = {bolt, chain, ring, spent};
    std::vector<GroundDecal> list;
    game::collectCombatEffectDecals(*game, list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_NEAR(list[0].radius, 0.9f * 1.3f, kEps);
    EXPECT_NEAR(list[0].alpha, 0.4f, kEps);
    EXPECT_FLOAT_EQ(list[0].ring, 0.6f);
    EXPECT_NEAR(list[1].radius, 0.8f * 1.3f, kEps);
    EXPECT_NEAR(list[1].alpha, 0.45f, kEps);
    EXPECT_FLOAT_EQ(list[1].ring, 0.8f);
}

TEST_F(SceneLists, GlowDecalsOfShrinesAndElites) {
    game->frameState.renderTime = 0.5f;
    const float t = 0.5f;
    game::Shrine depleted;
    depleted.kind = 1;
    depleted.depleted = 1;
    depleted.glow = 0.5f;
    game::Shrine live;
    live.kind = 2;
    live.glow = 0.25f;
    game->sim.world.shrines = {depleted, live};
    addEnemy({1.0f, 1.0f}, 0);
    addEnemy({2.0f, 1.0f}, 0);
    addEnemy({3.0f, 1.0f}, 0);
    game->sim.enemies[1].elite = 1;
    game->sim.enemies[1].position = {2.5f, 1.0f};  // the glow sits at the current position, not the drawn one
    game->sim.enemies[2].elite = 1;

    std::vector<GroundDecal> list;
    game::collectGlowDecals(*game, list);
    // Shrines come first, then the elites in the order of the enemy list.
    ASSERT_EQ(list.size(), 4u) << "two shrines and two elites; a plain enemy has no glow";
    EXPECT_EQ(list[0].colour, glm::vec3(0.3f));
    EXPECT_FLOAT_EQ(list[0].alpha, 0.08f);
    EXPECT_FLOAT_EQ(list[0].radius, 2.9f) << "a spent shrine still grows with its glow";
    EXPECT_EQ(list[1].colour, glm::vec3(0.45f, 0.75f, 1.0f));
    // With t = 0.5 the pulse is sin 1 = 0.84, so the alpha is about 0.18 + 0.05 + 0.1 = 0.33.
    EXPECT_NEAR(list[1].alpha, 0.18f + 0.06f * std::sin(2.0f * t) + 0.1f, kEps);
    EXPECT_EQ(list[2].position, glm::vec2(2.5f, 1.0f));
    EXPECT_NEAR(list[2].radius, 1.8f * 0.45f, kEps);
    EXPECT_NEAR(list[2].colour.r, 0.6f * 1.7f, kEps);
    // The 2 is the enemy's id, used as a phase: sin(3 + 2) gives an alpha of about 0.254. The next
    // elite has id 3, and sin 6 gives about 0.322.
    EXPECT_NEAR(list[2].alpha, 0.35f + 0.1f * std::sin(6.0f * t + 2.0f), kEps);
    EXPECT_GT(std::fabs(list[2].alpha - list[3].alpha), 0.01f) << "neighbouring elites pulse out of step";

    // A negative id is read as the unsigned number it holds.
    game->sim.enemies.resize(2);
    // As an unsigned 32-bit number -255 is 4294967296 - 255 = 4294967041, the phase expected
    // below. Read as signed, it would give the sine of 3 - 255 and another alpha.
    game->sim.enemies[1].id = -255;
    list.clear();
    game::collectGlowDecals(*game, list);
    // Near 2^32 floats are 256 apart, so the phase rounds to 4294967040 and the 6t is lost in it.
    // The sine comes from the engine's own function because the argument is so large that two
    // implementations might not agree.
    EXPECT_NEAR(list[2].alpha, 0.35f + 0.1f * engine::detSinf(6.0f * t + 4294967041.0f), kEps);
}

}  // namespace
