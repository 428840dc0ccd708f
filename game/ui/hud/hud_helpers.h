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

}  // namespace game
