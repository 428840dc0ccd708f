// The dog in the fixed step: following and the leash, which enemies it hunts and drops, the bite
// with its damage, cooldown, bleed and credit, the howl, its kills, the town play from its own
// generator, and nothing of the hunt in the town.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "engine/math/det_math.h"
#include "engine/math/vec2_math.h"
#include "game/combat/combat_helpers.h"
#include "game/combat/enemy_damage.h"
#include "game/combat/pet_dog.h"
#include "game/combat/weapon_table.h"
#include "game/core/game.h"
#include "support/combat_scene.h"
#include "support/flat_world.h"

namespace {

using game::EnemyKind;
using game::HeroDog;
namespace pet_talent = game::pet_talent;
namespace pet_behaviour = game::pet_behaviour;

constexpr float kStep = 1.0f / 60.0f;

class PetDog : public testsupport::FlatWorldTest {
protected:
    void SetUp() override {
        FlatWorldTest::SetUp();
        game->sim.enemies.reserve(64);
        owner = &testsupport::placeHero(*game, 0, {0.0f, 0.0f});
        owner->facing = {0.0f, 1.0f};
    }

    // An active dog of slot 0 standing at the point, its bite ready.
    HeroDog& dogAt(glm::vec2 at) {
        HeroDog& dog = owner->dog;
        dog = HeroDog{};
        dog.active = true;
        dog.position = at;
        dog.prevPosition = at;
        dog.facing = {0.0f, 1.0f};
        dog.rng = game::petRandomSeed(0);
        return dog;
    }

    int enemyAt(glm::vec2 at, float hp = 1000.0f, EnemyKind kind = EnemyKind::Skeleton) {
        const int i = testsupport::placeEnemy(*game, kind, at, hp);
        game::rebuildEnemyGrid(game->sim.grid, game->sim.enemies);
        return i;
    }

    void steps(int count) {
        for (int i = 0; i < count; ++i) {
            game::rebuildEnemyGrid(game->sim.grid, game->sim.enemies);
            game->updatePets(kStep);
        }
    }

    game::HeroState* owner = nullptr;
};

TEST(PetDogRules, BiteDamageAndCooldownFollowTheOwnerAndTheDog) {
    game::HeroState owner;
    owner.dog.level = 1;
    EXPECT_FLOAT_EQ(game::petBiteDamage(owner), 9.0f);
    owner.dog.level = 11;
    EXPECT_FLOAT_EQ(game::petBiteDamage(owner), 23.0f);
    owner.stats[game::stat::Might] = 2;         // x 1.3
    owner.damageMult = 2.0f;                    // x 2
    owner.items[game::item::BloodPact] = 1;     // x 1.4
    owner.items[game::item::ShadowPact] = 1;    // x 1.6
    owner.dog.talents[pet_talent::Fangs] = 2;   // x 1.5
    owner.dog.perks[game::pet_perk::Bond] = 5;  // x 1.4
    EXPECT_NEAR(game::petBiteDamage(owner), 23.0f * 1.3f * 2.0f * 1.4f * 1.6f * 1.5f * 1.4f, 1e-3f);

    const struct {
        int level;
        int hunt;
        float cooldown;
    } cases[] = {{1, 0, 1.05f},         {11, 0, 1.05f * 0.9f},        {31, 0, 1.05f * 0.7f},
                 {50, 0, 1.05f * 0.7f}, {50, 4, 1.05f * 0.7f / 1.6f}, {1, 2, 1.05f / 1.3f}};
    for (const auto& c : cases)
        EXPECT_NEAR(game::petBiteCooldown(c.level, c.hunt), c.cooldown, 1e-5f) << c.level << " " << c.hunt;
}

TEST(PetDogRules, EachColourPaletteHoldsAsManyColoursAsItsPartAllows) {
    // Scarf and leather use the heroes' cloth palette: a change there must keep the dog's limits.
    for (int part = 0; part < game::PetRecord::kColourPartCount; ++part) {
        int size = 0;
        ASSERT_NE(game::petPalette(part, size), nullptr) << part;
        EXPECT_EQ(size, game::kPetColourLimits[part]) << part;
    }
}

TEST(PetDogRules, TheGeneratorIsTheLinearCongruenceOfTheRecord) {
    EXPECT_EQ(game::petRandomSeed(0), 2654435761u);
    EXPECT_EQ(game::petRandomSeed(3), static_cast<std::uint32_t>(4ull * 2654435761ull % 4294967296ull));
    std::uint32_t state = 12345u;
    std::uint64_t x = 12345u;
    for (int i = 0; i < 100; ++i) {
        x = (x * 1664525ull + 1013904223ull) % 4294967296ull;
        const float expected = static_cast<float>((x >> 8) % 65536ull) / 65535.0f;
        ASSERT_EQ(game::petRandomUnit(state), expected) << i;
        ASSERT_EQ(state, static_cast<std::uint32_t>(x));
    }
    // The top value of the 16 bits gives exactly 1.
    std::uint32_t top = (0xFFFF00u - 1013904223u) * 4276115653u;  // 4276115653 = 1664525^-1 mod 2^32
    EXPECT_EQ(game::petRandomUnit(top), 1.0f);
}

TEST_F(PetDog, FollowsBesideItsOwnerAndLeapsBackOverTheLeash) {
    HeroDog& dog = dogAt({3.0f, -2.0f});
    steps(120);
    // 1.5 m to the owner's side and 0.4 m behind him, within the stop distance.
    EXPECT_LT(engine::distance2d(dog.position, {-1.5f, -0.4f}), 0.3f);

    owner->position = {30.0f, 0.0f};
    owner->prevPosition = owner->position;
    dog.targetId = 7;
    steps(1);
    EXPECT_EQ(dog.targetId, 0);
    EXPECT_LT(engine::distance2d(dog.prevPosition, {30.0f - 1.2f, -0.6f}), 1e-4f);
    EXPECT_LT(engine::distance2d(dog.position, owner->position), 3.0f);
}

TEST_F(PetDog, HuntsOnlyEnemiesNearItsOwnerAndDropsThoseThatLeave) {
    HeroDog& dog = dogAt({4.0f, 0.0f});
    owner->position = {-6.0f, 0.0f};  // the enemy is 6 m from the dog but 10 m from the owner
    owner->prevPosition = owner->position;
    const int far = enemyAt({10.0f, 0.0f});
    dog.position = {4.0f, 0.0f};
    steps(1);
    EXPECT_EQ(dog.targetId, 0);

    // Within 9 m of the owner it becomes the target at the next search.
    owner->position = {2.0f, 0.0f};
    owner->prevPosition = owner->position;
    dog.position = {4.0f, 0.0f};
    dog.searchTimer = 0.0f;
    steps(1);
    EXPECT_EQ(dog.targetId, game->sim.enemies[static_cast<std::size_t>(far)].id);

    // Beyond 11 m of the owner it is dropped at once.
    game->sim.enemies[static_cast<std::size_t>(far)].position = {13.5f, 0.0f};
    dog.searchTimer = 1.0f;
    steps(1);
    EXPECT_EQ(dog.targetId, 0);
}

TEST_F(PetDog, BitesWithTheDogsCreditAndMakesTheBittenBleed) {
    HeroDog& dog = dogAt({0.0f, 1.0f});
    dog.level = 11;
    dog.talents[pet_talent::Rend] = 2;
    const int e = enemyAt({0.0f, 2.0f});
    game->sim.attackingHero = 3;
    game->sim.currentWeapon = game::weapon::Sword;
    steps(1);

    const game::EnemyState& enemy = game->sim.enemies[static_cast<std::size_t>(e)];
    EXPECT_FLOAT_EQ(enemy.hp, 1000.0f - 23.0f);
    EXPECT_EQ(enemy.lastWeapon, game::kLastWeaponNonWeapon);
    EXPECT_EQ(enemy.lastHitter, 0);
    EXPECT_FLOAT_EQ(enemy.poisonDps, 23.0f * 0.22f * 2.0f);
    EXPECT_FLOAT_EQ(enemy.poisonTime, 3.0f);
    EXPECT_EQ(enemy.poisonSource, 0);
    EXPECT_EQ(dog.sinceBite, 0.0f);
    EXPECT_FLOAT_EQ(dog.biteCooldown, game::petBiteCooldown(11, 0));
    // The attack context of the step around it is left as it was.
    EXPECT_EQ(game->sim.attackingHero, 3);
    EXPECT_EQ(game->sim.currentWeapon, game::weapon::Sword);

    // No second bite before the cooldown runs out.
    steps(30);
    EXPECT_FLOAT_EQ(enemy.hp, 1000.0f - 23.0f);
    steps(40);
    EXPECT_FLOAT_EQ(enemy.hp, 1000.0f - 46.0f);
}

TEST_F(PetDog, AWeakerBleedDoesNotReplaceAStrongerPoison) {
    game::EnemyState& e = game->sim.enemies.emplace_back();
    e.poisonTime = 5.0f;
    e.poisonDps = 10.0f;
    e.poisonSource = 2;
    applyPoison(e, 3.0f, 4.0f, 0);
    EXPECT_EQ(e.poisonDps, 10.0f);
    EXPECT_EQ(e.poisonSource, 2);
    EXPECT_EQ(e.poisonTime, 5.0f);
    e.poisonTime = 0.0f;  // run out: any bleed takes over
    applyPoison(e, 3.0f, 4.0f, 0);
    EXPECT_EQ(e.poisonDps, 4.0f);
    EXPECT_EQ(e.poisonSource, 0);
    EXPECT_EQ(e.poisonTime, 3.0f);
}

TEST_F(PetDog, HowlsOnlyWithEnemiesClose) {
    HeroDog& dog = dogAt({0.0f, 0.0f});
    dog.talents[pet_talent::Howl] = 2;
    dog.biteCooldown = 100.0f;
    dog.howlTimer = 0.01f;
    steps(1);
    EXPECT_FLOAT_EQ(dog.howlTimer, 0.5f);  // nobody near: it waits half a second
    EXPECT_TRUE(game->sim.combatEffects.empty());

    const int near = enemyAt({0.0f, 3.0f});
    dog.howlTimer = 0.01f;
    steps(1);
    EXPECT_FLOAT_EQ(dog.howlTimer, 8.0f - 1.5f);
    EXPECT_FLOAT_EQ(game->sim.enemies[static_cast<std::size_t>(near)].hp, 1000.0f - 9.0f * 1.6f);
    ASSERT_EQ(game->sim.combatEffects.size(), 1u);
    EXPECT_EQ(game->sim.combatEffects[0].kind, game::combat_effect::Ring);
    EXPECT_FLOAT_EQ(game->sim.combatEffects[0].size, 4.0f);
    EXPECT_FLOAT_EQ(game->sim.combatEffects[0].life, 0.45f);
}

TEST_F(PetDog, InTheTownItNeverSearchesBitesNorHowls) {
    game->sim.world.inTown = true;
    HeroDog& dog = dogAt({0.0f, 1.0f});
    dog.talents[pet_talent::Howl] = 3;
    dog.howlTimer = 0.01f;
    const int e = enemyAt({0.0f, 2.0f});
    steps(240);
    EXPECT_EQ(dog.targetId, 0);
    EXPECT_EQ(game->sim.enemies[static_cast<std::size_t>(e)].hp, 1000.0f);
    EXPECT_TRUE(game->sim.combatEffects.empty());
    EXPECT_FLOAT_EQ(dog.howlTimer, 0.01f);
}

TEST_F(PetDog, KillsCountHealTheLivingOwnerAndPayExperienceByRole) {
    const struct {
        const char* what;
        EnemyKind kind;
        std::uint8_t elite;
        int xp;
    } cases[] = {{"basic", EnemyKind::Skeleton, 0, 1},
                 {"heavy", EnemyKind::SkeletonWarrior, 0, 2},
                 {"elite", EnemyKind::Skeleton, 1, 5},
                 {"boss", EnemyKind::Necromancer, 0, 40}};
    for (const auto& c : cases) {
        HeroDog& dog = dogAt({0.0f, 1.0f});
        dog.talents[pet_talent::Marrow] = 3;
        owner->down = false;
        owner->hp = 50.0f;
        game::EnemyState e;
        e.kind = static_cast<std::uint8_t>(c.kind);
        e.elite = c.elite;
        onPetOwnerKill(*game, 0, e);
        EXPECT_EQ(dog.kills, 1) << c.what;
        EXPECT_EQ(dog.xp, c.xp) << c.what;
        EXPECT_EQ(owner->hp, 53.0f) << c.what;
    }
    // A downed owner is not healed; his dog still counts the kill.
    HeroDog& dog = dogAt({0.0f, 1.0f});
    dog.talents[pet_talent::Marrow] = 3;
    owner->down = true;
    owner->hp = 0.0f;
    onPetOwnerKill(*game, 0, game::EnemyState{});
    EXPECT_EQ(dog.kills, 1);
    EXPECT_EQ(owner->hp, 0.0f);
}

TEST_F(PetDog, AKilledBittenEnemyCreditsTheDogOfItsLastHitter) {
    HeroDog& dog = dogAt({0.0f, 1.0f});
    const int e = enemyAt({5.0f, 5.0f}, 1.0f);
    game->sim.enemies[static_cast<std::size_t>(e)].lastWeapon = game::kLastWeaponNonWeapon;
    game->sim.enemies[static_cast<std::size_t>(e)].lastHitter = 0;
    game->sim.enemies[static_cast<std::size_t>(e)].hp = 0.0f;
    game->removeDeadEnemies();
    EXPECT_EQ(dog.kills, 1);
}

TEST_F(PetDog, TownPlayPouncesOnceASecondIn) {
    game->sim.world.inTown = true;
    HeroDog& dog = dogAt({1.0f, 0.0f});
    dog.behaviour = pet_behaviour::Pounce;
    dog.behaviourTimer = 2.2f;
    dog.wanderTarget = {3.0f, 0.0f};
    dog.circleAngle = 0.0f;
    int leaps = 0;
    for (int i = 0; i < 120 && dog.behaviour == pet_behaviour::Pounce; ++i) {
        const float before = dog.hop;
        steps(1);
        if (dog.hop > before) {
            ++leaps;
            EXPECT_NEAR(2.2f - dog.behaviourTimer, 1.0f, kStep + 1e-4f);
            EXPECT_EQ(dog.sinceBite, 0.0f);
        }
    }
    EXPECT_EQ(leaps, 1);
}

TEST_F(PetDog, TownPlayChoosesFromTheDogsGeneratorByTheTable) {
    game->sim.world.inTown = true;
    HeroDog& dog = dogAt({1.0f, 0.5f});
    for (int i = 0; i < 200; ++i) {
        std::uint32_t copy = dog.rng;
        const float x = game::petRandomUnit(copy);
        const int expected = x < 0.28f   ? 1
                             : x < 0.43f ? 2
                             : x < 0.6f  ? 3
                             : x < 0.71f ? 4
                             : x < 0.82f ? 5
                             : x < 0.91f ? 6
                                         : 7;
        choosePetIdleBehaviour(*game, 0);
        ASSERT_EQ(dog.behaviour, expected) << i;
        // Circling starts from where the dog stands around its owner, every other play at 0.
        const float angle = dog.behaviour == pet_behaviour::Circle ? engine::detAtan2(0.5f, 1.0f) : 0.0f;
        EXPECT_EQ(dog.circleAngle, angle) << i;
    }
    // A moving owner makes it pick among the livelier plays (0.6 to 0.82).
    owner->velocity = {3.0f, 0.0f};
    for (int i = 0; i < 50; ++i) {
        choosePetIdleBehaviour(*game, 0);
        EXPECT_TRUE(dog.behaviour == pet_behaviour::Circle || dog.behaviour == pet_behaviour::Pounce) << i;
    }
}

TEST_F(PetDog, WanderPointsStayInTheirRingAndAwayFromAnOpenPortal) {
    HeroDog& dog = dogAt({1.0f, 0.0f});
    for (int i = 0; i < 100; ++i) {
        const glm::vec2 p = pickPetWanderPoint(*game, 0, 8.0f, 14.0f);
        const float d = engine::distance2d(p, owner->position);
        EXPECT_GE(d, 8.0f - 1e-3f);
        EXPECT_LE(d, 14.0f + 1e-3f);
    }
    // A portal open over the whole ring: every try is refused and the owner's spot is returned.
    game->sim.travel.portalTransition.phase = 1;
    game->sim.travel.portalTransition.position = owner->position;
    const std::uint32_t before = dog.rng;
    EXPECT_EQ(pickPetWanderPoint(*game, 0, 1.0f, 3.0f), owner->position);
    std::uint32_t expected = before;
    for (int i = 0; i < 12; ++i) game::petRandomUnit(expected);
    EXPECT_EQ(dog.rng, expected);  // six tries of two draws each
}

}  // namespace
