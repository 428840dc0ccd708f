#pragma once
// What the HUD's heading calls the part of the town a hero stands in. It lives here, beside the game
// object, because it asks the town where the hero is and the HUD must not include the town.

namespace game {

class Game;

// His own island (by its portal's name), the market town or the merchant's camp. Untranslated.
const char* townPlaceName(const Game& game, int hero);

}  // namespace game
