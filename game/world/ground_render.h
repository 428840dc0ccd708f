#pragma once
// The ground-rendering record of one world: its terrain patches (one per view and per portal
// view), ground mask and foliage. The game object owns the live world's, the world set aside
// behind a portal owns the other. Its GPU objects are released by their owner's shutdown while
// the context is current.
#include <cstdint>

#include <glm/vec3.hpp>

namespace game {

inline constexpr int kViewPatchCount = 4;
inline constexpr int kPortalPatchCount = 8;

// A square of terrain heights that follows a view's focus.
struct TerrainPatch {
    std::uint32_t heightTexture = 0;  // 0 = none
    float minX = 1e9f;                // bounds of the window last filled
    float minZ = 1e9f;
};

struct GroundRender {
    TerrainPatch viewPatches[kViewPatchCount];
    TerrainPatch portalPatches[kPortalPatchCount];
    std::uint32_t maskTexture = 0;  // 0 = none
    float grassDensity = 1.0f;
};

// A small isle floating around the island world.
struct FloatingIsle {
    glm::vec3 position{0.0f};
    float size = 1.0f;
    float yaw = 0.0f;
    std::int32_t mesh = 0;   // which of the three shapes
    std::int32_t trees = 0;  // 0, 1 or 2
};

// The 128 x 128 map and fog-of-war grids of a world.
inline constexpr int kMapGridSize = 128;

}  // namespace game
