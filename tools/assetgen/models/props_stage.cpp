// The stage objects without a prop kind: the plank bridge over a chasm, the fire barrel and the
// cave mouth.
//
// - The bridge is 12 long along z (the game stretches it to the chasm), its deck top at 0.08 (it
//   is drawn 0.08 lower, so the deck lies on the ground), 3 wide between rails at ±1.62 (half
//   width 1.7).
// - The barrel is 1 high and 0.45 round, painted red, with glowing embers in its lid.
// - The cave mouth faces +z and is drawn 0.25 below the ground: its rock masses stand on the six
//   collider circles of a cave entrance (behind the opening: 3.0 round at z = -2.9 up to 5.5,
//   2.8 round at z = -4.8 up to 4.5; beside it: 1.9 round at (±2.9, -0.8) up to 4; in front:
//   1.1 round at (±3.7, 0.6) up to 1.6, all above the ground), so its tops are 0.25 higher.
#include <iterator>

#include "tools/assetgen/models/props_common.h"

namespace assetgen::models::props {
namespace {

// The plank bridge: twenty planks on two stringers, posts and two rails on each side.
void bridge(Kit& k) {
    constexpr int kPlanks = 20;
    const float step = 12.0f / float(kPlanks);
    for (int i = 0; i < kPlanks; ++i) {
        const float z = -6.0f + step * (float(i) + 0.5f);
        const float lift = 0.008f * hash01(90u, std::uint32_t(i));
        k.col(i % 3 == 0 ? kDarkWoodLight : (i % 3 == 1 ? kDarkWood : vec3(0.35f, 0.26f, 0.19f)));
        k.box(J, {0.0f, 0.02f + lift, z}, {1.52f - 0.04f * float(i % 2), 0.06f, step * 0.5f - 0.03f},
              {0.0f, 0.01f * float(i % 3 - 1), 0.0f});
    }
    k.col(kDarkWood);
    for (int side = -1; side <= 1; side += 2) k.box(J, {1.15f * float(side), -0.2f, 0.0f}, {0.1f, 0.16f, 6.0f});
    for (float z : {-5.6f, 0.0f, 5.6f}) k.box(J, {0.0f, -0.32f, z}, {1.55f, 0.08f, 0.1f});
    // Posts at both ends and along the sides, with a hand rail and a middle rail.
    const float posts[] = {-5.9f, -3.0f, 0.0f, 3.0f, 5.9f};
    for (int side = -1; side <= 1; side += 2) {
        const float x = 1.62f * float(side);
        for (std::size_t i = 0; i < std::size(posts); ++i) {
            const bool end = i == 0 || i + 1 == std::size(posts);
            k.col(kDarkWood);
            k.box(J, {x, end ? 0.45f : 0.38f, posts[i]}, {0.075f, end ? 0.78f : 0.7f, 0.075f});
            if (end) {
                k.col(kIron);
                k.cone(J, translate({x, 1.23f, posts[i]}) * rotY(kPi * 0.25f), 0.0f, 0.1f, 0.14f, 0.0f, 4);
            }
        }
        k.col(kDarkWoodLight);
        k.box(J, {x, 1.0f, 0.0f}, {0.05f, 0.045f, 5.95f});
        k.col(kDarkWood);
        k.box(J, {x, 0.55f, 0.0f}, {0.035f, 0.035f, 5.95f});
        k.col(kIron);
        for (float z : {-4.5f, -1.5f, 1.5f, 4.5f}) k.box(J, {x, 0.08f, z}, {0.06f, 0.02f, 0.06f});
    }
}

// A fire barrel, 1 high: red staves bulging to 0.45, four iron hoops, a yellow flame painted on
// its front, a fuse and glowing embers in the cracks of its lid.
void fireBarrel(Kit& k) {
    const vec3 red{0.6f, 0.16f, 0.1f}, redDark{0.48f, 0.12f, 0.08f}, lid{0.26f, 0.16f, 0.1f};
    const std::vector<vec2> staves = {{0.37f, 0.0f}, {0.42f, 0.2f}, {0.45f, 0.5f}, {0.42f, 0.8f}, {0.37f, 0.97f}};
    lathe(k, mat4(1.0f), staves, 14, [&](int side, int band) {
        if (band < 0 || band == 4) return lid;
        return side % 2 ? red : redDark;
    });
    // Four iron hoops, each just proud of the staves at its height.
    auto radiusAt = [&](float y) {
        for (std::size_t i = 0; i + 1 < staves.size(); ++i) {
            if (y <= staves[i + 1].y)
                return glm::mix(staves[i].x, staves[i + 1].x, (y - staves[i].y) / (staves[i + 1].y - staves[i].y));
        }
        return staves.back().x;
    };
    k.col(kIron);
    for (float y : {0.1f, 0.25f, 0.75f, 0.9f})
        k.cone(J, mat4(1.0f), y - 0.03f, radiusAt(y) + 0.012f, y + 0.03f, radiusAt(y) + 0.012f, 14);
    // A yellow flame painted on the front, between the hoops.
    k.col({0.96f, 0.78f, 0.22f});
    const std::vector<vec2> paint = {{0.0f, -0.2f}, {0.15f, -0.1f},  {0.18f, 0.05f},  {0.1f, 0.2f},
                                     {0.0f, 0.34f}, {-0.09f, 0.18f}, {-0.17f, 0.03f}, {-0.15f, -0.11f}};
    std::vector<vec2> small;
    for (const vec2& p : paint) small.push_back(p * 0.75f);
    plate(k, translate({0.0f, 0.48f, 0.445f}), small, 0.006f);
    k.col({0.2f, 0.2f, 0.2f});
    k.seg(J, {0.12f, 0.97f, 0.05f}, {0.18f, 1.08f, 0.08f}, 0.018f, 0.016f, 5);
    k.glow(true).col(kEmberBright);
    k.ball(J, {0.19f, 1.1f, 0.085f}, vec3(0.035f), vec3(0.0f), 3, 6);
    k.col(kEmber);
    k.box(J, {-0.08f, 0.975f, 0.0f}, {0.2f, 0.008f, 0.018f}, {0.0f, 0.4f, 0.0f});
    k.box(J, {0.05f, 0.975f, -0.12f}, {0.12f, 0.008f, 0.015f}, {0.0f, -0.7f, 0.0f});
    k.box(J, {-0.15f, 0.975f, 0.14f}, {0.08f, 0.008f, 0.015f}, {0.0f, 1.1f, 0.0f});
    k.glow(false);
}

RockStyle caveRock(float floorY) {
    RockStyle st;
    st.colours = {{0.32f, 0.3f, 0.29f}, {0.27f, 0.25f, 0.25f}, {0.36f, 0.34f, 0.32f}};
    st.top = {0.27f, 0.32f, 0.22f};
    st.rough = 0.1f;
    st.rings = 6;
    st.sides = 10;
    st.floorY = floorY;
    return st;
}

// A rock arch facing +z: a dark opening 2.4 wide and 2.7 high framed by timber, under a lintel
// rock, between two rock pillars, the hill of rock behind rising to 5.75, two boulders in front.
void caveMouth(Kit& k) {
    const RockStyle st = caveRock(-0.3f);
    // Rock masses over the collider circles (tops 0.25 above the colliders').
    rock(k, {0.0f, 0.45f, -2.95f}, {2.8f, 5.3f, 2.75f}, 0.2f, 701u, st);
    rock(k, {0.0f, 0.3f, -4.85f}, {2.6f, 4.45f, 2.5f}, 1.3f, 702u, st);
    for (int side = -1; side <= 1; side += 2) {
        rock(k, {2.9f * float(side), 0.2f, -0.8f}, {1.8f, 4.05f, 1.75f}, 0.6f * float(side),
             703u + std::uint32_t(side + 1), st);
        RockStyle small = st;
        small.rings = 4;
        small.sides = 8;
        rock(k, {3.7f * float(side), 0.0f, 0.6f}, {1.05f, 1.85f, 1.0f}, 0.9f * float(side),
             706u + std::uint32_t(side + 1), small);
    }
    RockStyle lintel = st;
    lintel.rings = 4;
    rock(k, {0.0f, 3.2f, 0.15f}, {2.1f, 0.7f, 0.95f}, 0.0f, 710u, lintel);
    // The opening: a black arch in the rock face, framed by two posts and a beam.
    k.col(kHole);
    std::vector<vec2> hole = {{-1.2f, -0.3f}, {1.2f, -0.3f}};
    for (const vec2& p : arc({0.0f, 1.5f}, 1.2f, 0.0f, kPi, 8)) hole.push_back(p);
    plate(k, translate({0.0f, 0.0f, 0.2f}), hole, 0.12f);
    k.col(kDarkWood);
    for (int side = -1; side <= 1; side += 2) {
        k.box(J, {1.35f * float(side), 1.05f, 0.35f}, {0.12f, 1.3f, 0.12f}, {0.0f, 0.0f, -0.04f * float(side)});
    }
    k.col(kDarkWoodLight);
    k.box(J, {0.0f, 2.45f, 0.35f}, {1.6f, 0.13f, 0.14f});
    // Pale crystals at the foot of the opening hint at the cave inside.
    k.glow(true).col(kGhost);
    spike(k, {-1.35f, -0.1f, 0.25f}, {-1.5f, 0.55f, 0.35f}, 0.09f, 0.0f, 5);
    spike(k, {-1.2f, -0.1f, 0.35f}, {-1.1f, 0.35f, 0.5f}, 0.06f, 0.0f, 5);
    spike(k, {1.3f, -0.1f, 0.3f}, {1.4f, 0.45f, 0.45f}, 0.08f, 0.0f, 5);
    k.glow(false);
}

const PropModel kStageModels[] = {
    {"models/props/bridge.glb", bridge},
    {"models/props/fire_barrel.glb", fireBarrel},
    {"models/props/cave_mouth.glb", caveMouth},
};

}  // namespace

QV_ASSET_GENERATOR(models_props_stage) { return writePropModels(ctx, kStageModels, std::size(kStageModels)); }

}  // namespace assetgen::models::props
