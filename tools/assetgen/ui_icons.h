#pragma once
// The interface icons, numbered globally over the three icon sheets as the game reads them:
// 0-5 weapons 0-5, 6-12 stat upgrades, 13 coin, 14 experience crystal, 15 kills, 16-28 passive
// items 0-12, 29 health, 30 teleporter, 31 boss, 32-53 weapons 6-27, 54 soul, 55 level star,
// 56-83 evolved weapons, 84-95 weapon unions. Every painter draws one icon centred in a design
// space of [-1, 1] on both axes; the sheet maps that onto its cell with a transparent margin.
#include "tools/assetgen/ui_canvas.h"

namespace assetgen::ui {

inline constexpr int kIconCount = 96;
inline constexpr int kIconCell = 128;  // pixels per square cell
inline constexpr int kIconColumns = 8;

// The colour of each weapon (0..27), as the weapon table gives it.
Color weaponColour(int weapon);

// Backgrounds that tell the families apart: a soft glow for a plain weapon, a gold burst for an
// evolved one, a glow split between both weapons' colours for a union.
void weaponBackdrop(Canvas& c, Color colour);
void evolvedBackdrop(Canvas& c, Color colour);
void unionBackdrop(Canvas& c, Color left, Color right);

void paintWeaponIcon(Canvas& c, int weapon);   // ui_icons_weapons.cpp
void paintEvolvedIcon(Canvas& c, int weapon);  // ui_icons_evolved.cpp
void paintUnionIcon(Canvas& c, int unionId);   // ui_icons_unions.cpp
void paintStatIcon(Canvas& c, int stat);       // ui_icons_items.cpp
void paintItemIcon(Canvas& c, int item);       // ui_icons_items.cpp, items 0..12
// The single icons: coin, crystal, kills, health, teleporter, boss, soul, level star.
void paintMarkIcon(Canvas& c, int index);  // ui_icons_marks.cpp

// Paints icon `index` (0..95) into a fresh transparent cell.
Canvas paintIcon(int index);

}  // namespace assetgen::ui
