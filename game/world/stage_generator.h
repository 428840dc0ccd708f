#pragma once
// The stage generator: landmarks in the gaps between the teleporter sites, chasms with their
// bridges, caves (mouths on the surface, chambers and tunnels 5000 units east) and fire barrels.
// Every stage of a run is generated from its stage number and the run seed alone, on every peer
// and in every replay, so each draw of the generator's own Mersenne Twister happens in a fixed
// order and the run's streams are never touched. Placement is rejection sampling with fixed try
// counts: a feature without a valid spot is simply left out.
#include <cstdint>
#include <random>
#include <vector>

#include <glm/vec2.hpp>

#include "game/world/stage_setup.h"

namespace game {

class Game;
struct CaveArea;
struct Cave;

// The generator's seed: stage * 374761393 - runSeed * 2048144777 + 17, wrapping.
std::uint32_t stageGeneratorSeed(std::int32_t stage, std::uint32_t runSeed);

// One generation: the world it writes into, its stream, the stage's radius and the site lists.
struct StageGenerator {
    Game& game;
    std::mt19937 rng;
    float radius = 0.0f;
    std::vector<glm::vec2> sites;        // the teleporter's keep-out points as they stand
    std::vector<glm::vec2> pulledSites;  // the same pulled 15 units toward the centre

    float unit();         // a fresh draw in [0, 1)
    std::uint32_t raw();  // the stream's 32-bit output itself

    // Within r + 8 of the origin, or closer than r + 6 to a keep-out point.
    bool nearSites(glm::vec2 p, float r) const;
    // Closer than r + its clear radius to a landmark placed so far.
    bool nearLandmark(glm::vec2 p, float r) const;
};

// The steps of Game::generateStageWorld, in the order it runs them.
void placeLandmarks(StageGenerator& gen);
void placeChasms(StageGenerator& gen);
void placeCaves(StageGenerator& gen);
void placeBarrels(StageGenerator& gen);

// One cave tunnel from chamber `from` to chamber `to` of the area being built, wobbling sideways,
// with one half width per point; draws from the generator's stream. The entrance chamber of a
// tunnel starts 7 units behind the mouth that names it (the last one of `entrances`).
void buildCaveTunnel(std::mt19937& rng, CaveArea& area, const Cave& cave, std::int32_t from, std::int32_t to);

}  // namespace game
