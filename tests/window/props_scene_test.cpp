// The generated props and stage objects in the lit night scene, drawn as the game draws props
// (the skinned program with one identity bone, glowing parts in their own colour, back faces
// culled, bloom). Each model gets a tile of its own, framed to its size, and the tiles are put
// together into three pictures in the screenshots folder: the graveyard and burnt-land props,
// the town props with the shrines, teleporter, portal frames and stage objects, and the eight
// landmarks. The checks catch a model that does not load, does not draw or draws away from
// where it stands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/files/assets.h"
#include "engine/files/screenshot.h"
#include "engine/gfx/model.h"
#include "engine/gfx/post_process.h"
#include "engine/gfx/shader.h"
#include "game/core/game.h"
#include "game/ui/render/render_helpers.h"
#include "game/ui/render/scene_lists.h"
#include "game/world/ground_draw.h"
#include "game/world/stage_objects.h"
#include "support/gl_context.h"
#include "support/scene_ground.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// One picture: its file, its grid of tiles and the models in reading order.
struct Sheet {
    const char* file;
    int columns, rows;
    std::vector<std::string> models;
};

std::string prop(const char* name) { return std::string("models/props/") + name + ".glb"; }

std::vector<Sheet> sheets() {
    Sheet graveyard{"props_rzad_1.png", 5, 4, {}};
    for (const char* name :
         {"gravestone_round", "gravestone_cross", "gravestone_broken", "fence_segment", "fence_post",  "crypt",
          "lantern_post",     "dead_tree",        "bone_pile",         "candles",       "coffin",      "statue",
          "rock_large",       "rocks_small",      "broken_column",     "dead_bush",     "burnt_house", "burnt_chapel",
          "charred_tree",     "broken_cart"})
        graveyard.models.push_back(prop(name));
    Sheet town{"props_rzad_2.png", 5, 3, {}};
    for (const char* name :
         {"raj_stragan_kowal", "raj_stragan_alchemik", "raj_stragan_czarodziej", "raj_stragan_jedzenie", "raj_fontanna",
          "raj_drzewo", "shrine_blood", "shrine_combat", "shrine_challenge", "teleporter", "portal_frame",
          "portal_frame_dark", "bridge", "fire_barrel", "cave_mouth"})
        town.models.push_back(prop(name));
    Sheet landmarks{"props_punkty_orientacyjne.png", 4, 2, {}};
    for (const game::LandmarkKindInfo& kind : game::kLandmarkKinds) landmarks.models.push_back(kind.model);
    return {graveyard, town, landmarks};
}

// The game draws cave mouths 0.25 below the ground; everything else stands on it.
float baseHeight(const std::string& model) { return model == prop("cave_mouth") ? -0.25f : 0.0f; }

struct Camera {
    glm::vec3 eye{0.0f};
    glm::vec3 target{0.0f};
    float fovDegrees = 30.0f;

    glm::mat4 viewProj() const {
        const glm::mat4 proj = glm::perspective(glm::radians(fovDegrees), float(kWidth) / float(kHeight), 0.1f, 400.0f);
        return proj * glm::lookAt(eye, target, glm::vec3(0.0f, 1.0f, 0.0f));
    }
};

using Frame = std::vector<unsigned char>;

// The scene is lit, fogged, given its sky and drawn its ground and contact shadow by a game
// object, with the game's own passes; the model is drawn by the test.
struct PropScene {
    std::unique_ptr<game::Game> game;
    engine::Shader skinned;
    engine::PostProcess post;
    std::map<std::string, engine::Model> models;

    bool load() {
        game = std::make_unique<game::Game>();
        // A softer lantern than the game's, so that pale stone and bone keep their detail.
        game->sim.world.lighting.lanternColor = {0.55f, 0.4f, 0.25f};
        if (!testsupport::loadGroundPasses(*game)) return false;
        if (!skinned.load("shaders/skinned.vert", "shaders/basic.frag", "")) return false;
        return post.loadShaders();
    }

    const engine::Model* model(const std::string& asset) {
        auto found = models.find(asset);
        if (found != models.end()) return &found->second;
        engine::Model& m = models[asset];
        if (!m.load(asset.c_str(), engine::ModelLoadOptions{})) {
            m.destroy();
            models.erase(asset);
            return nullptr;
        }
        return &m;
    }

    void destroy() {
        if (game) game->shutdown();  // the programs, meshes and ground it drew with
        game.reset();
        skinned.destroy();
        post.destroy();
        for (auto& [name, m] : models) m.destroy();
        models.clear();
    }

    // The game's frame uniforms (camera, light, fog, ground) on the program, which is bound.
    void worldUniforms(const engine::Shader& program, const glm::mat4& viewProj, const glm::vec3& eye) {
        game->frameState.viewProj = viewProj;
        game->setWorldFrameUniforms(program, eye, 0.0f, 0.0f);
    }

    // The sky, the ground, a contact shadow and (with drawModel) the model, as the game draws
    // props: identity bones, the texture, glowing parts in their own colour.
    void render(const Camera& camera, const engine::Model& m, const glm::mat4& placement, float shadowRadius,
                bool drawModel) {
        const glm::mat4 viewProj = camera.viewProj();
        post.beginScene(kWidth, kHeight);
        glClearColor(0.05f, 0.05f, 0.1f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);

        game->frameState.viewProj = viewProj;
        game::GroundViewDraw ground;
        ground.cameraPos = camera.eye;
        ground.reduced = true;  // the detailed patch alone, without foliage
        game::drawWorldGround(*game, ground);
        drawSky(*game, camera.eye, viewProj);

        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        game::drawBlobShadows(*game, {game::blobShadow({placement[3].x, placement[3].z}, 2.0f * shadowRadius)});
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);

        if (drawModel) {
            const glm::vec3 white(1.0f);
            worldUniforms(skinned, viewProj, camera.eye);
            skinned.setInt("uAlbedo", 0);
            skinned.setFloat("uUseTexture", 1.0f);
            skinned.setFloat("uGlowTexture", 1.0f);
            skinned.setFloat("uEmissive", 0.0f);
            skinned.setFloat("uFlash", 0.0f);
            skinned.setFloat("uHue", 0.0f);
            skinned.setFloat("uHeadBone", -1.0f);
            std::vector<glm::mat4> bones;
            m.copyRestPose(bones);
            skinned.setMat4Array("uBones", glm::value_ptr(bones[0]), int(bones.size()));
            skinned.setMat4("uModel", glm::value_ptr(placement));
            skinned.setVec3("uColor", glm::value_ptr(white));
            m.texture.bind(0);
            m.draw();
            skinned.setFloat("uGlowTexture", 0.0f);
        }
        post.finish();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
};

// A camera in front of the model (its +z side), a little to its right and above, that frames
// its bounds in the middle tile of the frame.
Camera tileCamera(const engine::Model& m, const glm::mat4& placement, int tileW, int tileH) {
    const glm::vec3 lo = m.boundsMin, hi = m.boundsMax;
    const glm::vec3 extent = hi - lo;
    const float width = std::sqrt(extent.x * extent.x + extent.z * extent.z);
    const float size = 1.08f * std::max(extent.y + 0.25f * width, width * float(tileH) / float(tileW));
    const glm::vec3 centre = glm::vec3(placement * glm::vec4(0.5f * (lo + hi), 1.0f));
    const float fov = 30.0f;
    const float distance = 0.5f * size * float(kHeight) / float(tileH) / std::tan(glm::radians(0.5f * fov));
    const glm::vec3 dir = glm::normalize(glm::vec3(std::sin(0.55f), 0.42f, std::cos(0.55f)));
    return {centre + distance * dir, centre, fov};
}

bool pixelDiffers(const Frame& a, const Frame& b, size_t pixel) {
    const size_t i = pixel * 4;
    for (int c = 0; c < 3; ++c)
        if (std::abs(int(a[i + c]) - int(b[i + c])) > 18) return true;
    return false;
}

// Screen box (pixels, y up) of the model's bounds.
glm::vec4 screenBox(const engine::Model& m, const glm::mat4& placement, const glm::mat4& viewProj) {
    glm::vec4 box(1e9f, 1e9f, -1e9f, -1e9f);
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 local((corner & 1) ? m.boundsMax.x : m.boundsMin.x,
                              (corner & 2) ? m.boundsMax.y : m.boundsMin.y,
                              (corner & 4) ? m.boundsMax.z : m.boundsMin.z);
        const glm::vec4 clip = viewProj * placement * glm::vec4(local, 1.0f);
        const glm::vec2 px = (glm::vec2(clip) / std::max(clip.w, 1e-4f) * 0.5f + 0.5f) * glm::vec2(kWidth, kHeight);
        box = glm::vec4(std::min(box.x, px.x), std::min(box.y, px.y), std::max(box.z, px.x), std::max(box.w, px.y));
    }
    return box;
}

class PropsScene : public testsupport::GlContextTest {
protected:
    void SetUp() override {
        windowWidth = kWidth;
        windowHeight = kHeight;
        requireFullFramebuffer = true;
        GlContextTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        if (!engine::assetExists("models/props/crypt.glb"))
            GTEST_SKIP() << "the prop models are not in the assets folder";
        ASSERT_TRUE(scene.load());
    }
    void TearDown() override {
        scene.destroy();
        GlContextTest::TearDown();
    }

    Frame renderFrame(const Camera& camera, const engine::Model& m, const glm::mat4& placement, float shadow,
                      bool drawModel) {
        scene.render(camera, m, placement, shadow, drawModel);
        glFinish();
        return readPixels(0, 0, kWidth, kHeight);
    }

    static void save(const Frame& frame, const std::string& name) {
        engine::ScreenshotJob job;
        job.path = engine::screenshotsDir() + name;
        job.width = kWidth;
        job.height = kHeight;
        job.pixels = frame;
        engine::writeScreenshotPng(job);
    }

    PropScene scene;
};

TEST_F(PropsScene, EveryPropAndStageObjectDrawsInItsTile) {
    for (const Sheet& sheet : sheets()) {
        SCOPED_TRACE(sheet.file);
        const int tileW = kWidth / sheet.columns, tileH = kHeight / sheet.rows;
        ASSERT_LE(sheet.models.size(), size_t(sheet.columns * sheet.rows));
        Frame mosaic(size_t(kWidth) * kHeight * 4, 0);
        for (size_t i = 0; i < sheet.models.size(); ++i) {
            const std::string& asset = sheet.models[i];
            SCOPED_TRACE(asset);
            const engine::Model* m = scene.model(asset);
            ASSERT_NE(m, nullptr) << "does not load";
            ASSERT_EQ(m->boneCount, 1) << "props are static";
            const glm::mat4 placement = glm::translate(glm::mat4(1.0f), {0.0f, baseHeight(asset), 0.0f});
            const Camera camera = tileCamera(*m, placement, tileW, tileH);
            // Light and fog follow the framing, so large and small models are lit alike (the fog's
            // far end is the game's, from the view distance setting).
            const float distance = glm::length(camera.eye - camera.target);
            scene.game->sim.world.lighting.fogStart = 1.5f * distance;
            scene.game->sim.world.lighting.lanternRadius = 0.6f * distance;
            const glm::vec3 extent = m->boundsMax - m->boundsMin;
            const float shadow = 0.45f * std::max(extent.x, extent.z);

            const Frame none = renderFrame(camera, *m, placement, shadow, false);
            const Frame one = renderFrame(camera, *m, placement, shadow, true);
            // Compare inside the middle tile only: that is what goes into the picture.
            const int x0 = (kWidth - tileW) / 2, y0 = (kHeight - tileH) / 2;
            size_t covered = 0;
            glm::dvec2 sum(0.0);
            for (int y = y0; y < y0 + tileH; ++y)
                for (int x = x0; x < x0 + tileW; ++x)
                    if (pixelDiffers(one, none, size_t(y) * kWidth + size_t(x))) {
                        ++covered;
                        sum += glm::dvec2(x, y);
                    }
            EXPECT_GT(double(covered), 0.03 * tileW * tileH) << "the model covers too little of its tile";
            if (covered > 0) {
                const glm::vec2 c = glm::vec2(sum / double(covered));
                const glm::vec4 box = screenBox(*m, placement, camera.viewProj());
                EXPECT_TRUE(c.x >= box.x && c.x <= box.z && c.y >= box.y && c.y <= box.w)
                    << "drawn about " << c.x << ", " << c.y << ", outside its box";
            }
            const int col = int(i) % sheet.columns, row = int(i) / sheet.columns;
            const int dstX = col * tileW, dstY = kHeight - (row + 1) * tileH;
            for (int y = 0; y < tileH; ++y)
                std::copy_n(&one[(size_t(y0 + y) * kWidth + size_t(x0)) * 4], size_t(tileW) * 4,
                            &mosaic[(size_t(dstY + y) * kWidth + size_t(dstX)) * 4]);
        }
        save(mosaic, sheet.file);
    }
}

}  // namespace
