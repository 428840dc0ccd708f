#pragma once
// The off-screen views through the portals: where a view is rendered in its target (size,
// viewport, scissor) and the candidates that compete for the view slots.
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/gfx/portal.h"
#include "engine/runner/app.h"

namespace game {

class Game;

// One view's place in its colour target: the target's size (the render size × factor, rounded),
// the frame's viewport scaled into it (each side at least 1) and the scissor rectangle (x, y,
// width, height) around the portal's screen rectangle, 3 pixels wider on each side and clipped
// to that viewport; an empty scissor has width or height <= 0.
struct PortalViewTarget {
    glm::ivec2 size{0};
    glm::ivec4 viewport{0};
    glm::ivec4 scissor{0};
};

// renderSize: the frame's render size; viewport: the view's rectangle in it (pixels); rect: the
// portal's bounds in normalised device coordinates (min x, min y, max x, max y).
PortalViewTarget portalViewTarget(glm::ivec2 renderSize, float factor, const glm::ivec4& viewport,
                                  const glm::vec4& rect);

// A portal that wants a view this frame.
struct PortalViewCandidate {
    int id = -1;  // an islet portal's index, or 1000 + gate index
    float distance = 0.0f;
    glm::vec4 rect{0.0f};
    engine::PortalFrame source;
    engine::PortalFrame destination;
    bool swap = false;  // the view shows the world set aside
    int tag = -1;       // the islet partner, -1 for gates
};

void renderPortalViews(Game& game, const engine::FrameInfo& frame, int viewport, const glm::vec3& eye,
                       const glm::mat4& view, const glm::mat4& projection, const glm::ivec4& viewportRect);
void renderTransitionPortalView(Game& game, const engine::FrameInfo& frame, int viewport, glm::vec2 cameraPoint,
                                glm::vec2 lookPoint, const glm::vec3& eye, const glm::mat4& view,
                                const glm::mat4& projection, int side, const glm::ivec4& viewportRect);

}  // namespace game
