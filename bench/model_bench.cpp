// Model costs: loading a character-sized model with its animations baked (CPU only), baking its
// animation texture for crowds (CPU only), and drawing a horde of 2000 animated figures in one
// instanced call on a hidden window's OpenGL 3.3 context.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <SDL3/SDL.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/gfx/model.h"
#include "engine/gfx/shader.h"
#include "engine/gfx/skinned_instancer.h"
#include "engine/runner/app.h"
#include "engine/runner/gl_api.h"
#include "engine/runner/window.h"
#include "tests/support/glb_fixture.h"

namespace {

using testsupport::GlbDocument;

// The fixture and the vertex counter of the draw benchmark share these numbers. 40 rings of 24
// make 960 vertices, and equal ring and joint counts give each ring a joint of its own.
constexpr int kJoints = 40;
constexpr int kRings = 40;  // the body: rings of vertices up the bone chain
constexpr int kPerRing = 24;
constexpr int kFigures = 2000;

// A character-sized model: a branching skeleton of 40 joints, about 1000 skinned vertices with
// two influences each, and six clips of 1 to 3 s with a rotation and a translation key every
// 0.1 s on every joint.
const std::vector<unsigned char>& characterGlb() {
    static const std::vector<unsigned char> bytes = [] {
        GlbDocument doc;
        testsupport::GlbSkin skin;
        for (int j = 0; j < kJoints; ++j) {
            testsupport::GlbNode n;
            n.name = "joint" + std::to_string(j);
            n.translation = glm::vec3(j % 3 == 0 ? 0.0f : 0.1f, j == 0 ? 0.0f : 0.05f, 0.0f);
            doc.nodes.push_back(n);
            skin.joints.push_back(j);
        }
        // Every joint hangs under the one before it, except that every eighth starts a limb
        // from the root.
        for (int j = 1; j < kJoints; ++j) doc.nodes[size_t(j % 8 == 0 ? 0 : j - 1)].children.push_back(j);
        // With identity inverse binds, a joint's skin matrix is its global transform alone.
        skin.inverseBind.assign(kJoints, glm::mat4(1.0f));
        testsupport::GlbNode mesh;
        mesh.mesh = 0;
        mesh.skin = 0;
        // The mesh node goes in after the joints, as node 40. Joint j is therefore also node j,
        // which the skin list, the child lists and the animation channels rely on.
        doc.nodes.push_back(mesh);
        doc.skins = {skin};

        testsupport::GlbPrimitive body;
        for (int r = 0; r < kRings; ++r) {
            for (int k = 0; k < kPerRing; ++k) {
                const float a = float(k) * 6.2831853f / float(kPerRing);
                body.positions.push_back({0.3f * std::cos(a), float(r) * 0.05f, 0.3f * std::sin(a)});
                body.normals.push_back({std::cos(a), 0.0f, std::sin(a)});
                body.uvs.push_back({float(k) / kPerRing, float(r) / kRings});
                // Ring r leans on joint r and the next one up. The last ring has no next joint, so
                // the clamp gives it joint 39 twice and its weights still add up to 1. With fewer
                // joints than rings, the integer division would let neighbouring rings share a
                // joint.
                const int j = r * kJoints / kRings;
                body.joints.push_back({j, std::min(j + 1, kJoints - 1), 0, 0});
                body.weights.push_back({0.7f, 0.3f, 0.0f, 0.0f});
            }
        }
        // Each ring is joined to the one above, so the last ring starts no quads: 39 * 24 quads,
        // 5616 indices.
        for (int r = 0; r + 1 < kRings; ++r)
            for (int k = 0; k < kPerRing; ++k) {
                // The remainder closes the tube at its seam. For r = 0 and k = 23, a is 23 and b
                // is 0, giving the triangles 23, 0, 24 and 23, 24, 47.
                const uint32_t a = uint32_t(r * kPerRing + k), b = uint32_t(r * kPerRing + (k + 1) % kPerRing);
                body.indices.insert(body.indices.end(), {a, b, b + kPerRing, a, b + kPerRing, a + kPerRing});
            }
        doc.meshes = {{{body}}};

        for (int clip = 0; clip < 6; ++clip) {
            testsupport::GlbAnimation anim;
            anim.name = "clip" + std::to_string(clip);
            // Both ends have a key: 11 keys span 0 to 1.0 s in clip 0, and 31 keys span 0 to 3.0 s
            // in clip 5.
            const int keys = 11 + clip * 4;  // 1 s to 3 s
            for (int j = 0; j < kJoints; ++j) {
                testsupport::GlbChannel rot{j, "rotation", "LINEAR", {}, {}};
                testsupport::GlbChannel move{j, "translation", "LINEAR", {}, {}};
                for (int k = 0; k < keys; ++k) {
                    const float t = float(k) * 0.1f;
                    // The swing stays within 0.3 radians, and the joint number shifts its phase so
                    // that neighbouring joints do not move alike.
                    const glm::quat q = glm::angleAxis(0.3f * std::sin(t * 3.0f + float(j)), glm::vec3(0, 0, 1));
                    rot.times.push_back(t);
                    // glTF stores a quaternion as x, y, z, w, while glm's constructor takes w
                    // first, so the parts are written out by name.
                    rot.values.insert(rot.values.end(), {q.x, q.y, q.z, q.w});
                    move.times.push_back(t);
                    move.values.insert(move.values.end(), {0.1f, 0.05f + 0.01f * std::sin(t), 0.0f});
                }
                anim.channels.push_back(rot);
                anim.channels.push_back(move);
            }
            doc.animations.push_back(anim);
        }
        return testsupport::writeGlb(doc);
    }();
    return bytes;
}

void BM_ModelParseAndBake(benchmark::State& state) {
    const std::vector<unsigned char>& bytes = characterGlb();
    for (auto _ : state) {
        // A new model and geometry for each iteration keep one parse from reusing the results of
        // the last; their destruction is timed as well.
        engine::Model model;
        engine::ModelGeometry geometry;
        const bool ok = model.parse("character.glb", bytes.data(), bytes.size(), {}, geometry);
        if (!ok) {
            state.SkipWithError("the character fixture did not parse");
            // SkipWithError does not leave a range-for loop by itself, so the break is needed.
            break;
        }
        benchmark::DoNotOptimize(model.animations.data());
    }
}
BENCHMARK(BM_ModelParseAndBake)->Unit(benchmark::kMillisecond);

void BM_AnimationTextureTexels(benchmark::State& state) {
    const std::vector<unsigned char>& bytes = characterGlb();
    engine::Model model;
    engine::ModelGeometry geometry;
    if (!model.parse("character.glb", bytes.data(), bytes.size(), {}, geometry)) {
        state.SkipWithError("the character fixture did not parse");
        return;
    }
    // Both vectors live outside the loop, so later iterations can reuse their capacity and the
    // first one carries the allocations.
    std::vector<int32_t> firstRow;
    std::vector<float> texels;
    for (auto _ : state) {
        const int32_t rows = engine::bakeAnimationTexels(model, firstRow, texels);
        benchmark::DoNotOptimize(rows);
        benchmark::DoNotOptimize(texels.data());
    }
}
BENCHMARK(BM_AnimationTextureTexels)->Unit(benchmark::kMicrosecond);

// ---- Drawing a horde: a hidden window and everything on it, made for each run of the
// benchmark and released, context first still current, when the run ends.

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
    return transpose(mat4(texelFetch(uAnimTex, at, 0), texelFetch(uAnimTex, at + ivec2(1, 0), 0),
                          texelFetch(uAnimTex, at + ivec2(2, 0), 0), vec4(0.0, 0.0, 0.0, 1.0)));
}
void main() {
    vec4 p = vec4(0.0);
    for (int i = 0; i < 4; ++i) p += aWeights[i] * (bone(aJoints[i], aPlace.z) * vec4(aPos, 1.0));
    gl_Position = vec4(p.xy * 0.05 + aPlace.xy, 0.5, 1.0);
    vColor = aColor;
}
)";
// The colour passes straight through, without lighting or a texture, which keeps the fragment work
// small beside the skinning.
const char* kCrowdFs = R"(
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Set-up stops at the first failing step and leaves its reason in error; a caller must find error
// empty before drawing. The constructor returns normally even then, so the destructor still runs
// after a partial set-up.
struct HordeScene {
    engine::Window window;
    engine::Model model;
    engine::SkinnedInstancer crowd;
    engine::Shader program;
    GLuint fbo = 0;
    GLuint colour = 0;
    std::string error;

    HordeScene() {
        // The last argument 0 keeps a driver already chosen in the environment. This must come
        // before SDL_Init, which picks the video driver.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);  // a window is never shown; an X server may be absent
        if (!SDL_Init(SDL_INIT_VIDEO)) {
            error = std::string("SDL_Init: ") + SDL_GetError();
            return;
        }
        engine::Options options;
        options.hiddenWindow = true;
        options.vsync = false;
        options.width = 640;
        options.height = 360;
        if (!window.create(options)) {
            error = "no OpenGL 3.3 core context";
            return;
        }
        const std::vector<unsigned char>& bytes = characterGlb();
        engine::ModelGeometry geometry;
        if (!model.parse("character.glb", bytes.data(), bytes.size(), {}, geometry)) {
            error = "the character fixture did not parse";
            return;
        }
        // Parsing needs no context, but the upload makes GL objects and so has to follow
        // window.create. The geometry is a local and ends with the constructor.
        model.upload(geometry);
        crowd.bake(model);
        if (!program.build(kCrowdVs, kCrowdFs)) {
            error = "the crowd program did not build";
            return;
        }
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(1, &colour);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        // The figures are drawn into this 1280 by 720 buffer, not the 640 by 360 window, so the
        // viewport below repeats its size. There is no depth attachment, so overlapping figures
        // are all shaded.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 1280, 720);
        // The binding is left in place, and the benchmark draws without binding a target again.
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) error = "render target incomplete";
        glViewport(0, 0, 1280, 720);
    }
    ~HordeScene() {
        // Released while the context still exists; the window goes last.
        if (window.context) {
            program.destroy();
            crowd.destroy();
            model.destroy();
            // These names are still 0 when set-up stopped before the target was made.
            if (colour) glDeleteRenderbuffers(1, &colour);
            if (fbo) glDeleteFramebuffers(1, &fbo);
        }
        window.destroy();
        SDL_Quit();
    }
};

// The scene is built outside the timed loop, which covers filling the instances, the draw and the
// wait for the GPU.
void BM_DrawHorde2000(benchmark::State& state) {
    HordeScene scene;
    if (!scene.error.empty()) {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    // Figures on a grid, each in another clip and at another time.
    std::vector<engine::SkinnedInstance> figures(kFigures, engine::SkinnedInstance(0.0f));
    float time = 0.0f;
    scene.program.use();
    // A sampler uniform holds a texture unit, and setting it needs the program in use. The same
    // number is passed to crowd.draw below.
    scene.program.setInt("uAnimTex", 1);
    for (auto _ : state) {
        // Time moves by a fixed step for each iteration, so the poses do not depend on how fast
        // the machine draws.
        time += 1.0f / 60.0f;
        for (int i = 0; i < kFigures; ++i) {
            const int clip = i % 6;
            const float row = scene.crowd.frameRow(clip, time + float(i) * 0.013f, true);
            // Fifty columns by forty rows in clip space: figure 1999 is in column 49 and row 39,
            // at about (0.8875, 0.855). The vertex shader adds x and y to the scaled position and
            // uses z as the texture row. It reads three texels for each of four joints, even those
            // of zero weight, so a vertex costs twelve fetches.
            figures[size_t(i)][0] = glm::vec4(-0.95f + 0.0375f * float(i % 50), -0.9f + 0.045f * float(i / 50), row, 0);
            figures[size_t(i)][1] = glm::vec4(0.8f, 0.3f, 0.2f, 1.0f);
        }
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        scene.crowd.draw(figures, 1);
        glFinish();  // count the GPU's work, not only the submission
    }
    state.SetItemsProcessed(state.iterations() * kFigures);
    // 960 * 2000 = 1,920,000 distinct vertices a frame; vertices shared by triangles count once.
    state.counters["vertices"] = double(kRings * kPerRing) * kFigures;
}
// Real time is used because waiting in glFinish may take little CPU time.
BENCHMARK(BM_DrawHorde2000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
