// The generated props and stage objects ("models/props/*.glb"), read back from the build's asset
// folder through the game's own model loader (the CPU half, no GL): every one loads, carries its
// colour image, has no skeleton, glows where something shines, and has the size and orientation
// the game's collider tables and drawing code expect, so heroes stand on and bump into what they
// see. The tool writes the same bytes when it runs again.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <SDL3/SDL.h>

#include "engine/gfx/model.h"
#include "game/world/stage_objects.h"

namespace {

struct Circle {
    float x, z, r;
};

// A row of the game's prop kind table (what the models must match) and whether it shines.
struct PropRow {
    const char* name;
    float size;            // nominal radius
    float colliderHeight;  // 60: tall, never stepped onto
    std::vector<Circle> circles;
    bool glows;
};

const std::vector<PropRow>& propTable() {
    static const std::vector<PropRow> rows = {
        {"gravestone_round", 0.6f, 1.1f, {{0, 0, 0.38f}}, false},
        {"gravestone_cross", 0.6f, 1.3f, {{0, 0, 0.36f}}, false},
        {"gravestone_broken", 0.6f, 0.8f, {{0, 0, 0.38f}}, false},
        {"fence_segment", 1.0f, 1.45f, {{0, 0, 0.24f}, {0.55f, 0, 0.22f}, {1, 0, 0.22f}, {1.45f, 0, 0.22f}}, false},
        {"fence_post", 0.3f, 1.5f, {{0, 0, 0.24f}}, false},
        {"crypt", 2.6f, 3.56f, {{0, -0.75f, 1.5f}, {0, 0.75f, 1.5f}}, false},
        {"lantern_post", 0.4f, 60.0f, {{0, 0, 0.26f}}, true},
        {"dead_tree", 0.8f, 60.0f, {{0, 0, 0.32f}}, false},
        {"bone_pile", 0.5f, 0.0f, {}, false},
        {"candles", 0.35f, 0.0f, {}, true},
        {"coffin", 0.9f, 0.45f, {{0, -0.5f, 0.38f}, {0, 0.45f, 0.38f}}, false},
        {"statue", 0.6f, 2.2f, {{0, 0, 0.5f}}, false},
        {"rock_large", 0.8f, 0.7f, {{0, 0, 0.7f}}, false},
        {"rocks_small", 0.4f, 0.0f, {}, false},
        {"broken_column", 0.6f, 1.6f, {{0, 0, 0.4f}}, false},
        {"dead_bush", 0.45f, 0.0f, {}, false},
        {"burnt_house",
         3.4f,
         60.0f,
         {{-1.2f, -1.3f, 1.3f}, {1.2f, -1.3f, 1.3f}, {-1.2f, 1.3f, 1.3f}, {1.2f, 1.3f, 1.3f}},
         true},
        {"burnt_chapel",
         4.2f,
         60.0f,
         {{-2.3f, -1.2f, 1.6f}, {2.3f, -1.2f, 1.6f}, {-2.3f, 1.2f, 1.6f}, {2.3f, 1.2f, 1.6f}},
         true},
        {"charred_tree", 1.6f, 60.0f, {{0, 0, 0.5f}}, true},
        {"broken_cart", 1.8f, 0.9f, {{-0.9f, 0, 0.75f}, {0.9f, 0, 0.75f}}, true},
        {"raj_stragan_kowal", 2.8f, 60.0f, {{-1.4f, -0.5f, 1.3f}, {1.4f, -0.5f, 1.3f}, {0, -0.9f, 1.3f}}, true},
        {"raj_stragan_alchemik", 2.6f, 60.0f, {{-1.2f, -0.4f, 1.3f}, {1.2f, -0.4f, 1.3f}, {0, -0.8f, 1.3f}}, true},
        {"raj_stragan_czarodziej", 2.6f, 60.0f, {{-1.2f, -0.4f, 1.3f}, {1.2f, -0.4f, 1.3f}, {0, -0.8f, 1.3f}}, true},
        {"raj_stragan_jedzenie", 2.6f, 60.0f, {{-1.2f, -0.4f, 1.3f}, {1.2f, -0.4f, 1.3f}, {0, -0.8f, 1.3f}}, false},
        {"raj_fontanna", 1.9f, 60.0f, {{0, 0, 1.75f}}, false},
        {"raj_drzewo", 2.0f, 60.0f, {{0, 0, 0.7f}}, false},
    };
    return rows;
}

const char* const kShrines[3] = {"shrine_blood", "shrine_combat", "shrine_challenge"};
const glm::vec3 kShrineColours[3] = {{0.95f, 0.18f, 0.22f}, {1.0f, 0.45f, 0.15f}, {0.45f, 0.75f, 1.0f}};

// The cave entrance's six collider circles (front +z) with their tops above the ground.
struct TopCircle {
    float x, z, r, top;
};
const TopCircle kCaveMouthColliders[6] = {{0, -2.9f, 3.0f, 5.5f},     {0, -4.8f, 2.8f, 4.5f},
                                          {-2.9f, -0.8f, 1.9f, 4.0f}, {-3.7f, 0.6f, 1.1f, 1.6f},
                                          {2.9f, -0.8f, 1.9f, 4.0f},  {3.7f, 0.6f, 1.1f, 1.6f}};
constexpr float kCaveMouthSink = 0.25f;  // the game draws the mouth this far below the ground

std::string propPath(const std::string& name) { return "models/props/" + name + ".glb"; }

// Every model this tool writes for the props and stage objects.
std::vector<std::string> allPropModels() {
    std::vector<std::string> paths;
    for (const PropRow& row : propTable()) paths.push_back(propPath(row.name));
    for (const char* name : kShrines) paths.push_back(propPath(name));
    for (const char* name : {"teleporter", "portal_frame", "portal_frame_dark", "bridge", "fire_barrel", "cave_mouth"})
        paths.push_back(propPath(name));
    for (const game::LandmarkKindInfo& kind : game::kLandmarkKinds) paths.push_back(kind.model);
    return paths;
}

std::vector<unsigned char> readBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string assetsDir() { return std::string(SDL_GetBasePath()) + "assets/"; }

// A model parsed by the game's loader, with its colour image decoded for looking up texels.
struct Loaded {
    bool ok = false;
    engine::Model model;
    engine::ModelGeometry geometry;
    int imageW = 0, imageH = 0;
    std::vector<unsigned char> rgba;

    glm::vec3 colour(const engine::SkinnedVertex& v) const {
        if (rgba.empty()) return glm::vec3(-1.0f);
        const int x = std::clamp(int(v.uv.x * float(imageW)), 0, imageW - 1);
        const int y = std::clamp(int(v.uv.y * float(imageH)), 0, imageH - 1);
        const unsigned char* p = &rgba[(size_t(y) * size_t(imageW) + size_t(x)) * 4];
        return glm::vec3(p[0], p[1], p[2]) / 255.0f;
    }
};

const Loaded& load(const std::string& path) {
    static std::map<std::string, Loaded> cache;
    auto found = cache.find(path);
    if (found != cache.end()) return found->second;
    Loaded& l = cache[path];
    const std::vector<unsigned char> bytes = readBytes(assetsDir() + path);
    if (bytes.empty()) return l;
    l.ok = l.model.parse(path.c_str(), bytes.data(), bytes.size(), engine::ModelLoadOptions{}, l.geometry);
    if (l.ok && !l.geometry.image.empty()) {
        int channels = 0;
        unsigned char* pixels = stbi_load_from_memory(l.geometry.image.data(), int(l.geometry.image.size()), &l.imageW,
                                                      &l.imageH, &channels, 4);
        if (pixels) {
            l.rgba.assign(pixels, pixels + size_t(l.imageW) * size_t(l.imageH) * 4);
            stbi_image_free(pixels);
        }
    }
    return l;
}

// Ray and triangle (Möller–Trumbore): the distance along the ray, or a negative value.
float hitTriangle(const glm::vec3& o, const glm::vec3& d, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    const glm::vec3 e1 = b - a, e2 = c - a, p = glm::cross(d, e2);
    const float det = glm::dot(e1, p);
    // Skip slivers and triangles seen edge-on, relative to their size.
    const float area2 = glm::length(glm::cross(e1, e2));
    if (area2 < 1e-6f * (glm::dot(e1, e1) + glm::dot(e2, e2)) || std::abs(det) < 1e-5f * area2 * glm::length(d))
        return -1.0f;
    const float inv = 1.0f / det;
    const glm::vec3 s = o - a;
    const float u = glm::dot(s, p) * inv;
    if (u < 0.0f || u > 1.0f) return -1.0f;
    const glm::vec3 q = glm::cross(s, e1);
    const float v = glm::dot(d, q) * inv;
    if (v < 0.0f || u + v > 1.0f) return -1.0f;
    return glm::dot(e2, q) * inv;
}

struct Hit {
    float distance = std::numeric_limits<float>::infinity();
    size_t triangle = 0;
    bool found() const { return std::isfinite(distance); }
};

Hit castRay(const engine::ModelGeometry& g, const glm::vec3& origin, const glm::vec3& dir) {
    Hit best;
    for (size_t t = 0; t + 2 < g.indices.size(); t += 3) {
        const float d = hitTriangle(origin, dir, g.vertices[g.indices[t]].position,
                                    g.vertices[g.indices[t + 1]].position, g.vertices[g.indices[t + 2]].position);
        if (d >= 0.0f && d < best.distance) best = {d, t};
    }
    return best;
}

// The top of the model over (x, z): where a ray from high above first meets it; -inf if nothing.
float surfaceHeight(const engine::ModelGeometry& g, float x, float z) {
    const Hit h = castRay(g, {x, 100.0f, z}, {0.0f, -1.0f, 0.0f});
    return h.found() ? 100.0f - h.distance : -std::numeric_limits<float>::infinity();
}

float luma(const glm::vec3& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

// How far a ground point lies outside the union of the circles (0 inside).
float outsideCircles(const std::vector<Circle>& circles, float x, float z) {
    float best = std::numeric_limits<float>::infinity();
    for (const Circle& c : circles) best = std::min(best, std::max(0.0f, std::hypot(x - c.x, z - c.z) - c.r));
    return best;
}

// What a hero's body meets: parts of the model below this height.
constexpr float kBodyHeight = 1.6f;
// How far such parts may stick out of the collider circles (a hero's feet may touch a plinth).
constexpr float kOverhang = 0.35f;

TEST(GeneratedPropModels, EveryModelLoadsUnskinnedWithItsImage) {
    const std::vector<std::string> paths = allPropModels();
    EXPECT_EQ(paths.size(), 43u);
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const Loaded& l = load(path);
        ASSERT_TRUE(l.ok) << "missing, or the loader refuses it";
        EXPECT_FALSE(l.geometry.indices.empty());
        EXPECT_EQ(l.geometry.indices.size() % 3, 0u);
        for (uint32_t i : l.geometry.indices) ASSERT_LT(i, l.geometry.vertices.size());
        EXPECT_FALSE(l.rgba.empty()) << "no embedded colour image that decodes";
        // Static: one identity bone carries every vertex, as the prop drawing expects.
        EXPECT_EQ(l.model.boneCount, 1);
        EXPECT_TRUE(l.model.jointNames.empty());
        EXPECT_TRUE(l.model.animations.empty());
        for (const engine::SkinnedVertex& v : l.geometry.vertices) {
            ASSERT_EQ(v.joints, glm::vec4(0.0f));
            ASSERT_EQ(v.weights, glm::vec4(1.0f, 0.0f, 0.0f, 0.0f));
        }
    }
}

// Flames, gems, runes, embers and lamps glow; stone, wood and bone do not. A glowing model never
// glows all over.
TEST(GeneratedPropModels, GlowWhereSomethingShines) {
    std::vector<std::pair<std::string, bool>> cases;
    for (const PropRow& row : propTable()) cases.push_back({propPath(row.name), row.glows});
    for (const char* name : kShrines) cases.push_back({propPath(name), true});
    for (const char* name : {"teleporter", "portal_frame", "portal_frame_dark", "fire_barrel", "cave_mouth"})
        cases.push_back({propPath(name), true});
    cases.push_back({propPath("bridge"), false});
    for (const game::LandmarkKindInfo& kind : game::kLandmarkKinds) cases.push_back({kind.model, true});
    for (const auto& [path, glows] : cases) {
        SCOPED_TRACE(path);
        const Loaded& l = load(path);
        ASSERT_TRUE(l.ok);
        // Surface area, glowing and in all.
        double glowing = 0.0, total = 0.0;
        for (size_t t = 0; t + 2 < l.geometry.indices.size(); t += 3) {
            const engine::SkinnedVertex& a = l.geometry.vertices[l.geometry.indices[t]];
            const glm::vec3 b = l.geometry.vertices[l.geometry.indices[t + 1]].position;
            const glm::vec3 c = l.geometry.vertices[l.geometry.indices[t + 2]].position;
            const double area = 0.5 * double(glm::length(glm::cross(b - a.position, c - a.position)));
            total += area;
            glowing += a.glow > 0.5f ? area : 0.0;
        }
        if (glows) {
            EXPECT_GT(glowing, 0.0) << "nothing glows";
            EXPECT_LT(glowing, 0.5 * total) << "most of it glows";
        } else {
            EXPECT_EQ(glowing, 0.0);
        }
    }
}

glm::vec3 meanGlowColour(const Loaded& l) {
    glm::vec3 sum(0.0f);
    int n = 0;
    for (const engine::SkinnedVertex& v : l.geometry.vertices) {
        if (v.glow < 0.5f) continue;
        sum += l.colour(v);
        ++n;
    }
    return n ? sum / float(n) : glm::vec3(-1.0f);
}

// Each shrine's gem and runes glow in its kind's colour, each landmark's in its kind's glow colour
// (the colour of its ground glow), so kinds are told apart by their light.
TEST(GeneratedPropModels, GlowTakesTheColourOfTheKind) {
    for (int kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(kShrines[kind]);
        const Loaded& l = load(propPath(kShrines[kind]));
        ASSERT_TRUE(l.ok);
        const glm::vec3 mean = meanGlowColour(l);
        for (int other = 0; other < 3; ++other) {
            if (other == kind) continue;
            EXPECT_LT(glm::distance(mean, kShrineColours[kind]), glm::distance(mean, kShrineColours[other]))
                << "glows nearer the colour of " << kShrines[other];
        }
    }
    for (const game::LandmarkKindInfo& kind : game::kLandmarkKinds) {
        SCOPED_TRACE(kind.model);
        const Loaded& l = load(kind.model);
        ASSERT_TRUE(l.ok);
        const glm::vec3 mean = meanGlowColour(l), own(kind.glow[0], kind.glow[1], kind.glow[2]);
        for (const game::LandmarkKindInfo& other : game::kLandmarkKinds) {
            const glm::vec3 theirs(other.glow[0], other.glow[1], other.glow[2]);
            // Kinds of one light (ghostly, lantern, fire) share near colours; tell the lights apart.
            if (glm::distance(theirs, own) < 0.2f) continue;
            EXPECT_LT(glm::distance(mean, own), glm::distance(mean, theirs))
                << "glows nearer the colour of " << other.model;
        }
    }
}

// Every prop stands on the ground at its origin. Props with colliders fill them: something stands
// over each circle's centre, nothing a hero walks into sticks out of them, and the highest point
// over them is the collider's top (a low prop is stood on at that height; a tall one is taller
// than a hero). Props without colliders are small, near their nominal radius.
TEST(GeneratedPropModels, PropsStandOnTheGroundAndFillTheirColliders) {
    for (const PropRow& row : propTable()) {
        SCOPED_TRACE(row.name);
        const Loaded& l = load(propPath(row.name));
        ASSERT_TRUE(l.ok);
        const glm::vec3 lo = l.model.boundsMin, hi = l.model.boundsMax;
        EXPECT_GE(lo.y, -0.35f);
        EXPECT_LE(lo.y, 0.02f) << "floats above the ground";
        if (row.circles.empty()) {
            const float reach = std::max({-lo.x, hi.x, -lo.z, hi.z});
            EXPECT_GE(reach, 0.6f * row.size);
            EXPECT_LE(reach, 1.3f * row.size);
            EXPECT_LE(hi.y, 2.0f * row.size) << "ground clutter stands too high";
            continue;
        }
        float topOverCircles = -1e9f, worstOverhang = 0.0f;
        glm::vec3 worstPoint(0.0f);
        for (const engine::SkinnedVertex& v : l.geometry.vertices) {
            const glm::vec3 p = v.position;
            if (outsideCircles(row.circles, p.x, p.z) < 1e-3f) topOverCircles = std::max(topOverCircles, p.y);
            if (p.y < kBodyHeight) {
                const float out = outsideCircles(row.circles, p.x, p.z);
                if (out > worstOverhang) worstOverhang = out, worstPoint = p;
            }
        }
        EXPECT_LE(worstOverhang, kOverhang) << "a low part sticks out of the colliders at " << worstPoint.x << ", "
                                            << worstPoint.y << ", " << worstPoint.z;
        for (const Circle& c : row.circles) {
            EXPECT_GT(surfaceHeight(l.geometry, c.x, c.z), 0.1f)
                << "nothing stands over the circle at " << c.x << ", " << c.z;
        }
        if (row.colliderHeight < 60.0f) {
            EXPECT_NEAR(topOverCircles, row.colliderHeight, 0.06f + 0.08f * row.colliderHeight)
                << "top differs from the collider's";
        } else {
            EXPECT_GT(topOverCircles, 2.0f) << "a tall prop lower than a hero";
        }
    }
}

// The crypt's roof top is its collider: 3.56 along the ridge (local z), 0.625 lower one unit to
// either side; its door is at the front (+z): looked at from the front the wall is dark iron.
TEST(GeneratedPropModels, CryptRoofFallsFromItsRidgeAndItsDoorFacesFront) {
    const Loaded& l = load(propPath("crypt"));
    ASSERT_TRUE(l.ok);
    for (float z : {-1.5f, 0.0f, 1.5f}) {
        EXPECT_NEAR(surfaceHeight(l.geometry, 0.0f, z), 3.56f, 0.03f) << z;
        for (float x : {-1.0f, 1.0f})
            EXPECT_NEAR(surfaceHeight(l.geometry, x, z), 3.56f - 0.625f, 0.04f) << x << ", " << z;
    }
    const Hit front = castRay(l.geometry, {0.2f, 0.8f, 10.0f}, {0.0f, 0.0f, -1.0f});
    const Hit back = castRay(l.geometry, {0.2f, 0.8f, -10.0f}, {0.0f, 0.0f, 1.0f});
    ASSERT_TRUE(front.found() && back.found());
    const float frontLuma = luma(l.colour(l.geometry.vertices[l.geometry.indices[front.triangle]]));
    const float backLuma = luma(l.colour(l.geometry.vertices[l.geometry.indices[back.triangle]]));
    EXPECT_LT(frontLuma, 0.3f);
    EXPECT_GT(backLuma, frontLuma + 0.1f);
}

// Shapes the placing code relies on: the fence runs along +x from 0 to 1.45, the coffin lies along
// z and the cart along x, the bridge is 12 long along z with its deck clear at y ≈ 0.08 (drawn
// 0.08 lower) between rails at a half width of 1.7.
TEST(GeneratedPropModels, LongPropsLieAlongTheirAxis) {
    {
        const Loaded& l = load(propPath("fence_segment"));
        ASSERT_TRUE(l.ok);
        EXPECT_GE(l.model.boundsMin.x, -0.12f);
        EXPECT_NEAR(l.model.boundsMax.x, 1.45f, 0.06f);
        EXPECT_LT(l.model.boundsMax.z - l.model.boundsMin.z, 0.3f);
    }
    {
        const glm::vec3 coffin = load(propPath("coffin")).model.boundsMax - load(propPath("coffin")).model.boundsMin;
        EXPECT_GT(coffin.z, 2.0f * coffin.x);
        const glm::vec3 cart =
            load(propPath("broken_cart")).model.boundsMax - load(propPath("broken_cart")).model.boundsMin;
        EXPECT_GT(cart.x, 1.8f * cart.z);
    }
    const Loaded& bridge = load(propPath("bridge"));
    ASSERT_TRUE(bridge.ok);
    EXPECT_NEAR(bridge.model.boundsMin.z, -6.0f, 0.08f);
    EXPECT_NEAR(bridge.model.boundsMax.z, 6.0f, 0.08f);
    EXPECT_NEAR(std::max(-bridge.model.boundsMin.x, bridge.model.boundsMax.x), 1.7f, 0.06f);
    for (float z = -5.7f; z < 6.0f; z += 1.2f) {  // over the planks, not the gaps between them
        for (float x : {-1.3f, -0.6f, 0.0f, 0.7f, 1.35f}) {
            const float deck = surfaceHeight(bridge.geometry, x, z);
            EXPECT_GE(deck, 0.04f) << x << ", " << z;
            EXPECT_LE(deck, 0.12f) << x << ", " << z;
        }
    }
}

// The burnt chapel has no collider in its middle (|x| < 0.7): the aisle from its door to the
// breach at the back stays open at body height.
TEST(GeneratedPropModels, BurntChapelAisleIsOpen) {
    const Loaded& l = load(propPath("burnt_chapel"));
    ASSERT_TRUE(l.ok);
    for (const engine::SkinnedVertex& v : l.geometry.vertices) {
        if (std::abs(v.position.x) < 0.45f && v.position.y > 0.3f && v.position.y < 2.2f)
            ADD_FAILURE() << "something stands in the aisle at " << v.position.x << ", " << v.position.y << ", "
                          << v.position.z;
    }
}

// The cave mouth's rock masses stand on the six collider circles of a cave entrance and reach
// their tops (raised by the depth it is drawn below the ground); the dark opening faces +z.
TEST(GeneratedPropModels, CaveMouthMatchesItsCollidersAndOpensToTheFront) {
    const Loaded& l = load(propPath("cave_mouth"));
    ASSERT_TRUE(l.ok);
    std::vector<Circle> circles;
    for (const TopCircle& c : kCaveMouthColliders) circles.push_back({c.x, c.z, c.r});
    for (const TopCircle& c : kCaveMouthColliders) {
        SCOPED_TRACE(testing::Message() << "circle at " << c.x << ", " << c.z);
        EXPECT_NEAR(surfaceHeight(l.geometry, c.x, c.z), c.top + kCaveMouthSink, 0.5f);
    }
    for (const engine::SkinnedVertex& v : l.geometry.vertices) {
        if (v.position.y - kCaveMouthSink < kBodyHeight) {
            ASSERT_LE(outsideCircles(circles, v.position.x, v.position.z), kOverhang)
                << "a low part sticks out at " << v.position.x << ", " << v.position.z;
        }
    }
    auto hitLuma = [&](const glm::vec3& from, const glm::vec3& dir) {
        const Hit h = castRay(l.geometry, from, dir);
        return h.found() ? luma(l.colour(l.geometry.vertices[l.geometry.indices[h.triangle]])) : -1.0f;
    };
    const float front = hitLuma({0.0f, 1.2f, 10.0f}, {0, 0, -1});
    EXPECT_GE(front, 0.0f);
    EXPECT_LT(front, 0.1f) << "the front is not the dark opening";
    EXPECT_GT(hitLuma({0.0f, 1.2f, -12.0f}, {0, 0, 1}), 0.15f);
    EXPECT_GT(hitLuma({-12.0f, 1.2f, -2.0f}, {1, 0, 0}), 0.15f);
    EXPECT_GT(hitLuma({12.0f, 1.2f, -2.0f}, {-1, 0, 0}), 0.15f);
}

// Landmarks stand inside their collider circle at body height, fill it, rise high enough to be
// seen from afar and stay inside the sphere the game tests for visibility (centre 8 above the
// base, radius 12).
TEST(GeneratedPropModels, LandmarksFitTheirCollidersAndVisibilitySphere) {
    for (const game::LandmarkKindInfo& kind : game::kLandmarkKinds) {
        SCOPED_TRACE(kind.model);
        const Loaded& l = load(kind.model);
        ASSERT_TRUE(l.ok);
        EXPECT_GE(l.model.boundsMin.y, -0.4f);
        EXPECT_LE(l.model.boundsMin.y, 0.05f);
        EXPECT_GE(l.model.boundsMax.y, 6.0f);
        float lowReach = 0.0f, farthest = 0.0f;
        for (const engine::SkinnedVertex& v : l.geometry.vertices) {
            if (v.position.y < kBodyHeight) lowReach = std::max(lowReach, std::hypot(v.position.x, v.position.z));
            farthest = std::max(farthest, glm::distance(v.position, glm::vec3(0.0f, 8.0f, 0.0f)));
        }
        EXPECT_LE(lowReach, kind.colliderRadius + kOverhang);
        EXPECT_GE(lowReach, 0.6f * kind.colliderRadius) << "the base does not fill the collider";
        EXPECT_LE(farthest, 12.0f) << "parts outside the visibility sphere";
        EXPECT_GT(surfaceHeight(l.geometry, 0.0f, 0.0f), 1.0f) << "nothing stands at the centre";
    }
}

// Shrines: a plinth 1.8 wide, about 2.5 high, their gem glowing at 2.3, their emblems on the
// front (+z, which the game turns towards the middle of the world).
TEST(GeneratedPropModels, ShrinesHaveTheirGemAboveAndFaceFront) {
    for (const char* name : kShrines) {
        SCOPED_TRACE(name);
        const Loaded& l = load(propPath(name));
        ASSERT_TRUE(l.ok);
        EXPECT_NEAR(l.model.boundsMax.y, 2.55f, 0.25f);
        EXPECT_NEAR(l.model.boundsMax.x, 0.9f, 0.1f);
        EXPECT_NEAR(-l.model.boundsMin.z, 0.9f, 0.1f);
        glm::vec3 gem(0.0f);
        int n = 0;
        float front = -1e9f, back = 1e9f;
        for (const engine::SkinnedVertex& v : l.geometry.vertices) {
            if (v.glow > 0.5f && v.position.y > 1.9f) gem += v.position, ++n;
            if (v.position.y > 0.8f && v.position.y < 1.55f && std::abs(v.position.x) < 0.3f) {
                front = std::max(front, v.position.z);
                back = std::min(back, v.position.z);
            }
        }
        ASSERT_GT(n, 0) << "no glowing gem above the cap";
        EXPECT_NEAR(gem.y / float(n), 2.3f, 0.15f);
        EXPECT_GT(front, -back + 0.01f) << "no emblem on the front";
    }
}

// The teleporter: eight standing stones on a circle of radius 3 in the directions i · π/4 from +x,
// 2 + 0.4 sin(2.3 i) high above the platform as the blocks the game draws without the model, gaps
// between them, and nothing where the game draws the orb (1.35 above the base, up to 0.7 round,
// bobbing 0.15).
TEST(GeneratedPropModels, TeleporterStonesRingTheOrbsPlace) {
    const Loaded& l = load(propPath("teleporter"));
    ASSERT_TRUE(l.ok);
    for (int i = 0; i < 8; ++i) {
        const float a = float(i) * 3.14159265f / 4.0f, between = a + 3.14159265f / 8.0f;
        const float height = 2.0f + 0.4f * std::sin(2.3f * float(i)) + 0.1f;
        EXPECT_NEAR(surfaceHeight(l.geometry, 3.0f * std::cos(a), 3.0f * std::sin(a)), height, 0.15f) << "stone " << i;
        EXPECT_LT(surfaceHeight(l.geometry, 3.0f * std::cos(between), 3.0f * std::sin(between)), 0.5f) << "gap " << i;
    }
    for (const engine::SkinnedVertex& v : l.geometry.vertices) {
        if (std::hypot(v.position.x, v.position.z) < 0.75f) {
            ASSERT_LT(v.position.y, 0.5f) << "in the orb's way";
        }
    }
}

// The portal frames stand around the openings the game draws in them: the gate and transition
// surface (drawn with the frame scaled by 1.35, 1.15, 1.15) and the islets' smaller one (frame at
// scale 1). Rays through either opening meet nothing; rays through the posts and the arch do.
TEST(GeneratedPropModels, PortalFramesLeaveTheirOpeningsClear) {
    struct Opening {
        float halfW, halfH, foot;  // in world metres, as the game's portal frame
        glm::vec3 scale;           // the frame model's scale around it
    };
    const Opening openings[2] = {{2.4975f, 3.8525f, 0.2875f, {1.35f, 1.15f, 1.15f}},
                                 {1.776f, 3.216f, 0.25f, {1.0f, 1.0f, 1.0f}}};
    for (const char* name : {"portal_frame", "portal_frame_dark"}) {
        SCOPED_TRACE(name);
        const Loaded& l = load(propPath(name));
        ASSERT_TRUE(l.ok);
        for (const Opening& o : openings) {
            // The opening is a rectangle with a half-circle top (its circle centre hy - hx above its
            // middle); sample it, shrunk by a hair, in model units.
            const float centreY = o.foot + o.halfH, arcY = centreY + o.halfH - o.halfW;
            for (float u = -0.97f; u <= 0.97f; u += 0.097f) {
                const float x = u * o.halfW;
                const float top = arcY + std::sqrt(std::max(0.0f, o.halfW * o.halfW - x * x)) - 0.05f;
                for (float y = o.foot + 0.05f; y < top; y += 0.35f) {
                    const glm::vec3 p = glm::vec3(x, y, 0.0f) / o.scale;
                    EXPECT_FALSE(castRay(l.geometry, {p.x, p.y, -5.0f}, {0, 0, 1}).found())
                        << "the frame blocks its opening at " << x << ", " << y;
                }
            }
        }
        for (float side : {-1.0f, 1.0f})
            EXPECT_TRUE(castRay(l.geometry, {2.4f * side, 2.5f, -5.0f}, {0, 0, 1}).found());
        EXPECT_TRUE(castRay(l.geometry, {0.0f, 7.6f, -5.0f}, {0, 0, 1}).found()) << "no arch over the opening";
    }
}

// The town puts each stall's trader at (3, 1.6) beside it and its goods 3.3 in front (at x = 0,
// or ±1.7 for the blacksmith's two): nothing of the stall stands there below the awnings.
TEST(GeneratedPropModels, StallsLeaveRoomForTheTraderAndTheGoods) {
    const glm::vec2 spots[4] = {{3.0f, 1.6f}, {0.0f, 3.3f}, {-1.7f, 3.3f}, {1.7f, 3.3f}};
    for (const char* name :
         {"raj_stragan_kowal", "raj_stragan_alchemik", "raj_stragan_czarodziej", "raj_stragan_jedzenie"}) {
        SCOPED_TRACE(name);
        const Loaded& l = load(propPath(name));
        ASSERT_TRUE(l.ok);
        for (const engine::SkinnedVertex& v : l.geometry.vertices) {
            if (v.position.y > 2.1f) continue;
            for (const glm::vec2& s : spots) {
                ASSERT_GT(std::hypot(v.position.x - s.x, v.position.z - s.y), 0.7f)
                    << "in the way at " << s.x << ", " << s.y;
            }
        }
    }
}

// No two models are the same: shape, size or glow tell every kind apart.
TEST(GeneratedPropModels, DistinctModelsDiffer) {
    std::map<std::tuple<size_t, int, int, int, size_t>, std::string> seen;
    for (const std::string& path : allPropModels()) {
        const Loaded& l = load(path);
        ASSERT_TRUE(l.ok) << path;
        size_t glowing = 0;
        for (const engine::SkinnedVertex& v : l.geometry.vertices) glowing += v.glow > 0.5f ? 1 : 0;
        const glm::vec3 size = l.model.boundsMax - l.model.boundsMin;
        const auto key = std::make_tuple(l.geometry.vertices.size(), int(size.x * 20.0f), int(size.y * 20.0f),
                                         int(size.z * 20.0f), glowing);
        const auto [it, fresh] = seen.emplace(key, path);
        EXPECT_TRUE(fresh) << path << " looks like " << it->second;
    }
}

// Running the tool again writes the same bytes as the build did.
TEST(GeneratedPropModels, TheToolWritesTheSameBytesAgain) {
    namespace fs = std::filesystem;
    const fs::path tool = fs::path(SDL_GetBasePath()) / ".." / "tools" / "qv_assetgen";
    if (!fs::exists(tool)) GTEST_SKIP() << "the asset tool is not beside the test executables";
    const fs::path out = fs::temp_directory_path() / ("qv_props_again_" + std::to_string(SDL_GetCurrentThreadID()));
    fs::remove_all(out);
    const std::string command =
        "\"" + tool.string() + "\" \"" + out.string() +
        "\" models_props_graveyard models_props_wilds models_props_burnt models_props_town models_props_shrines"
        " models_props_stage models_props_landmarks_grave models_props_landmarks_burnt";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (const std::string& path : allPropModels()) {
        const std::vector<unsigned char> again = readBytes((out / path).string());
        EXPECT_FALSE(again.empty()) << path << " not written";
        EXPECT_TRUE(again == readBytes(assetsDir() + path)) << path << " differs";
    }
    fs::remove_all(out);
}

}  // namespace
