// The boss arena on the flat test world: when it runs, who fights and who waits on the ring, the
// escorts of a straying hero, the pace with its reinforcements and the damage scale.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "engine/text/translate.h"
#include "game/combat/boss_arena.h"
#include "game/combat/combat_helpers.h"
#include "game/combat/enemy_table.h"
#include "game/core/game.h"
#include "game/core/stage_flow.h"
#include "support/combat_scene.h"
#include "support/flat_world.h"

namespace {

using game::EnemyDashState;
using game::EnemyKind;
using game::EnemyState;
using testsupport::placeEnemy;
using testsupport::placeHero;

constexpr float kDt = 1.0f / 60.0f;
constexpr float kTick = 0.25f;

class BossArenaTest : public testsupport::FlatWorldTest {
protected:
    void SetUp() override {
        FlatWorldTest::SetUp();
        game->sim.world.stage = 1;
        game->sim.enemies.reserve(64);
        game->sim.world.teleporterPos = {0.0f, 0.0f};
        game->sim.world.teleporterState = static_cast<std::uint8_t>(game::TeleporterState::Charging);
        placeHero(*game, 0, {0.0f, 0.0f});
        boss = placeEnemy(*game, EnemyKind::Necromancer, {3.0f, 0.0f}, 4000.0f);
        game->sim.boss.bossId = game->sim.enemies[static_cast<std::size_t>(boss)].id;
        game->sim.boss.bossMaxHp = 4000.0f;
    }

    EnemyState& enemy(int index) { return game->sim.enemies[static_cast<std::size_t>(index)]; }

    // Starts the arena and lets the gathering pass without a tick doing anything else.
    void startPastGathering() {
        updateBossArena(*game, 0.0f);
        game->sim.boss.bossArena.time = 4.0f;
        game->sim.boss.bossArena.tickTimer = 0.0f;
    }

    // One arena tick with the boss losing the given fraction of its hit points per second.
    void tickAtRate(float fractionPerSecond) {
        game->sim.boss.bossDamageTaken = fractionPerSecond * kTick * game->sim.boss.bossMaxHp;
        game->sim.boss.bossArena.tickTimer = 0.0f;
        updateBossArena(*game, kDt);
    }

    int members() const {
        int n = 0;
        for (const EnemyState& e : game->sim.enemies) n += e.arenaMember && e.id != game->sim.boss.bossId;
        return n;
    }

    int boss = 0;
};

TEST_F(BossArenaTest, RunsOnlyWhileTheBossLivesAndTheTeleporterCharges) {
    const struct {
        const char* what;
        bool boss;
        game::TeleporterState teleporter;
        bool finalStage;
        bool town;
        bool runs;
    } cases[] = {
        {"boss while charging", true, game::TeleporterState::Charging, false, false, true},
        {"no boss", false, game::TeleporterState::Charging, false, false, false},
        {"teleporter dormant", true, game::TeleporterState::Dormant, false, false, false},
        {"portal open", true, game::TeleporterState::PortalOpen, false, false, false},
        {"final stage", true, game::TeleporterState::Charging, true, false, false},
        {"town", true, game::TeleporterState::Charging, false, true, false},
    };
    const std::int32_t bossId = game->sim.boss.bossId;
    for (const auto& c : cases) {
        game->sim.boss.bossArena = game::BossArena{};
        game->sim.boss.bossId = c.boss ? bossId : 0;
        game->sim.world.teleporterState = static_cast<std::uint8_t>(c.teleporter);
        game->sim.world.finalStage = c.finalStage;
        game->sim.world.inTown = c.town;
        updateBossArena(*game, 0.0f);
        EXPECT_EQ(game::bossArenaRunning(game->sim.boss), c.runs) << c.what;
    }
}

TEST_F(BossArenaTest, StartDissolvesSquadsAndDashesAndLetsOnlyTheBossFight) {
    const int dasher = placeEnemy(*game, EnemyKind::SkeletonRogue, {8.0f, 0.0f});
    enemy(dasher).dashState = static_cast<std::uint8_t>(EnemyDashState::Dash);
    enemy(dasher).squad = 3;
    enemy(dasher).arenaMember = 1;  // left over from an earlier fight
    enemy(boss).dashState = static_cast<std::uint8_t>(EnemyDashState::WindUp);
    game->sim.world.teleporterPos = {1.0f, 2.0f};
    game->sim.boss.bossDamageTaken = 55.0f;

    updateBossArena(*game, 0.0f);  // as the intro calls it: it starts, no time passes

    const game::BossArena& arena = game->sim.boss.bossArena;
    ASSERT_TRUE(arena.active);
    EXPECT_EQ(arena.centre, glm::vec2(1.0f, 2.0f));
    EXPECT_EQ(arena.time, 0.0f);
    EXPECT_EQ(arena.startHp, 4000.0f);
    EXPECT_EQ(arena.damageRate, 0.011111111f);
    EXPECT_EQ(game->sim.boss.bossDamageTaken, 0.0f);
    EXPECT_EQ(enemy(dasher).squad, 0);
    EXPECT_EQ(enemy(dasher).arenaMember, 0);
    EXPECT_EQ(enemy(dasher).dashState, static_cast<std::uint8_t>(EnemyDashState::Ready));
    EXPECT_EQ(enemy(boss).arenaMember, 1);
    EXPECT_EQ(enemy(boss).dashState, static_cast<std::uint8_t>(EnemyDashState::WindUp));  // the boss keeps its own
}

TEST_F(BossArenaTest, EndsAtOnceWhenTheBossDiesAndReleasesTheEscorts) {
    const int escort = placeEnemy(*game, EnemyKind::Skeleton, {30.0f, 0.0f});
    updateBossArena(*game, 0.0f);
    enemy(escort).inArena = 1;
    game->sim.boss.bossId = 0;
    updateBossArena(*game, kDt);
    EXPECT_FALSE(game::bossArenaRunning(game->sim.boss));
    EXPECT_EQ(enemy(escort).inArena, 0);
    EXPECT_FALSE(isKeptOutOfBossArena(*game, enemy(escort)));
}

TEST_F(BossArenaTest, GatheringShutsOutTheHordeButNotMembers) {
    const int waiting = placeEnemy(*game, EnemyKind::Skeleton, {0.6f, 0.0f});
    const int summoned = placeEnemy(*game, EnemyKind::Skeleton, {-30.0f, 0.0f});
    updateBossArena(*game, 0.0f);
    enemy(summoned).arenaMember = 1;  // raised by the boss in the fight: it attacks at once

    EXPECT_TRUE(isKeptOutOfBossArena(*game, enemy(waiting)));
    EXPECT_FALSE(isKeptOutOfBossArena(*game, enemy(summoned)));
    EXPECT_FALSE(isKeptOutOfBossArena(*game, enemy(boss)));
    EXPECT_FALSE(keepOutOfBossArena(*game, enemy(summoned), kDt));
    EXPECT_FALSE(keepOutOfBossArena(*game, enemy(boss), kDt));

    // The one shut out touches the hero and deals nothing; the member touching him does.
    const float hp = game->sim.heroes[0].hp;
    enemy(waiting).stunTime = 1.0f;
    enemy(summoned).stunTime = 1.0f;
    enemy(boss).position = {40.0f, 0.0f};
    game->updateEnemies(kDt);
    EXPECT_EQ(game->sim.heroes[0].hp, hp);
    enemy(summoned).position = {-0.6f, 0.0f};
    game->updateEnemies(kDt);
    EXPECT_LT(game->sim.heroes[0].hp, hp);

    game->sim.boss.bossArena.time = 4.0f;
    EXPECT_FALSE(isKeptOutOfBossArena(*game, enemy(waiting)));
}

TEST_F(BossArenaTest, TheHordeSprintsToItsRingAndWaitsFacingTheFight) {
    placeHero(*game, 0, {0.0f, -40.0f});
    const int e = placeEnemy(*game, EnemyKind::Skeleton, {5.0f, 0.0f});
    updateBossArena(*game, 0.0f);
    const float ring = game::bossArenaRingRadius(enemy(e).id);
    EXPECT_EQ(ring, 19.0f + 1.7f * static_cast<float>(static_cast<std::uint32_t>(enemy(e).id) % 3u));

    // Outward at 1.3 times its speed during the gathering, facing the way it goes.
    const float speed = enemyMoveSpeed(*game, enemy(e));
    ASSERT_TRUE(keepOutOfBossArena(*game, enemy(e), kDt));
    EXPECT_FLOAT_EQ(enemy(e).position.x, 5.0f + 1.3f * speed * kDt);
    EXPECT_EQ(enemy(e).facing, glm::vec2(1.0f, 0.0f));
    EXPECT_EQ(enemy(e).idle, 0);

    // Settled within 0.3 m of the ring it faces the centre; settled, it stays put within 0.9 m.
    enemy(e).position = {ring - 0.25f, 0.0f};
    ASSERT_TRUE(keepOutOfBossArena(*game, enemy(e), kDt));
    EXPECT_EQ(enemy(e).position.x, ring - 0.25f);
    EXPECT_EQ(enemy(e).facing, glm::vec2(-1.0f, 0.0f));
    EXPECT_EQ(enemy(e).idle, 1);
    enemy(e).position = {ring + 0.8f, 0.0f};
    ASSERT_TRUE(keepOutOfBossArena(*game, enemy(e), kDt));
    EXPECT_EQ(enemy(e).position.x, ring + 0.8f);

    // After the gathering, one beyond its ring walks in at its own speed, still facing the centre
    // when it walks out.
    game->sim.boss.bossArena.time = 5.0f;
    enemy(e).idle = 0;
    enemy(e).position = {ring + 3.0f, 0.0f};
    ASSERT_TRUE(keepOutOfBossArena(*game, enemy(e), kDt));
    EXPECT_FLOAT_EQ(enemy(e).position.x, ring + 3.0f - speed * kDt);
    EXPECT_EQ(enemy(e).facing, glm::vec2(-1.0f, 0.0f));
    enemy(e).position = {ring - 3.0f, 0.0f};
    ASSERT_TRUE(keepOutOfBossArena(*game, enemy(e), kDt));
    EXPECT_FLOAT_EQ(enemy(e).position.x, ring - 3.0f + speed * kDt);
    EXPECT_EQ(enemy(e).facing, glm::vec2(-1.0f, 0.0f));

    // A hero who comes within 3.5 m of a waiting enemy gets a normal fight from it.
    placeHero(*game, 0, {ring - 3.0f, 3.0f});
    EXPECT_FALSE(keepOutOfBossArena(*game, enemy(e), kDt));
    // ...and neither is an enemy in a dash steered by the arena.
    placeHero(*game, 0, {0.0f, -40.0f});
    enemy(e).dashState = static_cast<std::uint8_t>(EnemyDashState::WindUp);
    EXPECT_FALSE(keepOutOfBossArena(*game, enemy(e), kDt));
}

TEST_F(BossArenaTest, AStrayingHeroGetsTheSevenNearestEscortsAndTheNoticeAtMostEvery12Seconds) {
    placeHero(*game, 0, {20.0f, 0.0f});
    // Ten candidates 2..11 m from the hero (two at 9 m for the last place: the earlier one wins), one out of reach,
    // one already in the fight and one still rising.
    int at[10];
    const float distances[10] = {11.0f, 2.0f, 9.0f, 8.0f, 3.0f, 9.0f, 10.0f, 4.0f, 6.0f, 7.0f};
    for (int k = 0; k < 10; ++k) at[k] = placeEnemy(*game, EnemyKind::Skeleton, {20.0f, distances[k]});
    const int far = placeEnemy(*game, EnemyKind::Skeleton, {20.0f, -24.5f});
    const int member = placeEnemy(*game, EnemyKind::Skeleton, {20.0f, -1.0f});
    const int rising = placeEnemy(*game, EnemyKind::Skeleton, {20.0f, -1.5f});
    startPastGathering();
    enemy(member).arenaMember = 1;
    enemy(rising).riseTimer = 0.5f;
    game->frameState.noticeText.clear();

    tickAtRate(0.0f);
    const bool escorts[10] = {false, true, true, true, true, false, false, true, true, true};
    for (int k = 0; k < 10; ++k) EXPECT_EQ(enemy(at[k]).inArena, escorts[k] ? 1 : 0) << distances[k] << " m";
    EXPECT_EQ(enemy(far).inArena, 0);
    EXPECT_EQ(enemy(member).inArena, 0);
    EXPECT_EQ(enemy(rising).inArena, 0);
    EXPECT_EQ(game->frameState.noticeText, engine::tr("Wracaj do walki z bossem!"));

    // The escorts are chosen anew every tick; the notice waits 12 s.
    game->frameState.noticeText.clear();
    for (int n = 1; n < 48; ++n) tickAtRate(0.0f);
    EXPECT_EQ(game->frameState.noticeText, "");
    EXPECT_EQ(enemy(at[1]).inArena, 1);
    tickAtRate(0.0f);
    EXPECT_EQ(game->frameState.noticeText, engine::tr("Wracaj do walki z bossem!"));

    // Back within 17 m, nobody escorts him.
    placeHero(*game, 0, {16.9f, 0.0f});
    tickAtRate(0.0f);
    for (const EnemyState& e : game->sim.enemies) EXPECT_EQ(e.inArena, 0);
}

TEST_F(BossArenaTest, EscortsComeRoundFromOutsideAndThrowTheHeroBack) {
    placeHero(*game, 0, {20.0f, 0.0f});
    const int e = placeEnemy(*game, EnemyKind::Skeleton, {15.0f, 2.0f});
    startPastGathering();
    tickAtRate(0.0f);
    ASSERT_EQ(enemy(e).inArena, 1);

    // Inside of the hero it heads for the point 4.5 m beyond him, 3.5 m to its own side.
    const float speed = enemyMoveSpeed(*game, enemy(e));
    ASSERT_TRUE(keepOutOfBossArena(*game, enemy(e), kDt));
    const glm::vec2 goal{24.5f, 3.5f};
    const glm::vec2 toward = goal - glm::vec2{15.0f, 2.0f};
    const glm::vec2 f = toward / std::sqrt(toward.x * toward.x + toward.y * toward.y);
    EXPECT_NEAR(enemy(e).position.x, 15.0f + f.x * 1.5f * speed * kDt, 1e-5f);
    EXPECT_NEAR(enemy(e).position.y, 2.0f + f.y * 1.5f * speed * kDt, 1e-5f);

    // More than 1 m beyond him it walks into him from outside.
    enemy(e).position = {21.5f, 0.5f};
    ASSERT_TRUE(keepOutOfBossArena(*game, enemy(e), kDt));
    EXPECT_LT(enemy(e).position.x, 21.5f);
    EXPECT_EQ(enemy(e).facing.y < 0.0f, true);

    // Touching him, it throws him back toward the centre at 9 m/s.
    enemy(e).position = {20.6f, 0.0f};
    enemy(e).stunTime = 1.0f;
    enemy(boss).position = {-30.0f, 0.0f};
    game->sim.heroes[0].velocity = {2.0f, 1.0f};
    game->updateEnemies(kDt);
    EXPECT_FLOAT_EQ(game->sim.heroes[0].velocity.x, -9.0f);
    EXPECT_FLOAT_EQ(game->sim.heroes[0].velocity.y, 1.0f);
}

TEST_F(BossArenaTest, AFastPartyGetsAReinforcementEvery14TicksUpToThreeMembers) {
    // A hair above the 45-second pace (at exactly pace 1 the float sum 5 x (1 - 0.8) stays below 1
    // and only two members are wanted).
    const float rate = 1.001f * 0.022222223f;
    for (int k = 0; k < 6; ++k) placeEnemy(*game, EnemyKind::Skeleton, {0.0f, 30.0f + static_cast<float>(k)});
    startPastGathering();
    game->sim.boss.bossArena.damageRate = rate;

    int firstAt[4] = {};
    for (int n = 1; n <= 60; ++n) {
        tickAtRate(rate);
        const int m = members();
        if (m > 0 && firstAt[m] == 0) firstAt[m] = n;
    }
    EXPECT_NEAR(game->sim.boss.bossArena.pace, 1.001f, 1e-4f);
    EXPECT_EQ(firstAt[1], 14);
    EXPECT_EQ(firstAt[2], 28);
    EXPECT_EQ(firstAt[3], 42);
    EXPECT_EQ(members(), 3);
    // The nearest to the hero came first.
    EXPECT_TRUE(enemy(1).arenaMember && enemy(2).arenaMember && enemy(3).arenaMember);
    EXPECT_GE(game->sim.boss.bossArena.credit, 1.0f);  // enough for a fourth, but three are wanted
    EXPECT_EQ(game->sim.boss.bossArena.enterNoticeShown, 0);
}

TEST_F(BossArenaTest, PaceFollowsTheDamageAndAFastKillBringsTheNoticeOnce) {
    for (int k = 0; k < 30; ++k) placeEnemy(*game, EnemyKind::Skeleton, {0.0f, 30.0f + static_cast<float>(k)});
    startPastGathering();
    game->frameState.noticeText.clear();
    // One tick moves the rate 1/24 of the way to what the tick measured.
    tickAtRate(0.1f);
    EXPECT_FLOAT_EQ(game->sim.boss.bossArena.damageRate, 0.011111111f + (0.1f - 0.011111111f) / 24.0f);
    EXPECT_EQ(game->sim.boss.bossDamageTaken, 0.0f);

    game->sim.boss.bossArena.damageRate = 2.0f * 0.022222223f;
    game->sim.boss.bossArena.credit = 3.0f;
    tickAtRate(2.0f * 0.022222223f);
    EXPECT_EQ(game->frameState.noticeText, engine::tr("Szybko ci idzie! Wrogowie wkraczają do walki"));
    EXPECT_EQ(members(), 3);  // the credit allows three at once
    game->frameState.noticeText.clear();
    game->sim.boss.bossArena.credit = 3.0f;
    tickAtRate(2.0f * 0.022222223f);
    EXPECT_EQ(game->frameState.noticeText, "");
    EXPECT_EQ(members(), 6);  // wanted: 2 + trunc(5 x 1.2) = 8
}

TEST_F(BossArenaTest, DamageScaleSlowsOnlyAKillFasterThanPace22) {
    const struct {
        float pace;
        float scale;
    } cases[] = {{1.0f, 1.0f}, {2.2f, 1.0f}, {3.3f, 2.2f / 3.3f}, {4.4f, 0.5f}, {4.89f, 0.45f}, {9.0f, 0.45f}};
    updateBossArena(*game, 0.0f);
    for (const auto& c : cases) {
        game->sim.boss.bossArena.pace = c.pace;
        EXPECT_FLOAT_EQ(bossArenaDamageScale(*game), c.scale) << "pace " << c.pace;
    }
    game->sim.boss.bossArena.active = 0;
    EXPECT_EQ(bossArenaDamageScale(*game), 1.0f);

    // A hit on the boss counts whole toward the pace but takes the scaled damage.
    game->sim.boss.bossArena.active = 1;
    game->sim.boss.bossArena.pace = 4.4f;
    game->sim.boss.bossDamageTaken = 0.0f;
    game->damageEnemy(enemy(boss), 100.0f, {1.0f, 0.0f}, 0.0f, false);
    EXPECT_EQ(game->sim.boss.bossDamageTaken, 100.0f);
    EXPECT_FLOAT_EQ(enemy(boss).hp, 3950.0f);
}

}  // namespace
