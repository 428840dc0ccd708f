#pragma once

// The world folder's own helpers: functions of the game that only this folder
// (and its tests) call, each defined in the file its heading names.

#include "game/core/game.h"

namespace game {

struct PropScatter;

// ---- caves_doors.cpp ----
// Unit direction from a chamber's centre toward its first tunnel; (0, 1) without one.
glm::vec2 caveExitDirection(const CaveArea& area, std::int32_t chamber);

// ---- caves_geometry.cpp ----
// Rebuilds the drawn interior of every cave area (the old meshes released first).
void rebuildCaveDecor(Game& game);

// ---- map.cpp ----
// Fills the stale height and land-depth grids, the rows spread over the worker pool.
void buildMapGrids(Game& game);
// Where a position shows on the map: the caves above ground, 5000 units west.
glm::vec2 mapPoint(const Game& game, glm::vec2 position);

// ---- prop_drawing.cpp ----
void drawShrineModels(Game& game);

// ---- prop_fade.cpp ----
// 0..1: how far a prop fades because it hides the view's hero.
float propOcclusionFade(const Game& game, const PropInstance& prop);

// ---- prop_scatter.cpp ----
// The scatter's spot test on its state (the spacing grid and the prepared answers).
bool propSpotClear(const Game& game, PropScatter& scatter, glm::vec2 point, float r, float minNormalY);
void addStageObjectColliders(Game& game);

// ---- stage_objects_barrels.cpp ----
void explodeBarrel(Game& game, Barrel& barrel);

// ---- stage_objects_drawing.cpp ----
void loadStageObjectModels(Game& game);
void drawStageObjects(Game& game, glm::vec2 viewPoint);

// ---- stage_setup.cpp ----
// Lays the chasms again over the pads and stands the landmarks on the ground.
void refreshChasms(Game& game);

// ---- world_queries.cpp ----
void keepInsideCave(const Game& game, glm::vec2& point);
}  // namespace game
