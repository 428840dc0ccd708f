#pragma once
// What a camera's line of sight meets at a gate: how far a follow camera may stand behind its
// hero before a gate's frame comes between them, and whether a line passes through a gate's
// opening (so that what lies beyond is seen in the world the opening shows, not the live one).
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/gfx/portal.h"
#include "game/town/travel/portal_geometry.h"

namespace game {

class Game;

// A gate as a follow camera meets it: its plane, how far its frame reaches to each side of the
// centre line (posts included) and the height its frame stands to.
struct GateSightSpan {
    PortalFrameGeometry plane;
    float halfWidth = 0.0f;
    float top = 0.0f;
};

// What a follow distance is when nothing limits it.
inline constexpr float kNoReachLimit = 1e9f;

// The longest follow distance that keeps the eye before the gate's plane on the focus's side, when
// the sight line from the focus meets the gate's frame; kNoReachLimit when it passes beside or over
// the frame or leads away from the plane. back is the eye's horizontal direction per metre of
// follow distance, rise its height per metre.
float followReachBefore(const GateSightSpan& gate, const glm::vec3& focus, glm::vec2 back, float rise);

// The longest follow distance that keeps hero's camera eye before every islet and island gate on
// his side (kNoReachLimit when none limits it); a gate the hero moves away from is left to the
// eye camera, which follows him through it. (islet_eye_camera.cpp)
float isletGateReach(const Game& game, int hero, const glm::vec3& focus, glm::vec2 back, float rise, bool moving);

// The segment from one point to another passes through the frame's arched opening, from one side
// of its plane to the other. (portal_views.cpp)
bool throughPortalOpening(const engine::PortalFrame& frame, const glm::vec3& from, const glm::vec3& to);

}  // namespace game
