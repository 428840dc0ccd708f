#pragma once
// The island's world labels, drawn through the islets' label drawer.
#include <functional>

#include <glm/vec3.hpp>

namespace game {

class Game;

// Draws one label: world position, Polish title, optional Polish subtitle (null for none),
// colour, and the distance beyond which it is hidden.
using IslandLabelFn = std::function<void(const glm::vec3& position, const char* title, const char* subtitle,
                                         const glm::vec3& colour, float reach)>;

// The portals' labels, the altar's and the ship's, and the building plot's while the viewing hero
// stands on the island.
void drawIslandLabels(const Game& game, const IslandLabelFn& label, int hero);
// The altar's label while its panel is closed, and the ship's while it waits for a pilot.
void drawAltarLabels(const Game& game, const IslandLabelFn& label, int hero);

}  // namespace game
