#pragma once
// The pause screen's inventory panel: which entries a hero holds, how they are laid out as
// tiles, what the selected one says, and the "Razem" line of a passive item (the town's shop
// labels use it too). Everything here but the drawing is pure, over the hero record.
#include <cstdint>
#include <string>
#include <vector>

#include "game/core/hero_state.h"

namespace game {

// Kinds of entry, in the order the panel groups them.
namespace inventory_kind {
enum InventoryKind : std::uint8_t {
    Weapon = 0,
    Union = 1,
    StatUpgrade = 2,
    PassiveItem = 3,
};
}  // namespace inventory_kind
inline constexpr int kInventoryKindCount = 4;

struct InventoryEntry {
    std::uint8_t kind = 0;   // inventory_kind
    std::uint8_t index = 0;  // into that kind's table
};

// Clears list and appends the hero's weapons (level > 0), owned unions, raised stat upgrades and
// held passive items, in that order and each in table order.
void buildInventoryList(const HeroState& hero, std::vector<InventoryEntry>& list);

// The "Razem" line of a passive item at a stack count; empty for items without one. At most
// kInventoryTextMax bytes, never cutting a character in two.
std::string passiveTotalText(const HeroState& hero, int item, int count);
inline constexpr std::size_t kInventoryTextMax = 159;

struct InventoryCursorMove {
    std::int32_t cursor = 0;
    bool moved = false;  // a left or right press over a non-empty list: the move sound plays
};
// The selected entry after this frame's presses over count entries: left then right (both may
// apply), each wrapping, then clamped into the list. Nothing moves over an empty list.
InventoryCursorMove moveInventoryCursor(std::int32_t cursor, int count, bool left, bool right);

// The tile side that lets the grid of the given entry counts per kind fit into maxGridHeight:
// from 54 down in steps of 2 while the grid is taller, stopping at 30. lineHeight is the height
// of a kind's tab line with spacing; the columns follow each side tried.
float inventoryTileSize(const int (&kindCounts)[kInventoryKindCount], float width, float maxGridHeight,
                        float lineHeight);

// The height kept for the description under the tiles: a quarter of the window, at least 120.
float inventoryDescriptionHeight(float windowHeight);

// Icon, accent colour (packed) and corner text of one tile.
struct InventoryTile {
    int icon = 0;
    std::uint32_t accent = 0;
    std::string text;
};
InventoryTile inventoryTile(const HeroState& hero, const InventoryEntry& entry);

// The description of the selected entry. Texts are translated and formatted.
struct InventoryDescription {
    std::string title;
    std::string subtitle;  // shown as "(%s)" after the title; empty for none
    std::string description;
    std::string bonus;  // shown in the bonus colour; empty for none
    int rarity = -1;    // a passive item's rarity: its colour for the title; -1 the title colour
};
InventoryDescription inventoryDescription(const HeroState& hero, const InventoryEntry& entry);

// The Polish name of a kind's group ("Bronie", ...), shown translated.
const char* inventoryTabName(int kind);

// A passive item's icon is passiveItemIcon's (game/draw/widgets/ui_atlas.h).

}  // namespace game
