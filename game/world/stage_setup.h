#pragma once
// Turning a freshly reset terrain into a playable stage: the arena radius, the generated world,
// the gates and shrines, the flattening pads under every placed object, the chasms laid again over
// the pads, and the props. Runs inside the deterministic step; its only draws are the shrines'
// draws from the spawn stream.
#include <cstdint>

#include <glm/vec2.hpp>

namespace game {

class Game;

inline constexpr glm::vec2 kArrivalPoint{0.0f, 5.0f};  // where the party lands on every stage

// The shrines of a stage: int(max(f x 0.7, 1) x 6) with f = 4 below stage 4 (16 shrines), none
// from stage 4 on.
std::int32_t stageShrineCount(std::int32_t stage);

// The point at distance r along the angle: cos and sin from detSin in double, each product
// narrowed to single precision once.
glm::vec2 polarPoint(double angle, float r);

// A freshly reset terrain made a playable stage.
void setupStage(Game& game);

// The two steps of the stage setup that the world generator and the prop scatter provide:
// Game::generateStageWorld and Game::scatterStageProps.
void generatedStageWorld(Game& game);
void scatteredStageProps(Game& game);

// Simpler forms of the two steps, for tests of the setup itself: a world without landmarks,
// chasms, caves or barrels (what the generator leaves on the final stage), and a stage without
// props (empty collider lists and an empty collider grid over the arena).
void emptyStageWorld(Game& game);
void emptyStageProps(Game& game);

// The setup calls the two steps through this record, so that a test can set a stage up on a world
// of its own making.
struct StageWorldBuilder {
    void (*generateStageWorld)(Game& game) = generatedStageWorld;  // landmarks, chasms with bridges, caves, barrels
    void (*scatterStageProps)(Game& game) = scatteredStageProps;   // props, their colliders and the grid
};

}  // namespace game
