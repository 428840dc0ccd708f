#pragma once
// The HUD's shared colours and its small widgets: the ornament under menu titles, the progress
// bar and the label/value row. Pure drawing in interface units; nothing here keeps state.
#include <cstdint>

#include <imgui.h>

namespace game {

struct UiAtlas;

inline constexpr ImVec4 hudLabelColour{0.576f, 0.541f, 0.612f, 1.0f};  // labels (left column)
inline constexpr ImVec4 hudValueColour{0.867f, 0.839f, 0.894f, 1.0f};  // values (right column)
inline constexpr ImVec4 bonusColour{0.475f, 0.835f, 0.659f, 1.0f};     // positive values, ready, totals
inline constexpr ImVec4 malusColour{1.0f, 0.55f, 0.5f, 1.0f};          // negative values
// Passive-item rarity 0 common, 1 uncommon, 2 legendary, 3 cursed.
inline constexpr ImU32 rarityColours[4] = {0xFF93878Bu, 0xFFCA9F4Du, 0xFF45A5D7u, 0xFFE04D9Bu};

// The gold ornament under menu titles: two fading bars and a diamond, width wide, centred on a
// point. Uses no image.
void drawTitleDivider(ImDrawList* list, const ImVec2& centre, float width, float alpha);

// A progress bar across the current window's remaining width as a layout item, filled by
// fraction (clamped to 0..1) in shades of the packed colour. text may be null; with an atlas and
// an icon other than kNoIcon the icon stands before the bar.
void drawHudBar(float fraction, float height, ImU32 colour, const char* text, const UiAtlas* atlas, int icon);

// One row: an optional icon, the label in hudLabelColour on the left and the value right-aligned
// in valueColour. Both texts are printed as they are, never as formats.
void drawStatRow(const UiAtlas* atlas, const char* label, const char* value, const ImVec4& valueColour, int icon);

}  // namespace game
