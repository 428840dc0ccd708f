#pragma once
// The coarse ground heights of a whole world, for the low fog. A view's terrain patch knows the
// ground only around its own focus; the fog of everything farther away (distant isles, the far
// side of a gate seen through it) needs the ground under that point, so each world keeps one
// texture of its heights over the same square as its far ground mesh, rebuilt when its terrain
// changes. Each texel holds the height and whether there is ground at all: over the void of the
// floating world (and outside the square) a point is never in the low fog.
// Drawing only, on the main thread.
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace game {

struct Terrain;

inline constexpr int kFogHeightSamples = 151;  // per side, the far ground mesh's grid
inline constexpr int kFogHeightUnit = 10;      // the texture unit the world programs read it from

// Whether the low fog has ground under p, whose terrain height is height: 1 or 0. A stage's
// relief is ground everywhere. Floating land is ground only inside its coast: beyond it the
// terrain drops away steeply, hidden by the cliff and underside meshes (drawn no lower than the
// island cut), and a height taken from that drop would lay fog on the cliff face and underside.
float fogGroundAt(const Terrain& terrain, glm::vec2 p, float height);

// The CPU half of the build: kFogHeightSamples² pairs (height, ground) row by row (z), from
// (-75 x spacing, -75 x spacing), ground as fogGroundAt; heights have bridge decks lowered like
// the meshes.
void sampleFogHeights(const Terrain& terrain, float spacing, std::vector<float>& texels);

struct WorldFogHeights {
    std::uint32_t texture = 0;  // RG32F, nearest, clamped; 0 until the first build
    std::uint32_t builtVersion = 0;
    float spacing = 0.0f;  // 0: never built

    // Samples and uploads the heights when the terrain version differs from the one built.
    void rebuild(const Terrain& terrain);
    // (origin x, origin z, spacing) for the shaders; spacing 0 while never built.
    glm::vec3 info() const;
    // Binds the texture on GL_TEXTURE0 + unit, then makes unit 0 active again.
    void bind(int unit) const;
    // Deletes the texture when there is one; the next rebuild makes a new one.
    void destroy();
};

}  // namespace game
