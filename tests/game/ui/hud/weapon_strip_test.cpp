// The weapon strip: the firing-flash and ready-flash rules, the entries of a hero's strip, their
// layout along the bottom edge, and Game::drawWeaponSlots keeping its state still while it draws
// nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "game/combat/weapon_table.h"
#include "game/core/game.h"
#include "game/core/items.h"
#include "game/draw/widgets/hud_widgets.h"
#include "game/ui/hud/weapon_strip.h"
#include "support/imgui_frame.h"

namespace {

using game::StripEntry;

TEST(WeaponFlash, OnlyARealFiringFlashesAndSetsThePeak) {
    struct Case {
        const char* what;
        float last, cooldown;
        bool fires;
    };
    const Case cases[] = {
        {"a rise of 0.04 s", 1.0f, 1.04f, false},
        {"a rise to 0.3 s, a cool-down too short to show", 0.0f, 0.3f, false},
        {"a rise to exactly 0.35 s", 0.0f, 0.35f, false},
        {"a rise to 1 s", 0.1f, 1.0f, true},
        {"counting down", 0.8f, 0.7f, false},
    };
    for (const Case& c : cases) {
        float flash = 0.0f;
        float peak = 2.5f;
        float last = c.last;
        game::updateWeaponFlash(c.cooldown, 0.0f, flash, peak, last);
        EXPECT_EQ(flash, c.fires ? 1.0f : 0.0f) << c.what;
        EXPECT_EQ(peak, c.fires ? c.cooldown : 2.5f) << c.what;
        EXPECT_EQ(last, c.cooldown) << c.what;
    }
    // The flash fades by 4 per second from the frame it is set in, and never below 0.
    float flash = 0.0f, peak = 0.0f, last = 0.0f;
    game::updateWeaponFlash(1.0f, 0.1f, flash, peak, last);
    EXPECT_FLOAT_EQ(flash, 0.6f);
    game::updateWeaponFlash(0.9f, 0.1f, flash, peak, last);
    EXPECT_FLOAT_EQ(flash, 0.2f);
    game::updateWeaponFlash(0.8f, 0.1f, flash, peak, last);
    EXPECT_EQ(flash, 0.0f);
    EXPECT_EQ(peak, 1.0f);
}

TEST(AbilityFlash, SetWhenTheCoolDownRunsOut) {
    float flash = 0.0f, last = 0.0f;
    game::updateAbilityFlash(0.0f, 0.1f, flash, last);  // ready all along
    EXPECT_EQ(flash, 0.0f);
    game::updateAbilityFlash(3.0f, 0.1f, flash, last);  // used
    EXPECT_EQ(flash, 0.0f);
    game::updateAbilityFlash(0.01f, 0.1f, flash, last);
    EXPECT_EQ(flash, 0.0f);
    game::updateAbilityFlash(-0.01f, 0.1f, flash, last);  // ready again
    EXPECT_FLOAT_EQ(flash, 0.8f);
    game::updateAbilityFlash(0.0f, 0.1f, flash, last);
    EXPECT_FLOAT_EQ(flash, 0.6f);
}

TEST(AbilitySlot, IconAndColourPerKind) {
    const game::AbilitySlotLook expected[] = {
        {17, 0xFFAAE678u}, {49, 0xFF6EC8F0u}, {40, 0xFFFFC878u}, {6, 0xFF3C5AFFu}, {6, 0xFF5EC7F0u}};
    for (int kind = 0; kind < 5; ++kind) {
        EXPECT_EQ(game::abilitySlotLook(kind).icon, expected[kind].icon) << kind;
        EXPECT_EQ(game::abilitySlotLook(kind).colour, expected[kind].colour) << kind;
    }
}

class StripEntries : public testing::Test {
protected:
    int build() { return game::buildStripEntries(hero, weaponFlash, peak, itemFlash, 0.25f, entries, firstItem); }
    game::HeroState hero;
    float weaponFlash[game::kWeaponCount] = {};
    float peak[game::kWeaponCount] = {};
    float itemFlash[game::kItemCount] = {};
    StripEntry entries[game::kStripEntryMax];
    int firstItem = -1;
};

TEST_F(StripEntries, AbilityWeaponsAndCombatItemsInOrder) {
    hero.heroClass = 0;  // the rogue: dash, 4 s
    hero.abilityCooldown = 1.0f;
    hero.weapons[2].level = 3;
    hero.weapons[2].cooldown = 0.5f;
    peak[2] = 2.0f;
    weaponFlash[2] = 0.7f;
    hero.weapons[9].level = 5;
    hero.weapons[9].evolved = true;
    hero.weapons[9].cooldown = 3.0f;  // no peak seen yet: no sweep
    hero.items[game::item::EyeOfTheStorm] = 1;
    hero.stormTimer = 1.25f;
    hero.items[game::item::WolfFang] = 3;
    hero.items[1] = 2;  // boots: a hero-panel tile, not a strip entry
    itemFlash[game::item::WolfFang] = 0.5f;

    ASSERT_EQ(build(), 5);
    EXPECT_EQ(firstItem, 3);

    EXPECT_EQ(entries[0].icon, 17);
    EXPECT_FLOAT_EQ(entries[0].fraction, 0.25f);
    EXPECT_FLOAT_EQ(entries[0].flash, 0.25f);
    EXPECT_STREQ(entries[0].text, "");

    const float* c = game::kWeaponTable[2].colour;
    EXPECT_EQ(entries[1].icon, 2);
    EXPECT_EQ(entries[1].colour, IM_COL32(int(c[0] * 200.0f), int(c[1] * 200.0f), int(c[2] * 200.0f), 255));
    EXPECT_FLOAT_EQ(entries[1].fraction, 0.25f);
    EXPECT_FLOAT_EQ(entries[1].flash, 0.7f);
    EXPECT_STREQ(entries[1].text, "3");

    EXPECT_EQ(entries[2].icon, 9 + 56);
    EXPECT_EQ(entries[2].colour, 0xFF64BDE6u);
    EXPECT_EQ(entries[2].fraction, 0.0f);
    EXPECT_STREQ(entries[2].text, "E");

    EXPECT_EQ(entries[3].icon, 16);  // the wolf fang comes first in item order
    EXPECT_EQ(entries[3].colour, game::rarityColours[0]);
    EXPECT_FLOAT_EQ(entries[3].flash, 0.5f);
    EXPECT_STREQ(entries[3].text, "x3");
    EXPECT_EQ(entries[4].icon, 12 + 16);
    EXPECT_EQ(entries[4].colour, game::rarityColours[2]);
    EXPECT_FLOAT_EQ(entries[4].fraction, 0.5f);
    EXPECT_STREQ(entries[4].text, "");

    // A weapon later in the list uses the second icon sheet.
    hero.weapons[6].level = 1;
    build();
    EXPECT_EQ(entries[2].icon, 32);
}

TEST(StripLayout, GroupGapsAndTheUniformShrink) {
    // 1280 x 720: f = 43.2, g = 4.32.
    struct Case {
        const char* what;
        int count, firstItem;
        float afterAbility, beforeItems;
    };
    const Case cases[] = {
        {"the ability alone", 1, 1, 0.0f, 0.0f},
        {"ability and items, no weapons", 3, 1, 0.35f * 43.2f, 0.0f},
        {"ability and weapons", 4, 4, 0.35f * 43.2f, 0.0f},
        {"ability, weapons and items", 6, 4, 0.35f * 43.2f, 0.35f * 43.2f},
    };
    for (const Case& c : cases) {
        const game::StripLayout l = game::weaponStripLayout(1280.0f, 720.0f, c.count, c.firstItem, false);
        SCOPED_TRACE(c.what);
        EXPECT_FLOAT_EQ(l.slot, 43.2f);
        EXPECT_FLOAT_EQ(l.afterAbility, c.afterAbility);
        EXPECT_FLOAT_EQ(l.beforeItems, c.beforeItems);
        EXPECT_EQ(l.scale, 1.0f);
        EXPECT_FLOAT_EQ(l.top, 720.0f - 12.0f - 43.2f);
        // Centred, and the last slot ends at the natural width.
        EXPECT_NEAR(l.left + l.natural / 2.0f, 640.0f, 1e-3f);
        EXPECT_NEAR(l.entryX(c.count - 1) + l.slot, l.left + l.natural, 1e-3f);
        if (c.count > 1) {
            EXPECT_NEAR(l.entryX(1) - l.entryX(0), 43.2f + 4.32f + c.afterAbility, 1e-3f);
        }
        if (c.firstItem > 1 && c.firstItem < c.count) {
            EXPECT_NEAR(l.entryX(c.firstItem) - l.entryX(c.firstItem - 1), 43.2f + 4.32f + c.beforeItems, 1e-3f);
        }
    }

    // Touch in use lifts the strip to half a slot above the bottom edge.
    EXPECT_FLOAT_EQ(game::weaponStripLayout(1280.0f, 720.0f, 3, 1, true).bottom, 720.0f - 21.6f);

    // Narrower than the natural width + 40: everything shrinks by one factor and the strip keeps
    // 20 units from either edge.
    const game::StripLayout narrow = game::weaponStripLayout(400.0f, 720.0f, 12, 8, false);
    ASSERT_LT(narrow.scale, 1.0f);
    EXPECT_NEAR(narrow.left, 20.0f, 1e-3f);
    EXPECT_NEAR(narrow.entryX(11) + narrow.scaledSlot(), 380.0f, 1e-3f);
    EXPECT_FLOAT_EQ(narrow.top, narrow.bottom - narrow.scale * narrow.slot);
    EXPECT_FLOAT_EQ(narrow.scaledGap(), narrow.scale * 0.1f * narrow.slot);
}

TEST(WeaponSlots, StateStandsStillWhileNothingIsDrawn) {
    testsupport::ImGuiFrames frames;
    auto g = std::make_unique<game::Game>();
    g->sim.heroes[0].joined = true;
    g->sim.heroes[2].weapons[4].level = 1;
    g->sim.heroes[2].weapons[4].cooldown = 2.0f;  // a hero not in the game still has its flashes updated
    g->frameState.itemFlash[1][3] = 1.0f;

    frames.next();
    g->drawWeaponSlots();  // no icons.png: nothing, not even the state
    EXPECT_EQ(g->frameState.weaponLastCooldown[2][4], 0.0f);
    EXPECT_EQ(g->frameState.itemFlash[1][3], 1.0f);

    g->gpu.uiAtlases.icons.id = 77;  // a sheet by name only: the draw lists never reach the GPU here
    g->menus.mapOpen = true;
    frames.next();
    g->drawWeaponSlots();
    EXPECT_EQ(g->frameState.weaponLastCooldown[2][4], 0.0f);

    g->menus.mapOpen = false;
    frames.next();
    g->drawWeaponSlots();
    EXPECT_EQ(g->frameState.weaponLastCooldown[2][4], 2.0f);
    EXPECT_FLOAT_EQ(g->frameState.weaponPeakCooldown[2][4], 2.0f);
    EXPECT_FLOAT_EQ(g->frameState.weaponFlash[2][4], 1.0f - 4.0f / 60.0f);
    EXPECT_FLOAT_EQ(g->frameState.itemFlash[1][3], 1.0f - 2.5f / 60.0f);
    EXPECT_GT(testsupport::indicesWithTexture(ImGui::GetBackgroundDrawList(), 77), 0u) << "the strip's icons";
    g->gpu.uiAtlases.icons.id = 0;
}

}  // namespace
