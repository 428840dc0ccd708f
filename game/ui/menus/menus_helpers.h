#pragma once

// The menus folder's own helpers: functions of the game that only this folder
// (and its tests) call, each defined in the file its heading names.

#include "game/core/game.h"

struct ImVec4;

namespace game {

// ---- dog_look_editor.cpp ----
void drawDogLookEditor(Game& game, const MenuNav& nav);

// ---- hero_select_weapons.cpp ----
// The window of a class's ten weapons with its top-right corner at (x, y).
void drawClassWeapons(Game& game, int heroClass, float x, float y, bool showDog);

// ---- inventory_panel.cpp ----
// The framed "##inventory" window of one hero; left and right are this frame's presses.
void drawInventory(Game& game, int hero, const glm::vec2& position, const glm::vec2& size, bool left, bool right);

// ---- look_editor.cpp ----
// One frame of the editor for menuHeroClass[0]; true when the player closed it.
bool drawLookEditor(Game& game, const MenuNav& nav);

// ---- look_editor_rows.cpp ----
void lookPartTiles(Game& game, int row, int perLine, float tileHeight);
void lookColourRow(Game& game, int slot);
bool lookBottomButton(Game& game, const char* label);

// ---- look_widgets.cpp ----
// The "##colorpick" wheel window editing rgb; true when the colour changed this frame. Its
// own button clears open.
bool lookColourPicker(Game& game, const char* title, std::uint8_t rgb[3], bool& open, float x, float anchorY);
// A tile with a label and an optional icon; true on a click or a confirm under the cursor.
bool lookTile(Game& game, const char* label, const engine::Texture* icon, bool selected, bool underCursor, float width,
              float height, const MenuNav& nav);
// -1, 0 or +1 with arrows; 0 or 1 without.
int lookOptionButton(Game& game, const char* label, int optionId, const MenuNav& nav, float width, float height,
                     bool arrows);
// The option icon "ui/look/<stem>_<index>.png", loaded once; null when the file is missing.
const engine::Texture* lookIcon(Game& game, const char* stem, int index);
// The class detail's "Motyw" row: steps the class's look through the colour presets.
void drawLookThemeRow(Game& game, const MenuNav& nav, int optionId, int heroClass, float width);

// ---- menu_text.cpp ----
// A coloured text wrapped at width from the cursor, drawn as it stands (never read as a format).
void wrappedText(const ImVec4& colour, const char* text, float width);

// ---- multiplayer_hub.cpp ----
// How the connection to the game server stands, with its button at index (which it advances);
// true only when logged in, and then it draws nothing.
bool drawServerConnectionState(Game& game, const MenuNav& nav, int& index, float width);

// ---- replays_screen_server.cpp ----
void drawServerReplays(Game& game, const MenuNav& nav, float width);

// ---- run_save_panel.cpp ----
bool drawRunSaveMenu(Game& game, const MenuNav& nav, int firstItem, float topY);

// ---- settings_sections.cpp ----
// The developer code's check: unlocks the add-experience row, or locks it again.
void submitDevCode(Game& game);
// Adds the add-experience row's amount to the hero experience (nothing for an amount of 0).
void addDevXp(Game& game);

// ---- soundtrack_screen.cpp ----
// The overlay the pause menu shows while soundtrackOverlay is set.
void drawSoundtrackScreen(Game& game, const MenuNav& nav);

// ---- statistics_panel.cpp ----
// The framed "##stats" window of one hero's effective values.
void drawStatistics(Game& game, int hero, const glm::vec2& position, const glm::vec2& size);
}  // namespace game
