// Pickups: the drop rules of a killed enemy (the boss's lives, a due life, the bomb, the cap, the
// cooldown and the weights), the extra-life schedule, the flight to a hero and every effect.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "engine/text/translate.h"
#include "game/core/core_helpers.h"
#include "game/core/game.h"
#include "game/core/pickups.h"
#include "game/core/run_random.h"
#include "game/draw/world_draw.h"
#include "support/flat_world.h"

namespace {

using game::EnemyState;
using game::Game;
using game::HeroState;
using game::Pickup;
using game::PickupKind;

// Follows pickups from the kill that drops them, through the flight to a hero, to the effect they
// apply. Drops depend on shared state in the simulation: the owed lives, the drop cooldown, the
// bomb flag, the number of pickups on the ground and a random stream of their own. Tests set that
// state directly, then call dropPickups, updateExtraLives, updatePickups or applyPickup, so each
// stage can be checked without the ones before it. Where chance decides, the stream is seeded so
// that its next draws are known.
constexpr float kDt = 1.0f / 60.0f;

class Pickups : public testsupport::FlatWorldTest {
protected:
    // Resets health on every call, so a test can join the same slot again for a fresh case. Health
    // below the maximum of 100 makes the hero count as hurt.
    HeroState& join(int slot, glm::vec2 position = {0.0f, 0.0f}, float hp = 100.0f) {
        HeroState& hero = game->sim.heroes[slot];
        hero.joined = true;
        hero.maxHp = 100.0f;
        hero.hp = hp;
        hero.position = hero.prevPosition = position;
        return hero;
    }

    // Builds an enemy without adding it to the simulation. The drop tests pass it straight to
    // dropPickups as the one killed; the effect tests push it into the enemy list themselves.
    static EnemyState enemyAt(glm::vec2 at, int kind = 0, int elite = 0) {
        EnemyState e;
        e.position = e.prevPosition = at;
        e.kind = static_cast<std::uint8_t>(kind);
        e.elite = static_cast<std::uint8_t>(elite);
        e.hp = 10.0f;
        return e;
    }

    // Lays purses around (100, 100), far from heroes near the origin, to bring the ground up to
    // its cap of 12.
    void fillGround(std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) game->spawnPickup(PickupKind::Purse, {100.0f + float(i), 100.0f});
    }

    int countKind(PickupKind kind) const {
        int n = 0;
        for (const Pickup& p : game->sim.pickups) n += p.kind == static_cast<std::uint8_t>(kind) ? 1 : 0;
        return n;
    }

    // Seeds the life stream so that its first two draws are (d, e) with d below the limit.
    void seedLifeForDrop(float limit, float eFrom, float eTo) {
        // Tries seeds until a probe generator gives the wanted pair, then seeds the real stream
        // with the same number, so it repeats those draws. This relies on dropPickups drawing
        // first the chance and then the kind from lifeRng; another draw in between would break the
        // tests that use it. The narrowest request, 0.12 x 0.005, matches about one seed in 1700,
        // well inside the search limit.
        for (std::uint32_t seed = 1; seed < 2000000; ++seed) {
            std::mt19937 probe(seed);
            const float d = game::randomUnit(probe);
            const float e = game::randomUnit(probe);
            if (d < limit && e >= eFrom && e < eTo) {
                game->sim.lifeRng.seed(seed);
                return;
            }
        }
        // FAIL leaves only this helper. The calling test is marked as failed but runs on with the
        // stream unchanged.
        FAIL() << "no seed";
    }
};

// The names stand in the order of the pickup kinds, which also index the table. Reordering the
// kinds without the table would give pickups the wrong model.
TEST_F(Pickups, KindTableNamesItsEffectModels) {
    const char* models[game::kPickupKindCount] = {"fx_heart", "fx_magnet", "fx_bomb",
                                                  "fx_frost", "fx_pouch",  "fx_life"};
    for (int k = 0; k < game::kPickupKindCount; ++k) {
        EXPECT_STREQ(game::fxModelName(game::kPickupKindTable[k].fxModel), models[k]) << k;
    }
}

// The cap counts pickups of every kind, yet an extra life still lands as the thirteenth. It also
// lies for 150 s where a purse lies for 50, and starts with no owner.
TEST_F(Pickups, GroundCapStopsAllButExtraLives) {
    fillGround(12);
    game->spawnPickup(PickupKind::Heart, {0.0f, 0.0f});
    EXPECT_EQ(game->sim.pickups.size(), 12u);
    game->spawnPickup(PickupKind::ExtraLife, {0.0f, 0.0f});
    ASSERT_EQ(game->sim.pickups.size(), 13u);
    const Pickup& life = game->sim.pickups.back();
    EXPECT_EQ(life.life, 150.0f);
    EXPECT_EQ(life.owner, -1);
    EXPECT_EQ(game->sim.pickups.front().life, 50.0f);
}

// Lives still scheduled and lives already due are both paid out: 2 + 1 = 3, and both counters end
// at zero.
TEST_F(Pickups, BossDropsEveryOwedLifeInARingAndAMagnet) {
    join(0);
    game->sim.drops.livesScheduled = 2;
    game->sim.drops.livesPending = 1;
    // A copy of the whole generator. Comparing it afterwards shows that not a single number was
    // drawn, which keeps later random drops the same whether or not a boss died.
    const std::mt19937 before = game->sim.lifeRng;
    game->dropPickups(enemyAt({10.0f, 5.0f}, 4));
    EXPECT_EQ(countKind(PickupKind::ExtraLife), 3);
    EXPECT_EQ(countKind(PickupKind::Magnet), 1);
    EXPECT_EQ(game->sim.drops.livesScheduled, 0);
    EXPECT_EQ(game->sim.drops.livesPending, 0);
    EXPECT_TRUE(game->sim.lifeRng == before);  // no draw
    for (const Pickup& p : game->sim.pickups) {
        const glm::vec2 off = p.position - glm::vec2(10.0f, 5.0f);
        if (p.kind == static_cast<std::uint8_t>(PickupKind::ExtraLife)) {
            // Squared distance 4 is a ring of radius 2 around the boss. The magnet lies inside it,
            // 1.2 to the side.
            EXPECT_NEAR(off.x * off.x + off.y * off.y, 4.0f, 1e-4f);
        } else {
            EXPECT_NEAR(off.x, 1.2f, 1e-5f);
            EXPECT_EQ(off.y, 0.0f);
        }
    }
}

// Kind 9 is a boss as well. The cap applies to its magnet just as to ordinary drops, while the
// owed life ignores it.
TEST_F(Pickups, FullGroundStopsTheBossMagnetButNotItsLives) {
    join(0);
    fillGround(12);
    game->sim.drops.livesScheduled = 1;
    game->dropPickups(enemyAt({0.0f, 0.0f}, 9));
    EXPECT_EQ(countKind(PickupKind::ExtraLife), 1);
    EXPECT_EQ(countKind(PickupKind::Magnet), 0);
}

// The two kills lie on either side of the distance limit, 31 and 29 from the only hero. A life
// that cannot drop stays pending for a later kill instead of being lost.
TEST_F(Pickups, DueLifeDropsFromAKillNearALivingHeroEvenDuringABomb) {
    join(0, {0.0f, 0.0f});
    game->sim.drops.livesPending = 1;
    game->sim.drops.bombActive = true;
    game->dropPickups(enemyAt({31.0f, 0.0f}));  // too far: nothing, and the bomb stops the rest
    EXPECT_TRUE(game->sim.pickups.empty());
    EXPECT_EQ(game->sim.drops.livesPending, 1);
    game->dropPickups(enemyAt({29.0f, 0.0f}));
    EXPECT_EQ(countKind(PickupKind::ExtraLife), 1);
    EXPECT_EQ(game->sim.drops.livesPending, 0);
    EXPECT_EQ(game->frameState.noticeText, engine::tr("Wypadło dodatkowe życie!"));
}

// Uses a boss and a due life, the two cases that pass the other limits, to show that the town
// overrides them all.
TEST_F(Pickups, NothingDropsInTheTown) {
    join(0);
    game->sim.world.inTown = true;
    game->sim.drops.livesPending = 1;
    game->dropPickups(enemyAt({0.0f, 0.0f}, 4));
    EXPECT_TRUE(game->sim.pickups.empty());
}

// An ordinary kill during the cooldown must return before it touches the stream. Elites ignore the
// cooldown and leave it as it was; only the ordinary drop at the end starts it, at 30 s.
TEST_F(Pickups, CooldownHoldsOrdinaryEnemiesWithoutADrawButNotElites) {
    join(0);
    game->sim.drops.dropCooldown = 5.0f;
    const std::mt19937 before = game->sim.lifeRng;
    game->dropPickups(enemyAt({0.0f, 0.0f}));
    EXPECT_TRUE(game->sim.lifeRng == before);

    // A first draw below 0.004 passes the drop chance of ordinary enemies and elites alike. The
    // second draw may be anything, since the kind does not matter here.
    seedLifeForDrop(0.004f, 0.0f, 1.0f);
    game->dropPickups(enemyAt({0.0f, 0.0f}, 0, 1));
    EXPECT_EQ(game->sim.pickups.size(), 1u);
    EXPECT_EQ(game->sim.drops.dropCooldown, 5.0f);  // an elite does not start it

    game->sim.drops.dropCooldown = 0.0f;
    seedLifeForDrop(0.004f, 0.0f, 1.0f);
    game->dropPickups(enemyAt({0.0f, 0.0f}));
    EXPECT_EQ(game->sim.pickups.size(), 2u);
    EXPECT_EQ(game->sim.drops.dropCooldown, 30.0f);
}

TEST_F(Pickups, WeightsFavourHeartsWhileAHeroIsHurt) {
    // e = 0.3 lands in the heart's share only when the heart weighs 60 of 132 (else 28 of 100).
    join(0, {0.0f, 0.0f}, 40.0f);
    // The draw is scaled by the sum of the weights. For a hurt hero 0.3 x 132 = 39.6, which is
    // below the heart's 60.
    seedLifeForDrop(0.12f, 0.3f, 0.31f);
    game->dropPickups(enemyAt({0.0f, 0.0f}, 0, 2));
    ASSERT_EQ(game->sim.pickups.size(), 1u);
    EXPECT_EQ(game->sim.pickups[0].kind, static_cast<std::uint8_t>(PickupKind::Heart));

    game->sim.pickups.clear();
    game->sim.heroes[0].hp = 100.0f;
    // Seeded again because the drop above used up its draws. The same range now gives 30 to 31 of
    // 100, past the heart's 28 and inside the magnet's share.
    seedLifeForDrop(0.12f, 0.3f, 0.31f);
    game->dropPickups(enemyAt({0.0f, 0.0f}, 0, 2));
    ASSERT_EQ(game->sim.pickups.size(), 1u);
    EXPECT_EQ(game->sim.pickups[0].kind, static_cast<std::uint8_t>(PickupKind::Magnet));  // 28 <= 30 < 50

    // The last draws reach the purse, never the extra life of weight 0.
    game->sim.pickups.clear();
    // 0.995 x 100 = 99.5, at the very end of the weights.
    seedLifeForDrop(0.12f, 0.995f, 1.0f);
    game->dropPickups(enemyAt({0.0f, 0.0f}, 0, 2));
    ASSERT_EQ(game->sim.pickups.size(), 1u);
    EXPECT_EQ(game->sim.pickups[0].kind, static_cast<std::uint8_t>(PickupKind::Purse));
}

// Two joined heroes are owed 2 to 4 lives together, one or two each. The first update makes the
// schedule and clears its flag; later ones compare the clock with nextLifeTime and move one life
// at a time from scheduled to pending.
TEST_F(Pickups, ExtraLivesAreOwedPerJoinedHeroAndFallDueOneByOne) {
    join(0);
    join(2);
    game->sim.drops.extraLifeScheduled = true;
    game->sim.drops.extraLifeClock = 0.0f;
    updateExtraLives(game->sim.drops, game->sim.heroes, game->sim.lifeRng);
    EXPECT_FALSE(game->sim.drops.extraLifeScheduled);
    EXPECT_GE(game->sim.drops.livesScheduled, 2);
    EXPECT_LE(game->sim.drops.livesScheduled, 4);
    EXPECT_GE(game->sim.drops.nextLifeTime, 45.0f);
    EXPECT_LT(game->sim.drops.nextLifeTime, 90.0f);

    const int owed = game->sim.drops.livesScheduled;
    // Just before the due time nothing may happen; at exactly the due time the life falls due.
    game->sim.drops.extraLifeClock = game->sim.drops.nextLifeTime - 0.01f;
    updateExtraLives(game->sim.drops, game->sim.heroes, game->sim.lifeRng);
    EXPECT_EQ(game->sim.drops.livesPending, 0);
    game->sim.drops.extraLifeClock = game->sim.drops.nextLifeTime;
    // The next life is timed from this moment, 50 to 90 s later, so the clock is kept before the
    // update moves nextLifeTime.
    const float due = game->sim.drops.extraLifeClock;
    updateExtraLives(game->sim.drops, game->sim.heroes, game->sim.lifeRng);
    EXPECT_EQ(game->sim.drops.livesPending, 1);
    EXPECT_EQ(game->sim.drops.livesScheduled, owed - 1);
    EXPECT_GE(game->sim.drops.nextLifeTime, due + 50.0f);
    EXPECT_LT(game->sim.drops.nextLifeTime, due + 90.0f);
}

// Missing 0.4 health is too little for a heart to be spent on. For half a second it neither takes
// an owner nor moves, although the hero stands within reach.
TEST_F(Pickups, HeartWaitsForAHurtHero) {
    HeroState& hero = join(0, {0.0f, 0.0f}, 99.6f);  // within 0.5 of full
    game->spawnPickup(PickupKind::Heart, {0.5f, 0.0f});
    for (int i = 0; i < 30; ++i) updatePickups(*game, kDt);
    ASSERT_EQ(game->sim.pickups.size(), 1u);
    EXPECT_EQ(game->sim.pickups[0].owner, -1);
    EXPECT_EQ(game->sim.pickups[0].position, glm::vec2(0.5f, 0.0f));

    // Once he is hurt, a single step is enough to claim the heart, fly the half metre and heal
    // him.
    hero.hp = 50.0f;
    updatePickups(*game, kDt);
    EXPECT_TRUE(game->sim.pickups.empty());
    EXPECT_FLOAT_EQ(hero.hp, 80.0f);  // 30 % of 100
}

// Hero 0 comes first in order but stands 8.6 away, so the star must choose hero 1 at 1.4. It gets
// its owner and starts moving in the same step.
TEST_F(Pickups, FliesToTheFirstHeroInReachAndExpires) {
    join(0, {10.0f, 0.0f});
    HeroState& second = join(1, {0.0f, 0.0f});
    game->spawnPickup(PickupKind::FrostStar, {1.4f, 0.0f});  // reach max(1.5, 1.2) of hero 1 only
    updatePickups(*game, kDt);
    ASSERT_EQ(game->sim.pickups.size(), 1u);
    EXPECT_EQ(game->sim.pickups[0].owner, 1);
    EXPECT_LT(game->sim.pickups[0].position.x, 1.4f);

    // Ownership is checked again on every step, so a pickup already in flight is released when its
    // hero goes down.
    second.down = true;  // the owner no longer wants it
    updatePickups(*game, kDt);
    EXPECT_EQ(game->sim.pickups[0].owner, -1);

    // Less than one step of 1/60 s, so it runs out during the next update.
    game->sim.pickups[0].life = 0.01f;
    updatePickups(*game, kDt);
    EXPECT_TRUE(game->sim.pickups.empty());
}

// The heal is 30 % of the maximum but at least 25, cut at full health. For 100 it is 30, giving
// 40; for 60 the 18 is raised to 25, giving 35; for 200 it would be 60, but only 10 is missing.
TEST_F(Pickups, HeartHealsAtLeast25AndAtMostWhatIsMissing) {
    struct Case {
        float maxHp, hp, expected;
    } cases[] = {{100.0f, 10.0f, 40.0f}, {60.0f, 10.0f, 35.0f}, {200.0f, 190.0f, 200.0f}};
    for (const Case& c : cases) {
        HeroState& hero = join(0);
        hero.maxHp = c.maxHp;
        hero.hp = c.hp;
        Pickup heart;
        heart.kind = static_cast<std::uint8_t>(PickupKind::Heart);
        applyPickup(*game, heart, 0);
        EXPECT_FLOAT_EQ(hero.hp, c.expected) << c.maxHp << " " << c.hp;
    }
}

// Covers how a magnet shares the crystals on the ground among living heroes. The tests call
// applyPickup directly and read the owner set on each gem; no flight is simulated.
class MagnetSharing : public Pickups {
protected:
    // The gems lie 50 away from the heroes, so an owner can only come from the magnet and not from
    // ordinary collecting. They are handed out in list order, which makes the order of the calls
    // matter.
    void addGems(int count, int value, std::uint8_t kind) {
        for (int i = 0; i < count; ++i) {
            game::XpGem gem;
            gem.position = {50.0f, float(i)};
            gem.value = value;
            gem.kind = kind;
            game->sim.xpGems.push_back(gem);
        }
    }
    Pickup magnet() const {
        Pickup p;
        p.kind = static_cast<std::uint8_t>(PickupKind::Magnet);
        return p;
    }
};

// The second hero is joined but down, so he gets no share and the notice is the one for a single
// player.
TEST_F(MagnetSharing, ALoneReceiverTakesEverything) {
    join(0);
    join(1).down = true;
    addGems(5, 3, 0);
    addGems(2, 4, 1);
    applyPickup(*game, magnet(), 0);
    for (const game::XpGem& gem : game->sim.xpGems) EXPECT_EQ(gem.owner, 0);
    EXPECT_EQ(game->frameState.noticeText, engine::tr("Magnes! Wszystkie kryształy lecą do ciebie"));
}

// Each gem goes to the hero who has received less so far, and the collector, slot 1, wins a tie.
// After four gems both hold two of value 5, so the fifth is a tie again and the pattern carries on
// through the smaller gems.
TEST_F(MagnetSharing, EqualLevelsAlternateAndTiesGoToTheCollector) {
    join(0);
    join(1);
    addGems(4, 5, 0);
    addGems(3, 2, 1);
    applyPickup(*game, magnet(), 1);
    const int expected[] = {1, 0, 1, 0, 1, 0, 1};
    for (std::size_t i = 0; i < game->sim.xpGems.size(); ++i) EXPECT_EQ(game->sim.xpGems[i].owner, expected[i]) << i;
    EXPECT_EQ(game->frameState.noticeText, engine::tr("Magnes! Kryształy dzielą się w drużynie"));
}

// Ten levels behind raises a hero's weight from 10 to 15. Of 50 equal gems the leader gets 50 x 10
// / 25 = 20 and the other 30.
TEST_F(MagnetSharing, AHeroTenLevelsBehindGetsHalfAgainAsMuch) {
    join(0).level = 12;
    join(1).level = 2;
    addGems(50, 1, 0);
    applyPickup(*game, magnet(), 0);
    int leader = 0, behind = 0;
    for (const game::XpGem& gem : game->sim.xpGems) (gem.owner == 0 ? leader : behind) += 1;
    EXPECT_EQ(leader, 20);  // weights 10 and 15
    EXPECT_EQ(behind, 30);
}

// A downed hero with no lives left comes before the collector, whose own count stays at 2. His
// down time starts again from zero with the new life.
TEST_F(Pickups, ExtraLifeGoesToADownedTeamMateWithoutLivesAndNeverPastNine) {
    join(0).lives = 2;
    HeroState& fallen = join(1);
    fallen.down = true;
    fallen.lives = 0;
    fallen.downTime = 7.0f;
    Pickup life;
    life.kind = static_cast<std::uint8_t>(PickupKind::ExtraLife);
    applyPickup(*game, life, 0);
    EXPECT_EQ(fallen.lives, 1);
    EXPECT_EQ(fallen.downTime, 0.0f);
    EXPECT_EQ(game->sim.heroes[0].lives, 2);
    char expected[128];
    // Notices count players from 1, so slot 1 is shown as player 2.
    std::snprintf(expected, sizeof expected, engine::tr("Dodatkowe życie dla gracza %d! Życia: %d"), 2, 1);
    EXPECT_EQ(game->frameState.noticeText, expected);

    // The collector is already at the limit of nine, and the life must not raise him to ten.
    game->sim.heroes[0].lives = 9;
    applyPickup(*game, life, 0);  // hero 1 has a life now: the collector takes it
    EXPECT_EQ(game->sim.heroes[0].lives, 9);
}

// Distances of 3 and 16 are in reach, 17 is not. The ordinary enemies have 10 health and die; the
// elite gets 1000 so that it survives and shows the exact damage.
TEST_F(Pickups, BombKillsOrdinaryEnemiesAndHurtsToughOnesWithinSixteenMetres) {
    join(0);
    game->sim.enemies.push_back(enemyAt({3.0f, 0.0f}));
    game->sim.enemies.push_back(enemyAt({0.0f, 16.0f}));
    game->sim.enemies.push_back(enemyAt({17.0f, 0.0f}));  // out of reach
    EnemyState elite = enemyAt({-5.0f, 0.0f}, 0, 1);
    elite.hp = 1000.0f;
    game->sim.enemies.push_back(elite);
    Pickup bomb;
    bomb.kind = static_cast<std::uint8_t>(PickupKind::Bomb);
    const std::int32_t killsBefore = game->sim.kills;
    applyPickup(*game, bomb, 0);
    // The two ordinary enemies in reach died at once, inside the bomb; the far one and the elite
    // remain, the elite hurt.
    EXPECT_EQ(game->sim.kills, killsBefore + 2);
    ASSERT_EQ(game->sim.enemies.size(), 2u);
    // Told apart by position, not index, because removing the dead may change the order of the
    // list.
    for (const EnemyState& e : game->sim.enemies) {
        if (e.position.x == 17.0f)
            EXPECT_EQ(e.hp, 10.0f);
        else
            EXPECT_FLOAT_EQ(e.hp, 1000.0f - 120.0f * game->enemyDifficulty().hpScale);
    }
    // The flag holds back ordinary drops while the bomb kills, so it has to be cleared again or
    // later kills would drop nothing but owed lives.
    EXPECT_FALSE(game->sim.drops.bombActive);
    EXPECT_GE(game->sim.hitStop, 0.08f);
    char expected[96];
    // The notice counts only the dead: two, without the wounded elite.
    std::snprintf(expected, sizeof expected, engine::tr("Bomba! Pokonani wrogowie: %d"), 2);
    EXPECT_EQ(game->frameState.noticeText, expected);
}

// The freeze has no range, hence the enemy 500 away. A stun is only ever lengthened: the boss goes
// from 1 s to his shorter 2 s, while a stun of 8 s is not cut back to 6.
TEST_F(Pickups, FrostStarFreezesEveryEnemyBossesShorter) {
    join(0);
    game->sim.enemies.push_back(enemyAt({500.0f, 0.0f}));
    game->sim.enemies.push_back(enemyAt({0.0f, 3.0f}, 9));
    game->sim.enemies.back().stunTime = 1.0f;
    EnemyState stunned = enemyAt({1.0f, 1.0f});
    stunned.stunTime = 8.0f;
    game->sim.enemies.push_back(stunned);
    Pickup star;
    star.kind = static_cast<std::uint8_t>(PickupKind::FrostStar);
    applyPickup(*game, star, 0);
    EXPECT_EQ(game->sim.enemies[0].stunTime, 6.0f);
    EXPECT_EQ(game->sim.enemies[1].stunTime, 2.0f);
    EXPECT_EQ(game->sim.enemies[2].stunTime, 8.0f);
}

// The second case raises stage and time together, so it fixes their combined gain of 50 gold over
// the base of 30.
TEST(PickupAmounts, PurseGoldGrowsWithStageAndTime) {
    EXPECT_EQ(game::purseGold(1, 0.0f), 30);
    EXPECT_EQ(game::purseGold(2, 300.0f), 80);
}

}  // namespace
