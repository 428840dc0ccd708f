// Every GLSL program of the asset folder compiles and links with the engine's version line and
// defines, declares its vertex inputs at the shared fixed locations, and keeps active every
// uniform the drawing code sets on it (or names it here as deliberately unused). A few draws
// check that the programs honour the conventions the drawing code relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/files/assets.h"
#include "engine/gfx/shader.h"
#include "engine/runner/gl_api.h"
#include "support/gl_context.h"
#include "support/log_capture.h"

namespace {

// ---------------------------------------------------------------------------------------------
// The uniform vocabulary.

struct Uniform {
    std::string type;  // GLSL type as declared
    std::string name;
    int first = -1;  // for arrays set element by element: the element range checked
    int last = -1;
};

using Uniforms = std::vector<Uniform>;

Uniforms operator+(Uniforms a, const Uniforms& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// What the per-frame world uniforms put on every world program.
const Uniforms kWorld = {
    {"mat4", "uViewProj"},       {"vec3", "uCameraPos"},      {"vec3", "uLightDir"},      {"vec3", "uLightColor"},
    {"vec3", "uAmbientTop"},     {"vec3", "uAmbientBottom"},  {"vec3", "uRimColor"},      {"vec3", "uWarmColor"},
    {"vec3", "uFogColor"},       {"vec3", "uFogCenter"},      {"vec3", "uMistColor"},     {"vec3", "uGroundFogColor"},
    {"vec3", "uLanternColor"},   {"vec3", "uGlowColor"},      {"vec3", "uGroundInfo"},    {"vec3", "uHeightInfo"},
    {"vec4", "uCurseZone"},      {"vec4", "uHole"},           {"float", "uFogStart"},     {"float", "uFogFar"},
    {"float", "uFogDensity"},    {"float", "uFogClear"},      {"float", "uGroundFog"},    {"float", "uGroundFogTop"},
    {"float", "uCloudDepth"},    {"float", "uLanternRadius"}, {"float", "uArenaRadius"},  {"float", "uLava"},
    {"float", "uTime"},          {"float", "uAlpha"},         {"float", "uConform"},      {"float", "uFoliage"},
    {"float", "uSway"},          {"float", "uGlowTexture"},   {"float", "uGround"},       {"float", "uRecolor"},
    {"float", "uRing"},          {"float", "uShadow"},        {"float", "uSolid"},        {"float", "uUseTexture"},
    {"sampler2D", "uHeightMap"}, {"sampler2D", "uGroundMap"}, {"sampler2D", "uTexGrass"}, {"sampler2D", "uTexDirt"},
    {"sampler2D", "uTexMoss"},   {"sampler2D", "uTexPath"},   {"sampler2D", "uFogHeightMap"}, {"vec3", "uFogHeightInfo"},
};

// Plain draws of meshes, beams, discs and decals.
const Uniforms kMeshDraw = {
    {"mat4", "uModel"},
    {"vec3", "uColor"},
    {"float", "uEmissive"},
    {"float", "uFlash"},
};

// Posed models: plain draws, look recolouring, pets, props, town figures and ragdolls.
const Uniforms kSkinnedDraw =
    kMeshDraw + Uniforms{
                    {"mat4", "uBones"},         {"sampler2D", "uAlbedo"},   {"float", "uHue"},
                    {"sampler2D", "uLookMask"}, {"float", "uLookOn", 1, 6}, {"vec3", "uLookColor", 1, 6},
                    {"vec3", "uLookRef", 1, 6}, {"vec4", "uPetFur"},        {"vec4", "uPetScarf"},
                    {"vec4", "uPetLeather"},    {"vec4", "uPetMetal"},      {"vec4", "uPetEyes"},
                    {"float", "uLookCut"},      {"float", "uHeadBone"},     {"float", "uHairClip"},
                };

// The enemy crowds of the scene pass.
const Uniforms kCrowdDraw = {
    {"sampler2D", "uAnimTex"}, {"float", "uRigidBone"}, {"float", "uHeadBone"},
    {"vec3", "uHeadPivot"},    {"mat4", "uPieceFit"},   {"sampler2D", "uAlbedo"},
};

// The island ground.
const Uniforms kIslandGround =
    kMeshDraw + Uniforms{
                    {"float", "uIslandCut"},  {"float", "uMainRadius"},   {"float", "uForceGrass"},
                    {"int", "uIsleCutCount"}, {"vec4", "uIsleCut", 0, 7},
                };

const Uniforms kSky = {
    {"mat4", "uInvViewProj"}, {"vec3", "uCameraPos"}, {"vec3", "uSkyZenith"}, {"vec3", "uSkyHorizon"},
    {"vec3", "uSkyGlow"},     {"vec3", "uFogColor"},  {"vec3", "uMoonDir"},   {"vec3", "uMoonColor"},
    {"vec3", "uCloudColor"},  {"vec3", "uSeaColor"},  {"float", "uTime"},     {"float", "uStars"},
    {"float", "uMoonSize"},   {"float", "uClouds"},   {"float", "uSea"},      {"float", "uSeaY"},
};

const Uniforms kPortal = {
    {"mat4", "uModel"}, {"mat4", "uViewProj"}, {"vec2", "uInvTarget"}, {"vec2", "uHalf"}, {"float", "uOpen"},
    {"float", "uShow"}, {"float", "uTime"},    {"vec3", "uColor"},     {"vec3", "uWave"}, {"sampler2D", "uView"},
};

// Every world uniform but the given ones: for the effect programs, which receive the whole
// world set although only fog, time and a little light matter to a flame, a puff or a funnel.
std::set<std::string> worldExcept(const std::set<std::string>& used) {
    std::set<std::string> out;
    for (const Uniform& u : kWorld)
        if (!used.count(u.name)) out.insert(u.name);
    return out;
}

const std::set<std::string> kFog = {"uFogColor", "uFogCenter", "uFogStart", "uFogDensity", "uFogClear", "uFogFar"};

std::set<std::string> unite(std::set<std::string> a, const std::set<std::string>& b) {
    a.insert(b.begin(), b.end());
    return a;
}

struct ProgramCase {
    const char* name;
    const char* vertex;
    const char* fragment;
    const char* defines;
    Uniforms uniforms;
    // Named by the drawing code but meaningless for this program, so it may be optimised away.
    std::set<std::string> unused;
};

std::vector<ProgramCase> programCases() {
    // Sway and grass shading belong to the foliage, ground conforming to plain meshes and the
    // instanced discs; glowing material parts exist only on model vertices.
    const std::set<std::string> noFoliageNoConform = {"uFoliage", "uSway", "uConform"};
    const std::set<std::string> noMaterialGlow = {"uGlowColor", "uGlowTexture"};
    // The head cut applies only to heroes wearing look parts, drawn with the LOOK_CUT variant;
    // the plain skinned program keeps every model whole.
    const std::set<std::string> noLookCut = {"uLookCut", "uHeadBone", "uHairClip"};
    return {
        {"basic", "shaders/basic.vert", "shaders/basic.frag", "", kWorld + kMeshDraw,
         unite({"uFoliage", "uSway"}, noMaterialGlow)},
        {"skinned", "shaders/skinned.vert", "shaders/basic.frag", "", kWorld + kSkinnedDraw,
         unite(noFoliageNoConform, noLookCut)},
        {"skinned with look cut", "shaders/skinned.vert", "shaders/basic.frag", "#define LOOK_CUT 1\n",
         kWorld + kSkinnedDraw, noFoliageNoConform},
        {"instanced", "shaders/instanced.vert", "shaders/basic.frag", "", kWorld, noMaterialGlow},
        {"skinned instanced", "shaders/skinned_instanced.vert", "shaders/basic.frag", "", kWorld + kCrowdDraw,
         noFoliageNoConform},
        {"instanced model", "shaders/instanced_model.vert", "shaders/basic.frag", "",
         kWorld + Uniforms{{"sampler2D", "uAlbedo"}}, noFoliageNoConform},
        {"sky", "shaders/sky.vert", "shaders/sky.frag", "", kSky, {}},
        {"basic with island cut", "shaders/basic.vert", "shaders/basic.frag", "#define ISLAND_CUT 1\n",
         kWorld + kIslandGround, unite({"uFoliage", "uSway"}, noMaterialGlow)},
        {"portal", "shaders/portal.vert", "shaders/portal.frag", "", kPortal, {}},
        {"tornado", "shaders/tornado.vert", "shaders/tornado.frag", "", kWorld + Uniforms{{"float", "uDark"}},
         worldExcept(unite(kFog, {"uViewProj", "uCameraPos", "uAmbientTop", "uTime", "uAlpha"}))},
        {"smoke", "shaders/smoke.vert", "shaders/smoke.frag", "", kWorld,
         worldExcept(unite(kFog, {"uViewProj", "uCameraPos", "uLightDir", "uLightColor", "uAmbientTop",
                                  "uAmbientBottom", "uLanternColor", "uLanternRadius", "uTime", "uAlpha"}))},
        {"fire", "shaders/fire.vert", "shaders/fire.frag", "", kWorld,
         // Fire fades out in the fog rather than taking its colour (it adds light).
         worldExcept({"uViewProj", "uCameraPos", "uFogCenter", "uFogStart", "uFogDensity", "uFogClear", "uFogFar",
                      "uTime", "uAlpha"})},
    };
}

std::vector<std::string> uniformNames(const Uniform& u) {
    if (u.first < 0) return {u.name};
    std::vector<std::string> names;
    for (int i = u.first; i <= u.last; ++i) names.push_back(u.name + "[" + std::to_string(i) + "]");
    return names;
}

std::string assetText(const char* name) {
    std::string text;
    EXPECT_TRUE(engine::readAssetText(name, text)) << name;
    return text;
}

std::string joinedLog(const testsupport::LogCapture& log) {
    std::string all;
    for (const std::string& m : log.messages()) all += m + "\n";
    return all;
}

// ---------------------------------------------------------------------------------------------
// Source-level checks (no context needed).

// The vertex inputs each vertex asset must declare: location and type, from the vertex layout
// it is drawn with.
struct VertexInputs {
    const char* asset;
    std::vector<std::pair<int, const char*>> inputs;
};

const std::vector<VertexInputs> kVertexInputs = {
    {"shaders/basic.vert", {{0, "vec3"}, {1, "vec3"}}},
    {"shaders/skinned.vert", {{0, "vec3"}, {1, "vec3"}, {2, "vec2"}, {3, "vec4"}, {4, "vec4"}, {5, "float"}}},
    {"shaders/instanced.vert",
     {{0, "vec3"}, {1, "vec3"}, {6, "vec4"}, {7, "vec4"}, {8, "vec4"}, {9, "vec4"}, {10, "vec4"}}},
    {"shaders/skinned_instanced.vert",
     {{0, "vec3"},
      {1, "vec3"},
      {2, "vec2"},
      {3, "vec4"},
      {4, "vec4"},
      {5, "float"},
      {6, "vec4"},
      {7, "vec4"},
      {8, "vec4"},
      {9, "vec4"}}},
    {"shaders/instanced_model.vert",
     {{0, "vec3"},
      {1, "vec3"},
      {2, "vec2"},
      {3, "vec4"},
      {4, "vec4"},
      {5, "float"},
      {6, "vec4"},
      {7, "vec4"},
      {8, "vec4"},
      {9, "vec4"},
      {10, "vec4"}}},
    {"shaders/portal.vert", {{0, "vec3"}, {1, "vec3"}}},
    {"shaders/tornado.vert", {{0, "vec3"}, {1, "vec3"}, {6, "vec4"}, {7, "vec4"}, {8, "vec4"}, {10, "vec4"}}},
    {"shaders/smoke.vert", {{0, "vec3"}, {6, "vec4"}, {7, "vec4"}, {10, "vec4"}}},
    {"shaders/fire.vert", {{0, "vec3"}, {6, "vec4"}, {7, "vec4"}, {10, "vec4"}}},
    {"shaders/sky.vert", {}},
};

TEST(ShaderAssetSources, VertexInputsSitAtTheSharedLocations) {
    const std::regex anyInput(R"(^\s*(layout\s*\([^)]*\)\s*)?in\s+\w+\s+\w+)");
    for (const VertexInputs& v : kVertexInputs) {
        SCOPED_TRACE(v.asset);
        const std::string text = assetText(v.asset);
        for (const auto& [location, type] : v.inputs) {
            const std::regex declared("layout\\s*\\(\\s*location\\s*=\\s*" + std::to_string(location) +
                                      "\\s*\\)\\s*in\\s+" + type + "\\s+\\w+\\s*;");
            EXPECT_TRUE(std::regex_search(text, declared))
                << "no input at location " << location << " of type " << type;
        }
        // No input may be left for the linker to place: every one carries its location.
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            const std::string line = text.substr(start, end - start);
            if (std::regex_search(line, anyInput)) {
                EXPECT_NE(line.find("location"), std::string::npos) << line;
            }
            start = end + 1;
        }
    }
}

TEST(ShaderAssetSources, AssetsLeaveTheVersionLineToTheEngine) {
    const char* assets[] = {"shaders/basic.vert",
                            "shaders/basic.frag",
                            "shaders/skinned.vert",
                            "shaders/instanced.vert",
                            "shaders/skinned_instanced.vert",
                            "shaders/instanced_model.vert",
                            "shaders/sky.vert",
                            "shaders/sky.frag",
                            "shaders/portal.vert",
                            "shaders/portal.frag",
                            "shaders/tornado.vert",
                            "shaders/tornado.frag",
                            "shaders/smoke.vert",
                            "shaders/smoke.frag",
                            "shaders/fire.vert",
                            "shaders/fire.frag"};
    for (const char* a : assets) EXPECT_EQ(assetText(a).find("#version"), std::string::npos) << a;
}

// The drawing code sets uniforms by name and type; a declaration of another type would take the
// value silently wrong (or not at all).
TEST(ShaderAssetSources, UniformsAreDeclaredWithTheTypesTheDrawingCodeSets) {
    for (const ProgramCase& p : programCases()) {
        SCOPED_TRACE(p.name);
        const std::string text = assetText(p.vertex) + "\n" + assetText(p.fragment);
        for (const Uniform& u : p.uniforms) {
            if (p.unused.count(u.name)) continue;
            const std::regex declared("uniform\\s+" + u.type + "\\s+" + u.name + "\\s*[;\\[]");
            EXPECT_TRUE(std::regex_search(text, declared)) << u.type << " " << u.name;
        }
    }
}

TEST(ShaderAssetSources, DeliberatelyUnusedNamesBelongToTheProgramsVocabulary) {
    for (const ProgramCase& p : programCases()) {
        for (const std::string& name : p.unused) {
            const bool known =
                std::any_of(p.uniforms.begin(), p.uniforms.end(), [&](const Uniform& u) { return u.name == name; });
            EXPECT_TRUE(known) << p.name << ": " << name;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// With a context.

class ShaderAssetProgramsTest : public testsupport::GlContextTest {
protected:
    void TearDown() override {
        for (engine::Shader& s : shaders_) s.destroy();
        testsupport::GlContextTest::TearDown();
    }

    engine::Shader& load(const ProgramCase& p) {
        shaders_.emplace_back();
        engine::Shader& s = shaders_.back();
        testsupport::LogCapture log;
        EXPECT_TRUE(s.load(p.vertex, p.fragment, p.defines)) << p.name << "\n" << joinedLog(log);
        return s;
    }

    std::deque<engine::Shader> shaders_;  // stable addresses: load() hands out references
};

TEST_F(ShaderAssetProgramsTest, EveryProgramLinksAndKeepsItsUniformsActive) {
    for (const ProgramCase& p : programCases()) {
        SCOPED_TRACE(p.name);
        engine::Shader& s = load(p);
        ASSERT_NE(s.program, 0u);
        for (const Uniform& u : p.uniforms) {
            if (p.unused.count(u.name)) continue;
            for (const std::string& name : uniformNames(u))
                EXPECT_GE(glGetUniformLocation(s.program, name.c_str()), 0) << name << " is not active";
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Draws.

constexpr int kSize = 64;

// An offscreen colour target, so the checks never depend on the window's own framebuffer.
class ShaderAssetDrawTest : public ShaderAssetProgramsTest {
protected:
    void SetUp() override {
        ShaderAssetProgramsTest::SetUp();
        glGenFramebuffers(1, &fbo_);
        glGenRenderbuffers(1, &colour_);
        glBindRenderbuffer(GL_RENDERBUFFER, colour_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kSize, kSize);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        glViewport(0, 0, kSize, kSize);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glGenVertexArrays(1, &vao_);
        glBindVertexArray(vao_);
    }
    void TearDown() override {
        glBindVertexArray(0);
        if (!buffers_.empty()) glDeleteBuffers(static_cast<GLsizei>(buffers_.size()), buffers_.data());
        if (!textures_.empty()) glDeleteTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
        glDeleteVertexArrays(1, &vao_);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteRenderbuffers(1, &colour_);
        glDeleteFramebuffers(1, &fbo_);
        ShaderAssetProgramsTest::TearDown();
    }

    // Floats per vertex, attribute (location, component count, offset in floats) list.
    void vertices(const std::vector<float>& data, int stride, const std::vector<std::array<int, 3>>& attributes,
                  int divisor = 0) {
        GLuint vbo = 0;
        glGenBuffers(1, &vbo);
        buffers_.push_back(vbo);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                     GL_STATIC_DRAW);
        for (const auto& [location, count, offset] : attributes) {
            glEnableVertexAttribArray(static_cast<GLuint>(location));
            glVertexAttribPointer(static_cast<GLuint>(location), count, GL_FLOAT, GL_FALSE,
                                  stride * static_cast<GLsizei>(sizeof(float)),
                                  reinterpret_cast<const void*>(static_cast<size_t>(offset) * sizeof(float)));
            glVertexAttribDivisor(static_cast<GLuint>(location), static_cast<GLuint>(divisor));
        }
    }

    void drawQuad(int instances = 1) {
        static const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        GLuint ebo = 0;
        glGenBuffers(1, &ebo);
        buffers_.push_back(ebo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(indices), indices, GL_STATIC_DRAW);
        glDrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr, instances);
    }

    std::array<int, 4> pixel(int x, int y) {
        const std::vector<unsigned char> px = readPixels(x, y, 1, 1);
        return {px[0], px[1], px[2], px[3]};
    }

    // Lights off, fog out of reach: what is drawn is what the colour and emission say.
    static void neutralWorld(const engine::Shader& s) {
        const float zero[3] = {0, 0, 0};
        const float eye[3] = {0, 0, 5};
        const float down[3] = {0, -1, 0};
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        s.setMat4("uViewProj", identity);
        s.setMat4("uModel", identity);
        s.setVec3("uCameraPos", eye);
        s.setVec3("uLightDir", down);
        for (const char* name :
             {"uLightColor", "uAmbientTop", "uAmbientBottom", "uRimColor", "uLanternColor", "uFogColor"})
            s.setVec3(name, zero);
        s.setFloat("uFogStart", 1e6f);
        s.setFloat("uFogFar", 1e6f);
        s.setFloat("uArenaRadius", 1e6f);
        s.setFloat("uAlpha", 1.0f);
        s.setFloat("uHeadBone", -1.0f);
        s.setFloat("uRigidBone", -1.0f);
        s.setFloat("uIslandCut", -1e9f);
    }

    GLuint fbo_ = 0, colour_ = 0, vao_ = 0;
    std::vector<GLuint> buffers_;
    std::vector<GLuint> textures_;
};

const ProgramCase& programNamed(const std::vector<ProgramCase>& all, const char* name) {
    return *std::find_if(all.begin(), all.end(), [&](const ProgramCase& p) { return std::string(p.name) == name; });
}

// A quad over the whole target, in the x/y plane at z = 0 (world = clip space here).
const std::vector<float> kMeshQuad = {-1, -1, 0, 0, 0, 1, 1, -1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1, -1, 1, 0, 0, 0, 1};

TEST_F(ShaderAssetDrawTest, AnEmissiveMeshShowsItsColour) {
    const std::vector<ProgramCase> all = programCases();
    engine::Shader& s = load(programNamed(all, "basic"));
    ASSERT_NE(s.program, 0u);
    s.use();
    neutralWorld(s);
    const float colour[3] = {0.8f, 0.2f, 0.1f};
    s.setVec3("uColor", colour);
    s.setFloat("uEmissive", 1.0f);
    vertices(kMeshQuad, 6, {{0, 3, 0}, {1, 3, 3}});
    drawQuad();
    const std::array<int, 4> p = pixel(kSize / 2, kSize / 2);
    EXPECT_NEAR(p[0], 204, 3);
    EXPECT_NEAR(p[1], 51, 3);
    EXPECT_NEAR(p[2], 26, 3);
    EXPECT_EQ(p[3], 255);
}

// The cuts that remove part of a surface, each switched by a uniform or a define: which half of
// the full-target quad must stay empty.
struct CutCase {
    const char* program;
    const char* what;
    void (*setup)(const engine::Shader&);
    bool leftEmpty;  // else the top half
};

TEST_F(ShaderAssetDrawTest, CutsRemoveTheirPartOfTheSurface) {
    const CutCase cases[] = {
        {"basic", "the hole of the far ground (x/z box)",
         [](const engine::Shader& s) {
             const float hole[4] = {-2.0f, -1.0f, 0.0f, 1.0f};
             s.setVec4("uHole", hole);
         },
         true},
        {"basic with island cut", "ground below the island cut height",
         [](const engine::Shader& s) { s.setFloat("uIslandCut", 0.0f); }, false},
    };
    const std::vector<ProgramCase> all = programCases();
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.what);
        glClear(GL_COLOR_BUFFER_BIT);
        engine::Shader& s = load(programNamed(all, c.program));
        ASSERT_NE(s.program, 0u);
        s.use();
        neutralWorld(s);
        const float white[3] = {1, 1, 1};
        s.setVec3("uColor", white);
        s.setFloat("uEmissive", 1.0f);
        c.setup(s);
        vertices(kMeshQuad, 6, {{0, 3, 0}, {1, 3, 3}});
        drawQuad();
        // The island cut keeps what lies above the height: the top half of the quad.
        const int emptyX = c.leftEmpty ? kSize / 4 : kSize / 2;
        const int emptyY = c.leftEmpty ? kSize / 2 : kSize / 4;
        const int keptX = c.leftEmpty ? 3 * kSize / 4 : kSize / 2;
        const int keptY = c.leftEmpty ? kSize / 2 : 3 * kSize / 4;
        EXPECT_EQ(pixel(emptyX, emptyY)[0], 0);
        EXPECT_EQ(pixel(keptX, keptY)[0], 255);
    }
}

// The look parts are authored in the head frame; uLookCut 3 clips hair above uHairClip.
TEST_F(ShaderAssetDrawTest, HairIsClippedAboveTheHairClipInTheLookCutVariant) {
    const std::vector<ProgramCase> all = programCases();
    for (const char* name : {"skinned", "skinned with look cut"}) {
        SCOPED_TRACE(name);
        glClear(GL_COLOR_BUFFER_BIT);
        engine::Shader& s = load(programNamed(all, name));
        ASSERT_NE(s.program, 0u);
        s.use();
        neutralWorld(s);
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        s.setMat4Array("uBones", identity, 1);
        const float white[3] = {1, 1, 1};
        s.setVec3("uColor", white);
        s.setFloat("uEmissive", 1.0f);
        s.setFloat("uLookCut", 3.0f);
        s.setFloat("uHairClip", 0.0f);
        // position, normal, uv, joints, weights, glow: 17 floats.
        std::vector<float> quad;
        for (int i = 0; i < 4; ++i) {
            const float* v = &kMeshQuad[static_cast<size_t>(i) * 6];
            quad.insert(quad.end(), {v[0], v[1], v[2], 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0});
        }
        vertices(quad, 17, {{0, 3, 0}, {1, 3, 3}, {2, 2, 6}, {3, 4, 8}, {4, 4, 12}, {5, 1, 16}});
        drawQuad();
        const bool cut = std::string(name) == "skinned with look cut";
        EXPECT_EQ(pixel(kSize / 2, 3 * kSize / 4)[0], cut ? 0 : 255) << "above the clip";
        EXPECT_EQ(pixel(kSize / 2, kSize / 4)[0], 255) << "below the clip";
    }
}

// Recolouring reads the masks as the asset tool writes them: red = 32 x channel number for the
// look channels; for the dog, the atlas column of the texel is its zone (0 fur, 1 scarf ...)
// and the column's first cell its own colour.
TEST_F(ShaderAssetDrawTest, RecolourFollowsTheMaskAndAtlasEncoding) {
    const std::vector<ProgramCase> all = programCases();
    engine::Shader& s = load(programNamed(all, "skinned"));
    ASSERT_NE(s.program, 0u);

    auto texture = [&](int unit, int w, const std::vector<unsigned char>& rgba) {
        GLuint tex = 0;
        glGenTextures(1, &tex);
        textures_.push_back(tex);
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        glBindTexture(GL_TEXTURE_2D, tex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glActiveTexture(GL_TEXTURE0);
    };

    s.use();
    neutralWorld(s);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    s.setMat4Array("uBones", identity, 1);
    const float white[3] = {1, 1, 1};
    s.setVec3("uColor", white);
    s.setFloat("uEmissive", 1.0f);
    s.setFloat("uUseTexture", 1.0f);
    s.setInt("uAlbedo", 0);
    s.setInt("uLookMask", 9);
    s.setFloat("uRecolor", 1.0f);

    // The quad's u runs 0..1 from left to right.
    std::vector<float> quad;
    for (int i = 0; i < 4; ++i) {
        const float* v = &kMeshQuad[static_cast<size_t>(i) * 6];
        quad.insert(quad.end(), {v[0], v[1], v[2], 0, 0, 1, v[0] * 0.5f + 0.5f, 0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0});
    }
    vertices(quad, 17, {{0, 3, 0}, {1, 3, 3}, {2, 2, 6}, {3, 4, 8}, {4, 4, 12}, {5, 1, 16}});

    {
        SCOPED_TRACE("look channel 5 on the left texel, none on the right");
        const unsigned char ref[3] = {128, 102, 77};
        texture(0, 2, {ref[0], ref[1], ref[2], 255, ref[0], ref[1], ref[2], 255});
        texture(9, 2, {160, 0, 0, 255, 0, 0, 0, 255});  // 160 = 32 x 5
        const float refColour[3] = {ref[0] / 255.0f, ref[1] / 255.0f, ref[2] / 255.0f};
        const float chosen[3] = {0.1f, 0.2f, 0.9f};
        s.setVec3("uLookRef[5]", refColour);
        s.setVec3("uLookColor[5]", chosen);
        s.setFloat("uLookOn[5]", 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        drawQuad();
        const std::array<int, 4> left = pixel(kSize / 4, kSize / 2);
        const std::array<int, 4> right = pixel(3 * kSize / 4, kSize / 2);
        EXPECT_NEAR(left[0], 26, 3);
        EXPECT_NEAR(left[1], 51, 3);
        EXPECT_NEAR(left[2], 230, 3);
        EXPECT_NEAR(right[0], ref[0], 2);
        EXPECT_NEAR(right[1], ref[1], 2);
        EXPECT_NEAR(right[2], ref[2], 2);
    }
    {
        SCOPED_TRACE("dog scarf zone (atlas column 1) switched on, fur (column 0) off");
        std::vector<unsigned char> atlas;
        for (int column = 0; column < 8; ++column) atlas.insert(atlas.end(), {150, 140, 120, 255});
        atlas[4] = 160, atlas[5] = 30, atlas[6] = 30;  // column 1: the scarf's own colour
        texture(0, 8, atlas);
        const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
        const float furOff[4] = {1.0f, 0.0f, 0.0f, 0.0f};
        s.setVec4("uPetScarf", green);
        s.setVec4("uPetFur", furOff);
        glClear(GL_COLOR_BUFFER_BIT);
        drawQuad();
        const std::array<int, 4> scarf = pixel(kSize * 3 / 16, kSize / 2);  // u = 3/16: column 1
        const std::array<int, 4> fur = pixel(kSize / 16, kSize / 2);        // u = 1/16: column 0
        EXPECT_NEAR(scarf[0], 0, 2);
        EXPECT_NEAR(scarf[1], 255, 2);
        EXPECT_NEAR(scarf[2], 0, 2);
        EXPECT_NEAR(fur[0], 150, 2);
        EXPECT_NEAR(fur[1], 140, 2);
        EXPECT_NEAR(fur[2], 120, 2);
    }
}

// The low fog's ground: the view's terrain patch near the view, the world's coarse heights past
// the patch. A flat surface at height 0, seen edge-on from far away so that any fog shows at full
// strength, runs from inside a 100 m patch (world x in [-100, 0], its left half) to beyond it.
// Both grids come in three columns of texels (height, ground): the patch's at x = -100, -50 and
// 0, the world's at x = -100, 0 and 100. The checked point inside the patch lies near x = -75,
// the one past it at x = 50, each half way between two columns.
TEST_F(ShaderAssetDrawTest, LowFogPastTheTerrainPatchLiesOnTheWorldsOwnGround) {
    struct Column {
        float height;
        float ground;  // 0: no ground (the void)
    };
    struct Case {
        const char* what;
        std::array<Column, 3> patch;
        std::array<Column, 3> world;
        bool fogInside;
        bool fogPast;
    };
    constexpr std::array<Column, 3> kFlat0{{{0, 1}, {0, 1}, {0, 1}}};
    constexpr std::array<Column, 3> kFlat3{{{3, 1}, {3, 1}, {3, 1}}};
    constexpr std::array<Column, 3> kFlatMinus5{{{-5, 1}, {-5, 1}, {-5, 1}}};
    const Case cases[] = {
        // The patch's clamped border once lay over the whole distance: clear here, foggy there.
        {"an isle at the surface's level past a patch 5 m lower", kFlatMinus5, kFlat0, false, true},
        {"the void past the patch (a floating isle, a crown over the clouds)", kFlat0, {{{0, 0}, {0, 0}, {0, 0}}},
         true, false},
        {"ground 5 m lower past the patch (the surface stands above it)", kFlat0, kFlatMinus5, true, false},
        // Half way between ground and void: the void's drop does not pull the coast's height down.
        {"a coast past the patch", kFlatMinus5, {{{0, 1}, {0, 1}, {-90, 0}}}, false, true},
        // An isle's cliff and underside beneath its land, near or far.
        {"a cliff face 3 m under the land", kFlat3, kFlat3, false, false},
        // The same underside under a coast inside the patch. The patch's next point lies on the
        // drop beyond the coast, 6 m lower, and the two interpolated put the surface on the
        // ground; that point is no ground, so the surface stays 3 m under the coast's height.
        {"an underside under a coast in the patch", {{{3, 1}, {-3, 0}, {-3, 0}}}, {{{3, 1}, {3, 1}, {-3, 0}}}, false,
         false},
    };
    const std::vector<ProgramCase> all = programCases();
    const auto texture = [&](int unit, GLenum format, GLenum layout, const std::vector<float>& texels) {
        GLuint tex = 0;
        glGenTextures(1, &tex);
        textures_.push_back(tex);
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        glBindTexture(GL_TEXTURE_2D, tex);
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), 3, 3, 0, layout, GL_FLOAT, texels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glActiveTexture(GL_TEXTURE0);
    };
    for (const char* name : {"basic", "basic with island cut"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(name) + ": " + c.what);
            engine::Shader& s = load(programNamed(all, name));
            ASSERT_NE(s.program, 0u);
            s.use();
            neutralWorld(s);
            // World x spans +-100 m and y +-1 m, drawn onto the whole target.
            const float model[16] = {100, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
            const float viewProj[16] = {0.01f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
            s.setMat4("uModel", model);
            s.setMat4("uViewProj", viewProj);
            // The patch: 3 x 3 points 50 m apart from (-100, -50).
            const auto columns = [](const std::array<Column, 3>& row) {
                std::vector<float> texels;
                for (int line = 0; line < 3; ++line)
                    for (const Column& column : row) texels.insert(texels.end(), {column.height, column.ground});
                return texels;
            };
            texture(3, GL_RG32F, GL_RG, columns(c.patch));
            s.setInt("uHeightMap", 3);
            const float patchInfo[3] = {-100.0f, -50.0f, 50.0f};
            s.setVec3("uHeightInfo", patchInfo);
            // The world: 3 x 3 texels 100 m apart from (-100, -100).
            texture(10, GL_RG32F, GL_RG, columns(c.world));
            s.setInt("uFogHeightMap", 10);
            const float worldInfo[3] = {-100.0f, -100.0f, 100.0f};
            s.setVec3("uFogHeightInfo", worldInfo);
            const float white[3] = {1, 1, 1};
            const float black[3] = {0, 0, 0};
            const float eye[3] = {0.0f, 0.0f, 5000.0f};
            s.setVec3("uColor", black);
            s.setVec3("uGroundFogColor", white);
            s.setVec3("uCameraPos", eye);
            s.setFloat("uGroundFog", 1.0f);
            s.setFloat("uGroundFogTop", 0.8f);
            vertices(kMeshQuad, 6, {{0, 3, 0}, {1, 3, 3}});
            glClear(GL_COLOR_BUFFER_BIT);
            drawQuad();
            // The surface's middle row lies at height 0 (the row y = 0 of the target).
            const int inside = pixel(kSize / 8, kSize / 2)[0];  // x = -75
            const int past = pixel(3 * kSize / 4, kSize / 2)[0];  // x = 50
            if (c.fogInside)
                EXPECT_GT(inside, 150) << "inside the patch";
            else
                EXPECT_LT(inside, 30) << "inside the patch";
            if (c.fogPast)
                EXPECT_GT(past, 150) << "past the patch";
            else
                EXPECT_LT(past, 30) << "past the patch";
        }
    }
}

// The crowd program takes its bones from the row the copy names, three texels per bone, each
// texel one row of the matrix.
TEST_F(ShaderAssetDrawTest, CrowdBonesComeFromTheCopysAnimationRow) {
    const std::vector<ProgramCase> all = programCases();
    engine::Shader& s = load(programNamed(all, "skinned instanced"));
    ASSERT_NE(s.program, 0u);

    // Two bones, two rows: row 0 the rest pose, row 1 moves bone 1 by +0.5 in x.
    std::vector<float> texels(2 * 6 * 4, 0.0f);
    for (int row = 0; row < 2; ++row)
        for (int bone = 0; bone < 2; ++bone)
            for (int k = 0; k < 3; ++k) texels[static_cast<size_t>((row * 6 + bone * 3 + k) * 4 + k)] = 1.0f;
    texels[static_cast<size_t>((1 * 6 + 1 * 3 + 0) * 4 + 3)] = 0.5f;
    GLuint tex = 0;
    glGenTextures(1, &tex);
    textures_.push_back(tex);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, 6, 2, 0, GL_RGBA, GL_FLOAT, texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glActiveTexture(GL_TEXTURE0);

    s.use();
    neutralWorld(s);
    s.setInt("uAnimTex", 1);
    const float white[3] = {1, 1, 1};
    s.setVec3("uAmbientTop", white);
    s.setVec3("uAmbientBottom", white);

    // A small square around the origin, all on bone 1.
    std::vector<float> quad;
    for (const auto& [x, y] :
         std::vector<std::pair<float, float>>{{-0.1f, -0.1f}, {0.1f, -0.1f}, {0.1f, 0.1f}, {-0.1f, 0.1f}})
        quad.insert(quad.end(), {x, y, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0});
    vertices(quad, 17, {{0, 3, 0}, {1, 3, 3}, {2, 2, 6}, {3, 4, 8}, {4, 4, 12}, {5, 1, 16}});

    for (float row : {0.0f, 1.0f}) {
        SCOPED_TRACE(row);
        glClear(GL_COLOR_BUFFER_BIT);
        // placement (x, y, z, yaw); scale, row, glow, 0; tint, flash; width, height, hue, 0.
        const std::vector<float> copy = {0, 0, 0, 0, 1, row, 0, 0, 1, 1, 1, 0, 1, 1, 0, 0};
        vertices(copy, 16, {{6, 4, 0}, {7, 4, 4}, {8, 4, 8}, {9, 4, 12}}, 1);
        drawQuad();
        const int centre = kSize / 2;
        const int moved = kSize / 2 + kSize / 4;  // +0.5 in clip space
        EXPECT_EQ(pixel(centre, centre)[0] > 128, row == 0.0f) << "at the origin";
        EXPECT_EQ(pixel(moved, centre)[0] > 128, row == 1.0f) << "moved by the row's bone";
    }
}

}  // namespace
