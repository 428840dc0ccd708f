// Temporary: the bot, until it is written.
#include "game/core/game.h"

namespace game {

void Game::botInput(int, InputCommand&) {}
float Game::botRunSpeed(const HeroState&) const { return 6.0f; }

}  // namespace game
