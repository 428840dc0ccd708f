// The boss intro on the flat test world: its timeline and skip, what it freezes and what it moves,
// the rise offsets, the camera's choice of side, and the overlay's draw list.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include <imgui.h>

#include "game/combat/boss_arena.h"
#include "game/combat/boss_intro.h"
#include "game/combat/combat_helpers.h"
#include "game/combat/enemy_damage.h"
#include "game/combat/enemy_table.h"
#include "game/core/game.h"
#include "game/core/stage_flow.h"
#include "game/core/step_commands.h"
#include "support/combat_scene.h"
#include "support/flat_world.h"
#include "support/imgui_frame.h"

namespace {

using game::EnemyKind;
using game::EnemyState;
using testsupport::placeEnemy;
using testsupport::placeHero;

constexpr float kDt = 1.0f / 60.0f;

class BossIntroTest : public testsupport::FlatWorldTest {
protected:
    void SetUp() override {
        FlatWorldTest::SetUp();
        game->sim.world.stage = 1;
        game->sim.enemies.reserve(32);
        game->sim.world.teleporterPos = {0.0f, 0.0f};
        game->sim.world.teleporterState = static_cast<std::uint8_t>(game::TeleporterState::Charging);
        placeHero(*game, 0, {0.0f, -6.0f});
        boss = placeEnemy(*game, EnemyKind::Necromancer, {0.0f, 12.0f}, 4000.0f);
        game->sim.boss.bossId = game->sim.enemies[static_cast<std::size_t>(boss)].id;
        game->sim.boss.bossMaxHp = 4000.0f;
        startBossIntro(*game);
    }

    EnemyState& enemy(int index) { return game->sim.enemies[static_cast<std::size_t>(index)]; }

    // One step of the intro on the step's commands, as the fixed step runs it.
    void introStep() {
        game::gatherStepCommands(*game);
        game->stepBossIntro(kDt);
    }

    // Steps until the intro time reaches t (within a step).
    void stepTo(float t) {
        while (game->sim.boss.bossIntro.active && game->sim.boss.bossIntro.time + 0.5f * kDt < t) introStep();
    }

    float bossHeight() const { return game::enemyKindInfo(static_cast<std::uint8_t>(EnemyKind::Necromancer)).height; }

    int boss = 0;
};

TEST_F(BossIntroTest, JumpOrUseSkipsOnlyBetween08And5Seconds) {
    const struct {
        const char* what;
        float at;
        bool use;
        bool down;
        float timeAfter;  // < 0: the intro time runs on as before
    } cases[] = {
        {"jump at 0.5 s", 0.5f, false, false, -1.0f}, {"jump at 1 s", 1.0f, false, false, 5.0f},
        {"use at 1 s", 1.0f, true, false, 5.0f},      {"a downed hero's jump", 1.0f, false, true, -1.0f},
        {"jump at 5.1 s", 5.1f, false, false, -1.0f},
    };
    for (const auto& c : cases) {
        startBossIntro(*game);
        stepTo(c.at);
        const float before = game->sim.boss.bossIntro.time;
        game->sim.heroes[0].down = c.down;
        (c.use ? game->commandLatch.usePressed : game->commandLatch.jumpPressed)[0] = 1;
        introStep();
        EXPECT_FLOAT_EQ(game->sim.boss.bossIntro.time, c.timeAfter < 0.0f ? before + kDt : c.timeAfter) << c.what;
        game->sim.heroes[0].down = false;
    }

    // After a skip the intro ends 0.6 s later.
    startBossIntro(*game);
    stepTo(1.0f);
    game->commandLatch.jumpPressed[0] = 1;
    introStep();
    int steps = 0;
    while (game->sim.boss.bossIntro.active && steps < 100) {
        introStep();
        ++steps;
    }
    EXPECT_EQ(steps, 36);
}

TEST_F(BossIntroTest, EndsAt56SecondsOrAtOnceWithoutItsBoss) {
    stepTo(5.59f);
    EXPECT_TRUE(game->sim.boss.bossIntro.active);
    introStep();
    EXPECT_FALSE(game->sim.boss.bossIntro.active);

    startBossIntro(*game);
    introStep();
    game->sim.enemies.clear();
    introStep();
    EXPECT_FALSE(game->sim.boss.bossIntro.active);
}

TEST_F(BossIntroTest, TheStepFreezesHeroesAndRunTimeWhileTheHordeWalksToItsRing) {
    game->screen = game::Screen::InRun;
    game->sim.heroes[0].velocity = {5.0f, 0.0f};
    game->commandLatch.input.move = {1.0f, 0.0f};
    const int e = placeEnemy(*game, EnemyKind::Skeleton, {6.0f, 0.0f});
    enemy(e).prevPosition = {0.0f, 0.0f};
    game->tick(kDt);

    EXPECT_EQ(game->sim.runTime, 0.0f);
    EXPECT_FLOAT_EQ(game->sim.boss.bossIntro.time, kDt);
    EXPECT_EQ(game->sim.heroes[0].position, glm::vec2(0.0f, -6.0f));
    EXPECT_EQ(game->sim.heroes[0].velocity, glm::vec2(0.0f, 0.0f));
    EXPECT_EQ(game->sim.heroes[0].prevPosition, game->sim.heroes[0].position);
    // The intro started the arena; the enemy walks out toward its ring, the boss stays.
    ASSERT_TRUE(game::bossArenaRunning(game->sim.boss));
    EXPECT_EQ(game->sim.boss.bossArena.time, 0.0f);
    EXPECT_FLOAT_EQ(enemy(e).position.x, 6.0f + 1.3f * enemyMoveSpeed(*game, enemy(e)) * kDt);
    EXPECT_EQ(enemy(e).prevPosition, glm::vec2(6.0f, 0.0f));
    EXPECT_EQ(enemy(boss).position, glm::vec2(0.0f, 12.0f));
}

TEST_F(BossIntroTest, TheBossRisesBetween03And19Seconds) {
    const float full = bossHeight() + 0.6f;
    const struct {
        float time;
        float offset;
    } cases[] = {{0.0f, -full}, {0.3f, -full}, {1.1f, -0.5f * full}, {1.9f, 0.0f}, {4.0f, 0.0f}};
    for (const auto& c : cases) {
        game->sim.boss.bossIntro.time = c.time;
        EXPECT_NEAR(bossIntroRiseOffset(*game, enemy(boss)), c.offset, 1e-5f) << c.time << " s";
        EXPECT_NEAR(game->enemyRiseOffset(enemy(boss)), c.offset, 1e-5f) << c.time << " s";
    }
    const int other = placeEnemy(*game, EnemyKind::Skeleton, {4.0f, 0.0f});
    game->sim.boss.bossIntro.time = 1.0f;
    EXPECT_EQ(bossIntroRiseOffset(*game, enemy(other)), 0.0f);
    game->sim.boss.bossIntro.active = 0;
    EXPECT_EQ(bossIntroRiseOffset(*game, enemy(boss)), 0.0f);
}

TEST_F(BossIntroTest, ARisingEnemySitsItsHeightBelowTheGround) {
    const int e = placeEnemy(*game, EnemyKind::Skeleton, {4.0f, 0.0f});
    const float height = game::enemyKindInfo(static_cast<std::uint8_t>(EnemyKind::Skeleton)).height;
    const struct {
        float riseTimer;
        float offset;
    } cases[] = {{0.7f, -(height + 0.3f)}, {0.35f, -0.5f * (height + 0.3f)}, {0.0f, 0.0f}};
    for (const auto& c : cases) {
        enemy(e).riseTimer = c.riseTimer;
        EXPECT_NEAR(game->enemyRiseOffset(enemy(e)), c.offset, 1e-6f) << c.riseTimer;
    }
}

// Colliders of the radius at the given turns from +z, 4 m from a boss at the origin.
std::vector<game::PropCollider> ringOfProps(const std::vector<float>& angles, float radius = 0.3f) {
    std::vector<game::PropCollider> out;
    for (const float a : angles) {
        game::PropCollider c;
        const glm::vec2 p = game::rotate2d({0.0f, 4.0f}, a);
        c.x = p.x;
        c.z = p.y;
        c.radius = radius;
        out.push_back(c);
    }
    return out;
}

TEST(BossIntroView, TakesTheClearestSidePreferringSmallTurns) {
    const glm::vec2 base{0.0f, 1.0f};
    const float d = 6.0f;
    const auto expectTurn = [&](const std::vector<game::PropCollider>& props, float turn, const char* what) {
        const glm::vec2 chosen = game::chooseBossIntroView({0.0f, 0.0f}, base, d, 0.9f, props);
        const glm::vec2 expected = game::rotate2d(base, turn);
        EXPECT_NEAR(chosen.x, expected.x, 1e-6f) << what;
        EXPECT_NEAR(chosen.y, expected.y, 1e-6f) << what;
    };
    expectTurn({}, 0.0f, "nothing in the way");
    // A thin prop straight along the base direction blocks all three rays; +0.5 and -0.5 are
    // both clear and cost the same, so the first of them wins.
    expectTurn(ringOfProps({0.0f}, 0.0f), 0.5f, "one prop straight ahead");
    // A prop the boss stands in (nearer than its radius along the ray) blocks nothing.
    {
        std::vector<game::PropCollider> inside(1);
        inside[0].radius = 0.5f;
        expectTurn(inside, 0.0f, "the boss's own spot");
    }
    // Props all around but for a gap at -1.6: the wide turn into the gap beats every blocked one.
    std::vector<float> around;
    for (int k = 0; k < 16; ++k) {
        const float a = -3.1f + 0.4f * static_cast<float>(k);
        if (std::fabs(a + 1.6f) >= 0.6f) around.push_back(a);
    }
    expectTurn(ringOfProps(around), -1.6f, "a gap at -1.6");
    // Props farther than d + 3 from the boss are not looked at.
    std::vector<game::PropCollider> far = ringOfProps({0.0f}, 0.0f);
    far[0].z = d + 3.5f;
    expectTurn(far, 0.0f, "a far prop");
}

TEST_F(BossIntroTest, CameraTakesOverFromBeyondTheBossAndHandsBack) {
    game->screen = game::Screen::InRun;
    glm::vec3 eye{0.0f, 3.0f, -12.0f};
    glm::vec3 look{0.0f, 1.0f, -6.0f};
    float fov = 60.0f;
    // At the start the blend is 0: the hero's camera stands, but the side is chosen.
    game->bossIntroCamera({0.0f, -6.0f}, eye, look, fov);
    EXPECT_EQ(eye, glm::vec3(0.0f, 3.0f, -12.0f));
    EXPECT_EQ(fov, 60.0f);
    ASSERT_TRUE(game->sim.boss.bossIntro.viewChosen);
    EXPECT_EQ(game->sim.boss.bossIntro.viewDir, glm::vec2(0.0f, 1.0f));  // away from the teleporter

    // Mid-intro the camera is all the intro's: D = 1.9 h + 3 - 1.2 from the boss.
    game->sim.boss.bossIntro.time = 3.0f;
    game->bossIntroCamera({0.0f, -6.0f}, eye, look, fov);
    const float h = bossHeight();
    const float d = 1.9f * h + 3.0f - 1.2f;
    const glm::vec2 c = game::rotate2d({0.0f, 1.0f}, 0.15f - 0.06f * 3.0f);
    EXPECT_NEAR(eye.x, c.x * d, 1e-4f);
    EXPECT_NEAR(eye.z, 12.0f + c.y * d, 1e-4f);
    EXPECT_NEAR(eye.y, 0.35f * h, 1e-4f);  // flat ground: the eye's floor is a third of the boss up
    EXPECT_NEAR(look.y, 0.62f * h, 1e-4f);
    EXPECT_FLOAT_EQ(fov, 48.0f);

    // Without a charging teleporter the base is from the boss toward the hero; when the intro is
    // over the choice is forgotten.
    game->sim.boss.bossIntro.active = 0;
    game->bossIntroCamera({0.0f, -6.0f}, eye, look, fov);
    EXPECT_FALSE(game->sim.boss.bossIntro.viewChosen);
    game->sim.boss.bossIntro.active = 1;
    game->sim.world.teleporterState = static_cast<std::uint8_t>(game::TeleporterState::Dormant);
    game->bossIntroCamera({0.0f, -6.0f}, eye, look, fov);
    EXPECT_EQ(game->sim.boss.bossIntro.viewDir, glm::vec2(0.0f, -1.0f));
}

// The overlay's shapes as the background draw list holds them after one call at intro time t.
struct OverlayPicture {
    float topBar = 0.0f;  // height of the upper bar, 0 without one
    int vertices = 0;
};

OverlayPicture drawOverlayAt(game::Game& g, float t) {
    testsupport::ImGuiFrames frames;
    frames.next();
    g.sim.boss.bossIntro.time = t;
    g.drawBossIntroOverlay();
    const ImDrawList* list = ImGui::GetBackgroundDrawList();
    OverlayPicture picture;
    picture.vertices = list->VtxBuffer.Size;
    // The bars come first: the upper one's corners are its first four vertices.
    if (list->VtxBuffer.Size >= 4 && list->VtxBuffer[0].pos.x == 0.0f && list->VtxBuffer[0].pos.y == 0.0f &&
        list->VtxBuffer[0].col == IM_COL32(0, 0, 0, 255))
        picture.topBar = list->VtxBuffer[2].pos.y;
    frames.end();
    return picture;
}

TEST_F(BossIntroTest, OverlayBarsTitleAndHintFollowTheTimeline) {
    const OverlayPicture start = drawOverlayAt(*game, 0.0f);
    EXPECT_EQ(start.vertices, 0);
    const OverlayPicture bars = drawOverlayAt(*game, 0.7f);  // full bars, no title, no hint yet
    EXPECT_FLOAT_EQ(bars.topBar, 0.11f * 720.0f);
    EXPECT_EQ(bars.vertices, 8);
    const OverlayPicture hint = drawOverlayAt(*game, 1.0f);
    EXPECT_GT(hint.vertices, bars.vertices);
    const OverlayPicture title = drawOverlayAt(*game, 3.0f);
    EXPECT_GT(title.vertices, hint.vertices + 40);  // name, shadow, line and title
    const OverlayPicture end = drawOverlayAt(*game, 5.6f);
    EXPECT_EQ(end.vertices, 0);
}

}  // namespace
