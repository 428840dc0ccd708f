#pragma once

// The hud folder's own helpers: functions of the game that only this folder
// (and its tests) call, each defined in the file its heading names.

#include "game/core/game.h"

namespace game {

// ---- level_up_cards.cpp ----
// Dims the screen and names the other player who is choosing.
void drawLevelUpWait(Game& game, int hero);

// ---- replay_bar.cpp ----
void drawReplayBar(Game& game);

// ---- touch_controls.cpp ----
// The virtual stick and the seven touch buttons over everything, once touch input was used.
void drawTouchControls(Game& game);

// ---- world_overlay.cpp ----
// Numbers, flashes, world labels and the boss marker of the first view, behind every window.
void drawWorldOverlay(Game& game);

// ---- chat_window.cpp ----
void chatWindow(Game& game);

// ---- town_online_hud.cpp ----
void drawTownOnlineHud(Game& game, ImDrawList* list, const glm::mat4& viewProjection, glm::vec2 origin, glm::vec2 size);

// ---- game/town/island/altar_panel.cpp ----
// The altar's panel while it is open, and the ship's flight hint for its pilot.
void drawAltarPanel(Game& game);
// ---- game/town/market/town_labels.cpp ----
// Price tags over the goods seen through the hero's portal views.
void drawPortalShopPrices(Game& game, ImDrawList* list, glm::vec2 origin, glm::vec2 size, int hero);
// ---- game/town/island/training_panel.cpp ----
void drawTrainingDpsPanel(Game& game, ImDrawList* list, glm::vec2 origin, glm::vec2 size, int hero);
// ---- game/town/island/house_builder_panel.cpp ----
// The panel, then the world editing by mouse; the "[B]" prompt while build mode is off.
void drawHouseBuildPanel(Game& game);
// ---- game/town/island/islet_labels.cpp ----
void isleLabels(Game& game, ImDrawList* list, const glm::mat4& viewProj, glm::vec2 origin, glm::vec2 size, int hero);

}  // namespace game
