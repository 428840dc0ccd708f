// The generated effect models "models/fx/<name>.glb", loaded from the build's asset folder through
// the game's own model loader (the CPU half, no GL): every one of the 24 loads, carries its colour
// image inside the file, has no skeleton, marks glowing parts where its use needs them, and is
// built in the frame the drawing code places it in.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <SDL3/SDL.h>

#include "engine/gfx/model.h"

namespace {

// How the game places the model, which decides the frame it must be built in.
enum class Frame {
    AlongZ,    // projectile: long along z (the flight)
    Flat,      // spins lying in the ground plane: thin in y
    Grounded,  // stands on y = 0 and rises from it
    Upright,   // stands upright around the origin, thin in z (coin, shield, frost star)
    Centred,   // a round-ish lump around the origin
};

struct FxCase {
    const char* name;  // in the order of the game's effect index
    bool glows;
    Frame frame;
};

// Glowing parts shine in their own texture colour whatever the instance tint: the things that
// shine (magic heads, eyes, lava, runes, sparks, halo) glow; tinted bone, steel and crystal (the
// crystals take the light's crystal colour) and plain pickups do not.
const FxCase kFx[] = {
    {"fx_bolt", true, Frame::AlongZ},         {"fx_dagger", false, Frame::AlongZ},
    {"fx_boomerang", false, Frame::Flat},     {"fx_spear", true, Frame::AlongZ},
    {"fx_skull", true, Frame::Centred},       {"fx_bone_shard", false, Frame::AlongZ},
    {"fx_meteor", true, Frame::Centred},      {"fx_rune", true, Frame::Flat},
    {"fx_scythe", true, Frame::Flat},         {"fx_totem", true, Frame::Grounded},
    {"fx_ice_spike", false, Frame::Grounded}, {"fx_mine", true, Frame::Grounded},
    {"fx_coin", false, Frame::Upright},       {"fx_gem", false, Frame::Centred},
    {"fx_heart", false, Frame::Centred},      {"fx_life", true, Frame::Centred},
    {"fx_magnet", true, Frame::Centred},      {"fx_bomb", true, Frame::Centred},
    {"fx_frost", true, Frame::Upright},       {"fx_pouch", false, Frame::Centred},
    {"fx_dart", true, Frame::AlongZ},         {"fx_shield", true, Frame::Upright},
    {"fx_axe", false, Frame::Flat},           {"fx_hammer", true, Frame::Grounded},
};

std::vector<unsigned char> readFx(const std::string& name) {
    const std::string path = std::string(SDL_GetBasePath()) + "assets/models/fx/" + name + ".glb";
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Parsed {
    bool ok = false;
    engine::Model model;
    engine::ModelGeometry geometry;
};

void parseFx(const std::string& name, Parsed& out) {
    const std::vector<unsigned char> bytes = readFx(name);
    ASSERT_FALSE(bytes.empty()) << name << ": missing or empty";
    out.ok = out.model.parse(name.c_str(), bytes.data(), bytes.size(), engine::ModelLoadOptions{}, out.geometry);
}

TEST(GeneratedFxModels, AllLoadUnskinnedWithTheirImage) {
    ASSERT_EQ(std::size(kFx), 24u);
    for (const FxCase& fx : kFx) {
        SCOPED_TRACE(fx.name);
        Parsed p;
        parseFx(fx.name, p);
        ASSERT_TRUE(p.ok) << "the loader refuses it";
        EXPECT_FALSE(p.geometry.indices.empty());
        EXPECT_EQ(p.geometry.indices.size() % 3, 0u);
        for (uint32_t i : p.geometry.indices) ASSERT_LT(i, p.geometry.vertices.size());

        // The colour image is the file's own (the loader only takes images inside the file) and decodes.
        ASSERT_FALSE(p.geometry.image.empty()) << "no embedded base-colour image";
        int w = 0, h = 0, channels = 0;
        EXPECT_EQ(stbi_info_from_memory(p.geometry.image.data(), int(p.geometry.image.size()), &w, &h, &channels), 1);
        EXPECT_GT(w, 0);
        EXPECT_GT(h, 0);

        // No skeleton and no clips: one identity bone carries every vertex, as the instanced
        // effect shader expects.
        EXPECT_EQ(p.model.boneCount, 1);
        EXPECT_TRUE(p.model.jointNames.empty());
        EXPECT_TRUE(p.model.animations.empty());
        for (const engine::SkinnedVertex& v : p.geometry.vertices) {
            ASSERT_EQ(v.joints, glm::vec4(0.0f));
            ASSERT_EQ(v.weights, glm::vec4(1.0f, 0.0f, 0.0f, 0.0f));
        }
    }
}

TEST(GeneratedFxModels, GlowingPartsWhereTheUseNeedsThem) {
    for (const FxCase& fx : kFx) {
        SCOPED_TRACE(fx.name);
        Parsed p;
        parseFx(fx.name, p);
        ASSERT_TRUE(p.ok);
        std::size_t glowing = 0;
        for (const engine::SkinnedVertex& v : p.geometry.vertices) glowing += v.glow > 0.5f ? 1 : 0;
        if (fx.glows) {
            EXPECT_GT(glowing, 0u) << "nothing glows";
            // A glowing part, not the whole model (the spear of light keeps its gold bands lit).
            EXPECT_LT(glowing, p.geometry.vertices.size()) << "everything glows";
        } else {
            EXPECT_EQ(glowing, 0u) << "glowing parts would ignore the instance tint";
        }
    }
}

TEST(GeneratedFxModels, BuiltInTheFrameTheirUsePlacesThem) {
    for (const FxCase& fx : kFx) {
        SCOPED_TRACE(fx.name);
        Parsed p;
        parseFx(fx.name, p);
        ASSERT_TRUE(p.ok);
        const glm::vec3 lo = p.model.boundsMin, hi = p.model.boundsMax;
        const glm::vec3 size = hi - lo, centre = (lo + hi) * 0.5f;
        const float largest = std::max({size.x, size.y, size.z});
        // Small things: the game's scales are for models of at most about two units.
        EXPECT_GT(largest, 0.2f);
        EXPECT_LT(largest, 2.2f);
        switch (fx.frame) {
            case Frame::AlongZ:
                EXPECT_GT(size.z, 2.5f * std::max(size.x, size.y)) << "not long along the flight";
                EXPECT_NEAR(centre.z, 0.0f, 0.1f * size.z) << "not centred on the flight point";
                break;
            case Frame::Flat:
                EXPECT_LT(size.y, 0.25f * std::min(size.x, size.z)) << "does not lie flat";
                EXPECT_NEAR(centre.y, 0.0f, 0.02f);
                break;
            case Frame::Grounded:
                EXPECT_NEAR(lo.y, 0.0f, 0.1f) << "does not stand on the ground";
                EXPECT_GT(hi.y, 0.1f);
                break;
            case Frame::Upright:
                EXPECT_LT(size.z, 0.3f * std::min(size.x, size.y)) << "does not face +z";
                EXPECT_LT(glm::length(centre), 0.05f * largest);
                break;
            case Frame::Centred: EXPECT_LT(glm::length(centre), 0.15f * largest) << "not around the origin"; break;
        }
    }
}

// The bolt and the dart fly point first: their glowing heads are the foremost part along +z.
TEST(GeneratedFxModels, ProjectileHeadsLeadAlongPlusZ) {
    for (const char* name : {"fx_bolt", "fx_dart"}) {
        SCOPED_TRACE(name);
        Parsed p;
        parseFx(name, p);
        ASSERT_TRUE(p.ok);
        const float middle = (p.model.boundsMin.z + p.model.boundsMax.z) * 0.5f;
        float front = -1e9f, glowFront = -1e9f;
        for (const engine::SkinnedVertex& v : p.geometry.vertices) {
            front = std::max(front, v.position.z);
            if (v.glow > 0.5f) {
                glowFront = std::max(glowFront, v.position.z);
                EXPECT_GT(v.position.z, middle) << "glowing part behind the middle";
            }
        }
        EXPECT_EQ(glowFront, front) << "the head is not in front";
    }
}

}  // namespace
