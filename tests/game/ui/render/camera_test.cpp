// The hero cameras without a GL context: where the party centre lies, the follow and top views
// with their two direction conventions, the eye kept above the ground, frame-rate independent
// smoothing, the shake and its slots, a replay's view turning with the stepped aim, and the menu
// shots settling on their fields of view.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>

#include "engine/math/det_math.h"
#include "game/core/game.h"
#include "game/draw/camera.h"
#include "support/flat_world.h"

namespace {

using game::CameraShot;
using game::Game;
using game::HeroState;
using game::Screen;

// Default tolerance for every component. Comparisons of settled views pass 1e-3 or 2e-3 instead.
constexpr float kEps = 1e-4f;

::testing::AssertionResult near(const glm::vec3& a, const glm::vec3& b, float eps = kEps) {
    // Compares component by component, not by distance: with eps 0.001 an offset of 0.0009 on all
    // three axes passes, though it is about 0.0016 long. A NaN component makes the comparison
    // false, so it fails the test instead of slipping through.
    if (glm::all(glm::lessThanEqual(glm::abs(a - b), glm::vec3(eps)))) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                         << ", " << b.z << ")";
}

// Places hero h's camera frame after frame for the given seconds.
CameraShot settle(Game& g, int hero, glm::vec2 target, float seconds, float dt = 1.0f / 60.0f) {
    CameraShot shot;
    // Rounded, not truncated: 8/30 s divided by 1/240 s may come out just under 64 in floats, and
    // truncation would then lose a frame. Less than half a dt gives no frame at all and a default
    // shot.
    const int frames = static_cast<int>(std::lround(seconds / dt));
    for (int i = 0; i < frames; ++i) {
        // The clock moves by the same dt as the camera, because the shake is a function of
        // renderTime and not of the frame count.
        g.frameState.renderTime += dt;
        shot = game::placeHeroCamera(g, hero, target, dt);
    }
    // Only the last frame's shot comes back. The eased state stays in frameState.heroCameras, so a
    // second call goes on from where the first one stopped.
    return shot;
}

// Flat ground with the screen set to a run, so that placeHeroCamera gives the hero views. The menu
// tests overwrite the screen afterwards. No hero has joined until a test calls joinHero.
class Camera : public testsupport::FlatWorldTest {
protected:
    void SetUp() override {
        FlatWorldTest::SetUp();
        game->screen = Screen::InRun;
    }

    void joinHero(int slot, glm::vec2 at) {
        HeroState& hero = game->sim.heroes[slot];
        hero.joined = true;
        // The current, previous and drawn places are all the same point, so the hero stands still
        // whichever of them is read and however two steps are blended.
        hero.position = hero.prevPosition = at;
        game->frameState.heroDrawPos[slot] = at;
    }
};

// The centre is the mean of the drawn positions of heroes who have joined and still stand. When
// nobody who joined is standing, the downed ones count again, so the centre does not jump to the
// origin when the last hero falls.
TEST_F(Camera, PartyCentreLeavesDownedHeroesOutWhileAnyoneStands) {
    struct Case {
        const char* what;
        bool joined[4];
        bool down[4];
        glm::vec2 centre;
    };
    // Slot 3 has a position even in rows where it has not joined. Counting it by mistake would
    // show: "all standing" would give (-0.5, 0.5) instead of (4/3, 8/3).
    const glm::vec2 drawn[4] = {{0.0f, 0.0f}, {4.0f, 0.0f}, {0.0f, 8.0f}, {-6.0f, -6.0f}};
    // "One down" drops the hero at (0, 8) and averages (0, 0) and (4, 0) to (2, 0). With nobody
    // joined the count is zero, and the result has to be the origin, not a division by zero.
    const Case table[] = {
        {"nobody joined", {false, false, false, false}, {false, false, false, false}, {0.0f, 0.0f}},
        {"all standing", {true, true, true, false}, {false, false, false, false}, {4.0f / 3.0f, 8.0f / 3.0f}},
        {"one down", {true, true, true, false}, {false, false, true, false}, {2.0f, 0.0f}},
        {"down and not joined", {true, false, false, true}, {true, false, false, false}, {-6.0f, -6.0f}},
        {"everyone down", {true, true, false, false}, {true, true, false, false}, {2.0f, 0.0f}},
    };
    for (const Case& c : table) {
        HeroState heroes[4];
        for (int i = 0; i < 4; ++i) {
            heroes[i].joined = c.joined[i];
            heroes[i].down = c.down[i];
        }
        const glm::vec2 centre = game::partyCentre(heroes, drawn);
        EXPECT_NEAR(centre.x, c.centre.x, kEps) << c.what;
        EXPECT_NEAR(centre.y, c.centre.y, kEps) << c.what;
    }
}

TEST_F(Camera, FollowViewLooksAlongTheCameraForwardAndStandsBehind) {
    joinHero(0, {3.0f, -2.0f});
    for (const float yaw : {0.0f, 0.7f, -2.2f, 3.1f}) {
        // A fresh camera for each yaw, so that nothing eased in the previous round can help this
        // one pass.
        game->frameState.heroCameras[0] = game::HeroCamera{};
        game->frameState.heroCameras[0].yaw = yaw;
        // The focus starts where it should stay: the hero's ground position (3, -2) becomes world
        // x and z, and the focus lies 1.4 above the feet.
        game->frameState.heroCameras[0].focus = {3.0f, 1.4f, -2.0f};
        // The target passed here is the origin, yet the focus must stay at the hero: the follow
        // view goes by its own hero and not by the target.
        const CameraShot shot = settle(*game, 0, {0.0f, 0.0f}, 4.0f);
        const glm::vec3 focus = game->frameState.heroCameras[0].focus;
        EXPECT_TRUE(near(focus, {3.0f, 1.4f, -2.0f}, 1e-3f)) << yaw;
        // The camera's forward is (sin, 0, -cos): an entity of this yaw would face the other way.
        const glm::vec3 forward(std::sin(yaw), 0.0f, -std::cos(yaw));
        // The look-at point lies 2 m ahead of the focus. At yaw 0 forward is (0, 0, -1), so a
        // focus of (3, 1.4, -2) gives a look-at of (3, 1.4, -4).
        EXPECT_TRUE(near(shot.lookAt - focus, 2.0f * forward, 1e-3f)) << yaw;
        const glm::vec3 back = shot.eye - focus;
        // The height is dropped before the dot product, so this asks for more than 1 m behind the
        // focus along the ground; an eye merely high above the hero would not pass.
        EXPECT_LT(glm::dot(glm::vec3(back.x, 0.0f, back.z), forward), -1.0f) << "the eye is behind the focus " << yaw;
        EXPECT_NEAR(game->frameState.heroCameras[0].distance, game->frameState.cameraTuning.followDistance, 1e-3f);
        EXPECT_FLOAT_EQ(shot.fov, game->frameState.cameraTuning.followFov);
    }
}

// The stepped aim replaces the yaw only while a replay is playing, has not ended and has made at
// least one step. Each of the other rows breaks one of these conditions and must leave the yaw at
// 0.3.
TEST_F(Camera, DuringAReplayTheViewTurnsWithTheSteppedAim) {
    joinHero(0, {0.0f, 0.0f});
    game::ReplayPlayer& replay = game->replays.replayPlayer;
    game->sim.stepInputs[0].aimAngle = 1.2f;
    struct Case {
        const char* what;
        bool playing;
        bool ended;
        std::uint32_t stepped;
        float yaw;
    };
    const Case table[] = {
        {"live play: the player's own view", false, false, 0, 0.3f},
        {"a replay before its first step", true, false, 0, 0.3f},
        {"a replay that has stepped", true, false, 5, 1.2f},
        {"an ended replay keeps its last view", true, true, 5, 0.3f},
    };
    for (const Case& c : table) {
        replay.playing = c.playing;
        replay.ended = c.ended;
        replay.stepCounter = c.stepped;
        // Written again for each row, since the row that has stepped overwrites it with 1.2.
        game->frameState.heroCameras[0].yaw = 0.3f;
        game::placeHeroCamera(*game, 0, {0.0f, 0.0f}, 1.0f / 60.0f);
        // Exact equality after a single frame: the aim has to be taken over whole, without easing
        // towards it.
        EXPECT_EQ(game->frameState.heroCameras[0].yaw, c.yaw) << c.what;
    }
}

TEST_F(Camera, FollowEyeStaysAboveTheGroundAtTheLowestPitch) {
    joinHero(0, {0.0f, 0.0f});
    struct Case {
        const char* what;
        float pitch;
        float heroHeight;
        float minEyeY;
    };
    const Case table[] = {
        {"lowest pitch on flat ground", -0.15f, 0.0f, 0.4f},
        {"lowest pitch, hero on a prop top", -0.15f, 1.2f, 0.4f},
        {"highest pitch", 1.35f, 0.0f, 7.0f},
    };
    for (const Case& c : table) {
        game->frameState.heroCameras[0] = game::HeroCamera{};
        game->frameState.heroCameras[0].pitch = c.pitch;
        // Both heights are set, so blending between steps cannot put the hero somewhere between 0
        // and 1.2.
        game->sim.heroes[0].height = game->sim.heroes[0].prevHeight = c.heroHeight;
        const CameraShot shot = settle(*game, 0, {0.0f, 0.0f}, 5.0f);
        EXPECT_GE(shot.eye.y, c.minEyeY - kEps) << c.what;
    }
    // A steep hill behind the hero lifts the eye with it.
    game->sim.world.terrain.flat = 0;
    game->frameState.heroCameras[0] = game::HeroCamera{};
    game->frameState.heroCameras[0].pitch = -0.15f;
    const CameraShot shot = settle(*game, 0, {0.0f, 0.0f}, 5.0f);
    // The 0.4 m is measured from the ground below the eye, not below the hero, because on a slope
    // the two differ.
    EXPECT_GE(shot.eye.y, game->groundHeight({shot.eye.x, shot.eye.z}) + 0.4f - kEps);
}

// No hero joins here: the top view centres on the target it is given, and its focus lies at height
// 0, not at 1.4 as in the follow view.
TEST_F(Camera, TopViewCentresOnTheTargetAtItsTuning) {
    game->frameState.heroCameras[0].topView = 1;
    game->frameState.heroCameras[0].yaw = 0.5f;
    const CameraShot shot = settle(*game, 0, {0.0f, 0.0f}, 5.0f);
    EXPECT_TRUE(near(game->frameState.heroCameras[0].focus, {0.0f, 0.0f, 0.0f}, 1e-3f));
    const float a = game->frameState.cameraTuning.topAngle * 3.14159265f / 180.0f;
    const float d = std::cos(a) * game->frameState.cameraTuning.topDistance;
    // The eye sits on a sphere of radius topDistance round the target. At yaw 0 it is at (0, sin
    // a, cos a) times that distance, on the +z side, because the camera's forward is -z; the yaw
    // then turns it about the vertical axis.
    const glm::vec3 eye(-d * std::sin(0.5f), std::sin(a) * game->frameState.cameraTuning.topDistance, d * std::cos(0.5f));
    EXPECT_TRUE(near(shot.eye, eye, 2e-3f));
    EXPECT_TRUE(near(shot.lookAt, {0.0f, 0.0f, 0.0f}, 1e-3f));
    EXPECT_FLOAT_EQ(shot.fov, 35.0f);
}

// The same 8/30 s is run as 8 long frames and as 64 short ones. A plain factor of rate times dt
// per frame would end at x of about 9.93 and 9.79; the exponential form gives about 9.76 for both.
TEST_F(Camera, SmoothingDoesNotDependOnTheFrameRate) {
    joinHero(0, {10.0f, 0.0f});
    game->frameState.heroCameras[0].focus = glm::vec3(0.0f);
    settle(*game, 0, {0.0f, 0.0f}, 8.0f / 30.0f, 1.0f / 30.0f);
    const glm::vec3 slow = game->frameState.heroCameras[0].focus;
    game->frameState.heroCameras[0].focus = glm::vec3(0.0f);
    settle(*game, 0, {0.0f, 0.0f}, 8.0f / 30.0f, 1.0f / 240.0f);
    const glm::vec3 fast = game->frameState.heroCameras[0].focus;
    EXPECT_TRUE(near(slow, fast, 2e-3f));
    // 8/30 s at rate 14 covers 1 - e^(-14 x 8/30) of the way across, at rate 6 upward.
    EXPECT_NEAR(slow.x, 10.0f * (1.0f - std::exp(-14.0f * 8.0f / 30.0f)), 1e-3f);
    // The height eases more slowly than the ground position: after the same time y is at about
    // 1.12 of 1.4, which is 80 percent, while x has covered about 98 percent.
    EXPECT_NEAR(slow.y, 1.4f * (1.0f - std::exp(-6.0f * 8.0f / 30.0f)), 1e-3f);
}

// Slot -1 shakes all four cameras and slots 0 to 3 just their own. Any higher slot must be dropped
// before it indexes the four cameras. Amounts add up to at most 1: five times 0.4 gives 1, not 2.
TEST_F(Camera, ShakeClampsAndReachesOnlyItsSlots) {
    struct Case {
        const char* what;
        int slot;
        float amount;
        int times;
        float expected[4];
    };
    const Case table[] = {
        {"all four", -1, 0.8f, 1, {0.8f, 0.8f, 0.8f, 0.8f}},
        {"one slot", 2, 0.3f, 1, {0.0f, 0.0f, 0.3f, 0.0f}},
        {"never above 1", 1, 0.4f, 5, {0.0f, 1.0f, 0.0f, 0.0f}},
        {"slot 4 adds nothing", 4, 0.5f, 1, {0.0f, 0.0f, 0.0f, 0.0f}},
        {"slot 99 adds nothing", 99, 0.5f, 1, {0.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : table) {
        // Shakes accumulate, so trauma left from the previous row would be added to this one.
        for (game::HeroCamera& camera : game->frameState.heroCameras) camera.trauma = 0.0f;
        for (int i = 0; i < c.times; ++i) game->addCameraShake(c.slot, c.amount);
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(game->frameState.heroCameras[i].trauma, c.expected[i]) << c.what << " " << i;
    }
}

TEST_F(Camera, ShakeMovesTheEyeByItsScaleAndTheLookAtByHalf) {
    EXPECT_EQ(game::cameraShakeOffset(1.0f, 0.0f, 3.7f, false), glm::vec3(0.0f));
    EXPECT_EQ(game::cameraShakeOffset(0.0f, 2.0f, 3.7f, true), glm::vec3(0.0f));
    const glm::vec3 follow = game::cameraShakeOffset(0.5f, 1.0f, 3.7f, false);
    const glm::vec3 top = game::cameraShakeOffset(0.5f, 1.0f, 3.7f, true);
    EXPECT_GT(glm::length(follow), 0.0f);
    // The two views shake in the same direction at the same moment and differ just in amplitude,
    // 0.6 against 0.25, so the top offset is 2.4 times the follow offset.
    EXPECT_TRUE(near(top, follow * (0.6f / 0.25f)));
    EXPECT_TRUE(near(game::cameraShakeOffset(0.5f, 2.0f, 3.7f, false), 2.0f * follow));

    joinHero(0, {0.0f, 0.0f});
    game->frameState.renderTime = 3.7f;
    // A dt of 0 keeps the easing and the trauma from moving on, so the calm and the shaken shot
    // differ by the shake alone. The clock stays at 3.7 to match the offsets computed above.
    const CameraShot calm = game::placeHeroCamera(*game, 0, {0.0f, 0.0f}, 0.0f);
    game->frameState.heroCameras[0].trauma = 0.5f;
    const CameraShot shaken = game::placeHeroCamera(*game, 0, {0.0f, 0.0f}, 0.0f);
    EXPECT_TRUE(near(shaken.eye - calm.eye, follow));
    // The look-at point moves by half of what the eye does, so a shake turns the view a little as
    // well as shifting it.
    EXPECT_TRUE(near(shaken.lookAt - calm.lookAt, 0.5f * follow));
    game->frameState.shakeScale = 0.0f;
    const CameraShot off = game::placeHeroCamera(*game, 0, {0.0f, 0.0f}, 0.0f);
    EXPECT_TRUE(near(off.eye, calm.eye));
}

TEST_F(Camera, MenuShotsSettleOnTheirFieldsOfView) {
    joinHero(0, {0.0f, 0.0f});
    struct Case {
        const char* what;
        Screen screen;
        bool lookEditor;
        bool petLook;
        float fov;
    };
    const Case table[] = {
        {"title: the wide swaying shot", Screen::Title, false, false, 52.0f},
        {"hero screen: the close shot", Screen::HeroSelect, false, false, 50.0f},
        {"look editor: the face shot", Screen::HeroSelect, true, false, 42.0f},
        {"pets screen look page: the dog", Screen::Pets, false, true, 42.0f},
        {"back to the title", Screen::Title, false, false, 52.0f},
    };
    // The pets row needs a dog to aim at. It stands away from the hero.
    game->sim.heroes[0].dog.active = true;
    game->sim.heroes[0].dog.position = {1.5f, 0.5f};
    for (const Case& c : table) {
        game->screen = c.screen;
        game->menus.lookEditorOpen = c.lookEditor;
        game->menus.petLookEditorOpen = c.petLook;
        // The camera is not reset between rows: each shot starts from the one before, so 8 s must
        // be enough to ease from one menu view to the next, in both directions.
        const CameraShot shot = settle(*game, 0, {0.0f, 0.0f}, 8.0f);
        EXPECT_NEAR(shot.fov, c.fov, 0.01f) << c.what;
        EXPECT_GE(shot.eye.y, 0.3f) << c.what;
    }
    // The look editor's orbit springs back to the front.
    game->screen = Screen::HeroSelect;
    // The last row left both editors closed, so the orbit angle has to return to 0 on the plain
    // hero screen.
    game->frameState.lookOrbitYaw = 1.2f;
    settle(*game, 0, {0.0f, 0.0f}, 3.0f);
    EXPECT_NEAR(game->frameState.lookOrbitYaw, 0.0f, 1e-3f);
}

// Both shots are taken with the editor open. The second goes on from the first, and just the
// edited part changes between them.
TEST_F(Camera, FaceShotMovesInWhenAHeadPartIsEdited) {
    joinHero(0, {0.0f, 0.0f});
    game->screen = Screen::HeroSelect;
    game->menus.lookEditorOpen = true;
    const CameraShot body = settle(*game, 0, {0.0f, 0.0f}, 6.0f);
    game->frameState.lookHeadPart = 1;
    const CameraShot face = settle(*game, 0, {0.0f, 0.0f}, 6.0f);
    // Eye to look-at rather than eye to hero, so the comparison holds although the two shots aim
    // at different heights.
    const float bodyDistance = glm::length(body.eye - body.lookAt);
    const float faceDistance = glm::length(face.eye - face.lookAt);
    EXPECT_LT(faceDistance, bodyDistance);
    EXPECT_GT(face.lookAt.y, body.lookAt.y) << "the face shot aims higher, at the head";
}

}  // namespace
