// The weapon tables and the three hero factors every weapon is scaled by.
#include <gtest/gtest.h>

#include <set>

#include "game/combat/weapon_table.h"
#include "game/core/hero_state.h"

namespace {

using game::HeroState;
namespace item = game::item;
namespace stat = game::stat;
namespace weapon = game::weapon;

// The expected factors show how the parts combine. Hourglasses and frenzy pacts add up inside one
// divisor, so one of each gives 1 / (1 + 0.4 + 0.07) = 1 / 1.47. The fury multiplies what haste
// leaves, 0.6 * 0.66 = 0.396, and counts in full with 0.1 s left as with 2 s.
TEST(WeaponTable, CooldownFactorOfHasteHourglassesPactsAndFury) {
    struct Case {
        const char* what;
        int haste, hourglasses, frenzyPacts;
        float fury;
        float factor;
    };
    const Case cases[] = {
        {"nothing", 0, 0, 0, 0.0f, 1.0f},
        {"the fury alone", 0, 0, 0, 2.0f, 0.66f},
        {"five haste levels", 5, 0, 0, 0.0f, 0.6f},
        {"five haste levels in the fury", 5, 0, 0, 0.1f, 0.396f},
        {"two hourglasses", 0, 2, 0, 0.0f, 1.0f / 1.14f},
        {"a frenzy pact and an hourglass", 0, 1, 1, 0.0f, 1.0f / 1.47f},
    };
    for (const Case& c : cases) {
        // A new hero for each row keeps one row's items and fury out of the next.
        HeroState hero;
        hero.stats[stat::Haste] = c.haste;
        hero.items[item::Hourglass] = c.hourglasses;
        hero.items[item::FrenzyPact] = c.frenzyPacts;
        hero.furyTime = c.fury;
        EXPECT_NEAR(hero.weaponCooldownFactor(), c.factor, 1e-6f) << c.what;
    }
}

TEST(WeaponTable, DamageAndAreaFactors) {
    HeroState hero;
    // Exact comparison works here because a hero without upgrades must give a plain 1, with no
    // rounding involved.
    EXPECT_EQ(game::heroDamageFactor(hero), 1.0f);
    EXPECT_EQ(game::areaFactor(hero), 1.0f);
    hero.stats[stat::Might] = 2;
    hero.damageMult = 1.5f;
    hero.items[item::BloodPact] = 1;
    hero.items[item::ShadowPact] = 1;
    hero.stats[stat::Area] = 5;
    hero.items[item::GalePact] = 2;
    // The sources multiply instead of adding up: 1.3 * 1.5 * 1.4 * 1.6 = 4.368, with 1.3 from the
    // two levels of might. The area likewise takes 1.6 from the stat and 1.6 from the two pacts,
    // 2.56 together.
    EXPECT_NEAR(game::heroDamageFactor(hero), 1.3f * 1.5f * 1.4f * 1.6f, 1e-5f);
    EXPECT_NEAR(game::areaFactor(hero), 1.6f * 1.6f, 1e-6f);
}

// Pose 0 is the answer for a weapon without a special pose in that class, and also for a class
// number outside the four known ones, such as 7.
TEST(WeaponTable, AttackPoses) {
    constexpr std::uint8_t kRogue = 0, kKnight = 1, kMage = 2, kBarbarian = 3;
    const struct {
        std::uint8_t heroClass;
        int weapon;
        std::uint8_t pose;
    } cases[] = {
        {kRogue, weapon::Crossbow, 1},
        {kRogue, weapon::SmokeBomb, 2},
        {kRogue, weapon::Sword, 0},
        {kKnight, weapon::HammerOfJudgment, 1},
        {kKnight, weapon::SpearOfLight, 2},
        {kKnight, weapon::OrbitingShields, 0},
        {kMage, weapon::DeathMark, 1},
        {kMage, weapon::SpikedChain, 0},
        {kBarbarian, weapon::ThrowingAxes, 1},
        {kBarbarian, weapon::BoneTotem, 2},
        {kBarbarian, weapon::BloodyWhirlwind, 0},
        {7, weapon::Crossbow, 0},
    };
    for (const auto& c : cases) {
        // The class is widened for the message because a std::uint8_t would be printed as a
        // character.
        EXPECT_EQ(game::attackPose(c.heroClass, c.weapon), c.pose)
            << "class " << static_cast<int>(c.heroClass) << " weapon " << c.weapon;
    }
    // A mage never throws.
    for (int w = 0; w < game::kWeaponCount; ++w) EXPECT_NE(game::attackPose(kMage, w), 2) << w;
}

// What the level-up cards rely on: unions pair two different weapons, catalysts are stat
// upgrades, and each class pool offers ten different weapons.
TEST(WeaponTable, TablesReferToValidRows) {
    for (int w = 0; w < game::kWeaponCount; ++w) {
        EXPECT_GE(game::kWeaponTable[w].catalyst, 0) << w;
        EXPECT_LT(game::kWeaponTable[w].catalyst, game::kStatUpgradeCount) << w;
    }
    for (int u = 0; u < game::kUnionCount; ++u) {
        const game::UnionInfo& row = game::kUnionTable[u];
        EXPECT_LT(row.weaponA, game::kWeaponCount) << u;
        EXPECT_LT(row.weaponB, game::kWeaponCount) << u;
        EXPECT_NE(row.weaponA, row.weaponB) << u;
    }
    for (int c = 0; c < game::kHeroClassCount; ++c) {
        // The set drops duplicates, so its size reaches the pool size only if no weapon is listed
        // twice.
        std::set<int> pool;
        for (std::uint8_t w : game::kClassWeaponPools[c]) {
            EXPECT_LT(w, game::kWeaponCount);
            pool.insert(w);
        }
        EXPECT_EQ(pool.size(), static_cast<std::size_t>(game::kClassPoolSize)) << "class " << c;
    }
    // Two rows are pinned by name, because range checks alone would still pass if rows were
    // swapped.
    EXPECT_EQ(game::kUnionTable[game::weapon_union::HolyShield].weaponB, weapon::StormsWrath);
    EXPECT_EQ(game::kWeaponTable[weapon::BloodyWhirlwind].catalyst, stat::Agility);
}

}  // namespace
