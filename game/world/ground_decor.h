#pragma once
// The ground decoration of the current world: what its objects say about worn paths, clearings,
// bare spots and moss (the ground mask's exclusion) and where foliage must not grow (the
// obstacles), collected once per rebuild.
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "game/world/ground_mask.h"

namespace game {

class Game;

struct GroundDecor {
    GroundExclusion exclusion;
    std::vector<glm::vec2> obstaclePoints;
    std::vector<float> obstacleRadii;  // same index
};

// The seed of a world's decoration: 7 - runSeed x 2048144777 - stage x 1028477379 (mod 2^32), so
// every peer and replay decorates a stage alike and two stages differ.
std::int32_t groundDecorSeed(std::uint32_t runSeed, std::int32_t stage);

// Collects the decoration of the game's current world. sites are the teleporter sites as placed
// and pulledSites the same pulled in toward the centre (empty on the final stage).
GroundDecor collectGroundDecor(const Game& game, const std::vector<glm::vec2>& sites,
                               const std::vector<glm::vec2>& pulledSites);

// The ground mask and foliage of the current world, built again after the world changed.
void rebuildGroundDecor(Game& game);

}  // namespace game
