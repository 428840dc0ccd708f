// The inventory panel's pure side: the entry list, the cursor, the tile sizes and rules, the
// description of the selected entry and the passive items' "Razem" lines.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "engine/text/translate.h"
#include "game/combat/weapon_table.h"
#include "game/core/items.h"
#include "game/core/level_up.h"
#include "game/draw/inventory_panel.h"
#include "game/draw/widgets/hud_widgets.h"
#include "game/ui/hud/level_up_cards.h"

namespace game {
namespace {

// Indexed by the numeric rarity of a passive item, so the order must follow that enum. The entries
// stay in Polish here and go through engine::tr only when inventoryDescription builds the
// subtitle.
const char* const kRarityNames[kItemRarityCount] = {"zwykły", "niezwykły", "legendarny", "przeklęty"};

// A translated format filled in and cut to the panel's longest text on a character boundary.
std::string formatText(const char* polishFormat, ...) {
    // The arguments are matched to the translated text, not the Polish one, so each translation
    // must keep the same conversions in the same order. A result over 511 bytes is cut by
    // vsnprintf before the panel's own limit applies.
    char buffer[512];
    va_list args;
    va_start(args, polishFormat);
    std::vsnprintf(buffer, sizeof buffer, engine::tr(polishFormat), args);
    va_end(args);
    return std::string(cutUtf8(buffer, kInventoryTextMax));
}

// Packs alpha, blue, green and red from the highest byte down, with alpha always full: (200, 100,
// 0) gives 0xFF0064C8. The clamps stop an oversized channel from spilling into its neighbour.
std::uint32_t packColour(int r, int g, int b) {
    return 0xFF000000u | std::uint32_t(std::clamp(b, 0, 255)) << 16 | std::uint32_t(std::clamp(g, 0, 255)) << 8 |
           std::uint32_t(std::clamp(r, 0, 255));
}

}  // namespace

// Groups follow one another as weapons, unions, stat upgrades and passive items, each in table
// order. An entry holds only its kind and table index, so levels and counts are read from the hero
// again when a tile or description is built. A newly owned weapon shifts the position of
// everything after it.
void buildInventoryList(const HeroState& hero, std::vector<InventoryEntry>& list) {
    list.clear();
    for (int w = 0; w < kWeaponCount; ++w)
        if (hero.weapons[w].level > 0) list.push_back({inventory_kind::Weapon, std::uint8_t(w)});
    for (int u = 0; u < kUnionCount; ++u)
        if (hero.unions[u] != 0) list.push_back({inventory_kind::Union, std::uint8_t(u)});
    for (int s = 0; s < kStatUpgradeCount; ++s)
        if (hero.stats[s] > 0) list.push_back({inventory_kind::StatUpgrade, std::uint8_t(s)});
    for (int k = 0; k < kItemCount; ++k)
        if (hero.items[k] > 0) list.push_back({inventory_kind::PassiveItem, std::uint8_t(k)});
}

// Builds the total for count copies from figures written in the cases below. Lines that quote
// damage also multiply by the hero's current damage factor, so they change with the hero even when
// the count does not. An item without a total gives an empty string.
std::string passiveTotalText(const HeroState& hero, int item, int count) {
    const int n = count;
    const float D = heroDamageFactor(hero);
    switch (item) {
        case item::WolfFang: return formatText("Razem: %d%% szansy na krytyk", 10 * n);
        case item::WanderersBoots: return formatText("Razem: +%d%% prędkości ruchu", 8 * n);
        case item::RottenApple: return formatText("Razem: +%.1f HP na sekundę", double(0.6f * float(n)));
        case item::Hourglass: return formatText("Razem: bronie atakują o %d%% szybciej", 7 * n);
        case item::BoneArmour: {
            // Each further copy takes off less, and the result never reaches 100: one copy gives
            // 100 - 10000/115, shown as 13, and four give 100 - 10000/160 = 37.5, shown as 38.
            const int less = int(std::lround(100.0 - 10000.0 / (15.0 * n + 100.0)));
            return formatText("Razem: -%d%% obrażeń od wrogów", less);
        }
        case item::RavenFeather:
            // The class's own air jumps count towards the cap of 4, so a class with one jump gains
            // nothing after the third feather.
            return formatText("Skoki w powietrzu: %d", std::min(heroClassInfo(hero.heroClass).airJumps + n, 4));
        case item::Pouch: return formatText("Razem: +%d%% złota", 20 * n);
        case item::ExplosiveSkull:
            // Only the damage grows with copies, the 25% chance is fixed: with a factor of 1.5 and
            // two copies the line shows 54.
            return formatText("Razem: 25%% szansy na wybuch za %.0f obrażeń", double(D * 18.0f * float(n)));
        case item::BloodChalice: return formatText("Razem: leczy %d%% obrażeń, do %d%% zdrowia na sekundę", n, 2 * n);
        case item::SpikedArmour: return formatText("Razem: %.0f obrażeń wokół ciebie", double(D * 20.0f * float(n)));
        case item::PhoenixHeart: return formatText("Zostało odrodzeń: %d", n);
        case item::EyeOfTheStorm:
            // Copies add bolts, not damage: two copies show three bolts, each at 35 times the
            // damage factor.
            return formatText("Razem: %d piorunów co 2,5 s po %.0f obrażeń", n + 1, double(D * 35.0f));
        case item::Quiver: return formatText("Razem: bełty przebijają +%d wrogów", n);
        case item::Conductor: return formatText("Razem: pioruny przeskakują na +%d wrogów", n);
        case item::Whetstone: return formatText("Razem: kosa +%d%% obrażeń i +%d%% zasięgu", 20 * n, 10 * n);
        case item::RottenHeart: return formatText("Razem: wybuch za %.0f obrażeń", double(D * 12.0f * float(n)));
        case item::Ember: return formatText("Razem: %d%% szansy na podpalenie", 5 * n);
        case item::BloodPact: return formatText("Razem: +%d%% obrażeń", 40 * n);
        case item::GlassCup:
            return formatText("Razem: +%d%% doświadczenia i +%d%% otrzymanych obrażeń", 40 * n, 40 * n);
        case item::ShadowPact: return formatText("Razem: +%d%% obrażeń", 60 * n);
        case item::FrenzyPact: return formatText("Razem: bronie atakują o %d%% szybciej", 40 * n);
        case item::GreedPact: return formatText("Razem: +%d%% złota i +%d%% doświadczenia", 100 * n, 50 * n);
        case item::GalePact: return formatText("Razem: +%d%% prędkości ruchu i +%d%% obszaru broni", 30 * n, 30 * n);
        default: return std::string();  // Ricochet, Tar, StoneSkulls, BonePact, TreasurePact
    }
}

// Steps the cursor with wrap-around: among five entries, left from 0 gives 4 and right from 4
// gives 0. With both keys down the steps cancel for a valid cursor, yet moved is still true. An
// empty list returns the cursor as it came, which also avoids a modulo by zero.
InventoryCursorMove moveInventoryCursor(std::int32_t cursor, int count, bool left, bool right) {
    InventoryCursorMove out;
    out.cursor = cursor;
    if (count <= 0) return out;
    // Adding count before subtracting keeps the left operand from going negative at cursor 0,
    // where % would give a negative result.
    if (left) out.cursor = (out.cursor + count - 1) % count;
    if (right) out.cursor = (out.cursor + 1) % count;
    out.moved = left || right;
    // Catches a cursor left over from a longer list when no key is pressed: 7 with five entries
    // becomes 4, and moved stays false.
    out.cursor = std::clamp(out.cursor, 0, count - 1);
    return out;
}

// Tries tile sides from 54 down in steps of 2 and keeps the first whose grid fits the height. The
// side of 30 is the floor and is returned untested, so the grid can still be taller than
// maxGridHeight and the caller must cope with that.
float inventoryTileSize(const int (&kindCounts)[kInventoryKindCount], float width, float maxGridHeight,
                        float lineHeight) {
    float side = 54.0f;
    while (side > 30.0f) {
        // A row of n tiles has n - 1 gaps of 6, so one gap is added to the width before dividing:
        // width 414 at side 54 gives 420 / 60 = 7 columns. The minimum of 1 keeps the row count
        // below from dividing by zero.
        const int columns = std::max(1, int((width + 6.0f) / (side + 6.0f)));
        float grid = 0.0f;
        for (const int count : kindCounts) {
            if (count <= 0) continue;
            // Rows are rounded up, so 8 tiles in 7 columns take two rows. Each kind that has
            // entries also pays for its heading line and 4 pixels of space; empty kinds cost
            // nothing.
            grid += float((count + columns - 1) / columns) * (side + 6.0f) + lineHeight + 4.0f;
        }
        if (grid <= maxGridHeight) break;
        side -= 2.0f;
    }
    return side;
}

// The minimum of 120 takes over for windows lower than 500 pixels; at 1080 the share is 259.2.
float inventoryDescriptionHeight(float windowHeight) { return std::max(0.24f * windowHeight, 120.0f); }

// Chooses icon, corner text and accent colour for one entry. Indices are capped to the last table
// row before the hero's arrays or tables are read, and a kind that is none of the first three is
// treated as a passive item.
InventoryTile inventoryTile(const HeroState& hero, const InventoryEntry& entry) {
    InventoryTile tile;
    switch (entry.kind) {
        case inventory_kind::Weapon: {
            const int w = std::min<int>(entry.index, kWeaponCount - 1);
            const WeaponSlot& slot = hero.weapons[w];
            if (slot.evolved) {
                tile.icon = w + 56;
                tile.text = "E";
                tile.accent = 0xFF64BDE6u;
            } else {
                // The icons of the first six weapons are 0 to 5, and the stat upgrades start at 6,
                // so later weapons continue further on: weapon 6 uses icon 32.
                tile.icon = w < 6 ? w : w + 26;
                tile.text = std::to_string(slot.level);
                const float* c = kWeaponTable[w].colour;
                // Scaling by 200 instead of 255 makes the accent darker than the table colour: a
                // component of 1.0 becomes 200.
                tile.accent = packColour(int(c[0] * 200.0f), int(c[1] * 200.0f), int(c[2] * 200.0f));
            }
            break;
        }
        case inventory_kind::Union:
            tile.icon = entry.index + 84;
            tile.accent = 0xFF64BDE6u;
            break;
        case inventory_kind::StatUpgrade:
            tile.icon = entry.index + 6;
            tile.accent = 0xFF5598B9u;
            tile.text = std::to_string(hero.stats[std::min<int>(entry.index, kStatUpgradeCount - 1)]);
            break;
        default: {
            const int k = std::min<int>(entry.index, kItemCount - 1);
            tile.icon = passiveItemIcon(k);
            const auto rarity = std::min<int>(int(passiveItemInfo(k).rarity), kItemRarityCount - 1);
            tile.accent = rarityColours[rarity];
            // A single copy gets no corner text; the count appears from the second copy on.
            if (hero.items[k] >= 2) tile.text = "x" + std::to_string(hero.items[k]);
            break;
        }
    }
    return tile;
}

// Fills the texts for the selected entry, with the same index caps as inventoryTile. Unions and
// evolved weapons leave the bonus line unset, and only passive items set a rarity and subtitle.
InventoryDescription inventoryDescription(const HeroState& hero, const InventoryEntry& entry) {
    InventoryDescription d;
    switch (entry.kind) {
        case inventory_kind::Weapon: {
            const int w = std::min<int>(entry.index, kWeaponCount - 1);
            const WeaponInfo& info = kWeaponTable[w];
            if (hero.weapons[w].evolved) {
                d.title = formatText("%s (ewolucja)", engine::tr(info.evolvedName));
                d.description = engine::tr(info.evolvedDescription);
            } else {
                d.title = formatText("%s  poziom %d/%d", engine::tr(info.name), hero.weapons[w].level, kWeaponTopLevel);
                d.description = engine::tr(info.description);
                // The catalyst is an index into the stat upgrades, kept in range here because it
                // names the upgrade that the evolution hint asks for.
                const int catalyst = std::clamp(info.catalyst, 0, kStatUpgradeCount - 1);
                d.bonus = formatText("Ewolucja: maks. poziom + ulepszenie \"%s\"",
                                     engine::tr(kStatUpgradeTable[catalyst].name));
            }
            break;
        }
        case inventory_kind::Union: {
            const UnionInfo& info = kUnionTable[std::min<int>(entry.index, kUnionCount - 1)];
            d.title = engine::tr(info.name);
            d.description = engine::tr(info.description);
            break;
        }
        case inventory_kind::StatUpgrade: {
            const int s = std::min<int>(entry.index, kStatUpgradeCount - 1);
            const StatUpgradeInfo& info = kStatUpgradeTable[s];
            const int L = hero.stats[s];
            d.title = formatText("%s  poziom %d/%d", engine::tr(info.name), L, info.maxLevel);
            d.description = engine::tr(info.description);
            switch (s) {
                case stat::Might: d.bonus = formatText("Razem: +%d%% obrażeń", 15 * L); break;
                case stat::Haste: d.bonus = formatText("Razem: bronie atakują o %d%% częściej", 8 * L); break;
                case stat::Multitude: d.bonus = formatText("Razem: +%d pocisków", L); break;
                case stat::Area: d.bonus = formatText("Razem: +%d%% zasięgu obszarowego", 12 * L); break;
                case stat::Agility: d.bonus = formatText("Razem: +%d%% prędkości ruchu", 10 * L); break;
                case stat::Magnet: d.bonus = formatText("Razem: +%d%% zasięgu zbierania", 30 * L); break;
                // Every stat without its own case is described as max HP, so a new stat upgrade
                // needs a case above or it will show this text.
                default: d.bonus = formatText("Razem: +%d max HP", 20 * L); break;
            }
            break;
        }
        default: {
            const int k = std::min<int>(entry.index, kItemCount - 1);
            const PassiveItemInfo& info = passiveItemInfo(k);
            const int n = hero.items[k];
            std::string title = engine::tr(info.name);
            if (n >= 2) title += "  x" + std::to_string(n);
            // The cut comes after the count is appended, so a very long name loses its count
            // rather than exceeding the limit.
            d.title = std::string(cutUtf8(title, kInventoryTextMax));
            d.rarity = std::min<int>(int(info.rarity), kItemRarityCount - 1);
            d.subtitle = engine::tr(kRarityNames[d.rarity]);
            d.description = engine::tr(info.description);
            d.bonus = passiveTotalText(hero, k, n);
            break;
        }
    }
    return d;
}

// Names follow the group order of buildInventoryList and are returned in Polish, leaving
// translation to the caller. A kind out of range gets the nearest valid name.
const char* inventoryTabName(int kind) {
    static const char* const kTabNames[kInventoryKindCount] = {"Bronie", "Połączenia", "Ulepszenia", "Przedmioty"};
    return kTabNames[std::clamp(kind, 0, kInventoryKindCount - 1)];
}

}  // namespace game
