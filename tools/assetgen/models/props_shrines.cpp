// The gateways and altars of a stage: the three shrines (blood, combat, challenge), the
// teleporter's stone ring, and the two portal frames (light for the town and the gates, dark for
// the stage's exit portal). Gems, runes and inlays glow in the colour of what they do.
//
// The portal frames are drawn scaled by (1.35, 1.15, 1.15) around an opening whose half size is
// (2.4975, 3.8525) at 0.2875 above the ground with a round top (and unscaled around the islets'
// smaller openings), so their own opening is an arch of half width 2.04 with an elliptic top
// centred 4.78 up (radii 2.04 and 2.39): both openings fit inside with a margin.
#include <iterator>

#include "engine/gfx/portal_frame_shape.h"
#include "tools/assetgen/models/props_common.h"

namespace assetgen::models::props {
namespace {

// ---------------------------------------------------------------------------------------------
// Shrines: a stepped plinth 1.8 wide, a pillar, a cap at 1.6, a glowing band at 1.0 and a
// glowing gem floating at 2.3, the same proportions as the shapes drawn when the model is
// missing. Each faces +z with its emblem.

struct ShrineLook {
    vec3 stone, stoneDark, gem;
};

void shrineBase(Kit& k, const ShrineLook& look, float pillarTop) {
    k.col(look.stoneDark);
    k.box(J, {0.0f, 0.07f, 0.0f}, {0.92f, 0.09f, 0.92f});
    k.col(look.stone);
    k.box(J, {0.0f, 0.22f, 0.0f}, {0.78f, 0.08f, 0.78f});
    k.slab(J, 0.0f, 0.0f, 0.3f, pillarTop, {0.32f, 0.32f}, {0.27f, 0.27f});
    k.col(look.stoneDark);
    k.box(J, {0.0f, 0.36f, 0.0f}, {0.38f, 0.06f, 0.38f});
    k.box(J, {0.0f, pillarTop + 0.07f, 0.0f}, {0.55f, 0.07f, 0.55f});
    k.glow(true).col(look.gem);
    k.box(J, {0.0f, 1.0f, 0.0f}, {0.31f, 0.06f, 0.31f});
    k.glow(false);
}

// An eight-faced gem standing on its point, `r` wide and `h` high, centred at c.
void gem(Kit& k, const vec3& c, float r, float h, const vec3& colour) {
    k.glow(true).col(colour);
    k.cone(J, translate(c) * rotY(kPi * 0.25f), -h * 0.5f, 0.0f, h * 0.1f, r, 4);
    k.col(colour * 0.8f + vec3(0.2f));
    k.cone(J, translate(c) * rotY(kPi * 0.25f), h * 0.1f, r, h * 0.5f, 0.0f, 4);
    k.glow(false);
}

// Blood: dark red stone, a bowl of glowing blood on the cap, three bone horns around a red gem,
// blood running down the pillar's front.
void shrineBlood(Kit& k) {
    const ShrineLook look{{0.38f, 0.24f, 0.25f}, {0.26f, 0.16f, 0.17f}, {0.95f, 0.18f, 0.22f}};
    shrineBase(k, look, 1.55f);
    k.col(look.stoneDark);
    lathe(k, translate({0.0f, 1.69f, 0.0f}), {{0.18f, 0.0f}, {0.42f, 0.12f}, {0.48f, 0.22f}}, 10,
          [&](int, int) { return look.stoneDark; });
    k.glow(true).col({0.7f, 0.06f, 0.1f});
    k.cone(J, translate({0.0f, 1.69f, 0.0f}), 0.17f, 0.42f, 0.2f, 0.42f, 10);
    k.col(look.gem * 0.8f);
    for (int i = 0; i < 3; ++i) {
        const float x = -0.12f + 0.12f * float(i);
        k.box(J, {x, 1.3f - 0.12f * float(i % 2), 0.275f}, {0.035f, 0.2f + 0.08f * float(i % 2), 0.015f});
    }
    k.glow(false);
    k.col(kBone);
    for (int i = 0; i < 3; ++i) {
        const float a = 2.0f * kPi * float(i) / 3.0f + kPi * 0.5f;
        const vec3 out(fcos(a), 0.0f, fsin(a));
        const vec3 base = out * 0.4f + vec3(0.0f, 1.85f, 0.0f), mid = out * 0.5f + vec3(0.0f, 2.2f, 0.0f);
        spike(k, base, mid, 0.07f, 0.05f, 6);
        spike(k, mid, out * 0.3f + vec3(0.0f, 2.58f, 0.0f), 0.05f, 0.0f, 6);
    }
    gem(k, {0.0f, 2.3f, 0.0f}, 0.21f, 0.5f, look.gem);
}

// Combat: iron-grey stone, a shield on the pillar's front, two crossed swords behind an orange gem.
void shrineCombat(Kit& k) {
    const ShrineLook look{{0.34f, 0.34f, 0.38f}, {0.23f, 0.23f, 0.27f}, {1.0f, 0.45f, 0.15f}};
    shrineBase(k, look, 1.55f);
    const vec3 steel{0.8f, 0.82f, 0.86f};
    for (int side = -1; side <= 1; side += 2) {
        const mat4 m = translate({0.0f, 1.76f, -0.12f}) * rotZ(0.62f * float(side));
        k.col(steel);
        plate(k, m, {{-0.055f, 0.0f}, {0.055f, 0.0f}, {0.05f, 0.86f}, {0.0f, 0.98f}, {-0.05f, 0.86f}}, 0.018f);
        k.col(kGold);
        k.box(J, apply(m, {0.0f, 0.0f, 0.0f}), {0.17f, 0.03f, 0.035f}, {0.0f, 0.0f, 0.62f * float(side)});
        k.col({0.35f, 0.22f, 0.14f});
        bar(k, apply(m, {0.0f, -0.02f, 0.0f}), apply(m, {0.0f, -0.24f, 0.0f}), 0.03f, 0.03f, {0, 0, 1});
        k.col(kGold);
        k.ball(J, apply(m, {0.0f, -0.27f, 0.0f}), vec3(0.045f), vec3(0.0f), 3, 6);
    }
    // The shield: a pointed outline on the front of the pillar with a glowing boss.
    const mat4 front = translate({0.0f, 0.0f, 0.3f});
    k.col({0.62f, 0.16f, 0.12f});
    plate(k, front, {{-0.24f, 1.45f}, {0.24f, 1.45f}, {0.24f, 1.18f}, {0.0f, 0.86f}, {-0.24f, 1.18f}}, 0.035f);
    k.col(kGold);
    k.box(J, {0.0f, 1.2f, 0.34f}, {0.02f, 0.22f, 0.01f});
    k.box(J, {0.0f, 1.3f, 0.34f}, {0.2f, 0.02f, 0.01f});
    k.glow(true).col(look.gem);
    k.ball(J, {0.0f, 1.3f, 0.345f}, {0.055f, 0.055f, 0.03f}, vec3(0.0f), 4, 8);
    k.glow(false);
    gem(k, {0.0f, 2.3f, 0.0f}, 0.22f, 0.46f, look.gem);
}

// Challenge: pale blue stone, a tapering pillar with a glowing hourglass, a golden ring round a
// blue gem.
void shrineChallenge(Kit& k) {
    const ShrineLook look{{0.4f, 0.44f, 0.52f}, {0.28f, 0.31f, 0.38f}, {0.45f, 0.75f, 1.0f}};
    k.col(look.stoneDark);
    k.box(J, {0.0f, 0.07f, 0.0f}, {0.92f, 0.09f, 0.92f});
    k.col(look.stone);
    k.box(J, {0.0f, 0.22f, 0.0f}, {0.78f, 0.08f, 0.78f});
    k.slab(J, 0.0f, 0.0f, 0.3f, 1.62f, {0.34f, 0.34f}, {0.2f, 0.2f});
    k.col(look.stoneDark);
    k.box(J, {0.0f, 1.68f, 0.0f}, {0.42f, 0.06f, 0.42f});
    k.cone(J, mat4(1.0f), 1.74f, 0.3f, 1.82f, 0.2f, 8);
    k.glow(true).col(look.gem);
    k.box(J, {0.0f, 1.0f, 0.0f}, {0.29f, 0.06f, 0.29f});
    const mat4 front = translate({0.0f, 0.0f, 0.3f});
    plate(k, front, {{-0.16f, 1.52f}, {0.16f, 1.52f}, {0.02f, 1.33f}, {-0.02f, 1.33f}}, 0.02f);
    plate(k, front, {{-0.02f, 1.31f}, {0.02f, 1.31f}, {0.18f, 1.1f}, {-0.18f, 1.1f}}, 0.02f);
    k.glow(false).col(kGold);
    k.box(J, {0.0f, 1.54f, 0.31f}, {0.2f, 0.02f, 0.02f});
    k.box(J, {0.0f, 1.08f, 0.31f}, {0.22f, 0.02f, 0.02f});
    archBand(k, translate({0.0f, 2.3f, 0.0f}), arc({0.0f, 0.0f}, 0.42f, 0.0f, 2.0f * kPi, 16),
             arc({0.0f, 0.0f}, 0.36f, 0.0f, 2.0f * kPi, 16), 0.025f);
    for (int side = -1; side <= 1; side += 2)
        bar(k, {0.39f * float(side), 2.3f, 0.0f}, {0.26f * float(side), 1.82f, 0.0f}, 0.025f, 0.025f, {0, 0, 1});
    for (int i = 0; i < 4; ++i) {
        const float x = (i & 1) ? 0.72f : -0.72f, z = (i & 2) ? 0.72f : -0.72f;
        k.col(look.stone);
        k.box(J, {x, 0.45f, z}, {0.08f, 0.15f, 0.08f});
        k.glow(true).col(look.gem);
        k.box(J, {x, 0.64f, z}, {0.06f, 0.04f, 0.06f});
        k.glow(false);
    }
    gem(k, {0.0f, 2.3f, 0.0f}, 0.2f, 0.5f, look.gem);
}

// ---------------------------------------------------------------------------------------------
// The teleporter: a round platform 7.4 across with a ring of glowing runes, eight standing
// stones on a circle of radius 3 (at i · π/4 from +x, 2 to 2.4 high) with glowing runes facing
// the middle, and a low pedestal: the orb is drawn by the game 1.35 above the base, so nothing
// stands within its reach.
void teleporter(Kit& k) {
    const vec3 stone{0.34f, 0.33f, 0.38f}, stoneDark{0.24f, 0.23f, 0.28f}, rune{0.62f, 0.45f, 1.0f};
    lathe(k, mat4(1.0f), {{3.7f, -0.1f}, {3.7f, 0.1f}, {3.5f, 0.18f}}, 24,
          [&](int side, int band) { return band < 0 ? stoneDark : (side % 2 ? stoneDark : stone * 0.9f); });
    lathe(k, mat4(1.0f), {{2.4f, 0.17f}, {2.4f, 0.22f}}, 24, [&](int, int) { return stone; });
    k.glow(true).col(rune);
    archBand(k, translate({0.0f, 0.225f, 0.0f}) * rotX(-kPi * 0.5f), arc({0.0f, 0.0f}, 2.05f, 0.0f, 2.0f * kPi, 32),
             arc({0.0f, 0.0f}, 1.9f, 0.0f, 2.0f * kPi, 32), 0.01f);
    for (int i = 0; i < 12; ++i) {
        const float a = 2.0f * kPi * float(i) / 12.0f;
        k.box(J, {fcos(a) * 1.5f, 0.225f, fsin(a) * 1.5f}, {0.12f, 0.008f, 0.035f},
              {0.0f, -a + kPi * 0.25f * float(i % 3), 0.0f});
    }
    k.glow(false);
    // The pedestal under the orb, its top well below the orb's lowest reach.
    k.col(stoneDark);
    k.cone(J, mat4(1.0f), 0.2f, 0.7f, 0.38f, 0.5f, 8);
    k.col(stone);
    lathe(k, mat4(1.0f), {{0.5f, 0.38f}, {0.55f, 0.46f}, {0.45f, 0.46f}}, 8, [&](int, int) { return stone; });
    k.glow(true).col(rune);
    k.cone(J, mat4(1.0f), 0.38f, 0.4f, 0.44f, 0.4f, 8);
    k.glow(false);
    // The standing stones.
    for (int i = 0; i < 8; ++i) {
        const float a = float(i) * kPi * 0.25f;
        const float h = 2.0f + 0.4f * fsin(2.3f * float(i));
        const vec3 at{fcos(a) * 3.0f, 0.1f, fsin(a) * 3.0f};
        // Local z faces the middle.
        const mat4 m = translate(at) * rotY(-a - kPi * 0.5f);
        k.col(i % 2 ? stone : stone * 0.92f);
        k.slabM(J, m, 0.0f, h - 0.2f, {0.36f, 0.24f}, {0.28f, 0.18f});
        k.col(stoneDark);
        k.slabM(J, m, h - 0.2f, h, {0.28f, 0.18f}, {0.12f, 0.08f});
        // A rune on the inner face: a stroke with two slanting bars.
        k.glow(true).col(rune);
        const float y = h * 0.55f, z = 0.215f;
        boxAt(k, m * translate({0.0f, y, z}), {0.03f, 0.3f, 0.02f});
        boxAt(k, m * translate({0.0f, y + 0.12f, z}) * rotZ(0.5f), {0.12f, 0.025f, 0.02f});
        boxAt(k, m * translate({0.0f, y - 0.14f, z}) * rotZ(-0.5f), {0.12f, 0.025f, 0.02f});
        k.glow(false);
    }
}

// ---------------------------------------------------------------------------------------------
// Portal frames.

using namespace engine::portal_frame;

std::vector<vec2> ellipse(float rx, float ry, float from, float to, int steps) {
    std::vector<vec2> p;
    for (int i = 0; i <= steps; ++i) {
        const float a = from + (to - from) * float(i) / float(steps);
        p.push_back({fcos(a) * rx, kArchY + fsin(a) * ry});
    }
    return p;
}

struct FrameLook {
    vec3 stone, stoneAlt, keystone, glow;
};

// Two posts of three blocks, an arch of nine blocks with a bigger keystone, a glowing inlay up
// the posts on both faces and glowing studs on the arch.
void portalFrame(Kit& k, const FrameLook& look) {
    const float postH = kArchY;
    for (int side = -1; side <= 1; side += 2) {
        const float cx = 0.5f * (kInnerX + kOuterX) * float(side), hw = 0.5f * (kOuterX - kInnerX);
        k.col(look.stoneAlt);
        k.box(J, {cx, kFootingY, 0.0f}, {hw + kFootingGrow, kFootingHalfY, kDepth + kFootingDeeper});
        for (int j = 0; j < 3; ++j) {
            const float y0 = kPostFoot + (postH - kPostFoot) * float(j) / 3.0f,
                        y1 = kPostFoot + (postH - kPostFoot) * float(j + 1) / 3.0f;
            k.col(j % 2 ? look.stoneAlt : look.stone);
            const float w = j == 1 ? hw * 0.92f : hw;
            k.box(J, {cx, 0.5f * (y0 + y1), 0.0f}, {w, 0.5f * (y1 - y0) - 0.01f, kDepth});
        }
        k.glow(true).col(look.glow);
        for (int f = -1; f <= 1; f += 2) {
            k.box(J, {cx, kPostFoot + 0.5f * (postH - kPostFoot), (kDepth + 0.01f) * float(f)},
                  {0.05f, 0.45f * (postH - kPostFoot), 0.012f});
        }
        k.glow(false);
    }
    constexpr int kBlocks = kArchBlocks;
    for (int b = 0; b < kBlocks; ++b) {
        const float a0 = kPi * float(b) / float(kBlocks), a1 = kPi * float(b + 1) / float(kBlocks);
        const bool key = b == kBlocks / 2;
        const float grow = key ? kKeystoneGrow : 0.0f;
        k.col(key ? look.keystone : (b % 2 ? look.stoneAlt : look.stone));
        archBand(k, mat4(1.0f), ellipse(kOuterX + grow, kOuterRise + grow, a0 + kBlockGap, a1 - kBlockGap, 3),
                 ellipse(kInnerX, kInnerRise, a0 + kBlockGap, a1 - kBlockGap, 3),
                 kDepth + (key ? kKeystoneDepth : 0.0f));
        const float am = 0.5f * (a0 + a1);
        const vec2 p = ellipse(0.5f * (kInnerX + kOuterX) + grow * 0.5f, 0.5f * (kInnerRise + kOuterRise) + grow * 0.5f,
                               am, am, 1)[0];
        k.glow(true).col(look.glow);
        for (int f = -1; f <= 1; f += 2) {
            const float z = (kDepth + (key ? 0.07f : 0.01f)) * float(f);
            if (key) {
                k.ball(J, {p.x, p.y, z}, {0.16f, 0.2f, 0.04f}, vec3(0.0f), 4, 6);
            } else if (b % 2 == 0) {
                k.box(J, {p.x, p.y, z}, {0.06f, 0.06f, 0.012f}, {0.0f, 0.0f, am});
            }
        }
        k.glow(false);
    }
}

// The light frame: warm sandstone with golden inlays and a sun crest over the keystone.
void portalFrameLight(Kit& k) {
    const FrameLook look{{0.66f, 0.61f, 0.53f}, {0.7f, 0.64f, 0.55f}, {0.75f, 0.68f, 0.56f}, {0.95f, 0.78f, 0.45f}};
    portalFrame(k, look);
    k.col(look.keystone);
    k.cone(J, translate({0.0f, kArchY + kOuterRise + kCrestLift, 0.0f}) * rotX(kPi * 0.5f), -0.12f, kSunRadius, 0.12f,
           kSunRadius, 12);
    k.glow(true).col(look.glow);
    k.cone(J, translate({0.0f, kArchY + kOuterRise + kCrestLift, 0.0f}) * rotX(kPi * 0.5f), 0.12f, 0.26f, 0.15f, 0.22f,
           12);
    k.cone(J, translate({0.0f, kArchY + kOuterRise + kCrestLift, 0.0f}) * rotX(-kPi * 0.5f), 0.12f, 0.26f, 0.15f, 0.22f,
           12);
    for (int i = 0; i < 7; ++i) {
        const float a = kPi * float(i + 1) / 8.0f;
        const vec3 c{0.0f, kArchY + kOuterRise + kCrestLift, 0.0f};
        spike(k, c + vec3(fcos(a) * kSunRadius, fsin(a) * kSunRadius, 0.0f),
              c + vec3(fcos(a) * kSunRayEnd, fsin(a) * kSunRayEnd, 0.0f), 0.07f, 0.0f, 4, {0, 0, 1});
    }
    k.glow(false);
}

// The dark frame: violet-grey stone with violet inlays, a horned keystone and spires on the posts.
void portalFrameDark(Kit& k) {
    const FrameLook look{
        {0.36f, 0.33f, 0.4f}, {0.3312f, 0.3036f, 0.368f}, {0.396f, 0.363f, 0.44f}, {0.7f, 0.35f, 1.0f}};
    portalFrame(k, look);
    k.col(look.keystone);
    for (int side = -1; side <= 1; side += 2) {
        const vec3 base{kHornX * float(side), kArchY + kOuterRise + kHornLift, 0.0f};
        spike(k, base, base + vec3(kHornBend * float(side), kHornBendUp, 0.0f), kHornRadius, 0.06f, 6);
        spike(k, base + vec3(kHornBend * float(side), kHornBendUp, 0.0f),
              base + vec3(kHornTipX * float(side), kHornTipUp, 0.0f), 0.06f, 0.0f, 6);
    }
    for (int side = -1; side <= 1; side += 2) {
        const float x = kButtressX * float(side);
        k.col(look.stoneAlt);
        k.box(J, {x, kButtressY, 0.0f}, {kButtressHalfX, kButtressHalfY, kButtressHalfZ});
        k.cone(J, translate({x, kButtressSpireY, 0.0f}) * rotY(kPi * 0.25f), 0.0f, kButtressSpireRadius,
               kButtressSpireHeight, 0.0f, 4);
        k.glow(true).col(look.glow);
        k.box(J, {x + 0.17f * float(side), kButtressY, 0.0f}, {0.012f, 1.2f, 0.06f});
        k.glow(false);
    }
}

const PropModel kShrineModels[] = {
    {"models/props/shrine_blood.glb", shrineBlood},         {"models/props/shrine_combat.glb", shrineCombat},
    {"models/props/shrine_challenge.glb", shrineChallenge}, {"models/props/teleporter.glb", teleporter},
    {"models/props/portal_frame.glb", portalFrameLight},    {"models/props/portal_frame_dark.glb", portalFrameDark},
};

}  // namespace

QV_ASSET_GENERATOR(models_props_shrines) { return writePropModels(ctx, kShrineModels, std::size(kShrineModels)); }

}  // namespace assetgen::models::props
