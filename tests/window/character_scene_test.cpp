// The generated characters in a lit night scene. The line-up shows the four heroes, every enemy
// kind and a dog, each posed on the CPU from its walk or run clip; the crowd shows 200 enemies of
// mixed kinds animated on the GPU from baked animation textures. The pictures go to the
// screenshots folder so that they can be looked at; the checks catch models that do not load or
// do not draw, figures drawn away from where they stand, poses that do not move, a crowd whose
// kinds do not show, and crowd copies that do not match the pose they name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/files/assets.h"
#include "engine/files/screenshot.h"
#include "engine/gfx/model.h"
#include "engine/gfx/post_process.h"
#include "engine/gfx/shader.h"
#include "engine/gfx/skinned_instancer.h"
#include "game/core/game.h"
#include "game/draw/character_models.h"
#include "game/ui/render/render_helpers.h"
#include "game/ui/render/scene_lists.h"
#include "game/world/ground_draw.h"
#include "support/gl_context.h"
#include "support/scene_ground.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kTileW = kWidth / 5;   // portraits: five to a row
constexpr int kTileH = kHeight / 3;  // three rows

// The drawing values of one enemy kind: model, looping clip, scale, animation rate and tint, in
// the order of the kinds.
struct EnemyKindLook {
    const char* name;
    const char* model;
    const char* clip;
    float scale;
    float rate;
    glm::vec3 tint;
};

const EnemyKindLook kEnemyKinds[10] = {
    {"Skeleton", "models/skeleton_meshy_basic.glb", "Walking", 0.8f, 1.0f, {1.0f, 1.0f, 1.0f}},
    {"SkeletonRogue", "models/skeleton_meshy_fast.glb", "Running", 0.74f, 1.0f, {1.0f, 1.0f, 1.0f}},
    {"SkeletonWarrior", "models/skeleton_meshy_heavy.glb", "Walking", 1.25f, 0.8f, {1.0f, 1.0f, 1.0f}},
    {"SkeletonArcher", "models/skeleton_meshy_mage.glb", "Walking", 0.85f, 1.0f, {0.75f, 1.0f, 0.8f}},
    {"Necromancer", "models/skeleton_meshy_mage.glb", "Walking", 3.4f, 0.6f, {1.0f, 1.0f, 1.0f}},
    {"Imp", "models/demon_imp.glb", "Walking", 0.7f, 1.3f, {1.0f, 1.0f, 1.0f}},
    {"Hellhound", "models/demon_hound.glb", "Running", 1.05f, 1.0f, {1.0f, 1.0f, 1.0f}},
    {"HornedBrute", "models/demon_brute.glb", "Walking", 1.5f, 0.75f, {1.0f, 1.0f, 1.0f}},
    {"Cultist", "models/demon_cultist.glb", "Walking", 1.0f, 1.0f, {1.0f, 1.0f, 1.0f}},
    {"LordOfAshes", "models/demon_ash_lord.glb", "Walking", 3.6f, 0.6f, {1.0f, 1.0f, 1.0f}},
};

const char* const kHeroRun = "Running_A";
constexpr float kHeroScale = 0.8f;
constexpr float kHeroRunRate = 1.1f;  // the run clip plays slightly faster than the clock
const char* const kDogModel = "models/pet_dog_0.glb";
constexpr float kDogScale = 0.85f;

// The ordinary kinds, which also make up the crowd: the four roles below the boss of both kind
// sets, the undead first.
const int kOrdinaryKinds[8] = {0, 1, 2, 3, 5, 6, 7, 8};
constexpr int kCrowdSize = 200;

bool generatedModelsPresent() {
    for (const char* hero : game::kHeroModelPaths)
        if (!engine::assetExists(hero)) return false;
    for (const EnemyKindLook& kind : kEnemyKinds)
        if (!engine::assetExists(kind.model)) return false;
    return engine::assetExists(kDogModel);
}

struct Camera {
    glm::vec3 eye{0.0f};
    glm::vec3 target{0.0f};
    float fovDegrees = 45.0f;

    glm::mat4 viewProj() const {
        const glm::mat4 proj = glm::perspective(glm::radians(fovDegrees), float(kWidth) / float(kHeight), 0.1f, 200.0f);
        return proj * glm::lookAt(eye, target, glm::vec3(0.0f, 1.0f, 0.0f));
    }
};

// One figure posed on the CPU: its clip plays at rate × scene time + phase, looping.
struct Figure {
    std::string name;
    const engine::Model* model = nullptr;
    int32_t clip = -1;
    float rate = 1.0f;
    float phase = 0.0f;
    float scale = 1.0f;
    glm::vec3 position{0.0f};
    float yaw = 0.0f;  // +Z faces (sin yaw, cos yaw)
    glm::vec3 tint{1.0f};
    float shadow = 0.5f;  // radius of its blob shadow

    glm::mat4 matrix() const {
        glm::mat4 m = glm::translate(glm::mat4(1.0f), position);
        m = glm::rotate(m, yaw, glm::vec3(0.0f, 1.0f, 0.0f));
        return glm::scale(m, glm::vec3(scale));
    }
};

// One instanced draw of the crowd: a kind's model, its instancer and its copies.
struct CrowdBatch {
    const engine::Model* model = nullptr;
    const engine::SkinnedInstancer* instancer = nullptr;
    std::vector<engine::SkinnedInstance> instances;
};

// The scene is lit, fogged, given its sky and drawn its ground and blob shadows by a game
// object, with the game's own passes; the figures are posed and drawn by the test.
struct Scene {
    std::unique_ptr<game::Game> game;
    engine::Shader skinned, crowd;
    engine::PostProcess post;
    std::map<std::string, engine::Model> models;
    std::vector<glm::mat4> palette;
    std::vector<engine::Instance> shadows;
    glm::vec2 fogCentre{0.0f, 0.0f};  // the ground point (x, z) the fog and the lantern centre on

    bool load() {
        game = std::make_unique<game::Game>();
        // A softer lantern than the game's: bright cloth and hair near the light centre would
        // otherwise burn out into the bloom.
        game->sim.world.lighting.lanternColor = {0.55f, 0.4f, 0.25f};
        // A flat stage ground, its far edge lost in the fog.
        if (!testsupport::loadGroundPasses(*game)) return false;
        if (!skinned.load("shaders/skinned.vert", "shaders/basic.frag", "")) return false;
        if (!crowd.load("shaders/skinned_instanced.vert", "shaders/basic.frag", "")) return false;
        return post.loadShaders();
    }

    // Loads a model once and hands it out; nullptr when it does not load.
    const engine::Model* model(const char* asset) {
        auto found = models.find(asset);
        if (found != models.end()) return &found->second;
        engine::Model& m = models[asset];
        if (!m.load(asset, engine::ModelLoadOptions{})) {
            m.destroy();
            models.erase(asset);
            return nullptr;
        }
        return &m;
    }

    void destroy() {
        if (game) game->shutdown();  // the programs, meshes and ground it drew with
        game.reset();
        for (engine::Shader* s : {&skinned, &crowd}) s->destroy();
        post.destroy();
        for (auto& [name, m] : models) m.destroy();
        models.clear();
    }

    // The game's frame uniforms (camera, light, fog, ground) on the program, which is bound.
    void worldUniforms(const engine::Shader& program, const glm::mat4& viewProj, const glm::vec3& eye) {
        game->frameState.viewProj = viewProj;
        game->setWorldFrameUniforms(program, eye, fogCentre.x, fogCentre.y);
    }

    // The figures' shadows always show; the figures themselves only with drawFigures, so that a
    // frame without them shows exactly what they cover.
    void render(const Camera& camera, const std::vector<Figure>& figures, const std::vector<CrowdBatch>& batches,
                float t, bool drawFigures) {
        const glm::mat4 viewProj = camera.viewProj();
        post.beginScene(kWidth, kHeight);
        glClearColor(0.05f, 0.05f, 0.1f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);

        game->frameState.viewProj = viewProj;
        game::GroundViewDraw ground;
        ground.focus = fogCentre;
        ground.cameraPos = camera.eye;
        ground.fogCentre = fogCentre;
        ground.reduced = true;  // the detailed patch alone, without foliage
        game::drawWorldGround(*game, ground);
        drawSky(*game, camera.eye, viewProj);

        // Blob shadows, which anchor the figures to the ground.
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        shadows.clear();
        for (const Figure& f : figures) shadows.push_back(game::blobShadow({f.position.x, f.position.z}, 2.0f * f.shadow));
        game::drawBlobShadows(*game, shadows);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);

        // Figures posed on the CPU, one palette each, back faces culled as in the game.
        worldUniforms(skinned, viewProj, camera.eye);
        skinned.setInt("uAlbedo", 0);
        skinned.setFloat("uUseTexture", 1.0f);
        skinned.setFloat("uEmissive", 0.0f);
        skinned.setFloat("uFlash", 0.0f);
        skinned.setFloat("uHue", 0.0f);
        for (const Figure& f : figures) {
            if (!drawFigures) break;
            f.model->samplePose(f.clip, f.rate * t + f.phase, true, palette);
            skinned.setMat4Array("uBones", glm::value_ptr(palette[0]), int(palette.size()));
            skinned.setMat4("uModel", glm::value_ptr(f.matrix()));
            skinned.setVec3("uColor", glm::value_ptr(f.tint));
            f.model->texture.bind(0);
            f.model->draw();
        }

        // The crowd: one instanced draw per kind, bones from the baked texture on unit 1.
        if (!batches.empty()) {
            worldUniforms(crowd, viewProj, camera.eye);
            crowd.setInt("uAlbedo", 0);
            crowd.setInt("uAnimTex", 1);
            crowd.setFloat("uUseTexture", 1.0f);
            crowd.setFloat("uHeadBone", -1.0f);
            crowd.setFloat("uRigidBone", -1.0f);
            for (const CrowdBatch& b : batches) {
                if (b.instances.empty()) continue;
                b.model->texture.bind(0);
                b.instancer->draw(b.instances, 1);
                glActiveTexture(GL_TEXTURE0);
            }
        }

        post.finish();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
};

// A frame read back from the window, rows bottom to top.
using Frame = std::vector<unsigned char>;

bool pixelDiffers(const Frame& a, const Frame& b, size_t pixel) {
    const size_t i = pixel * 4;
    for (int c = 0; c < 3; ++c)
        if (std::abs(int(a[i + c]) - int(b[i + c])) > 18) return true;
    return false;
}

// Pixels of a frame that differ from the frame without figures.
std::vector<bool> figureMask(const Frame& frame, const Frame& empty) {
    std::vector<bool> mask(size_t(kWidth) * kHeight);
    for (size_t p = 0; p < mask.size(); ++p) mask[p] = pixelDiffers(frame, empty, p);
    return mask;
}

size_t countSet(const std::vector<bool>& mask) { return size_t(std::count(mask.begin(), mask.end(), true)); }

double coverage(const std::vector<bool>& mask) { return double(countSet(mask)) / double(mask.size()); }

// Among the pixels covered in either frame, how many changed from one frame to the other.
double motionShare(const Frame& a, const Frame& b, const std::vector<bool>& maskA, const std::vector<bool>& maskB) {
    size_t covered = 0, changed = 0;
    for (size_t p = 0; p < maskA.size(); ++p) {
        if (!maskA[p] && !maskB[p]) continue;
        ++covered;
        changed += pixelDiffers(a, b, p) ? 1 : 0;
    }
    return covered ? double(changed) / double(covered) : 0.0;
}

// Screen box (pixels, y up) of a figure's rest-pose bounds, grown by a margin for its motion.
glm::vec4 screenBox(const Figure& f, const glm::mat4& viewProj) {
    const glm::vec3 lo = f.model->boundsMin, hi = f.model->boundsMax, grow = 0.25f * (hi - lo);
    glm::vec4 box(1e9f, 1e9f, -1e9f, -1e9f);
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 local((corner & 1) ? hi.x + grow.x : lo.x - grow.x,
                              (corner & 2) ? hi.y + grow.y : lo.y - grow.y,
                              (corner & 4) ? hi.z + grow.z : lo.z - grow.z);
        const glm::vec4 clip = viewProj * f.matrix() * glm::vec4(local, 1.0f);
        const glm::vec2 ndc = glm::vec2(clip) / std::max(clip.w, 1e-4f);
        const glm::vec2 px = (ndc * 0.5f + 0.5f) * glm::vec2(kWidth, kHeight);
        box = glm::vec4(std::min(box.x, px.x), std::min(box.y, px.y), std::max(box.z, px.x), std::max(box.w, px.y));
    }
    return box;
}

glm::vec2 centroid(const std::vector<bool>& mask) {
    glm::dvec2 sum(0.0);
    size_t n = 0;
    for (size_t p = 0; p < mask.size(); ++p)
        if (mask[p]) {
            sum += glm::dvec2(double(p % kWidth), double(p / kWidth));
            ++n;
        }
    return n ? glm::vec2(sum / double(n)) : glm::vec2(-1.0f);
}

// A camera in front of the figure, a little to its side and above, that frames its rest-pose
// bounds (with room for its motion) in the middle fifth of the width and third of the height.
Camera portraitCamera(const Figure& f) {
    const glm::vec3 lo = f.model->boundsMin * f.scale, hi = f.model->boundsMax * f.scale;
    const float size = 1.25f * std::max(hi.y - lo.y, std::max(hi.x - lo.x, hi.z - lo.z) * kTileH / kTileW);
    const glm::vec3 centre = glm::vec3(f.matrix() * glm::vec4(0.5f * (f.model->boundsMin + f.model->boundsMax), 1.0f));
    const float fov = 30.0f;
    const float distance = 0.5f * size * float(kHeight) / float(kTileH) / std::tan(glm::radians(0.5f * fov));
    const float side = f.yaw + 0.45f;
    const glm::vec3 dir = glm::normalize(glm::vec3(std::sin(side), 0.3f, std::cos(side)));
    return {centre + distance * dir, centre, fov};
}

// The instance record of one crowd copy: placement and yaw; scale and texture row; tint; width
// and height factors (no burning glow, flash or hue turn).
engine::SkinnedInstance crowdCopy(glm::vec3 position, float yaw, float scale, float row, glm::vec3 tint,
                                  glm::vec2 shape) {
    engine::SkinnedInstance in(0.0f);
    in[0] = glm::vec4(position, yaw);
    in[1] = glm::vec4(scale, row, 0.0f, 0.0f);
    in[2] = glm::vec4(tint, 0.0f);
    in[3] = glm::vec4(shape, 0.0f, 0.0f);
    return in;
}

// Copies the middle tile of a frame into place `tile` of a mosaic, five tiles a row from the top.
void pasteTile(Frame& mosaic, const Frame& frame, size_t tile) {
    const int col = int(tile % 5), row = int(tile / 5);
    const int srcX = (kWidth - kTileW) / 2, srcY = (kHeight - kTileH) / 2;
    const int dstX = col * kTileW, dstY = kHeight - (row + 1) * kTileH;  // rows run bottom to top
    for (int y = 0; y < kTileH; ++y)
        std::copy_n(&frame[(size_t(srcY + y) * kWidth + size_t(srcX)) * 4], size_t(kTileW) * 4,
                    &mosaic[(size_t(dstY + y) * kWidth + size_t(dstX)) * 4]);
}

class CharacterScene : public testsupport::GlContextTest {
protected:
    void SetUp() override {
        windowWidth = kWidth;
        windowHeight = kHeight;
        requireFullFramebuffer = true;
        GlContextTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        if (!generatedModelsPresent()) GTEST_SKIP() << "the generated character models are not in the assets folder";
        ASSERT_TRUE(scene.load());
    }
    void TearDown() override {
        for (engine::SkinnedInstancer& s : instancers) s.destroy();
        scene.destroy();
        GlContextTest::TearDown();
    }

    Frame renderFrame(const Camera& camera, const std::vector<Figure>& figures, const std::vector<CrowdBatch>& batches,
                      float t, bool drawFigures = true) {
        scene.render(camera, figures, batches, t, drawFigures);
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

    // The model with the named clip; fails the test when either is missing.
    void loadFigure(Figure& f, const char* asset, const char* clip) {
        f.model = scene.model(asset);
        ASSERT_NE(f.model, nullptr) << asset << " does not load";
        f.clip = f.model->findAnimation(clip);
        ASSERT_GE(f.clip, 0) << asset << " has no clip " << clip;
        ASSERT_LE(f.model->boneCount, engine::kMaxModelBones) << asset;
        ASSERT_GT(f.model->indexCount, 0) << asset;
    }

    Scene scene;
    std::vector<engine::SkinnedInstancer> instancers;  // released before the models they bake
};

TEST_F(CharacterScene, HeroesEveryEnemyKindAndADogWalkInALineUp) {
    // Front row: the heroes at different phases of their run, and the dog.
    std::vector<Figure> figures;
    for (int c = 0; c < 4; ++c) {
        Figure f;
        f.name = game::kHeroModelPaths[c];
        ASSERT_NO_FATAL_FAILURE(loadFigure(f, game::kHeroModelPaths[c], kHeroRun));
        f.rate = kHeroRunRate;
        f.phase = 0.17f * float(c);
        f.scale = kHeroScale;
        f.position = {-4.2f + 1.8f * float(c), 0.0f, 3.0f};
        f.yaw = 0.35f - 0.2f * float(c);
        f.shadow = 0.45f;
        figures.push_back(f);
    }
    {
        Figure dog;
        dog.name = kDogModel;
        ASSERT_NO_FATAL_FAILURE(loadFigure(dog, kDogModel, "Run"));
        dog.scale = kDogScale;
        dog.phase = 0.1f;
        dog.position = {2.9f, 0.0f, 3.2f};
        dog.yaw = -0.6f;
        dog.shadow = 0.45f;
        figures.push_back(dog);
    }
    // Middle row: the four undead and the four demons of the ordinary roles; back row: the two
    // bosses, at their own (large) scale.
    for (int i = 0; i < 10; ++i) {
        const bool boss = i >= 8;
        const EnemyKindLook& k = kEnemyKinds[boss ? (i == 8 ? 4 : 9) : kOrdinaryKinds[i]];
        Figure f;
        f.name = k.name;
        ASSERT_NO_FATAL_FAILURE(loadFigure(f, k.model, k.clip));
        f.rate = k.rate;
        f.phase = 0.37f * float(i);
        f.scale = k.scale;
        f.tint = k.tint;
        f.position =
            boss ? glm::vec3(i == 8 ? -5.0f : 5.0f, 0.0f, -6.0f) : glm::vec3(-7.0f + 2.0f * float(i), 0.0f, -0.5f);
        f.yaw = boss ? (i == 8 ? 0.3f : -0.3f) : 0.25f * float((i % 3) - 1);
        f.shadow = 0.5f * k.scale;
        figures.push_back(f);
    }

    const Camera camera{{0.0f, 3.4f, 12.5f}, {0.0f, 2.3f, -1.0f}, 45.0f};
    scene.fogCentre = {0.0f, 1.0f};
    const float t1 = 0.6f, t2 = 0.9f;  // every clip is well into another phase at t2

    const Frame empty = renderFrame(camera, figures, {}, t1, false);
    const Frame a = renderFrame(camera, figures, {}, t1);
    const Frame b = renderFrame(camera, figures, {}, t2);
    save(a, "postacie_1.png");
    save(b, "postacie_2.png");

    const std::vector<bool> maskA = figureMask(a, empty), maskB = figureMask(b, empty);
    EXPECT_GT(coverage(maskA), 0.06) << "the line-up covers too little of the picture";
    EXPECT_GT(coverage(maskB), 0.06) << "the line-up covers too little of the picture";
    EXPECT_GT(motionShare(a, b, maskA, maskB), 0.2) << "the figures barely move between the two times";

    // Each figure alone, framed in a portrait: it draws, it stands where it was placed, and its
    // clip moves it. The portraits are put together into one picture per time, a row each for
    // the heroes with the dog, the undead and the demons.
    const size_t order[15] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 13, 9, 10, 11, 12, 14};
    Frame portraits1(a.size()), portraits2(a.size());
    for (size_t tile = 0; tile < 15; ++tile) {
        const Figure& f = figures[order[tile]];
        SCOPED_TRACE(f.name);
        const Camera close = portraitCamera(f);
        const Frame none = renderFrame(close, {f}, {}, t1, false);
        const Frame one = renderFrame(close, {f}, {}, t1);
        const Frame two = renderFrame(close, {f}, {}, t2);
        const std::vector<bool> m1 = figureMask(one, none), m2 = figureMask(two, none);
        // The figure's own pixels: lit figures have no bloom halo around them (only glowing parts
        // bloom), and a skeleton is thin.
        EXPECT_GT(countSet(m1), 3500u) << "the figure covers too little of its portrait";
        const glm::vec4 box = screenBox(f, close.viewProj());
        const glm::vec2 c = centroid(m1);
        EXPECT_TRUE(c.x >= box.x && c.x <= box.z && c.y >= box.y && c.y <= box.w)
            << "drawn about " << c.x << ", " << c.y << ", outside its box " << box.x << ", " << box.y << " - " << box.z
            << ", " << box.w;
        EXPECT_GT(motionShare(one, two, m1, m2), 0.15) << "the clip barely moves the figure";
        pasteTile(portraits1, one, tile);
        pasteTile(portraits2, two, tile);
    }
    save(portraits1, "postacie_portrety_1.png");
    save(portraits2, "postacie_portrety_2.png");
}

TEST_F(CharacterScene, ACrowdOf200EnemiesIsDrawnWithOneInstancedDrawPerKind) {
    instancers.resize(8);
    std::vector<CrowdBatch> batches(8);
    std::vector<int32_t> clips(8);
    for (size_t i = 0; i < 8; ++i) {
        const EnemyKindLook& k = kEnemyKinds[kOrdinaryKinds[i]];
        const engine::Model* m = scene.model(k.model);
        ASSERT_NE(m, nullptr) << k.model << " does not load";
        clips[i] = m->findAnimation(k.clip);
        ASSERT_GE(clips[i], 0) << k.model << " has no clip " << k.clip;
        instancers[i].bake(*m);
        batches[i].model = m;
        batches[i].instancer = &instancers[i];
    }

    const Camera camera{{0.0f, 9.0f, 7.5f}, {0.0f, 0.2f, -10.0f}, 50.0f};
    scene.fogCentre = {0.0f, -8.0f};
    scene.game->sim.world.lighting.fogStart = 30.0f;
    scene.game->sim.world.lighting.lanternRadius = 16.0f;

    // 20 columns of 10 ranks, kinds mixed, all heading for a point in front of the camera.
    auto fill = [&](float t) {
        for (CrowdBatch& b : batches) b.instances.clear();
        for (int id = 0; id < kCrowdSize; ++id) {
            const int slot = (id * 7 + id / 20) % 8;
            const EnemyKindLook& k = kEnemyKinds[kOrdinaryKinds[slot]];
            const float jx = float((id * 37) % 11) / 11.0f - 0.5f, jz = float((id * 53) % 13) / 13.0f - 0.5f;
            const float x = -11.4f + 1.2f * float(id % 20) + 0.5f * jx;
            const float z = -17.0f + 1.6f * float(id / 20) + 0.5f * jz;
            const float yaw = std::atan2(0.0f - x, 8.0f - z) + 0.3f * jx;
            const float row =
                instancers[size_t(slot)].frameRow(clips[size_t(slot)], k.rate * t + float(id % 97) * 0.37f, true);
            batches[size_t(slot)].instances.push_back(crowdCopy({x, 0.0f, z}, yaw,
                                                                k.scale * (0.95f + 0.1f * (jz + 0.5f)), row, k.tint,
                                                                {1.0f + 0.08f * jx, 1.0f + 0.08f * jz}));
        }
    };

    const float t1 = 1.0f, t2 = 1.3f;
    const Frame empty = renderFrame(camera, {}, {}, t1);
    fill(t1);
    const Frame a = renderFrame(camera, {}, batches, t1);
    save(a, "tlum.png");
    const std::vector<CrowdBatch> atT1 = batches;
    fill(t2);
    const Frame b = renderFrame(camera, {}, batches, t2);

    size_t total = 0;
    for (const CrowdBatch& batch : batches) total += batch.instances.size();
    EXPECT_EQ(total, size_t(kCrowdSize));
    const std::vector<bool> maskA = figureMask(a, empty), maskB = figureMask(b, empty);
    EXPECT_GT(coverage(maskA), 0.12) << "the crowd covers too little of the picture";
    EXPECT_GT(motionShare(a, b, maskA, maskB), 0.2) << "the crowd does not move between the two times";

    // Every kind's batch draws on its own.
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(kEnemyKinds[kOrdinaryKinds[i]].name);
        const Frame alone = renderFrame(camera, {}, {atT1[size_t(i)]}, t1);
        EXPECT_GT(countSet(figureMask(alone, empty)), 4000u) << "the kind's copies barely show";
    }
}

// A copy drawn from the baked texture must match the same frame posed on the CPU: a wrong texel
// layout, a wrong instance record or another yaw convention in the crowd program shows here.
TEST_F(CharacterScene, ACrowdCopyMatchesTheSameFramePosedOnTheCpu) {
    instancers.resize(8);
    for (size_t i = 0; i < 8; ++i) {
        const EnemyKindLook& k = kEnemyKinds[kOrdinaryKinds[i]];
        SCOPED_TRACE(k.name);
        Figure f;
        f.name = k.name;
        ASSERT_NO_FATAL_FAILURE(loadFigure(f, k.model, k.clip));
        f.scale = k.scale;
        f.tint = k.tint;
        f.yaw = 0.6f;
        instancers[i].bake(*f.model);
        // A time on a baked frame, so that the CPU pose is that frame and not a blend.
        const int32_t frame = f.model->animations[size_t(f.clip)].frameCount / 2;
        const float t = float(frame) / f.model->sampleRate;
        const float row = instancers[i].frameRow(f.clip, t, true);
        EXPECT_EQ(row, float(instancers[i].firstRow[size_t(f.clip)] + frame));
        CrowdBatch copy{f.model, &instancers[i], {crowdCopy(f.position, f.yaw, f.scale, row, f.tint, {1.0f, 1.0f})}};

        const Camera camera = portraitCamera(f);
        const Frame none = renderFrame(camera, {f}, {}, t, false);
        const Frame cpu = renderFrame(camera, {f}, {}, t);
        const Frame gpu = renderFrame(camera, {f}, {copy}, t, false);
        const std::vector<bool> cpuMask = figureMask(cpu, none), gpuMask = figureMask(gpu, none);
        EXPECT_GT(countSet(cpuMask), 3500u);
        EXPECT_LT(motionShare(cpu, gpu, cpuMask, gpuMask), 0.02) << "the crowd copy does not show the CPU pose";
    }
}

}  // namespace
