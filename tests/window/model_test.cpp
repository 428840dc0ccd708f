// Models and skinned crowds on a real GL context: loading a generated .glb from the asset
// folder, the vertex layout the shaders see, the embedded image, the baked animation texture
// read back texel by texel, and crowds drawn through it (also with a shared texture).
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include <SDL3/SDL.h>
#include <stb_image_write.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/gfx/instanced_mesh.h"
#include "engine/gfx/model.h"
#include "engine/gfx/shader.h"
#include "engine/gfx/skinned_instancer.h"
#include "support/gl_context.h"
#include "support/glb_fixture.h"
#include "support/log_capture.h"
#include "support/scratch_assets.h"
#include "support/test_shaders.h"

namespace {

using Bytes = std::vector<unsigned char>;
using Rgba = std::array<int, 4>;
using testsupport::GlbDocument;
using testsupport::GlbNode;
using testsupport::GlbPrimitive;

// Side of the square render target in pixels. One clip-space unit covers 32 pixels, so shapes and
// probe points in the tests need only keep a few hundredths of a unit apart.
constexpr int kSize = 64;

// Encodes tightly packed RGBA rows (stride w * 4) into an in-memory PNG, so the tests need no
// image files. rgba must hold at least w * h * 4 bytes.
Bytes pngOf(int w, int h, const Bytes& rgba) {
    Bytes out;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            // stb may hand over the encoded file in several pieces, so each call appends to the
            // vector passed as the context instead of replacing it.
            auto* o = static_cast<Bytes*>(ctx);
            o->insert(o->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
        },
        &out, w, h, 4, rgba.data(), w * 4);
    return out;
}

// Every attribute of the model's layout shown as a colour, chosen by uShow.
const char* kLayoutVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aJoints;
layout(location = 4) in vec4 aWeights;
layout(location = 5) in float aGlow;
uniform int uShow;
out vec4 vColor;
void main() {
    gl_Position = vec4(aPos, 1.0);
    if (uShow == 0) vColor = vec4(aNormal, 1.0);
    else if (uShow == 1) vColor = vec4(aUv, 0.0, 1.0);
    else if (uShow == 2) vColor = aJoints / 4.0;
    else if (uShow == 3) vColor = aWeights;
    else vColor = vec4(aGlow, 0.0, 0.0, 1.0);
}
)";

// Crowd figures: bones rebuilt from three texels of the instance's row; the first record
// vector holds the screen offset and the row, the second the colour.
const char* kCrowdVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 aJoints;
layout(location = 4) in vec4 aWeights;
layout(location = 6) in vec4 aPlace;
layout(location = 7) in vec4 aColor;
uniform sampler2D uAnimTex;
out vec4 vColor;
mat4 bone(float b, float row) {
    ivec2 at = ivec2(int(b) * 3, int(row));
    vec4 r0 = texelFetch(uAnimTex, at, 0);
    vec4 r1 = texelFetch(uAnimTex, at + ivec2(1, 0), 0);
    vec4 r2 = texelFetch(uAnimTex, at + ivec2(2, 0), 0);
    return transpose(mat4(r0, r1, r2, vec4(0.0, 0.0, 0.0, 1.0)));
}
void main() {
    vec4 p = vec4(0.0);
    for (int i = 0; i < 4; ++i) p += aWeights[i] * (bone(aJoints[i], aPlace.z) * vec4(aPos, 1.0));
    gl_Position = vec4(p.xy * 0.5 + aPlace.xy, 0.0, 1.0);
    vColor = aColor;
}
)";

// A quad of two triangles around the origin, 2 * half on a side. All four corners share the same
// joints and weights, so a bone moves it rigidly and a pixel probe can tell exactly where it went.
// Normals, uvs and material are left for the caller to fill in.
GlbPrimitive square(float half, glm::ivec4 joints, glm::vec4 weights) {
    GlbPrimitive p;
    p.positions = {{-half, -half, 0}, {half, -half, 0}, {half, half, 0}, {-half, half, 0}};
    p.indices = {0, 1, 2, 0, 2, 3};
    p.joints.assign(4, joints);
    p.weights.assign(4, weights);
    return p;
}

// Two joints side by side; "Slide" moves the first 2 units along x over one second.
GlbDocument slider(float half) {
    GlbDocument doc;
    GlbNode a;
    a.name = "Root";
    GlbNode b;
    b.name = "Tip";
    b.translation = glm::vec3(0, 1, 0);
    // Children, skins, animations and the mesh node refer to nodes and meshes by index, so the
    // order in doc.nodes matters: 0 is Root, 1 is Tip, 2 carries the mesh.
    a.children = {1};
    GlbNode mesh;
    mesh.mesh = 0;
    mesh.skin = 0;
    doc.nodes = {a, b, mesh};
    doc.meshes = {{{square(half, {0, 0, 0, 0}, {1, 0, 0, 0})}}};
    // The inverse bind of Tip undoes its offset of (0, 1, 0), and Root's is the identity. Both
    // bones therefore deform nothing in the rest pose, and any shift seen on screen comes from the
    // animation.
    doc.skins = {{{0, 1}, {glm::mat4(1.0f), glm::translate(glm::mat4(1.0f), glm::vec3(0, -1, 0))}}};
    // One linear channel on node 0 with keys at 0 s and 1 s and the values (0, 0, 0) and (2, 0,
    // 0). Halfway, at 0.5 s, the offset is 1 unit; the tests below rely on that number.
    doc.animations = {{"Slide", {{0, "translation", "LINEAR", {0.0f, 1.0f}, {0, 0, 0, 2, 0, 0}}}}};
    return doc;
}

// Fixture that draws into a small offscreen RGBA8 framebuffer and reads single pixels or whole
// textures back. All tests share the one framebuffer object, whose colour attachment is swapped
// for a texture during readTexture() and put back by bindTarget().
class ModelGl : public testsupport::GlContextTest {
protected:
    void SetUp() override {
        GlContextTest::SetUp();
        // A fatal assertion in the base SetUp() only returns from that function, so it has to be
        // checked here before any GL call is made.
        if (HasFatalFailure()) return;
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(1, &colour);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kSize, kSize);
        bindTarget();
        ASSERT_TRUE(layoutProgram.build(kLayoutVs, testsupport::kColorFs));
        ASSERT_TRUE(crowdProgram.build(kCrowdVs, testsupport::kColorFs));
        ASSERT_TRUE(instancedProgram.build(testsupport::kInstancedVs, testsupport::kColorFs));
    }
    void TearDown() override {
        // The programs, renderbuffer and framebuffer are released before the base class's
        // TearDown() runs, as deleting GL objects needs the context.
        layoutProgram.destroy();
        crowdProgram.destroy();
        instancedProgram.destroy();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteRenderbuffers(1, &colour);
        glDeleteFramebuffers(1, &fbo);
        GlContextTest::TearDown();
    }

    void bindTarget() {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        // Attached on every call, not just at start-up, because readTexture() takes the
        // renderbuffer off this attachment point.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        glViewport(0, 0, kSize, kSize);
    }
    void clear() {
        // Alpha is cleared to 0 as well, so an untouched pixel differs from one drawn in opaque
        // black.
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // The pixel at a clip-space point of the target.
    Rgba at(float x, float y) {
        // Maps -1..1 to 0..kSize and truncates: (0.3, -0.6) gives 0.65 * 64 = 41 and 0.2 * 64 =
        // 12. A coordinate of exactly 1 would give 64, one past the last pixel, so probes stay
        // below it.
        const std::vector<unsigned char> p =
            readPixels(int((x * 0.5f + 0.5f) * kSize), int((y * 0.5f + 0.5f) * kSize), 1, 1);
        return {p[0], p[1], p[2], p[3]};
    }
    // A texture's level 0 read back through the framebuffer; bindTarget() restores the target.
    template <typename T>
    std::vector<T> readTexture(GLuint texture, int w, int h, GLenum type) {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        std::vector<T> out;
        // If the texture cannot be attached, the result stays empty. Callers notice through a
        // failed comparison or by testing empty().
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
            out.resize(size_t(w) * size_t(h) * 4);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, w, h, GL_RGBA, type, out.data());
        }
        // The texture is detached before the target returns, so the framebuffer keeps no reference
        // to a texture the caller may delete next.
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
        bindTarget();
        return out;
    }
    std::string write(const std::string& name, const Bytes& bytes) { return files.write(name, bytes); }

    testsupport::ScratchAssets files;
    GLuint fbo = 0;
    GLuint colour = 0;
    engine::Shader layoutProgram;
    engine::Shader crowdProgram;
    engine::Shader instancedProgram;
};

// Allows a difference of 1 per channel, since 0.25 * 255 = 63.75 and 0.75 * 255 = 191.25 have to
// be rounded to 8 bits.
bool close(const Rgba& a, const Rgba& b) {
    for (int i = 0; i < 4; ++i)
        if (std::abs(a[size_t(i)] - b[size_t(i)]) > 1) return false;
    return true;
}

// The colour clear() leaves behind; a pixel equal to it was not drawn on, as the figures in these
// tests have alpha 1.
constexpr Rgba kEmpty{0, 0, 0, 0};

TEST_F(ModelGl, LoadsAnAssetAndShadersSeeEveryAttribute) {
    // A skinned full-screen quad with the same values at every corner, textured by a 2 x 3 PNG.
    GlbDocument doc = slider(1.0f);
    // A reference into the document, so the edits below end up in the written file. With half = 1
    // the quad fills clip space, because kLayoutVs uses aPos as the position directly.
    GlbPrimitive& quad = doc.meshes[0].primitives[0];
    quad.normals.assign(4, glm::vec3(0, 1, 0));
    quad.uvs.assign(4, glm::vec2(0.25f, 0.75f));
    // Two different joints in a repeating pattern, so swapped or shifted components would show.
    // Divided by 4 in the shader, joint 1 reads as 0.25, or 64 of 255.
    quad.joints.assign(4, glm::ivec4(1, 0, 1, 0));
    quad.weights.assign(4, glm::vec4(0.25f, 0.75f, 0, 0));
    quad.material = 0;
    // With this material the last case below expects aGlow to be 1; the reload test draws a mesh
    // without a material and expects 0.
    doc.materials = {{"BladeGlow", glm::vec3(0), 0}};
    doc.images = {{pngOf(2, 3, Bytes(2 * 3 * 4, 200)), "image/png"}};
    const std::string asset = write("quad.glb", testsupport::writeGlb(doc));

    testsupport::LogCapture log;
    engine::Model model;
    ASSERT_TRUE(model.load(asset.c_str(), {}));
    EXPECT_EQ(log.count("Model " + asset + ": 4 wierzcholkow, 2 kosci, 1 animacji"), 1);
    EXPECT_NE(model.vao, 0u);
    EXPECT_NE(model.vbo, 0u);
    EXPECT_NE(model.ebo, 0u);
    EXPECT_EQ(model.indexCount, 6);
    EXPECT_EQ(model.texture.width, 2);
    EXPECT_EQ(model.texture.height, 3);
    // Every byte is 200, so this checks the size and the values but would not notice flipped rows.
    EXPECT_EQ(readTexture<unsigned char>(model.texture.id, 2, 3, GL_UNSIGNED_BYTE), Bytes(2 * 3 * 4, 200));

    struct Case {
        int show;
        Rgba expected;
    };
    const Case cases[] = {
        {0, {0, 255, 0, 255}},   // normal
        {1, {64, 191, 0, 255}},  // uv
        {2, {64, 0, 64, 0}},     // joints / 4
        {3, {64, 191, 0, 0}},    // weights
        {4, {255, 0, 0, 255}},   // glow
    };
    layoutProgram.use();
    for (const Case& c : cases) {
        layoutProgram.setInt("uShow", c.show);
        clear();
        model.draw();
        // All corners carry equal attributes, so interpolation changes nothing and any covered
        // point would do.
        EXPECT_TRUE(close(at(0.3f, -0.6f), c.expected)) << "attribute view " << c.show;
    }
    model.destroy();
    EXPECT_EQ(model.vao, 0u);
    EXPECT_EQ(model.vbo, 0u);
    EXPECT_EQ(model.ebo, 0u);
    EXPECT_EQ(model.texture.id, 0u);
    EXPECT_EQ(model.boneCount, 0);
    EXPECT_TRUE(model.animations.empty());
    // A second destroy() on an already emptied model has to be harmless.
    model.destroy();
}

TEST_F(ModelGl, AnImageThatDoesNotDecodeLeavesAWhiteTexture) {
    GlbDocument doc = slider(0.5f);
    doc.meshes[0].primitives[0].material = 0;
    doc.materials = {{"Skin", glm::vec3(0), 0}};
    // Starts like a PNG signature but breaks off into nonsense, so the loader finds an image and
    // then fails to decode it. The load as a whole must still succeed.
    doc.images = {{Bytes{0x89, 'P', 'N', 'G', 1, 2, 3}, "image/png"}};
    const std::string asset = write("broken_image.glb", testsupport::writeGlb(doc));
    testsupport::LogCapture log;
    engine::Model model;
    ASSERT_TRUE(model.load(asset.c_str(), {}));
    EXPECT_TRUE(log.containsPrefix("Nie mozna zdekodowac obrazka: "));
    EXPECT_EQ(model.texture.width, 1);
    // White is the neutral value when a texture is multiplied with a colour, and the single texel
    // makes it the same at every uv.
    EXPECT_EQ(readTexture<unsigned char>(model.texture.id, 1, 1, GL_UNSIGNED_BYTE), (Bytes{255, 255, 255, 255}));
    model.destroy();
}

TEST_F(ModelGl, AReloadReusesTheObjectsAndAMoveHandsThemOver) {
    const std::string first = write("first.glb", testsupport::writeGlb(slider(0.5f)));
    GlbDocument two = slider(0.5f);
    // A second primitive adds 6 indices to the first 6, so the count of 12 below shows that both
    // went into the one index buffer.
    two.meshes[0].primitives.push_back(square(0.2f, {1, 0, 0, 0}, {1, 0, 0, 0}));
    const std::string second = write("second.glb", testsupport::writeGlb(two));

    engine::Model model;
    ASSERT_TRUE(model.load(first.c_str(), {}));
    // Remembered from the first load, so that the second can be shown to refill the same GL
    // objects instead of creating new ones.
    const uint32_t vao = model.vao, vbo = model.vbo, ebo = model.ebo, tex = model.texture.id;
    ASSERT_TRUE(model.load(second.c_str(), {}));
    EXPECT_EQ(model.vao, vao);
    EXPECT_EQ(model.vbo, vbo);
    EXPECT_EQ(model.ebo, ebo);
    EXPECT_EQ(model.texture.id, tex);
    EXPECT_EQ(model.indexCount, 12);

    engine::Model moved(std::move(model));
    EXPECT_EQ(moved.vao, vao);
    EXPECT_EQ(moved.indexCount, 12);
    EXPECT_EQ(model.vao, 0u);
    EXPECT_EQ(model.texture.id, 0u);
    EXPECT_TRUE(model.restPose.empty());
    model.destroy();  // nothing of its own left: the moved model still draws
    layoutProgram.use();
    layoutProgram.setInt("uShow", 4);
    clear();
    moved.draw();
    // Alpha 255 is what proves the draw: the glow is 0 here, so the colour alone would look like
    // the cleared target.
    EXPECT_EQ(at(0.0f, 0.0f), (Rgba{0, 0, 0, 255}));
    moved.destroy();

    testsupport::LogCapture log;
    // The moved-from model is used again on purpose; it must still be able to attempt a load and
    // report the failure.
    EXPECT_FALSE(model.load(files.name("missing.glb").c_str(), {}));
    EXPECT_TRUE(log.containsPrefix("Nie mozna wczytac "));
}

TEST_F(ModelGl, TheBakedTextureHoldsEveryFrameInItsTexelLayout) {
    engine::Model model;
    engine::ModelGeometry geometry;
    const Bytes bytes = testsupport::writeGlb(slider(0.2f));
    ASSERT_TRUE(model.parse("slider.glb", bytes.data(), bytes.size(), {}, geometry));
    model.upload(geometry);

    engine::SkinnedInstancer crowd;
    crowd.bake(model);
    EXPECT_EQ(crowd.model, &model);
    EXPECT_TRUE(crowd.ownsTexture);
    // Row 0 holds the rest pose, so the first clip starts at row 1.
    EXPECT_EQ(crowd.firstRow, (std::vector<int32_t>{1}));
    EXPECT_EQ(crowd.indexCount, 6);
    std::vector<int32_t> rows;
    std::vector<float> expected;
    // The same texels computed on the CPU, as the reference for what the upload should have put
    // into the texture.
    const int32_t height = engine::bakeAnimationTexels(model, rows, expected);
    // One rest row plus 31 frames: the one-second clip has a frame at both ends, with frame 15 at
    // 0.5 s.
    ASSERT_EQ(height, 32);
    // The width of 9 is three matrices of three texels each, matching the b * 3 lookup in
    // kCrowdVs.
    const std::vector<float> texels = readTexture<float>(crowd.bakedTexture, 9, height, GL_FLOAT);
    // Compared exactly, so any loss of precision in the texture format would fail here.
    EXPECT_EQ(texels, expected);
    // Frame 15 of "Slide" (row 16): bone 0 moved 1 unit, texel 0 = (1, 0, 0, tx).
    const size_t row16 = size_t(16) * 9 * 4;
    EXPECT_EQ(std::vector<float>(texels.begin() + long(row16), texels.begin() + long(row16 + 4)),
              (std::vector<float>{1, 0, 0, 1}));

    crowd.destroy();
    EXPECT_EQ(crowd.bakedTexture, 0u);
    EXPECT_EQ(crowd.vao, 0u);
    EXPECT_EQ(crowd.instanceVbo, 0u);
    EXPECT_TRUE(crowd.firstRow.empty());
    crowd.destroy();
    model.destroy();
}

// Packs one crowd record the way kCrowdVs reads it: the first vector as aPlace (x, y, row), the
// second as aColor. The row is a float because it travels as a vertex attribute.
engine::SkinnedInstance figure(float x, float y, float row, glm::vec4 colour) {
    engine::SkinnedInstance i(0.0f);
    i[0] = glm::vec4(x, y, row, 0);
    i[1] = colour;
    return i;
}

TEST_F(ModelGl, CrowdsDrawTheirFramesAndASharingInstancerUsesTheSameRows) {
    engine::Model body, hat;
    engine::ModelGeometry geometry;
    Bytes bytes = testsupport::writeGlb(slider(0.2f));
    ASSERT_TRUE(body.parse("body.glb", bytes.data(), bytes.size(), {}, geometry));
    body.upload(geometry);
    // Another mesh on the same skeleton: a wide bar.
    GlbDocument hatDoc = slider(0.2f);
    // Only the positions change; joints, weights and skeleton stay those of slider(), which is
    // what allows this mesh to use rows baked from the body. On screen the bar reaches 0.3 to each
    // side, as the shader halves positions.
    hatDoc.meshes[0].primitives[0].positions = {{-0.6f, -0.1f, 0}, {0.6f, -0.1f, 0}, {0.6f, 0.1f, 0}, {-0.6f, 0.1f, 0}};
    bytes = testsupport::writeGlb(hatDoc);
    ASSERT_TRUE(hat.parse("hat.glb", bytes.data(), bytes.size(), {}, geometry));
    hat.upload(geometry);

    engine::SkinnedInstancer crowd, hats;
    crowd.bake(body);
    // The sharer takes texture, rows and model from the crowd but its geometry from the hat.
    hats.share(crowd, hat);
    EXPECT_FALSE(hats.ownsTexture);
    EXPECT_EQ(hats.bakedTexture, crowd.bakedTexture);
    EXPECT_EQ(hats.firstRow, crowd.firstRow);
    EXPECT_EQ(hats.model, &body);

    const glm::vec4 red(1, 0, 0, 1), green(0, 1, 0, 1), blue(0, 0, 1, 1);
    crowdProgram.use();
    // The sampler's unit has to match the 1 passed as the last argument of each draw() below.
    crowdProgram.setInt("uAnimTex", 1);
    clear();
    crowd.draw({figure(-0.8f, 0.5f, crowd.frameRow(0, 0.0f, false), red),
                figure(-0.8f, -0.5f, crowd.frameRow(0, 0.5f, false), green)},
               1);
    hats.draw({figure(-0.8f, 0.0f, hats.frameRow(0, 1.0f, false), blue)}, 1);
    EXPECT_EQ(at(-0.8f, 0.5f), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(at(-0.3f, -0.5f), (Rgba{0, 255, 0, 255}));  // moved 1 unit, half a screen unit
    // The square reaches only 0.1 to each side on screen, so after the slide it covers -0.4 to
    // -0.2 and its starting place is bare.
    EXPECT_EQ(at(-0.8f, -0.5f), kEmpty);
    // Two units are one screen unit after halving: -0.8 + 1.0 = 0.2.
    EXPECT_EQ(at(0.2f, 0.0f), (Rgba{0, 0, 255, 255}));   // at the end of the slide
    // The bar covers -0.1 to 0.5 here, while the body's square would end at 0.3, so this pixel
    // shows that the hat's own mesh was drawn.
    EXPECT_EQ(at(0.45f, 0.0f), (Rgba{0, 0, 255, 255}));  // only the bar is that wide
    EXPECT_EQ(at(-0.8f, 0.0f), kEmpty);

    // Empty lists draw nothing and leave the target as it was.
    clear();
    crowd.draw({}, 1);
    EXPECT_EQ(at(-0.8f, 0.5f), kEmpty);

    // Releasing the sharer leaves the owner's texture in place.
    const GLuint texture = crowd.bakedTexture;
    hats.destroy();
    EXPECT_EQ(hats.bakedTexture, 0u);
    // A deleted texture could not be attached, the framebuffer would be incomplete and the result
    // empty.
    EXPECT_FALSE(readTexture<float>(texture, 9, 32, GL_FLOAT).empty());
    crowdProgram.use();
    crowdProgram.setInt("uAnimTex", 1);
    clear();
    crowd.draw({figure(0.0f, 0.0f, crowd.frameRow(0, 0.0f, false), red)}, 1);
    EXPECT_EQ(at(0.0f, 0.0f), (Rgba{255, 0, 0, 255}));

    crowd.destroy();
    body.destroy();
    hat.destroy();
}

// The context's own limit, asked here independently of the code under test.
GLint contextMaxTextureSize() {
    // Stays 0 if the function cannot be looked up, which the caller's ASSERT_GT then catches.
    GLint size = 0;
    const auto getIntegerv = reinterpret_cast<PFNGLGETINTEGERVPROC>(SDL_GL_GetProcAddress("glGetIntegerv"));
    if (getIntegerv) getIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size;
}

// Bakes at the exact height limit and then one row above it with the same instancer, which shows
// both that the limit itself is usable and that a failure clears what the earlier bake left.
TEST_F(ModelGl, ABakeTallerThanTheContextAllowsFailsAndLeavesNothingToDraw) {
    const GLint limit = contextMaxTextureSize();
    ASSERT_GT(limit, 1);
    engine::Model model;
    engine::ModelGeometry geometry;
    const Bytes bytes = testsupport::writeGlb(slider(0.2f));
    ASSERT_TRUE(model.parse("slider.glb", bytes.data(), bytes.size(), {}, geometry));
    model.upload(geometry);
    // One clip whose last frame moves bone 0 one unit along x; the rest pose takes row 0.
    auto useClipOf = [&](int32_t frames) {
        engine::ModelAnimation clip;
        clip.frameCount = frames;
        // n frames span n - 1 intervals, so the last frame falls exactly at the clip's end and
        // frameRow() at that time must return the last row.
        clip.duration = float(frames - 1) / model.sampleRate;
        clip.frames.assign(size_t(frames) * size_t(model.boneCount), glm::mat4(1.0f));
        // Frames are stored one after another with boneCount matrices each, so this index is bone
        // 0 of the last frame. Only that frame moves, so a shifted figure proves that the very
        // last row was read.
        clip.frames[size_t(frames - 1) * size_t(model.boneCount)] = glm::translate(glm::mat4(1.0f), glm::vec3(1, 0, 0));
        model.animations = {clip};
    };
    const glm::vec4 red(1, 0, 0, 1);
    crowdProgram.use();
    crowdProgram.setInt("uAnimTex", 1);

    // Exactly as tall as allowed: bakes, and the top row is the last frame.
    engine::SkinnedInstancer crowd, hats;
    // limit - 1 frames plus the rest row make exactly limit rows.
    useClipOf(limit - 1);
    ASSERT_TRUE(crowd.bake(model));
    const float lastRow = crowd.frameRow(0, model.animations[0].duration, false);
    // The clip starts at row 1 and its last frame has index limit - 2, which gives row limit - 1.
    ASSERT_EQ(lastRow, float(limit - 1));
    clear();
    crowd.draw({figure(-0.8f, 0.0f, lastRow, red)}, 1);
    // One unit of movement is half a screen unit: -0.8 + 0.5 = -0.3.
    EXPECT_EQ(at(-0.3f, 0.0f), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(at(-0.8f, 0.0f), kEmpty);

    // One row more: refused before any texture is made, and the previous bake is released.
    useClipOf(limit);
    // Clears errors left by earlier calls, since glGetError() hands them out one at a time;
    // otherwise the check after the bake could report an old one.
    while (glGetError() != GL_NO_ERROR) {
    }
    {
        testsupport::LogCapture log;
        EXPECT_FALSE(crowd.bake(model));
        // Fatal on purpose, because the next line indexes the first message.
        ASSERT_EQ(log.messages().size(), 1u);
        // The height counts the rest row: with a limit of 16384 the message reads 9x16385 and
        // names 16384 as the most allowed.
        EXPECT_EQ(log.messages()[0], "Tekstura animacji za duza: 9x" + std::to_string(limit + 1) + " (najwiecej " +
                                         std::to_string(limit) + ")");
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(crowd.bakedTexture, 0u);
    EXPECT_FALSE(crowd.ownsTexture);
    EXPECT_EQ(crowd.vao, 0u);
    EXPECT_EQ(crowd.instanceVbo, 0u);
    EXPECT_EQ(crowd.indexCount, 0);
    EXPECT_EQ(crowd.model, nullptr);
    EXPECT_TRUE(crowd.firstRow.empty());

    // Neither the failed instancer nor one sharing its texture draws anything.
    hats.share(crowd, model);
    EXPECT_EQ(hats.bakedTexture, 0u);
    clear();
    // Row 0 is the rest pose, so a figure drawn by mistake would cover the centre probed below.
    crowd.draw({figure(0.0f, 0.0f, 0.0f, red)}, 1);
    hats.draw({figure(0.0f, 0.0f, 0.0f, red)}, 1);
    EXPECT_EQ(at(0.0f, 0.0f), kEmpty);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    hats.destroy();
    crowd.destroy();
    model.destroy();
}

TEST_F(ModelGl, AnInstancedMeshDrawsAModelsBuffers) {
    engine::Model model;
    engine::ModelGeometry geometry;
    const Bytes bytes = testsupport::writeGlb(slider(0.2f));
    ASSERT_TRUE(model.parse("slider.glb", bytes.data(), bytes.size(), {}, geometry));
    model.upload(geometry);
    engine::InstancedMesh batch;
    batch.createForModel(model);
    EXPECT_EQ(batch.indexCount, 6);
    EXPECT_NE(batch.vao, 0u);
    // Per-instance attributes are part of vertex array state, so the batch needs its own array and
    // must leave the model's as it was.
    EXPECT_NE(batch.vao, model.vao);

    engine::Instance left, right;
    left.model = glm::translate(glm::mat4(1.0f), glm::vec3(-0.5f, 0, 0));
    left.extra = glm::vec4(1, 0, 0, 1);
    right.model = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f, 0, 0));
    right.extra = glm::vec4(0, 0, 1, 1);
    instancedProgram.use();
    clear();
    batch.drawModel({left, right});
    EXPECT_EQ(at(-0.5f, 0.0f), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(at(0.5f, 0.0f), (Rgba{0, 0, 255, 255}));
    // The squares cover 0.3 to 0.7 on either side, so the middle stays bare unless an instance's
    // matrix is ignored.
    EXPECT_EQ(at(0.0f, 0.0f), kEmpty);
    // The batch goes first, as it draws from buffers that belong to the model.
    batch.destroy();
    model.destroy();
}

}  // namespace
