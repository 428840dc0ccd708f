#pragma once
// Squads: tall cover for ambushes, and the spread of the members over their formation.
#include <cmath>

#include <glm/vec2.hpp>

namespace game {

class Game;

// A piece of tall cover a squad may hide behind: merged prop colliders.
struct CoverSpot {
    glm::vec2 position{0.0f, 0.0f};
    float radius = 0.0f;
};

// frac(0.618034 k) - 0.5: member k's place in [-0.5, 0.5), the golden-ratio sequence that spreads
// any number of members evenly.
inline float squadSpread(int k) {
    const float x = 0.618034f * static_cast<float>(k);
    return (x - std::floor(x)) - 0.5f;
}

// The squads' formation markers on the ground (the glow pass).
void drawSquadMarkers(Game& game);

}  // namespace game
