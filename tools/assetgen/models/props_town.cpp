// The props of the town square: the four market stalls (blacksmith, alchemist, wizard, food),
// the fountain and the town tree. Warm wood, bright cloth, clear water. Each stall faces +z with
// its counter in front; the trader stands beside it at (3, 1.6), which stays clear.
#include <algorithm>
#include <iterator>

#include "tools/assetgen/models/props_common.h"

namespace assetgen::models::props {
namespace {

// The frame shared by the stalls: floor boards, a back wall, four posts and a counter. The
// stall spans |x| < halfX and backZ < z < frontZ; the counter stands at the front.
struct StallSize {
    float halfX, backZ, frontZ, counterH;
};

void stallFrame(Kit& k, const StallSize& s, const vec3& counterColour) {
    k.col(kWarmWoodDark);
    k.box(J, {0.0f, 0.06f, 0.5f * (s.backZ + s.frontZ)}, {s.halfX, 0.07f, 0.5f * (s.frontZ - s.backZ)});
    // Back wall of vertical planks.
    const int planks = 10;
    for (int i = 0; i < planks; ++i) {
        const float w = 2.0f * (s.halfX - 0.1f) / float(planks);
        const float x = -(s.halfX - 0.1f) + w * (float(i) + 0.5f);
        k.col(i % 2 ? kWarmWood : kWarmWoodLight * 0.92f);
        k.box(J, {x, 1.25f, s.backZ + 0.1f}, {w * 0.5f, 1.12f, 0.05f});
    }
    k.col(kWarmWoodDark);
    for (int sx = -1; sx <= 1; sx += 2) {
        k.box(J, {(s.halfX - 0.08f) * float(sx), 1.5f, s.backZ + 0.1f}, {0.09f, 1.5f, 0.09f});
        k.box(J, {(s.halfX - 0.08f) * float(sx), 1.2f, s.frontZ - 0.12f}, {0.08f, 1.2f, 0.08f});
        k.box(J, {(s.halfX - 0.08f) * float(sx), 2.35f, 0.5f * (s.backZ + s.frontZ)},
              {0.06f, 0.06f, 0.5f * (s.frontZ - s.backZ)});
    }
    // The counter with its top board.
    const float cz = s.frontZ - 0.35f;
    k.col(counterColour);
    k.box(J, {0.0f, 0.13f + 0.5f * s.counterH, cz}, {s.halfX - 0.3f, 0.5f * s.counterH, 0.2f});
    k.col(kWarmWoodLight);
    k.box(J, {0.0f, 0.17f + s.counterH, cz}, {s.halfX - 0.25f, 0.04f, 0.26f});
    k.col(kWarmWoodDark);
    for (int i = -1; i <= 1; ++i)
        k.box(J, {(s.halfX - 0.8f) * float(i), 0.13f + 0.5f * s.counterH, cz + 0.21f},
              {0.05f, 0.5f * s.counterH, 0.02f});
}

// A sloping cloth awning from the back wall (3.05 high) over the counter to z = frontZ + 0.5
// (2.4 high), in stripes of the two colours, with a scalloped valance along its front edge.
void awning(Kit& k, const StallSize& s, const vec3& a, const vec3& b, int stripes) {
    const float x0 = -(s.halfX + 0.12f), x1 = s.halfX + 0.12f;
    const float zb = s.backZ, zf = s.frontZ + 0.5f, yb = 3.05f, yf = 2.4f;
    for (int i = 0; i < stripes; ++i) {
        const float u0 = x0 + (x1 - x0) * float(i) / float(stripes),
                    u1 = x0 + (x1 - x0) * float(i + 1) / float(stripes);
        k.col(i % 2 ? b : a);
        const vec3 p0{u0, yb, zb}, p1{u1, yb, zb}, p2{u1, yf, zf}, p3{u0, yf, zf};
        face(k, p0, p1, p2, p3, {0.0f, 1.0f, 0.0f});
        face(k, p0 - vec3(0, 0.04f, 0), p1 - vec3(0, 0.04f, 0), p2 - vec3(0, 0.04f, 0), p3 - vec3(0, 0.04f, 0),
             {0.0f, -1.0f, 0.0f});
        // Two scallops per stripe along the front.
        for (int j = 0; j < 2; ++j) {
            const float v0 = u0 + (u1 - u0) * 0.5f * float(j), v1 = v0 + (u1 - u0) * 0.5f;
            const vec3 l{v0, yf, zf}, r{v1, yf, zf}, tip{0.5f * (v0 + v1), yf - 0.28f, zf + 0.01f};
            k.tri(J, l, tip, r);
            k.tri(J, l, r, tip);
        }
    }
}

// A sign board standing on the awning's front edge.
void signBoard(Kit& k, float frontZ, const vec3& board) {
    k.col(board);
    k.box(J, {0.0f, 2.72f, frontZ + 0.45f}, {0.62f, 0.26f, 0.04f});
    k.col(kWarmWoodDark);
    k.box(J, {0.0f, 2.72f, frontZ + 0.43f}, {0.68f, 0.3f, 0.03f});
}

// The blacksmith: a plank roof, a stone forge with glowing coals and a chimney, an anvil, weapons
// on the back wall and a hammer sign.
void blacksmithStall(Kit& k) {
    const StallSize s{2.3f, -1.8f, 0.6f, 0.95f};
    stallFrame(k, s, {0.42f, 0.3f, 0.22f});
    // A shingled plank roof instead of cloth.
    const vec3 shingle{0.45f, 0.24f, 0.16f}, shingleDark{0.36f, 0.18f, 0.12f};
    for (int row = 0; row < 6; ++row) {
        const float t0 = float(row) / 6.0f, t1 = std::min(float(row + 1) / 6.0f + 0.04f, 1.0f);
        const float zb = s.backZ, zf = s.frontZ + 0.45f;
        const vec3 b{0.0f, 3.1f + (2.45f - 3.1f) * t0 + 0.02f * float(row % 2), zb + (zf - zb) * t0};
        const vec3 f{0.0f, 3.1f + (2.45f - 3.1f) * t1, zb + (zf - zb) * t1};
        const vec3 mid = 0.5f * (b + f), side{s.halfX + 0.2f, 0.0f, 0.0f};
        k.col(row % 2 ? shingle : shingleDark);
        bar(k, mid - side, mid + side, 0.5f * glm::length(f - b), 0.04f,
            glm::normalize(glm::cross(f - b, vec3(1, 0, 0))));
    }
    // Forge at the back left, its chimney through the roof.
    k.col(kStoneDark);
    k.box(J, {-1.55f, 0.55f, -1.25f}, {0.55f, 0.45f, 0.45f});
    k.col(kStone);
    k.slab(J, -1.55f, -1.45f, 1.0f, 4.2f, {0.3f, 0.25f}, {0.22f, 0.2f});
    k.glow(true).col(kEmber);
    k.box(J, {-1.55f, 1.02f, -1.15f}, {0.4f, 0.04f, 0.28f});
    k.col(kEmberBright);
    k.box(J, {-1.45f, 1.06f, -1.1f}, {0.15f, 0.03f, 0.12f});
    k.glow(false);
    // Anvil on a block beside the counter.
    k.col(kWarmWoodDark);
    k.cone(J, translate({1.35f, 0.12f, -0.55f}), 0.0f, 0.22f, 0.45f, 0.2f, 8);
    k.col(kIron);
    k.box(J, {1.35f, 0.62f, -0.55f}, {0.28f, 0.08f, 0.12f});
    k.box(J, {1.35f, 0.52f, -0.55f}, {0.12f, 0.06f, 0.08f});
    k.cone(J, translate({1.63f, 0.65f, -0.55f}) * rotZ(-kPi * 0.5f), 0.0f, 0.07f, 0.2f, 0.0f, 4);
    // Swords and an axe on the back wall, a hammer and tongs on the counter.
    const vec3 steel{0.78f, 0.8f, 0.84f};
    for (int i = 0; i < 3; ++i) {
        const float x = 0.3f + 0.45f * float(i);
        k.col(steel);
        k.box(J, {x, 1.65f, s.backZ + 0.2f}, {0.035f, 0.45f, 0.01f});
        k.col(kGold);
        k.box(J, {x, 1.15f, s.backZ + 0.21f}, {0.12f, 0.025f, 0.02f});
        k.col(kWarmWoodDark);
        k.box(J, {x, 1.02f, s.backZ + 0.21f}, {0.025f, 0.1f, 0.02f});
    }
    k.col(kWarmWoodDark);
    k.box(J, {1.9f, 1.6f, s.backZ + 0.21f}, {0.03f, 0.5f, 0.02f});
    k.col(steel);
    plate(k, translate({1.9f, 0.0f, s.backZ + 0.22f}), {{0.0f, 1.9f}, {0.28f, 1.75f}, {0.3f, 2.05f}, {0.0f, 2.0f}},
          0.015f);
    k.col(kIron);
    k.box(J, {-0.6f, 1.2f, s.frontZ - 0.35f}, {0.07f, 0.05f, 0.07f});
    k.col(kWarmWoodDark);
    bar(k, {-0.6f, 1.17f, s.frontZ - 0.35f}, {-0.25f, 1.16f, s.frontZ - 0.3f}, 0.02f, 0.02f);
    signBoard(k, s.frontZ - 0.05f, {0.5f, 0.36f, 0.24f});
    k.col(kIron);
    k.box(J, {0.0f, 2.78f, s.frontZ + 0.46f}, {0.2f, 0.07f, 0.02f});
    k.box(J, {0.0f, 2.62f, s.frontZ + 0.46f}, {0.04f, 0.14f, 0.02f});
}

// The alchemist: a green and cream awning, shelves of coloured bottles, a bubbling cauldron with
// a glowing brew, herbs drying under the awning.
void alchemistStall(Kit& k) {
    const StallSize s{2.1f, -1.6f, 0.55f, 0.95f};
    stallFrame(k, s, {0.55f, 0.4f, 0.26f});
    awning(k, s, {0.24f, 0.55f, 0.34f}, {0.8f, 0.77f, 0.66f}, 8);
    const vec3 potions[] = {
        {0.9f, 0.2f, 0.25f}, {0.25f, 0.45f, 0.95f}, {0.35f, 0.85f, 0.3f}, {0.75f, 0.35f, 0.9f}, {0.98f, 0.75f, 0.2f}};
    for (int shelf = 0; shelf < 2; ++shelf) {
        const float y = 1.25f + 0.55f * float(shelf);
        k.col(kWarmWoodDark);
        k.box(J, {0.0f, y, s.backZ + 0.28f}, {1.7f, 0.03f, 0.14f});
        for (int i = 0; i < 8; ++i) {
            const float x = -1.5f + 0.42f * float(i) + 0.05f * float(shelf);
            const vec3 c = potions[(i + shelf * 2) % 5];
            k.col(c);
            k.ball(J, {x, y + 0.12f, s.backZ + 0.28f}, {0.09f, 0.1f, 0.09f}, vec3(0.0f), 4, 7);
            k.col({0.85f, 0.9f, 0.95f});
            k.cone(J, translate({x, y + 0.2f, s.backZ + 0.28f}), 0.0f, 0.035f, 0.1f, 0.03f, 5);
        }
    }
    // Bottles on the counter.
    for (int i = 0; i < 4; ++i) {
        const float x = -1.4f + 0.3f * float(i);
        k.col(potions[i]);
        k.cone(J, translate({x, 1.21f, s.frontZ - 0.35f}), 0.0f, 0.08f, 0.16f, 0.08f, 6);
        k.col({0.85f, 0.9f, 0.95f});
        k.cone(J, translate({x, 1.37f, s.frontZ - 0.35f}), 0.0f, 0.03f, 0.09f, 0.03f, 5);
    }
    // The cauldron on three stones at the front right, its brew glowing green.
    k.col(kIron);
    lathe(k, translate({1.3f, 0.13f, -0.45f}), {{0.2f, 0.05f}, {0.36f, 0.25f}, {0.38f, 0.45f}, {0.32f, 0.62f}}, 12,
          [](int, int) { return kIron; });
    k.glow(true).col({0.45f, 1.0f, 0.35f});
    k.cone(J, translate({1.3f, 0.13f, -0.45f}), 0.58f, 0.3f, 0.62f, 0.3f, 12);
    k.ball(J, {1.22f, 0.78f, -0.4f}, {0.07f, 0.05f, 0.07f}, vec3(0.0f), 3, 6);
    k.glow(false);
    // Herb bundles under the awning's front edge.
    for (int i = 0; i < 5; ++i) {
        const float x = -1.6f + 0.8f * float(i);
        k.col(kWarmWoodDark);
        k.box(J, {x, 2.2f, s.frontZ + 0.3f}, {0.01f, 0.12f, 0.01f});
        k.col(i % 2 ? kLeafDark : kLeaf);
        k.cone(J, translate({x, 1.85f, s.frontZ + 0.3f}), 0.0f, 0.02f, 0.25f, 0.1f, 5);
    }
    signBoard(k, s.frontZ, {0.3f, 0.55f, 0.35f});
    k.col({0.9f, 0.2f, 0.3f});
    k.ball(J, {0.0f, 2.68f, s.frontZ + 0.5f}, {0.14f, 0.14f, 0.04f}, vec3(0.0f), 4, 8);
    k.col(kWaterLight);
    k.box(J, {0.0f, 2.86f, s.frontZ + 0.5f}, {0.04f, 0.08f, 0.03f});
}

// The wizard: a deep blue tent roof rising to a point with a golden star, a glowing crystal ball
// on the counter, books and scrolls on the shelves.
void wizardStall(Kit& k) {
    const StallSize s{2.1f, -1.6f, 0.55f, 0.95f};
    stallFrame(k, s, {0.35f, 0.28f, 0.45f});
    const vec3 blue{0.22f, 0.2f, 0.55f}, violet{0.42f, 0.24f, 0.62f};
    const float x0 = -(s.halfX + 0.15f), x1 = s.halfX + 0.15f, zb = s.backZ - 0.1f, zf = s.frontZ + 0.55f, eave = 2.45f;
    const vec3 apex{0.0f, 4.3f, -0.55f};
    const vec3 corners[4] = {{x0, eave, zf}, {x1, eave, zf}, {x1, eave, zb}, {x0, eave, zb}};
    for (int i = 0; i < 4; ++i) {
        const vec3 a = corners[i], b = corners[(i + 1) % 4];
        for (int j = 0; j < 4; ++j) {
            const vec3 p = a + (b - a) * (float(j) / 4.0f), q = a + (b - a) * (float(j + 1) / 4.0f);
            k.col(j % 2 ? violet : blue);
            k.tri(J, p, q, apex);
            k.tri(J, p, apex, q);
        }
    }
    k.col(kGold);
    for (int i = 0; i < 4; ++i) {
        const vec3 a = corners[i];
        bar(k, a, apex, 0.04f, 0.03f, glm::normalize(vec3(a.x, 0.0f, a.z - apex.z)));
    }
    // Gold stars on the front slope and a star on the tip.
    for (int i = 0; i < 3; ++i) {
        const float t = 0.3f + 0.2f * float(i);
        const vec3 p =
            corners[0] + (corners[1] - corners[0]) * (0.25f + 0.25f * float(i)) + (apex - corners[0]) * t * 0.5f;
        k.box(J, p + vec3(0.0f, 0.02f, 0.04f), {0.09f, 0.09f, 0.02f}, {-0.6f, 0.0f, kPi * 0.25f});
    }
    k.cone(J, translate(apex), 0.0f, 0.06f, 0.3f, 0.06f, 6);
    plate(k, translate(apex + vec3(0.0f, 0.45f, 0.0f)),
          {{0.0f, 0.2f},
           {0.06f, 0.06f},
           {0.2f, 0.0f},
           {0.06f, -0.06f},
           {0.0f, -0.2f},
           {-0.06f, -0.06f},
           {-0.2f, 0.0f},
           {-0.06f, 0.06f}},
          0.03f);
    // Books and scrolls on two shelves.
    const vec3 covers[] = {{0.6f, 0.16f, 0.16f}, {0.16f, 0.3f, 0.55f}, {0.2f, 0.45f, 0.25f}, {0.5f, 0.35f, 0.15f}};
    for (int shelf = 0; shelf < 2; ++shelf) {
        const float y = 1.25f + 0.55f * float(shelf);
        k.col(kWarmWoodDark);
        k.box(J, {0.0f, y, s.backZ + 0.28f}, {1.7f, 0.03f, 0.14f});
        for (int i = 0; i < 9; ++i) {
            const float x = -1.55f + 0.36f * float(i);
            const float h = 0.14f + 0.06f * hash01(70u + std::uint32_t(shelf), std::uint32_t(i));
            if (i % 4 == 3) {
                k.col({0.95f, 0.9f, 0.75f});
                k.cone(J, translate({x, y + 0.09f, s.backZ + 0.28f}) * rotZ(kPi * 0.5f), -0.14f, 0.06f, 0.14f, 0.06f,
                       6);
            } else {
                k.col(covers[std::size_t(i) % 4]);
                k.box(J, {x, y + 0.03f + h, s.backZ + 0.28f}, {0.06f, h, 0.11f},
                      {0.0f, 0.0f, 0.08f * float(i % 3 - 1)});
            }
        }
    }
    // The crystal ball on a golden stand, a candle and a open book on the counter.
    k.col(kGold);
    k.cone(J, translate({0.0f, 1.21f, s.frontZ - 0.35f}), 0.0f, 0.16f, 0.12f, 0.08f, 8);
    k.glow(true).col({0.55f, 0.8f, 1.0f});
    k.ball(J, {0.0f, 1.5f, s.frontZ - 0.35f}, {0.2f, 0.2f, 0.2f}, vec3(0.0f), 6, 10);
    k.glow(false).col({0.95f, 0.92f, 0.82f});
    k.box(J, {-1.1f, 1.23f, s.frontZ - 0.35f}, {0.28f, 0.02f, 0.18f}, {0.0f, 0.2f, 0.0f});
    k.col(kWax);
    k.cone(J, translate({1.2f, 1.21f, s.frontZ - 0.35f}), 0.0f, 0.04f, 0.22f, 0.04f, 6);
    flame(k, {1.2f, 1.44f, s.frontZ - 0.35f}, 0.03f, 0.09f, kFlame, {1.0f, 0.95f, 0.7f});
}

// The food stall: a red and white awning, barrels at its side, bread, apples and cheese on the
// counter, sausages hanging from the front.
void foodStall(Kit& k) {
    const StallSize s{2.1f, -1.6f, 0.55f, 0.95f};
    stallFrame(k, s, {0.62f, 0.42f, 0.24f});
    awning(k, s, {0.78f, 0.16f, 0.14f}, {0.82f, 0.8f, 0.76f}, 8);
    const vec3 bread{0.78f, 0.52f, 0.24f}, apple{0.82f, 0.12f, 0.1f}, cheese{0.96f, 0.8f, 0.3f};
    // Baskets on the counter.
    for (int b = 0; b < 3; ++b) {
        const float x = -1.3f + 1.3f * float(b);
        k.col({0.62f, 0.46f, 0.26f});
        k.cone(J, translate({x, 1.21f, s.frontZ - 0.35f}), 0.0f, 0.2f, 0.14f, 0.26f, 8);
        for (int i = 0; i < 4; ++i) {
            const float a = kPi * 0.5f * float(i) + 0.4f;
            const vec3 p{x + fcos(a) * 0.12f, 1.38f, s.frontZ - 0.35f + fsin(a) * 0.1f};
            if (b == 1) {
                k.col(bread);
                k.ball(J, p, {0.11f, 0.06f, 0.07f}, {0.0f, a, 0.0f}, 4, 7);
            } else {
                k.col(b == 0 ? apple : vec3(0.45f, 0.72f, 0.2f));
                k.ball(J, p, {0.06f, 0.06f, 0.06f}, vec3(0.0f), 4, 6);
            }
        }
    }
    // Cheese wheels and loaves on the shelf at the back.
    k.col(kWarmWoodDark);
    k.box(J, {0.0f, 1.35f, s.backZ + 0.28f}, {1.7f, 0.03f, 0.14f});
    for (int i = 0; i < 4; ++i) {
        k.col(cheese);
        k.cone(J, translate({-1.3f + 0.55f * float(i), 1.38f, s.backZ + 0.28f}), 0.0f, 0.17f, 0.12f, 0.17f, 10);
        k.col(bread);
        k.ball(J, {-1.05f + 0.55f * float(i), 1.46f, s.backZ + 0.28f}, {0.14f, 0.08f, 0.09f}, vec3(0.0f), 4, 7);
    }
    // Sausages hanging along the front edge.
    k.col({0.58f, 0.22f, 0.16f});
    for (int i = 0; i < 6; ++i) {
        const float x = -1.7f + 0.68f * float(i);
        for (int j = 0; j < 2; ++j) {
            k.ball(J, {x, 2.12f - 0.2f * float(j), s.frontZ + 0.3f}, {0.045f, 0.1f, 0.045f}, vec3(0.0f), 3, 6);
        }
    }
    // Two barrels on the left of the floor.
    for (int i = 0; i < 2; ++i) {
        const vec3 at{-1.75f, 0.13f, -0.9f + 0.62f * float(i)};
        lathe(k, translate(at), {{0.24f, 0.0f}, {0.28f, 0.3f}, {0.24f, 0.6f}}, 10, [](int side, int band) {
            return band < 0 || band > 1 ? kWarmWoodDark : (side % 2 ? kWarmWood : kWarmWoodLight);
        });
        k.col(kIron);
        k.cone(J, translate(at), 0.12f, 0.265f, 0.17f, 0.275f, 10);
        k.cone(J, translate(at), 0.44f, 0.27f, 0.49f, 0.26f, 10);
    }
    signBoard(k, s.frontZ, {0.8f, 0.6f, 0.3f});
    k.col(bread);
    k.ball(J, {0.0f, 2.72f, s.frontZ + 0.5f}, {0.3f, 0.13f, 0.05f}, vec3(0.0f), 4, 8);
}

// The town fountain: a round basin 3.6 across with water, two bowls on a column and a finial at
// 3.6; water runs down from the bowls. The hero spring floats above it.
void fountain(Kit& k) {
    const std::vector<vec2> outer = arc({0.0f, 0.0f}, 1.82f, 0.0f, 2.0f * kPi, 24),
                            inner = arc({0.0f, 0.0f}, 1.52f, 0.0f, 2.0f * kPi, 24);
    const mat4 flatRing = rotX(-kPi * 0.5f);  // the (x, y) plane of the band onto the ground, its depth up
    k.col(kSandstone);
    archBand(k, translate({0.0f, 0.29f, 0.0f}) * flatRing, outer, inner, 0.29f);
    k.col(kSandstoneDark);
    archBand(k, translate({0.0f, 0.62f, 0.0f}) * flatRing, arc({0.0f, 0.0f}, 1.86f, 0.0f, 2.0f * kPi, 24),
             arc({0.0f, 0.0f}, 1.48f, 0.0f, 2.0f * kPi, 24), 0.05f);
    k.col({0.62f, 0.58f, 0.5f});
    k.cone(J, mat4(1.0f), -0.02f, 1.55f, 0.3f, 1.55f, 24);
    k.col(kWater);
    k.cone(J, mat4(1.0f), 0.3f, 1.53f, 0.46f, 1.53f, 24);
    // The column with two bowls.
    lathe(k, mat4(1.0f), {{0.42f, 0.45f}, {0.3f, 0.62f}, {0.24f, 1.3f}, {0.3f, 1.62f}, {0.95f, 1.92f}, {0.98f, 2.0f}},
          16, [](int side, int band) {
              return band == 4 || band < 0 ? kSandstoneDark : (side % 2 ? kSandstone : kSandstone * 0.95f);
          });
    k.col(kWater);
    k.cone(J, mat4(1.0f), 1.9f, 0.86f, 2.02f, 0.86f, 16);
    lathe(k, mat4(1.0f), {{0.2f, 2.02f}, {0.16f, 2.7f}, {0.2f, 2.9f}, {0.52f, 3.08f}, {0.54f, 3.14f}}, 12,
          [](int side, int band) {
              return band == 3 || band < 0 ? kSandstoneDark : (side % 2 ? kSandstone : kSandstone * 0.95f);
          });
    k.col(kWater);
    k.cone(J, mat4(1.0f), 3.05f, 0.46f, 3.16f, 0.46f, 12);
    k.col(kSandstone);
    k.cone(J, mat4(1.0f), 3.16f, 0.1f, 3.3f, 0.14f, 8);
    k.ball(J, {0.0f, 3.42f, 0.0f}, {0.13f, 0.18f, 0.13f}, vec3(0.0f), 5, 8);
    k.col(kGold);
    k.cone(J, mat4(1.0f), 3.56f, 0.05f, 3.66f, 0.0f, 6);
    // Water falling from both bowls, a jet at the top, coins in the basin.
    k.col(kWaterLight);
    for (int i = 0; i < 8; ++i) {
        const float a = 2.0f * kPi * (float(i) + 0.5f) / 8.0f;
        const vec3 d(fsin(a), 0.0f, fcos(a));
        bar(k, d * 0.97f + vec3(0.0f, 1.98f, 0.0f), d * 1.15f + vec3(0.0f, 0.46f, 0.0f), 0.06f, 0.012f, d);
        if (i % 2 == 0) bar(k, d * 0.53f + vec3(0.0f, 3.1f, 0.0f), d * 0.7f + vec3(0.0f, 2.0f, 0.0f), 0.04f, 0.01f, d);
    }
    k.cone(J, mat4(1.0f), 3.6f, 0.03f, 3.85f, 0.0f, 5);
    k.col(kGold);
    for (int i = 0; i < 5; ++i) {
        const float a = 1.3f * float(i) + 0.4f;
        k.cone(J, translate({fcos(a) * (0.7f + 0.12f * float(i)), 0.46f, fsin(a) * (0.7f + 0.12f * float(i))}), 0.0f,
               0.06f, 0.012f, 0.06f, 8);
    }
}

// A leafy town tree: a trunk with root flares (0.7 across at the foot) and a round crown of
// overlapping leaf clumps from 2.6 to 6.
void townTree(Kit& k) {
    const vec3 bark{0.45f, 0.32f, 0.2f}, barkDark{0.36f, 0.25f, 0.16f};
    k.col(bark);
    k.seg(J, {0.0f, 0.0f, 0.0f}, {0.05f, 1.6f, 0.0f}, 0.42f, 0.34f, 9);
    k.col(barkDark);
    k.seg(J, {0.05f, 1.6f, 0.0f}, {0.0f, 2.9f, 0.05f}, 0.34f, 0.26f, 9);
    for (int i = 0; i < 5; ++i) {
        const float a = 2.0f * kPi * (float(i) + 0.25f) / 5.0f;
        const vec3 out(fcos(a), 0.0f, fsin(a));
        spike(k, out * 0.25f + vec3(0.0f, 0.5f, 0.0f), out * 0.72f + vec3(0.0f, -0.02f, 0.0f), 0.16f, 0.03f, 5);
    }
    k.col(bark);
    for (int i = 0; i < 3; ++i) {
        const float a = 2.0f * kPi * float(i) / 3.0f + 0.5f;
        spike(k, {0.0f, 2.5f, 0.0f}, {fcos(a) * 1.1f, 3.6f, fsin(a) * 1.1f}, 0.16f, 0.07f, 6);
    }
    struct Clump {
        vec3 c, r;
    };
    const Clump clumps[] = {{{0.0f, 4.6f, 0.0f}, {1.7f, 1.35f, 1.7f}},  {{1.1f, 4.0f, 0.4f}, {1.15f, 0.95f, 1.1f}},
                            {{-0.9f, 4.1f, 0.8f}, {1.1f, 0.9f, 1.05f}}, {{-0.5f, 4.0f, -1.1f}, {1.1f, 0.95f, 1.05f}},
                            {{0.6f, 4.2f, -0.9f}, {1.0f, 0.9f, 1.0f}},  {{0.2f, 5.5f, 0.2f}, {1.05f, 0.75f, 1.0f}},
                            {{0.3f, 3.6f, 1.1f}, {0.8f, 0.6f, 0.7f}}};
    RockStyle leaves;
    leaves.colours = {kLeaf, kLeafLight, kLeafDark};
    leaves.rough = 0.12f;
    leaves.rings = 5;
    leaves.sides = 9;
    for (std::size_t i = 0; i < std::size(clumps); ++i) {
        leaves.top = i % 2 ? kLeafLight : vec3(-1.0f);
        rock(k, clumps[i].c, clumps[i].r, 0.7f * float(i), 600u + std::uint32_t(i), leaves);
    }
    k.col({1.0f, 0.85f, 0.9f});
    for (int i = 0; i < 7; ++i) {
        const float a = 2.0f * kPi * float(i) / 7.0f;
        k.ball(J, {fcos(a) * 1.55f, 4.4f + 0.4f * float(i % 3), fsin(a) * 1.5f}, {0.09f, 0.09f, 0.09f}, vec3(0.0f), 3,
               5);
    }
}

const PropModel kTownModels[] = {
    {"models/props/raj_stragan_kowal.glb", blacksmithStall},
    {"models/props/raj_stragan_alchemik.glb", alchemistStall},
    {"models/props/raj_stragan_czarodziej.glb", wizardStall},
    {"models/props/raj_stragan_jedzenie.glb", foodStall},
    {"models/props/raj_fontanna.glb", fountain},
    {"models/props/raj_drzewo.glb", townTree},
};

}  // namespace

QV_ASSET_GENERATOR(models_props_town) { return writePropModels(ctx, kTownModels, std::size(kTownModels)); }

}  // namespace assetgen::models::props
