// Particles and effects: the burst density and its rounding draw, the 900 cap, the per-frame
// ageing of particles, flashes and floating numbers, and the enemy look variation. Everything
// here draws from the effect source only, never from a run stream.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <tuple>

#include "game/core/enemy_look.h"
#include "game/core/fx_random.h"
#include "game/core/game.h"
#include "support/flat_world.h"

namespace {

using game::EnemyKind;
using game::EnemyLook;
using game::Game;

// Checks bursts, the per-frame ageing of effects and the enemy look variation against values
// worked out by hand. For a burst, a test copies the small effect generator state, draws from the
// copy in the order the game should, and compares the result with the particles made. Ageing tests
// place particles, numbers or flashes directly and advance them with updateFxForFrame. Look tests
// call enemyLookVariation over many ids. The fixture keeps copies of the four run streams, so a
// test can show that effects left them untouched.
const glm::vec3 kOrange{1.0f, 0.5f, 0.2f};

class Particles : public testsupport::FlatWorldTest {
protected:
    // The base set-up has to run first, since the copies are read from the game it prepares.
    void SetUp() override {
        FlatWorldTest::SetUp();
        spawn = game->sim.spawnRng;
        loot = game->sim.lootRng;
        combat = game->sim.combatRng;
        life = game->sim.lifeRng;
    }

    // Compares whole generator states, so even one draw taken from a run stream makes this false.
    bool runStreamsUnchanged() const {
        return game->sim.spawnRng == spawn && game->sim.lootRng == loot && game->sim.combatRng == combat && game->sim.lifeRng == life;
    }

    std::mt19937 spawn, loot, combat, life;  // the run streams as the game started
};

TEST_F(Particles, TheDensitySettingScalesABurstWithOneRoundingDraw) {
    struct Case {
        int setting;
        int count;
        float density;
    };
    // Settings outside 0 to 2 act as the nearest valid one: -5 gives density 0.3 and 9 gives 1.0.
    const Case cases[] = {{0, 10, 0.3f}, {1, 10, 0.6f}, {2, 10, 1.0f}, {-5, 1, 0.3f}, {9, 7, 1.0f}, {0, 1, 0.3f}};
    for (const Case& c : cases) {
        game->progress.settings.particles = c.setting;
        for (int i = 0; i < 20; ++i) {
            game->sim.particles.clear();
            // The draw is predicted on a copy, which leaves the game's own state where the burst
            // will read it.
            std::uint32_t copy = game->frameState.fxRandom;
            const float u0 = game::fxRandomUnit(copy);
            const float n = static_cast<float>(c.count) * c.density;
            // The whole part is certain and the fraction is the chance of one more. A count of 1
            // at 0.3 gives 0 + 1 when the draw is below 0.3 and otherwise 0; 7 at 1.0 has no
            // fraction and is always 7.
            const int expected = static_cast<int>(n) + (n - std::trunc(n) > u0 ? 1 : 0);
            game->spawnParticles({0.0f, 1.0f, 0.0f}, c.count, kOrange, 5.0f, 0.2f);
            EXPECT_EQ(static_cast<int>(game->sim.particles.size()), expected) << c.setting << " " << c.count;
        }
    }
    // One particle at density 0.3 appears about three times in ten.
    game->progress.settings.particles = 0;
    int made = 0;
    for (int i = 0; i < 3000; ++i) {
        game->sim.particles.clear();
        game->spawnParticles({0.0f, 1.0f, 0.0f}, 1, kOrange, 5.0f, 0.2f);
        made += static_cast<int>(game->sim.particles.size());
    }
    // 3000 bursts at 0.3 average 900. The standard deviation is about 25, so a margin of 90 is
    // more than three of them.
    EXPECT_NEAR(made, 900, 90);
    EXPECT_TRUE(runStreamsUnchanged());
}

TEST_F(Particles, EachParticleTakesSixDrawsInItsOrder) {
    game->progress.settings.particles = 2;
    std::uint32_t copy = game->frameState.fxRandom;
    float u[7];
    // Seven values for one particle: u[0] is the burst's rounding draw, taken even though a count
    // of 1 at full density has no fraction, and u[1] to u[6] belong to the particle.
    for (float& v : u) v = game::fxRandomUnit(copy);
    game->spawnParticles({1.0f, 2.0f, 3.0f}, 1, kOrange, 10.0f, 0.5f);
    ASSERT_EQ(game->sim.particles.size(), 1u);
    // Equal states prove that exactly seven draws were taken, no more and no fewer.
    EXPECT_EQ(game->frameState.fxRandom, copy);
    const game::Particle& p = game->sim.particles[0];
    // The direction is drawn z first, then y, then x. Changing that order would keep the draw
    // count but give other velocities. The 0.6 added to y keeps it positive before the vector is
    // scaled to length one.
    glm::vec3 dir(2.0f * u[3] - 1.0f, u[2] + 0.6f, 2.0f * u[1] - 1.0f);
    dir /= std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
    // The speed runs from half to one and a half times the requested one, here 5 to 15.
    const glm::vec3 velocity = dir * (10.0f * (0.5f + u[5]));
    EXPECT_NEAR(p.velocity.x, velocity.x, 1e-5f);
    EXPECT_NEAR(p.velocity.y, velocity.y, 1e-5f);
    EXPECT_NEAR(p.velocity.z, velocity.z, 1e-5f);
    EXPECT_GT(p.velocity.y, 0.0f);  // always upward
    // Lifetimes lie between 0.35 and 0.80 s. The maximum starts equal to the life.
    EXPECT_FLOAT_EQ(p.life, 0.35f + 0.45f * u[4]);
    EXPECT_FLOAT_EQ(p.maxLife, p.life);
    EXPECT_FLOAT_EQ(p.size, 0.5f * (0.6f + 0.6f * u[6]));
    EXPECT_EQ(p.position, glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(p.colour, kOrange);
}

TEST_F(Particles, BurstsStopAtNineHundredButStillDrawTheRounding) {
    game->progress.settings.particles = 2;
    // One place is left below the cap, so a burst of ten adds a single particle and drops the
    // rest.
    game->sim.particles.resize(899);
    game->spawnParticles({0.0f, 1.0f, 0.0f}, 10, kOrange, 5.0f, 0.2f);
    EXPECT_EQ(game->sim.particles.size(), 900u);

    std::uint32_t expected = game->frameState.fxRandom;
    // With the list full, the rounding draw is still taken but the six draws per particle are not,
    // so the state moves on by exactly one.
    game::fxRandomUnit(expected);
    game->spawnParticles({0.0f, 1.0f, 0.0f}, 10, kOrange, 5.0f, 0.2f);
    EXPECT_EQ(game->sim.particles.size(), 900u);
    EXPECT_EQ(game->frameState.fxRandom, expected);
    EXPECT_TRUE(runStreamsUnchanged());
}

TEST_F(Particles, AParticleLandingOnTheGroundBouncesDamped) {
    game::Particle p;
    p.position = {0.0f, 0.05f, 0.0f};
    p.velocity = {4.0f, -10.0f, 2.0f};
    p.life = 1.0f;
    game->sim.particles.push_back(p);
    const float dt = 0.1f;
    game->updateFxForFrame(dt);
    ASSERT_EQ(game->sim.particles.size(), 1u);
    const game::Particle& q = game->sim.particles[0];
    EXPECT_FLOAT_EQ(q.life, 0.9f);
    // The sideways move uses the full speed of 4 over 0.1 s; the bounce cuts the speed to 60 %
    // only afterwards.
    EXPECT_FLOAT_EQ(q.position.x, 0.4f);
    EXPECT_FLOAT_EQ(q.position.z, 0.2f);
    EXPECT_FLOAT_EQ(q.position.y, 0.0f);  // held at the ground
    EXPECT_FLOAT_EQ(q.velocity.x, 2.4f);
    EXPECT_FLOAT_EQ(q.velocity.z, 1.2f);
    // Gravity of 18 per second squared adds 1.8 before the bounce, so 11.8 is turned upward and
    // kept at 35 %, which is 4.13.
    EXPECT_FLOAT_EQ(q.velocity.y, (10.0f + 1.8f) * 0.35f);

    // In the air only gravity acts.
    game->sim.particles[0].position = {0.0f, 10.0f, 0.0f};
    game->sim.particles[0].velocity = {1.0f, 0.0f, 0.0f};
    game->updateFxForFrame(dt);
    EXPECT_FLOAT_EQ(game->sim.particles[0].velocity.y, -1.8f);
    // The fall already uses the new velocity, 1.8 * 0.1 = 0.18; moving before gravity was applied
    // would have left the height at 10.
    EXPECT_FLOAT_EQ(game->sim.particles[0].position.y, 10.0f - 0.18f);
    EXPECT_FLOAT_EQ(game->sim.particles[0].velocity.x, 1.0f);
}

TEST_F(Particles, ExpiredParticlesAndNumbersAreSwappedOut) {
    // The first and third particles run out within the 0.1 s step, so survivors follow expired
    // entries in the list.
    const float lives[] = {0.05f, 1.0f, 0.02f, 2.0f};
    for (float l : lives) {
        game::Particle p;
        p.position = {0.0f, 5.0f, 0.0f};
        p.life = l;
        p.size = l;  // marks the particle
        game->sim.particles.push_back(p);
    }
    // The first and last numbers both expire, at 0.85 and 0.89 s. When the last is moved into the
    // first's place it must be tested as well, or it would outlive its time.
    const float ages[] = {0.75f, 0.1f, 0.79f};
    for (float a : ages) {
        game::FloatingNumber n;
        n.age = a;
        n.value = a;
        game->frameState.floatingNumbers.push_back(n);
    }
    game->updateFxForFrame(0.1f);
    // Filling a gap from the end changes the order, so the survivors are compared without regard
    // to it. Ageing leaves size alone, which lets it serve as an exact marker.
    std::multiset<float> left;
    for (const game::Particle& p : game->sim.particles) left.insert(p.size);
    EXPECT_EQ(left, (std::multiset<float>{1.0f, 2.0f}));
    ASSERT_EQ(game->frameState.floatingNumbers.size(), 1u);
    EXPECT_FLOAT_EQ(game->frameState.floatingNumbers[0].value, 0.1f);
    // A number climbs 1.2 units per second, so 0.1 s lifts it from 0 to 0.12.
    EXPECT_FLOAT_EQ(game->frameState.floatingNumbers[0].position.y, 0.12f);
}

TEST_F(Particles, FlashesFadeToZeroAndTheSwirlEnds) {
    game->frameState.heroCameras[1].trauma = 1.0f;
    game->frameState.heroCameras[1].hurtFlash = 1.0f;
    game->frameState.portalArrivalFlash[3] = 1.0f;
    game->frameState.portalEyeFlash = 1.0f;
    game->frameState.portalRippleAge = 1.3f;
    game->updateFxForFrame(0.125f);
    // Trauma fades at 1.6 per second: 1 - 1.6 * 0.125 = 0.8. The arrival flash below has the same
    // rate.
    EXPECT_FLOAT_EQ(game->frameState.heroCameras[1].trauma, 0.8f);
    EXPECT_FLOAT_EQ(game->frameState.heroCameras[1].hurtFlash, 1.0f - 2.5f * 0.125f);
    EXPECT_FLOAT_EQ(game->frameState.portalArrivalFlash[3], 0.8f);
    EXPECT_FLOAT_EQ(game->frameState.portalEyeFlash, 1.0f - 0.125f / 1.1f);
    EXPECT_FLOAT_EQ(game->frameState.portalRippleAge, -1.0f);  // 1.425 s: past its 1.4 s
    // A full second would take each flash below zero, the trauma to 0.8 - 1.6 = -0.8 for one, so
    // this shows that they are held at 0.
    game->updateFxForFrame(1.0f);
    EXPECT_FLOAT_EQ(game->frameState.heroCameras[1].trauma, 0.0f);
    EXPECT_FLOAT_EQ(game->frameState.heroCameras[1].hurtFlash, 0.0f);
    EXPECT_FLOAT_EQ(game->frameState.portalArrivalFlash[3], 0.0f);
    EXPECT_FLOAT_EQ(game->frameState.portalEyeFlash, 0.0f);
    // An age of -1 means no ripple and must not be advanced: adding the second would give 0, which
    // is the age of a ripple just begun.
    EXPECT_FLOAT_EQ(game->frameState.portalRippleAge, -1.0f);  // none stays none
    game->frameState.portalRippleAge = 0.0f;
    game->updateFxForFrame(0.5f);
    EXPECT_FLOAT_EQ(game->frameState.portalRippleAge, 0.5f);
}

TEST_F(Particles, BossesAndUnknownKindsKeepTheNeutralLook) {
    game->sim.runSeed = 77;
    // Both bosses must come out with factors of 1, no turn, no extra head part and a white tint,
    // whatever the id.
    for (EnemyKind kind : {EnemyKind::Necromancer, EnemyKind::LordOfAshes}) {
        for (int id = 1; id < 50; ++id) {
            const EnemyLook look = game->enemyLookVariation(kind, id);
            EXPECT_EQ(std::make_tuple(look.vary0, look.vary1, look.turn, look.spare, look.size, look.headPart),
                      std::make_tuple(1.0f, 1.0f, 0.0f, 0.0f, 1.0f, -1));
            EXPECT_EQ(look.tint, glm::vec3(1.0f));
        }
    }
    // An unknown kind differs from a boss: its two variation factors stay 0 instead of 1, while
    // the size is still 1.
    const EnemyLook unknown = game->enemyLookVariation(static_cast<EnemyKind>(10), 3);
    EXPECT_EQ(std::make_tuple(unknown.vary0, unknown.vary1, unknown.size, unknown.headPart),
              std::make_tuple(0.0f, 0.0f, 1.0f, -1));
}

// The look is worked out from its inputs without drawing from any stream, so asking again for the
// same enemy gives the same look. Neighbouring ids and neighbouring seeds are used because they
// are the inputs most likely to give matching results if poorly mixed.
TEST_F(Particles, AnEnemysLookDependsOnlyOnKindIdAndRunSeed) {
    const std::uint32_t fx = game->frameState.fxRandom;
    game->sim.runSeed = 1234;
    const EnemyLook a = game->enemyLookVariation(EnemyKind::Skeleton, 17);
    const EnemyLook again = game->enemyLookVariation(EnemyKind::Skeleton, 17);
    EXPECT_EQ(std::make_tuple(a.vary0, a.vary1, a.turn, a.size, a.headPart),
              std::make_tuple(again.vary0, again.vary1, again.turn, again.size, again.headPart));
    EXPECT_EQ(a.tint, again.tint);
    const EnemyLook otherId = game->enemyLookVariation(EnemyKind::Skeleton, 18);
    EXPECT_NE(a.vary0, otherId.vary0);
    game->sim.runSeed = 1235;
    const EnemyLook otherSeed = game->enemyLookVariation(EnemyKind::Skeleton, 17);
    EXPECT_NE(a.vary0, otherSeed.vary0);
    EXPECT_EQ(game->frameState.fxRandom, fx);
    EXPECT_TRUE(runStreamsUnchanged());
}

TEST_F(Particles, LooksStayWithinTheirKindsJitters) {
    // Each row holds the largest allowed distance from the neutral look. A limit of 0, as for the
    // hellhound's second factor, pins the value to 1, and a turn limit of pi allows any facing.
    struct Row {
        EnemyKind kind;
        float vary0, vary1, size, turn;
        bool bonePalette;
        bool headParts;
    };
    const Row rows[] = {
        {EnemyKind::Skeleton, 0.10f, 0.14f, 0.07f, 0.6f, true, true},
        {EnemyKind::SkeletonRogue, 0.08f, 0.12f, 0.06f, 3.1415927f, true, false},
        {EnemyKind::Hellhound, 0.10f, 0.0f, 0.08f, 0.6f, false, false},
        {EnemyKind::Cultist, 0.06f, 0.08f, 0.05f, 3.1415927f, false, false},
    };
    const glm::vec3 palette[6] = {{1.0f, 1.0f, 1.0f},    {1.04f, 0.95f, 0.80f}, {1.10f, 1.08f, 1.06f},
                                  {0.80f, 0.76f, 0.72f}, {0.86f, 0.95f, 0.80f}, {0.98f, 0.88f, 0.84f}};
    game->sim.runSeed = 99;
    for (const Row& r : rows) {
        int heads = 0, turned = 0;
        std::set<int> tints;
        for (int id = 1; id <= 2000; ++id) {
            const EnemyLook look = game->enemyLookVariation(r.kind, id);
            // The small extra margin absorbs float rounding when a value lies right at its limit.
            EXPECT_LE(std::fabs(look.vary0 - 1.0f), r.vary0 + 1e-6f);
            EXPECT_LE(std::fabs(look.vary1 - 1.0f), r.vary1 + 1e-6f);
            EXPECT_LE(std::fabs(look.size - 1.0f), r.size + 1e-6f);
            EXPECT_LE(std::fabs(look.turn), r.turn + 1e-6f);
            EXPECT_FLOAT_EQ(look.spare, 0.0f);
            turned += look.turn != 0.0f ? 1 : 0;
            heads += look.headPart == 1 ? 1 : 0;
            EXPECT_TRUE(look.headPart == -1 || look.headPart == 1);
            if (r.bonePalette) {
                int found = -1;
                // A bone tint must equal one of the six palette entries exactly, not a blend of
                // them; -1 marks a tint that matches none.
                for (int i = 0; i < 6; ++i)
                    if (look.tint == palette[i]) found = i;
                EXPECT_GE(found, 0);
                tints.insert(found);
            } else {
                // Kinds without the palette vary only in brightness, so the three channels stay
                // equal, from 0.86 up to about 1.12.
                EXPECT_EQ(look.tint.r, look.tint.g);
                EXPECT_EQ(look.tint.g, look.tint.b);
                EXPECT_GE(look.tint.r, 0.86f);
                EXPECT_LT(look.tint.r, 1.12f + 1e-6f);
            }
        }
        if (r.bonePalette) {
            // Over 2000 ids all six bone colours must turn up, so none of them is out of reach.
            EXPECT_EQ(tints.size(), 6u);
        }
        EXPECT_GT(turned, 1000);  // turned in most cases (thresholds 0.25 to 0.3)
        if (r.headParts) {
            // About half the skeletons get the head part; for 2000 even chances the standard
            // deviation is about 22, well inside the margin of 150.
            EXPECT_NEAR(heads, 1000, 150);
        } else {
            EXPECT_EQ(heads, 0);
        }
    }
}

}  // namespace
