// The inventory panel's pure side: the entry list and its order, the tile rules per kind, the
// descriptions, the passive items' "Razem" lines, the cursor and the tile-size fit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/translate.h"
#include "game/combat/weapon_table.h"
#include "game/core/items.h"
#include "game/core/level_up.h"
#include "game/draw/inventory_panel.h"
#include "game/draw/widgets/hud_widgets.h"
#include "game/ui/hud/level_up_cards.h"

namespace {

using game::HeroState;
using game::InventoryEntry;
namespace kind = game::inventory_kind;

// Builds a HeroState by hand and checks what the panel derives from it before anything is drawn.
// The entry list yields pairs of kind and index, and the same pairs go back in with the hero to
// get a tile or a description, so the hero must be the one the pair came from. The fixture
// switches the texts to Polish around each of its tests, because the expected strings are Polish
// literals. The cursor and tile-size tests at the end compare numbers alone and do without the
// fixture.
class PolishTexts : public ::testing::Test {
protected:
    void SetUp() override {
        before_ = engine::currentLanguage();
        engine::setLanguage(engine::kLanguagePolish);
    }
    // Runs even when an ASSERT has ended the test body early, so a failure here does not leave
    // later tests of the same process in Polish.
    void TearDown() override { engine::setLanguage(std::uint8_t(before_)); }

private:
    int before_ = 0;
};

using InventoryPanel = PolishTexts;

// The slots are filled out of order, so the expected order can only come from walking the tables.
// An evolved weapon stays a weapon entry, and an item with a count of 0 gives no entry.
TEST_F(InventoryPanel, ListHoldsWeaponsUnionsStatsThenItemsEachInTableOrder) {
    HeroState hero;
    hero.weapons[9].level = 2;
    hero.weapons[1].level = 5;
    hero.weapons[1].evolved = true;
    hero.unions[4] = 1;
    hero.stats[6] = 1;
    hero.stats[0] = 3;
    hero.items[27] = 1;
    hero.items[2] = 4;
    hero.items[5] = 0;
    std::vector<InventoryEntry> list = {{kind::Union, 7}};  // left from another hero: cleared
    game::buildInventoryList(hero, list);
    const std::vector<std::pair<int, int>> expected = {
        {kind::Weapon, 1},      {kind::Weapon, 9},      {kind::Union, 4},       {kind::StatUpgrade, 0},
        {kind::StatUpgrade, 6}, {kind::PassiveItem, 2}, {kind::PassiveItem, 27}};
    // A wrong size has to stop the test here, or the loop below could index past the end of the
    // expected pairs.
    ASSERT_EQ(list.size(), expected.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].kind, expected[i].first) << i;
        EXPECT_EQ(list[i].index, expected[i].second) << i;
    }

    // The list still holds the seven entries from the first call, so this also checks that a hero
    // who owns nothing empties it.
    game::buildInventoryList(HeroState{}, list);
    EXPECT_TRUE(list.empty());
}

TEST_F(InventoryPanel, TileIconAccentAndTextByKind) {
    HeroState hero;
    hero.weapons[2].level = 3;
    hero.weapons[10].level = 1;
    hero.weapons[7].level = 5;
    hero.weapons[7].evolved = true;
    hero.stats[4] = 2;
    hero.items[2] = 3;
    hero.items[20] = 1;
    hero.items[13] = 2;
    struct Case {
        InventoryEntry entry;
        int icon;
        std::uint32_t accent;  // 0: the weapon's colour, checked apart
        // The corner text is the level for weapons and stat upgrades, but an evolved weapon shows
        // E in place of its 5. A union has no text, and an item shows its count only from two up:
        // three give x3, one gives nothing.
        const char* text;
    } const cases[] = {
        {{kind::Weapon, 2}, 2, 0, "3"},
        {{kind::Weapon, 10}, 36, 0, "1"},
        {{kind::Weapon, 7}, 63, 0xFF64BDE6u, "E"},
        {{kind::Union, 3}, 87, 0xFF64BDE6u, ""},
        {{kind::StatUpgrade, 4}, 10, 0xFF5598B9u, "2"},
        {{kind::PassiveItem, 2}, 18, game::rarityColours[int(game::passiveItemInfo(2).rarity)], "x3"},
        {{kind::PassiveItem, 20}, 6, game::rarityColours[int(game::passiveItemInfo(20).rarity)], ""},
        {{kind::PassiveItem, 13}, 0, game::rarityColours[int(game::passiveItemInfo(13).rarity)], "x2"},
    };
    for (const Case& c : cases) {
        const game::InventoryTile tile = game::inventoryTile(hero, c.entry);
        EXPECT_EQ(tile.icon, c.icon) << int(c.entry.kind) << "/" << int(c.entry.index);
        EXPECT_EQ(tile.text, c.text) << int(c.entry.kind) << "/" << int(c.entry.index);
        // An accent of 0 marks the rows whose colour comes from the weapon table, while evolved
        // weapons and unions share one fixed accent.
        if (c.accent != 0) {
            EXPECT_EQ(tile.accent, c.accent) << int(c.entry.kind) << "/" << int(c.entry.index);
        }
    }
    // A weapon's accent is its colour at 200 of 255.
    const float* colour = game::kWeaponTable[2].colour;
    const std::uint32_t accent = game::inventoryTile(hero, {kind::Weapon, 2}).accent;
    // The colour is packed with alpha in the top byte, the first component in the lowest byte and
    // the third in bits 16 to 23. The product with 200 is truncated, so the expected value must be
    // converted the same way and not rounded.
    EXPECT_EQ(accent >> 24, 0xFFu);
    EXPECT_EQ(accent & 0xFFu, std::uint32_t(colour[0] * 200.0f));
    EXPECT_EQ((accent >> 16) & 0xFFu, std::uint32_t(colour[2] * 200.0f));

    // The items after the twelfth borrow their icons.
    const int lateIcons[] = {0, 5, 3, 1, 4, 2, 5, 6, 25, 14, 7, 13, 20, 10, 22};
    // Items 0 to 12 use k + 16, so item 2 gets icon 18. From 13 on the array is read at k - 13, so
    // item 20 gets lateIcons[7], which is 6. The array has 15 entries and covers items up to 27;
    // another item needs another entry here.
    for (int k = 0; k < game::kItemCount; ++k) EXPECT_EQ(game::passiveItemIcon(k), k < 13 ? k + 16 : lateIcons[k - 13]);
}

TEST_F(InventoryPanel, DescriptionOfEachKind) {
    HeroState hero;
    hero.weapons[0].level = 3;
    hero.weapons[4].level = 5;
    hero.weapons[4].evolved = true;
    hero.stats[1] = 2;
    hero.items[0] = 2;
    hero.items[8] = 1;

    const game::InventoryDescription weapon = game::inventoryDescription(hero, {kind::Weapon, 0});
    EXPECT_EQ(weapon.title, std::string(game::kWeaponTable[0].name) + "  poziom 3/5");
    EXPECT_EQ(weapon.description, game::kWeaponTable[0].description);
    const int catalyst = game::kWeaponTable[0].catalyst;
    // The catalyst is an index into the stat upgrade table, so the hint follows the table when a
    // weapon is given another one.
    EXPECT_EQ(weapon.bonus,
              std::string("Ewolucja: maks. poziom + ulepszenie \"") + game::kStatUpgradeTable[catalyst].name + "\"");
    // Rarity belongs to passive items; -1 tells the panel that the entry has none.
    EXPECT_EQ(weapon.rarity, -1);

    const game::InventoryDescription evolved = game::inventoryDescription(hero, {kind::Weapon, 4});
    EXPECT_EQ(evolved.title, std::string(game::kWeaponTable[4].evolvedName) + " (ewolucja)");
    EXPECT_EQ(evolved.description, game::kWeaponTable[4].evolvedDescription);
    // Once evolved, the weapon has no further step to hint at, so the line stays empty and the
    // title drops the level.
    EXPECT_TRUE(evolved.bonus.empty());

    const game::InventoryDescription haste = game::inventoryDescription(hero, {kind::StatUpgrade, 1});
    EXPECT_EQ(haste.title, std::string(game::kStatUpgradeTable[1].name) + "  poziom 2/" +
                               std::to_string(game::kStatUpgradeTable[1].maxLevel));
    // Two levels at 8 % each; the same upgrade reads 24 % at level 3 below.
    EXPECT_EQ(haste.bonus, "Razem: bronie atakują o 16% częściej");

    const game::InventoryDescription fang = game::inventoryDescription(hero, {kind::PassiveItem, 0});
    EXPECT_EQ(fang.title, std::string(game::passiveItemInfo(0).name) + "  x2");
    EXPECT_EQ(fang.rarity, int(game::passiveItemInfo(0).rarity));
    EXPECT_FALSE(fang.subtitle.empty());
    EXPECT_EQ(fang.bonus, "Razem: 20% szansy na krytyk");

    const game::InventoryDescription ricochet = game::inventoryDescription(hero, {kind::PassiveItem, 8});
    EXPECT_EQ(ricochet.title, game::passiveItemInfo(8).name);  // a single one has no count
    EXPECT_TRUE(ricochet.bonus.empty());

    // The stat upgrades' totals, each at level 3.
    const char* const totals[game::kStatUpgradeCount] = {"Razem: +45% obrażeń",
                                                         "Razem: bronie atakują o 24% częściej",
                                                         "Razem: +3 pocisków",
                                                         "Razem: +36% zasięgu obszarowego",
                                                         "Razem: +30% prędkości ruchu",
                                                         "Razem: +90% zasięgu zbierania",
                                                         "Razem: +60 max HP"};
    // Levels set in earlier rounds stay on the hero, so this also shows that one upgrade's total
    // does not depend on the others.
    for (int s = 0; s < game::kStatUpgradeCount; ++s) {
        hero.stats[s] = 3;
        EXPECT_EQ(game::inventoryDescription(hero, {kind::StatUpgrade, std::uint8_t(s)}).bonus, totals[s]) << s;
    }
}

TEST_F(InventoryPanel, PassiveTotals) {
    HeroState hero;  // a rogue: one air jump of its own
    struct Case {
        int item, count;
        const char* text;
    } const cases[] = {
        {4, 1, "Razem: -13% obrażeń od wrogów"},  // 100 - 10000 / 115 = 13.04
        {4, 3, "Razem: -31% obrażeń od wrogów"},  // 100 - 10000 / 145 = 31.03
        {5, 1, "Skoki w powietrzu: 2"},
        {5, 9, "Skoki w powietrzu: 4"},  // never more than four
        {2, 3, "Razem: +1.8 HP na sekundę"},
        {12, 2, "Razem: 3 piorunów co 2,5 s po 35 obrażeń"},
        {9, 2, "Razem: leczy 2% obrażeń, do 4% zdrowia na sekundę"},
        {24, 1, "Razem: +100% złota i +50% doświadczenia"},
        {8, 3, ""},
        {14, 1, ""},
        {16, 1, ""},
        {25, 1, ""},
        {27, 2, ""},
    };
    // The count comes from the argument, not from hero.items, which is still all zero here. Item 5
    // adds its count to the hero's own jump, 1 + 1 = 2, and stops at four; item 12 gives one bolt
    // more than its count.
    for (const Case& c : cases) EXPECT_EQ(game::passiveTotalText(hero, c.item, c.count), c.text) << c.item;

    // The damage totals follow the hero's damage: Might 2, a blood pact and a damage multiplier.
    hero.stats[0] = 2;
    hero.items[20] = 1;
    hero.damageMult = 1.5f;
    // The three bonuses multiply instead of adding up: 1.3 x 1.5 x 1.4 = 2.73, where a sum would
    // give 2.2. The 1.3 is two levels of Might at 15 % each. The texts below round the product to
    // the nearest whole number.
    EXPECT_FLOAT_EQ(game::heroDamageFactor(hero), 1.3f * 1.5f * 1.4f);
    EXPECT_EQ(game::passiveTotalText(hero, 10, 1), "Razem: 55 obrażeń wokół ciebie");            // 20 x 2.73 = 54.6
    EXPECT_EQ(game::passiveTotalText(hero, 18, 2), "Razem: wybuch za 66 obrażeń");               // 24 x 2.73 = 65.52
    EXPECT_EQ(game::passiveTotalText(hero, 12, 1), "Razem: 2 piorunów co 2,5 s po 96 obrażeń");  // 95.55
    hero.items[22] = 1;  // the shadow pact adds 60 %
    EXPECT_EQ(game::passiveTotalText(hero, 7, 1), "Razem: 25% szansy na wybuch za 79 obrażeń");  // 18 x 4.368
}

// Left from 0 wraps to 4 and right from 4 wraps to 0 in a list of five. Pressing both cancels out,
// yet still counts as moved, so the flag reports a key press and not a new position. With no
// entries the cursor is returned unchanged, even when it is out of range.
TEST(InventoryCursor, WrapsBothWaysAndStaysStillOverAnEmptyList) {
    struct Case {
        int cursor, count;
        bool left, right;
        int expected;
        bool moved;
    } const cases[] = {
        {0, 5, true, false, 4, true},  {4, 5, false, true, 0, true},
        {2, 5, true, true, 2, true},   {7, 5, false, false, 4, false},  // left from a longer list: clamped
        {3, 0, true, false, 3, false}, {0, 0, false, true, 0, false},
    };
    for (const Case& c : cases) {
        const game::InventoryCursorMove m = game::moveInventoryCursor(c.cursor, c.count, c.left, c.right);
        EXPECT_EQ(m.cursor, c.expected) << c.cursor << "/" << c.count;
        EXPECT_EQ(m.moved, c.moved) << c.cursor << "/" << c.count;
    }
}

TEST(InventoryTiles, ShrinkInStepsOfTwoDownToThirtyAndKeepTheDescriptionArea) {
    const float lineHeight = 20.0f;
    // Entry counts per section, weapons first. A section with no entries takes up no header
    // height, as the single 24 in the sums below shows.
    const int few[4] = {3, 0, 2, 1};
    EXPECT_EQ(game::inventoryTileSize(few, 400.0f, 400.0f, lineHeight), 54.0f);

    // 28 weapons over 400 px: side 54 gives 6 columns and 5 rows (300 + 24 high); 52 gives 7
    // columns, so 4 rows (232 + 24 = 256); 50 keeps 7 columns (224 + 24 = 248). The columns
    // follow each side tried, or 52 would never fit.
    const int weapons[4] = {28, 0, 0, 0};
    // Tiles are 6 px apart, so seven of side 52 need 7 x 52 + 6 x 6 = 400 and just fit the width.
    EXPECT_EQ(game::inventoryTileSize(weapons, 400.0f, 260.0f, lineHeight), 52.0f);
    EXPECT_EQ(game::inventoryTileSize(weapons, 400.0f, 250.0f, lineHeight), 50.0f);

    const int everything[4] = {28, 12, 7, 28};
    // Side 30 is returned even though it does not fit: 8 columns give 4 + 2 + 1 + 4 = 11 rows of
    // 36 px, or 396 px without the headers, against a height of 100. The caller must cope with the
    // overflow.
    EXPECT_EQ(game::inventoryTileSize(everything, 300.0f, 100.0f, lineHeight), 30.0f);

    // The height is 24 % of the panel but at least 120: 300 px would give only 72, while 660 px
    // gives 158.4.
    EXPECT_EQ(game::inventoryDescriptionHeight(300.0f), 120.0f);
    EXPECT_EQ(game::inventoryDescriptionHeight(660.0f), 0.24f * 660.0f);
}

}  // namespace
