// The transition portal's camera helpers: the assist that turns a hero's camera toward the
// portal he runs at, the eye kept out of the portal's posts, and the follow distance that keeps
// the eye before the portal's frame on its hero's side.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "game/core/game.h"
#include "game/draw/camera.h"
#include "game/town/travel/gate_sight.h"
#include "game/town/travel/gate_solids.h"
#include "game/town/travel/portal_geometry.h"
#include "support/flat_world.h"

namespace {

using game::TransitionKind;

class PortalCamera : public testsupport::FlatWorldTest {
protected:
    void SetUp() override {
        FlatWorldTest::SetUp();
        game->screen = game::Screen::InRun;
        game::PortalTransition& portal = game->sim.travel.portalTransition;
        portal.phase = 2;
        portal.kind = static_cast<std::uint8_t>(TransitionKind::StageToTown);
        portal.open = 1.0f;
        game::HeroState& hero = game->sim.heroes[0];
        hero.joined = true;
        hero.position = {0.0f, -4.0f};  // 4 m in front of the plane, running at it
        hero.velocity = {0.0f, 6.0f};
        game->frameState.heroCameras[0].yaw = 0.0f;
        game->frameState.heroCameras[0].pitch = 0.42f;
    }
};

TEST_F(PortalCamera, TheAssistTurnsTheCameraOnlyTowardAPortalThatLeadsSomewhere) {
    struct Case {
        const char* name;
        void (*setup)(game::Game&);
        bool turns;
    };
    const Case cases[] = {
        {"running at the open portal", [](game::Game&) {}, true},
        {"a look by hand", [](game::Game&) {}, false},
        {"an arrival portal",
         [](game::Game& g) {
             g.sim.travel.portalTransition.kind = static_cast<std::uint8_t>(TransitionKind::ArrivalOpen);
         },
         false},
        {"barely open", [](game::Game& g) { g.sim.travel.portalTransition.open = 0.5f; }, false},
        {"too far away", [](game::Game& g) { g.sim.heroes[0].position.y = -9.5f; }, false},
        {"too near the plane", [](game::Game& g) { g.sim.heroes[0].position.y = -0.2f; }, false},
        {"beside the portal", [](game::Game& g) { g.sim.heroes[0].position.x = 5.2f; }, false},
        {"walking slowly", [](game::Game& g) { g.sim.heroes[0].velocity.y = 1.9f; }, false},
        {"running away", [](game::Game& g) { g.sim.heroes[0].velocity.y = -6.0f; }, false},
        {"the top view", [](game::Game& g) { g.frameState.heroCameras[0].topView = 1; }, false},
        {"down", [](game::Game& g) { g.sim.heroes[0].down = true; }, false},
    };
    for (const Case& c : cases) {
        SetUp();
        c.setup(*game);
        const bool manual = std::string(c.name) == "a look by hand";
        game->portalCameraAssist(0, manual, 0.1f);
        if (c.turns) {
            // strength (1 - 4/9) x 1, k = 0.1 x 4 x strength; the target yaw (looking along +z)
            // is pi, which wraps to -pi.
            const float k = 0.4f * (1.0f - 4.0f / 9.0f);
            EXPECT_NEAR(game->frameState.heroCameras[0].yaw, -3.14159265f * k, 1e-5f) << c.name;
            EXPECT_NEAR(game->frameState.heroCameras[0].pitch, 0.42f - 0.12f * k * 0.6f, 1e-6f) << c.name;
        } else {
            EXPECT_EQ(game->frameState.heroCameras[0].yaw, 0.0f) << c.name;
            EXPECT_EQ(game->frameState.heroCameras[0].pitch, 0.42f) << c.name;
        }
    }
}

TEST_F(PortalCamera, ALookByHandKeepsTheAssistOutForHalfASecond) {
    game->portalCameraAssist(0, true, 0.125f);
    for (int i = 0; i < 2; ++i) game->portalCameraAssist(0, false, 0.125f);  // 0.125 s still to go
    EXPECT_EQ(game->frameState.heroCameras[0].yaw, 0.0f);
    game->portalCameraAssist(0, false, 0.125f);
    EXPECT_NE(game->frameState.heroCameras[0].yaw, 0.0f);
}

// The eye comes in along its line from the focus to short of the first stone it would meet (the
// frame's stone grown by the near plane's reach), and rises over the focus where that leaves it
// too near.
TEST_F(PortalCamera, TheEyeStopsShortOfTheFramesStone) {
    const float post = game::kPortalPostOffset - 0.3f;  // about the middle of the right post
    constexpr float kReach = 0.46f;
    struct Case {
        const char* name;
        glm::vec3 focus, eye;
        bool moves;
    };
    const Case cases[] = {
        {"through the post", {post, 1.5f, -5.0f}, {post, 3.0f, 5.0f}, true},
        {"against the post: over the hero", {post, 1.5f, -1.6f}, {post, 2.5f, 6.0f}, true},
        {"past the post", {post + 3.0f, 1.5f, -5.0f}, {post + 3.0f, 3.0f, 5.0f}, false},
        {"short of the post", {post, 1.5f, -5.0f}, {post, 1.5f, -2.5f}, false},
        {"over the frame", {post, 12.5f, -5.0f}, {post, 12.5f, 5.0f}, false},
        {"through the opening", {0.0f, 1.5f, -5.0f}, {0.0f, 3.0f, 5.0f}, false},
        {"from inside the post", {post, 1.5f, 0.0f}, {post, 1.5f, 5.0f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        glm::vec3 eye = c.eye;
        glm::vec3 lookAt = c.focus;
        game::keepEyeOutOfGateStone(*game, c.focus, eye, lookAt, kReach);
        if (!c.moves) {
            EXPECT_EQ(eye, c.eye);
            continue;
        }
        EXPECT_NE(eye, c.eye);
        EXPECT_GE(glm::distance(eye, c.focus), game::kLeastEyeDistance - 1e-4f);
        for (const game::GateFrame& frame : game::standingGateFrames(*game))
            EXPECT_GT(game::firstGateStoneHit(frame, c.focus, eye, kReach), 1.0f) << "a clear line to the eye";
    }
    // With the eye pulled in no nearer than the least distance it only comes in along its line.
    glm::vec3 eye(post, 1.5f, 5.0f);
    glm::vec3 lookAt(post, 1.5f, -7.0f);
    game::keepEyeOutOfGateStone(*game, {post, 1.5f, -8.0f}, eye, lookAt, kReach);
    EXPECT_NEAR(eye.x, post, 1e-5f);
    EXPECT_NEAR(eye.y, 1.5f, 1e-5f);
    EXPECT_LT(eye.z, -0.5f);
    EXPECT_EQ(lookAt, glm::vec3(post, 1.5f, -7.0f));

    // Without a portal, or outside the game screen, the eye stays where it is.
    const glm::vec3 focus(post, 1.5f, -5.0f);
    eye = glm::vec3(post, 3.0f, 5.0f);
    game->screen = game::Screen::Title;
    game::keepEyeOutOfGateStone(*game, focus, eye, lookAt, kReach);
    EXPECT_EQ(eye, glm::vec3(post, 3.0f, 5.0f));
    game->screen = game::Screen::InRun;
    game->sim.travel.portalTransition.phase = 0;
    game::keepEyeOutOfGateStone(*game, focus, eye, lookAt, kReach);
    EXPECT_EQ(eye, glm::vec3(post, 3.0f, 5.0f));
}

// The hero stands 4 m before the portal (on its back side) with the camera looking away from it,
// so that the follow eye, 8.5 m back, would stand beyond the plane and look at the hero through
// the portal's back: the span keeps it 0.6 m before the plane, unless the sight line passes
// beside or over the frame, or the eye goes through with a hero on the move. A hero standing in
// the doorway nearer than that has no room behind him; an eye leaving the plane over him keeps
// out to 0.6 m.
TEST_F(PortalCamera, TheFollowSpanKeepsTheEyeBeforeTheFrameOnTheHerosSide) {
    constexpr float kFree = 1e8f;
    const float level = std::cos(0.42f);
    struct Case {
        const char* name;
        void (*setup)(game::Game&);
        glm::vec3 focus;
        float least, most;  // kFree: no limit
    };
    const Case cases[] = {
        {"standing before it", [](game::Game&) {}, {0.0f, 1.4f, -4.0f}, 0.0f, (4.0f - 0.6f) / level},
        {"looking at it",
         [](game::Game& g) { g.frameState.heroCameras[0].yaw = 3.14159265f; },
         {0.0f, 1.4f, -4.0f},
         0.0f,
         kFree},
        {"the sight line beside the post", [](game::Game&) {}, {6.0f, 1.4f, -4.0f}, 0.0f, kFree},
        {"the sight line over the arch",
         [](game::Game& g) { g.frameState.heroCameras[0].pitch = 1.3f; },
         {0.0f, 1.4f, -4.0f},
         0.0f,
         kFree},
        {"right at the plane: no room behind", [](game::Game&) {}, {0.0f, 1.4f, -0.3f}, 0.0f, (0.3f - 0.6f) / level},
        {"in the doorway looking at it: out to the margin",
         [](game::Game& g) { g.frameState.heroCameras[0].yaw = 3.14159265f; },
         {0.0f, 1.4f, -0.3f},
         0.3f / level,
         kFree},
        {"an arrival portal",
         [](game::Game& g) { g.sim.travel.portalTransition.kind = 0; },
         {0.0f, 1.4f, -4.0f},
         0.0f,
         (4.0f - 0.6f) / level},
        {"no portal", [](game::Game& g) { g.sim.travel.portalTransition.phase = 0; }, {0.0f, 1.4f, -4.0f}, 0.0f, kFree},
        {"the eye through ahead of a moving hero",
         [](game::Game& g) {
             g.portalViews.portalEyeRecords[0].passed = 1;
             g.sim.heroes[0].velocity = {0.0f, 3.0f};
         },
         {0.0f, 1.4f, -4.0f},
         0.0f,
         kFree},
        {"the eye through, the hero standing",
         [](game::Game& g) { g.portalViews.portalEyeRecords[0].passed = 1; },
         {0.0f, 1.4f, -4.0f},
         0.0f,
         (4.0f - 0.6f) / level},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        game->sim.heroes[0].velocity = {0.0f, 0.0f};
        c.setup(*game);
        const game::HeroCamera& camera = game->frameState.heroCameras[0];
        const glm::vec3 direction = game::followDirection(camera.yaw, camera.pitch);
        const game::FollowSpan span = game::followSpanAtGates(*game, 0, c.focus, direction, c.focus + 8.5f * direction);
        EXPECT_NEAR(span.least, c.least, 1e-3f);
        if (c.most == kFree)
            EXPECT_GT(span.most, kFree);
        else
            EXPECT_NEAR(span.most, c.most, 1e-3f);
    }
}

// Where the portal leaves no room behind the hero, the eye rises over him: the least pitch that
// leaves an eye kLeastEyeDistance out before the plane.
TEST_F(PortalCamera, TheEyeRisesOverAHeroTheFrameLeavesNoRoomBehind) {
    const game::HeroCamera& camera = game->frameState.heroCameras[0];
    for (const float z : {-3.0f, -1.2f, -0.3f}) {
        SCOPED_TRACE(z);
        const glm::vec3 focus(0.0f, 1.4f, z);
        const glm::vec3 was = focus + 8.5f * game::followDirection(camera.yaw, camera.pitch);
        const game::FollowRoom room = game::followRoomAtGates(*game, 0, focus, camera.yaw, camera.pitch, was);
        EXPECT_LE(room.span.least, game::kLeastEyeDistance);
        EXPECT_LE(game::kLeastEyeDistance, room.span.most);
        const glm::vec3 eye = focus + game::kLeastEyeDistance * game::followDirection(camera.yaw, room.pitch);
        EXPECT_LE(eye.z, -0.6f + 1e-3f) << "before the plane";
        if (room.pitch > camera.pitch) {
            const game::FollowSpan below =
                game::followSpanAtGates(*game, 0, focus, game::followDirection(camera.yaw, room.pitch - 0.02f), was);
            EXPECT_TRUE(below.least > game::kLeastEyeDistance || game::kLeastEyeDistance > below.most)
                << "the least such pitch";
        }
    }
}

// The followed camera closes in within a second and then keeps its eye on the
// hero's side of the portal.
TEST_F(PortalCamera, TheFollowCameraClosesInBeforeThePortal) {
    game::HeroState& hero = game->sim.heroes[0];
    hero.velocity = {0.0f, 0.0f};
    game->frameState.heroDrawPos[0] = hero.position;
    game::HeroCamera& camera = game->frameState.heroCameras[0];
    camera.focus = {hero.position.x, 1.4f, hero.position.y};
    camera.distance = 8.5f;
    const game::PortalFrameGeometry plane = game::portalFrameAt({0.0f, 0.0f}, 0.0f);
    game::CameraShot shot = game::placeHeroCamera(*game, 0, hero.position, 1.0f / 60.0f);
    EXPECT_GT(plane.signedDistance({shot.eye.x, shot.eye.z}), 0.0f) << "beyond the plane at first";
    for (int i = 0; i < 45; ++i) shot = game::placeHeroCamera(*game, 0, hero.position, 1.0f / 60.0f);
    EXPECT_LT(plane.signedDistance({shot.eye.x, shot.eye.z}), -0.5f) << "before it after three quarters of a second";
    EXPECT_GT(glm::distance(shot.eye, camera.focus), 3.0f) << "still behind the hero";
}

}  // namespace
