// The props of the wild ground between graves (also the cave floors and the burnt lands): the dead
// tree, bones, rocks, the broken column and the dead bush. Weathered grey and brown; nothing glows.
#include <iterator>

#include "tools/assetgen/models/props_common.h"

namespace assetgen::models::props {
namespace {

const vec3 kBark{0.32f, 0.27f, 0.23f};
const vec3 kBarkDark{0.23f, 0.2f, 0.18f};
const vec3 kTwig{0.42f, 0.35f, 0.27f};

// A bent branch from `from` growing along `dir` for `length`, forking once at its middle.
void branch(Kit& k, const vec3& from, const vec3& dir, float length, float radius, std::uint32_t seed, int depth) {
    const vec3 d = glm::normalize(dir);
    // The outer half leans off `d` by a seeded push. Its y part is a fixed 0.35 * 0.6 = 0.21, so
    // limbs turn upward as they grow, while x and z may bend either way.
    const vec3 bend = glm::normalize(d + vec3(hash01(seed, 1) - 0.5f, 0.35f, hash01(seed, 2) - 0.5f) * 0.6f);
    const vec3 mid = from + d * (length * 0.5f);
    const vec3 end = mid + bend * (length * 0.5f);
    k.col(depth == 0 ? kBark : kBarkDark);
    k.seg(J, from, mid, radius, radius * 0.7f, 5);
    k.seg(J, mid, end, radius * 0.7f, radius * 0.15f, 5);
    // Only depth 0 forks and the fork passes depth 1, so a call from deadTree draws four segments
    // and the recursion ends.
    if (depth < 1) {
        // The cross product is level and square to `d`, and the sign picks its side. For a
        // vertical `d` it is zero, but the added 0.8 upward keeps the sum fit to normalize.
        const vec3 side =
            glm::normalize(glm::cross(d, vec3(0, 1, 0)) * (hash01(seed, 3) < 0.5f ? -1.0f : 1.0f) + vec3(0, 0.8f, 0));
        // The fork has 0.55 of the parent's radius where the parent has narrowed to 0.7, so it
        // stays thinner than the wood it leaves. The new seed (31 gives 228) bends it differently.
        branch(k, mid, side + d * 0.4f, length * 0.55f, radius * 0.55f, seed * 7u + 11u, depth + 1);
    }
}

// A bare twisted tree, 3.5 high: a trunk of 0.26 at its root flares, branches from 1.8 up.
void deadTree(Kit& k) {
    const vec3 spine[] = {
        {0.0f, 0.0f, 0.0f}, {0.06f, 1.0f, 0.03f}, {-0.05f, 1.9f, 0.08f}, {0.09f, 2.75f, -0.04f}, {0.02f, 3.5f, 0.02f}};
    // One radius per spine point: neighbouring segments share a value, so the trunk has no steps.
    // A new point needs an entry in both arrays and a higher loop limit.
    const float radii[] = {0.28f, 0.22f, 0.17f, 0.11f, 0.03f};
    for (int i = 0; i < 4; ++i) {
        k.col(i % 2 ? kBarkDark : kBark);
        k.seg(J, spine[i], spine[i + 1], radii[i], radii[i + 1], 7);
    }
    k.col(kBarkDark);
    for (int i = 0; i < 5; ++i) {
        const float a = 2.0f * kPi * (float(i) + 0.3f * hash01(5, std::uint32_t(i))) / 5.0f;
        const vec3 out(fcos(a), 0.0f, fsin(a));
        spike(k, vec3(0.0f, 0.32f, 0.0f) + out * 0.1f, out * 0.46f + vec3(0.0f, -0.03f, 0.0f), 0.09f, 0.015f, 5);
    }
    struct Limb {
        // `angle` runs round the trunk in radians; `rise` is the climb per unit outward, so 0.6
        // points about 31 degrees above level and 1.2 about 50.
        float height, angle, rise, length, radius;
    };
    const Limb limbs[] = {{1.85f, 0.3f, 0.6f, 1.4f, 0.11f},
                          {2.2f, 2.4f, 0.8f, 1.3f, 0.1f},
                          {2.55f, 4.3f, 0.7f, 1.2f, 0.09f},
                          {2.9f, 1.3f, 1.0f, 1.0f, 0.075f},
                          {3.15f, 3.5f, 1.2f, 0.8f, 0.06f}};
    for (std::size_t i = 0; i < std::size(limbs); ++i) {
        const Limb& l = limbs[i];
        const vec3 dir(fcos(l.angle), l.rise, fsin(l.angle));
        // Limbs start on the central axis, not on the spine, and rely on the trunk to hide their
        // roots: at height 3.15 the spine is about 0.05 off the axis and the trunk's radius about
        // 0.07.
        branch(k, {0.0f, l.height, 0.0f}, dir, l.length, l.radius, 31u + std::uint32_t(i), 0);
    }
}

// A long bone with knobbed ends from a to b.
void longBone(Kit& k, const vec3& a, const vec3& b, float r) {
    k.col(kBone);
    k.seg(J, a, b, r, r * 0.85f, 6);
    k.col(kBoneDark);
    // Level and square to the bone, this sets the two knobs of each end side by side. The bone
    // must have length and must not be vertical, or the cross product is zero and has no
    // direction.
    const vec3 side = glm::normalize(glm::cross(b - a, vec3(0, 1, 0))) * r * 0.7f;
    for (const vec3& end : {a, b}) {
        k.ball(J, end + side, vec3(r * 1.5f), vec3(0.0f), 3, 6);
        k.ball(J, end - side, vec3(r * 1.5f), vec3(0.0f), 3, 6);
    }
}

// A heap of bones about 0.35 high: thigh bones, ribs and a skull on top.
void bonePile(Kit& k) {
    longBone(k, {-0.34f, 0.05f, -0.1f}, {0.3f, 0.07f, 0.14f}, 0.035f);
    longBone(k, {-0.2f, 0.06f, 0.3f}, {0.25f, 0.1f, -0.22f}, 0.03f);
    longBone(k, {0.05f, 0.12f, -0.32f}, {0.12f, 0.14f, 0.33f}, 0.03f);
    longBone(k, {-0.36f, 0.12f, 0.12f}, {-0.05f, 0.2f, -0.28f}, 0.028f);
    k.col(kBoneDark);
    k.ball(J, {0.0f, 0.04f, 0.0f}, {0.28f, 0.08f, 0.24f}, vec3(0.0f), 4, 9);
    // Ribs curving over the heap.
    k.col(kBone);
    for (int i = 0; i < 4; ++i) {
        const float z = -0.2f + 0.09f * float(i);
        const vec3 a{-0.2f, 0.04f, z}, b{-0.08f, 0.2f, z + 0.02f}, c{0.06f, 0.16f, z + 0.04f};
        bar(k, a, b, 0.015f, 0.012f, {0, 0, 1});
        bar(k, b, c, 0.015f, 0.012f, {0, 0, 1});
    }
    // The skull, facing +z.
    const vec3 s{0.12f, 0.24f, 0.1f};
    k.ball(J, s, {0.14f, 0.13f, 0.15f}, {0.15f, 0.4f, 0.0f}, 6, 10);
    k.col(kBoneDark);
    k.box(J, s + vec3(0.04f, -0.11f, 0.07f), {0.08f, 0.035f, 0.06f}, {0.0f, 0.4f, 0.0f});
    k.col(kHole);
    // The skull's forward and sideways directions after its turn of 0.4 about y. The jaw and eye
    // sockets use the same 0.4, so turning the skull means changing them all.
    const vec3 ahead(fsin(0.4f), 0.0f, fcos(0.4f)), across(fcos(0.4f), 0.0f, -fsin(0.4f));
    for (int side = -1; side <= 1; side += 2) {
        k.ball(J, s + ahead * 0.12f + across * (0.055f * float(side)) + vec3(0.0f, 0.01f, 0.0f),
               {0.036f, 0.034f, 0.025f}, {0.0f, 0.4f, 0.0f}, 3, 6);
    }
}

RockStyle greyRock() {
    RockStyle st;
    st.colours = {{0.36f, 0.35f, 0.36f}, {0.32f, 0.31f, 0.33f}, {0.4f, 0.39f, 0.4f}};
    st.rough = 0.14f;
    st.floorY = -0.05f;
    return st;
}

// A boulder 1.4 across and 0.7 high with a smaller stone leaning on it; moss on top.
void rockLarge(Kit& k) {
    RockStyle st = greyRock();
    st.top = {0.3f, 0.36f, 0.24f};
    st.rings = 6;
    st.sides = 9;
    // The top comes to 0.29 + 0.4 = 0.69 and the width to 2 * 0.7 = 1.4; the centre is lower than
    // the vertical radius, so the boulder sits sunk in the ground.
    rock(k, {0.0f, 0.29f, 0.0f}, {0.7f, 0.4f, 0.64f}, 0.3f, 101u, st);
    // `st` is reused, so without this reset the green top would carry over to the two smaller
    // stones.
    st.top = vec3(-1.0f);
    st.rings = 4;
    st.sides = 7;
    rock(k, {0.38f, 0.12f, 0.36f}, {0.28f, 0.2f, 0.25f}, 1.1f, 102u, st);
    rock(k, {-0.45f, 0.06f, 0.3f}, {0.16f, 0.1f, 0.14f}, 0.4f, 103u, st);
}

// A scatter of five small stones, the largest 0.2 high.
void rocksSmall(Kit& k) {
    RockStyle st = greyRock();
    st.rings = 4;
    st.sides = 6;
    st.floorY = 0.0f;
    st.rough = 0.2f;
    struct Stone {
        vec3 c, r;
    };
    // Centre and radii of each stone. Every centre is lower than its vertical radius, so no stone
    // floats; the first tops out at 0.06 + 0.14 = 0.2.
    const Stone stones[] = {{{0.13f, 0.06f, 0.08f}, {0.17f, 0.14f, 0.15f}},
                            {{-0.17f, 0.04f, 0.06f}, {0.14f, 0.11f, 0.12f}},
                            {{0.02f, 0.03f, -0.2f}, {0.12f, 0.09f, 0.11f}},
                            {{-0.06f, 0.02f, 0.25f}, {0.08f, 0.07f, 0.07f}},
                            {{0.27f, 0.02f, -0.14f}, {0.07f, 0.05f, 0.06f}}};
    for (std::size_t i = 0; i < std::size(stones); ++i) {
        rock(k, stones[i].c, stones[i].r, float(i), 200u + std::uint32_t(i), st);
    }
}

// A fluted column on an octagonal base, snapped off at 1.6; a broken drum at its foot.
void brokenColumn(Kit& k) {
    const vec3 marble{0.56f, 0.55f, 0.53f}, marbleDark{0.45f, 0.44f, 0.43f};
    k.col(kStone);
    k.cone(J, mat4(1.0f), -0.02f, 0.4f, 0.16f, 0.4f, 8);
    k.col(marbleDark);
    k.cone(J, mat4(1.0f), 0.16f, 0.34f, 0.26f, 0.3f, 12);
    // The shaft: twelve faces alternating in shade (the fluting), its top jagged.
    constexpr int kSides = 12;
    // Pairs of radius and height. The shaft starts at 0.26, where the ring below ends, and stops
    // at radius 0.25, height 1.3; the jagged rim repeats those two numbers and must change with
    // them.
    std::vector<vec2> profile = {{0.27f, 0.26f}, {0.26f, 0.8f}, {0.25f, 1.3f}};
    lathe(k, mat4(1.0f), profile, kSides,
          [&](int side, int band) { return band < 0 ? marble : (side % 2 ? marble : marbleDark); });
    vec3 top[kSides];
    for (int s = 0; s < kSides; ++s) {
        // Corners are shifted back by half a side: corner 0 is at -15 degrees and corner 1 at 15,
        // so face 0 is centred on +z.
        const float a = 2.0f * kPi * float(s) / float(kSides) - kPi / float(kSides);
        // Corner 3 is fixed at 1.6 so that the column's full height does not depend on the hash;
        // the other corners vary from 1.36 upward.
        const float h = s == 3 ? 1.6f : 1.36f + 0.2f * hash01(77u, std::uint32_t(s));
        top[s] = {fsin(a) * 0.25f, h, fcos(a) * 0.25f};
    }
    const vec3 centre{0.0f, 1.42f, 0.0f};
    for (int s = 0; s < kSides; ++s) {
        const int t = (s + 1) % kSides;
        const float a0 = 2.0f * kPi * float(s) / float(kSides) - kPi / float(kSides);
        const float a1 = 2.0f * kPi * float(t) / float(kSides) - kPi / float(kSides);
        const vec3 b0{fsin(a0) * 0.25f, 1.3f, fcos(a0) * 0.25f}, b1{fsin(a1) * 0.25f, 1.3f, fcos(a1) * 0.25f};
        k.col(s % 2 ? marble : marbleDark);
        // Corners run counter-clockwise seen from outside, and from above for the broken surface;
        // swapping two would turn a face inward.
        k.tri(J, b0, b1, top[t]);
        k.tri(J, b0, top[t], top[s]);
        k.col({0.5f, 0.48f, 0.45f});
        k.tri(J, centre, top[s], top[t]);
    }
    k.col(marbleDark);
    // Rotations apply right to left: the tilt about x comes first, and laying the drum down about
    // z then turns that tilt into a heading, leaving the axis level. With its centre at 0.12 and
    // radius 0.12 it just touches the ground.
    k.cone(J, translate({0.28f, 0.12f, 0.32f}) * rotZ(kPi * 0.5f) * rotX(0.4f), -0.1f, 0.12f, 0.1f, 0.12f, 8);
    RockStyle st = greyRock();
    st.colours = {marble, marbleDark};
    st.rings = 3;
    st.sides = 5;
    rock(k, {-0.3f, 0.04f, 0.28f}, {0.08f, 0.06f, 0.07f}, 0.0f, 300u, st);
    k.col(kMoss);
    k.box(J, {-0.2f, 0.2f, 0.2f}, {0.1f, 0.05f, 0.04f}, {0.0f, -0.8f, 0.0f});
    k.box(J, {0.15f, 0.7f, -0.21f}, {0.08f, 0.2f, 0.03f}, {0.0f, 0.6f, 0.0f});
}

// A tangle of dry twigs, 0.6 high and 0.9 across.
void deadBush(Kit& k) {
    k.col(kBarkDark);
    k.ball(J, {0.0f, 0.04f, 0.0f}, {0.1f, 0.07f, 0.1f}, vec3(0.0f), 3, 6);
    for (int i = 0; i < 9; ++i) {
        const float a = 2.0f * kPi * (float(i) + 0.5f * hash01(9u, std::uint32_t(i))) / 9.0f;
        const float reach = 0.24f + 0.16f * hash01(10u, std::uint32_t(i));
        const float h = 0.3f + 0.3f * hash01(11u, std::uint32_t(i));
        const vec3 out(fcos(a), 0.0f, fsin(a));
        const vec3 tip = out * reach + vec3(0.0f, h, 0.0f);
        k.col(i % 2 ? kTwig : kBarkDark);
        spike(k, {0.0f, 0.04f, 0.0f}, tip, 0.022f, 0.004f, 4);
        // The twig starts at height 0.04, so a point 0.55 along it lies 0.45 * 0.04 = 0.018 above
        // `tip * 0.55`; the 0.02 makes up for this and keeps the side twig attached.
        const vec3 mid = tip * 0.55f + vec3(0.0f, 0.02f, 0.0f);
        // (-out.z, out.x) is `out` turned a quarter circle on the level, so the side twigs all
        // sweep the same way round the bush.
        const vec3 twig =
            mid + glm::normalize(out + vec3(-out.z, 0.8f, out.x)) * (0.12f + 0.08f * hash01(12u, std::uint32_t(i)));
        spike(k, mid, twig, 0.012f, 0.003f, 3);
    }
}

const PropModel kWildModels[] = {
    {"models/props/dead_tree.glb", deadTree},         {"models/props/bone_pile.glb", bonePile},
    {"models/props/rock_large.glb", rockLarge},       {"models/props/rocks_small.glb", rocksSmall},
    {"models/props/broken_column.glb", brokenColumn}, {"models/props/dead_bush.glb", deadBush},
};

}  // namespace

QV_ASSET_GENERATOR(models_props_wilds) { return writePropModels(ctx, kWildModels, std::size(kWildModels)); }

}  // namespace assetgen::models::props
