#pragma once
// The twelve tileable ground textures: four per world style (dirt, grass, path, moss), the
// graveyard set first, then the town's, then the ash lands'.
#include <cstdint>

#include "engine/gfx/texture.h"

namespace game {

inline constexpr int kGroundTextureCount = 12;

struct GroundTextureSlot {
    const char* asset;
    std::uint8_t fallback[3];  // colour of the 1 x 1 stand-in when the image cannot be loaded
};

inline constexpr GroundTextureSlot kGroundTextures[kGroundTextureCount] = {
    {"textures/ground/dirt.png", {70, 60, 50}},        {"textures/ground/grass.png", {70, 60, 50}},
    {"textures/ground/path.png", {70, 60, 50}},        {"textures/ground/moss.png", {70, 60, 50}},
    {"textures/ground/raj_ziemia.png", {90, 120, 60}}, {"textures/ground/raj_trawa.png", {90, 120, 60}},
    {"textures/ground/raj_bruk.png", {90, 120, 60}},   {"textures/ground/raj_kwiaty.png", {90, 120, 60}},
    {"textures/ground/ash_dirt.png", {50, 45, 42}},    {"textures/ground/ash.png", {50, 45, 42}},
    {"textures/ground/basalt.png", {50, 45, 42}},      {"textures/ground/char.png", {50, 45, 42}},
};

// The graveyard set, then the ash lands', then the town's.
inline constexpr int kGroundTextureLoadOrder[kGroundTextureCount] = {0, 1, 2, 3, 8, 9, 10, 11, 4, 5, 6, 7};

// First slot of the world style's set in WorldGround::groundTextures (dirt, grass, path, moss).
inline constexpr int groundTextureSet(int worldStyle) {
    switch (worldStyle) {
        case 1: return 8;   // the ash lands
        case 2: return 4;   // the town
        default: return 0;  // the graveyard
    }
}

// Loads the twelve textures of the slot table in load order, each repeating; one that cannot be
// loaded becomes a solid texture of its slot's fallback colour. Needs the GL context.
void loadGroundTextures(engine::Texture (&textures)[kGroundTextureCount],
                        const GroundTextureSlot (&slots)[kGroundTextureCount] = kGroundTextures);

}  // namespace game
