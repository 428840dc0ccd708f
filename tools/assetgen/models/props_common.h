#pragma once
// Shared pieces of the prop and stage-object models ("models/props/*.glb"): static meshes on one
// joint, modelled in metres with +Y up, the origin at the centre of the base on the ground and
// the front along +Z. Glowing parts go into the "Glow" material (k.glow(true)).
//
// Colours of the three looks: the graveyard (grey stone, dark wood, pale bone), the burnt lands
// (charred black with ember-orange glow) and the town (warm wood, cloth, bright water).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/assetgen/generator.h"
#include "tools/assetgen/models/character.h"
#include "tools/assetgen/models/kit.h"
#include "tools/assetgen/models/mesh_parts.h"

namespace assetgen::models::props {

using glm::mat4;
using glm::vec2;
using glm::vec3;

constexpr int J = 0;  // no skeleton: every part on joint 0

// Graveyard.
inline const vec3 kStone{0.44f, 0.44f, 0.47f};
inline const vec3 kStoneLight{0.54f, 0.53f, 0.56f};
inline const vec3 kStoneDark{0.31f, 0.31f, 0.35f};
inline const vec3 kMoss{0.3f, 0.4f, 0.22f};
inline const vec3 kDarkWood{0.3f, 0.22f, 0.16f};
inline const vec3 kDarkWoodLight{0.4f, 0.3f, 0.21f};
inline const vec3 kIron{0.22f, 0.22f, 0.26f};
inline const vec3 kBone{0.72f, 0.68f, 0.57f};
inline const vec3 kBoneDark{0.52f, 0.47f, 0.4f};
inline const vec3 kHole{0.06f, 0.05f, 0.06f};
inline const vec3 kWax{0.7f, 0.65f, 0.54f};
inline const vec3 kFlame{1.0f, 0.78f, 0.35f};
inline const vec3 kGhost{0.45f, 1.0f, 0.85f};

// Burnt lands.
inline const vec3 kChar{0.11f, 0.095f, 0.09f};
inline const vec3 kCharBrown{0.2f, 0.14f, 0.1f};
inline const vec3 kAsh{0.32f, 0.3f, 0.29f};
inline const vec3 kSoot{0.2f, 0.19f, 0.19f};
inline const vec3 kEmber{1.0f, 0.45f, 0.12f};
inline const vec3 kEmberBright{1.0f, 0.72f, 0.3f};

// Town.
inline const vec3 kWarmWood{0.62f, 0.42f, 0.24f};
inline const vec3 kWarmWoodLight{0.76f, 0.56f, 0.34f};
inline const vec3 kWarmWoodDark{0.45f, 0.3f, 0.18f};
inline const vec3 kSandstone{0.66f, 0.6f, 0.48f};
inline const vec3 kSandstoneDark{0.54f, 0.48f, 0.38f};
inline const vec3 kWater{0.2f, 0.52f, 0.78f};
inline const vec3 kWaterLight{0.45f, 0.75f, 0.92f};
inline const vec3 kLeaf{0.3f, 0.58f, 0.24f};
inline const vec3 kLeafLight{0.42f, 0.7f, 0.3f};
inline const vec3 kLeafDark{0.2f, 0.44f, 0.2f};
inline const vec3 kGold{0.95f, 0.76f, 0.3f};

// An outline of the (x, y) plane of m extruded from z = -depth to +depth (as Kit::flat), taken in
// either winding: it is turned counter-clockwise first so that the faces look outwards.
void plate(Kit& k, const mat4& m, std::vector<vec2> outline, float depth);

// A box of half sizes `half` centred on the origin of m.
inline void boxAt(Kit& k, const mat4& m, const vec3& half) {
    k.slabM(J, m, -half.y, half.y, {half.x, half.z}, {half.x, half.z});
}

// An arch or a band in the (x, y) plane between an outer and an inner polyline, `depth` thick
// on each side of z = 0, under m; open ends get caps. Wound for any orientation of m.
void archBand(Kit& k, const mat4& m, const std::vector<vec2>& outer, const std::vector<vec2>& inner, float depth);

// A deterministic value in [0, 1) from two integers.
float hash01(std::uint32_t a, std::uint32_t b);

// An irregular boulder: a sphere of `rings` bands and `sides` sides whose points are pushed in
// and out by up to `rough` of the radius, scaled by `radii`, turned by `yaw` and sitting with its
// centre at `centre`; points below `floorY` are lifted onto it (a flat underside). Faces take one
// of the colours by their seed; faces turned up (normal y above 0.75) take `top` when it is given.
struct RockStyle {
    std::vector<vec3> colours;
    vec3 top{-1.0f};
    float rough = 0.22f;
    int rings = 5;
    int sides = 8;
    float floorY = -1e9f;
};
void rock(Kit& k, const vec3& centre, const vec3& radii, float yaw, std::uint32_t seed, const RockStyle& style);

// A surface of revolution about the y axis of m through the (radius, height) points of
// `profile`, bottom to top, with `sides` sides (the first facing +z); `colour (side, band)` picks
// each face's colour. The bottom and top are closed where their radius is above 0. m must not
// mirror.
void lathe(Kit& k, const mat4& m, const std::vector<vec2>& profile, int sides,
           const std::function<vec3(int, int)>& colour);

// A flickering flame: two glowing cones (outer `outer`, inner `inner`), `h` tall, from `base`.
void flame(Kit& k, const vec3& base, float r, float h, const vec3& outer, const vec3& inner);

// `count` glowing embers scattered within `spread` of a point on the ground.
void embers(Kit& k, const vec3& at, float spread, std::uint32_t seed, int count = 6);

// A prop model and the function that models it.
struct PropModel {
    const char* path;  // under the assets folder, e.g. "models/props/crypt.glb"
    void (*build)(Kit&);
};

// Builds and writes every model of the list; false when one could not be written.
bool writePropModels(const Context& ctx, const PropModel* models, std::size_t count);

}  // namespace assetgen::models::props
