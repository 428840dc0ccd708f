#pragma once
// The island's panels in the HUD: the altar's, the training dummy's damage meter and the house
// builder's, each defined in the file its heading names.
#include <glm/vec2.hpp>

struct ImDrawList;

namespace game {

class Game;

// ---- altar_panel.cpp ----
// The altar's panel while it is open, and the ship's flight hint for its pilot.
void drawAltarPanel(Game& game);
// ---- training_panel.cpp ----
void drawTrainingDpsPanel(Game& game, ImDrawList* list, glm::vec2 origin, glm::vec2 size, int hero);
// ---- house_builder_panel.cpp ----
// The panel, then the world editing by mouse; the "[B]" prompt while build mode is off.
void drawHouseBuildPanel(Game& game);

}  // namespace game
