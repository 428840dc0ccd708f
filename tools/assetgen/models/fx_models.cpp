// The 24 effect models "models/fx/<name>.glb": weapon projectiles and objects, coins, crystals
// and pickups. Each is one unskinned mesh with its colour atlas embedded; glowing parts sit in the
// "Glow" material (emissive 1), which the loader turns into glowing vertices and the batch shader
// draws at their own texture colour, unaffected by the instance tint.
//
// Frames, in model units (the game scales each use):
// - projectiles (bolt, dagger, spear, bone shard, dart) lie along z, point first towards +z, and
//   are centred on the origin: the game turns +z along the flight;
// - spinning things (boomerang, rune, axe) lie flat in the ground plane and turn about y;
// - the scythe blade is centred on the origin with its tip leading towards -x and its handle
//   pointing back along -z (the game turns +z away from the swinging hero);
// - ground objects (totem, ice spike, mine, hammer) stand on y = 0; the hammer hangs head down;
// - the coin, the shield and the pickups stand upright facing +z, centred on the origin (the
//   thrown shield is tipped onto its back by the game);
// - the skull faces +z along its orbit; the gem and the meteor are centred on the origin.
// Tinted things (bone, steel, crystal) are painted light so the instance colour shows; glowing
// parts carry the colour they should shine with.
#include <iterator>
#include <string>
#include <vector>

#include "tools/assetgen/generator.h"
#include "tools/assetgen/models/character.h"
#include "tools/assetgen/models/kit.h"
#include "tools/assetgen/models/mesh_parts.h"

namespace assetgen::models {
namespace {

using glm::mat4;
using glm::vec2;
using glm::vec3;

constexpr int J = 0;  // no skeleton: every part on joint 0

const vec3 kBone{0.93f, 0.9f, 0.8f};
const vec3 kBoneDark{0.62f, 0.56f, 0.46f};
const vec3 kSteel{0.8f, 0.82f, 0.86f};
const vec3 kSteelDark{0.42f, 0.43f, 0.46f};
const vec3 kEdge{0.96f, 0.97f, 0.98f};
const vec3 kWood{0.5f, 0.34f, 0.2f};
const vec3 kLeather{0.36f, 0.23f, 0.14f};
const vec3 kGold{0.98f, 0.78f, 0.28f};
const vec3 kGoldDark{0.78f, 0.55f, 0.16f};
const vec3 kHole{0.1f, 0.08f, 0.08f};

// Maps the (u, v) plane of flat shapes onto the ground plane (x, z); thickness along y.
const mat4 kGround{{1, 0, 0, 0}, {0, 0, 1, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}};
// Local y along +z (round shapes built along y: cones, coins, shields).
const mat4 kAlongZ = rotX(kPi * 0.5f);

// The plane through `origin` spanned by u and v (the outline axes of flat shapes), thickness
// along u × v.
mat4 plane(const vec3& origin, const vec3& u, const vec3& v) {
    mat4 m(1.0f);
    m[0] = glm::vec4(u, 0.0f);
    m[1] = glm::vec4(v, 0.0f);
    m[2] = glm::vec4(glm::cross(u, v), 0.0f);
    m[3] = glm::vec4(origin, 1.0f);
    return m;
}

// A flat ribbon between two polylines of the (u, v) plane of `m`, `h` thick on each side: rings,
// crescents, the arc of the magnet. Open ribbons get end caps.
void ribbon(Kit& k, const mat4& m, const std::vector<vec2>& outer, const std::vector<vec2>& inner, float h,
            bool closed) {
    const std::size_t n = outer.size();
    if (n < 2 || inner.size() != n) return;
    auto at = [&](const vec2& p, float w) { return apply(m, {p.x, p.y, w}); };
    const vec3 top = glm::vec3(m * glm::vec4(0, 0, 1, 0));
    const std::size_t segments = closed ? n : n - 1;
    for (std::size_t i = 0; i < segments; ++i) {
        const std::size_t j = (i + 1) % n;
        const vec3 oi = at(outer[i], h), oj = at(outer[j], h), ii = at(inner[i], h), ij = at(inner[j], h);
        const vec3 Oi = at(outer[i], -h), Oj = at(outer[j], -h), Ii = at(inner[i], -h), Ij = at(inner[j], -h);
        face(k, ii, oi, oj, ij, top);
        face(k, Ii, Oi, Oj, Ij, -top);
        const vec2 mid = (outer[i] + outer[j] - inner[i] - inner[j]) * 0.5f;
        const vec3 outward = glm::vec3(m * glm::vec4(mid.x, mid.y, 0.0f, 0.0f));
        face(k, Oi, Oj, oj, oi, outward);
        face(k, Ii, Ij, ij, ii, -outward);
    }
    if (!closed) {
        const vec2 s = outer[0] - outer[1], e = outer[n - 1] - outer[n - 2];
        face(k, at(inner[0], -h), at(outer[0], -h), at(outer[0], h), at(inner[0], h),
             glm::vec3(m * glm::vec4(s.x, s.y, 0.0f, 0.0f)));
        face(k, at(inner[n - 1], -h), at(outer[n - 1], -h), at(outer[n - 1], h), at(inner[n - 1], h),
             glm::vec3(m * glm::vec4(e.x, e.y, 0.0f, 0.0f)));
    }
}

// A flat ring in the (u, v) plane of `m`.
void ring(Kit& k, const mat4& m, float inner, float outer, float h, int sides) {
    std::vector<vec2> o = arc({0, 0}, outer, 0.0f, 2.0f * kPi, sides), i = arc({0, 0}, inner, 0.0f, 2.0f * kPi, sides);
    o.pop_back();
    i.pop_back();
    ribbon(k, m, o, i, h, true);
}

// A regular outline (polygon or star) in the (u, v) plane.
std::vector<vec2> star(int points, float outer, float inner, float turn = 0.0f) {
    std::vector<vec2> p;
    const int n = inner > 0.0f ? points * 2 : points;
    for (int i = 0; i < n; ++i) {
        const float a = turn + 2.0f * kPi * float(i) / float(n);
        const float r = (inner > 0.0f && (i % 2) == 1) ? inner : outer;
        p.push_back({fcos(a) * r, fsin(a) * r});
    }
    return p;
}

// A puffy heart facing +z: two lobes over a rounded point.
void heart(Kit& k, const vec3& c, float s, const vec3& colour, const vec3& shine) {
    k.col(colour);
    for (int side = -1; side <= 1; side += 2) {
        k.ball(J, c + s * vec3(0.1f * float(side), 0.065f, 0.0f), s * vec3(0.118f, 0.118f, 0.085f), vec3(0.0f), 6, 12);
    }
    k.cone(J, translate(c) * scale({s, s, s * 0.42f}) * rotX(kPi), -0.08f, 0.205f, 0.23f, 0.0f, 12);
    k.col(shine);
    k.ball(J, c + s * vec3(-0.1f, 0.11f, 0.068f), s * vec3(0.035f, 0.028f, 0.022f), vec3(0.0f, 0.0f, 0.5f), 3, 6);
}

// ---------------------------------------------------------------------------------------------
// Projectiles along +z.

// Crossbow bolt, 0.66 long: wooden shaft, white fletching, a violet glowing head.
void bolt(Kit& k) {
    k.col({0.72f, 0.56f, 0.4f});
    k.seg(J, {0, 0, -0.32f}, {0, 0, 0.2f}, 0.02f, 0.02f, 6);
    k.col({0.92f, 0.92f, 0.96f});
    for (int i = 0; i < 3; ++i) {
        const float a = 2.0f * kPi * float(i) / 3.0f + kPi * 0.5f;
        const vec3 out(fcos(a), fsin(a), 0.0f);
        k.flat(J, plane({0, 0, 0}, out, {0, 0, 1}), {{0.065f, -0.33f}, {0.06f, -0.2f}, {0.0f, -0.15f}, {0.0f, -0.3f}},
               0.004f);
    }
    k.col({0.45f, 0.3f, 0.55f});
    k.seg(J, {0, 0, 0.16f}, {0, 0, 0.21f}, 0.026f, 0.026f, 6);
    k.glow(true).col({0.62f, 0.32f, 1.0f});
    spike(k, {0, 0, 0.21f}, {0, 0, 0.34f}, 0.048f, 0.0f, 4);
    spike(k, {0, 0, 0.21f}, {0, 0, 0.17f}, 0.048f, 0.0f, 4);
    k.glow(false);
}

// Throwing dagger, 0.48 long, blade flat in the ground plane, centred on its middle.
void dagger(Kit& k) {
    k.m.setPost(translate({0.0f, 0.0f, -0.07f}));
    k.col(kSteel);
    k.flat(J, kGround, {{-0.036f, 0.0f}, {0.036f, 0.0f}, {0.032f, 0.2f}, {0.0f, 0.31f}, {-0.032f, 0.2f}}, 0.009f);
    k.col(kEdge);
    k.flat(J, kGround, {{-0.01f, 0.02f}, {0.01f, 0.02f}, {0.008f, 0.2f}, {0.0f, 0.27f}, {-0.008f, 0.2f}}, 0.013f);
    k.col(kGoldDark);
    k.box(J, {0, 0, -0.012f}, {0.07f, 0.018f, 0.014f});
    k.col(kLeather);
    k.seg(J, {0, 0, -0.13f}, {0, 0, -0.025f}, 0.018f, 0.016f, 6);
    k.col(kGoldDark);
    k.ball(J, {0, 0, -0.145f}, {0.026f, 0.026f, 0.026f}, vec3(0.0f), 4, 8);
}

// Spear of light, 2.1 long and thin: a shining shaft with a leaf head and a winged collar.
void spear(Kit& k) {
    k.glow(true).col({1.0f, 0.93f, 0.62f});
    k.seg(J, {0, 0, -0.98f}, {0, 0, 0.62f}, 0.04f, 0.04f, 6);
    spike(k, {0, 0, -0.98f}, {0, 0, -1.05f}, 0.04f, 0.0f, 6);
    k.col({1.0f, 0.98f, 0.85f});
    const mat4 head = translate({0, 0, 0.6f}) * kAlongZ * scale({1.0f, 1.0f, 0.38f}) * rotY(kPi * 0.25f);
    k.cone(J, head, 0.0f, 0.045f, 0.14f, 0.125f, 4);
    k.cone(J, head, 0.14f, 0.125f, 0.45f, 0.0f, 4);
    k.col({1.0f, 0.85f, 0.4f});
    k.flat(J, kGround * translate({0, 0.5f, 0}),
           {{-0.15f, 0.06f}, {-0.04f, -0.02f}, {0.04f, -0.02f}, {0.15f, 0.06f}, {0.0f, 0.03f}}, 0.012f);
    k.glow(false).col(kGold);
    k.seg(J, {0, 0, 0.5f}, {0, 0, 0.58f}, 0.052f, 0.052f, 6);
    k.seg(J, {0, 0, -0.9f}, {0, 0, -0.84f}, 0.05f, 0.05f, 6);
    k.seg(J, {0, 0, -0.2f}, {0, 0, -0.1f}, 0.047f, 0.047f, 6);
}

// Bone splinter, 0.36 long: a knuckle at the back, a jagged point in front.
void boneShard(Kit& k) {
    k.col(kBone);
    k.ball(J, {0.0f, 0.0f, -0.12f}, {0.06f, 0.045f, 0.05f}, vec3(0.0f), 4, 7);
    k.ball(J, {0.035f, 0.01f, -0.15f}, {0.035f, 0.035f, 0.035f}, vec3(0.0f), 3, 6);
    k.cone(J, translate({0, 0, -0.12f}) * kAlongZ * scale({1.0f, 1.0f, 0.8f}), 0.0f, 0.042f, 0.2f, 0.024f, 5);
    k.col({0.86f, 0.82f, 0.7f});
    k.cone(J, translate({0, 0, 0.08f}) * kAlongZ * scale({1.0f, 1.0f, 0.8f}) * rotY(0.6f), 0.0f, 0.026f, 0.13f, 0.0f,
           5);
    k.col(kBoneDark);
    spike(k, {0.01f, 0.0f, 0.02f}, {0.05f, 0.01f, 0.1f}, 0.014f, 0.0f, 4);
    k.box(J, {0.0f, 0.03f, -0.03f}, {0.02f, 0.008f, 0.05f});
}

// Poison dart, 0.33 long: steel barrel, feather flights, a glowing green needle.
void dart(Kit& k) {
    k.col({0.9f, 0.9f, 0.82f});
    for (int i = 0; i < 4; ++i) {
        const float a = kPi * 0.5f * float(i) + kPi * 0.25f;
        const vec3 out(fcos(a), fsin(a), 0.0f);
        k.flat(J, plane({0, 0, 0}, out, {0, 0, 1}),
               {{0.045f, -0.165f}, {0.045f, -0.12f}, {0.0f, -0.04f}, {0.0f, -0.08f}}, 0.003f);
    }
    k.col(kSteelDark);
    k.seg(J, {0, 0, -0.16f}, {0, 0, -0.05f}, 0.008f, 0.008f, 5);
    k.col(kSteel);
    k.seg(J, {0, 0, -0.06f}, {0, 0, 0.06f}, 0.017f, 0.02f, 8);
    k.col({0.3f, 0.55f, 0.25f});
    k.seg(J, {0, 0, 0.0f}, {0, 0, 0.025f}, 0.022f, 0.022f, 8);
    k.glow(true).col({0.5f, 1.0f, 0.3f});
    spike(k, {0, 0, 0.06f}, {0, 0, 0.17f}, 0.014f, 0.0f, 6);
    k.glow(false);
}

// ---------------------------------------------------------------------------------------------
// Spinning weapons, flat in the ground plane.

// Bone boomerang, a 0.7 wide V with knuckles at the ends and the elbow.
void boomerang(Kit& k) {
    const vec3 elbow{0.0f, 0.0f, 0.14f};
    k.col(kBone);
    for (int side = -1; side <= 1; side += 2) {
        const vec3 end{0.31f * float(side), 0.0f, -0.12f};
        bar(k, elbow, end, 0.045f, 0.022f, {0, 1, 0});
        k.ball(J, end, {0.055f, 0.032f, 0.055f}, vec3(0.0f), 4, 8);
        k.ball(J, end + (end - elbow) * 0.12f + vec3(0.0f, 0.0f, 0.03f), {0.04f, 0.028f, 0.04f}, vec3(0.0f), 3, 7);
    }
    k.ball(J, elbow, {0.06f, 0.034f, 0.06f}, vec3(0.0f), 4, 8);
    k.col(kBoneDark);
    for (int side = -1; side <= 1; side += 2) {
        for (int i = 1; i <= 2; ++i) {
            const vec3 p = elbow + (vec3(0.31f * float(side), 0.0f, -0.12f) - elbow) * (0.33f * float(i));
            k.ball(J, p, {0.05f, 0.026f, 0.05f}, vec3(0.0f), 3, 6);
        }
    }
}

// Cursed rune: a dark disc with a glowing ring and a glowing triangle glyph, 0.92 across.
void rune(Kit& k) {
    k.col({0.4f, 0.3f, 0.44f});
    k.cone(J, mat4(1.0f), -0.02f, 0.37f, 0.02f, 0.37f, 16);
    k.glow(true).col({1.0f, 0.38f, 0.86f});
    ring(k, kGround, 0.37f, 0.46f, 0.03f, 20);
    std::vector<vec3> v;
    for (int i = 0; i < 3; ++i) {
        const float a = kPi * 0.5f + 2.0f * kPi * float(i) / 3.0f;
        v.push_back({fcos(a) * 0.3f, 0.0f, fsin(a) * 0.3f});
    }
    for (int i = 0; i < 3; ++i) {
        bar(k, v[std::size_t(i)], v[std::size_t((i + 1) % 3)], 0.024f, 0.026f, {0, 1, 0});
        bar(k, v[std::size_t(i)] * 0.2f, v[std::size_t(i)] * 1.24f, 0.016f, 0.026f, {0, 1, 0});
    }
    ring(k, kGround, 0.1f, 0.14f, 0.026f, 12);
    k.glow(false).col({0.22f, 0.14f, 0.26f});
    for (int i = 0; i < 6; ++i) {
        const float a = 2.0f * kPi * float(i) / 6.0f;
        k.box(J, {fcos(a) * 0.415f, 0.0f, fsin(a) * 0.415f}, {0.03f, 0.034f, 0.03f}, {0.0f, -a, 0.0f});
    }
}

// Throwing axe lying flat: a 0.7 haft along z, the head at +z with its blade towards +x.
void axe(Kit& k) {
    k.col(kWood);
    k.seg(J, {0, 0, -0.36f}, {0, 0, 0.35f}, 0.024f, 0.022f, 6);
    k.col(kLeather);
    k.seg(J, {0, 0, -0.33f}, {0, 0, -0.16f}, 0.029f, 0.029f, 6);
    k.col(kSteelDark);
    k.box(J, {0.0f, 0.0f, 0.27f}, {0.045f, 0.034f, 0.065f});
    k.flat(J, kGround, {{-0.04f, 0.3f}, {-0.12f, 0.285f}, {-0.14f, 0.27f}, {-0.12f, 0.255f}, {-0.04f, 0.24f}}, 0.02f);
    k.col(kSteel);
    k.flat(J, kGround,
           {{0.03f, 0.23f},
            {0.14f, 0.17f},
            {0.23f, 0.11f},
            {0.26f, 0.27f},
            {0.23f, 0.43f},
            {0.14f, 0.37f},
            {0.03f, 0.31f}},
           0.014f);
    k.col(kEdge);
    std::vector<vec2> outer = arc({0.02f, 0.27f}, 0.25f, -0.68f, 0.68f, 8);
    std::vector<vec2> inner = arc({0.0f, 0.27f}, 0.22f, -0.6f, 0.6f, 8);
    ribbon(k, kGround, outer, inner, 0.016f, false);
}

// Scythe blade of the swing: a crescent whose tip leads towards -x, a snath stub along -z.
void scythe(Kit& k) {
    const int n = 12;
    std::vector<vec2> outer, middle, inner;
    for (int i = 0; i <= n; ++i) {
        const float t = float(i) / float(n);
        const float a = deg(62.0f) + deg(100.0f) * t;
        const vec2 dir(fcos(a), fsin(a));
        const vec2 p = vec2(0.02f, -0.34f) + 0.66f * dir;
        const float w = 0.2f * (1.0f - t) * (1.0f - 0.35f * t) + 0.004f;
        outer.push_back(p);
        middle.push_back(p - dir * (w * 0.7f));
        inner.push_back(p - dir * w);
    }
    k.col(kSteel);
    ribbon(k, kGround, outer, middle, 0.018f, false);
    k.glow(true).col({1.0f, 0.95f, 0.82f});
    ribbon(k, kGround, middle, inner, 0.012f, false);
    k.glow(false).col(kSteelDark);
    k.box(J, {0.33f, 0.0f, 0.24f}, {0.06f, 0.035f, 0.07f}, {0.0f, 0.5f, 0.0f});
    k.col(kWood);
    k.seg(J, {0.34f, 0.0f, 0.26f}, {0.42f, 0.0f, -0.5f}, 0.035f, 0.032f, 6);
    k.col(kLeather);
    k.seg(J, {0.4f, 0.0f, -0.3f}, {0.415f, 0.0f, -0.42f}, 0.04f, 0.04f, 6);
}

// ---------------------------------------------------------------------------------------------
// Orbiting skull and falling meteor, centred.

// Skull facing +z, 0.52 across, with green glowing eyes.
void skull(Kit& k) {
    k.col(kBone);
    k.ball(J, {0.0f, 0.05f, -0.02f}, {0.22f, 0.2f, 0.235f}, vec3(0.0f), 7, 12);
    k.slab(J, 0.0f, 0.06f, -0.2f, -0.02f, {0.14f, 0.12f}, {0.17f, 0.15f});  // cheeks and upper jaw
    k.slab(J, 0.0f, 0.05f, -0.27f, -0.18f, {0.1f, 0.1f}, {0.12f, 0.12f});   // lower jaw
    k.col(kHole);
    for (int side = -1; side <= 1; side += 2) {
        k.ball(J, {0.085f * float(side), 0.0f, 0.176f}, {0.062f, 0.058f, 0.04f}, vec3(0.0f), 4, 8);
    }
    k.tri(J, {0.0f, -0.05f, 0.222f}, {-0.03f, -0.11f, 0.215f}, {0.03f, -0.11f, 0.215f});
    k.box(J, {0.0f, -0.185f, 0.165f}, {0.09f, 0.012f, 0.012f});
    k.col({0.98f, 0.96f, 0.88f});
    for (int i = 0; i < 5; ++i) {
        const float x = -0.072f + 0.036f * float(i);
        k.box(J, {x, -0.16f, 0.17f}, {0.013f, 0.018f, 0.012f});
        k.box(J, {x, -0.212f, 0.16f}, {0.013f, 0.016f, 0.012f});
    }
    k.glow(true).col({0.25f, 0.9f, 0.35f});
    for (int side = -1; side <= 1; side += 2) {
        k.ball(J, {0.085f * float(side), 0.0f, 0.2f}, {0.034f, 0.034f, 0.02f}, vec3(0.0f), 4, 8);
    }
    k.glow(false);
}

// A lumpy rock, 0.62 across, with glowing molten cracks.
void meteor(Kit& k) {
    k.col({0.3f, 0.23f, 0.2f});
    k.ball(J, {0.0f, 0.0f, 0.0f}, {0.27f, 0.25f, 0.26f}, {0.3f, 0.2f, 0.1f}, 5, 8);
    k.col({0.38f, 0.29f, 0.24f});
    k.ball(J, {0.12f, 0.1f, 0.06f}, {0.17f, 0.15f, 0.16f}, {0.0f, 0.7f, 0.3f}, 4, 7);
    k.ball(J, {-0.11f, -0.08f, 0.09f}, {0.16f, 0.15f, 0.15f}, {0.5f, 0.0f, 0.2f}, 4, 7);
    k.col({0.24f, 0.18f, 0.16f});
    k.ball(J, {-0.05f, 0.11f, -0.12f}, {0.15f, 0.13f, 0.14f}, {0.2f, 1.0f, 0.0f}, 4, 7);
    k.ball(J, {0.08f, -0.12f, -0.1f}, {0.14f, 0.12f, 0.14f}, {0.9f, 0.3f, 0.0f}, 4, 6);
    k.glow(true).col({1.0f, 0.5f, 0.14f});
    const vec3 spots[] = {{0.27f, 0.02f, 0.04f}, {-0.02f, 0.02f, 0.27f},  {-0.25f, 0.06f, -0.05f},
                          {0.04f, 0.25f, 0.02f}, {0.05f, -0.24f, 0.06f},  {0.1f, 0.0f, -0.25f},
                          {0.17f, 0.16f, 0.16f}, {-0.16f, -0.15f, -0.12f}};
    for (std::size_t i = 0; i < std::size(spots); ++i) {
        const vec3 p = spots[i];
        const vec3 n = glm::normalize(p);
        const mat4 m = frame(p * 0.98f, n, glm::abs(n.y) > 0.9f ? vec3(1, 0, 0) : vec3(0, 1, 0));
        k.slabM(J, m * rotY(0.7f * float(i)), -0.01f, 0.015f, {0.06f, 0.018f}, {0.05f, 0.012f});
    }
    k.col({1.0f, 0.82f, 0.3f});
    k.ball(J, {0.2f, 0.13f, 0.12f}, {0.05f, 0.04f, 0.05f}, vec3(0.0f), 3, 6);
    k.ball(J, {-0.15f, -0.04f, 0.2f}, {0.045f, 0.04f, 0.04f}, vec3(0.0f), 3, 6);
    k.glow(false);
}

// ---------------------------------------------------------------------------------------------
// Things on the ground (y = 0 is the ground).

// Bone totem, 1.72 high: stacked vertebrae, crossed bones and a skull with glowing eyes.
void totem(Kit& k) {
    k.col(kBoneDark);
    k.ball(J, {0.12f, 0.03f, 0.06f}, {0.12f, 0.08f, 0.1f}, vec3(0.0f), 3, 7);
    k.ball(J, {-0.1f, 0.03f, -0.08f}, {0.11f, 0.07f, 0.11f}, vec3(0.0f), 3, 7);
    k.ball(J, {-0.06f, 0.03f, 0.12f}, {0.09f, 0.06f, 0.08f}, vec3(0.0f), 3, 6);
    k.col(kBone);
    k.cone(J, mat4(1.0f), 0.0f, 0.17f, 0.14f, 0.11f, 8);
    for (int i = 0; i < 8; ++i) {
        const float y = 0.14f + 0.145f * float(i);
        const float r = 0.1f - 0.004f * float(i);
        k.col(kBoneDark);
        k.cone(J, mat4(1.0f), y, r * 0.6f, y + 0.04f, r * 0.6f, 6);
        k.col(kBone);
        k.cone(J, rotY(0.4f * float(i)), y + 0.04f, r, y + 0.145f, r * 0.95f, 7);
        k.box(J, {0.0f, y + 0.09f, -r - 0.02f}, {0.02f, 0.035f, 0.035f});
    }
    for (int side = -1; side <= 1; side += 2) {
        const vec3 a{-0.26f, 1.0f + 0.12f * float(side), 0.06f}, b{0.26f, 1.0f - 0.12f * float(side), 0.06f};
        bar(k, a, b, 0.022f, 0.022f, {0, 0, 1});
        k.ball(J, a, {0.04f, 0.04f, 0.04f}, vec3(0.0f), 3, 6);
        k.ball(J, b, {0.04f, 0.04f, 0.04f}, vec3(0.0f), 3, 6);
    }
    const vec3 c{0.0f, 1.55f, 0.0f};
    k.ball(J, c, {0.17f, 0.155f, 0.18f}, vec3(0.0f), 6, 10);
    k.slab(J, 0.0f, 0.05f, c.y - 0.17f, c.y - 0.04f, {0.09f, 0.1f}, {0.12f, 0.12f});
    k.col(kHole);
    for (int side = -1; side <= 1; side += 2) {
        k.ball(J, c + vec3(0.065f * float(side), 0.0f, 0.13f), {0.05f, 0.045f, 0.035f}, vec3(0.0f), 4, 8);
    }
    k.tri(J, c + vec3(0.0f, -0.045f, 0.175f), c + vec3(-0.025f, -0.095f, 0.165f), c + vec3(0.025f, -0.095f, 0.165f));
    k.col(kBone);
    for (int side = -1; side <= 1; side += 2) {
        spike(k, c + vec3(0.14f * float(side), 0.07f, -0.02f), c + vec3(0.3f * float(side), 0.24f, -0.06f), 0.04f, 0.0f,
              6);
    }
    k.glow(true).col({1.0f, 0.62f, 0.2f});
    for (int side = -1; side <= 1; side += 2) {
        k.ball(J, c + vec3(0.065f * float(side), 0.0f, 0.155f), {0.028f, 0.028f, 0.018f}, vec3(0.0f), 4, 8);
    }
    k.glow(false);
}

// A cluster of ice crystals, the tallest 1.0 high.
void iceSpike(Kit& k) {
    struct Crystal {
        vec3 base;
        vec3 tilt;  // euler angles
        float radius, height;
        vec3 colour;
    };
    const Crystal crystals[] = {
        {{0.0f, 0.0f, 0.0f}, {0.05f, 0.0f, -0.04f}, 0.15f, 1.0f, {0.9f, 0.97f, 1.0f}},
        {{0.24f, 0.0f, 0.1f}, {0.25f, 0.0f, -0.45f}, 0.1f, 0.62f, {0.78f, 0.9f, 1.0f}},
        {{-0.2f, 0.0f, 0.18f}, {0.45f, 0.0f, 0.35f}, 0.09f, 0.52f, {0.84f, 0.94f, 1.0f}},
        {{-0.12f, 0.0f, -0.2f}, {-0.5f, 0.0f, 0.2f}, 0.075f, 0.4f, {0.78f, 0.9f, 1.0f}},
        {{0.14f, 0.0f, -0.16f}, {-0.4f, 0.0f, -0.35f}, 0.06f, 0.32f, {0.92f, 0.98f, 1.0f}},
    };
    for (const Crystal& c : crystals) {
        const mat4 m = translate(c.base - vec3(0.0f, 0.04f, 0.0f)) * rotation(euler(c.tilt));
        k.col(c.colour);
        k.cone(J, m, 0.0f, c.radius, c.height * 0.72f, c.radius * 0.85f, 6);
        k.col(c.colour * 0.93f);
        k.cone(J, m, c.height * 0.72f, c.radius * 0.85f, c.height, 0.0f, 6);
    }
    k.col({0.7f, 0.84f, 0.95f});
    k.cone(J, mat4(1.0f), 0.0f, 0.3f, 0.05f, 0.22f, 9);
}

// Rune mine, 0.42 across and 0.12 high: a dark iron disc, spikes round its rim, glowing glyphs.
void mine(Kit& k) {
    k.col({0.55f, 0.53f, 0.5f});
    k.cone(J, mat4(1.0f), 0.0f, 0.2f, 0.06f, 0.18f, 12);
    k.col({0.42f, 0.4f, 0.38f});
    k.cone(J, mat4(1.0f), 0.06f, 0.15f, 0.09f, 0.12f, 12);
    k.col({0.7f, 0.68f, 0.62f});
    for (int i = 0; i < 6; ++i) {
        const float a = 2.0f * kPi * float(i) / 6.0f + kPi / 6.0f;
        const vec3 d(fcos(a), 0.0f, fsin(a));
        spike(k, d * 0.16f + vec3(0.0f, 0.04f, 0.0f), d * 0.23f + vec3(0.0f, 0.06f, 0.0f), 0.022f, 0.0f, 4);
    }
    k.glow(true).col({1.0f, 0.8f, 0.3f});
    ring(k, kGround * translate({0.0f, 0.0f, 0.092f}), 0.07f, 0.1f, 0.006f, 12);
    for (int i = 0; i < 3; ++i) {
        const float a = 2.0f * kPi * float(i) / 3.0f;
        const vec3 d(fcos(a), 0.0f, fsin(a));
        bar(k, d * 0.02f + vec3(0.0f, 0.092f, 0.0f), d * 0.12f + vec3(0.0f, 0.092f, 0.0f), 0.01f, 0.006f);
    }
    k.ball(J, {0.0f, 0.1f, 0.0f}, {0.03f, 0.022f, 0.03f}, vec3(0.0f), 3, 6);
    k.glow(false);
}

// Hammer of judgment, head down: the head fills y 0..0.5 and x ±0.4, the haft rises to 1.8.
void hammer(Kit& k) {
    k.col({0.82f, 0.8f, 0.74f});
    k.box(J, {0.0f, 0.25f, 0.0f}, {0.3f, 0.22f, 0.22f});
    for (int side = -1; side <= 1; side += 2) {
        const mat4 m = translate({0.3f * float(side), 0.25f, 0.0f}) * rotZ(-kPi * 0.5f * float(side));
        k.slabM(J, m, 0.0f, 0.1f, {0.25f, 0.25f}, {0.2f, 0.2f});
    }
    k.col({0.62f, 0.58f, 0.5f});
    for (int side = -1; side <= 1; side += 2) {
        k.box(J, {0.22f * float(side), 0.25f, 0.0f}, {0.03f, 0.235f, 0.235f});
    }
    k.glow(true).col({1.0f, 0.9f, 0.55f});
    for (int side = -1; side <= 1; side += 2) {
        const float z = 0.222f * float(side);
        k.box(J, {0.0f, 0.25f, z}, {0.12f, 0.022f, 0.006f});
        k.box(J, {0.0f, 0.25f, z}, {0.022f, 0.14f, 0.006f});
        k.box(J, {-0.1f, 0.25f, z}, {0.02f, 0.06f, 0.006f});
        k.box(J, {0.1f, 0.25f, z}, {0.02f, 0.06f, 0.006f});
    }
    k.glow(false).col(kWood);
    k.seg(J, {0.0f, 0.45f, 0.0f}, {0.0f, 1.72f, 0.0f}, 0.05f, 0.045f, 8);
    k.col(kGold);
    k.seg(J, {0.0f, 0.47f, 0.0f}, {0.0f, 0.58f, 0.0f}, 0.07f, 0.06f, 8);
    k.seg(J, {0.0f, 1.25f, 0.0f}, {0.0f, 1.3f, 0.0f}, 0.056f, 0.056f, 8);
    k.col(kLeather);
    k.seg(J, {0.0f, 1.3f, 0.0f}, {0.0f, 1.66f, 0.0f}, 0.056f, 0.054f, 8);
    k.col(kGold);
    k.ball(J, {0.0f, 1.74f, 0.0f}, {0.075f, 0.07f, 0.075f}, vec3(0.0f), 4, 8);
}

// ---------------------------------------------------------------------------------------------
// Upright, facing +z.

// Gold coin, 0.5 across: rim, raised star on both faces.
void coin(Kit& k) {
    k.col(kGold);
    k.cone(J, kAlongZ, -0.026f, 0.25f, 0.026f, 0.25f, 18);
    k.col(kGoldDark);
    ring(k, mat4(1.0f), 0.2f, 0.25f, 0.036f, 18);
    k.col({1.0f, 0.9f, 0.5f});
    k.flat(J, mat4(1.0f), star(5, 0.13f, 0.055f, kPi * 0.5f), 0.034f);
}

// Crystal, 0.74 wide and 1.06 high, centred: a six-sided double point.
void gem(Kit& k) {
    k.col({0.92f, 0.96f, 1.0f});
    k.cone(J, mat4(1.0f), 0.06f, 0.37f, 0.16f, 0.37f, 6);
    k.col({0.98f, 1.0f, 1.0f});
    k.cone(J, mat4(1.0f), 0.16f, 0.37f, 0.36f, 0.2f, 6);
    k.cone(J, mat4(1.0f), 0.36f, 0.2f, 0.53f, 0.0f, 6);
    k.col({0.8f, 0.88f, 0.98f});
    k.cone(J, mat4(1.0f), -0.53f, 0.0f, 0.06f, 0.37f, 6);
}

void heartPickup(Kit& k) { heart(k, {0.0f, 0.02f, 0.0f}, 1.0f, {0.92f, 0.14f, 0.2f}, {1.0f, 0.75f, 0.78f}); }

// Extra life: a pink heart on white wings under a glowing golden halo.
void lifePickup(Kit& k) {
    heart(k, {0.0f, -0.02f, 0.0f}, 0.85f, {1.0f, 0.38f, 0.66f}, {1.0f, 0.86f, 0.92f});
    const std::vector<vec2> wing = {{0.16f, -0.03f}, {0.27f, -0.02f}, {0.34f, -0.01f}, {0.33f, 0.04f}, {0.39f, 0.07f},
                                    {0.36f, 0.12f},  {0.4f, 0.17f},   {0.31f, 0.2f},   {0.2f, 0.15f},  {0.12f, 0.05f}};
    k.col({0.96f, 0.96f, 1.0f});
    k.flat(J, translate({0.0f, 0.0f, -0.03f}), wing, 0.014f);
    k.flat(J, translate({0.0f, 0.0f, -0.03f}) * scale({-1.0f, 1.0f, 1.0f}), wing, 0.014f);
    k.glow(true).col({1.0f, 0.86f, 0.35f});
    ring(k, kGround * translate({0.0f, 0.0f, 0.25f}), 0.1f, 0.135f, 0.014f, 16);
    k.glow(false);
}

// Horseshoe magnet, red with glowing pale tips, 0.35 wide.
void magnet(Kit& k) {
    k.col({0.86f, 0.16f, 0.14f});
    ribbon(k, mat4(1.0f), arc({0.0f, 0.05f}, 0.175f, 0.0f, kPi, 10), arc({0.0f, 0.05f}, 0.065f, 0.0f, kPi, 10), 0.055f,
           false);
    for (int side = -1; side <= 1; side += 2) {
        k.box(J, {0.12f * float(side), -0.04f, 0.0f}, {0.055f, 0.09f, 0.055f});
    }
    k.col({0.98f, 0.8f, 0.8f});
    k.box(J, {-0.1f, 0.16f, 0.056f}, {0.03f, 0.012f, 0.004f}, {0.0f, 0.0f, 0.6f});
    k.glow(true).col({0.45f, 0.75f, 1.0f});
    for (int side = -1; side <= 1; side += 2) {
        k.box(J, {0.12f * float(side), -0.175f, 0.0f}, {0.058f, 0.045f, 0.058f});
    }
    k.glow(false);
}

// Round bomb with a fuse and a glowing spark, 0.45 high.
void bomb(Kit& k) {
    k.col({0.16f, 0.16f, 0.2f});
    k.ball(J, {0.0f, -0.05f, 0.0f}, {0.17f, 0.17f, 0.17f}, vec3(0.0f), 7, 12);
    k.col({0.42f, 0.43f, 0.48f});
    k.ball(J, {-0.07f, 0.02f, 0.12f}, {0.035f, 0.03f, 0.02f}, {0.4f, -0.4f, 0.0f}, 3, 6);
    k.col({0.35f, 0.35f, 0.38f});
    k.cone(J, mat4(1.0f), 0.08f, 0.06f, 0.16f, 0.055f, 8);
    k.col({0.72f, 0.6f, 0.4f});
    k.seg(J, {0.0f, 0.15f, 0.0f}, {0.03f, 0.22f, 0.0f}, 0.014f, 0.013f, 5);
    k.seg(J, {0.03f, 0.22f, 0.0f}, {0.09f, 0.26f, 0.0f}, 0.013f, 0.012f, 5);
    k.glow(true).col({1.0f, 0.82f, 0.3f});
    const vec3 spark{0.1f, 0.265f, 0.0f};
    k.ball(J, spark, {0.03f, 0.03f, 0.03f}, vec3(0.0f), 3, 6);
    k.col({1.0f, 0.55f, 0.15f});
    for (int i = 0; i < 6; ++i) {
        const float a = 2.0f * kPi * float(i) / 6.0f + 0.3f;
        spike(k, spark, spark + vec3(fcos(a) * 0.07f, fsin(a) * 0.07f, (i % 2 == 0 ? 0.02f : -0.02f)), 0.012f, 0.0f, 3,
              {0, 0, 1});
    }
    k.glow(false);
}

// Frost star: a glowing six-pointed snowflake, 0.52 across, with a pale crystal core.
void frost(Kit& k) {
    k.glow(true).col({0.45f, 0.82f, 1.0f});
    k.flat(J, mat4(1.0f), star(6, 0.26f, 0.08f, kPi * 0.5f), 0.03f);
    for (int i = 0; i < 6; ++i) {
        const float a = kPi * 0.5f + 2.0f * kPi * float(i) / 6.0f;
        const vec3 d(fcos(a), fsin(a), 0.0f), side(-d.y, d.x, 0.0f);
        for (int s = -1; s <= 1; s += 2) {
            const vec3 from = d * 0.14f, to = d * 0.2f + side * (0.06f * float(s));
            bar(k, from, to, 0.014f, 0.022f, {0, 0, 1});
        }
    }
    k.glow(false).col({0.82f, 0.93f, 1.0f});
    k.cone(J, kAlongZ * rotY(kPi / 6.0f), -0.045f, 0.07f, 0.045f, 0.07f, 6);
}

// Leather purse tied with a gold cord, a coin showing at its mouth, 0.45 high.
void pouch(Kit& k) {
    k.col({0.56f, 0.36f, 0.2f});
    k.ball(J, {0.0f, -0.06f, 0.0f}, {0.17f, 0.15f, 0.15f}, vec3(0.0f), 6, 10);
    k.col({0.5f, 0.32f, 0.18f});
    k.cone(J, mat4(1.0f), 0.05f, 0.1f, 0.12f, 0.055f, 10);
    k.cone(J, mat4(1.0f), 0.14f, 0.06f, 0.2f, 0.11f, 10);
    k.col({0.9f, 0.74f, 0.3f});
    k.cone(J, mat4(1.0f), 0.11f, 0.065f, 0.145f, 0.065f, 10);
    k.seg(J, {0.05f, 0.12f, 0.04f}, {0.09f, 0.0f, 0.12f}, 0.012f, 0.01f, 4);
    k.ball(J, {0.095f, -0.01f, 0.125f}, {0.022f, 0.022f, 0.022f}, vec3(0.0f), 3, 6);
    k.col({0.36f, 0.22f, 0.12f});
    k.cone(J, mat4(1.0f), 0.19f, 0.08f, 0.195f, 0.08f, 10);
    k.col(kGold);
    k.cone(J, translate({0.02f, 0.23f, 0.0f}) * rotZ(0.25f) * kAlongZ, -0.012f, 0.07f, 0.012f, 0.07f, 12);
    k.col({0.95f, 0.82f, 0.52f});
    k.ball(J, {-0.06f, -0.02f, 0.135f}, {0.03f, 0.025f, 0.015f}, vec3(0.0f), 3, 6);
}

// Round shield, 0.82 across, facing +z: plank face, steel rim, gold cross, a glowing boss.
void shield(Kit& k) {
    k.col({0.76f, 0.72f, 0.64f});
    k.cone(J, kAlongZ, -0.03f, 0.4f, 0.02f, 0.4f, 18);
    k.col({0.66f, 0.62f, 0.55f});
    k.cone(J, kAlongZ, -0.05f, 0.16f, -0.03f, 0.2f, 12);
    k.col(kSteel);
    ring(k, translate({0.0f, 0.0f, 0.01f}), 0.355f, 0.412f, 0.026f, 18);
    k.col(kGold);
    k.box(J, {0.0f, 0.0f, 0.026f}, {0.36f, 0.04f, 0.01f});
    k.box(J, {0.0f, 0.0f, 0.026f}, {0.04f, 0.36f, 0.01f});
    k.col(kSteelDark);
    ring(k, translate({0.0f, 0.0f, 0.03f}), 0.1f, 0.14f, 0.014f, 12);
    k.box(J, {0.0f, 0.0f, -0.07f}, {0.12f, 0.025f, 0.02f});
    k.glow(true).col({1.0f, 0.9f, 0.6f});
    k.ball(J, {0.0f, 0.0f, 0.03f}, {0.1f, 0.1f, 0.07f}, vec3(0.0f), 5, 10);
    k.glow(false);
}

struct FxModel {
    const char* name;
    void (*build)(Kit&);
};

// In the order of the game's effect table.
const FxModel kFxModels[] = {
    {"fx_bolt", bolt},
    {"fx_dagger", dagger},
    {"fx_boomerang", boomerang},
    {"fx_spear", spear},
    {"fx_skull", skull},
    {"fx_bone_shard", boneShard},
    {"fx_meteor", meteor},
    {"fx_rune", rune},
    {"fx_scythe", scythe},
    {"fx_totem", totem},
    {"fx_ice_spike", iceSpike},
    {"fx_mine", mine},
    {"fx_coin", coin},
    {"fx_gem", gem},
    {"fx_heart", heartPickup},
    {"fx_life", lifePickup},
    {"fx_magnet", magnet},
    {"fx_bomb", bomb},
    {"fx_frost", frost},
    {"fx_pouch", pouch},
    {"fx_dart", dart},
    {"fx_shield", shield},
    {"fx_axe", axe},
    {"fx_hammer", hammer},
};

}  // namespace

QV_ASSET_GENERATOR(models_fx) {
    bool ok = true;
    for (const FxModel& fx : kFxModels) {
        Palette palette;
        MeshBuilder mesh(palette);
        {
            Kit k(mesh, fullDetail());
            fx.build(k);
        }
        ok = writeModel(ctx, std::string("models/fx/") + fx.name + ".glb", staticGlb(fx.name, mesh, palette)) && ok;
    }
    return ok;
}

}  // namespace assetgen::models
