#pragma once
// What a camera's line of sight meets at a gate: where a follow camera may stand behind its hero
// before a gate's frame comes between them (and how it rises over him where a gate leaves it no
// room behind), how it keeps out of the gates' stone, which gates a top view leaves out and which
// pieces of their stone a follow view leaves out, and whether a line passes through a gate's opening (so that what lies beyond is seen in the world
// the opening shows, not the live one).
#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/gfx/portal.h"
#include "game/town/travel/portal_geometry.h"

namespace game {

class Game;
struct GateFrame;

// A gate as a follow camera meets it: its plane, how far its frame reaches to each side of the
// centre line (posts included) and the height its frame stands to.
struct GateSightSpan {
    PortalFrameGeometry plane;
    float halfWidth = 0.0f;
    float top = 0.0f;
};

// What a follow distance is when nothing limits it.
inline constexpr float kNoReachLimit = 1e9f;

// The follow eye never comes nearer than this to its focus point, the point it turns round, 1.4 m
// over the hero's drawn feet (not his head, which stands a little higher): the near plane's corners
// (0.46 m from the eye at a 60 degree view on a wide screen) then stay clear of all of the hero
// (his helmet, shoulders and what he carries lie within 0.7 m of his head, so 1.16 m from it is
// enough), and his head does not fill the screen.
inline constexpr float kLeastEyeDistance = 2.0f;
// The highest a follow eye rises where a gate leaves it no room behind its hero: over his head and
// on a little ahead of him, still looking the camera's way. Past that the hero's head would leave
// the top of a 60 degree view looking down ahead of him; the eye stands further out instead.
inline constexpr float kHighestFollowPitch = 1.5707963f + 0.3f;

// The distances along a direction from the focus at which a follow eye stands clear of the gates:
// from least to most.
struct FollowSpan {
    float least = 0.0f;
    float most = kNoReachLimit;
};

// How far along a direction (a unit vector) from the focus the eye may stand with the gate's frame
// kept off its sight line: an eye whose line from the focus meets the frame keeps before the
// gate's plane on the focus's side, 0.6 m from it (most may be below 0: no eye along the direction
// does); where the focus itself stands in the frame's doorway nearer than that, an eye leaving the
// plane does only from least on.
FollowSpan followSpanBefore(const GateSightSpan& gate, const glm::vec3& focus, const glm::vec3& direction);

// The same over every gate that limits hero's follow eye: the transition portal, the stage gates
// while usable, the islet and island gates. A gate the eye goes through with its hero on the move
// (the eye still beyond it, the hero walking on out of it) does not: the view follows him through
// it. eye is where the eye stands as the camera was. (portal_transition_camera.cpp)
FollowSpan followSpanAtGates(const Game& game, int hero, const glm::vec3& focus, const glm::vec3& direction,
                             const glm::vec3& eye);

// The islet and island gates' share of followSpanAtGates. (islet_eye_camera.cpp)
FollowSpan isletGateSpan(const Game& game, int hero, const glm::vec3& focus, const glm::vec3& direction,
                         const glm::vec3& eye, bool moving);

// The unit direction from the focus to a follow eye of a camera yaw and pitch.
glm::vec3 followDirection(float yaw, float pitch);

// Where a follow eye stands at the gates: the least pitch from the camera's own on at which the
// gates leave room for an eye kLeastEyeDistance from the focus (at most kHighestFollowPitch), and
// the span of distances it leaves there.
struct FollowRoom {
    float pitch = 0.0f;
    FollowSpan span;
};
FollowRoom followRoomAtGates(const Game& game, int hero, const glm::vec3& focus, float yaw, float pitch,
                             const glm::vec3& eye);

// Keeps a follow eye out of every standing gate's stone grown by the near plane's reach (the
// distance from the eye to its near plane's corners): the eye comes in along its line from the
// focus to short of the first stone on it. Where that leaves it nearer to the focus than
// kLeastEyeDistance, it rises over the focus along its own heading until the line is clear that
// far out. The look-at point comes in toward the focus as the eye rises. In play only.
void keepEyeOutOfGateStone(const Game& game, const glm::vec3& focus, glm::vec3& eye, glm::vec3& lookAt,
                           float nearReach);

// The view leaves the gate out this frame (its stone, its picture and the view the picture shows):
// a top view draws no gate that would stand between its eye and its hero or the ground round him.
bool gateLeftOutOfView(const Game& game, const GateFrame& gate);

// The pieces of the gate's stone the view leaves out this frame (a bit for each, in the order of its
// pieces), as the drawing of every gate frame asks: all of a gate the top view leaves out; in the
// follow view each piece that stands between the eye and the hero (the lines to his feet, middle
// and head), that the near plane would cut or that stands so near the eye (1.5 m) that it would
// fill much of the view. They come back as the camera moves on. The portal
// picture stays: it is the way through. In the follow view's own pass the eye and the hero are
// where that pass draws them; in a picture's view of the hero's world, where that world has them.
std::uint32_t gateStoneLeftOut(const Game& game, const GateFrame& gate);

// The segment from one point to another passes through the frame's arched opening, from one side
// of its plane to the other. (portal_views.cpp)
bool throughPortalOpening(const engine::PortalFrame& frame, const glm::vec3& from, const glm::vec3& to);

}  // namespace game
