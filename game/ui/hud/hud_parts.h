#pragma once
// The pieces of the in-run HUD that Game::drawUi puts together in its fixed order. Each draws one
// Dear ImGui window (or a few) inside the HUD's pushed style; none keeps state of its own.
struct ImFont;

namespace game {

class Game;

// Pushes font (the current font when null) at scale times its own size; always pushed, so the
// caller always pops.
void pushFontAtScale(ImFont* font, float scale);

// The top bar "##hud"; returns its bottom edge (y + height).
float drawHudTopBar(Game& game);
// The gold window "##gold"; returns its height.
float drawHudGold(Game& game);
// One panel per joined hero, the local one at the top left, the others down the right side from
// top (below the gold and the minimap).
void drawHeroPanels(Game& game, float top);
// The centre notice while it lasts.
void drawHudBanner(Game& game);
// The local hero's level-up choice: its cursor, the cards or the wait notice, and the pick.
void hudLevelUpChoice(Game& game);
// The network game's desync, stall and slow-computer warnings.
void drawNetworkWarnings(Game& game);

}  // namespace game
