#pragma once
// The steps of Game::updateWorldObjects that live beside the objects they update, and the notice
// helper the stage objects share.
namespace game {

class Game;

// Landmarks: each undiscovered landmark is discovered by the first hero in slot order who has
// joined, is not down and stands within 30 of it.
void discoverLandmarks(Game& game);

// Barrels, in list order: a lit barrel burns down and explodes at the end of its fuse; an unlit
// one is lit by the first hero in slot order who brushes against it.
void updateBarrels(Game& game, float dt);

// Makes an already translated and formatted text the centre notice, shown for as long as
// Game::showNotice shows its texts.
void showFormattedNotice(Game& game, const char* shownText);

}  // namespace game
