// The four landmarks of the graveyard stages, large named models a hero discovers from afar: the
// bell tower, the weeping angel and the ghostly obelisk glow ghostly green-blue, the hanging
// tree's lanterns warm. Each stands within its collider circle at the foot (parts above head
// height may reach further) and inside the sphere the game tests for visibility (centre 8 above
// the base, radius 12).
#include <iterator>

#include "tools/assetgen/models/props_common.h"

namespace assetgen::models::props {
namespace {

// The bell tower: a square stone tower 4.8 wide on a plinth, an open belfry with a bronze bell
// and a ghostly light, a slate spire to 18.6 with an iron cross.
void bellTower(Kit& k) {
    const vec3 slate{0.24f, 0.25f, 0.3f}, bronze{0.62f, 0.45f, 0.22f};
    k.col(kStoneDark);
    k.box(J, {0.0f, 0.2f, 0.0f}, {2.4f, 0.3f, 2.4f});
    k.col(kStone);
    k.slab(J, 0.0f, 0.0f, 0.5f, 10.5f, {2.05f, 2.05f}, {1.85f, 1.85f});
    k.col(kStoneLight);
    for (int i = 0; i < 4; ++i) {
        const float x = (i & 1) ? 1.95f : -1.95f, z = (i & 2) ? 1.95f : -1.95f;
        k.slab(J, x, z, 0.5f, 7.0f, {0.36f, 0.36f}, {0.2f, 0.2f});
    }
    for (float y : {4.0f, 7.5f}) k.box(J, {0.0f, y, 0.0f}, {2.06f - 0.03f * y, 0.12f, 2.06f - 0.03f * y});
    // The door, slit windows glowing faintly, the belfry floor.
    k.col(kHole);
    k.box(J, {0.0f, 1.5f, 2.05f}, {0.6f, 1.0f, 0.04f});
    plate(k, translate({0.0f, 0.0f, 2.05f}), arc({0.0f, 2.5f}, 0.6f, 0.0f, kPi, 6), 0.04f);
    k.col(kIron);
    k.box(J, {0.0f, 1.5f, 2.08f}, {0.5f, 0.03f, 0.02f});
    for (int face = 0; face < 4; ++face) {
        const mat4 m = rotY(kPi * 0.5f * float(face));
        k.glow(true).col(kGhost * 0.8f);
        k.box(J, apply(m, {0.0f, 6.0f, 1.93f}), {0.14f, 0.55f, 0.03f}, {0.0f, kPi * 0.5f * float(face), 0.0f});
        k.glow(false).col(kStoneDark);
        k.box(J, apply(m, {0.0f, 6.6f, 1.95f}), {0.24f, 0.08f, 0.04f}, {0.0f, kPi * 0.5f * float(face), 0.0f});
    }
    k.col(kStoneDark);
    k.box(J, {0.0f, 10.65f, 0.0f}, {2.0f, 0.15f, 2.0f});
    // Belfry: corner pillars with arches on every side.
    k.col(kStone);
    for (int i = 0; i < 4; ++i) {
        const float x = (i & 1) ? 1.6f : -1.6f, z = (i & 2) ? 1.6f : -1.6f;
        k.box(J, {x, 12.0f, z}, {0.32f, 1.2f, 0.32f});
    }
    for (int face = 0; face < 4; ++face) {
        const mat4 m = rotY(kPi * 0.5f * float(face)) * translate({0.0f, 0.0f, 1.6f});
        archBand(k, m, arc({0.0f, 12.4f}, 1.6f, 0.0f, kPi, 8), arc({0.0f, 12.4f}, 1.28f, 0.0f, kPi, 8), 0.25f);
    }
    k.col(kStoneDark);
    k.box(J, {0.0f, 14.15f, 0.0f}, {2.1f, 0.18f, 2.1f});
    // The bell and the ghost light under it.
    k.col(bronze);
    lathe(k, mat4(1.0f), {{0.8f, 11.4f}, {0.72f, 11.55f}, {0.55f, 12.1f}, {0.45f, 12.7f}, {0.2f, 12.9f}}, 12,
          [&](int side, int band) { return band < 0 ? kHole : (side % 2 ? bronze : bronze * 0.85f); });
    k.col(kIron);
    k.box(J, {0.0f, 13.3f, 0.0f}, {1.5f, 0.1f, 0.1f});
    k.box(J, {0.0f, 13.05f, 0.0f}, {0.06f, 0.2f, 0.06f});
    k.glow(true).col(kGhost);
    k.ball(J, {0.0f, 11.35f, 0.0f}, {0.3f, 0.3f, 0.3f}, vec3(0.0f), 5, 8);
    k.glow(false);
    // The spire and its cross.
    k.col(slate);
    k.cone(J, rotY(kPi * 0.25f), 14.33f, 2.8f, 17.9f, 0.0f, 4);
    k.col(kIron);
    bar(k, {0.0f, 17.6f, 0.0f}, {0.0f, 18.9f, 0.0f}, 0.06f, 0.06f, {0, 0, 1});
    bar(k, {-0.35f, 18.5f, 0.0f}, {0.35f, 18.5f, 0.0f}, 0.06f, 0.06f, {0, 0, 1});
    RockStyle rubble;
    rubble.colours = {kStone, kStoneDark};
    rubble.rings = 3;
    rubble.sides = 5;
    rubble.floorY = 0.0f;
    rock(k, {2.3f, 0.1f, 1.4f}, {0.35f, 0.25f, 0.3f}, 0.2f, 801u, rubble);
    rock(k, {-1.6f, 0.1f, 2.3f}, {0.3f, 0.2f, 0.28f}, 1.0f, 802u, rubble);
}

// The weeping angel: a winged figure 5 high on an octagonal pedestal, its face hidden in its
// hands, a faint ghostly halo and glowing tears.
void weepingAngel(Kit& k) {
    const vec3 marble{0.6f, 0.59f, 0.58f}, marbleDark{0.48f, 0.47f, 0.47f};
    k.col(kStoneDark);
    k.cone(J, mat4(1.0f), -0.05f, 3.3f, 0.4f, 3.2f, 8);
    k.col(kStone);
    k.cone(J, mat4(1.0f), 0.4f, 2.7f, 0.8f, 2.6f, 8);
    k.cone(J, mat4(1.0f), 0.8f, 1.9f, 2.8f, 1.8f, 8);
    k.col(kStoneDark);
    k.cone(J, mat4(1.0f), 2.8f, 2.15f, 3.1f, 2.1f, 8);
    k.glow(true).col(kGhost * 0.85f);
    k.box(J, {0.0f, 1.8f, 1.72f}, {0.7f, 0.05f, 0.03f});
    k.box(J, {0.0f, 1.55f, 1.72f}, {0.45f, 0.04f, 0.03f});
    k.glow(false).col(kMoss);
    k.box(J, {1.2f, 1.3f, 1.3f}, {0.3f, 0.5f, 0.05f}, {0.0f, kPi * 0.25f, 0.0f});
    k.box(J, {-1.6f, 0.55f, -1.2f}, {0.5f, 0.15f, 0.3f});
    // The robe in folds, the torso, the bowed head.
    lathe(k, translate({0.0f, 3.1f, 0.0f}), {{1.1f, 0.0f}, {0.85f, 1.5f}, {0.6f, 3.0f}}, 12,
          [&](int side, int band) { return band < 0 ? marbleDark : (side % 2 ? marble : marbleDark); });
    k.col(marble);
    k.slab(J, 0.0f, 0.0f, 6.0f, 7.3f, {0.55f, 0.38f}, {0.66f, 0.42f});
    k.ball(J, {0.0f, 7.35f, 0.0f}, {0.7f, 0.3f, 0.42f}, vec3(0.0f), 4, 10);
    k.seg(J, {0.0f, 7.4f, 0.05f}, {0.0f, 7.65f, 0.2f}, 0.2f, 0.2f, 8);
    k.ball(J, {0.0f, 7.9f, 0.3f}, {0.38f, 0.45f, 0.4f}, {0.45f, 0.0f, 0.0f}, 6, 10);
    k.col(marbleDark);
    k.shell(J, {0.0f, 7.95f, 0.25f}, {0.44f, 0.5f, 0.45f},
            [](float h, float a) { return h > -0.2f && std::abs(a) > 1.0f; }, {0.45f, 0.0f, 0.0f});
    // Arms raised, hands over the face.
    k.col(marble);
    for (int side = -1; side <= 1; side += 2) {
        const float s = float(side);
        const vec3 shoulder{0.62f * s, 7.2f, 0.05f}, elbow{0.55f * s, 6.6f, 0.65f}, hand{0.17f * s, 7.75f, 0.72f};
        k.seg(J, shoulder, elbow, 0.2f, 0.16f, 8);
        k.seg(J, elbow, hand, 0.16f, 0.12f, 8);
        k.ball(J, hand, {0.16f, 0.22f, 0.1f}, {0.3f, 0.0f, -0.3f * s}, 4, 8);
    }
    // Wings from the shoulder blades, swept up and back, feathers along the lower edge.
    for (int side = -1; side <= 1; side += 2) {
        const float s = float(side);
        const mat4 m = translate({0.35f * s, 7.0f, -0.45f}) * rotY(0.8f * s) * scale({s, 1.0f, 1.0f});
        k.col(marble);
        plate(k, m,
              {{0.0f, 0.0f},
               {0.6f, 0.8f},
               {1.5f, 1.9f},
               {2.4f, 2.6f},
               {2.9f, 2.4f},
               {2.6f, 0.6f},
               {2.2f, -1.2f},
               {1.6f, -1.9f},
               {0.9f, -1.6f},
               {0.3f, -0.7f}},
              0.07f);
        k.col(marbleDark);
        for (int f = 0; f < 5; ++f) {
            const float t = float(f) / 4.0f;
            const vec2 root{0.5f + 1.6f * t, -0.3f - 0.6f * t};
            const vec2 tip{0.9f + 1.6f * t, -1.4f - 1.0f * t + 0.6f * t * t};
            plate(k, m * translate({0.0f, 0.0f, 0.06f}),
                  {root + vec2(-0.15f, 0.0f), root + vec2(0.15f, 0.0f), tip + vec2(0.08f, 0.1f), tip}, 0.03f);
        }
    }
    // Halo and tears.
    k.glow(true).col(kGhost);
    archBand(k, translate({0.0f, 8.6f, 0.05f}) * rotX(-1.2f), arc({0.0f, 0.0f}, 0.5f, 0.0f, 2.0f * kPi, 16),
             arc({0.0f, 0.0f}, 0.42f, 0.0f, 2.0f * kPi, 16), 0.03f);
    for (int side = -1; side <= 1; side += 2) {
        k.box(J, {0.22f * float(side), 7.35f, 0.72f}, {0.025f, 0.16f, 0.02f});
        k.ball(J, {0.22f * float(side), 6.95f, 0.75f}, vec3(0.05f), vec3(0.0f), 3, 5);
    }
    k.glow(false);
}

// The ghostly obelisk: a dark needle 11 high on three steps and a plinth, glowing runes up its
// faces, a floating crystal over its tip and stones drifting round it.
void obelisk(Kit& k) {
    const vec3 dark{0.24f, 0.26f, 0.3f}, darker{0.17f, 0.18f, 0.22f};
    const float steps[3] = {2.3f, 1.9f, 1.5f};
    for (int i = 0; i < 3; ++i) {
        k.col(i % 2 ? kStone : kStoneDark);
        k.box(J, {0.0f, 0.2f + 0.4f * float(i), 0.0f}, {steps[i], 0.2f, steps[i]});
    }
    k.col(darker);
    k.box(J, {0.0f, 1.9f, 0.0f}, {1.1f, 0.7f, 1.1f});
    k.col(dark);
    k.slab(J, 0.0f, 0.0f, 2.6f, 12.5f, {0.8f, 0.8f}, {0.48f, 0.48f});
    k.col(darker);
    k.cone(J, rotY(kPi * 0.25f), 12.5f, 0.68f, 13.6f, 0.0f, 4);
    k.glow(true).col(kGhost);
    for (int face = 0; face < 4; ++face) {
        const float yaw = kPi * 0.5f * float(face);
        const mat4 m = rotY(yaw);
        k.box(J, apply(m, {0.0f, 1.9f, 1.11f}), {0.5f, 0.35f, 0.02f}, {0.0f, yaw, 0.0f});
        for (int i = 0; i < 9; ++i) {
            const float y = 3.3f + 1.0f * float(i);
            const float half = 0.8f - (0.32f * (y - 2.6f) / 9.9f);
            const float w = 0.1f + 0.12f * hash01(900u + std::uint32_t(face), std::uint32_t(i));
            k.box(J, apply(m, {0.0f, y, half + 0.012f}), {w, 0.16f, 0.02f}, {0.0f, yaw, 0.0f});
            k.box(J, apply(m, {0.0f, y + 0.3f, half - 0.003f}), {0.03f, 0.1f, 0.02f}, {0.0f, yaw, 0.0f});
        }
    }
    k.col(kGhost);
    k.cone(J, translate({0.0f, 14.4f, 0.0f}), -0.55f, 0.0f, 0.0f, 0.32f, 6);
    k.cone(J, translate({0.0f, 14.4f, 0.0f}), 0.0f, 0.32f, 0.55f, 0.0f, 6);
    k.glow(false);
    RockStyle drift;
    drift.colours = {dark, darker};
    drift.rings = 3;
    drift.sides = 5;
    drift.rough = 0.3f;
    for (int i = 0; i < 4; ++i) {
        const float a = 2.0f * kPi * float(i) / 4.0f + 0.6f;
        rock(k, {fcos(a) * 1.9f, 6.0f + 1.3f * float(i), fsin(a) * 1.9f}, {0.3f, 0.25f, 0.28f}, a,
             910u + std::uint32_t(i), drift);
    }
}

// The hanging tree: a huge dead oak, its trunk 2.5 across at the foot, long limbs reaching 6
// out; two nooses hang from one limb and two lanterns from others.
void hangingTree(Kit& k) {
    const vec3 bark{0.28f, 0.24f, 0.21f}, barkDark{0.2f, 0.17f, 0.15f}, rope{0.62f, 0.5f, 0.32f};
    const vec3 spine[] = {
        {0.0f, 0.0f, 0.0f}, {0.2f, 2.5f, 0.1f}, {-0.15f, 5.0f, 0.2f}, {0.1f, 7.2f, -0.1f}, {0.0f, 9.5f, 0.0f}};
    const float radii[] = {1.2f, 0.95f, 0.75f, 0.5f, 0.15f};
    for (int i = 0; i < 4; ++i) {
        k.col(i % 2 ? barkDark : bark);
        k.seg(J, spine[i], spine[i + 1], radii[i], radii[i + 1], 9);
    }
    k.col(barkDark);
    for (int i = 0; i < 6; ++i) {
        const float a = 2.0f * kPi * (float(i) + 0.3f) / 6.0f;
        const vec3 out(fcos(a), 0.0f, fsin(a));
        spike(k, out * 0.6f + vec3(0.0f, 1.1f, 0.0f), out * 1.75f + vec3(0.0f, -0.05f, 0.0f), 0.38f, 0.06f, 6);
    }
    // Limbs: each two segments bending up, with a fork.
    struct Limb {
        float height, angle, reach, rise;
    };
    const Limb limbs[] = {{5.4f, 0.0f, 5.2f, 1.0f},
                          {6.2f, 2.2f, 4.2f, 2.0f},
                          {6.8f, 3.9f, 4.4f, 1.6f},
                          {7.6f, 5.2f, 3.4f, 2.2f},
                          {8.3f, 1.2f, 2.6f, 2.0f}};
    for (std::size_t i = 0; i < std::size(limbs); ++i) {
        const Limb& l = limbs[i];
        const vec3 dir(fcos(l.angle), 0.0f, fsin(l.angle));
        const vec3 from{0.0f, l.height, 0.0f};
        const vec3 mid = from + dir * (l.reach * 0.55f) + vec3(0.0f, l.rise * 0.25f, 0.0f);
        const vec3 end = from + dir * l.reach + vec3(0.0f, l.rise, 0.0f);
        k.col(bark);
        k.seg(J, from, mid, 0.42f, 0.28f, 7);
        k.seg(J, mid, end, 0.28f, 0.05f, 6);
        k.col(barkDark);
        const vec3 side = glm::normalize(glm::cross(dir, vec3(0, 1, 0)));
        k.seg(J, mid, mid + (dir * 0.6f + side * 0.7f + vec3(0.0f, 0.9f, 0.0f)) * 1.6f, 0.16f, 0.03f, 5);
        k.seg(J, end - dir * 0.6f, end + (side * -0.6f + vec3(0.0f, 0.8f, 0.0f)) * 1.2f, 0.1f, 0.02f, 5);
    }
    // Two nooses from the first limb (along +x, about 5.7 high there).
    for (int i = 0; i < 2; ++i) {
        const float x = 2.6f + 1.5f * float(i);
        const float limbY = 5.4f + 0.25f * (x / 2.86f) + 0.02f;
        const float bottom = 3.3f + 0.5f * float(i);
        k.col(rope);
        bar(k, {x, limbY, 0.0f}, {x, bottom + 0.5f, 0.0f}, 0.035f, 0.035f, {0, 0, 1});
        archBand(k, translate({x, bottom, 0.0f}) * rotY(0.4f * float(i)),
                 arc({0.0f, 0.0f}, 0.32f, 0.0f, 2.0f * kPi, 10), arc({0.0f, 0.0f}, 0.25f, 0.0f, 2.0f * kPi, 10),
                 0.035f);
        k.cone(J, translate({x, bottom + 0.32f, 0.0f}), 0.0f, 0.07f, 0.2f, 0.06f, 6);
    }
    // Lanterns hanging from the second and third limbs.
    for (int i = 1; i <= 2; ++i) {
        const Limb& l = limbs[i];
        const vec3 dir(fcos(l.angle), 0.0f, fsin(l.angle));
        const vec3 hook = vec3(0.0f, l.height, 0.0f) + dir * (l.reach * 0.75f) + vec3(0.0f, l.rise * 0.5f - 0.2f, 0.0f);
        const vec3 c = hook - vec3(0.0f, 1.1f, 0.0f);
        k.col(kIron);
        bar(k, hook, c + vec3(0.0f, 0.3f, 0.0f), 0.02f, 0.02f, {0, 0, 1});
        k.cone(J, translate(c) * rotY(kPi * 0.25f), 0.2f, 0.24f, 0.38f, 0.0f, 4);
        k.box(J, c - vec3(0.0f, 0.22f, 0.0f), {0.17f, 0.03f, 0.17f});
        for (int q = 0; q < 4; ++q) {
            k.box(J, c + vec3((q & 1) ? 0.13f : -0.13f, 0.0f, (q & 2) ? 0.13f : -0.13f), {0.02f, 0.2f, 0.02f});
        }
        k.glow(true).col({1.0f, 0.75f, 0.35f});
        k.box(J, c, {0.11f, 0.17f, 0.11f});
        k.glow(false);
    }
}

const PropModel kGraveyardLandmarks[] = {
    {"models/props/lm_bell_tower.glb", bellTower},
    {"models/props/lm_angel.glb", weepingAngel},
    {"models/props/lm_obelisk.glb", obelisk},
    {"models/props/lm_hanging_tree.glb", hangingTree},
};

}  // namespace

QV_ASSET_GENERATOR(models_props_landmarks_grave) {
    return writePropModels(ctx, kGraveyardLandmarks, std::size(kGraveyardLandmarks));
}

}  // namespace assetgen::models::props
