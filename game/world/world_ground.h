#pragma once
// The live world's ground as the drawing keeps it: its ground renderer (exchanged with the one of
// the world set aside behind a portal when the worlds swap), the twelve ground textures, and the
// floating isles placed around the island with the terrain version the island's ground meshes
// were last built for. The game object holds one; its GPU objects are released by the game's
// shutdown while the context is current.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/gfx/texture.h"
#include "game/world/ground_mesh.h"
#include "game/world/ground_textures.h"

namespace game {

struct GroundRender;

struct WorldGround {
    std::unique_ptr<GroundRender> groundRender;
    engine::Texture groundTextures[kGroundTextureCount];
    std::vector<FloatingIsle> floatingIsles;
    std::uint32_t groundMeshVersion = 0;
};

}  // namespace game
