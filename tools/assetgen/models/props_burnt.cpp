// The props of the burnt lands: the burnt house, the burnt chapel, the charred tree and the broken
// cart. Charred black timber and sooty stone with embers glowing in the "Glow" material. The
// houses keep their low parts inside their collider circles; the chapel leaves its middle aisle
// (|x| < 0.7, where it has no collider) open from its door at +z to the breach at the back.
#include <iterator>

#include "tools/assetgen/models/props_common.h"

namespace assetgen::models::props {
namespace {

// A run of wall from a to b (on the ground), `thick` thick, broken into pieces of uneven height
// between lo and hi; gaps (in metres along the run) are left open.
struct Gap {
    float from, to;
};
void brokenWall(Kit& k, const vec3& a, const vec3& b, float thick, float lo, float hi, std::uint32_t seed,
                const std::vector<Gap>& gaps, const vec3& colA, const vec3& colB) {
    const vec3 d = b - a;
    const float len = glm::length(d);
    const vec3 dir = d / len;
    const int pieces = std::max(1, int(len / 0.6f + 0.5f));
    const float step = len / float(pieces);
    // Thickness across the run (x), the run itself along z, up along y.
    mat4 basis(1.0f);
    basis[0] = glm::vec4(glm::cross(vec3(0, 1, 0), dir), 0.0f);
    basis[2] = glm::vec4(dir, 0.0f);
    for (int i = 0; i < pieces; ++i) {
        const float s0 = step * float(i), s1 = s0 + step;
        bool open = false;
        for (const Gap& g : gaps) open = open || (s1 > g.from + 1e-4f && s0 < g.to - 1e-4f);
        if (open) continue;
        const float h = lo + (hi - lo) * hash01(seed, std::uint32_t(i));
        const vec3 c = a + dir * (0.5f * (s0 + s1));
        k.col(i % 2 ? colA : colB);
        k.slabM(J, translate(c) * basis, 0.0f, h, {thick * 0.5f, step * 0.5f}, {thick * 0.48f, step * 0.5f});
    }
}

// A burnt cottage 4.4 wide and 4.6 deep: fieldstone walls broken off at uneven heights, charred
// corner posts and rafters of the fallen roof, a chimney, glowing embers in the rubble.
void burntHouse(Kit& k) {
    k.col(kAsh);
    k.box(J, {0.0f, 0.05f, 0.0f}, {2.3f, 0.1f, 2.4f});
    k.col(kCharBrown);
    k.box(J, {0.0f, 0.17f, 0.0f}, {2.05f, 0.03f, 2.15f});
    const float x = 2.08f, z = 2.2f;
    brokenWall(k, {-x, 0.15f, z}, {x, 0.15f, z}, 0.25f, 0.9f, 2.3f, 11u, {{1.5f, 2.7f}}, kSoot, kAsh);
    brokenWall(k, {x, 0.15f, -z}, {-x, 0.15f, -z}, 0.25f, 1.2f, 2.6f, 12u, {}, kAsh, kSoot);
    brokenWall(k, {x, 0.15f, z}, {x, 0.15f, -z}, 0.25f, 0.7f, 2.4f, 13u, {{1.8f, 2.6f}}, kSoot, kAsh);
    brokenWall(k, {-x, 0.15f, -z}, {-x, 0.15f, z}, 0.25f, 1.0f, 2.2f, 14u, {}, kAsh, kSoot);
    // Corner posts, one broken short, and a lintel over the door.
    k.col(kChar);
    const float posts[4] = {3.2f, 2.5f, 3.3f, 3.1f};
    for (int i = 0; i < 4; ++i) {
        const float px = (i & 1) ? x : -x, pz = (i & 2) ? z : -z;
        k.slab(J, px, pz, 0.1f, posts[i], {0.14f, 0.14f}, {0.12f, 0.12f});
    }
    bar(k, {-0.75f, 2.0f, z + 0.05f}, {0.75f, 1.92f, z + 0.05f}, 0.1f, 0.08f, {0, 0, 1});
    // What is left of the roof: the ridge along x, three rafter pairs, one fallen across the floor.
    k.col(kChar);
    bar(k, {-2.3f, 4.3f, 0.0f}, {1.0f, 4.1f, 0.0f}, 0.1f, 0.1f);
    k.col(kCharBrown);
    k.slab(J, -2.08f, 0.0f, 2.2f, 4.3f, {0.11f, 0.11f}, {0.1f, 0.1f});
    for (float rx : {-1.9f, -0.7f, 0.5f}) {
        for (int side = -1; side <= 1; side += 2) {
            const float end = (rx > 0.0f && side > 0) ? 0.55f : 1.0f;
            const vec3 top{rx, 4.25f - 0.06f * (rx + 1.9f), 0.0f};
            const vec3 eave{rx, 2.7f, 2.35f * float(side)};
            bar(k, top, top + (eave - top) * end, 0.07f, 0.07f, {1, 0, 0});
        }
    }
    k.col(kChar);
    bar(k, {1.6f, 0.25f, 1.7f}, {-0.4f, 1.55f, -0.6f}, 0.09f, 0.09f, {1, 0, 0});
    bar(k, {-1.5f, 0.3f, 1.2f}, {0.9f, 0.25f, -1.3f}, 0.08f, 0.08f);
    // The chimney on the west gable, sooty at the top.
    k.col(kAsh);
    k.slab(J, -1.75f, -1.2f, 0.15f, 3.9f, {0.36f, 0.36f}, {0.3f, 0.3f});
    k.col(kSoot);
    k.slab(J, -1.75f, -1.2f, 3.9f, 4.5f, {0.3f, 0.3f}, {0.26f, 0.26f});
    k.col(kHole);
    k.box(J, {-1.75f, 0.55f, -0.86f}, {0.2f, 0.3f, 0.02f});
    // Ash heaps and embers.
    RockStyle ash;
    ash.colours = {kAsh, kSoot, {0.26f, 0.24f, 0.23f}};
    ash.rough = 0.25f;
    ash.floorY = 0.15f;
    rock(k, {0.6f, 0.15f, 0.7f}, {0.8f, 0.35f, 0.6f}, 0.3f, 401u, ash);
    rock(k, {-0.8f, 0.15f, -1.0f}, {0.7f, 0.3f, 0.7f}, 1.2f, 402u, ash);
    embers(k, {0.6f, 0.3f, 0.7f}, 0.55f, 410u, 7);
    embers(k, {-0.8f, 0.28f, -1.0f}, 0.5f, 411u, 6);
    embers(k, {-1.75f, 0.18f, -0.8f}, 0.15f, 412u, 3);
    k.glow(true).col(kEmber);
    k.box(J, {-0.4f, 1.55f, -0.6f}, {0.1f, 0.09f, 0.09f});
    k.box(J, {1.0f, 4.1f, 0.0f}, {0.06f, 0.11f, 0.11f});
    k.glow(false);
}

// A burnt stone chapel 7.4 wide and 4.4 deep, its front gable at +z with an open arched door
// and a bell gable, the roof gone to a few charred rafters, pews burnt in the side aisles.
void burntChapel(Kit& k) {
    const float hx = 3.5f, hz = 2.05f;
    const vec3 stone{0.27f, 0.25f, 0.25f}, stoneDark{0.19f, 0.18f, 0.18f};
    k.col(kAsh);
    k.box(J, {0.0f, 0.06f, 0.0f}, {hx + 0.15f, 0.12f, hz + 0.15f});
    k.col({0.16f, 0.15f, 0.15f});
    k.box(J, {0.0f, 0.19f, 0.0f}, {hx - 0.1f, 0.02f, hz - 0.1f});
    // Side walls along z at x = ±3.5 with window gaps; the back wall broken open in the middle.
    brokenWall(k, {hx, 0.18f, -hz}, {hx, 0.18f, hz}, 0.35f, 2.6f, 3.8f, 21u, {{1.4f, 2.3f}}, stone, stoneDark);
    brokenWall(k, {-hx, 0.18f, hz}, {-hx, 0.18f, -hz}, 0.35f, 2.4f, 3.6f, 22u, {{1.7f, 2.6f}}, stoneDark, stone);
    brokenWall(k, {hx, 0.18f, -hz}, {-hx, 0.18f, -hz}, 0.35f, 1.2f, 3.4f, 23u, {{2.6f, 4.4f}}, stone, stoneDark);
    // The front wall at +z, leaving the door (|x| < 0.75) open.
    brokenWall(k, {-hx, 0.18f, hz}, {-0.75f, 0.18f, hz}, 0.35f, 3.0f, 3.9f, 24u, {}, stone, stoneDark);
    brokenWall(k, {0.75f, 0.18f, hz}, {hx, 0.18f, hz}, 0.35f, 2.8f, 3.9f, 25u, {}, stoneDark, stone);
    // The gable over the door: a tall pointed front piece with the door arch and a bell opening.
    k.col(stone);
    const mat4 front = translate({0.0f, 0.0f, hz});
    plate(
        k, front,
        {{0.75f, 2.55f}, {1.35f, 2.55f}, {1.35f, 6.2f}, {0.0f, 7.3f}, {-1.35f, 6.2f}, {-1.35f, 2.55f}, {-0.75f, 2.55f}},
        0.2f);
    for (int side = -1; side <= 1; side += 2) {
        k.box(J, {1.05f * float(side), 1.35f, hz}, {0.3f, 1.2f, 0.2f});
    }
    k.col(stoneDark);
    archBand(k, translate({0.0f, 0.0f, hz + 0.03f}), arc({0.0f, 2.55f}, 1.05f, 0.0f, kPi, 10),
             arc({0.0f, 2.55f}, 0.75f, 0.0f, kPi, 10), 0.21f);
    k.col(kHole);
    plate(k, translate({0.0f, 0.0f, hz + 0.18f}), arc({0.0f, 5.55f}, 0.42f, 0.0f, kPi, 8), 0.03f);
    k.box(J, {0.0f, 5.2f, hz + 0.18f}, {0.42f, 0.36f, 0.03f});
    k.col(kIron);
    bar(k, {0.0f, 7.2f, hz}, {0.0f, 8.0f, hz}, 0.05f, 0.05f, {0, 0, 1});
    bar(k, {-0.28f, 7.72f, hz}, {0.28f, 7.72f, hz}, 0.05f, 0.05f, {0, 0, 1});
    k.col({0.35f, 0.26f, 0.16f});
    k.cone(J, translate({0.0f, 4.9f, hz}), 0.0f, 0.3f, 0.4f, 0.16f, 8);
    // Window arches on the front wall, glowing inside.
    for (int side = -1; side <= 1; side += 2) {
        const float wx = 2.3f * float(side);
        k.col(kHole);
        k.box(J, {wx, 2.0f, hz + 0.18f}, {0.35f, 0.55f, 0.03f});
        plate(k, translate({0.0f, 0.0f, hz + 0.18f}), arc({wx, 2.55f}, 0.35f, 0.0f, kPi, 6), 0.03f);
        k.glow(true).col(kEmber);
        k.box(J, {wx, 1.5f, hz + 0.2f}, {0.3f, 0.05f, 0.03f});
        k.glow(false);
    }
    // Charred rafters of the fallen roof and the ridge beam, running along z.
    k.col(kChar);
    bar(k, {0.0f, 6.1f, hz - 0.1f}, {0.0f, 5.7f, -0.6f}, 0.12f, 0.12f, {1, 0, 0});
    const float rafters[] = {-2.6f, -1.3f, 1.4f, 2.7f};
    for (std::size_t i = 0; i < std::size(rafters); ++i) {
        const float rz = rafters[i] * 0.7f;
        const float end = i == 2 ? 0.6f : 1.0f;
        for (int side = -1; side <= 1; side += 2) {
            if (i == 0 && side < 0) continue;
            const vec3 top{0.0f, 6.0f, rz}, eave{hx * float(side), 3.6f, rz};
            bar(k, top + (eave - top) * (1.0f - end), eave, 0.09f, 0.09f, {0, 0, 1});
        }
    }
    // Burnt pews in both side aisles, an altar block at the back, embers.
    for (int side = -1; side <= 1; side += 2) {
        for (int row = 0; row < 3; ++row) {
            const float px = 2.05f * float(side), pz = 1.0f - 1.15f * float(row);
            k.col(row % 2 ? kChar : kCharBrown);
            k.box(J, {px, 0.55f, pz}, {1.0f, 0.06f, 0.2f}, {0.0f, 0.05f * float(row - 1), 0.0f});
            k.box(J, {px, 0.85f, pz - 0.2f}, {1.0f, 0.3f, 0.04f}, {0.0f, 0.05f * float(row - 1), 0.0f});
            k.col(kChar);
            k.box(J, {px - 0.85f, 0.36f, pz}, {0.05f, 0.18f, 0.18f});
            k.box(J, {px + 0.85f, 0.36f, pz}, {0.05f, 0.18f, 0.18f});
        }
        embers(k, {2.0f * float(side), 0.2f, -0.4f}, 0.8f, 430u + std::uint32_t(side + 1), 6);
    }
    k.col(stone);
    k.box(J, {1.9f, 0.6f, -1.55f}, {0.55f, 0.42f, 0.3f});
    k.col(kChar);
    bar(k, {-3.0f, 0.3f, 1.5f}, {-1.2f, 1.4f, -1.2f}, 0.1f, 0.1f, {1, 0, 0});
}

// A dead tree burnt black, 4.2 high: a thick trunk broken off in jagged spikes, stubby limbs
// with glowing ends and ember cracks in the bark.
void charredTree(Kit& k) {
    const vec3 spine[] = {{0.0f, 0.0f, 0.0f}, {0.05f, 1.3f, 0.0f}, {-0.06f, 2.6f, 0.06f}, {0.04f, 3.6f, 0.0f}};
    const float radii[] = {0.44f, 0.36f, 0.3f, 0.24f};
    for (int i = 0; i < 3; ++i) {
        k.col(i == 1 ? kCharBrown : kChar);
        k.seg(J, spine[i], spine[i + 1], radii[i], radii[i + 1], 8);
    }
    k.col(kChar);
    for (int i = 0; i < 5; ++i) {
        const float a = 2.0f * kPi * (float(i) + 0.2f) / 5.0f;
        spike(k, spine[3] + vec3(fcos(a) * 0.13f, -0.05f, fsin(a) * 0.13f),
              spine[3] + vec3(fcos(a) * 0.18f, 0.25f + 0.35f * hash01(50u, std::uint32_t(i)), fsin(a) * 0.18f), 0.1f,
              0.0f, 4);
    }
    for (int i = 0; i < 6; ++i) {
        const float a = 2.0f * kPi * (float(i) + 0.4f) / 6.0f;
        const vec3 out(fcos(a), 0.0f, fsin(a));
        spike(k, out * 0.2f + vec3(0.0f, 0.45f, 0.0f), out * 0.62f + vec3(0.0f, -0.04f, 0.0f), 0.13f, 0.02f, 5);
    }
    struct Limb {
        float height, angle, length;
    };
    const Limb limbs[] = {{2.0f, 0.5f, 1.3f}, {2.5f, 2.6f, 1.1f}, {2.9f, 4.4f, 1.0f}, {3.3f, 1.6f, 0.7f}};
    for (std::size_t i = 0; i < std::size(limbs); ++i) {
        const Limb& l = limbs[i];
        const vec3 from{0.0f, l.height, 0.0f};
        const vec3 dir = glm::normalize(vec3(fcos(l.angle), 0.75f, fsin(l.angle)));
        const vec3 to = from + dir * l.length;
        k.col(kChar);
        k.seg(J, from, to, 0.14f, 0.08f, 6);
        k.glow(true).col(kEmber);
        k.seg(J, to, to + dir * 0.06f, 0.08f, 0.05f, 6);
        k.glow(false);
    }
    // Ember cracks running up the bark.
    k.glow(true);
    for (int i = 0; i < 5; ++i) {
        const float a = 2.0f * kPi * (float(i) + 0.5f * hash01(60u, std::uint32_t(i))) / 5.0f;
        const float y = 0.5f + 2.2f * hash01(61u, std::uint32_t(i));
        const float r = 0.44f - 0.06f * y;
        k.col(i % 2 ? kEmber : kEmberBright);
        k.box(J, {fsin(a) * r, y, fcos(a) * r}, {0.03f, 0.25f, 0.03f}, {0.0f, a, 0.15f});
    }
    k.glow(false);
}

// A broken cart 3.2 long along x: its bed on one wheel and a stone, the other wheel fallen
// against it, shafts snapped; charred sacks in the bed. The side boards are 0.9 high.
void brokenCart(Kit& k) {
    const vec3 wood{0.24f, 0.17f, 0.12f}, woodDark{0.16f, 0.12f, 0.09f};
    k.col(woodDark);
    k.box(J, {-0.05f, 0.5f, 0.0f}, {1.3f, 0.05f, 0.48f});
    for (int side = -1; side <= 1; side += 2) {
        k.col(side < 0 ? wood : woodDark);
        k.box(J, {-0.05f, 0.72f, 0.46f * float(side)}, {1.3f, 0.17f, 0.03f});
    }
    k.col(wood);
    k.box(J, {-1.33f, 0.72f, 0.0f}, {0.03f, 0.17f, 0.45f});
    k.box(J, {-0.05f, 0.42f, 0.0f}, {0.08f, 0.05f, 0.55f});
    // The standing wheel on the -z side and the fallen one leaning on the +z side.
    const vec3 rim{0.3f, 0.22f, 0.15f};
    for (int w = 0; w < 2; ++w) {
        const mat4 m = w == 0 ? translate({0.55f, 0.42f, -0.6f}) * rotX(kPi * 0.5f)
                              : translate({-0.6f, 0.36f, 0.5f}) * rotX(kPi * 0.5f - 0.45f) * rotY(0.3f);
        k.col(rim);
        archBand(k, m * rotX(-kPi * 0.5f), arc({0.0f, 0.0f}, 0.42f, 0.0f, 2.0f * kPi, 14),
                 arc({0.0f, 0.0f}, 0.34f, 0.0f, 2.0f * kPi, 14), 0.04f);
        k.col(woodDark);
        k.cone(J, m, -0.06f, 0.07f, 0.06f, 0.07f, 6);
        for (int s = 0; s < 6; ++s) {
            if (w == 1 && s == 2) continue;
            const float a = kPi * float(s) / 3.0f;
            const vec3 tip = apply(m * rotX(-kPi * 0.5f), {fcos(a) * 0.36f, fsin(a) * 0.36f, 0.0f});
            bar(k, apply(m, vec3(0.0f)), tip, 0.022f, 0.022f, vec3(m[1]));
        }
    }
    RockStyle st;
    st.colours = {kAsh, kSoot};
    st.rings = 4;
    st.sides = 6;
    st.floorY = 0.0f;
    rock(k, {-0.9f, 0.1f, -0.1f}, {0.3f, 0.4f, 0.3f}, 0.3f, 501u, st);
    // Snapped shafts at +x, a charred sack and a crate in the bed.
    k.col(wood);
    for (int side = -1; side <= 1; side += 2) {
        bar(k, {1.2f, 0.52f, 0.32f * float(side)}, {1.58f, 0.08f + 0.08f * float(side + 1), 0.36f * float(side)}, 0.04f,
            0.04f);
    }
    k.col({0.3f, 0.26f, 0.2f});
    k.ball(J, {0.35f, 0.68f, 0.05f}, {0.35f, 0.16f, 0.28f}, {0.0f, 0.4f, 0.0f}, 4, 8);
    k.col(kChar);
    k.box(J, {-0.75f, 0.72f, -0.1f}, {0.25f, 0.16f, 0.25f}, {0.0f, 0.3f, 0.0f});
    k.glow(true).col(kEmber);
    k.box(J, {1.24f, 0.72f, 0.46f}, {0.05f, 0.1f, 0.04f});
    k.box(J, {-0.75f, 0.9f, -0.1f}, {0.12f, 0.02f, 0.12f}, {0.0f, 0.3f, 0.0f});
    k.box(J, {0.0f, 0.57f, -0.2f}, {0.1f, 0.02f, 0.06f});
    k.glow(false);
}

const PropModel kBurntModels[] = {
    {"models/props/burnt_house.glb", burntHouse},
    {"models/props/burnt_chapel.glb", burntChapel},
    {"models/props/charred_tree.glb", charredTree},
    {"models/props/broken_cart.glb", brokenCart},
};

}  // namespace

QV_ASSET_GENERATOR(models_props_burnt) { return writePropModels(ctx, kBurntModels, std::size(kBurntModels)); }

}  // namespace assetgen::models::props
