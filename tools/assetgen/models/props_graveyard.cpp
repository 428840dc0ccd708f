// The graveyard props: gravestones, the fence and its post, the crypt, lantern posts, candles,
// the coffin and the statue. Grey stone, dark wood, pale bone; flames glow. Each model fills its
// collider circles and reaches its collider top, so heroes stand on what they bump into.
#include <iterator>

#include "tools/assetgen/models/props_common.h"

namespace assetgen::models::props {
namespace {

// Maps the (u, v) plane of flat outlines onto the ground plane (x, z); thickness along y.
const mat4 kGroundPlane{{1, 0, 0, 0}, {0, 0, 1, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}};

// A headstone slab with a round top: 0.6 wide, from 0.12 up to 1.1.
void gravestoneRound(Kit& k) {
    k.col(kStoneDark);
    k.box(J, {0.0f, 0.06f, 0.02f}, {0.36f, 0.08f, 0.2f});
    const mat4 tilt = rotX(-0.05f);
    std::vector<vec2> outline = {{-0.3f, 0.12f}, {0.3f, 0.12f}};
    for (const vec2& p : arc({0.0f, 0.8f}, 0.3f, 0.0f, kPi, 10)) outline.push_back(p);
    k.col(kStone);
    plate(k, tilt, outline, 0.08f);
    // An engraved cross and lines of lettering on the front, moss at the foot.
    k.col(kStoneDark);
    k.box(J, apply(tilt, {0.0f, 0.78f, 0.085f}), {0.025f, 0.14f, 0.01f}, {-0.05f, 0.0f, 0.0f});
    k.box(J, apply(tilt, {0.0f, 0.82f, 0.085f}), {0.09f, 0.025f, 0.01f}, {-0.05f, 0.0f, 0.0f});
    for (int i = 0; i < 3; ++i) {
        const float w = i == 1 ? 0.13f : 0.18f - 0.02f * float(i);
        k.box(J, apply(tilt, {0.0f, 0.55f - 0.1f * float(i), 0.085f}), {w, 0.014f, 0.01f}, {-0.05f, 0.0f, 0.0f});
    }
    k.col(kMoss);
    k.box(J, {-0.17f, 0.18f, 0.09f}, {0.12f, 0.05f, 0.02f});
    k.box(J, {0.2f, 0.15f, 0.1f}, {0.08f, 0.03f, 0.02f});
    k.box(J, {0.05f, 0.14f, 0.2f}, {0.2f, 0.012f, 0.03f});
}

// A stone cross with a ring, 1.3 high, on a stepped base.
void gravestoneCross(Kit& k) {
    k.col(kStoneDark);
    k.box(J, {0.0f, 0.08f, 0.0f}, {0.3f, 0.1f, 0.22f});
    k.col(kStone);
    k.box(J, {0.0f, 0.24f, 0.0f}, {0.2f, 0.06f, 0.15f});
    const mat4 lean = rotZ(0.04f);
    k.col(kStoneLight);
    k.box(J, apply(lean, {0.0f, 0.8f, 0.0f}), {0.075f, 0.5f, 0.075f}, {0.0f, 0.0f, 0.04f});
    k.box(J, apply(lean, {0.0f, 0.98f, 0.0f}), {0.3f, 0.07f, 0.07f}, {0.0f, 0.0f, 0.04f});
    std::vector<vec2> outer = arc({0.0f, 0.0f}, 0.23f, 0.0f, 2.0f * kPi, 16),
                      inner = arc({0.0f, 0.0f}, 0.17f, 0.0f, 2.0f * kPi, 16);
    k.col(kStone);
    archBand(k, lean * translate({0.0f, 0.98f, 0.0f}), outer, inner, 0.045f);
    k.col(kStoneDark);
    k.box(J, apply(lean, {0.0f, 0.98f, 0.078f}), {0.035f, 0.035f, 0.008f}, {0.0f, 0.0f, 0.04f + kPi * 0.25f});
    k.col(kMoss);
    k.box(J, {0.12f, 0.3f, 0.1f}, {0.09f, 0.02f, 0.06f});
    k.box(J, {-0.2f, 0.19f, -0.1f}, {0.1f, 0.02f, 0.1f});
}

// A slab snapped off at 0.8, leaning back, its broken top lying in front of it.
void gravestoneBroken(Kit& k) {
    k.col(kStoneDark);
    k.box(J, {0.0f, 0.05f, 0.0f}, {0.34f, 0.07f, 0.18f}, {0.0f, 0.06f, 0.0f});
    const vec3 slabColour{0.4f, 0.42f, 0.42f};
    const mat4 tilt = rotZ(-0.05f) * rotX(-0.1f);
    k.col(slabColour);
    plate(k, tilt,
          {{-0.3f, 0.1f},
           {0.3f, 0.1f},
           {0.3f, 0.55f},
           {0.2f, 0.62f},
           {0.1f, 0.57f},
           {0.02f, 0.79f},
           {-0.08f, 0.66f},
           {-0.16f, 0.72f},
           {-0.3f, 0.6f}},
          0.08f);
    k.col(kStoneDark);
    k.box(J, apply(tilt, {-0.05f, 0.62f, 0.083f}), {0.008f, 0.1f, 0.006f}, {-0.1f, 0.0f, 0.35f});
    k.box(J, apply(tilt, {0.12f, 0.5f, 0.083f}), {0.07f, 0.007f, 0.006f}, {-0.1f, 0.0f, -0.3f});
    for (int i = 0; i < 2; ++i)
        k.box(J, apply(tilt, {0.0f, 0.3f - 0.08f * float(i), 0.083f}), {0.16f - 0.04f * float(i), 0.012f, 0.006f},
              {-0.1f, 0.0f, 0.0f});
    k.col(slabColour * 0.9f);
    k.box(J, {0.1f, 0.04f, 0.25f}, {0.12f, 0.04f, 0.08f}, {0.0f, 0.5f, 0.05f});
    k.box(J, {-0.2f, 0.025f, 0.26f}, {0.05f, 0.025f, 0.04f}, {0.0f, -0.3f, 0.0f});
    k.col(kMoss);
    k.box(J, {0.2f, 0.12f, 0.12f}, {0.1f, 0.03f, 0.04f});
    k.box(J, {-0.14f, 0.1f, -0.14f}, {0.15f, 0.03f, 0.05f});
}

// A pointed wooden picket at x, `top` high, leaning by `lean` about z.
void picket(Kit& k, float x, float top, float lean) {
    const mat4 m = translate({x, 0.0f, 0.0f}) * rotZ(lean);
    k.slabM(J, m, 0.02f, top - 0.09f, {0.045f, 0.022f}, {0.042f, 0.022f});
    k.slabM(J, m, top - 0.09f, top, {0.042f, 0.022f}, {0.0f, 0.022f});
}

// A graveyard fence from x = 0 to 1.45 along +x: a post, two rails and uneven pickets.
void fenceSegment(Kit& k) {
    k.col(kDarkWood);
    k.box(J, {0.0f, 0.68f, 0.0f}, {0.075f, 0.7f, 0.075f});
    k.cone(J, rotY(kPi * 0.25f), 1.38f, 0.1f, 1.45f, 0.0f, 4);
    k.col(kDarkWoodLight);
    bar(k, {0.0f, 0.36f, 0.0f}, {1.45f, 0.34f, 0.0f}, 0.035f, 0.045f, {0, 1, 0});
    bar(k, {0.0f, 1.02f, 0.0f}, {1.45f, 1.06f, 0.0f}, 0.035f, 0.045f, {0, 1, 0});
    const float tops[7] = {1.3f, 1.24f, 1.33f, 0.82f, 1.28f, 1.22f, 1.31f};
    const float leans[7] = {0.02f, -0.03f, 0.0f, 0.12f, -0.02f, 0.04f, -0.05f};
    for (int i = 0; i < 7; ++i) {
        k.col(i % 2 ? kDarkWood : kDarkWoodLight * 0.9f);
        picket(k, 0.18f + 0.18f * float(i), tops[i], leans[i]);
    }
    k.col(kDarkWood);
    picket(k, 1.41f, 1.36f, 0.0f);
    k.col(kIron);
    for (float x : {0.18f, 0.54f, 0.9f, 1.26f}) k.box(J, {x, 1.04f, 0.03f}, {0.02f, 0.02f, 0.01f});
}

// A stone pillar that ends a fence: 1.5 high with a cap and a ball.
void fencePost(Kit& k) {
    k.col(kStoneDark);
    k.box(J, {0.0f, 0.07f, 0.0f}, {0.2f, 0.09f, 0.2f});
    k.col(kStone);
    k.slab(J, 0.0f, 0.0f, 0.15f, 1.18f, {0.14f, 0.14f}, {0.13f, 0.13f});
    k.col(kStoneLight);
    k.box(J, {0.0f, 1.24f, 0.0f}, {0.18f, 0.06f, 0.18f});
    k.slab(J, 0.0f, 0.0f, 1.3f, 1.36f, {0.12f, 0.12f}, {0.08f, 0.08f});
    k.ball(J, {0.0f, 1.43f, 0.0f}, {0.075f, 0.07f, 0.075f}, vec3(0.0f), 5, 8);
    k.col(kMoss);
    k.box(J, {0.1f, 0.2f, 0.13f}, {0.05f, 0.04f, 0.02f});
    k.box(J, {-0.12f, 1.31f, 0.05f}, {0.06f, 0.012f, 0.1f});
}

// A stone crypt 2.4 wide and 3.8 deep on a plinth with cut corners (inside its two collider
// circles), its gabled roof ridge 3.56 high along z and falling 0.625 per unit along x; the iron
// door faces +z.
void crypt(Kit& k) {
    constexpr float kRidge = 3.56f, kSlope = 0.625f, kHalfRoof = 1.45f, kRoofT = 0.07f;
    constexpr float hx = 1.2f, hz = 1.9f;
    const float eave = kRidge - kSlope * hx - 0.165f;  // the roof's underside over the side walls
    k.col(kStoneDark);
    plate(k, translate({0.0f, 0.07f, 0.0f}) * kGroundPlane,
          {{1.35f, -1.65f},
           {1.35f, 1.65f},
           {0.95f, 2.05f},
           {-0.95f, 2.05f},
           {-1.35f, 1.65f},
           {-1.35f, -1.65f},
           {-0.95f, -2.05f},
           {0.95f, -2.05f}},
          0.12f);
    // Walls with their gables as one prism along z, tucked under the roof.
    k.col(kStone);
    plate(k, mat4(1.0f), {{-hx, 0.19f}, {hx, 0.19f}, {hx, eave}, {0.0f, kRidge - 0.165f}, {-hx, eave}}, hz);
    k.col(kStoneLight);
    for (int sx = -1; sx <= 1; sx += 2) {
        for (int sz = -1; sz <= 1; sz += 2) {
            k.box(J, {1.15f * float(sx), 1.35f, 1.85f * float(sz)}, {0.12f, 1.16f, 0.12f});
        }
    }
    k.box(J, {0.0f, eave - 0.06f, hz + 0.03f}, {hx + 0.05f, 0.06f, 0.05f});
    k.box(J, {0.0f, eave - 0.06f, -hz - 0.03f}, {hx + 0.05f, 0.06f, 0.05f});
    // The roof: two slabs whose upper faces run from the ridge down to the eaves, and a ridge cap.
    k.col({0.34f, 0.33f, 0.38f});
    for (int side = -1; side <= 1; side += 2) {
        const vec3 top0{0.0f, kRidge, 0.0f}, top1{kHalfRoof * float(side), kRidge - kSlope * kHalfRoof, 0.0f};
        const vec3 normal = glm::normalize(vec3(kSlope * float(side), 1.0f, 0.0f));
        bar(k, top0 - normal * kRoofT, top1 - normal * kRoofT, hz + 0.2f, kRoofT, normal);
    }
    k.col(kStoneDark);
    k.box(J, {0.0f, kRidge - 0.06f, 0.0f}, {0.08f, 0.06f, hz + 0.22f});
    // The front: a dark iron door under an arch, framed by pilasters, a cross in the gable, a step.
    const float f = hz;
    k.col(kIron);
    k.box(J, {0.0f, 1.05f, f + 0.02f}, {0.45f, 0.85f, 0.04f});
    k.col({0.3f, 0.3f, 0.34f});
    k.box(J, {0.0f, 1.05f, f + 0.065f}, {0.012f, 0.82f, 0.01f});
    for (int i = 0; i < 3; ++i) k.box(J, {0.0f, 0.5f + 0.55f * float(i), f + 0.065f}, {0.42f, 0.025f, 0.01f});
    k.col(kHole);
    plate(k, translate({0.0f, 0.0f, f + 0.02f}), arc({0.0f, 1.9f}, 0.45f, 0.0f, kPi, 8), 0.03f);
    k.col(kStoneLight);
    archBand(k, translate({0.0f, 0.0f, f + 0.05f}), arc({0.0f, 1.9f}, 0.64f, 0.0f, kPi, 10),
             arc({0.0f, 1.9f}, 0.46f, 0.0f, kPi, 10), 0.05f);
    for (int side = -1; side <= 1; side += 2) k.box(J, {0.55f * float(side), 0.98f, f + 0.05f}, {0.09f, 0.92f, 0.06f});
    k.box(J, {0.0f, 2.95f, f + 0.04f}, {0.04f, 0.24f, 0.03f});
    k.box(J, {0.0f, 3.0f, f + 0.04f}, {0.15f, 0.04f, 0.03f});
    k.col(kStoneDark);
    k.box(J, {0.0f, 0.06f, f + 0.3f}, {0.55f, 0.09f, 0.1f});
    k.col(kMoss);
    k.box(J, {-0.85f, 0.3f, f + 0.02f}, {0.2f, 0.12f, 0.03f});
    k.box(J, {hx + 0.02f, 0.35f, 0.6f}, {0.03f, 0.16f, 0.5f});
    k.box(J, {-hx - 0.02f, 0.28f, -1.0f}, {0.03f, 0.1f, 0.5f});
    k.box(J, {0.6f, 0.24f, -f - 0.02f}, {0.4f, 0.06f, 0.03f});
}

// A wrought-iron lamp post, 2.7 high, with a glowing lantern hanging from its arm.
void lanternPost(Kit& k) {
    k.col(kStoneDark);
    k.box(J, {0.0f, 0.09f, 0.0f}, {0.2f, 0.11f, 0.2f});
    k.col(kIron);
    k.cone(J, mat4(1.0f), 0.2f, 0.09f, 0.45f, 0.065f, 8);
    k.cone(J, mat4(1.0f), 0.45f, 0.055f, 2.55f, 0.045f, 8);
    k.cone(J, mat4(1.0f), 1.2f, 0.075f, 1.28f, 0.075f, 8);
    k.cone(J, mat4(1.0f), 2.55f, 0.08f, 2.62f, 0.06f, 8);
    k.cone(J, mat4(1.0f), 2.62f, 0.06f, 2.72f, 0.0f, 8);
    bar(k, {0.0f, 2.42f, 0.0f}, {0.56f, 2.42f, 0.0f}, 0.025f, 0.025f);
    bar(k, {0.0f, 2.12f, 0.0f}, {0.3f, 2.4f, 0.0f}, 0.018f, 0.018f, {0, 0, 1});
    bar(k, {0.5f, 2.42f, 0.0f}, {0.5f, 2.33f, 0.0f}, 0.012f, 0.012f, {0, 0, 1});
    // The lantern: a roof, four corner bars, a floor and the glowing light inside.
    const vec3 c{0.5f, 2.06f, 0.0f};
    k.cone(J, translate(c) * rotY(kPi * 0.25f), 0.17f, 0.2f, 0.3f, 0.0f, 4);
    k.box(J, c + vec3(0.0f, -0.17f, 0.0f), {0.12f, 0.025f, 0.12f});
    for (int sx = -1; sx <= 1; sx += 2) {
        for (int sz = -1; sz <= 1; sz += 2) {
            k.box(J, c + vec3(0.1f * float(sx), 0.0f, 0.1f * float(sz)), {0.018f, 0.17f, 0.018f});
        }
    }
    k.glow(true).col(kFlame);
    k.box(J, c, {0.085f, 0.15f, 0.085f});
    k.glow(false);
}

// Seven candles of different heights in a puddle of wax, with a small skull.
void candles(Kit& k) {
    k.col(kWax * 0.7f);
    k.cone(J, mat4(1.0f), 0.0f, 0.27f, 0.02f, 0.25f, 10);
    struct Candle {
        float x, z, h, r;
    };
    const Candle list[] = {{0.0f, 0.0f, 0.34f, 0.045f},     {0.12f, 0.06f, 0.24f, 0.04f},
                           {-0.11f, 0.08f, 0.2f, 0.04f},    {0.05f, -0.13f, 0.16f, 0.038f},
                           {-0.14f, -0.08f, 0.27f, 0.042f}, {0.19f, -0.1f, 0.12f, 0.035f},
                           {-0.03f, 0.19f, 0.1f, 0.034f}};
    for (std::size_t i = 0; i < std::size(list); ++i) {
        const Candle& c = list[i];
        k.col(i % 3 == 1 ? kBone : kWax);
        k.cone(J, translate({c.x, 0.0f, c.z}), 0.0f, c.r, c.h, c.r * 0.92f, 7);
        k.ball(J, {c.x + c.r * 0.8f, c.h * 0.75f, c.z}, {0.018f, 0.03f, 0.018f}, vec3(0.0f), 3, 5);
        k.col(kHole);
        k.box(J, {c.x, c.h + 0.012f, c.z}, {0.004f, 0.012f, 0.004f});
        flame(k, {c.x, c.h + 0.015f, c.z}, 0.024f, 0.075f, kFlame, {1.0f, 0.95f, 0.7f});
    }
    k.col(kBone);
    const vec3 s{0.17f, 0.07f, 0.15f};
    k.ball(J, s, {0.075f, 0.065f, 0.08f}, {0.0f, 0.6f, 0.0f}, 5, 8);
    k.col(kHole);
    for (int side = -1; side <= 1; side += 2) {
        k.ball(J, s + vec3(0.03f * float(side) + 0.035f, 0.0f, 0.055f), {0.018f, 0.018f, 0.015f}, vec3(0.0f), 3, 5);
    }
}

// A coffin lying along z, its head at +z, 0.45 high: a flat lid heroes can stand on.
void coffin(Kit& k) {
    const std::vector<vec2> outline = {{-0.22f, -0.86f}, {0.22f, -0.86f}, {0.36f, 0.3f},
                                       {0.26f, 0.84f},   {-0.26f, 0.84f}, {-0.36f, 0.3f}};
    std::vector<vec2> lid;
    for (const vec2& p : outline) lid.push_back(p * 1.03f);
    k.col(kDarkWood);
    plate(k, translate({0.0f, 0.19f, 0.0f}) * kGroundPlane, outline, 0.17f);
    k.col(kDarkWoodLight);
    plate(k, translate({0.0f, 0.395f, 0.0f}) * kGroundPlane, lid, 0.035f);
    k.col(kIron);
    for (const vec2& p : outline) k.box(J, {p.x * 1.01f, 0.2f, p.y * 1.01f}, {0.03f, 0.16f, 0.03f});
    for (int side = -1; side <= 1; side += 2) k.box(J, {0.3f * float(side), 0.22f, 0.05f}, {0.03f, 0.02f, 0.1f});
    // An equal-armed cross inlaid in the lid, the same seen from either end.
    k.col(kBoneDark);
    k.box(J, {0.0f, 0.44f, 0.05f}, {0.035f, 0.01f, 0.24f});
    k.box(J, {0.0f, 0.44f, 0.05f}, {0.24f, 0.01f, 0.035f});
}

// A hooded stone figure holding a sword point down, on an octagonal plinth: 2.2 high.
void statue(Kit& k) {
    k.col(kStoneDark);
    k.cone(J, mat4(1.0f), 0.0f, 0.5f, 0.15f, 0.5f, 8);
    k.col(kStone);
    k.cone(J, mat4(1.0f), 0.15f, 0.42f, 0.5f, 0.42f, 8);
    k.col(kStoneDark);
    k.cone(J, mat4(1.0f), 0.5f, 0.47f, 0.6f, 0.45f, 8);
    lathe(k, translate({0.0f, 0.6f, 0.0f}), {{0.33f, 0.0f}, {0.27f, 0.55f}, {0.24f, 1.02f}}, 10,
          [](int side, int band) { return band < 0 ? kStone : (side % 2 ? kStone : kStoneLight * 0.92f); });
    k.col(kStone);
    k.ball(J, {0.0f, 1.62f, 0.0f}, {0.3f, 0.15f, 0.2f}, vec3(0.0f), 5, 10);
    k.ball(J, {0.0f, 1.9f, 0.0f}, {0.18f, 0.22f, 0.19f}, vec3(0.0f), 5, 10);
    k.cone(J, translate({0.0f, 2.02f, -0.02f}) * rotX(-0.25f), 0.0f, 0.15f, 0.18f, 0.04f, 8);
    k.col(kHole);
    k.ball(J, {0.0f, 1.85f, 0.12f}, {0.11f, 0.13f, 0.07f}, vec3(0.0f), 4, 8);
    // Arms meeting at the hilt in front of the chest, the sword point resting on the plinth.
    k.col(kStone);
    for (int side = -1; side <= 1; side += 2) {
        k.seg(J, {0.24f * float(side), 1.6f, 0.0f}, {0.14f * float(side), 1.3f, 0.16f}, 0.075f, 0.065f, 7);
        k.seg(J, {0.14f * float(side), 1.3f, 0.16f}, {0.03f * float(side), 1.4f, 0.27f}, 0.065f, 0.055f, 7);
    }
    k.ball(J, {0.0f, 1.4f, 0.28f}, {0.08f, 0.07f, 0.06f}, vec3(0.0f), 4, 6);
    k.col(kStone);
    bar(k, {0.0f, 1.52f, 0.3f}, {0.0f, 1.3f, 0.3f}, 0.025f, 0.025f, {0, 0, 1});
    k.box(J, {0.0f, 1.3f, 0.3f}, {0.16f, 0.03f, 0.03f});
    plate(k, translate({0.0f, 0.0f, 0.31f}),
          {{-0.045f, 1.27f}, {-0.045f, 0.78f}, {0.0f, 0.62f}, {0.045f, 0.78f}, {0.045f, 1.27f}}, 0.015f);
    k.col(kMoss);
    k.box(J, {0.25f, 0.45f, 0.3f}, {0.12f, 0.08f, 0.04f}, {0.0f, kPi / 8.0f, 0.0f});
    k.box(J, {-0.3f, 0.56f, -0.2f}, {0.12f, 0.03f, 0.1f});
}

const PropModel kGraveyardModels[] = {
    {"models/props/gravestone_round.glb", gravestoneRound},
    {"models/props/gravestone_cross.glb", gravestoneCross},
    {"models/props/gravestone_broken.glb", gravestoneBroken},
    {"models/props/fence_segment.glb", fenceSegment},
    {"models/props/fence_post.glb", fencePost},
    {"models/props/crypt.glb", crypt},
    {"models/props/lantern_post.glb", lanternPost},
    {"models/props/candles.glb", candles},
    {"models/props/coffin.glb", coffin},
    {"models/props/statue.glb", statue},
};

}  // namespace

QV_ASSET_GENERATOR(models_props_graveyard) {
    return writePropModels(ctx, kGraveyardModels, std::size(kGraveyardModels));
}

}  // namespace assetgen::models::props
