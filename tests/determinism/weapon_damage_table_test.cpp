// The weapon harness's damage table: every weapon alone at level 1, level 5, evolved and with
// each of its unions, ten seconds against the still ring. Its hash is pinned, so the Release and
// the Debug build (and every run) must give the same table.
//
// When a change to a weapon moves the pinned hash on purpose, the failure message shows the new
// value; pin it in both build types after checking that qv-weapon-harness prints the same table
// twice.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/combat/weapon_table.h"
#include "game/core/game.h"
#include "game/core/items.h"
#include "support/progress_save_switch.h"
#include "tools/weapon_harness/weapon_harness.h"

namespace {

using weapon_harness::HarnessCase;
using weapon_harness::HarnessRow;
using weapon_harness::Setup;

constexpr std::uint32_t kPinnedTableHash = 0xD64B15B7u;

TEST(WeaponDamageTable, EveryWeaponHasItsFourSetupsAndEveryUnionShowsOnBothWeapons) {
    const std::vector<HarnessCase> cases = weapon_harness::harnessCases();
    int perUnion[game::kUnionCount] = {};
    int perWeapon[game::kWeaponCount] = {};
    for (const HarnessCase& c : cases) {
        ASSERT_LT(c.weapon, game::kWeaponCount);
        ++perWeapon[c.weapon];
        if (c.setup != Setup::United) continue;
        ASSERT_GE(c.unionId, 0);
        const game::UnionInfo& u = game::kUnionTable[c.unionId];
        EXPECT_TRUE(u.weaponA == c.weapon || u.weaponB == c.weapon) << "union " << c.unionId;
        ++perUnion[c.unionId];
    }
    for (int u = 0; u < game::kUnionCount; ++u) EXPECT_EQ(perUnion[u], 2) << "union " << u;
    // Three setups each; the storm's wrath and hellfire belong to two unions.
    for (int w = 0; w < game::kWeaponCount; ++w) EXPECT_GE(perWeapon[w], 3) << "weapon " << w;
    EXPECT_EQ(perWeapon[game::weapon::StormsWrath], 5);
    EXPECT_EQ(perWeapon[game::weapon::Hellfire], 5);
    EXPECT_EQ(cases.size(), 28u * 3u + 24u);
}

// The ring counts what a hero deals, whatever deals it: the storm's lightning (a passive item,
// not a weapon) strikes it, the same in two runs, and an empty-handed hero deals nothing.
TEST(WeaponDamageTable, TheRingCountsTheDamageOfWhatTheHeroCarries) {
    testsupport::ProgressSaveSwitch saving{false};
    const auto storm = [](game::HeroState& hero) {
        weapon_harness::equipHero(hero, HarnessCase{});
        hero.weapons[0] = game::WeaponSlot{};
        hero.items[game::item::EyeOfTheStorm] = 2;
    };
    const double first = weapon_harness::ringDamage(storm);
    const double second = weapon_harness::ringDamage(storm);
    EXPECT_GT(first, 100.0);
    EXPECT_EQ(first, second);

    const double emptyHanded = weapon_harness::ringDamage([](game::HeroState& hero) {
        for (game::WeaponSlot& slot : hero.weapons) slot = game::WeaponSlot{};
    });
    EXPECT_EQ(emptyHanded, 0.0);
}

TEST(WeaponDamageTable, TheTableGivesThePinnedHash) {
    testsupport::ProgressSaveSwitch saving{false};
    const std::vector<HarnessRow> rows = weapon_harness::runHarness();
    for (const HarnessRow& row : rows) EXPECT_GE(row.damage, 0.0) << weapon_harness::formatRow(row);
    const std::uint32_t hash = weapon_harness::tableHash(rows);
    EXPECT_EQ(hash, kPinnedTableHash) << std::hex << "hash 0x" << hash << "\n" << weapon_harness::formatTable(rows);
}

}  // namespace
