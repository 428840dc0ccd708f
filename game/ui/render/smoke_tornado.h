#pragma once
// The smoke clouds and tornado funnels drawn by their own programs (smoke_tornado.cpp): the two
// meshes built in code and the instance lists of one frame, as pure functions of the records so
// that they can be checked without a context.
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/gfx/instanced_mesh.h"
#include "engine/gfx/mesh.h"

namespace game {

class Game;

// The smoke and fire quad: corners at +-1 in x and y, facing +z; 4 vertices and 6 indices.
void buildEffectQuad(std::vector<engine::MeshVertex>& vertices, std::vector<std::uint16_t>& indices);
// The funnel: 25 rings of 41 vertices (the seam doubled) at (cos a, ring / 24, sin a), the ring
// angle a carried in the normal's y; 1025 vertices and 5760 indices.
void buildFunnelMesh(std::vector<engine::MeshVertex>& vertices, std::vector<std::uint16_t>& indices);

// Puffs of one smoke cloud: 7, 10 or 13 by the particle quality (+3 evolved) times the radius
// over 2.5 (clamped to 1..2.6), at most 40.
std::int32_t smokePuffCount(float radius, std::int32_t quality, bool evolved);
// Wisps rising through one cloud: 2, 3 or 4 by the particle quality.
std::int32_t smokeWispCount(std::int32_t quality);

// This frame's puffs and wisps of every smoke zone, in zone order (Game::smokeInstances).
void collectSmokeInstances(Game& game, const glm::vec3& cameraPosition);
// This frame's two funnel layers of every tornado (Game::tornadoDark, Game::tornadoBright).
void collectTornadoInstances(Game& game, float alpha);

// Releases the two meshes and their instancing and clears the loaded flags; the programs go with
// the other world programs. Needs the GL context.
void releaseSmokeAndTornado(Game& game);

}  // namespace game
