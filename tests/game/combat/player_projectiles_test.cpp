// Player projectiles: ricochets, the boomerang's flight and its dagger ring, the rune's circle,
// shields and spears, projectiles without an owner, the hit ring, and the list's cap.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <vector>

#include "game/combat/combat_helpers.h"
#include "game/combat/enemy_grid.h"
#include "game/combat/player_projectiles.h"
#include "game/combat/weapon_table.h"
#include "game/core/game.h"
#include "support/combat_scene.h"
#include "support/flat_world.h"

namespace {

using game::EnemyKind;
using game::PlayerProjectile;
using testsupport::placeEnemy;
namespace projectile = game::projectile;
namespace weapon = game::weapon;
namespace weapon_union = game::weapon_union;

// One step of 1/60 s, so a projectile at 12 m/s covers 0.2 m per step; the step counts in the
// tests are worked out from this.
constexpr float kDt = 1.0f / 60.0f;

// Puts one hero at the origin in slot 0, and the projectiles from thrown() name that slot as their
// owner. Tests either push a projectile and call step(), or pass it straight to
// projectileHitEnemy, which needs neither flight nor grid.
class PlayerProjectiles : public testsupport::FlatWorldTest {
protected:
    void SetUp() override {
        FlatWorldTest::SetUp();
        // The fixed seed gives the combat stream the same draws in every run.
        game->sim.combatRng.seed(7);
        hero = &testsupport::placeHero(*game, 0, {0.0f, 0.0f});
    }

    // A projectile of that kind at the point, flying along dir.
    static PlayerProjectile thrown(std::uint8_t kind, glm::vec2 at, glm::vec2 dir, float speed, float life) {
        // Fields not set here, such as pierce, ricochets, age and evolved, keep their defaults, so
        // a test sets those it depends on. The damage of 10 is why one plain hit leaves 990 of
        // 1000 hp.
        PlayerProjectile p;
        p.position = at;
        p.prevPosition = at;
        p.dir = dir;
        p.speed = speed;
        p.damage = 10.0f;
        p.life = life;
        p.radius = 0.25f;
        p.owner = 0;
        p.kind = kind;
        return p;
    }

    // One step of the projectiles, with the grid over the enemies where they stand now (the enemy
    // update rebuilds it in a real step).
    void step() {
        game::rebuildEnemyGrid(game->sim.grid, game->sim.enemies);
        // The enemy update is not run, so nobody walks or attacks between steps; what moves an
        // enemy here is a hit's knock-back or the test itself.
        game->updatePlayerProjectiles(kDt);
    }

    // The list mixes kinds, so its size alone would not show how many daggers fly beside a
    // boomerang.
    int countKind(std::uint8_t kind) const {
        int n = 0;
        for (const PlayerProjectile& p : game->sim.playerProjectiles)
            if (p.kind == kind) ++n;
        return n;
    }

    game::HeroState* hero = nullptr;
};

TEST_F(PlayerProjectiles, ABoltRicochetsOnceToTheNearestOtherEnemyThenIsSpent) {
    const int first = placeEnemy(*game, EnemyKind::Skeleton, {2.5f, 0.0f}, 1000.0f);
    const int second = placeEnemy(*game, EnemyKind::Skeleton, {2.5f, 6.0f}, 1000.0f);
    placeEnemy(*game, EnemyKind::Skeleton, {2.5f, -7.0f}, 1000.0f);  // farther: not chosen
    // A life of 0.3 s covers 3.6 m at 12 m/s, well short of the enemy 6 m away, so the second hit
    // depends on the ricochet extending the life.
    PlayerProjectile bolt = thrown(projectile::Bolt, {2.0f, 0.0f}, {1.0f, 0.0f}, 12.0f, 0.3f);
    bolt.ricochets = 1;
    game->sim.playerProjectiles.push_back(bolt);

    step();
    ASSERT_EQ(game->sim.playerProjectiles.size(), 1u);
    // This refers into the list, so it is read before the next step(), which may remove the
    // element.
    const PlayerProjectile& turned = game->sim.playerProjectiles[0];
    EXPECT_EQ(game->sim.enemies[first].hp, 990.0f);
    EXPECT_EQ(turned.pierce, 0);
    EXPECT_EQ(turned.ricochets, 0);
    EXPECT_GE(turned.life, 1.0f);  // it lives long enough to reach the new target
    // The bolt moved 0.2 m to (2.2, 0) before it hit. From there the second enemy lies at (0.3,
    // 6), which normalizes to about (0.05, 1).
    EXPECT_NEAR(turned.dir.x, 0.05f, 0.01f);
    EXPECT_NEAR(turned.dir.y, 1.0f, 0.01f);

    // Starts at 1 for the step already taken. Six metres at 0.2 m per step take about 30 steps,
    // while a life of 1 s or more lasts at least 60, so ending below 40 tells a hit from an
    // expiry.
    int steps = 1;
    while (!game->sim.playerProjectiles.empty() && steps < 120) {
        step();
        ++steps;
    }
    EXPECT_TRUE(game->sim.playerProjectiles.empty());
    EXPECT_LT(steps, 40);  // removed on the second hit, not by its life running out
    EXPECT_EQ(game->sim.enemies[second].hp, 990.0f);
    // Index 2 is the farther enemy, the third one placed.
    EXPECT_EQ(game->sim.enemies[2].hp, 1000.0f);
    EXPECT_EQ(game->sim.enemies[first].hp, 990.0f);  // the ring keeps it off the first one
}

TEST_F(PlayerProjectiles, ABoltWithNobodyToRicochetToIsRemovedAtOnce) {
    placeEnemy(*game, EnemyKind::Skeleton, {2.5f, 0.0f}, 1000.0f);
    placeEnemy(*game, EnemyKind::Skeleton, {2.5f, 8.5f}, 1000.0f);  // beyond 8 m
    PlayerProjectile bolt = thrown(projectile::Bolt, {2.0f, 0.0f}, {1.0f, 0.0f}, 12.0f, 2.0f);
    // With three ricochets and 2 s of life left, neither can be what removes the bolt; the lack of
    // a target within reach is.
    bolt.ricochets = 3;
    game->sim.playerProjectiles.push_back(bolt);
    step();
    EXPECT_TRUE(game->sim.playerProjectiles.empty());
    EXPECT_EQ(game->sim.enemies[0].hp, 990.0f);
}

// A boomerang thrown along +x from its owner, turning after 0.5 s.
PlayerProjectile boomerang(std::int32_t owner, bool evolved) {
    PlayerProjectile p;
    p.position = {0.0f, 0.0f};
    p.prevPosition = p.position;
    p.dir = {1.0f, 0.0f};
    p.speed = 12.0f;
    p.launchSpeed = 12.0f;
    p.param = 0.5f;
    p.damage = 10.0f;
    p.life = 4.0f;
    p.radius = 0.35f;
    // An owner of -1 means nobody: there is no one to return to or to be caught by.
    p.owner = owner;
    p.kind = projectile::Boomerang;
    p.evolved = evolved ? 1 : 0;
    return p;
}

TEST_F(PlayerProjectiles, ABoomerangHitsOnceOutAndOnceBackAndIsCaughtByItsOwner) {
    const int target = placeEnemy(*game, EnemyKind::Skeleton, {1.8f, 0.0f}, 1000.0f);
    game->sim.playerProjectiles.push_back(boomerang(0, false));
    int steps = 0;
    // The bound of 300 steps is 5 s, beyond the 4 s life, so the loop ends even if the boomerang
    // is never caught, and the check on steps then fails.
    while (!game->sim.playerProjectiles.empty() && steps < 300) {
        game->sim.enemies[target].position = {1.8f, 0.0f};  // held in place against the knock-back
        step();
        ++steps;
    }
    EXPECT_TRUE(game->sim.playerProjectiles.empty());
    EXPECT_LT(steps, 120);  // caught long before its 4 s
    // Two hits of 10. At 0.2 m per step the 0.35 m radius overlaps the enemy for several steps in
    // each direction, so this also shows that one pass does not hit repeatedly.
    EXPECT_EQ(game->sim.enemies[target].hp, 980.0f);
}

TEST_F(PlayerProjectiles, ABoomerangWithoutOwnerFliesOnUntilItsLifeRunsOut) {
    game->sim.playerProjectiles.push_back(boomerang(-1, false));
    for (int i = 0; i < 234; ++i) step();  // 3.9 s
    ASSERT_EQ(game->sim.playerProjectiles.size(), 1u);
    EXPECT_GT(game->sim.playerProjectiles[0].position.x, 3.0f);  // it never turned for home
    // Together 242 steps, or 4.03 s: just past the 4 s life, with a little room for rounding in
    // the summed time.
    for (int i = 0; i < 8; ++i) step();
    EXPECT_TRUE(game->sim.playerProjectiles.empty());
}

TEST_F(PlayerProjectiles, TheWhirlingBladesRingIsThrownOnceAtTheTurnAndFliesFromTheNextStep) {
    hero->unions[weapon_union::WhirlingBlades] = 1;  // no Daggers of its own: level 0 daggers
    for (const bool evolved : {false, true}) {
        SCOPED_TRACE(evolved ? "evolved" : "plain");
        game->sim.playerProjectiles.clear();
        game->sim.playerProjectiles.push_back(boomerang(0, evolved));
        int thrownAt = -1;
        std::vector<PlayerProjectile> ring;
        for (int s = 0; s < 120 && !game->sim.playerProjectiles.empty(); ++s) {
            const int before = countKind(projectile::Dagger);
            step();
            const int after = countKind(projectile::Dagger);
            // A rise in the dagger count marks the step of the throw. The ring is copied at once,
            // before another step can move or age it.
            if (after > before) {
                EXPECT_EQ(thrownAt, -1) << "a second ring at step " << s;
                thrownAt = s;
                for (const PlayerProjectile& p : game->sim.playerProjectiles)
                    if (p.kind == projectile::Dagger) ring.push_back(p);
            }
        }
        // Step s ends at an age of (s + 1) / 60 s, so s = 29 gives 0.5 s; the tolerance of one
        // absorbs rounding in the summed age. If no ring was thrown, thrownAt is still -1 and
        // fails here.
        ASSERT_NEAR(thrownAt, 29, 1);  // the step in which its age passes 0.5 s
        ASSERT_EQ(ring.size(), evolved ? 8u : 6u);
        for (const PlayerProjectile& d : ring) {
            // Appended during the walk: not moved or aged in the step that threw it.
            EXPECT_EQ(d.position, d.prevPosition);
            EXPECT_EQ(d.age, 0.0f);
            EXPECT_EQ(d.life, 0.6f);
            // The daggers carry their own damage, 7 x 0.8 = 5.6 before the hero's factor, rather
            // than the boomerang's 10.
            EXPECT_FLOAT_EQ(d.damage, game::heroDamageFactor(*hero) * 7.0f * 0.8f);
        }
    }
}

TEST_F(PlayerProjectiles, ARuneNeverStraysFromItsOwnersCircleForLongerThanOneStep) {
    PlayerProjectile rune = thrown(projectile::Rune, {0.0f, 0.0f}, {1.0f, 0.0f}, 10.0f, 30.0f);
    // For a rune, param is the radius of the circle, where for a boomerang it is the time of the
    // turn.
    rune.param = 3.0f;
    game->sim.playerProjectiles.push_back(rune);
    int outside = 0;
    int longestOutside = 0;
    // 900 steps are 15 s, half the rune's life, so element 0 is still there at every step.
    for (int s = 0; s < 900; ++s) {
        step();
        const glm::vec2 at = game->sim.playerProjectiles[0].position;
        // step() does not move the hero, so the distance from the origin is also the distance from
        // the circle's centre.
        const float d = std::sqrt(at.x * at.x + at.y * at.y);
        // The rim can be overshot by one step's travel, 10 / 60 = 0.167 m, which puts the limit at
        // about 3.167 m.
        ASSERT_LE(d, 3.0f + 10.0f * kDt + 1e-4f) << "step " << s;
        outside = d > 3.0f ? outside + 1 : 0;
        longestOutside = std::max(longestOutside, outside);
    }
    EXPECT_GE(longestOutside, 1);  // it did reach the rim and bounce
    EXPECT_LE(longestOutside, 2);
}

TEST_F(PlayerProjectiles, OnlyAnEvolvedSpearPassesAShieldBearersFront) {
    // Here damage is the hp the warrior should lose from a hit of 10. The shield lets 3 through
    // from a plain spear or a bolt; the evolved spear, the wisp and the rune do their full 10.
    const struct {
        std::uint8_t kind;
        bool evolved;
        float damage;
    } cases[] = {
        {projectile::Spear, false, 3.0f}, {projectile::Spear, true, 10.0f}, {projectile::Bolt, false, 3.0f},
        {projectile::Wisp, false, 10.0f}, {projectile::Rune, false, 10.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << (c.evolved ? " evolved" : ""));
        game->sim.enemies.clear();
        game->sim.playerProjectiles.clear();
        // The warrior faces +z; the projectile comes at him from the front.
        const int warrior = placeEnemy(*game, EnemyKind::SkeletonWarrior, {0.0f, 0.0f}, 1000.0f);
        // The second component is world z, so this starts 1 m in front of the warrior and flies
        // towards him.
        PlayerProjectile p = thrown(c.kind, {0.0f, 1.0f}, {0.0f, -1.0f}, 6.0f, 1.0f);
        p.evolved = c.evolved ? 1 : 0;
        p.param = 50.0f;  // a rune's circle that does not turn it
        game->sim.playerProjectiles.push_back(p);
        step();
        EXPECT_FLOAT_EQ(game->sim.enemies[warrior].hp, 1000.0f - c.damage);
    }
}

TEST_F(PlayerProjectiles, ProjectilesWithoutOwnerHitButNoDaggerOrWispIsMadeForNobody) {
    const int e = placeEnemy(*game, EnemyKind::Skeleton, {1.0f, 0.0f}, 1000.0f);
    PlayerProjectile bolt = thrown(projectile::Bolt, {0.7f, 0.0f}, {1.0f, 0.0f}, 6.0f, 1.0f);
    bolt.owner = -1;
    game->sim.playerProjectiles.push_back(bolt);
    step();
    EXPECT_EQ(game->sim.enemies[e].hp, 990.0f);
    EXPECT_EQ(game->sim.enemies[e].lastHitter, -1);

    game->sim.playerProjectiles.clear();
    spawnDagger(*game, -1, {0.0f, 0.0f}, {1.0f, 0.0f}, false, 1.0f);
    spawnWisp(*game, -1, {0.0f, 0.0f}, {1.0f, 0.0f}, false);
    EXPECT_TRUE(game->sim.playerProjectiles.empty());
    // The same calls with a real owner do add projectiles, so the empty list above is due to the
    // owner of -1.
    spawnDagger(*game, 0, {0.0f, 0.0f}, {1.0f, 0.0f}, false, 1.0f);
    spawnWisp(*game, 0, {0.0f, 0.0f}, {1.0f, 0.0f}, false);
    ASSERT_EQ(game->sim.playerProjectiles.size(), 2u);
    // A dagger starts 0.5 m and a wisp 0.4 m along its direction. The wisp's target lies 3 m from
    // the point passed in, not from its shifted start.
    EXPECT_EQ(game->sim.playerProjectiles[0].position, glm::vec2(0.5f, 0.0f));
    EXPECT_EQ(game->sim.playerProjectiles[1].position, glm::vec2(0.4f, 0.0f));
    EXPECT_EQ(game->sim.playerProjectiles[1].target, glm::vec2(3.0f, 0.0f));
}

TEST_F(PlayerProjectiles, TheHitRingLetsAPiercingProjectileHitAgainAfterEightOthers) {
    for (int i = 0; i < 10; ++i) placeEnemy(*game, EnemyKind::Skeleton, {0.0f, 0.0f}, 1000.0f);
    PlayerProjectile p = thrown(projectile::Bolt, {0.0f, 0.0f}, {1.0f, 0.0f}, 0.0f, 1.0f);
    // Enough pierce that the projectile is never used up, which leaves the ring as the one thing
    // that can refuse a repeated hit.
    p.pierce = 999;
    projectileHitEnemy(*game, p, 0);
    projectileHitEnemy(*game, p, 0);  // in the ring: no second hit
    EXPECT_EQ(game->sim.enemies[0].hp, 990.0f);
    // These fill the eight places, with enemy 0 as the oldest entry; the hit on enemy 8 further
    // down then overwrites it.
    for (int i = 1; i <= 7; ++i) projectileHitEnemy(*game, p, i);
    projectileHitEnemy(*game, p, 0);  // seven others since: still remembered
    EXPECT_EQ(game->sim.enemies[0].hp, 990.0f);
    projectileHitEnemy(*game, p, 8);
    projectileHitEnemy(*game, p, 0);  // eight others since: forgotten
    EXPECT_EQ(game->sim.enemies[0].hp, 980.0f);
    // Counted hits: enemy 0, enemies 1 to 7, enemy 8, then enemy 0 again, so 1 + 7 + 1 + 1 = 10.
    // The two refused calls add nothing, and pierce falls by the same ten, from 999 to 989.
    EXPECT_EQ(p.hitCount, 10);
    EXPECT_EQ(p.pierce, 989);
    projectileHitEnemy(*game, p, 42);  // an index past the list: nothing
    EXPECT_EQ(p.hitCount, 10);
}

TEST_F(PlayerProjectiles, UnionsAndKindsAddPoisonMarksStunsAndBlasts) {
    hero->unions[weapon_union::VenomBolts] = 1;
    hero->unions[weapon_union::CurseRune] = 1;
    // Level 3 is two levels above the first, hence the factor 2.0 in the mark's expected values:
    // 1.25 + 0.08 = 1.33 for the multiplier and 15 + 12 = 27 for the burst before the hero's
    // factor.
    hero->weapons[weapon::DeathMark].level = 3;
    const int poisoned = placeEnemy(*game, EnemyKind::Skeleton, {0.0f, 0.0f}, 1000.0f);
    game->sim.enemies[poisoned].poisonTime = 1.0f;
    game->sim.enemies[poisoned].poisonDps = 1.0f;
    PlayerProjectile bolt = thrown(projectile::Bolt, {0.0f, 0.0f}, {1.0f, 0.0f}, 0.0f, 1.0f);
    projectileHitEnemy(*game, bolt, poisoned);
    EXPECT_EQ(game->sim.enemies[poisoned].hp, 985.0f);  // x 1.5 on the poisoned
    EXPECT_EQ(game->sim.enemies[poisoned].poisonTime, 3.0f);
    EXPECT_EQ(game->sim.hitContext.poisonTime, 0.0f);  // the context is cleared after the hit

    const int marked = placeEnemy(*game, EnemyKind::Skeleton, {0.0f, 0.0f}, 1000.0f);
    PlayerProjectile rune = thrown(projectile::Rune, {0.0f, 0.0f}, {1.0f, 0.0f}, 0.0f, 1.0f);
    projectileHitEnemy(*game, rune, marked);
    EXPECT_EQ(game->sim.enemies[marked].vulnerableTime, 6.0f);
    EXPECT_FLOAT_EQ(game->sim.enemies[marked].vulnerableMult, 1.25f + 0.04f * 2.0f);
    EXPECT_FLOAT_EQ(game->sim.enemies[marked].runeBurst, game::heroDamageFactor(*hero) * (15.0f + 6.0f * 2.0f));
    EXPECT_EQ(game->sim.enemies[marked].markOwner, 0);

    // A thrown shield stuns the ordinary and only slows a boss.
    const int skeleton = placeEnemy(*game, EnemyKind::Skeleton, {0.0f, 0.0f}, 1000.0f);
    const int boss = placeEnemy(*game, EnemyKind::Necromancer, {0.0f, 0.0f}, 1000.0f);
    PlayerProjectile shield = thrown(projectile::Shield, {0.0f, 0.0f}, {1.0f, 0.0f}, 0.0f, 1.0f);
    // Pierce lets the same shield go on from the skeleton to the boss.
    shield.pierce = 5;
    shield.evolved = 1;
    projectileHitEnemy(*game, shield, skeleton);
    projectileHitEnemy(*game, shield, boss);
    EXPECT_EQ(game->sim.enemies[skeleton].stunTime, 0.6f);
    EXPECT_EQ(game->sim.enemies[boss].stunTime, 0.0f);
    EXPECT_EQ(game->sim.enemies[boss].slowTime, 1.2f);

    // An evolved wisp leaves a blast where it hit, until 64 blasts wait.
    PlayerProjectile wisp = thrown(projectile::Wisp, {0.0f, 0.0f}, {1.0f, 0.0f}, 0.0f, 1.0f);
    wisp.evolved = 1;
    wisp.pierce = 100;
    projectileHitEnemy(*game, wisp, skeleton);
    ASSERT_EQ(game->sim.pendingBlasts.size(), 1u);
    // The blast carries half of the wisp's 10 damage.
    EXPECT_EQ(game->sim.pendingBlasts[0].damage, 5.0f);
    EXPECT_EQ(game->sim.pendingBlasts[0].weapon, weapon::WillOWisps);
    game->sim.pendingBlasts.resize(64);
    // The boss is used because the wisp's ring already holds the skeleton: a repeated hit there
    // would add no blast whatever the limit. On a new enemy, the unchanged size shows the limit at
    // work.
    projectileHitEnemy(*game, wisp, boss);
    EXPECT_EQ(game->sim.pendingBlasts.size(), 64u);
}

TEST_F(PlayerProjectiles, NothingIsAddedAtThreeThousand) {
    // One short of the cap, so the first spawn below takes the last place and the second is
    // refused with false.
    game->sim.playerProjectiles.resize(game::kMaxPlayerProjectiles - 1, PlayerProjectile{});
    EXPECT_TRUE(game::spawnPlayerProjectile(*game, PlayerProjectile{}));
    EXPECT_FALSE(game::spawnPlayerProjectile(*game, PlayerProjectile{}));
    // The helpers must respect the cap too; the final size shows that neither got past it.
    spawnDagger(*game, 0, {0.0f, 0.0f}, {1.0f, 0.0f}, true, 1.0f);
    spawnWisp(*game, 0, {0.0f, 0.0f}, {1.0f, 0.0f}, true);
    EXPECT_EQ(game->sim.playerProjectiles.size(), game::kMaxPlayerProjectiles);
}

}  // namespace
