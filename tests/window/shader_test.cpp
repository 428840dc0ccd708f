// Shader programs built from texts and from assets, their error reports and uniform setters,
// checked by drawing into a small target and reading the pixels back.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <SDL3/SDL.h>

#include "engine/gfx/framebuffer.h"
#include "engine/gfx/shader.h"
#include "support/gl_context.h"
#include "support/log_capture.h"
#include "support/scratch_assets.h"

namespace {

// No version line: the engine puts it in front.
const char* const kFullScreenVs = R"(
out vec2 vUV;
void main() {
    vec2 c = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUV = c;
    gl_Position = vec4(c * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kSolidFs = R"(
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor; }
)";

const char* const kRedFs = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0, 0.0, 0.0, 1.0); }
)";

const char* const kGreenFs = R"(
out vec4 fragColor;
void main() { fragColor = vec4(0.0, 1.0, 0.0, 1.0); }
)";

struct Rgba {
    int r, g, b, a;
};

class ShaderTest : public testsupport::GlContextTest {
protected:
    void SetUp() override {
        GlContextTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(target.ensureSize(8, 8));
        glGenVertexArrays(1, &vao);
    }
    void TearDown() override {
        shader.destroy();
        target.destroy();
        glDeleteVertexArrays(1, &vao);
        GlContextTest::TearDown();
    }

    // Clears the target to black, draws one full-screen triangle with the current program and
    // answers the centre pixel.
    Rgba drawCentre() {
        target.bind();
        glViewport(0, 0, target.width, target.height);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glBindVertexArray(vao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        std::vector<unsigned char> px = readPixels(4, 4, 1, 1);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return {px[0], px[1], px[2], px[3]};
    }

    // Writes a file into a scratch folder of the asset folder; answers its asset name.
    std::string writeAsset(const std::string& name, const std::string& text) { return files.writeText(name, text); }

    engine::Framebuffer target;
    engine::Shader shader;
    GLuint vao = 0;
    testsupport::ScratchAssets files;
};

TEST_F(ShaderTest, BuildsTextsWithExplicitLengthBehindTheVersionLine) {
    // Both texts are followed by bytes that would not compile; only the given lengths count.
    // The texts use 3.30 features, so they only compile with the version line in front.
    const std::string tail = "#error past the end";
    const std::string vs = kFullScreenVs + tail;
    const std::string fs = kRedFs + tail;
    ASSERT_TRUE(shader.build(vs.data(), std::strlen(kFullScreenVs), fs.data(), std::strlen(kRedFs)));
    ASSERT_NE(shader.program, 0u);
    shader.use();
    const Rgba c = drawCentre();
    EXPECT_EQ(c.r, 255);
    EXPECT_EQ(c.g, 0);

    const GLuint stage = engine::compileShaderStage(GL_FRAGMENT_SHADER, kGreenFs, std::strlen(kGreenFs));
    EXPECT_NE(stage, 0u);
    glDeleteShader(stage);
}

// Each stage reports, through one colour channel, whether it saw the define. The asset texts
// begin with the test of the define, so it only passes when the defines come before the text;
// and a define block placed before the version line would not compile at all.
TEST_F(ShaderTest, LoadPutsTheSameDefinesInFrontOfBothAssetTexts) {
    const std::string vert = writeAsset("probe.vert", R"(#ifdef PROBE
const float kVertexSaw = 1.0;
#else
const float kVertexSaw = 0.0;
#endif
out float vVertexSaw;
void main() {
    vVertexSaw = kVertexSaw;
    vec2 c = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(c * 2.0 - 1.0, 0.0, 1.0);
}
)");
    const std::string frag = writeAsset("probe.frag", R"(#ifdef PROBE
const float kFragmentSaw = 1.0;
#else
const float kFragmentSaw = 0.0;
#endif
in float vVertexSaw;
out vec4 fragColor;
void main() { fragColor = vec4(vVertexSaw, kFragmentSaw, 0.0, 1.0); }
)");

    struct Case {
        const char* defines;
        int seen;
    };
    for (const Case& c : {Case{"", 0}, Case{"#define PROBE 1\n", 255}, Case{"#define OTHER 1\n#define PROBE\n", 255}}) {
        SCOPED_TRACE(c.defines);
        ASSERT_TRUE(shader.load(vert.c_str(), frag.c_str(), c.defines));
        shader.use();
        const Rgba px = drawCentre();
        EXPECT_EQ(px.r, c.seen) << "vertex stage";
        EXPECT_EQ(px.g, c.seen) << "fragment stage";
    }
}

TEST_F(ShaderTest, MissingAssetCompilesNothingAndKeepsTheProgram) {
    ASSERT_TRUE(shader.build(kFullScreenVs, kRedFs));
    const GLuint working = shader.program;
    const std::string frag = writeAsset("red.frag", kRedFs);

    testsupport::LogCapture log;
    EXPECT_FALSE(shader.load(files.name("missing.vert").c_str(), frag.c_str(), ""));
    EXPECT_EQ(shader.program, working);
    ASSERT_EQ(log.messages().size(), 1u);
    EXPECT_TRUE(log.containsPrefix("Nie mozna wczytac ")) << log.messages()[0];
}

TEST_F(ShaderTest, BothStagesBrokenReportVertexThenFragment) {
    testsupport::LogCapture log;
    EXPECT_FALSE(shader.build("void main() { undeclared = 1; }", "void main() { alsoUndeclared = 2; }"));
    EXPECT_EQ(shader.program, 0u);
    const std::vector<std::string> m = log.messages();
    ASSERT_EQ(m.size(), 2u);
    const std::string vertexHead = "Blad kompilacji vertex shadera:\n";
    const std::string fragmentHead = "Blad kompilacji fragment shadera:\n";
    EXPECT_EQ(m[0].compare(0, vertexHead.size(), vertexHead), 0) << m[0];
    EXPECT_EQ(m[1].compare(0, fragmentHead.size(), fragmentHead), 0) << m[1];
    EXPECT_GT(m[0].size(), vertexHead.size()) << "the driver's log follows";
}

// Loading from assets logs the same error lines as building the same texts, each followed by
// a line of its own that names the file (both files for a link error).
TEST_F(ShaderTest, LoadErrorsAlsoNameTheFailingFile) {
    const std::string goodVert = writeAsset("good.vert", kFullScreenVs);
    const std::string goodFrag = writeAsset("good.frag", kRedFs);
    const std::string badVert = writeAsset("bad.vert", "void main() { undeclared = 1; }");
    const std::string badFrag = writeAsset("bad.frag", "void main() { alsoUndeclared = 2; }");
    const std::string noMain =
        writeAsset("nomain.frag", "out vec4 fragColor;\nvoid notMain() { fragColor = vec4(1.0); }\n");
    struct Case {
        std::string vert, frag;
        std::vector<std::string> fileLines;  // after each driver report, in order
    };
    const Case cases[] = {
        {badVert, goodFrag, {"Blad w pliku shadera " + badVert}},
        {goodVert, badFrag, {"Blad w pliku shadera " + badFrag}},
        {badVert, badFrag, {"Blad w pliku shadera " + badVert, "Blad w pliku shadera " + badFrag}},
        {goodVert, noMain, {"Blad linkowania plikow shadera " + goodVert + " i " + noMain}},
    };
    auto text = [&](const std::string& asset) {
        std::ifstream in(files.path(std::filesystem::path(asset).filename().string()), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    for (const Case& c : cases) {
        std::vector<std::string> fromMemory;
        {
            testsupport::LogCapture log;
            EXPECT_FALSE(shader.build(text(c.vert), text(c.frag)));
            fromMemory = log.messages();
        }
        testsupport::LogCapture log;
        EXPECT_FALSE(shader.load(c.vert.c_str(), c.frag.c_str(), ""));
        EXPECT_EQ(shader.program, 0u);
        ASSERT_EQ(fromMemory.size(), c.fileLines.size()) << c.vert << " + " << c.frag;
        std::vector<std::string> expected;
        for (size_t i = 0; i < fromMemory.size(); ++i) {
            expected.push_back(fromMemory[i]);
            expected.push_back(c.fileLines[i]);
        }
        EXPECT_EQ(log.messages(), expected);
    }
}

TEST_F(ShaderTest, FailedRebuildKeepsTheWorkingProgram) {
    ASSERT_TRUE(shader.build(kFullScreenVs, kRedFs));
    const GLuint working = shader.program;

    // A compile error in one stage, then a link error (a stage without main compiles alone).
    const char* unlinkable = "out vec4 fragColor;\nvoid notMain() { fragColor = vec4(1.0); }\n";
    {
        testsupport::LogCapture log;
        EXPECT_FALSE(shader.build(kFullScreenVs, "void main() { broken }"));
        EXPECT_EQ(shader.program, working);
        EXPECT_TRUE(log.containsPrefix("Blad kompilacji fragment shadera:\n"));
    }
    {
        testsupport::LogCapture log;
        EXPECT_FALSE(shader.build(kFullScreenVs, unlinkable));
        EXPECT_EQ(shader.program, working);
        ASSERT_EQ(log.messages().size(), 1u);
        EXPECT_TRUE(log.containsPrefix("Blad linkowania shadera:\n")) << log.messages()[0];
    }
    shader.use();
    EXPECT_EQ(drawCentre().r, 255) << "the old program still draws";

    // A successful rebuild replaces it.
    ASSERT_TRUE(shader.build(kFullScreenVs, kGreenFs));
    shader.use();
    const Rgba c = drawCentre();
    EXPECT_EQ(c.r, 0);
    EXPECT_EQ(c.g, 255);
}

TEST_F(ShaderTest, SettersReachTheirUniforms) {
    // uSelect picks which uniform becomes the colour.
    ASSERT_TRUE(shader.build(kFullScreenVs, R"(
uniform int uSelect;
uniform float uF;
uniform vec2 uV2;
uniform vec3 uV3;
uniform vec4 uV4;
uniform mat4 uM;
uniform mat4 uPalette[3];
out vec4 fragColor;
void main() {
    if (uSelect == 0) fragColor = vec4(uF, 0.0, 0.0, 1.0);
    else if (uSelect == 1) fragColor = vec4(uV2, 0.0, 1.0);
    else if (uSelect == 2) fragColor = vec4(uV3, 1.0);
    else if (uSelect == 3) fragColor = uV4;
    else if (uSelect == 4) fragColor = uM[3];           // fourth column
    else if (uSelect == 5) fragColor = vec4(uM[1][0], uM[0][1], 0.0, 1.0);
    else fragColor = uPalette[2][1];                      // third matrix, second column
}
)"));
    shader.use();
    const float v2[2] = {0.2f, 0.4f};
    const float v3[3] = {0.6f, 0.8f, 1.0f};
    const float v4[4] = {1.0f, 0.6f, 0.2f, 0.4f};
    float m[16] = {};
    m[1] = 0.2f;   // column 0, row 1
    m[4] = 0.8f;   // column 1, row 0
    m[12] = 0.2f;  // column 3
    m[13] = 0.4f;
    m[14] = 0.6f;
    m[15] = 1.0f;
    float palette[48] = {};
    palette[32 + 4] = 1.0f;  // matrix 2, column 1
    palette[32 + 5] = 0.4f;
    palette[32 + 7] = 1.0f;
    shader.setFloat("uF", 0.6f);
    shader.setVec2("uV2", v2);
    shader.setVec3("uV3", v3);
    shader.setVec4("uV4", v4);
    shader.setMat4("uM", m);
    shader.setMat4Array("uPalette", palette, 3);

    struct Case {
        int select;
        Rgba expected;
    };
    const Case cases[] = {
        {0, {153, 0, 0, 255}},    {1, {51, 102, 0, 255}}, {2, {153, 204, 255, 255}}, {3, {255, 153, 51, 102}},
        {4, {51, 102, 153, 255}}, {5, {204, 51, 0, 255}}, {6, {255, 102, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.select);
        shader.setInt("uSelect", c.select);
        const Rgba px = drawCentre();
        EXPECT_NEAR(px.r, c.expected.r, 1);
        EXPECT_NEAR(px.g, c.expected.g, 1);
        EXPECT_NEAR(px.b, c.expected.b, 1);
        EXPECT_NEAR(px.a, c.expected.a, 1);
    }
}

TEST_F(ShaderTest, UndeclaredUniformChangesNothingAndReportsNothing) {
    ASSERT_TRUE(shader.build(kFullScreenVs, kSolidFs));
    shader.use();
    const float blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    shader.setVec4("uColor", blue);

    testsupport::LogCapture log;
    const float values[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    shader.setFloat("uMissing", 1.0f);
    shader.setInt("uMissing", 1);
    shader.setVec2("uMissing", values);
    shader.setVec3("uMissing", values);
    shader.setVec4("uMissing", values);
    shader.setMat4("uMissing", values);
    shader.setMat4Array("uMissing", values, 1);
    const Rgba c = drawCentre();
    EXPECT_EQ(c.r, 0);
    EXPECT_EQ(c.g, 0);
    EXPECT_EQ(c.b, 255);
    EXPECT_TRUE(log.messages().empty());
}

TEST_F(ShaderTest, DestroyReleasesOnceAndResetsTheName) {
    ASSERT_TRUE(shader.build(kFullScreenVs, kRedFs));
    shader.destroy();
    EXPECT_EQ(shader.program, 0u);
    shader.destroy();  // nothing left to release
    EXPECT_EQ(shader.program, 0u);
    shader.use();  // unbinds

    // The shader can be built again after a release.
    ASSERT_TRUE(shader.build(kFullScreenVs, kGreenFs));
    shader.use();
    EXPECT_EQ(drawCentre().g, 255);
}

}  // namespace
