// A whole drawn frame through Game::render: a stage-like world set up by hand (relief, props
// placed by the game's own placement, two shrines, a lit and an unlit barrel, a fire zone), four
// heroes posed from their clips and a horde of 700 enemies of several kinds, some of them elite,
// seen once by the follow camera and once from above, at a fixed seed and render time. The
// pictures go to the screenshots folder so that they can be looked at; the checks catch a frame
// that draws nothing, two views that do not differ, a crowd that is not drawn, and draw calls
// that grow with the crowd instead of staying one per model set and kind. The draw calls of the
// frame with 700 enemies are printed as the test runs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/files/assets.h"
#include "engine/files/screenshot.h"
#include "game/core/game.h"
#include "game/draw/character_models.h"
#include "support/gl_context.h"
#include "support/scene_gpu.h"
#include "support/scene_picture.h"

namespace {

using game::Game;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr std::uint32_t kSeed = 20240611;
constexpr float kShotTime = 12.0f;
constexpr int kHorde = 700;
// The kinds of the horde: the four undead of a first stage, the plain skeleton twice as often.
constexpr std::uint8_t kHordeKinds[5] = {0, 1, 2, 3, 0};

using testsupport::Picture;

// Rolling ground inside a coast, the arrival pad in the middle and a hill to the north-east.
void buildWorld(Game& g) {
    g.sim.runSeed = kSeed;
    g.sim.world.stage = 1;
    g.sim.world.inTown = false;
    g.sim.world.lighting = game::Lighting{};
    g.sim.world.lighting.fogStart = 28.0f;
    g.sim.world.lighting.fogDensity = 0.025f;
    game::Terrain& t = g.sim.world.terrain;
    t.reset(1 * 7919 + kSeed);
    t.mainRadius = 95.0f;
    t.flat = 0;
    t.islandMode = 0;
    t.setHills({{0.0f, 0.0f, 6.0f, 0.0f, 0.0f}, {30.0f, -28.0f, 5.0f, 3.0f, 0.0f}, {-34.0f, 20.0f, 6.0f, 2.0f, 0.0f}});

    g.sim.world.props.clear();
    g.sim.world.propColliders.clear();
    for (int i = 0; i < 7; ++i)
        g.placeProp(i % 2 ? game::PropKind::GravestoneCross : game::PropKind::GravestoneRound,
                    {-16.0f + 2.4f * float(i), -12.0f + 1.1f * float(i % 3)}, 0.2f * float(i), 1.0f);
    g.placeProp(game::PropKind::Crypt, {16.0f, -14.0f}, 2.6f, 1.0f);
    g.placeProp(game::PropKind::DeadTree, {-9.0f, 7.0f}, 0.0f, 1.2f);
    g.placeProp(game::PropKind::LanternPost, {6.0f, 4.0f}, 0.0f, 1.0f);
    g.placeProp(game::PropKind::FenceSegment, {-3.0f, -16.0f}, 0.0f, 1.0f);
    g.placeProp(game::PropKind::FenceSegment, {0.5f, -16.0f}, 0.0f, 1.0f);
    g.buildColliderGrid(95.0f);

    game::Shrine blood;
    blood.kind = 0;
    blood.position = {-7.0f, -4.0f};
    blood.glow = 0.4f;
    game::Shrine spent;
    spent.kind = 1;
    spent.position = {9.0f, -6.0f};
    spent.depleted = 1;
    g.sim.world.shrines = {blood, spent};
    game::Barrel lit;
    lit.position = {4.0f, -9.0f};
    lit.fuse = 1.0f;
    game::Barrel quiet;
    quiet.position = {-12.0f, 3.0f};
    g.sim.world.barrels = {lit, quiet};
    game::FireZone fire;
    fire.position = {2.0f, -4.0f};
    fire.radius = 2.6f;
    fire.life = 2.0f;
    fire.maxLife = 3.0f;
    g.sim.fireZones = {fire};
    g.sim.world.groundDirty = true;
}

// Four heroes of the four classes: one idle, one running, one throwing, one in the air.
void placeHeroes(Game& g) {
    const glm::vec2 at[4] = {{0.0f, 0.0f}, {-2.2f, 1.2f}, {2.3f, 0.8f}, {0.6f, 2.6f}};
    for (int i = 0; i < 4; ++i) {
        g.sim.heroClasses[i] = static_cast<std::uint8_t>(i);
        game::HeroState& hero = g.sim.heroes[i];
        hero = game::HeroState{};
        hero.joined = true;
        hero.heroClass = static_cast<std::uint8_t>(i);
        hero.position = hero.prevPosition = at[i];
        hero.height = hero.prevHeight = g.groundHeight(at[i]);
        hero.facing = {0.0f, -1.0f};
    }
    g.sim.heroes[1].velocity = {0.0f, -5.0f};
    g.sim.heroes[2].attackAnim = 2;
    g.sim.heroes[2].attackAnimTimer = 0.0f;
    g.sim.heroes[3].grounded = false;
    g.sim.heroes[3].height = g.sim.heroes[3].prevHeight = g.groundHeight(at[3]) + 1.1f;
}

// A horde closing in from the north in loose rows, every tenth of them elite.
void fillHorde(Game& g, int count) {
    g.sim.enemies.clear();
    for (int i = 0; i < count; ++i) {
        game::EnemyState e;
        const float row = float(i / 35);
        const float column = float(i % 35) - 17.0f;
        e.position = {1.6f * column + 0.5f * std::sin(float(i)), -7.0f - 1.7f * row};
        e.prevPosition = e.position + glm::vec2(0.0f, -0.05f);
        e.kind = kHordeKinds[i % 5];
        e.id = i + 1;
        e.hp = 10.0f;
        e.facing = glm::normalize(-e.position);
        if (i % 10 == 3) e.elite = static_cast<std::uint8_t>(1 + (i / 10) % 4);
        if (i % 37 == 5) e.burnTime = 1.0f;
        g.sim.enemies.push_back(e);
    }
    game::EnemyState boss;
    boss.kind = 4;
    boss.id = count + 1;
    boss.position = boss.prevPosition = {0.0f, -48.0f};
    boss.facing = {0.0f, 1.0f};
    g.sim.enemies.push_back(boss);
}

class FrameScene : public testsupport::GlContextTest {
protected:
    void SetUp() override {
        windowWidth = kWidth;
        windowHeight = kHeight;
        requireFullFramebuffer = true;
        GlContextTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        if (!testsupport::sceneModelsPresent()) GTEST_SKIP() << "the character models are not in the assets yet";
        game = std::make_unique<Game>();
        Game& g = *game;
        testsupport::loadSceneGpu(g, true);
        if (HasFatalFailure()) return;

        g.screen = game::Screen::InRun;
        g.sim.simMode = game::SimMode::Running;
        buildWorld(g);
        placeHeroes(g);
        fillHorde(g, kHorde);
    }

    void TearDown() override {
        if (game) {
            game->shutdown();  // releases every GPU object while the context is current
            game.reset();
        }
        GlContextTest::TearDown();
    }

    // Starts the camera at its resting place and settles the poses and ground over a few frames,
    // then draws the frame shown at the fixed render time.
    void drawFrame(bool topView, int settleFrames = 8) {
        Game& g = *game;
        game::HeroCamera& camera = g.frameState.heroCameras[0];
        camera.topView = topView ? 1 : 0;
        camera.yaw = 0.35f;
        camera.pitch = 0.42f;
        camera.distance = g.frameState.cameraTuning.followDistance;
        const glm::vec2 hero = g.sim.heroes[0].position;
        camera.focus = topView ? glm::vec3(0.0f, g.groundHeight({0.0f, 0.0f}), 0.0f)
                               : glm::vec3(hero.x, g.sim.heroes[0].height + 1.4f, hero.y);
        engine::FrameInfo frame;
        frame.width = kWidth;
        frame.height = kHeight;
        frame.alpha = 1.0f;
        frame.dt = 1.0f / 60.0f;
        for (int i = 0; i < settleFrames; ++i) {
            g.frameState.renderTime = kShotTime - float(settleFrames - i) / 60.0f;
            g.sim.heroes[2].attackAnimTimer = 0.0f;  // keep the throw at its start
            g.render(frame);
        }
        g.frameState.renderTime = kShotTime - frame.dt;
        g.sim.heroes[2].attackAnimTimer = 0.3f;
        g.render(frame);
        glFinish();
    }

    Picture capture(const std::string& name) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return testsupport::capturePicture(kWidth, kHeight, name);
    }

    // Each elite's ground glow is a disc of its own (one draw call per elite).
    int eliteCount() const {
        int n = 0;
        for (const game::EnemyState& e : game->sim.enemies) n += e.elite != 0 ? 1 : 0;
        return n;
    }

    std::size_t enemyInstancesDrawn() const {
        std::size_t n = 0;
        for (const auto& set : game->frameState.enemyInstances)
            for (const auto& list : set) n += list.size();
        return n;
    }

    std::unique_ptr<Game> game;
};

TEST_F(FrameScene, FollowAndTopViewsOfAStageWithAHorde) {
    drawFrame(false);
    const Picture follow = capture("klatka_podazanie.png");
    const int followCalls = game->frameState.drawCalls;
    const double followTriangles = game->frameState.trianglesDrawn;
    const std::size_t followEnemies = enemyInstancesDrawn();
    std::printf(
        "[ klatka ] widok zza bohatera, %d wrogow: %d wywolan rysowania, %zu wrogow w kadrze, %.0f trojkatow "
        "wrogow\n",
        kHorde + 1, followCalls, followEnemies, followTriangles);
    RecordProperty("draw_calls_follow_700", followCalls);

    drawFrame(true);
    const Picture top = capture("klatka_z_gory.png");
    const int topCalls = game->frameState.drawCalls;
    std::printf("[ klatka ] widok z gory, %d wrogow: %d wywolan rysowania, %zu wrogow w kadrze\n", kHorde + 1, topCalls,
                enemyInstancesDrawn());
    RecordProperty("draw_calls_top_700", topCalls);

    for (const Picture* p : {&follow, &top}) {
        EXPECT_GT(p->meanLuma, 0.03);
        EXPECT_LT(p->meanLuma, 0.8);
        EXPECT_GT(p->distinctColours, 300);
    }
    size_t differing = 0;
    for (size_t i = 0; i < follow.pixels.size(); i += 4)
        differing += std::abs(int(follow.pixels[i]) - int(top.pixels[i])) > 24 ? 1 : 0;
    EXPECT_GT(differing, follow.pixels.size() / 4 / 5) << "the two views show different pictures";

    // Most of the horde stands in front of the follow camera, and it costs a handful of draws.
    EXPECT_GT(followEnemies, 300u);
    EXPECT_LT(followCalls, 200);
    EXPECT_GT(followTriangles, 0.0);
}

TEST_F(FrameScene, DrawCallsDoNotGrowWithTheHorde) {
    // Only the counts matter here: the camera starts at rest and two frames place the rest.
    drawFrame(false, 2);
    const int horde = game->frameState.drawCalls;
    const int hordeElites = eliteCount();
    fillHorde(*game, 70);
    drawFrame(false, 2);
    const int band = game->frameState.drawCalls;
    const int bandElites = eliteCount();
    std::printf("[ klatka ] wywolania rysowania: %d przy %d wrogach (%d poswiat elit), %d przy 71 (%d poswiat elit)\n",
                horde, kHorde + 1, hordeElites, band, bandElites);
    // Apart from the elites' glows, one draw per model set and kind (and per worn part) carries
    // the whole crowd.
    EXPECT_LE((horde - hordeElites) - (band - bandElites), 2 * 5 * 8);
    EXPECT_GE(horde - band, hordeElites - bandElites);
}

}  // namespace
