// A hero walks through every kind of gate, both ways, frame by frame as the engine runs them:
// straight through and at 30 and 60 degrees to the gate (the camera looking straight through, as a
// player holding a diagonal does), stopping 0, 0.5 and 1 m past the gate, standing, then walking
// on; at 60 frames a second, at 4 and at 1, where a frame takes the most steps the engine gives
// one (five); with the follow camera and with the top view. After each frame the test measures
// what the frame's camera is set to draw, against the stone of every gate as the game draws it:
// - the eye keeps far enough from the hero's head for the near plane to leave him whole;
// - the eye is never inside a gate's posts, arch or footings;
// - the view shows the far side of a gate (the world behind the transition portal, or the
//   partner place of an islet gate) only while the hero is seen through that gate's opening;
//   once the hero stands it is back on his side within a second, and it does not go back through
//   the gate as he walks on;
// - a top view stays on the hero's side, is never pulled down to him, and nothing of a gate it
//   draws (stone or picture) stands between its eye and the hero.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include "engine/gfx/portal.h"
#include "engine/runner/frame_steps.h"
#include "game/core/game.h"
#include "game/core/stage_flow.h"
#include "game/draw/camera.h"
#include "game/town/town_helpers.h"
#include "game/town/travel/gate_sight.h"
#include "game/town/travel/gate_solids.h"
#include "game/town/travel/portal_geometry.h"
#include "game/ui/render/view_camera.h"
#include "support/progress_save_switch.h"

namespace {

using game::Game;

constexpr float kPi = 3.14159265358979f;
constexpr float kStep = 1.0f / 60.0f;
constexpr float kAspect = 16.0f / 9.0f;
constexpr float kStandFrameTime = 1.0f;  // a hero standing this long (and the game time below)...
constexpr float kStandGameTime = 0.5f;   // ...is seen from his own side
constexpr float kOpeningMargin = 0.3f;
// The near plane leaves the hero whole while no part of him lies nearer to the eye than the near
// plane's corners: his helmet, shoulders and what he carries on his back lie within 0.7 m of his
// head, and the corners of the 0.3 m near plane of a 60 degree view at 16:9 lie 0.46 m from the eye.
constexpr float kHeroAroundHead = 0.7f;
const float kNearReach = engine::nearPlaneCornerDistance(60.0f * kPi / 180.0f, kAspect, 0.3f);
const float kLeastHeadDistance = kHeroAroundHead + kNearReach;

struct FrameRate {
    const char* name;
    float dt;
};
const FrameRate kFrameRates[] = {{"60 FPS", 1.0f / 60.0f}, {"4 FPS", 0.25f}, {"1 FPS", 1.0f}};
const float kAngles[] = {0.0f, 30.0f, 60.0f};
const float kStops[] = {0.0f, 0.5f, 1.0f};

glm::vec2 facingOf(float yaw) { return {std::sin(yaw), std::cos(yaw)}; }
glm::vec2 turned(glm::vec2 v, float degrees) {
    const float a = degrees * kPi / 180.0f;
    return {v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a)};
}

// Whether the segment from a to b crosses the frame's plane inside its arched opening grown by a
// margin, a on one side and b on the other.
bool throughOpening(const engine::PortalFrame& frame, const glm::vec3& a, const glm::vec3& b, float margin) {
    const glm::vec3 p = frame.toLocal(a);
    const glm::vec3 q = frame.toLocal(b);
    if ((p.z >= 0.0f) == (q.z >= 0.0f)) return false;
    const float t = p.z / (p.z - q.z);
    const float x = p.x + t * (q.x - p.x);
    const float y = p.y + t * (q.y - p.y);
    const float hx = frame.halfSize.x + margin;
    const float hy = frame.halfSize.y + margin;
    const float arch = frame.halfSize.y - frame.halfSize.x;
    return std::abs(x) <= hx && y >= -hy && (y <= arch || x * x + (y - arch) * (y - arch) <= hx * hx);
}

// Whether the segment from a to b passes through the frame's stone: walked in steps of 3 cm over
// the part of it that lies in the box round all of the stone.
bool throughStone(const game::GateFrame& frame, const glm::vec3& a, const glm::vec3& b) {
    const glm::mat4 toFrame = glm::inverse(frame.toWorld);
    const glm::vec3 p(toFrame * glm::vec4(a, 1.0f));
    const glm::vec3 d = glm::vec3(toFrame * glm::vec4(b, 1.0f)) - p;
    glm::vec3 low(1e9f);
    glm::vec3 high(-1e9f);
    for (const game::GatePiece& piece : *frame.pieces) {
        const float reach = std::max(piece.half.x, piece.half.y);
        low = glm::min(low, frame.size * (piece.centre - glm::vec3(reach, reach, piece.half.z)));
        high = glm::max(high, frame.size * (piece.centre + glm::vec3(reach, reach, piece.half.z)));
    }
    float enter = 0.0f;
    float leave = 1.0f;
    for (int k = 0; k < 3; ++k) {
        if (std::abs(d[k]) < 1e-9f) {
            if (p[k] < low[k] || p[k] > high[k]) return false;
            continue;
        }
        const float t0 = (low[k] - p[k]) / d[k];
        const float t1 = (high[k] - p[k]) / d[k];
        enter = std::max(enter, std::min(t0, t1));
        leave = std::min(leave, std::max(t0, t1));
    }
    if (enter > leave) return false;
    const int steps = std::max(1, static_cast<int>((leave - enter) * glm::length(b - a) / 0.03f));
    for (int i = 0; i <= steps; ++i) {
        const float t = enter + (leave - enter) * static_cast<float>(i) / static_cast<float>(steps);
        if (game::insideGateStone(frame, a + (b - a) * t, 0.0f)) return true;
    }
    return false;
}

// Where a leg crosses its gate: the middle of the gate on the ground and the way straight through.
struct Approach {
    glm::vec2 at{0.0f};
    glm::vec2 through{0.0f};
    bool onFoot = false;  // walked to from wherever the last leg ended, instead of placed there
};

// One leg of a trip: what the world does first, how long the hero then stands and which
// transition that must have opened (-1: none checked), where he crosses, and what says he got
// through.
struct Leg {
    std::string where;
    std::function<void(Game&)> setUp;
    float wait = 0.0f;
    int opened = -1;
    std::function<Approach(Game&)> approach;
    bool (*through)(const Game&) = nullptr;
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

// Straight through a gate from the side its yaw faces (or from behind).
Approach intoFront(glm::vec2 gate, float yaw) { return {gate, -facingOf(yaw), false}; }
Approach intoBack(glm::vec2 gate, float yaw) { return {gate, facingOf(yaw), false}; }

game::IsletPortal isletPortal(const Game& g, std::size_t i) { return g.buildIsletPortals().at(i); }
const game::StageGate& stageGate(const Game& g, std::size_t i) { return g.sim.world.stageGates.at(i); }

// The stage gate holding the portal to the town, then, once the portal there has turned into the
// way back, through it again to the run.
Trip gateToTownAndBack(bool fromBehind) {
    const std::string side = fromBehind ? ", from behind" : "";
    return {"stage gate to the town and back" + side,
            false,
            {{"stage gate to the town" + side,
              [](Game& g) {
                  g.sim.enemies.clear();
                  EXPECT_EQ(g.sim.travel.openGateIndex, 0);
              },
              0.0f, -1,
              [fromBehind](Game& g) {
                  const game::StageGate& gate = stageGate(g, 0);
                  return fromBehind ? intoBack(gate.position, gate.yaw) : intoFront(gate.position, gate.yaw);
              },
              inTheTown},
             {"return portal to the run", nullptr, 1.0f, kTownToWaitingRun,
              [](Game& g) { return intoFront(game::townPortalPosition(), g.sim.travel.portalTransition.yaw); },
              outOfTheTown}}};
}

// Through one of stage 1's stone gates that does not hold the portal (a second hero, down beside
// gate 0, keeps the portal there), one way and back.
bool pastGateOneFront(const Game& g) {
    const game::StageGate& gate = stageGate(g, 1);
    return game::portalFrameAt(gate.position, gate.yaw).signedDistance(g.sim.heroes[0].position) < 0.0f;
}
bool pastGateOneBack(const Game& g) { return !pastGateOneFront(g); }

std::vector<Trip> trips() {
    return {
        gateToTownAndBack(false),
        gateToTownAndBack(true),
        // The town's own portal leads to stage 1; the stage's exit portal back to the town.
        {"the expedition portals",
         true,
         {{"town portal to the next stage", nullptr, 1.5f, static_cast<int>(game::TransitionKind::TownToNextStage),
           [](Game& g) { return intoFront(game::townPortalPosition(), g.sim.travel.portalTransition.yaw); },
           onStageOne},
          {"exit portal to the town",
           [](Game& g) {
               g.sim.enemies.clear();
               g.sim.world.teleporterState = static_cast<std::uint8_t>(game::TeleporterState::PortalOpen);
               g.sim.world.exitPortalPos = {30.0f, 40.0f};
               g.sim.world.exitPortalYaw = 0.6f;
           },
           3.0f, static_cast<int>(game::TransitionKind::StageToTown),
           [](Game& g) { return intoFront(g.sim.travel.portalTransition.position, g.sim.travel.portalTransition.yaw); },
           inTheTown}}},
        // From the square toward the forge and back.
        {"an islet gate and back",
         true,
         {{"square gate to the forge", nullptr, 0.0f, -1,
           [](Game& g) { return intoFront(isletPortal(g, 0).position, isletPortal(g, 0).yaw); }, onTheForge},
          {"forge gate to the square", nullptr, 0.0f, -1,
           [](Game& g) { return intoFront(isletPortal(g, 1).position, isletPortal(g, 1).yaw); }, offTheForge}}},
        // From the town's rim to the player's island and back ("Powrót do miasta").
        {"the player's island and back",
         true,
         {{"rim gate to the island", nullptr, 0.0f, -1,
           [](Game& g) { return intoFront(isletPortal(g, 8).position, isletPortal(g, 8).yaw); }, onTheIsland},
          {"island gate to the town", nullptr, 0.0f, -1,
           [](Game& g) { return intoFront(isletPortal(g, 9).position, isletPortal(g, 9).yaw); }, offTheIsland}}},
        // Through the stage gate to the town, out to the player's island and back through its
        // gate, then on foot from there to the way back to the run and through it.
        {"from the island gate to the way back to the run",
         false,
         {{"stage gate to the town", clearEnemies, 0.0f, -1,
           [](Game& g) { return intoFront(stageGate(g, 0).position, stageGate(g, 0).yaw); }, inTheTown},
          {"rim gate to the island while the run waits", nullptr, 1.0f, -1,
           [](Game& g) { return intoFront(isletPortal(g, 8).position, isletPortal(g, 8).yaw); }, onTheIsland},
          {"island gate to the town while the run waits", nullptr, 0.0f, -1,
           [](Game& g) { return intoFront(isletPortal(g, 9).position, isletPortal(g, 9).yaw); }, offTheIsland},
          {"from the island gate to the way back to the run", nullptr, 0.0f, kTownToWaitingRun,
           [](Game& g) {
               Approach a = intoFront(game::townPortalPosition(), g.sim.travel.portalTransition.yaw);
               a.onFoot = true;
               return a;
           },
           outOfTheTown}}},
        // A stone stage gate the portal does not stand in: walked through, showing the town.
        {"through a stone stage gate and back",
         false,
         {{"stone gate, from its front",
           [](Game& g) {
               g.sim.enemies.clear();
               game::HeroState& keeper = g.sim.heroes[1];
               keeper.joined = true;
               keeper.down = true;
               keeper.position = keeper.prevPosition = stageGate(g, 0).position + glm::vec2(0.0f, -6.0f);
           },
           0.5f, -1, [](Game& g) { return intoFront(stageGate(g, 1).position, stageGate(g, 1).yaw); },
           pastGateOneFront},
          {"stone gate, from behind", nullptr, 0.0f, -1,
           [](Game& g) { return intoBack(stageGate(g, 1).position, stageGate(g, 1).yaw); }, pastGateOneBack}}},
    };
}

// One case of the table: a trip at a crossing angle, stopping so far past each gate, at a frame
// rate, with the follow camera or the top view.
// How the player looks: the follow camera at its usual pitch or looking further down, or the top
// view.
struct Look {
    const char* name;
    bool top;
    float pitch;
};
const Look kLooks[] = {{"follow", false, 0.42f}, {"follow looking down", false, 0.9f}, {"top view", true, 0.42f}};

// One case of the table: a trip at a crossing angle, stopping so far past each gate, at a frame
// rate, looked at one way.
struct Case {
    const Trip* trip = nullptr;
    float angle = 0.0f;
    float stop = 0.0f;
    FrameRate rate{};
    Look look{};

    std::string name() const {
        char text[200];
        std::snprintf(text, sizeof text, "%s, %.0f degrees, stopping %.1f m past, %s, %s", trip->name.c_str(),
                      static_cast<double>(angle), static_cast<double>(stop), rate.name, look.name);
        return text;
    }
};

class GateWalk : public ::testing::Test {
protected:
    // A run on stage 1 (its gate portal stands at gate 0 once the first steps ran), or a run that
    // starts in the market town.
    void start(bool inTown, float dt) {
        game = std::make_unique<Game>();
        game->gpu.propModels[static_cast<std::size_t>(game::PropKind::BlacksmithStall)].indexCount = 36;
        game->sim.requestedSeed = 626262;
        if (inTown) {
            game->startTownRun();
        } else {
            game->startRun();
        }
        accumulator = 0.0;
        frameTime = dt;
        stoodOnOwnSide = false;
        walkFor({0.0f, 0.0f}, 0.5f);
    }

    // The hero at a ground point walking (or about to walk) a way, the camera behind him looking
    // along another.
    void place(glm::vec2 at, glm::vec2 walking, glm::vec2 looking) {
        game::HeroState& hero = game->sim.heroes[0];
        hero.position = hero.prevPosition = at;
        hero.height = hero.prevHeight = hero.floorHeight = game->groundHeight(at);
        hero.velocity = {0.0f, 0.0f};
        hero.facing = walking;
        game::HeroCamera& camera = game->frameState.heroCameras[0];
        camera.yaw = game::cameraYawAlong(looking);
        camera.focus = {at.x, hero.height + 1.4f, at.y};
        // The camera does not stand for the hero it had before he was put here.
        standingFrameTime = standingGameTime = 0.0f;
        for (int i = 0; i < 2; ++i) frame({0.0f, 0.0f});
        standingFrameTime = standingGameTime = 0.0f;
    }

    // One frame as the engine runs it: the frame update, the steps the frame time allows, then
    // the view's camera. The hero walks as the move input (in the camera's terms) says; zero: he
    // stands. Returns the game time it took.
    float frame(glm::vec2 move) {
        Game& g = *game;
        const float dt = frameTime;
        g.commandLatch.input.move = move;
        g.frameUpdate(g.commandLatch.input, dt);
        const engine::StepResult steps = engine::runFixedSteps(accumulator, dt, kStep, 5, [&] {
            g.sim.heroes[0].invulnerable = 5.0f;
            g.sim.heroes[1].downTime = 0.0f;
            g.fixedStep(kStep, g.commandLatch.input);
            if (g.sim.simMode == game::SimMode::LevelUpChoice && g.sim.levelUp.levelUpOffers[0].open)
                g.applyLevelUpChoice(0, &g.sim.levelUp.levelUpOffers[0].offers[0]);
            return false;
        });
        const float stepped = static_cast<float>(steps.count) * kStep;
        game::interpolateHeroes(g, engine::interpolationAlpha(accumulator, kStep));
        g.frameState.renderTime += dt;
        g.updateFxForFrame(dt);  // the shake dies down
        const game::ViewCamera view =
            game::placeViewCamera(g, 0, game::partyCentre(g.sim.heroes, g.frameState.heroDrawPos), kAspect, dt);
        // A camera turned by hand moves the eye: only a still hero (no longer sliding out of a
        // portal's launch) under a still camera counts.
        const bool stands = move == glm::vec2(0.0f) && !turning && glm::length(g.sim.heroes[0].velocity) < 1.0f;
        standingFrameTime = stands ? standingFrameTime + dt : 0.0f;
        standingGameTime = stands ? standingGameTime + stepped : 0.0f;
        check(view);
        return stepped;
    }

    // The move input, in the camera's terms that frame() takes, that walks along a ground direction.
    glm::vec2 alongCamera(glm::vec2 world) const {
        const float yaw = game->frameState.heroCameras[0].yaw;
        const float c = std::cos(yaw);
        const float s = std::sin(yaw);
        return {world.x * c + world.y * s, world.x * s - world.y * c};
    }

    // Frames for a stretch of game time.
    void walkFor(glm::vec2 move, float gameSeconds) {
        for (float t = 0.0f; t < gameSeconds;) t += frame(move);
    }

    // The gate frame the hero has just come out of: the nearest one standing, its plane turned so
    // that the hero is on its positive side.
    engine::PortalFrame gateBehind() const {
        const glm::vec2 at = game->sim.heroes[0].position;
        engine::PortalFrame best;
        float nearest = 1e9f;
        for (const game::GateFrame& f : game::standingGateFrames(*game)) {
            const glm::vec3 c(f.opening.transform[3]);
            const float d = glm::length(glm::vec2(c.x, c.z) - at);
            if (d < nearest) {
                nearest = d;
                best = f.opening;
            }
        }
        if (best.signedDistance({at.x, best.transform[3].y, at.y}) < 0.0f) {
            best.transform[0] = -best.transform[0];
            best.transform[2] = -best.transform[2];
        }
        return best;
    }

    // Walks along a ground direction until the test says through (or a time runs out), on until
    // the hero is the stop's distance past the gate, stands, and walks on: holding the one move
    // input all the while, as a player holds his keys through a gate that turns his camera.
    void walkThrough(glm::vec2 along, bool (*through)(const Game&), float stop) {
        const glm::vec2 move = alongCamera(along);
        for (float t = 0.0f; t < 8.0f && !through(*game);) t += frame(move);
        if (!through(*game)) {
            failures.push_back(where + ": the hero did not get through");
            return;
        }
        const engine::PortalFrame past = gateBehind();
        const auto distancePast = [&] {
            const glm::vec2 p = game->sim.heroes[0].position;
            return past.signedDistance({p.x, past.transform[3].y, p.y});
        };
        for (float t = 0.0f; t < 2.0f && distancePast() < stop;) t += frame(move);
        walkFor({0.0f, 0.0f}, 2.0f);
        walkingOn = true;
        walkFor(move, 1.0f);
        walkingOn = false;
        walkFor({0.0f, 0.0f}, 0.5f);
    }

    void fault(const std::string& what) {
        if (failures.size() < 6) {
            const game::HeroState& hero = game->sim.heroes[0];
            failures.push_back(where + ": " + what + " (hero at " + std::to_string(hero.position.x) + ", " +
                               std::to_string(hero.position.y) + ")");
        }
        ++faultCount;
    }

    // What the frame's view is set to draw, against the hero and the gates.
    void check(const game::ViewCamera& view) {
        const Game& g = *game;
        const game::HeroState& hero = g.sim.heroes[0];
        const glm::vec2 drawn = g.frameState.heroDrawPos[0];
        const glm::vec3 feet(drawn.x, game::heroDrawHeight(hero, g.frameState.renderAlpha), drawn.y);
        const glm::vec3 head = game::heroHeadPoint(g, 0, feet, game::facingYaw(hero.facing));
        const bool carried = g.townViews.islets.eyeThroughPortal[0] != 0;
        const bool top = g.frameState.heroCameras[0].topView != 0;
        // The eye in the hero's world.
        glm::vec3 eye = view.eye;
        if (view.beyondPortal) eye = glm::vec3(glm::inverse(view.farSide) * glm::vec4(view.eye, 1.0f));
        if (carried) eye = glm::vec3(glm::inverse(g.townViews.islets.eyeTransform) * glm::vec4(view.eye, 1.0f));

        const float headDistance = glm::distance(eye, head);
        if (headDistance < kLeastHeadDistance)
            fault("the eye " + std::to_string(headDistance) + " m from the hero's head");
        const std::vector<game::GateFrame> gates = game::standingGateFrames(g);
        const bool standing = standingFrameTime > kStandFrameTime && standingGameTime > kStandGameTime;
        for (const game::GateFrame& gate : gates) {
            if (game::insideGateStone(gate, eye, 0.0f)) fault("the eye inside a gate's stone");
            // Within the near plane's reach of a picture the surface is drawn thick round the eye,
            // which then sees the picture from inside: while passing through, never while standing.
            const float d = gate.opening.signedDistance(eye);
            if (standing && gate.picture && !top && std::abs(d) < kNearReach + 0.05f &&
                gate.opening.containsLocal(gate.opening.toLocal(eye), kNearReach))
                fault("the eye " + std::to_string(std::abs(d)) + " m from a gate's picture while the hero stands");
        }

        bool farSide = false;
        if (view.beyondPortal) {
            farSide = true;
            // A hero standing in the portal's opening is drawn on its far side as well.
            const game::PortalTransition& portal = g.sim.travel.portalTransition;
            const game::PortalFrameGeometry plane = game::portalFrameAt(portal.position, portal.yaw);
            const bool inOpening = std::abs(plane.signedDistance(drawn)) <= hero.radius + 0.6f &&
                                   std::abs(plane.lateralOffset(drawn)) <= hero.radius + game::kPortalHalfWidth + 0.3f;
            if (!inOpening && !throughOpening(game::transitionPortalFrame(g, 0, true), head, eye, kOpeningMargin))
                fault("shows the world behind the portal without the hero in its opening");
        } else if (carried) {
            farSide = true;
            if (!throughOpening(g.townViews.islets.eyeFrame, head, eye, kOpeningMargin))
                fault("shows the far side of an islet gate without the hero in its opening");
        }
        if (farSide && standing) fault("still on the far side of a gate while the hero stands");
        if (!farSide && standing) stoodOnOwnSide = true;
        if (farSide && walkingOn && stoodOnOwnSide) fault("went back through the gate as the hero walked on");

        if (top) {
            if (farSide || glm::length(view.eye - view.lookAt) < 0.5f * g.frameState.cameraTuning.topDistance)
                fault("the top view left the hero's side or came down to him");
            // Nothing of a gate the view draws between its eye and the hero's feet, middle and head.
            for (const game::GateFrame& gate : gates) {
                if (game::gateLeftOutOfView(g, gate)) continue;
                for (const glm::vec3& part :
                     {feet + glm::vec3(0.0f, 0.1f, 0.0f), feet + glm::vec3(0.0f, 1.0f, 0.0f), head}) {
                    if (throughStone(gate, eye, part)) {
                        fault("a gate's stone between the top view and the hero");
                        break;
                    }
                    if (gate.picture && throughOpening(gate.opening, eye, part, 0.0f)) {
                        fault("a gate's picture between the top view and the hero");
                        break;
                    }
                }
            }
        }
    }

    // Walks a case's legs in order.
    void walkCase(const Case& c) {
        where = c.name() + ", the run's first frames";
        start(c.trip->inTown, c.rate.dt);
        for (const Leg& leg : c.trip->legs) {
            where = c.name() + ", " + leg.where;
            if (leg.setUp) leg.setUp(*game);
            walkFor({0.0f, 0.0f}, leg.wait);
            if (leg.opened >= 0 && game->sim.travel.portalTransition.kind != static_cast<std::uint8_t>(leg.opened)) {
                failures.push_back(where + ": the portal that should lead on is not open");
                return;
            }
            const Approach a = leg.approach(*game);
            const glm::vec2 walking = turned(a.through, c.angle);
            const glm::vec2 from = a.at - 6.0f * walking;
            if (a.onFoot) {
                for (float t = 0.0f; t < 20.0f && glm::length(from - game->sim.heroes[0].position) > 1.0f;)
                    t += frame(alongCamera(glm::normalize(from - game->sim.heroes[0].position)));
                game->frameState.heroCameras[0].yaw = game::cameraYawAlong(a.through);
            } else {
                place(from, walking, a.through);
            }
            game->frameState.heroCameras[0].topView = c.look.top ? 1 : 0;
            game->frameState.heroCameras[0].pitch = c.look.pitch;
            stoodOnOwnSide = false;
            walkThrough(walking, leg.through, c.stop);
        }
    }

    std::unique_ptr<Game> game;
    testsupport::ProgressSaveSwitch saves{false};
    double accumulator = 0.0;
    float frameTime = kStep;
    float standingFrameTime = 0.0f;
    float standingGameTime = 0.0f;
    bool turning = false;
    bool walkingOn = false;
    bool stoodOnOwnSide = false;
    std::string where;
    std::vector<std::string> failures;
    int faultCount = 0;
};

// Each trip at every angle, stopping distance and frame rate, followed and from above (a test of
// its own for each trip, so that they can run side by side).
class GateWalkTrips : public GateWalk, public ::testing::WithParamInterface<std::size_t> {};

const char* const kTripNames[] = {"StageGateToTheTownAndBack", "StageGateFromBehindAndBack", "ExpeditionPortals",
                                  "IsletGateAndBack",          "IslandGateAndBack",          "IslandGateToTheWayBack",
                                  "StoneStageGateAndBack"};

TEST_P(GateWalkTrips, AtEveryAngleStopFrameRateAndLook) {
    const std::vector<Trip> all = trips();
    ASSERT_EQ(all.size(), std::size(kTripNames));
    const Trip& trip = all.at(GetParam());
    int failedCases = 0;
    for (const float angle : kAngles)
        for (const float stop : kStops)
            for (const FrameRate& rate : kFrameRates)
                for (const Look& look : kLooks) {
                    const Case c{&trip, angle, stop, rate, look};
                    failures.clear();
                    faultCount = 0;
                    walkCase(c);
                    if (failures.empty()) continue;
                    ++failedCases;
                    std::string text = c.name() + ": " + std::to_string(faultCount) + " faulty frames";
                    for (const std::string& f : failures) text += "\n  " + f;
                    ADD_FAILURE() << text;
                }
    EXPECT_EQ(failedCases, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryGate, GateWalkTrips, ::testing::Range<std::size_t>(0, std::size(kTripNames)),
                         [](const ::testing::TestParamInfo<std::size_t>& info) { return kTripNames[info.param]; });

// Back in the town, the hero stands before the way back to the run, beside its post, while the
// camera is turned round him by hand: the eye sweeps through the portal's plane and past its frame.
TEST_F(GateWalk, TheCameraTurnedRoundAHeroBesideTheWayBack) {
    const std::vector<Trip> all = trips();
    for (const FrameRate& rate : kFrameRates) {
        failures.clear();
        walkCase({&all[0], 0.0f, 1.0f, rate, kLooks[0]});  // leaves the run waiting at gate 0, the party on stage 1
        Game& g = *game;
        where = std::string("gate to the town again, ") + rate.name;
        const game::StageGate gate = g.sim.world.stageGates[0];
        const glm::vec2 n = facingOf(gate.yaw);
        walkFor({0.0f, 0.0f}, 2.0f);
        place(gate.position + 5.0f * n, -n, -n);
        walkThrough(-n, inTheTown, 1.0f);
        walkFor({0.0f, 0.0f}, 1.0f);
        where = std::string("camera turned round a hero beside the way back, ") + rate.name;
        const game::PortalFrameGeometry plane =
            game::portalFrameAt(g.sim.travel.portalTransition.position, g.sim.travel.portalTransition.yaw);
        place(plane.position + 2.0f * plane.normal + 3.0f * plane.lateral, -plane.normal, -plane.normal);
        turning = true;
        for (float turned = 0.0f; turned < 6.3f;) {
            const float step = std::min(2.0f * frameTime, 0.4f);
            g.frameState.heroCameras[0].yaw += step;
            turned += step;
            frame({0.0f, 0.0f});
        }
        turning = false;
        walkFor({0.0f, 0.0f}, 1.5f);
        for (const std::string& f : failures) ADD_FAILURE() << f;
    }
}

// The top view switched on before the gate with the camera looking past a post at the hero, who
// then walks through the gate.
TEST_F(GateWalk, TheTopViewAtTheStageGate) {
    for (const FrameRate& rate : kFrameRates) {
        failures.clear();
        start(false, rate.dt);
        Game& g = *game;
        g.sim.enemies.clear();
        const game::StageGate gate = g.sim.world.stageGates[0];
        const game::PortalFrameGeometry plane = game::portalFrameAt(gate.position, gate.yaw);
        where = std::string("top view at the stage gate, ") + rate.name;
        const glm::vec2 at = gate.position + 3.0f * plane.normal + 2.0f * plane.lateral;
        place(at, -plane.normal, -plane.normal);
        const glm::vec2 post = gate.position + game::kPortalPostOffset * plane.lateral;
        g.frameState.heroCameras[0].yaw = game::cameraYawAlong(glm::normalize(at - post));
        walkFor({0.0f, 0.0f}, 0.1f);
        g.frameState.heroCameras[0].topView = 1;
        walkFor({0.0f, 0.0f}, 0.5f);
        walkThrough(-plane.normal, inTheTown, 1.0f);
        for (const std::string& f : failures) ADD_FAILURE() << f;
    }
}

}  // namespace
