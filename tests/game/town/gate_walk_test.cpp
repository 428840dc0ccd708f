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
//   draws (stone or picture) stands between its eye and the hero;
// - in the follow view, judged as the frame is drawn (the pieces of stone its passes draw, in the
//   world each pass draws, and its near plane): no drawn stone stands on the lines from the eye
//   to the hero's feet, middle and head, the near plane cuts no drawn stone, no drawn stone holds
//   the eye, and the hero is inside the view: his middle and his head (his feet may drop below
//   the lower edge where the eye stands low and near).
// The same holds while the hero stands in a gate's opening, or 0, 0.5 or 1 m past it, on either
// side of every kind of gate, and the camera is turned full circle in 30 degree steps at its
// lowest and at its highest pitch.
//
// The least distance: the follow camera keeps its eye at least kLeastEyeDistance (2 m) from its
// focus point, the point it turns round, 1.4 m over the hero's drawn feet (smoothed), not from
// his head. What the frame needs of it is that the near plane leaves the hero whole: no part of
// him nearer to the eye than the near plane's corners. That is what is checked here, from his
// head point as the model poses it: 0.7 m round the head (helmet, shoulders, what he carries) plus
// the 0.46 m from the eye to the near plane's corners, 1.16 m.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <iterator>
#include <map>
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
#include "game/town/travel/world_swap.h"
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
// The camera turned round a standing hero: full circle in steps, each held a while, at the two
// ends of the pitch the look input allows.
constexpr float kTurnStep = 30.0f * kPi / 180.0f;
constexpr int kTurnSteps = 12;
constexpr float kTurnHold = 0.5f;
const float kPitchEnds[] = {-0.15f, 1.35f};
constexpr float kInOpening = -0.3f;  // a hero standing in the opening, this far before the gate's plane
// The hero's points the sight lines run to: feet, middle, head.
const char* const kHeroPoints[] = {"feet", "middle", "head"};
const char* const kPieceNames[] = {"left footing", "left post", "left buttress", "right footing", "right post",
                                   "right buttress", "arch block 1", "arch block 2", "arch block 3",
                                   "arch block 4", "keystone", "arch block 6", "arch block 7", "arch block 8",
                                   "arch block 9", "crest"};
static_assert(std::size(kPieceNames) == engine::portal_frame::kPieceCount);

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

// The part of a frame's stone that is drawn: the pieces a mask does not leave out.
struct DrawnStone {
    DrawnStone(const game::GateFrame* of, std::uint32_t left)
        : frame(of), leftOut(left), toFrame(glm::inverse(of->toWorld)) {}

    const game::GateFrame* frame = nullptr;
    std::uint32_t leftOut = 0;
    glm::mat4 toFrame{1.0f};  // world to the frame's own space, once for the many points walked

    bool drawn(std::size_t piece) const { return (leftOut >> piece & 1u) == 0; }
    // The first drawn piece that holds the point (in the frame's space, unscaled), -1 for none.
    int holdingInFrame(const glm::vec3& point) const {
        const glm::vec3 local = point / frame->size;
        for (std::size_t i = 0; i < frame->pieces->size(); ++i)
            if (drawn(i) && engine::portal_frame::pieceHolds((*frame->pieces)[i], local, 0.0f))
                return static_cast<int>(i);
        return -1;
    }
    // The same for a point in the world.
    int holding(const glm::vec3& point) const { return holdingInFrame(glm::vec3(toFrame * glm::vec4(point, 1.0f))); }
};

// The first drawn piece of stone on the segment from a to b, -1 for none: walked in steps of 3 cm
// over the part of it that lies in the box round all of the stone.
int stoneOnSegment(const DrawnStone& stone, const glm::vec3& a, const glm::vec3& b) {
    const game::GateFrame& frame = *stone.frame;
    const glm::vec3 p(stone.toFrame * glm::vec4(a, 1.0f));
    const glm::vec3 d = glm::vec3(stone.toFrame * glm::vec4(b, 1.0f)) - p;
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
            if (p[k] < low[k] || p[k] > high[k]) return -1;
            continue;
        }
        const float t0 = (low[k] - p[k]) / d[k];
        const float t1 = (high[k] - p[k]) / d[k];
        enter = std::max(enter, std::min(t0, t1));
        leave = std::min(leave, std::max(t0, t1));
    }
    if (enter > leave) return -1;
    const int steps = std::max(1, static_cast<int>((leave - enter) * glm::length(b - a) / 0.03f));
    for (int i = 0; i <= steps; ++i) {
        const int piece = stone.holdingInFrame(p + d * (enter + (leave - enter) * static_cast<float>(i) / steps));
        if (piece >= 0) return piece;
    }
    return -1;
}

// The first drawn piece the near plane of a view cuts, -1 for none: its rectangle walked in a
// grid of points 2 cm or less apart.
int stoneOnNearPlane(const DrawnStone& stone, const glm::vec3& eye, const glm::vec3& lookAt, float fovY) {
    const glm::vec3 forward = glm::normalize(lookAt - eye);
    const glm::vec3 right = glm::normalize(glm::cross(forward, glm::vec3(0.0f, 1.0f, 0.0f)));
    const glm::vec3 up = glm::cross(right, forward);
    const float halfHeight = 0.3f * std::tan(0.5f * fovY);
    const float halfWidth = kAspect * halfHeight;
    // The rectangle in the frame's space, where each point of it is a sum of two steps.
    const glm::vec3 centre(stone.toFrame * glm::vec4(eye + 0.3f * forward, 1.0f));
    const glm::vec3 across(stone.toFrame * glm::vec4(halfWidth * right, 0.0f));
    const glm::vec3 upward(stone.toFrame * glm::vec4(halfHeight * up, 0.0f));
    constexpr int kGrid = 24;
    for (int i = 0; i <= kGrid; ++i)
        for (int j = 0; j <= kGrid; ++j) {
            const float u = 2.0f * static_cast<float>(i) / kGrid - 1.0f;
            const float v = 2.0f * static_cast<float>(j) / kGrid - 1.0f;
            const int piece = stone.holdingInFrame(centre + u * across + v * upward);
            if (piece >= 0) return piece;
        }
    return -1;
}

// Whether the segment from a to b passes through the frame's stone.
bool throughStone(const game::GateFrame& frame, const glm::vec3& a, const glm::vec3& b) {
    return stoneOnSegment({&frame, 0u}, a, b) >= 0;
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
    // The camera turned full circle at both ends of its pitch where the hero stands: at stop past
    // each gate, or (stop kInOpening) in each gate's opening before he goes through.
    bool turn = false;
    // The pitch raised to its top where the hero stands past each gate, then dropped at once.
    bool pitchDrop = false;

    std::string name() const {
        char text[200];
        if (turn && stop == kInOpening)
            std::snprintf(text, sizeof text, "%s, %.0f degrees, standing in the opening, camera turned round",
                          trip->name.c_str(), static_cast<double>(angle));
        else
            std::snprintf(text, sizeof text, "%s, %.0f degrees, stopping %.1f m past, %s, %s", trip->name.c_str(),
                          static_cast<double>(angle), static_cast<double>(stop), rate.name,
                          turn ? "camera turned round" : pitchDrop ? "pitch dropped at once" : look.name);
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
        wasFarSide = false;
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
        const bool still = move == glm::vec2(0.0f) && glm::length(g.sim.heroes[0].velocity) < 1.0f;
        const bool stands = still && !turning;
        heroStill = still;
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
    void walkThrough(glm::vec2 along, bool (*through)(const Game&), float stop, bool turn = false,
                     bool pitchDrop = false) {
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
        if (turn) turnRound();
        if (pitchDrop) dropPitch();
        walkingOn = true;
        walkFor(move, 1.0f);
        walkingOn = false;
        walkFor({0.0f, 0.0f}, 0.5f);
    }

    void fault(const std::string& what) {
        // Tallied by kind: the message without its figures.
        std::string kind;
        for (const char c : what.substr(0, what.find(" (")))
            if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.') kind += c;
        ++faultKinds[kind];
        if (failures.size() < 6) {
            const game::HeroState& hero = game->sim.heroes[0];
            failures.push_back(where + ": " + what + " (hero at " + std::to_string(hero.position.x) + ", " +
                               std::to_string(hero.position.y) + ")");
        }
        ++faultCount;
    }

    // The camera turned full circle round the standing hero, a step at a time, at the lowest and
    // at the highest pitch; then back to the pitch it had, given a second to settle.
    void turnRound() {
        game::HeroCamera& camera = game->frameState.heroCameras[0];
        const float pitch = camera.pitch;
        const std::string at = where;
        turning = true;
        for (const float end : kPitchEnds) {
            camera.pitch = end;
            for (int k = 1; k <= kTurnSteps; ++k) {
                camera.yaw += kTurnStep;
                char text[80];
                std::snprintf(text, sizeof text, ", camera turned %d degrees at pitch %.2f", 30 * k,
                              static_cast<double>(end));
                where = at + text;
                walkFor({0.0f, 0.0f}, kTurnHold);
            }
        }
        camera.pitch = pitch;
        walkFor({0.0f, 0.0f}, 1.0f);
        turning = false;
        where = at;
    }

    // The camera pitched up to its top over the standing hero, then dropped at once to its usual
    // pitch and to its lowest, as a quick pull of the mouse does, the gate he came through behind
    // him; then back to the pitch it had.
    void dropPitch() {
        game::HeroCamera& camera = game->frameState.heroCameras[0];
        const float pitch = camera.pitch;
        const std::string at = where;
        for (const float to : {kLooks[0].pitch, kPitchEnds[0]}) {
            turning = true;
            camera.pitch = kPitchEnds[1];
            walkFor({0.0f, 0.0f}, 1.0f);
            char text[80];
            std::snprintf(text, sizeof text, ", pitch dropped from %.2f to %.2f", static_cast<double>(kPitchEnds[1]),
                          static_cast<double>(to));
            where = at + text;
            pitchDropped = true;
            camera.pitch = to;
            walkFor({0.0f, 0.0f}, 1.0f);
            pitchDropped = false;
            where = at;
        }
        camera.pitch = pitch;
        walkFor({0.0f, 0.0f}, 1.0f);
        turning = false;
    }

    // The hero put standing in the gate's opening, a little before its plane, facing through it,
    // the camera behind him looking straight through; then the camera turned round him.
    void turnRoundInOpening(const Approach& a, glm::vec2 walking) {
        const std::string at = where;
        where += ", standing in the opening";
        place(a.at + kInOpening * a.through, walking, a.through);
        walkFor({0.0f, 0.0f}, 1.0f);
        turnRound();
        where = at;
    }

    // The sight lines of one pass of the frame, as drawn: from its eye to the hero's points, against
    // the stone the pass draws (the pieces gateStoneLeftOut leaves in); for the view's own pass also
    // its near plane and its eye.
    void judgePass(const glm::vec3& eye, const glm::vec3 (&hero)[3], const game::ViewCamera* own) {
        const Game& g = *game;
        const char* pass = own ? "" : " (in the picture of the gate it looks through)";
        for (const game::GateFrame& gate : game::standingGateFrames(g)) {
            const DrawnStone stone{&gate, game::gateStoneLeftOut(g, gate)};
            for (int i = 0; i < 3; ++i) {
                const int piece = stoneOnSegment(stone, eye, hero[i]);
                if (piece < 0) continue;
                fault(std::string("a gate's ") + kPieceNames[piece] + " drawn between the eye and the hero's " +
                      kHeroPoints[i] + pass);
                break;
            }
            if (own == nullptr) continue;
            const int cut = stoneOnNearPlane(stone, own->eye, own->lookAt, own->shot.fov * kPi / 180.0f);
            if (cut >= 0) fault(std::string("the near plane cuts a gate's ") + kPieceNames[cut] + " as it is drawn");
            const int holding = stone.holding(own->eye);
            if (holding >= 0) fault(std::string("the eye inside a gate's ") + kPieceNames[holding] + " as it is drawn");
        }
    }

    // The follow view's frame as it is drawn: its own pass draws the world its eye stands in (the
    // world behind the transition portal once the eye went through it, swapped in as the frame
    // swaps it), with the hero where the gate it looks back through shows him; the picture of that
    // gate draws the hero's own world from the eye as it stands there.
    void checkAsDrawn(const game::ViewCamera& view, const glm::vec3& feet, const glm::vec3& head) {
        Game& g = *game;
        const bool carried = g.townViews.islets.eyeThroughPortal[0] != 0;
        const glm::mat4 toDrawn =
            view.beyondPortal ? view.farSide : carried ? g.townViews.islets.eyeTransform : glm::mat4(1.0f);
        const glm::vec3 live[3] = {feet + glm::vec3(0.0f, 0.1f, 0.0f), feet + glm::vec3(0.0f, 1.0f, 0.0f), head};
        glm::vec3 drawn[3];
        for (int i = 0; i < 3; ++i) drawn[i] = glm::vec3(toDrawn * glm::vec4(live[i], 1.0f));
        const glm::mat4 viewProj = view.projection * glm::lookAt(view.eye, view.lookAt, glm::vec3(0.0f, 1.0f, 0.0f));
        // The feet may fall below the view's lower edge where the eye stands low and near.
        for (int i = 1; i < 3; ++i) {
            const glm::vec4 clip = viewProj * glm::vec4(drawn[i], 1.0f);
            if (clip.w < 0.3f || std::abs(clip.x) > clip.w || std::abs(clip.y) > clip.w)
                fault(std::string("the hero's ") + kHeroPoints[i] + " outside the view (at " +
                      std::to_string(clip.x / clip.w) + ", " + std::to_string(clip.y / clip.w) + ", depth " +
                      std::to_string(clip.w) + ")");
        }
        {
            game::ScopedWorldSwap swap(g, view.beyondPortal && g.sim.travel.portalWorld_.ground != nullptr,
                                       view.farSide);
            judgePass(view.eye, drawn, &view);
        }
        if (!view.beyondPortal && !carried) return;
        g.frameState.drawingPortalView = true;
        judgePass(glm::vec3(glm::inverse(toDrawn) * glm::vec4(view.eye, 1.0f)), live, nullptr);
        g.frameState.drawingPortalView = false;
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
        // A pitch dropped by hand does not take a still hero's eye through a gate's picture.
        if (farSide && !wasFarSide && heroStill && pitchDropped)
            fault("the eye went through a gate's picture as the pitch dropped");
        wasFarSide = farSide;
        if (!farSide && standing) stoodOnOwnSide = true;
        if (farSide && walkingOn && stoodOnOwnSide) fault("went back through the gate as the hero walked on");

        if (!top) checkAsDrawn(view, feet, head);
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
            const bool inOpening = c.turn && c.stop == kInOpening;
            if (inOpening) {
                turnRoundInOpening(a, walking);
                place(from, walking, a.through);
            }
            stoodOnOwnSide = false;
            walkThrough(walking, leg.through, inOpening ? 1.0f : c.stop, c.turn && !inOpening, c.pitchDrop);
        }
    }

    // Walks each case, reporting each that has faulty frames; gives how many had.
    int walkCases(const std::vector<Case>& cases) {
        int failedCases = 0;
        for (const Case& c : cases) {
            failures.clear();
            faultKinds.clear();
            faultCount = 0;
            walkCase(c);
            if (failures.empty()) continue;
            ++failedCases;
            std::string text = c.name() + ": " + std::to_string(faultCount) + " faults";
            for (const auto& [kind, count] : faultKinds) text += "\n  " + std::to_string(count) + " x " + kind;
            for (const std::string& f : failures) text += "\n  " + f;
            ADD_FAILURE() << text;
        }
        return failedCases;
    }

    std::unique_ptr<Game> game;
    testsupport::ProgressSaveSwitch saves{false};
    double accumulator = 0.0;
    float frameTime = kStep;
    float standingFrameTime = 0.0f;
    float standingGameTime = 0.0f;
    bool turning = false;
    bool heroStill = false;
    bool wasFarSide = false;
    bool pitchDropped = false;
    bool walkingOn = false;
    bool stoodOnOwnSide = false;
    std::string where;
    std::vector<std::string> failures;
    std::map<std::string, int> faultKinds;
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
    std::vector<Case> cases;
    for (const float angle : kAngles)
        for (const float stop : kStops)
            for (const FrameRate& rate : kFrameRates)
                for (const Look& look : kLooks) cases.push_back({&trip, angle, stop, rate, look});
    EXPECT_EQ(walkCases(cases), 0);
}

INSTANTIATE_TEST_SUITE_P(EveryGate, GateWalkTrips, ::testing::Range<std::size_t>(0, std::size(kTripNames)),
                         [](const ::testing::TestParamInfo<std::size_t>& info) { return kTripNames[info.param]; });

// Each trip with the hero standing in each gate's opening, or 0, 0.5 or 1 m past it after going
// through straight or at 60 degrees, while the camera is turned full circle round him at both
// ends of its pitch: on both sides of every kind of gate, since the trips go both ways.
class GateTurnTrips : public GateWalk, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(GateTurnTrips, TheCameraTurnedRoundAStandingHero) {
    const std::vector<Trip> all = trips();
    const Trip& trip = all.at(GetParam());
    std::vector<Case> cases;
    for (const float angle : {0.0f, 60.0f})
        for (const float stop : {kInOpening, 0.0f, 0.5f, 1.0f})
            cases.push_back({&trip, angle, stop, kFrameRates[0], kLooks[0], true});
    EXPECT_EQ(walkCases(cases), 0);
}

INSTANTIATE_TEST_SUITE_P(EveryGate, GateTurnTrips, ::testing::Range<std::size_t>(0, std::size(kTripNames)),
                         [](const ::testing::TestParamInfo<std::size_t>& info) { return kTripNames[info.param]; });

// Each trip through an islet or the island's gate, the hero stopping 0, 0.5 or 1 m past each gate
// after going through straight or at 60 degrees, where the pitch drops at once from its top: the
// eye, risen over him before the gate behind him, stays on his side of its picture.
class GatePitchDropTrips : public GateWalk, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(GatePitchDropTrips, ThePitchDroppedAtOnceOverAStandingHero) {
    const std::vector<Trip> all = trips();
    const Trip& trip = all.at(GetParam());
    std::vector<Case> cases;
    for (const float angle : {0.0f, 60.0f})
        for (const float stop : kStops) {
            Case c{&trip, angle, stop, kFrameRates[0], kLooks[0]};
            c.pitchDrop = true;
            cases.push_back(c);
        }
    EXPECT_EQ(walkCases(cases), 0);
}

const std::size_t kIsletTrips[] = {3, 4};
INSTANTIATE_TEST_SUITE_P(IsletGates, GatePitchDropTrips, ::testing::ValuesIn(kIsletTrips),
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
