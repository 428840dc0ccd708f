// Squads on the flat test world, with the enemies standing where they are put: the cap on
// squads, who may join, the small squad that never picks a tactic, the joint charge with its
// notice, the turning ring, and the cover spots.
#include <gtest/gtest.h>

#include <vector>

#include "engine/math/det_math.h"
#include "game/combat/combat_helpers.h"
#include "game/combat/enemy_table.h"
#include "game/core/game.h"
#include "support/combat_scene.h"
#include "support/flat_world.h"

namespace {

using game::EnemyKind;
using game::EnemySquad;
using game::SquadState;
using testsupport::placeEnemy;
using testsupport::placeHero;

constexpr float kDt = 1.0f / 60.0f;

// Tests hold enemies by index into sim.enemies, since a reference could dangle when the list
// grows. A squad number on an enemy is one above the squad's index in director.squads: 0 means no
// squad, 1 means squads[0].
class Squads : public testsupport::FlatWorldTest {
protected:
    void SetUp() override {
        FlatWorldTest::SetUp();
        game->sim.world.stage = 1;
        game->sim.enemies.reserve(128);
        game->resetEnemyTactics();
    }

    // Squad 255 marks an enemy that waits for a squad. The next pass replaces it with a squad
    // number, or with 0 if the enemy is turned down.
    int recruit(EnemyKind kind, glm::vec2 at) {
        const int k = placeEnemy(*game, kind, at);
        game->sim.enemies[k].squad = 255;
        return k;
    }

    // One squad pass now (the pass timer is 0.2 s).
    void pass() {
        // A timer at zero makes the pass due in this very call. With time left on it, a call of
        // 1/60 s would just count down and the test would see no change.
        game->sim.director.squadTimer = 0.0f;
        updateEnemySquads(*game, kDt);
    }

    int activeSquads() const {
        int n = 0;
        for (const EnemySquad& s : game->sim.director.squads) n += s.active;
        return n;
    }
};

// Thirty recruits are more than the largest cap of 24, so it is the cap that stops the founding
// and not a shortage of enemies.
TEST_F(Squads, RecruitsFoundSquadsUpToThePartysCap) {
    const struct {
        int heroes;
        int stage;
        int cap;
    } cases[] = {{1, 1, 5}, {4, 3, 15}, {4, 9, 24}};
    for (const auto& c : cases) {
        game->sim.enemies.clear();
        game->resetEnemyTactics();
        game->sim.world.stage = c.stage;
        // Heroes placed for the previous case are still in their slots, so all slots are emptied
        // first and the party is then exactly c.heroes strong.
        for (int p = 0; p < game::kHeroSlots; ++p) game->sim.heroes[p].joined = false;
        for (int p = 0; p < c.heroes; ++p) placeHero(*game, p, {0.0f, static_cast<float>(p)});
        // 30 recruits 15.7 m apart on a ring 75 m out: each may only found its own squad.
        for (int i = 0; i < 30; ++i) {
            // 0.20943952 rad is a thirtieth of a full turn, so the thirty steps close the circle.
            // The gap of 2 x 75 x sin(6 degrees) = 15.7 m is wider than the 10 m within which a
            // recruit joins a forming squad.
            const float a = 0.20943952f * static_cast<float>(i);
            recruit(EnemyKind::Skeleton, {engine::detCosf(a) * 75.0f, engine::detSinf(a) * 75.0f});
        }
        pass();
        EXPECT_EQ(activeSquads(), c.cap) << c.heroes << " heroes, stage " << c.stage;
        // One member per squad makes this equal to the cap. It also shows that recruits beyond the
        // cap fall back to 0, because a leftover 255 would be counted here.
        int members = 0;
        for (const game::EnemyState& e : game->sim.enemies) members += e.squad != 0;
        EXPECT_EQ(members, c.cap);
    }
}

// The order of placing matters, as the first fit recruit founds the squad that the second finds.
// The second stands 3.6 m from it and joins; the third is 15.1 m from the first and 12.7 m from
// the second, so it founds squad 2. The enemy 8 m from the hero is too close, and the archer is
// refused for its kind.
TEST_F(Squads, OnlyFarMeleeRecruitsJoinAndTheyJoinTheNearestFormingSquad) {
    placeHero(*game, 0, {0.0f, 0.0f});
    const int close = recruit(EnemyKind::Skeleton, {8.0f, 0.0f});
    const int archer = recruit(EnemyKind::SkeletonArcher, {30.0f, 0.0f});
    const int first = recruit(EnemyKind::Skeleton, {30.0f, 2.0f});
    const int second = recruit(EnemyKind::SkeletonRogue, {33.0f, 4.0f});
    const int third = recruit(EnemyKind::SkeletonWarrior, {45.0f, 0.0f});  // more than 10 m away
    pass();
    EXPECT_EQ(game->sim.enemies[close].squad, 0);
    EXPECT_EQ(game->sim.enemies[archer].squad, 0);
    EXPECT_EQ(game->sim.enemies[first].squad, 1);
    EXPECT_EQ(game->sim.enemies[second].squad, 1);
    // Slots count from 0 in the order of joining: the founder has 0, this one 1, and nextSlot then
    // stands at 2.
    EXPECT_EQ(game->sim.enemies[second].squadSlot, 1);
    EXPECT_EQ(game->sim.enemies[third].squad, 2);
    EXPECT_EQ(game->sim.director.squads[0].members, 2);
    EXPECT_EQ(game->sim.director.squads[0].nextSlot, 2);
}

TEST_F(Squads, ThreeNeverPickATacticFiveDo) {
    placeHero(*game, 0, {0.0f, 0.0f});
    const struct {
        int size;
        bool tactic;
    } cases[] = {{3, false}, {5, true}};
    for (const auto& c : cases) {
        game->sim.enemies.clear();
        game->resetEnemyTactics();
        // The recruits stand 1 m apart, well within joining distance, so they form a single squad
        // and squads[0] is the one to watch.
        for (int i = 0; i < c.size; ++i) recruit(EnemyKind::Skeleton, {25.0f + static_cast<float>(i), 1.0f});
        bool tactic = false;
        for (int i = 0; i < 60; ++i) {  // 12 s of passes
            pass();
            const auto state = static_cast<SquadState>(game->sim.director.squads[0].state);
            // The flag is gathered over all passes, because a squad may take up a tactic and leave
            // it again before the last one.
            tactic |= state == SquadState::Flanking || state == SquadState::Ambushing ||
                      state == SquadState::Encircling || state == SquadState::Charging;
        }
        EXPECT_EQ(tactic, c.tactic) << c.size;
        // The squad must still exist at the end, or three members would show no tactic simply
        // because their squad had broken up.
        EXPECT_TRUE(game->sim.director.squads[0].active) << c.size;
    }
}

// The squads are built by hand, already flanking the same hero, so the test does not depend on
// recruiting or on the choice of a tactic. Two squads of six charge with a notice, two of four
// charge without one.
TEST_F(Squads, FlankersOfOneHeroChargeTogetherAndBigChargesAreAnnounced) {
    placeHero(*game, 0, {0.0f, 0.0f});
    const struct {
        int perSquad;
        bool notice;
    } cases[] = {{6, true}, {4, false}};
    for (const auto& c : cases) {
        game->sim.enemies.clear();
        game->resetEnemyTactics();
        game->sim.director.squadNoticeTimer = 0.0f;
        for (int k = 0; k < 2; ++k) {
            EnemySquad& s = game->sim.director.squads[k];
            s.active = 1;
            s.state = static_cast<std::uint8_t>(SquadState::Flanking);
            s.target = 0;
            // 0.1 s is less than the 0.2 s between passes. The second squad has 5 s left, so it
            // can be charging after this pass only because the first one took it along.
            s.timer = k == 0 ? 0.1f : 5.0f;  // the first one's manoeuvre runs out in this pass
            for (int i = 0; i < c.perSquad; ++i) {
                const int e = placeEnemy(*game, EnemyKind::Skeleton, {20.0f + static_cast<float>(i), k * 10.0f});
                game->sim.enemies[e].squad = static_cast<std::uint8_t>(k + 1);
            }
        }
        pass();
        for (int k = 0; k < 2; ++k)
            EXPECT_EQ(game->sim.director.squads[k].state, static_cast<std::uint8_t>(SquadState::Charging)) << k;
        // Announcing sets the notice timer to 18 s. A charge too small for a notice leaves it at
        // the 0 it was given above.
        EXPECT_EQ(game->sim.director.squadNoticeTimer, c.notice ? 18.0f : 0.0f) << c.perSquad;
    }
}

// All members of a squad steer by one shared heading. Three calls in a step must turn it by one
// step's worth, 0.12 / 60 = 0.002 rad, and not by three times that.
TEST_F(Squads, EncirclingRingTurnsAtItsRateWhicheverMembersSteer) {
    placeHero(*game, 0, {0.0f, 0.0f});
    for (int k = 0; k < 2; ++k) {
        EnemySquad& s = game->sim.director.squads[k];
        s.active = 1;
        s.state = static_cast<std::uint8_t>(SquadState::Encircling);
        s.target = 0;
        // No squad pass runs in this test to count the members, so the number is set by hand to
        // match the three enemies placed below.
        s.members = 3;
        s.heading = 1.0f;
    }
    for (int k = 0; k < 2; ++k) {
        for (int i = 0; i < 3; ++i) {
            const int e = placeEnemy(*game, EnemyKind::Skeleton, {-20.0f, 5.0f * static_cast<float>(i)});
            game->sim.enemies[e].squad = static_cast<std::uint8_t>(k + 1);
            game->sim.enemies[e].squadSlot = static_cast<std::uint8_t>(i);
        }
    }
    for (game::EnemyState& e : game->sim.enemies) {
        std::int32_t target = 0;
        glm::vec2 v{0.0f, 0.0f};
        EXPECT_TRUE(steerSquadMember(*game, e, target, v, kDt));
    }
    // Slot 0 turns one way, slot 1 the other, each by 0.12 rad/s over the step.
    EXPECT_NEAR(game->sim.director.squads[0].heading, 1.0f - 0.12f * kDt, 1e-6f);
    EXPECT_NEAR(game->sim.director.squads[1].heading, 1.0f + 0.12f * kDt, 1e-6f);
}

// The five colliders lie on both sides of the limits: radius 0.3 is refused and 0.6 accepted, top
// 1.0 is refused and 1.5 accepted.
TEST_F(Squads, CoverSpotsMergeNearbyTallColliders) {
    const struct {
        float x, z, radius, top;
    } colliders[] = {
        {10.0f, 0.0f, 1.0f, 3.0f},  // a spot
        {11.5f, 0.0f, 0.8f, 2.0f},  // merged into it: radius max(0.8 + 1.5, 1) = 2.3
        {30.0f, 0.0f, 0.3f, 3.0f},  // too thin
        {40.0f, 0.0f, 1.0f, 1.0f},  // too low
        {50.0f, 5.0f, 0.6f, 1.5f},  // a second spot
    };
    for (const auto& c : colliders) {
        game::PropCollider pc;
        pc.x = c.x;
        pc.z = c.z;
        pc.radius = c.radius;
        pc.top = c.top;
        game->sim.world.propColliders.push_back(pc);
    }
    // The cover spots are worked out from the colliders inside this call, so the colliders have to
    // be in the world before it. The call in SetUp ran without them.
    game->resetEnemyTactics();
    ASSERT_EQ(game->sim.director.coverSpots.size(), 2u);
    // Merging widens the first spot but does not move its centre, which stays at the first
    // collider.
    EXPECT_EQ(game->sim.director.coverSpots[0].position.x, 10.0f);
    EXPECT_FLOAT_EQ(game->sim.director.coverSpots[0].radius, 2.3f);
    EXPECT_EQ(game->sim.director.coverSpots[1].position.x, 50.0f);
}

}  // namespace
