// The fight's areas on the ground, built without a GL context: the weapon rings, the ground zones,
// the scorch marks and the burn glows, each with its radius, colour, alpha and ring value, in
// the order they are drawn; and each disc as one draw call of the basic program.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/math/det_math.h"
#include "game/combat/enemy_table.h"
#include "game/combat/weapon_table.h"
#include "game/core/game.h"
#include "game/ui/render/render_helpers.h"
#include "game/ui/render/weapon_rings.h"
#include "support/flat_world.h"
#include "support/recording_gl.h"

namespace {

using game::GroundDecal;

// The discs' values are a few units at most, so 1e-5 leaves room for float rounding but not for a
// wrong factor.
constexpr float kEps = 1e-5f;

// One expected disc. The first four fields are compared within kEps, while ring has to match
// exactly.
struct Expected {
    glm::vec2 at;
    float radius;
    glm::vec3 colour;
    float alpha;
    float ring;
};

// Discs are compared index by index, so a change of draw order fails as surely as a wrong value.
// The size check comes first and leaves the helper on a mismatch, which keeps the loop from
// indexing past the end of got.
void expectDecals(const std::vector<GroundDecal>& got, const std::vector<Expected>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "decal " << i);
        EXPECT_NEAR(got[i].position.x, want[i].at.x, kEps);
        EXPECT_NEAR(got[i].position.y, want[i].at.y, kEps);
        EXPECT_NEAR(got[i].radius, want[i].radius, kEps);
        EXPECT_NEAR(got[i].colour.r, want[i].colour.r, kEps);
        EXPECT_NEAR(got[i].colour.g, want[i].colour.g, kEps);
        EXPECT_NEAR(got[i].colour.b, want[i].colour.b, kEps);
        EXPECT_NEAR(got[i].alpha, want[i].alpha, kEps);
        EXPECT_EQ(got[i].ring, want[i].ring);
    }
}

class WeaponRings : public testsupport::FlatWorldTest {
protected:
    void SetUp() override {
        FlatWorldTest::SetUp();
        // The pulsing alphas depend on the render time; fixing it at 0.5 s lets the tests write
        // their sines out, as in 6 x 0.5 or 13 x 0.5.
        game->frameState.renderTime = 0.5f;
        // A camera at (0, 10, 20) looking at the origin: enemies far behind it are outside.
        const glm::mat4 view = glm::lookAt(glm::vec3(0.0f, 10.0f, 20.0f), glm::vec3(0.0f), glm::vec3(0, 1, 0));
        updateFrustum(*game, glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 300.0f) * view);
    }

    // The timer counts down from the delay of 0.8 s: 0.8 is a strike just placed and 0.4 one
    // half-way to landing.
    game::WeaponStrike strike(std::uint8_t kind, glm::vec2 at, float timer) {
        game::WeaponStrike s;
        s.kind = kind;
        s.position = at;
        s.timer = timer;
        s.delay = 0.8f;
        s.radius = 2.0f;
        return s;
    }

    // Returns a reference into the enemies vector, which the next call may reallocate, so change
    // the enemy before adding another. Ids start at 1 in an empty list.
    game::EnemyState& burning(glm::vec2 at, float burnTime) {
        game::EnemyState e;
        e.kind = static_cast<std::uint8_t>(game::EnemyKind::Skeleton);
        e.position = e.prevPosition = at;
        e.burnTime = burnTime;
        e.id = static_cast<std::int32_t>(game->sim.enemies.size()) + 1;
        game->sim.enemies.push_back(e);
        return game->sim.enemies.back();
    }
};

TEST_F(WeaponRings, MeteorsTornadoesMinesWavesAndTotemsInOrder) {
    // A meteor half-way down, an ice spike (no ring), a hammer (a ground-zone ring, not here).
    game->sim.weaponStrikes.push_back(strike(game::strike::Meteor, {1.0f, 2.0f}, 0.4f));
    game->sim.weaponStrikes.push_back(strike(game::strike::IceSpike, {5.0f, 5.0f}, 0.4f));
    game->sim.weaponStrikes.push_back(strike(game::strike::Hammer, {6.0f, 6.0f}, 0.4f));
    game::Tornado tornado;
    tornado.position = {3.0f, -1.0f};
    tornado.radius = 2.0f;
    tornado.maxLife = 4.0f;
    tornado.life = 3.9f;  // 0.1 s old: b = 0.4
    game->sim.tornadoes.push_back(tornado);
    // The x of 0.25 is not zero on purpose of the pulse: it appears as the phase in the sine
    // expected below.
    game::RuneMine armed;
    armed.position = {0.25f, 0.0f};
    game::RuneMine arming = armed;
    // A mine still arming has the steady alpha 0.2 instead of the pulse, with the same radius,
    // colour and ring.
    arming.armTimer = 0.3f;
    game->sim.runeMines = {armed, arming};
    game::DreadWave waiting;
    // A negative radius means the wave has not started yet, and it must add no disc.
    waiting.radius = -2.0f;
    waiting.maxRadius = 8.0f;
    game::DreadWave running = waiting;
    running.origin = {-1.0f, 1.0f};
    // A quarter of the way to its maximum radius of 8, the wave has lost a quarter of its alpha:
    // 0.7 x (1 - 2/8) = 0.525.
    running.radius = 2.0f;
    game->sim.dreadWaves = {waiting, running};
    game::Totem totem;
    totem.position = {4.0f, 4.0f};
    totem.life = 0.5f;
    game->sim.totems.push_back(totem);

    std::vector<GroundDecal> out;
    game::collectWeaponAreaRings(*game, out);
    // Uses the engine's own sine, as the pulse is expected to. Here sin(3.25) is about -0.108,
    // which gives an alpha of about 0.423.
    const float mine = 0.45f + 0.25f * engine::detSinf(6.0f * 0.5f + 0.25f);
    // Seven discs in all: the tornado has two, an inner one at its radius and a faint one at 1.8
    // times it, and the ice spike, hammer and waiting wave have none.
    expectDecals(out, {
                          {{1.0f, 2.0f}, 1.5f, {1.0f, 0.3f, 0.12f}, 0.3f, 0.85f},
                          {{3.0f, -1.0f}, 2.0f, {0.55f, 0.3f, 1.0f}, 0.2f, 0.4f},
                          {{3.0f, -1.0f}, 3.6f, {0.55f, 0.3f, 1.0f}, 0.06f, 0.95f},
                          {{0.25f, 0.0f}, 0.6f, {1.0f, 0.82f, 0.25f}, mine, 0.7f},
                          {{0.25f, 0.0f}, 0.6f, {1.0f, 0.82f, 0.25f}, 0.2f, 0.7f},
                          {{-1.0f, 1.0f}, 2.0f, {0.8f, 1.0f, 0.92f}, 0.525f, 0.93f},
                          {{4.0f, 4.0f}, 0.9f, {1.0f, 0.78f, 0.4f}, 0.125f, 0.8f},
                      });
}

TEST_F(WeaponRings, ConsecratedGroundSmokeThenPendingHammers) {
    game::GroundZone holy;
    holy.kind = game::ground_zone::Consecrated;
    holy.position = {2.0f, 0.0f};
    holy.radius = 4.0f;
    holy.duration = 5.0f;
    holy.life = 0.25f;  // fading out: c = 0.5
    game::GroundZone smoke = holy;
    smoke.kind = game::ground_zone::Smoke;
    smoke.life = 4.9f;  // 0.1 s old: c = 0.5
    game->sim.groundZones = {holy, smoke};
    game->sim.weaponStrikes.push_back(strike(game::strike::Hammer, {1.0f, 1.0f}, 0.8f));  // just placed
    // The counterpart of the hammer in the test before: meteors belong to collectWeaponAreaRings
    // and must not appear here as well.
    game->sim.weaponStrikes.push_back(strike(game::strike::Meteor, {5.0f, 5.0f}, 0.4f));

    std::vector<GroundDecal> out;
    game::collectGroundZoneRings(*game, out);
    // The fade c of 0.5 multiplies the pulse, whose phase is again the zone's x, 2.0. With sin(4)
    // at about -0.757 the alpha is about 0.166.
    const float holyAlpha = 0.45f * 0.5f * (0.85f + 0.15f * engine::detSinf(4.0f * 0.5f + 2.0f));
    // Consecrated ground gives two discs, the inner at 0.55 of the radius, and smoke one. The new
    // hammer starts at 0.8, which is 0.4 of its radius of 2.
    expectDecals(out, {
                          {{2.0f, 0.0f}, 4.0f, {1.0f, 0.95f, 0.6f}, holyAlpha, 0.85f},
                          {{2.0f, 0.0f}, 2.2f, {1.0f, 0.95f, 0.6f}, 0.1f, 0.5f},
                          {{2.0f, 0.0f}, 4.0f, {0.36f, 0.348f, 0.45f}, 0.275f, 0.2f},
                          {{1.0f, 1.0f}, 0.8f, {1.0f, 0.9f, 0.55f}, 0.15f, 0.9f},
                      });
}

TEST_F(WeaponRings, TheWhirlwindCircleFollowsEachSpinningHeroButNotInTheTown) {
    // Hero 0 spins at level 3, hero 1 evolved at level 5 a step after its last position, hero 2
    // spins but is down, hero 3 stands still.
    const glm::vec2 at[4] = {{1.0f, 2.0f}, {-3.0f, 0.5f}, {4.0f, 4.0f}, {0.0f, -2.0f}};
    for (int i = 0; i < 4; ++i) {
        game::HeroState& hero = game->sim.heroes[i];
        hero.joined = true;
        hero.position = hero.prevPosition = at[i];
        hero.whirlTime = i == 3 ? 0.0f : 1.0f;
        hero.weapons[game::weapon::BloodyWhirlwind].level = i == 1 ? 5 : 3;
    }
    // The collector takes no interpolation factor, so the circle is expected at the current x of
    // -3; any blend with this last position would miss it.
    game->sim.heroes[1].prevPosition = {-3.5f, 0.5f};
    game->sim.heroes[1].weapons[game::weapon::BloodyWhirlwind].evolved = true;
    game->sim.heroes[1].stats[game::stat::Area] = 2;
    game->sim.heroes[2].down = true;

    std::vector<GroundDecal> out;
    game::collectGroundZoneRings(*game, out);
    const glm::vec3 blood(0.9f, 0.25f, 0.2f);
    // The base radius grows by 0.12 a level, 2.44 at level 3 and 2.68 at level 5, and evolving
    // multiplies it by 1.25.
    expectDecals(out, {
                          {at[0], game::areaFactor(game->sim.heroes[0]) * 2.44f, blood, 0.35f, 0.9f},
                          {at[1], game::areaFactor(game->sim.heroes[1]) * 2.68f * 1.25f, blood, 0.35f, 0.9f},
                      });
    // The expected radii call areaFactor themselves, so they would still agree if it ignored the
    // stat; this check shows that it does not.
    EXPECT_GT(out[1].radius, 2.68f * 1.25f) << "the area upgrade widens the circle";

    game->sim.world.inTown = true;
    // Emptied first, so that the two circles from the stage cannot be mistaken for circles drawn
    // in town.
    out.clear();
    game::collectGroundZoneRings(*game, out);
    EXPECT_TRUE(out.empty());
}

TEST_F(WeaponRings, ScorchFadesOverSevenSecondsAndItsEmbersOverTwoAndAHalf) {
    game->frameState.groundMarks.push_back({{1.0f, 0.0f}, 1.0f, 2.0f, 0});  // scorch and embers
    game->frameState.groundMarks.push_back({{2.0f, 0.0f}, 6.9f, 2.0f, 0});  // a faint scorch
    game->frameState.groundMarks.push_back({{3.0f, 0.0f}, 7.0f, 2.0f, 0});  // gone
    std::vector<GroundDecal> out;
    game::collectMarkRings(*game, 1.0f, out);
    // The scorch alpha falls with the square of age over 7 s, slowly at first and quickly at the
    // end. The embers fall linearly: 0.3 x (1 - 1/2.5) = 0.18 at 1 s, and nothing at 6.9 s.
    const float a = 1.0f / 7.0f;
    const float b = 6.9f / 7.0f;
    expectDecals(out, {
                          {{1.0f, 0.0f}, 1.8f, {0.06f, 0.04f, 0.035f}, (1.0f - a * a) * 0.55f, 0.0f},
                          {{1.0f, 0.0f}, 1.1f, {1.0f, 0.35f, 0.08f}, 0.18f, 0.0f},
                          {{2.0f, 0.0f}, 1.8f, {0.06f, 0.04f, 0.035f}, (1.0f - b * b) * 0.55f, 0.0f},
                      });
    // A plain number beside the formula: 6.9 s leaves about 2.8% of 0.55, still drawn though
    // barely visible.
    EXPECT_NEAR(out[2].alpha, 0.0156f, 0.0005f);
}

TEST_F(WeaponRings, BurnGlowsSkipTheStunnedAndTheUnseenAtInterpolatedPositions) {
    game::EnemyState& moving = burning({2.0f, 0.0f}, 0.25f);
    moving.prevPosition = {0.0f, 0.0f};
    burning({1.0f, 1.0f}, 2.0f).stunTime = 0.5f;  // stunned: no glow
    burning({0.0f, 200.0f}, 2.0f);                // far behind the camera
    burning({-2.0f, 0.0f}, 0.0f);                 // not burning

    std::vector<GroundDecal> out;
    // A quarter of the way from x = 0 to x = 2 puts the glow at 0.5.
    game::collectMarkRings(*game, 0.25f, out);
    const float radius = game::enemyKindInfo(game->sim.enemies[0].kind).radius;
    // Flicker stays between 0.6 and 1. The 0.5 that multiplies it below is the fade of a burn with
    // 0.25 s left; the glow reaches 1.1 beyond the enemy's own radius.
    const float flicker = 0.8f + 0.2f * engine::detSinf(13.0f * 0.5f + 1.0f);
    expectDecals(out, {{{0.5f, 0.0f}, radius + 1.1f, {1.0f, 0.45f, 0.12f}, 0.5f * flicker * 0.28f, 0.0f}});
}

TEST_F(WeaponRings, TheParticlesSettingCapsTheGlowsCountingOnlyThoseDrawn) {
    burning({0.0f, 200.0f}, 2.0f);  // unseen: does not use up the cap
    // Forty visible enemies exceed the largest cap of 28, so the number of glows is the cap
    // itself. Their x rises by 0.1 each, which identifies the last one drawn.
    for (int i = 0; i < 40; ++i) burning({0.1f * static_cast<float>(i), 0.0f}, 2.0f);
    // Settings outside 0 to 2 act as the nearest valid one: -3 gives 8 like 0, and 9 gives 28 like
    // 2.
    const struct {
        int setting;
        std::size_t glows;
    } cases[] = {{-3, 8}, {0, 8}, {1, 16}, {2, 28}, {9, 28}};
    for (const auto& c : cases) {
        game->progress.settings.particles = c.setting;
        std::vector<GroundDecal> out;
        game::collectMarkRings(*game, 1.0f, out);
        // Stops before back() is read on an empty list. With a cap of 8 the last glow is at x =
        // 0.7; had the unseen enemy used up a place, it would be at 0.6.
        ASSERT_EQ(out.size(), c.glows) << "setting " << c.setting;
        // The first ones in list order.
        EXPECT_FLOAT_EQ(out.back().position.x, 0.1f * static_cast<float>(c.glows - 1)) << "setting " << c.setting;
    }
}

// Each disc is one draw call of the basic program's disc mesh with its own alpha and ring.
TEST_F(WeaponRings, EveryDiscIsOneDrawCall) {
    testsupport::RecordingGl gl;
    game->gpu.shaders.basic.program = 11;
    game->gpu.shapeMeshes[4].vao = 24;
    game->gpu.shapeMeshes[4].indexCount = 60;
    game->sim.weaponStrikes.push_back(strike(game::strike::Meteor, {1.0f, 2.0f}, 0.4f));
    game->sim.weaponStrikes.push_back(strike(game::strike::Hammer, {1.0f, 1.0f}, 0.8f));
    // The kind keeps its default, which is drawn as smoke: one disc with the ring value 0.2, where
    // consecrated ground would add two.
    game::GroundZone smoke;
    smoke.radius = 3.0f;
    smoke.duration = 5.0f;
    smoke.life = 2.0f;
    game->sim.groundZones.push_back(smoke);
    game->frameState.groundMarks.push_back({{3.0f, 0.0f}, 1.0f, 2.0f, 0});

    game->drawMarkRings(1.0f);  // the scorch and its embers
    ASSERT_EQ(gl.draws.size(), 2u);
    EXPECT_NEAR(gl.draws[1].uniforms.at("uAlpha")[0], 0.18f, kEps);
    game->drawWeaponAreaRings();  // the meteor, then the ground zones: smoke and the hammer
    // The recorded draws add up over both calls, so the meteor, the smoke and the hammer are at
    // indices 2, 3 and 4.
    ASSERT_EQ(gl.draws.size(), 5u);
    for (const testsupport::GlDraw& d : gl.draws) EXPECT_EQ(d.vertexArray, 24u);
    EXPECT_EQ(gl.draws[2].uniforms.at("uRing")[0], 0.85f);
    EXPECT_EQ(gl.draws[3].uniforms.at("uRing")[0], 0.2f);
    EXPECT_EQ(gl.draws[4].uniforms.at("uRing")[0], 0.9f);
    // The frame's own counter has to agree with the recorded draws over both passes, two marks and
    // three areas.
    EXPECT_EQ(game->frameState.drawCalls, 5);
}

}  // namespace
