// Three dogs of the three armour tiers beside their heroes, drawn through Game::render with their
// poses, one of them in a recoloured look, and their names over them through the world labels.
// The picture goes to the screenshots folder so that it can be looked at; the checks catch a
// tier without its own model, dogs that do not draw where they stand, a recolour that changes
// nothing, and names that do not show.
#include <gtest/gtest.h>

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/files/assets.h"
#include "engine/runner/imgui_glue.h"
#include "game/combat/pet_dog.h"
#include "game/core/game.h"
#include "game/draw/character_models.h"
#include "game/ui/render/render_helpers.h"
#include "support/gl_context.h"
#include "support/pixel_counts.h"
#include "support/progress_save_switch.h"
#include "support/scene_gpu.h"
#include "support/scene_picture.h"

namespace {

using game::Game;
using testsupport::Picture;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr float kShotTime = 7.0f;

struct DogPlace {
    int level;
    const char* name;
    glm::vec2 hero;
    glm::vec2 dog;
};
const DogPlace kDogs[3] = {
    {1, "Burek", {-4.0f, 1.5f}, {-3.6f, -0.8f}},
    {7, "Azor", {0.0f, 1.8f}, {0.2f, -0.6f}},
    {15, "Reks", {4.0f, 1.5f}, {3.9f, -0.8f}},
};

bool modelsPresent() {
    for (const char* path : game::kHeroModelPaths)
        if (!engine::assetExists(path)) return false;
    for (int tier = 0; tier < game::kDogModelCount; ++tier)
        if (!engine::assetExists(("models/pet_dog_" + std::to_string(tier) + ".glb").c_str())) return false;
    return true;
}

class DogScene : public testsupport::GlContextTest {
protected:
    DogScene() {
        windowWidth = kWidth;
        windowHeight = kHeight;
    }

    void SetUp() override {
        GlContextTest::SetUp();
        if (HasFatalFailure()) return;
        int w = 0, h = 0;
        window.drawableSize(w, h);
        if (w < kWidth || h < kHeight) GTEST_SKIP() << "window framebuffer is only " << w << "x" << h;
        if (!modelsPresent()) GTEST_SKIP() << "the hero and dog models are not in the assets yet";
        ASSERT_TRUE(engine::initImGui(window.window, window.context));
        imguiStarted = true;
        game = std::make_unique<Game>();
        Game& g = *game;
        g.loadFonts();
        testsupport::loadSceneGpu(g);
        if (HasFatalFailure()) return;

        g.screen = game::Screen::InRun;
        g.sim.simMode = game::SimMode::Running;
        g.sim.world.stage = 1;
        g.sim.world.inTown = false;
        g.sim.world.teleporterHidden = true;  // the teleporter has not woken on this stage yet
        g.sim.world.lighting = game::Lighting{};
        g.sim.world.lighting.fogStart = 30.0f;
        g.sim.world.lighting.fogDensity = 0.02f;
        g.sim.world.terrain.reset(20240611u);
        g.sim.world.terrain.mainRadius = 95.0f;
        g.sim.world.terrain.flat = 1;
        g.sim.world.terrain.islandMode = 0;
        g.sim.world.groundDirty = true;
        placeDogs(g);
        for (int i = 0; i < 3; ++i) start[i] = g.sim.heroes[i];
    }

    void TearDown() override {
        if (game) {
            game->shutdown();
            game.reset();
        }
        if (imguiStarted) engine::shutdownImGui();
        GlContextTest::TearDown();
    }

    static void placeDogs(Game& g) {
        for (int i = 0; i < 3; ++i) {
            const DogPlace& place = kDogs[i];
            game::HeroState& hero = g.sim.heroes[i];
            hero = game::HeroState{};
            hero.joined = true;
            hero.heroClass = static_cast<std::uint8_t>(i);
            g.sim.heroClasses[i] = static_cast<std::uint8_t>(i);
            hero.position = hero.prevPosition = place.hero;
            hero.height = hero.prevHeight = g.groundHeight(place.hero);
            hero.facing = {0.0f, -1.0f};
            game::HeroDog& dog = hero.dog;
            dog = game::HeroDog{};
            dog.active = true;
            dog.level = place.level;
            dog.name = place.name;
            dog.position = dog.prevPosition = place.dog;
            dog.height = dog.prevHeight = g.groundHeight(place.dog);
            dog.facing = glm::normalize(glm::vec2(0.35f * float(i - 1), -1.0f));
        }
        // The middle dog runs, the right one has just bitten.
        g.sim.heroes[1].dog.speed = 6.0f;
        g.sim.heroes[2].dog.sinceBite = 0.15f;
    }

    // Settles the poses and ground over a few frames, then draws the frame and, with labels, the
    // dogs' names over it; the picture is read back.
    Picture draw(const std::string& name, bool labels) {
        Game& g = *game;
        // Every picture starts from the same clocks and blends; only the dogs' presence and
        // looks carry over.
        for (int i = 0; i < 3; ++i) {
            game::HeroState hero = start[i];
            hero.dog.active = g.sim.heroes[i].dog.active;
            std::copy(std::begin(g.sim.heroes[i].dog.look), std::end(g.sim.heroes[i].dog.look), std::begin(hero.dog.look));
            g.sim.heroes[i] = hero;
        }
        game::HeroCamera& camera = g.frameState.heroCameras[0];
        camera.topView = 0;
        camera.yaw = 0.0f;
        camera.pitch = 0.32f;
        camera.distance = 7.5f;
        camera.focus = glm::vec3(0.0f, g.groundHeight({0.0f, 0.0f}) + 0.8f, 0.0f);
        engine::FrameInfo frame;
        frame.width = kWidth;
        frame.height = kHeight;
        frame.alpha = 1.0f;
        frame.dt = 1.0f / 60.0f;
        for (int i = 0; i < 6; ++i) {
            g.frameState.renderTime = kShotTime - float(6 - i) / 60.0f;
            g.sim.heroes[2].dog.sinceBite = 0.15f;
            engine::beginImGuiFrame();
            g.render(frame);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glViewport(0, 0, kWidth, kHeight);
            if (labels) {
                const ImVec2 display = ImGui::GetIO().DisplaySize;
                g.drawPetNameLabels(ImGui::GetBackgroundDrawList(), g.frameState.viewProj, {0.0f, 0.0f}, {display.x, display.y},
                                    28.0f);
            }
            engine::renderImGui();
        }
        glFinish();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return testsupport::capturePicture(kWidth, kHeight, name);
    }

    // Where a world point lands in the read-back picture (rows bottom to top).
    glm::ivec2 pixelOf(const glm::vec3& point) const {
        const glm::vec4 clip = game->frameState.viewProj * glm::vec4(point, 1.0f);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        return {int((ndc.x * 0.5f + 0.5f) * kWidth), int((ndc.y * 0.5f + 0.5f) * kHeight)};
    }

    game::HeroState start[3];
    bool imguiStarted = false;
    std::unique_ptr<Game> game;
};

// Pixels of a box that a name's letters light: in the named picture at least half as bright as the
// label colour (235, 215, 160) and of its hue, and brighter than in the plain one. Counted over the
// whole box, so that it holds wherever the view puts the name; the small letters blend with their
// black outline, so few pixels carry the exact colour, and the outline itself only darkens.
int letterPixels(const Picture& named, const Picture& plain, glm::ivec2 at, int halfW, int halfH) {
    const auto luma = [](glm::vec3 c) { return 0.299f * c.x + 0.587f * c.y + 0.114f * c.z; };
    const glm::vec3 label(235.0f, 215.0f, 160.0f);
    const glm::vec3 hue = label / luma(label);
    int n = 0;
    for (int y = std::max(at.y - halfH, 0); y < std::min(at.y + halfH, kHeight); ++y)
        for (int x = std::max(at.x - halfW, 0); x < std::min(at.x + halfW, kWidth); ++x) {
            const glm::vec3 with(named.at(x, y));
            const float lit = luma(with);
            if (lit >= 0.5f * luma(label) && lit >= luma(glm::vec3(plain.at(x, y))) + 20.0f &&
                glm::length(with / lit - hue) < 0.2f)
                ++n;
        }
    return n;
}

// One test for the whole scene: Dear ImGui's OpenGL backend loads its entry points once per
// process.
TEST_F(DogScene, ThreeArmourTiersWithTheirNames) {
    Game& g = *game;
    // Each tier has its model, and each dog is drawn with its own.
    const game::DogModel* models[3];
    for (int i = 0; i < 3; ++i) {
        models[i] = petModelForLevel(g, kDogs[i].level);
        ASSERT_NE(models[i], nullptr) << i;
        EXPECT_EQ(models[i], &g.gpu.dogModels[i]) << i;
    }

    const Picture plain = draw("psy_bez_imion.png", false);
    const Picture named = draw("psy.png", true);
    for (int i = 0; i < 3; ++i) g.sim.heroes[i].dog.active = false;
    const Picture empty = draw("psy_puste.png", false);
    for (int i = 0; i < 3; ++i) g.sim.heroes[i].dog.active = true;

    EXPECT_GT(plain.distinctColours, 200);
    for (int i = 0; i < 3; ++i) {
        const glm::vec2 at = kDogs[i].dog;
        const glm::ivec2 body = pixelOf({at.x, g.groundHeight(at) + 0.4f, at.y});
        EXPECT_GT(testsupport::changedPixelsAround(plain, empty, body, 30, 30), 400)
            << kDogs[i].name << " is not drawn where it stands";
        const glm::ivec2 label = pixelOf({at.x, g.groundHeight(at) + 1.05f, at.y});
        // The name is small (11 px at this distance) and outlined in black: the outline changes
        // the picture round it, and the letters light pixels of their own colour.
        const glm::ivec2 name{label.x, label.y + 12};
        EXPECT_GE(letterPixels(named, plain, name, 50, 16), 15) << kDogs[i].name << " has no name";
        EXPECT_GT(testsupport::changedPixelsAround(named, plain, name, 50, 16), 60) << kDogs[i].name;
    }

    // The middle dog in a black coat with a turquoise scarf, golden metal and red eyes.
    std::uint8_t(&look)[20] = g.sim.heroes[1].dog.look;
    look[0] = 8;
    look[1] = 8;
    look[3] = 1;
    look[4] = 2;
    const Picture recoloured = draw("psy_kolory.png", true);
    const glm::vec2 at = kDogs[1].dog;
    EXPECT_GT(
        testsupport::changedPixelsAround(named, recoloured, pixelOf({at.x, g.groundHeight(at) + 0.4f, at.y}), 30, 30),
        300);
    EXPECT_LT(
        testsupport::changedPixelsAround(named, recoloured, pixelOf({kDogs[0].dog.x, 0.4f, kDogs[0].dog.y}), 20, 20),
        25);
}

}  // namespace
