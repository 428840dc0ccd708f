// The four landmarks of the burnt lands, large named models a hero discovers from afar: the burnt
// watchtower, the demon skull, the obsidian spire and the great brazier, charred and black with
// fire glowing in them. Each stands within its collider circle at the foot (parts above head
// height may reach further) and inside the sphere the game tests for visibility (centre 8 above
// the base, radius 12).
#include <iterator>

#include "tools/assetgen/models/props_common.h"

namespace assetgen::models::props {
namespace {

// The burnt watchtower: four charred legs leaning in from a 4-unit square to a platform at 7.5,
// cross braces, a ladder at the front, a broken parapet, a signal fire still burning on the
// platform, the roof down to a few rafters and a tattered banner.
void watchtower(Kit& k) {
    const vec3 wood{0.16f, 0.12f, 0.1f}, woodLight{0.26f, 0.19f, 0.14f};
    const float foot = 2.0f, headXZ = 1.7f, deck = 7.5f;
    for (int i = 0; i < 4; ++i) {
        const float sx = (i & 1) ? 1.0f : -1.0f, sz = (i & 2) ? 1.0f : -1.0f;
        k.col(kAsh);
        k.box(J, {foot * sx, 0.2f, foot * sz}, {0.38f, 0.3f, 0.38f});
        k.col(i % 2 ? kChar : wood);
        k.seg(J, {foot * sx, 0.3f, foot * sz}, {headXZ * sx, deck + 1.2f, headXZ * sz}, 0.3f, 0.24f, 6);
    }
    // Braces on each side at two levels.
    k.col(woodLight);
    for (int side = 0; side < 4; ++side) {
        const mat4 m = rotY(kPi * 0.5f * float(side));
        for (int level = 0; level < 2; ++level) {
            const float y0 = 1.0f + 3.2f * float(level), y1 = y0 + 3.0f;
            const float w0 = foot + (headXZ - foot) * (y0 / deck), w1 = foot + (headXZ - foot) * (y1 / deck);
            if (side == 1 && level == 0) continue;
            bar(k, apply(m, {-w0, y0, w0}), apply(m, {w1, y1, w1}), 0.09f, 0.09f,
                apply(m, {0, 0, 1}) - apply(m, vec3(0.0f)));
            if (side != 2)
                bar(k, apply(m, {w0, y0, w0}), apply(m, {-w1 * 0.6f, y0 + 1.9f, w1}), 0.09f, 0.09f,
                    apply(m, {0, 0, 1}) - apply(m, vec3(0.0f)));
        }
    }
    // The platform of planks, some missing, and its parapet.
    for (int i = 0; i < 9; ++i) {
        if (i == 6) continue;
        const float z = -1.9f + 0.475f * float(i);
        k.col(i % 2 ? wood : woodLight);
        k.box(J, {0.0f, deck, z}, {2.05f - (i == 2 ? 0.6f : 0.0f), 0.08f, 0.22f});
    }
    for (int side = 0; side < 4; ++side) {
        const mat4 m = rotY(kPi * 0.5f * float(side));
        for (int i = 0; i < 5; ++i) {
            const float h = 0.5f + 0.7f * hash01(950u + std::uint32_t(side), std::uint32_t(i));
            const float x = -1.6f + 0.8f * float(i);
            k.col(i % 2 ? kChar : wood);
            k.box(J, apply(m, {x, deck + 0.08f + h * 0.5f, 2.0f}), {0.38f, h * 0.5f, 0.06f},
                  {0.0f, kPi * 0.5f * float(side), 0.0f});
        }
    }
    // The ladder at the front.
    k.col(woodLight);
    for (int side = -1; side <= 1; side += 2)
        bar(k, {0.35f * float(side), 0.0f, 2.75f}, {0.35f * float(side), deck, 2.1f}, 0.05f, 0.05f, {0, 0, 1});
    for (int i = 0; i < 11; ++i) {
        const float t = (float(i) + 0.5f) / 11.0f;
        if (i == 4) continue;
        k.box(J, {0.0f, deck * t, 2.75f - 0.65f * t}, {0.35f, 0.035f, 0.035f});
    }
    // What is left of the roof: corner posts, rafters to a broken peak, a banner pole.
    k.col(kChar);
    for (int i = 0; i < 4; ++i) {
        const float sx = (i & 1) ? 1.0f : -1.0f, sz = (i & 2) ? 1.0f : -1.0f;
        const float top = i == 3 ? 9.0f : 9.8f;
        k.box(J, {headXZ * sx, 0.5f * (deck + top), headXZ * sz}, {0.12f, 0.5f * (top - deck), 0.12f});
        if (i != 3) bar(k, {headXZ * sx, 9.8f, headXZ * sz}, {0.25f * sx, 11.3f, 0.25f * sz}, 0.08f, 0.08f, {0, 1, 0});
    }
    k.col(wood);
    bar(k, {-1.0f, deck + 0.1f, -1.0f}, {-1.0f, 12.6f, -1.0f}, 0.05f, 0.05f, {0, 0, 1});
    k.col({0.45f, 0.1f, 0.08f});
    plate(k, translate({-1.0f, 0.0f, -1.0f}) * rotY(0.5f),
          {{0.0f, 12.5f}, {1.3f, 12.3f}, {1.0f, 11.9f}, {1.35f, 11.6f}, {0.0f, 11.5f}}, 0.02f);
    // The signal fire in an iron basket and embers along the charred parts.
    k.col(kIron);
    lathe(k, translate({0.6f, deck + 0.08f, 0.3f}), {{0.15f, 0.0f}, {0.5f, 0.35f}, {0.55f, 0.45f}}, 8,
          [](int, int) { return kIron; });
    flame(k, {0.6f, deck + 0.45f, 0.3f}, 0.45f, 1.5f, {1.0f, 0.55f, 0.18f}, {1.0f, 0.85f, 0.4f});
    embers(k, {0.0f, 0.05f, 0.0f}, 2.0f, 960u);
    k.glow(true).col({1.0f, 0.55f, 0.18f});
    k.box(J, {-1.85f, 3.5f, 1.85f}, {0.1f, 0.3f, 0.1f}, {0.0f, 0.8f, 0.1f});
    k.box(J, {1.8f, 5.8f, -1.8f}, {0.1f, 0.25f, 0.1f}, {0.0f, 0.8f, -0.1f});
    k.glow(false);
}

// The demon skull: a skull of ash-pale rock 8 wide, its jaw sunk in the ground, facing +z: deep
// black eye sockets with fire burning in them, a nose hole, rows of teeth over a jaw full of
// glowing lava, two dark horns sweeping up from its temples, lava cracks over the crown.
void demonSkull(Kit& k) {
    RockStyle skull;
    skull.colours = {{0.5f, 0.45f, 0.4f}, {0.44f, 0.39f, 0.35f}, {0.55f, 0.5f, 0.44f}};
    skull.rough = 0.05f;
    skull.rings = 8;
    skull.sides = 14;
    skull.floorY = 0.0f;
    rock(k, {0.0f, 3.8f, -0.8f}, {3.9f, 4.6f, 4.3f}, 0.0f, 1001u, skull);
    RockStyle bone = skull;
    bone.rings = 5;
    bone.sides = 9;
    rock(k, {0.0f, 5.25f, 2.75f}, {3.0f, 0.5f, 0.95f}, 0.0f, 1002u, bone);
    for (int side = -1; side <= 1; side += 2)
        rock(k, {2.45f * float(side), 3.0f, 2.45f}, {1.1f, 0.95f, 1.25f}, 0.0f, 1003u + std::uint32_t(side + 1), bone);
    rock(k, {0.0f, 2.35f, 2.9f}, {2.3f, 0.8f, 1.5f}, 0.0f, 1006u, bone);
    rock(k, {0.0f, 0.35f, 2.8f}, {2.6f, 0.95f, 1.8f}, 0.0f, 1007u, bone);
    k.glow(true).col(kEmber);
    k.cone(J, translate({0.0f, 1.0f, 3.1f}), 0.0f, 1.9f, 0.1f, 1.8f, 12);
    k.glow(false);
    // Eye sockets and the nose hole, black, the eyes burning deep inside.
    k.col(kHole);
    for (int side = -1; side <= 1; side += 2) {
        k.ball(J, {1.4f * float(side), 4.15f, 3.05f}, {1.0f, 0.95f, 0.8f}, vec3(0.0f), 5, 10);
    }
    plate(k, translate({0.0f, 0.0f, 3.75f}) * rotX(-0.3f),
          {{-0.5f, 2.95f}, {0.5f, 2.95f}, {0.15f, 3.75f}, {-0.15f, 3.75f}}, 0.25f);
    k.glow(true);
    for (int side = -1; side <= 1; side += 2) {
        k.col({1.0f, 0.5f, 0.15f});
        k.ball(J, {1.4f * float(side), 4.1f, 3.6f}, {0.45f, 0.42f, 0.25f}, vec3(0.0f), 4, 8);
        k.col({1.0f, 0.86f, 0.4f});
        k.ball(J, {1.4f * float(side), 4.1f, 3.78f}, {0.2f, 0.19f, 0.1f}, vec3(0.0f), 3, 6);
    }
    k.glow(false);
    // Teeth along both jaws, two long fangs among the upper ones.
    const vec3 tooth{0.78f, 0.72f, 0.6f};
    k.col(tooth);
    for (int i = 0; i < 8; ++i) {
        const float x = -1.75f + 0.5f * float(i);
        const float z = 4.25f - 0.14f * x * x;
        const bool fang = i == 1 || i == 6;
        k.slab(J, x, z, 1.55f - (fang ? 0.55f : 0.05f), 1.75f, {0.16f, 0.12f}, {0.2f, 0.15f});
        if (fang) spike(k, {x, 1.05f, z}, {x, 0.55f, z + 0.05f}, 0.16f, 0.0f, 5);
        k.slab(J, x + 0.2f, z - 0.1f, 1.1f, 1.35f, {0.17f, 0.12f}, {0.13f, 0.1f});
    }
    // The horns: three bending segments from each temple.
    const vec3 horn{0.24f, 0.19f, 0.16f}, hornTip{0.42f, 0.36f, 0.3f};
    for (int side = -1; side <= 1; side += 2) {
        const float s = float(side);
        const vec3 p0{3.1f * s, 6.0f, 0.2f}, p1{4.5f * s, 7.0f, -0.2f}, p2{5.1f * s, 8.8f, -0.8f},
            p3{4.8f * s, 10.6f, -1.4f};
        k.col(horn);
        k.seg(J, p0, p1, 0.8f, 0.62f, 8);
        k.seg(J, p1, p2, 0.62f, 0.4f, 8);
        k.col(hornTip);
        k.seg(J, p2, p3, 0.4f, 0.0f, 8);
    }
    // Lava cracks over the crown.
    k.glow(true).col(kEmber);
    for (int i = 0; i < 6; ++i) {
        const float a = -0.9f + 0.36f * float(i);
        const vec3 n = glm::normalize(vec3(fsin(a) * 0.6f, 0.75f, fcos(a) * 0.3f - 0.2f));
        const vec3 p = vec3(0.0f, 3.8f, -0.8f) + n * vec3(3.9f, 4.6f, 4.3f);
        k.box(J, p, {0.1f, 0.08f, 0.6f}, {0.3f, a, 0.2f});
    }
    k.glow(false);
}

// The obsidian spire: a cluster of black glassy crystals, the tallest 17 high and leaning, with
// lava veins glowing up their faces and a ring of lava cracks at the foot.
void obsidianSpire(Kit& k) {
    const vec3 glass{0.1f, 0.08f, 0.12f}, sheen{0.26f, 0.22f, 0.32f}, lava{1.0f, 0.5f, 0.15f};
    struct Shard {
        vec3 base, tip;
        float r;
    };
    const Shard shards[] = {
        {{0.0f, -0.15f, 0.0f}, {0.4f, 17.0f, -0.3f}, 1.9f}, {{1.9f, -0.15f, 1.0f}, {3.0f, 7.5f, 1.9f}, 0.9f},
        {{-1.6f, -0.15f, 1.4f}, {-2.8f, 6.2f, 2.4f}, 0.8f}, {{-1.4f, -0.15f, -1.8f}, {-2.5f, 9.5f, -2.8f}, 1.0f},
        {{1.5f, -0.15f, -1.6f}, {2.4f, 5.0f, -2.8f}, 0.7f}, {{0.2f, -0.15f, 2.3f}, {0.5f, 3.6f, 3.3f}, 0.55f}};
    for (std::size_t i = 0; i < std::size(shards); ++i) {
        const Shard& s = shards[i];
        const vec3 d = s.tip - s.base;
        const mat4 m = frame(s.base, d, {1, 0, 0}) * rotY(0.4f * float(i));
        const float len = glm::length(d);
        lathe(k, m, {{s.r, 0.0f}, {s.r * 0.85f, len * 0.55f}, {s.r * 0.45f, len * 0.85f}, {0.0f, len}}, 6,
              [&](int side, int band) { return (side + band) % 3 == 0 ? sheen : glass; });
        // A lava vein up one face.
        k.glow(true).col(lava);
        for (int v = 0; v < 4; ++v) {
            const float t0 = 0.1f + 0.18f * float(v), t1 = t0 + 0.17f;
            const float r0 = s.r * (1.0f - 0.3f * t0 / 0.55f), r1 = s.r * (1.0f - 0.3f * t1 / 0.55f);
            const float off = (v % 2 ? 0.15f : -0.15f);
            const vec3 a = apply(m, {off * r0, len * t0, r0 * 0.92f}), b = apply(m, {-off * r1, len * t1, r1 * 0.92f});
            bar(k, a, b, 0.1f + 0.04f * s.r, 0.05f, apply(m, {0, 0, 1}) - apply(m, vec3(0.0f)));
        }
        k.glow(false);
    }
    // Lava cracks in the ground round the foot and black rubble.
    k.glow(true).col(lava);
    for (int i = 0; i < 10; ++i) {
        const float a = 2.0f * kPi * float(i) / 10.0f + 0.2f;
        const float r = 2.6f + 0.5f * hash01(1100u, std::uint32_t(i));
        k.box(J, {fcos(a) * r, 0.02f, fsin(a) * r}, {0.08f, 0.03f, 0.5f}, {0.0f, -a + 0.3f, 0.0f});
    }
    k.glow(false);
    RockStyle rubble;
    rubble.colours = {glass, sheen};
    rubble.rings = 3;
    rubble.sides = 5;
    rubble.rough = 0.3f;
    rubble.floorY = 0.0f;
    for (int i = 0; i < 5; ++i) {
        const float a = 2.0f * kPi * float(i) / 5.0f + 0.9f;
        rock(k, {fcos(a) * 2.9f, 0.1f, fsin(a) * 2.9f}, {0.4f, 0.3f, 0.35f}, a, 1110u + std::uint32_t(i), rubble);
    }
}

// The great brazier: a stepped octagonal base 6 across, a column and three curved iron legs
// holding a wide bowl at 4.4 full of glowing coals, flames rising to 8, skulls on the rim.
void greatBrazier(Kit& k) {
    k.col(kSoot);
    k.cone(J, mat4(1.0f), -0.05f, 3.0f, 0.35f, 2.95f, 8);
    k.col(kAsh);
    k.cone(J, mat4(1.0f), 0.35f, 2.5f, 0.7f, 2.45f, 8);
    k.col(kSoot);
    lathe(k, mat4(1.0f), {{1.0f, 0.7f}, {0.6f, 1.2f}, {0.55f, 2.6f}, {0.8f, 3.1f}}, 8,
          [](int side, int) { return side % 2 ? kSoot : kAsh; });
    k.col(kIron);
    for (int i = 0; i < 3; ++i) {
        const float a = 2.0f * kPi * float(i) / 3.0f + kPi / 6.0f;
        const vec3 out(fcos(a), 0.0f, fsin(a));
        k.seg(J, out * 2.2f + vec3(0.0f, 0.7f, 0.0f), out * 2.5f + vec3(0.0f, 2.2f, 0.0f), 0.2f, 0.17f, 6);
        k.seg(J, out * 2.5f + vec3(0.0f, 2.2f, 0.0f), out * 2.5f + vec3(0.0f, 4.3f, 0.0f), 0.17f, 0.14f, 6);
        k.ball(J, out * 2.2f + vec3(0.0f, 0.75f, 0.0f), vec3(0.28f), vec3(0.0f), 4, 6);
    }
    const vec3 ironLight{0.32f, 0.3f, 0.3f};
    lathe(k, mat4(1.0f), {{0.7f, 3.0f}, {1.8f, 3.45f}, {2.55f, 4.1f}, {2.75f, 4.45f}, {2.6f, 4.5f}}, 16,
          [&](int side, int band) { return band == 3 ? ironLight : (side % 2 ? kIron : kIron * 1.2f); });
    // Coals and the fire.
    k.glow(true).col(kEmber);
    k.cone(J, mat4(1.0f), 4.3f, 2.55f, 4.42f, 2.4f, 16);
    k.glow(false);
    RockStyle coal;
    coal.colours = {kChar, kSoot};
    coal.rings = 3;
    coal.sides = 5;
    coal.rough = 0.3f;
    for (int i = 0; i < 7; ++i) {
        const float a = 2.0f * kPi * float(i) / 7.0f;
        rock(k, {fcos(a) * 1.7f, 4.45f, fsin(a) * 1.7f}, {0.35f, 0.2f, 0.3f}, a, 1200u + std::uint32_t(i), coal);
    }
    const vec3 flameOuter{1.0f, 0.55f, 0.18f}, flameInner{1.0f, 0.86f, 0.42f};
    flame(k, {0.0f, 4.4f, 0.0f}, 1.7f, 3.6f, flameOuter, flameInner);
    for (int i = 0; i < 5; ++i) {
        const float a = 2.0f * kPi * float(i) / 5.0f + 0.5f;
        const float h = 1.6f + 0.8f * hash01(1210u, std::uint32_t(i));
        flame(k, {fcos(a) * 1.45f, 4.4f, fsin(a) * 1.45f}, 0.7f, h, flameOuter, flameInner);
    }
    // Skulls on the rim, facing out.
    for (int i = 0; i < 4; ++i) {
        const float a = kPi * 0.5f * float(i) + kPi * 0.25f;
        const vec3 out(fcos(a), 0.0f, fsin(a));
        const vec3 c = out * 2.8f + vec3(0.0f, 4.2f, 0.0f);
        k.col(kBone);
        k.ball(J, c, {0.3f, 0.28f, 0.3f}, vec3(0.0f), 5, 8);
        k.col(kHole);
        const vec3 side = glm::normalize(glm::cross(vec3(0, 1, 0), out));
        for (int e = -1; e <= 1; e += 2)
            k.ball(J, c + out * 0.24f + side * (0.11f * float(e)), vec3(0.07f), vec3(0.0f), 3, 5);
    }
}

const PropModel kBurntLandmarks[] = {
    {"models/props/lm_watchtower.glb", watchtower},
    {"models/props/lm_skull_rock.glb", demonSkull},
    {"models/props/lm_obsidian_spire.glb", obsidianSpire},
    {"models/props/lm_brazier.glb", greatBrazier},
};

}  // namespace

QV_ASSET_GENERATOR(models_props_landmarks_burnt) {
    return writePropModels(ctx, kBurntLandmarks, std::size(kBurntLandmarks));
}

}  // namespace assetgen::models::props
