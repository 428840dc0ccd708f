/*
 * Asks about the hero's own island first; only then does isMarketTown choose between the names.
 */
#include "game/core/town_place_name.h"

#include "game/core/game.h"
#include "game/town/island/island_place.h"

namespace game {

const char* townPlaceName(const Game& game, int hero) {
    if (heroOnIsland(game, hero)) return "Twoja wyspa";
    return game.isMarketTown() ? "MIASTO" : "SKLEP";
}

}  // namespace game
