// A hero walks through every kind of gate, both ways, frame by frame as the engine runs them: at
// 60 frames a second, and at 4, where a frame takes the most steps the engine gives one (five).
// After each frame the test reads what the frame's view is set to draw. The view may show the far
// side of a gate (the world behind the transition portal, or the partner place of an islet gate)
// only while the hero is seen through that gate's opening or stands in it; once the hero stands
// still, it must be back on the hero's own side within a second; and a top view, which looks down
// on the hero from far above every gate, always shows his side and is never pulled down to him.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include "engine/runner/frame_steps.h"
#include "game/core/game.h"
#include "game/core/stage_flow.h"
#include "game/draw/camera.h"
#include "game/town/town_helpers.h"
#include "game/town/travel/portal_geometry.h"
#include "game/ui/render/view_camera.h"
#include "support/progress_save_switch.h"

namespace {

using game::Game;

constexpr float kStep = 1.0f / 60.0f;
constexpr float kFast = 1.0f / 60.0f;  // frame times: one step a frame...
constexpr float kSlow = 0.25f;         // ...and five
constexpr float kStandFrameTime = 1.0f;  // a hero standing this long (and the game time below)...
constexpr float kStandGameTime = 0.5f;   // ...is seen from his own side
constexpr float kOpeningMargin = 0.3f;

glm::vec2 facingOf(float yaw) { return {std::sin(yaw), std::cos(yaw)}; }

// Whether the segment from a to b crosses the frame's plane inside its arched opening (with a
// margin), a on one side and b on the other.
bool throughOpening(const engine::PortalFrame& frame, const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 p = frame.toLocal(a);
    const glm::vec3 q = frame.toLocal(b);
    if ((p.z >= 0.0f) == (q.z >= 0.0f)) return false;
    const float t = p.z / (p.z - q.z);
    const float x = p.x + t * (q.x - p.x);
    const float y = p.y + t * (q.y - p.y);
    const float hx = frame.halfSize.x + kOpeningMargin;
    const float hy = frame.halfSize.y + kOpeningMargin;
    const float arch = frame.halfSize.y - frame.halfSize.x;
    return std::abs(x) <= hx && y >= -hy && (y <= arch || x * x + (y - arch) * (y - arch) <= hx * hx);
}

// Where a leg starts and which way it walks: placed there facing the way (or, on foot, walked
// there from wherever the last leg ended), then through the gate.
struct Approach {
    glm::vec2 at{0.0f};
    glm::vec2 along{0.0f};
    bool onFoot = false;
};

// One leg of a trip: what the world does first, how long the hero then stands and which
// transition that must have opened (-1: none checked), where he sets off, what says he got
// through, and how long he walks on and then stands (game seconds).
struct Leg {
    std::string where;
    std::function<void(Game&)> setUp;
    float wait = 0.0f;
    int opened = -1;
    std::function<Approach(Game&)> approach;
    bool (*through)(const Game&) = nullptr;
    float on = 0.0f;
    float stand = 0.0f;
};

// A trip: a run that starts on stage 1 or in the market town, and its legs.
struct Trip {
    std::string name;
    bool inTown = false;
    std::vector<Leg> legs;
};

bool inTheTown(const Game& g) { return g.sim.world.inTown != 0; }
bool outOfTheTown(const Game& g) { return g.sim.world.inTown == 0; }
bool onStageOne(const Game& g) { return g.sim.world.inTown == 0 && g.sim.world.stage == 1; }
bool onTheForge(const Game& g) { return g.sim.world.terrain.isleAt(g.sim.heroes[0].position) == 0; }
bool offTheForge(const Game& g) { return g.sim.world.terrain.isleAt(g.sim.heroes[0].position) != 0; }
bool onTheIsland(const Game& g) { return g.sim.world.terrain.isleAt(g.sim.heroes[0].position) == 4; }
bool offTheIsland(const Game& g) { return g.sim.world.terrain.isleAt(g.sim.heroes[0].position) != 4; }

void clearEnemies(Game& g) { g.sim.enemies.clear(); }

constexpr int kTownToWaitingRun = static_cast<int>(game::TransitionKind::TownToWaitingRun);

// Five metres before a gate on the side a direction leaves from, walking that way.
Approach before(glm::vec2 gate, glm::vec2 along) { return {gate - 5.0f * along, along, false}; }

// The way through stage 1's gate 0 (from the side it faces, or from behind).
Approach stageGate(const Game& g, bool fromBehind) {
    const game::StageGate& gate = g.sim.world.stageGates.at(0);
    return before(gate.position, -facingOf(gate.yaw) * (fromBehind ? -1.0f : 1.0f));
}

// The way through the open transition portal, into the side it faces.
Approach throughTransition(const Game& g, glm::vec2 at) {
    return before(at, -facingOf(g.sim.travel.portalTransition.yaw));
}

game::IsletPortal isletPortal(const Game& g, std::size_t i) { return g.buildIsletPortals().at(i); }

// Stage 1's gate to the town, then, once the portal there has turned into the way back, through
// it again to the run.
Trip gateToTownAndBack(bool fromBehind) {
    const std::string side = fromBehind ? ", from behind" : "";
    return {"stage gate to the town and back" + side,
            false,
            {{"stage gate to the town" + side,
              [](Game& g) {
                  g.sim.enemies.clear();
                  EXPECT_EQ(g.sim.travel.openGateIndex, 0);
              },
              0.0f, -1, [fromBehind](Game& g) { return stageGate(g, fromBehind); }, inTheTown, 0.5f, 1.5f},
             {"return portal to the run", nullptr, 1.0f, kTownToWaitingRun,
              [](Game& g) { return throughTransition(g, game::townPortalPosition()); }, outOfTheTown, 0.5f, 1.5f}}};
}

std::vector<Trip> trips() {
    return {
        gateToTownAndBack(false),
        gateToTownAndBack(true),
        // The town's own portal leads to stage 1; the stage's exit portal back to the town.
        {"the expedition portals",
         true,
         {{"town portal to the next stage", nullptr, 1.5f, static_cast<int>(game::TransitionKind::TownToNextStage),
           [](Game& g) { return throughTransition(g, game::townPortalPosition()); }, onStageOne, 0.5f, 1.5f},
          {"exit portal to the town",
           [](Game& g) {
               g.sim.enemies.clear();
               g.sim.world.teleporterState = static_cast<std::uint8_t>(game::TeleporterState::PortalOpen);
               g.sim.world.exitPortalPos = {30.0f, 40.0f};
               g.sim.world.exitPortalYaw = 0.6f;
           },
           3.0f, static_cast<int>(game::TransitionKind::StageToTown),
           [](Game& g) { return throughTransition(g, g.sim.travel.portalTransition.position); }, inTheTown, 0.5f,
           1.5f}}},
        // From the square toward the forge and back.
        {"an islet gate and back",
         true,
         {{"square gate to the forge", nullptr, 0.0f, -1,
           [](Game& g) { return before(isletPortal(g, 0).position, -facingOf(isletPortal(g, 0).yaw)); }, onTheForge,
           0.3f, 1.5f},
          {"forge gate to the square", nullptr, 0.0f, -1,
           [](Game& g) {
               const glm::vec2 back = facingOf(isletPortal(g, 0).yaw);
               return Approach{isletPortal(g, 1).position + 5.0f * facingOf(isletPortal(g, 1).yaw), back, false};
           },
           offTheForge, 0.3f, 1.5f}}},
        // From the town's rim to the player's island and back, stopping right after each gate.
        {"the player's island and back",
         true,
         {{"rim gate to the island", nullptr, 0.0f, -1,
           [](Game& g) { return before(isletPortal(g, 8).position, -facingOf(isletPortal(g, 8).yaw)); }, onTheIsland,
           0.1f, 2.0f},
          {"island gate to the town", nullptr, 0.0f, -1,
           [](Game& g) { return before(isletPortal(g, 9).position, -facingOf(isletPortal(g, 9).yaw)); }, offTheIsland,
           0.1f, 2.0f}}},
        // Through the stage gate to the town, out to the player's island and back through its
        // gate, then on foot from there to the way back to the run and through it.
        {"from the island gate to the way back to the run",
         false,
         {{"stage gate to the town", clearEnemies, 0.0f, -1, [](Game& g) { return stageGate(g, false); }, inTheTown,
           0.5f, 1.0f},
          {"rim gate to the island while the run waits", nullptr, 1.0f, -1,
           [](Game& g) { return before(isletPortal(g, 8).position, -facingOf(isletPortal(g, 8).yaw)); }, onTheIsland,
           0.1f, 1.0f},
          {"island gate to the town while the run waits", nullptr, 0.0f, -1,
           [](Game& g) { return before(isletPortal(g, 9).position, -facingOf(isletPortal(g, 9).yaw)); }, offTheIsland,
           0.5f, 0.5f},
          {"from the island gate to the way back to the run", nullptr, 0.0f, kTownToWaitingRun,
           [](Game& g) {
               const glm::vec2 m = facingOf(g.sim.travel.portalTransition.yaw);
               return Approach{game::townPortalPosition() + 5.0f * m, -m, true};
           },
           outOfTheTown, 0.5f, 1.0f}}},
    };
}

class GateWalk : public ::testing::Test {
protected:
    // A run on stage 1 (its gate portal stands at gate 0 once the first steps ran), or a run that
    // starts in the market town.
    void start(bool inTown) {
        game = std::make_unique<Game>();
        game->gpu.propModels[static_cast<std::size_t>(game::PropKind::BlacksmithStall)].indexCount = 36;
        game->sim.requestedSeed = 626262;
        if (inTown) {
            game->startTownRun();
        } else {
            game->startRun();
        }
        accumulator = 0.0;
        walkFor({0.0f, 0.0f}, kFast, 0.5f);
    }

    // The hero at a ground point facing a direction, the camera behind him.
    void place(glm::vec2 at, glm::vec2 facing) {
        game::HeroState& hero = game->sim.heroes[0];
        hero.position = hero.prevPosition = at;
        hero.height = hero.prevHeight = hero.floorHeight = game->groundHeight(at);
        hero.velocity = {0.0f, 0.0f};
        hero.facing = facing;
        game::HeroCamera& camera = game->frameState.heroCameras[0];
        camera.yaw = game::cameraYawAlong(facing);
        camera.focus = {at.x, hero.height + 1.4f, at.y};
        for (int i = 0; i < 2; ++i) frame({0.0f, 0.0f}, kFast);
    }

    // One frame as the engine runs it: the frame update, the steps the frame time allows, then
    // the view's camera. The hero walks along a ground direction (zero: he stands). Returns the
    // game time it took.
    float frame(glm::vec2 along, float dt) {
        Game& g = *game;
        const float yaw = g.frameState.heroCameras[0].yaw;
        const float c = std::cos(yaw);
        const float s = std::sin(yaw);
        g.commandLatch.input.move = {along.x * c + along.y * s, along.x * s - along.y * c};
        g.frameUpdate(g.commandLatch.input, dt);
        const engine::StepResult steps = engine::runFixedSteps(accumulator, dt, kStep, 5, [&] {
            g.sim.heroes[0].invulnerable = 5.0f;
            g.fixedStep(kStep, g.commandLatch.input);
            if (g.sim.simMode == game::SimMode::LevelUpChoice && g.sim.levelUp.levelUpOffers[0].open)
                g.applyLevelUpChoice(0, &g.sim.levelUp.levelUpOffers[0].offers[0]);
            return false;
        });
        const float stepped = static_cast<float>(steps.count) * kStep;
        game::interpolateHeroes(g, engine::interpolationAlpha(accumulator, kStep));
        const game::ViewCamera view =
            game::placeViewCamera(g, 0, game::partyCentre(g.sim.heroes, g.frameState.heroDrawPos), 16.0f / 9.0f, dt);
        // A camera turned by hand moves the eye: only a still hero under a still camera counts.
        const bool stands = along == glm::vec2(0.0f) && !turning;
        standingFrameTime = stands ? standingFrameTime + dt : 0.0f;
        standingGameTime = stands ? standingGameTime + stepped : 0.0f;
        check(view);
        return stepped;
    }

    // The walking direction, in the camera's terms that frame() takes, of a ground direction.
    glm::vec2 alongCamera(glm::vec2 world) const {
        const float yaw = game->frameState.heroCameras[0].yaw;
        const float c = std::cos(yaw);
        const float s = std::sin(yaw);
        return {world.x * c + world.y * s, world.x * s - world.y * c};
    }

    // Frames for a stretch of game time.
    void walkFor(glm::vec2 along, float dt, float gameSeconds) {
        for (float t = 0.0f; t < gameSeconds;) t += frame(along, dt);
    }

    // Walks along a direction until the test says stop (or a time runs out), then on for a
    // while, then stands (both in game time).
    template <typename Until>
    void walkThrough(glm::vec2 along, float dt, Until until, float on, float stand) {
        for (float t = 0.0f; t < 8.0f && !until(*game);) t += frame(along, dt);
        EXPECT_TRUE(until(*game)) << where << ": the hero did not get through";
        walkFor(along, dt, on);
        walkFor({0.0f, 0.0f}, dt, stand);
    }

    // What the frame's view is set to draw, against the hero.
    void check(const game::ViewCamera& view) {
        const Game& g = *game;
        const game::HeroState& hero = g.sim.heroes[0];
        const glm::vec2 drawn = g.frameState.heroDrawPos[0];
        const glm::vec3 head(drawn.x, game::heroDrawHeight(hero, g.frameState.renderAlpha) + 1.4f, drawn.y);
        const bool carried = g.townViews.islets.eyeThroughPortal[0] != 0;
        std::string fault;
        if (view.beyondPortal) {
            // A hero standing in the portal's opening is drawn on its far side as well.
            const game::PortalTransition& portal = g.sim.travel.portalTransition;
            const game::PortalFrameGeometry plane = game::portalFrameAt(portal.position, portal.yaw);
            const bool inOpening = std::abs(plane.signedDistance(drawn)) <= hero.radius + 0.6f &&
                                   std::abs(plane.lateralOffset(drawn)) <= hero.radius + game::kPortalHalfWidth + 0.3f;
            const glm::vec3 eye(glm::inverse(view.farSide) * glm::vec4(view.eye, 1.0f));
            if (!inOpening && !throughOpening(game::transitionPortalFrame(g, 0, true), head, eye))
                fault = "shows the world behind the portal without the hero in its opening";
        } else if (carried) {
            const glm::vec3 eye(glm::inverse(g.townViews.islets.eyeTransform) * glm::vec4(view.eye, 1.0f));
            if (!throughOpening(g.townViews.islets.eyeFrame, head, eye))
                fault = "shows the far side of an islet gate without the hero in its opening";
        }
        if (fault.empty() && standingFrameTime > kStandFrameTime && standingGameTime > kStandGameTime &&
            (view.beyondPortal || carried))
            fault = "still on the far side of a gate while the hero stands";
        if (fault.empty() && g.frameState.heroCameras[0].topView != 0 &&
            (view.beyondPortal || carried || glm::length(view.eye - view.lookAt) < 0.5f * g.frameState.cameraTuning.topDistance))
            fault = "the top view left the hero's side or came down to him";
        if (!fault.empty() && failures.size() < 3)
            failures.push_back(where + ": " + fault + " (hero at " + std::to_string(hero.position.x) + ", " +
                               std::to_string(hero.position.y) + ")");
    }

    void expectNoFailures(float dt) {
        for (const std::string& f : failures) ADD_FAILURE() << f << (dt == kSlow ? ", 4 frames a second" : "");
        failures.clear();
    }

    // Walks a trip's legs in order, then reports what its frames showed wrongly.
    void walkTrip(const Trip& trip, float dt) {
        start(trip.inTown);
        for (const Leg& leg : trip.legs) {
            where = leg.where;
            if (leg.setUp) leg.setUp(*game);
            walkFor({0.0f, 0.0f}, dt, leg.wait);
            if (leg.opened >= 0) {
                ASSERT_EQ(game->sim.travel.portalTransition.kind, static_cast<std::uint8_t>(leg.opened)) << where;
            }
            const Approach a = leg.approach(*game);
            if (a.onFoot) {
                for (float t = 0.0f; t < 20.0f && glm::length(a.at - game->sim.heroes[0].position) > 1.0f;)
                    t += frame(alongCamera(glm::normalize(a.at - game->sim.heroes[0].position)), dt);
                walkThrough(alongCamera(a.along), dt, leg.through, leg.on, leg.stand);
            } else {
                place(a.at, a.along);
                walkThrough(a.along, dt, leg.through, leg.on, leg.stand);
            }
        }
        expectNoFailures(dt);
    }

    std::unique_ptr<Game> game;
    testsupport::ProgressSaveSwitch saves{false};
    double accumulator = 0.0;
    float standingFrameTime = 0.0f;
    float standingGameTime = 0.0f;
    bool turning = false;
    std::string where;
    std::vector<std::string> failures;
};

// Every trip, at both frame rates.
TEST_F(GateWalk, EveryTripThroughItsGates) {
    for (const Trip& trip : trips())
        for (const float dt : {kFast, kSlow}) {
            SCOPED_TRACE(trip.name);
            walkTrip(trip, dt);
        }
}

// Back in the town, the hero stands before the way back to the run, beside its post, while the
// camera is turned round him by hand: the eye sweeps through the portal's plane and past its frame.
TEST_F(GateWalk, TheCameraTurnedRoundAHeroBesideTheWayBack) {
    for (const float dt : {kFast, kSlow}) {
        walkTrip(gateToTownAndBack(false), dt);  // leaves the run waiting at gate 0 and the party on stage 1
        Game& g = *game;
        where = "gate to the town again";
        const game::StageGate gate = g.sim.world.stageGates[0];
        const glm::vec2 n = facingOf(gate.yaw);
        walkFor({0.0f, 0.0f}, dt, 2.0f);
        place(gate.position + 5.0f * n, -n);
        walkThrough(-n, dt, [](const Game& gm) { return gm.sim.world.inTown != 0; }, 0.5f, 1.0f);
        walkFor({0.0f, 0.0f}, dt, 1.0f);
        where = "camera turned round a hero beside the way back";
        const game::PortalFrameGeometry plane =
            game::portalFrameAt(g.sim.travel.portalTransition.position, g.sim.travel.portalTransition.yaw);
        place(plane.position + 2.0f * plane.normal + 3.0f * plane.lateral, -plane.normal);
        turning = true;
        for (float turned = 0.0f; turned < 6.3f;) {
            const float step = std::min(2.0f * dt, 0.4f);
            g.frameState.heroCameras[0].yaw += step;
            turned += step;
            frame({0.0f, 0.0f}, dt);
        }
        turning = false;
        walkFor({0.0f, 0.0f}, dt, 1.5f);
        expectNoFailures(dt);
    }
}

// The top view switched on before the gate with the camera looking past a post at the hero, who
// then walks through the gate.
TEST_F(GateWalk, TheTopViewAtTheStageGate) {
    for (const float dt : {kFast, kSlow}) {
        start(false);
        Game& g = *game;
        g.sim.enemies.clear();
        const game::StageGate gate = g.sim.world.stageGates[0];
        const game::PortalFrameGeometry plane = game::portalFrameAt(gate.position, gate.yaw);
        where = "top view at the stage gate";
        const glm::vec2 at = gate.position + 3.0f * plane.normal + 2.0f * plane.lateral;
        place(at, -plane.normal);
        const glm::vec2 post = gate.position + game::kPortalPostOffset * plane.lateral;
        g.frameState.heroCameras[0].yaw = game::cameraYawAlong(glm::normalize(at - post));
        walkFor({0.0f, 0.0f}, dt, 0.1f);
        g.frameState.heroCameras[0].topView = 1;
        walkFor({0.0f, 0.0f}, dt, 0.5f);
        walkThrough(-plane.normal, dt, [](const Game& gm) { return gm.sim.world.inTown != 0; }, 0.5f, 1.0f);
        expectNoFailures(dt);
    }
}

}  // namespace
