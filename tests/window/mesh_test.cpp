// Meshes and instanced meshes on a real GL context, checked by what they draw into a small
// render target of our own (a hidden window's back buffer need not keep its pixels).
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/gfx/instanced_mesh.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/shader.h"
#include "support/gl_context.h"
#include "support/test_shaders.h"

namespace {

using engine::Instance;
using engine::MeshVertex;
using Rgba = std::array<int, 4>;

constexpr int kSize = 64;

// Positions straight to clip space in one colour.
const char* kMeshVs = R"(
layout(location = 0) in vec3 aPos;
void main() { gl_Position = vec4(aPos, 1.0); }
)";
const char* kMeshFs = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0, 1.0, 0.0, 1.0); }
)";

class MeshGl : public testsupport::GlContextTest {
protected:
    void SetUp() override {
        GlContextTest::SetUp();
        if (HasFatalFailure()) return;
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(1, &colour);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kSize, kSize);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        glViewport(0, 0, kSize, kSize);
        ASSERT_TRUE(meshProgram.build(kMeshVs, kMeshFs));
        ASSERT_TRUE(instancedProgram.build(testsupport::kInstancedVs, testsupport::kColorFs));
    }
    void TearDown() override {
        meshProgram.destroy();
        instancedProgram.destroy();
        glDeleteRenderbuffers(1, &colour);
        glDeleteFramebuffers(1, &fbo);
        GlContextTest::TearDown();
    }

    void clear() {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // The pixel at a clip-space point of the target.
    Rgba at(float x, float y) {
        const int px = int((x * 0.5f + 0.5f) * kSize);
        const int py = int((y * 0.5f + 0.5f) * kSize);
        const std::vector<unsigned char> p = readPixels(px, py, 1, 1);
        return {p[0], p[1], p[2], p[3]};
    }

    GLuint fbo = 0;
    GLuint colour = 0;
    engine::Shader meshProgram;
    engine::Shader instancedProgram;
};

constexpr Rgba kEmpty{0, 0, 0, 0};
constexpr Rgba kYellow{255, 255, 0, 255};

TEST_F(MeshGl, SecondUploadReusesTheBuffersAndReplacesDataAndCount) {
    const glm::vec3 n(0, 0, 1);
    // A quad over the left half, then one triangle over the lower right corner.
    const std::vector<MeshVertex> quad = {{{-1, -1, 0}, n}, {{0, -1, 0}, n}, {{0, 1, 0}, n}, {{-1, 1, 0}, n}};
    const std::vector<uint16_t> quadIndices = {0, 1, 2, 0, 2, 3};
    const std::vector<MeshVertex> triangle = {{{0, -1, 0}, n}, {{1, -1, 0}, n}, {{1, 1, 0}, n}};
    const std::vector<uint16_t> triangleIndices = {0, 1, 2};

    engine::Mesh mesh;
    mesh.upload(quad, quadIndices);
    ASSERT_NE(mesh.vao, 0u);
    ASSERT_NE(mesh.vbo, 0u);
    ASSERT_NE(mesh.ebo, 0u);
    EXPECT_EQ(mesh.indexCount, 6);
    const GLuint vao = mesh.vao, vbo = mesh.vbo, ebo = mesh.ebo;

    meshProgram.use();
    clear();
    mesh.draw();
    EXPECT_EQ(at(-0.5f, 0.5f), kYellow);
    EXPECT_EQ(at(0.5f, -0.5f), kEmpty);

    mesh.upload(triangle, triangleIndices);
    EXPECT_EQ(mesh.vao, vao);
    EXPECT_EQ(mesh.vbo, vbo);
    EXPECT_EQ(mesh.ebo, ebo);
    EXPECT_EQ(mesh.indexCount, 3);
    clear();
    mesh.draw();
    EXPECT_EQ(at(-0.5f, 0.5f), kEmpty);
    EXPECT_EQ(at(0.5f, -0.5f), kYellow);
    EXPECT_EQ(at(0.5f, 0.75f), kEmpty);

    mesh.destroy();
    EXPECT_EQ(mesh.vao, 0u);
    EXPECT_EQ(mesh.vbo, 0u);
    EXPECT_EQ(mesh.ebo, 0u);
    mesh.destroy();  // nothing left to release twice
}

TEST_F(MeshGl, ShapeBuildersUploadTheirShapes) {
    engine::Mesh sphere, cube, disc;
    sphere.makeSphere(12, 18);
    cube.makeCube(1.0f);
    disc.makeDisc(32, 6);
    EXPECT_EQ(sphere.indexCount, 6 * 12 * 18);
    EXPECT_EQ(cube.indexCount, 36);
    EXPECT_EQ(disc.indexCount, 3 * 32 * 11);

    // The sphere of radius 0.5 seen straight on covers the centre but not the corners.
    meshProgram.use();
    clear();
    sphere.draw();
    EXPECT_EQ(at(0.0f, 0.0f), kYellow);
    EXPECT_EQ(at(0.45f, 0.0f), kYellow);
    EXPECT_EQ(at(0.0f, -0.45f), kYellow);
    EXPECT_EQ(at(0.4f, 0.4f), kEmpty);
    EXPECT_EQ(at(0.6f, 0.0f), kEmpty);

    sphere.destroy();
    cube.destroy();
    disc.destroy();
}

// A square of side 0.2 around the origin, copied by the instances.
struct InstancedScene {
    engine::Mesh square;
    engine::InstancedMesh field;

    InstancedScene() {
        const glm::vec3 n(0, 0, 1);
        square.upload({{{-0.1f, -0.1f, 0}, n}, {{0.1f, -0.1f, 0}, n}, {{0.1f, 0.1f, 0}, n}, {{-0.1f, 0.1f, 0}, n}},
                      {0, 1, 2, 0, 2, 3});
        field.create(square);
    }
    ~InstancedScene() {
        field.destroy();
        square.destroy();
    }
};

Instance place(float x, float y, float sx, float sy, glm::vec4 colour) {
    Instance i;
    i.model = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(x, y, 0)), glm::vec3(sx, sy, 1));
    i.extra = colour;
    return i;
}

const glm::vec4 kRed(1, 0, 0, 1), kGreen(0, 1, 0, 1), kBlue(0, 0, 1, 1);
constexpr Rgba kRedPx{255, 0, 0, 255}, kGreenPx{0, 255, 0, 255}, kBluePx{0, 0, 255, 255};

TEST_F(MeshGl, StreamedInstancesDrawWhereTheirRecordsPlaceThem) {
    InstancedScene scene;
    EXPECT_EQ(scene.field.indexCount, 6);
    EXPECT_EQ(scene.field.instanceCount, 0);
    ASSERT_NE(scene.field.vao, 0u);
    ASSERT_NE(scene.field.instanceVbo, 0u);

    // Every column of the matrix matters: a translation (column 3), a wide x scale (column 0)
    // and a tall y scale (column 1).
    instancedProgram.use();
    clear();
    scene.field.draw({place(-0.5f, 0.5f, 1, 1, kRed), place(0.5f, 0.5f, 3, 1, kGreen), place(0, -0.5f, 1, 3, kBlue)});
    EXPECT_EQ(at(-0.5f, 0.5f), kRedPx);
    EXPECT_EQ(at(0.5f, 0.5f), kGreenPx);
    EXPECT_EQ(at(0.75f, 0.5f), kGreenPx);  // only with the x scale
    EXPECT_EQ(at(0.5f, 0.65f), kEmpty);
    EXPECT_EQ(at(0.0f, -0.5f), kBluePx);
    EXPECT_EQ(at(0.0f, -0.75f), kBluePx);  // only with the y scale
    EXPECT_EQ(at(0.2f, -0.5f), kEmpty);
    EXPECT_EQ(at(0.0f, 0.0f), kEmpty);

    // The next stream replaces the list, shorter or not.
    clear();
    scene.field.draw({place(-0.5f, -0.5f, 1, 1, glm::vec4(1, 1, 0, 0.6f))});
    EXPECT_EQ(at(-0.5f, -0.5f), (Rgba{255, 255, 0, 153}));  // the fourth value reaches the program too
    EXPECT_EQ(at(-0.5f, 0.5f), kEmpty);
    EXPECT_EQ(at(0.5f, 0.5f), kEmpty);
}

TEST_F(MeshGl, EmptyDrawsLeaveTheStoredInstancesAlone) {
    InstancedScene scene;
    instancedProgram.use();

    clear();
    scene.field.drawStatic();  // nothing stored yet: nothing drawn
    EXPECT_EQ(at(-0.5f, 0.5f), kEmpty);

    scene.field.uploadStatic({place(-0.5f, 0.5f, 1, 1, kRed), place(0.5f, -0.5f, 1, 1, kBlue)});
    EXPECT_EQ(scene.field.instanceCount, 2);
    scene.field.draw({});
    scene.field.drawModel({});
    clear();
    scene.field.drawStatic();
    EXPECT_EQ(at(-0.5f, 0.5f), kRedPx);
    EXPECT_EQ(at(0.5f, -0.5f), kBluePx);
    EXPECT_EQ(at(0.0f, 0.0f), kEmpty);

    scene.field.uploadStatic({});
    EXPECT_EQ(scene.field.instanceCount, 0);
    clear();
    scene.field.drawStatic();
    EXPECT_EQ(at(-0.5f, 0.5f), kEmpty);
}

TEST_F(MeshGl, DrawModelUsesWideIndicesAndSkipsAnEmptyModel) {
    InstancedScene scene;
    // Model meshes index with 32 bits: swap a 32-bit index buffer into the vertex array, as a
    // model's buffers would be.
    GLuint wide = 0;
    const uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
    glGenBuffers(1, &wide);
    glBindVertexArray(scene.field.vao);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, wide);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(indices), indices, GL_STATIC_DRAW);
    glBindVertexArray(0);

    instancedProgram.use();
    clear();
    scene.field.drawModel({place(0.5f, 0.5f, 1, 1, kGreen)});
    EXPECT_EQ(at(0.55f, 0.45f), kGreenPx);  // both triangles, so all six indices were read
    EXPECT_EQ(at(0.45f, 0.55f), kGreenPx);

    // Without indices nothing is drawn and the instance buffer keeps what it held.
    scene.field.uploadStatic({place(-0.5f, -0.5f, 1, 1, kRed)});
    scene.field.indexCount = 0;
    clear();
    scene.field.drawModel({place(0.5f, 0.5f, 1, 1, kGreen)});
    EXPECT_EQ(at(0.5f, 0.5f), kEmpty);
    scene.field.indexCount = 6;
    glBindVertexArray(scene.field.vao);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, scene.square.ebo);  // back to 16-bit for drawStatic
    glBindVertexArray(0);
    scene.field.drawStatic();
    EXPECT_EQ(at(-0.5f, -0.5f), kRedPx);
    glDeleteBuffers(1, &wide);
}

TEST_F(MeshGl, DestroyReleasesOnceAndCreateStartsEmpty) {
    InstancedScene scene;
    scene.field.uploadStatic({place(0, 0, 1, 1, kRed)});
    scene.field.destroy();
    EXPECT_EQ(scene.field.vao, 0u);
    EXPECT_EQ(scene.field.instanceVbo, 0u);
    scene.field.destroy();  // nothing left to release twice

    scene.field.create(scene.square);
    EXPECT_NE(scene.field.vao, 0u);
    EXPECT_EQ(scene.field.instanceCount, 0);
    instancedProgram.use();
    clear();
    scene.field.drawStatic();
    EXPECT_EQ(at(0, 0), kEmpty);
    scene.field.draw({place(0, 0, 1, 1, kRed)});
    EXPECT_EQ(at(0, 0), kRedPx);
}

}  // namespace
