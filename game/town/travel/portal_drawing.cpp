// The transition portal as it is seen: its glowing surface with the view behind it, its stone
// frame (a model, or boxes without one) rising out of the ground as it opens, and the swirl of
// streaks winding into it. Drawing only; nothing here changes the simulation.
#include "game/town/travel/portal_drawing.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/gfx/draw_math.h"
#include "engine/runner/gl_api.h"
#include "game/core/game.h"
#include "game/draw/world_draw.h"
#include "game/town/town_helpers.h"
#include "game/town/travel/gate_sight.h"
#include "game/town/travel/gate_solids.h"
#include "game/town/travel/portal_geometry.h"

namespace game {
namespace {

// Draws the transition portal from the simulation's portal state and the frame's render time, and
// draws nothing while its phase is 0. The surface and the frame are drawn at once, while the swirl
// only appends instances to the caller's list. Streaks keep no state between frames: index, hash
// and time give each one's place again, so their number can change freely. Portal views and gates
// out of sight are sorted out at the start of each drawing function.
constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 6.28318530717959f;
constexpr glm::vec3 kPortalColour{0.7f, 0.35f, 1.0f};
constexpr float kSurfaceNearPlane = 0.3f;
constexpr float kSwirlCentreHeight = 4.14f;
constexpr float kSwirlEyeClearance = 1.5f;  // streaks passing nearer to the eye than this are left out

// The distance from a point to the segment from a to b.
float distanceToSegment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 ab = b - a;
    const float length2 = glm::dot(ab, ab);
    // The clamp keeps the nearest point between the ends, and a segment of no length is treated as
    // the point a.
    const float t = length2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / length2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + t * ab));
}

// Expects x already within 0 to 1; 0.25 gives about 0.16 and 0.5 stays 0.5.
float smooth01(float x) { return x * x * (3.0f - 2.0f * x); }

bool loaded(const engine::Model& model) { return model.indexCount > 0; }

}  // namespace

// Unsigned arithmetic wraps by definition, so the same words give the same value everywhere. The
// low 16 bits over 65535 include both 0 and 1.
float swirlHash(std::uint32_t a, std::uint32_t b) {
    std::uint32_t x = (a ^ b) * 2146121005u;
    x ^= x >> 15;
    x *= 2221713035u;
    return static_cast<float>((x ^ (x >> 16)) & 0xFFFFu) / 65535.0f;
}

SwirlStreak swirlStreak(int index) {
    // Streaks are four apart and use the words t to t + 3, so neighbours share none. At the counts
    // used here t stays below 65536 and the shifted words are 0.
    const std::uint32_t t = 1u + 4u * static_cast<std::uint32_t>(index);
    SwirlStreak s;
    s.z[0] = swirlHash(t, t >> 16);
    s.z[1] = swirlHash(t >> 16, t + 2u);
    s.z[2] = swirlHash(t + 3u, (t + 3u) >> 16);
    s.z[3] = swirlHash(t >> 16, t + 1u);
    s.dark = index % 4 == 3;
    // Dark streaks have odd indices, so they all get +1; only the bright ones wind both ways.
    s.side = index % 2 == 1 ? 1.0f : -1.0f;
    return s;
}

glm::vec3 transitionPortalSwirl(const SwirlPortal& portal, const SwirlStreak& s, float u) {
    // Falls from 1 through 0.25 at half way to 0, so a streak rushes in at first and settles
    // slowly at the centre.
    const float out = (1.0f - u) * (1.0f - u);
    const float theta = kTwoPi * s.z[0] + (s.dark ? 2.0f : 4.5f) * u * s.side;
    // Bright streaks start 2.75 to 6.25 out and dark ones 5.65 to 8.65; both end on a circle of
    // 0.15 round the centre.
    const float rho = (s.dark ? 3.0f * s.z[1] + 5.5f : 3.5f * s.z[1] + 2.6f) * out + 0.15f;
    const float delta = s.side * (s.dark ? 4.0f * s.z[2] + 3.0f : 3.5f * s.z[2] + 1.0f) * out;
    const glm::vec2 flat = portal.position + delta * portal.normal + 0.75f * rho * std::cos(theta) * portal.lateral;
    float y = portal.ground + kSwirlCentreHeight + rho * std::sin(theta);
    // Lifts dark streaks off the ground as they near the portal: the lowest height goes from 0.1
    // at the start to 2.1 at the end.
    if (s.dark) y = std::max(y, portal.ground + 0.1f + 0.4f * u + 1.6f * u * u);
    y = std::max(y, portal.ground + 0.15f);
    return {flat.x, y, flat.y};
}

int swirlStreakCount(int particlesSetting) {
    switch (particlesSetting) {
        case 0: return 40;
        case 1: return 80;
        default: return 130;
    }
}

void drawTransitionPortalSurface(Game& game, const glm::vec3& eye, int side, float fovY, float aspect) {
    if (game.screen != Screen::InRun || game.sim.travel.portalTransition.phase == 0 ||
        gateLeftOutOfView(game, transitionGateFrame(game, side != 0)))
        return;
    const engine::PortalFrame frame = transitionPortalFrame(game, side, true);
    engine::PortalDrawParams params;
    params.viewProj = game.frameState.viewProj;
    // The size is held to at least 1, so an empty render target does not divide by zero.
    params.invTargetSize =
        1.0f / glm::vec2(std::max(game.gpu.post.renderSize.x, 1), std::max(game.gpu.post.renderSize.y, 1));
    params.targetTexture = game.portalViews.transitionViewReady != 0 ? game.gpu.transitionViewTarget.colorTexture : 0u;
    // The surface is fully open at 0.8 of the portal's opening.
    params.open = smooth01(std::clamp(game.sim.travel.portalTransition.open * 1.25f, 0.0f, 1.0f));
    params.show = transitionPortalOpenAmount(game);
    params.time = game.frameState.renderTime;
    params.colour = kPortalColour;
    params.wave = {game.frameState.portalRipple.x, game.frameState.portalRipple.y, game.frameState.portalRippleAge};
    const float q = engine::nearPlaneCornerDistance(fovY, aspect, kSurfaceNearPlane);
    const float d = frame.signedDistance(eye);
    // This near, the camera's near plane could cut through a flat surface and show a hole. The
    // surface then gets depth, with its sign taken from the eye's side.
    if (std::abs(d) < q + 0.05f && frame.containsLocal(frame.toLocal(eye), q)) {
        params.depth = std::min(std::abs(d) + q + 0.1f, 0.95f);
        params.depthScale = d < 0.0f ? -1.0f : 1.0f;
    }
    game.gpu.transitionPortalRenderer.draw(frame, params);
}

void drawFramePiece(Game& game, const glm::mat4& frame, const glm::vec3& offset, float turn, const glm::vec3& size,
                    const glm::vec3& colour, float glow) {
    // Each call multiplies on the right, so a box is scaled first, then turned, then moved;
    // another order would skew or misplace it.
    glm::mat4 model = glm::translate(frame, offset);
    model = glm::rotate(model, turn, glm::vec3(0.0f, 0.0f, 1.0f));
    model = glm::scale(model, size);
    game.drawMesh(game.gpu.shapeMeshes[2], model, colour, glow, 0.0f);
}

void drawTransitionPortalFrame(Game& game, bool arrivalSide) {
    const PortalTransition& portal = game.sim.travel.portalTransition;
    if (game.screen != Screen::InRun || portal.phase == 0) return;
    const std::uint32_t leftOut = gateStoneLeftOut(game, transitionGateFrame(game, arrivalSide));
    const glm::vec2 p = arrivalSide ? portal.arrival : portal.position;
    const float yaw = arrivalSide ? portal.arrivalYaw : portal.yaw;
    const bool atGate = transitionFrameAtGate(game, arrivalSide);
    const float base = transitionFrameBase(game, arrivalSide);

    const bool lightWanted =
        game.sim.world.inTown || atGate || portal.kind == static_cast<std::uint8_t>(TransitionKind::StageToTown);
    const int wanted = lightWanted ? 0 : 1;
    // Inside a portal view there is no substitute: the frame appears only if it wants model 0 and
    // that one is loaded.
    if (game.frameState.drawingPortalView && !(lightWanted && loaded(game.gpu.portalFrameModels[wanted]))) return;
    // Falls back to the other model, and to -1, the boxes, when neither is loaded.
    const int model = loaded(game.gpu.portalFrameModels[wanted])     ? wanted
                      : loaded(game.gpu.portalFrameModels[1 - wanted]) ? 1 - wanted
                                                                       : -1;

    if (model >= 0) {
        const engine::Shader& skinned =
            game.gpu.shaders.activeSkinned ? *game.gpu.shaders.activeSkinned : game.gpu.shaders.skinned;
        skinned.use();
        skinned.setFloat("uUseTexture", 1.0f);
        skinned.setInt("uAlbedo", 0);
        skinned.setFloat("uGlowTexture", 1.0f);
        drawGateFrameModel(game, model, engine::modelMatrix({p.x, base, p.y}, yaw, kGateFrameScale), leftOut);
        // Set back because the uniform stays with the program and would light up the next skinned
        // model drawn with it.
        skinned.setFloat("uGlowTexture", 0.0f);
        return;
    }

    // The plain frame stands whole or not at all.
    if (leftOut != 0) return;
    game.gpu.shaders.basic.use();
    const glm::mat4 frame = engine::modelMatrix({p.x, base, p.y}, yaw, glm::vec3(1.0f));
    const float glow = 0.35f + 0.65f * transitionPortalOpenAmount(game);
    const glm::vec3 stone(0.36f, 0.33f, 0.4f);
    for (float x : {-kPortalPostOffset, kPortalPostOffset}) {
        for (int j = 0; j < 3; ++j) {
            const float width = j == 1 ? 0.68f : 0.78f;
            const glm::vec3 colour = j == 1 ? glm::vec3(0.3312f, 0.3036f, 0.368f) : stone;
            // Blocks 1.6958 tall stand 1.7358 apart, leaving joints of 0.04. Three of them reach
            // about 5.2075, where the arch begins, so these numbers change together.
            drawFramePiece(game, frame, {x, (static_cast<float>(j) + 0.5f) * 1.7358f, 0.0f}, 0.0f,
                           {width, 1.6958f, 0.95f}, colour, 0.0f);
        }
        drawFramePiece(game, frame, {x, 2.60375f, 0.0f}, 0.0f, {0.12f, 4.166f, 1.0f}, kPortalColour, glow);
    }
    for (int k = 0; k < 9; ++k) {
        // Nine stones share the half circle at 20 degrees each: the first sits at 10 degrees and k
        // = 4 at 90, the keystone. Subtracting a quarter turn lays each along the arc.
        const float a = (static_cast<float>(k) + 0.5f) * kPi / 9.0f;
        const glm::vec3 at(kPortalPostOffset * std::cos(a), 5.2075f + kPortalPostOffset * std::sin(a), 0.0f);
        if (k == 4) {
            drawFramePiece(game, frame, at, a - 0.5f * kPi, {1.2188f, 0.9f, 1.05f}, {0.396f, 0.363f, 0.44f}, 0.0f);
            drawFramePiece(game, frame, at + glm::vec3(0.0f, 0.05f, 0.0f), a - 0.5f * kPi, {0.22f, 0.4f, 1.1f},
                           kPortalColour, 1.0f);
        } else {
            drawFramePiece(game, frame, at, a - 0.5f * kPi, {1.2188f, 0.72f, 0.95f}, stone, 0.0f);
            if (k % 2 == 0)
                drawFramePiece(game, frame, at, a - 0.5f * kPi, {0.08f, 0.5f, 1.0f}, kPortalColour, 0.8f * glow);
        }
    }
}

void drawPortalSwirl(Game& game, std::vector<engine::Instance>& instances) {
    const PortalTransition& portal = game.sim.travel.portalTransition;
    if (portal.phase == 0 || portal.kind == static_cast<std::uint8_t>(TransitionKind::ArrivalOpen) ||
        game.frameState.portalViewSwapped != 0 || game.frameState.drawingPortalView || game.screen != Screen::InRun ||
        gateLeftOutOfView(game, transitionGateFrame(game, false)))
        return;
    const PortalFrameGeometry geometry = portalFrameAt(portal.position, portal.yaw);
    const SwirlPortal at{portal.position, portal.ground, geometry.normal, geometry.lateral};
    const int count = swirlStreakCount(game.progress.settings.particles);
    const float e = std::min(portal.open * 1.4f, 1.0f);
    for (int i = 0; i < count; ++i) {
        const SwirlStreak s = swirlStreak(i);
        // Bright streaks take 1.4 to 2.4 seconds a round, dark ones 2.2 to 3.2. The hashed offset
        // keeps them from starting together, and the fraction of the cycle is the phase.
        const float cycle = game.frameState.renderTime / ((s.dark ? 2.2f : 1.4f) + s.z[3]) + 7.0f * s.z[2];
        const float u = cycle - std::floor(cycle);
        const glm::vec3 a = transitionPortalSwirl(at, s, u);
        const glm::vec3 b = transitionPortalSwirl(at, s, std::min(u + 0.035f, 1.0f));
        const float segment = glm::length(b - a);
        // So short a piece gives no direction, and its length divides below.
        if (segment < 1e-4f) continue;
        // Width grows over the first fifth of the path and shrinks over the last sixth, so the
        // jump back to the start is not seen.
        const float width = (s.dark ? 0.09f : 0.06f + 0.05f * s.z[3]) * std::min(5.0f * u, 1.0f) * e *
                            std::min(6.0f * (1.0f - u), 1.0f);
        // The streak is stretched beyond the sampled piece: a bright one with segment 0.2 and
        // width 0.08 becomes 0.68 long. Faster streaks therefore look longer.
        const float length = (s.dark ? 2.0f : 3.0f) * segment + width;
        const glm::vec3 end = a + (b - a) * (length / segment);
        // A streak sweeping past the camera would cover the screen like a slab: the swirl winds
        // round the eye's own space.
        if (distanceToSegment(game.frameState.viewEye, a, end) < kSwirlEyeClearance) continue;
        glm::mat4 model;
        if (!engine::beamMatrix(a, end, width, model)) continue;
        if (s.dark) {
            instances.push_back({model, glm::vec4(0.45f, 0.38f, 0.5f, 0.2f)});
        } else {
            // At 0 the colour equals the portal's own; the largest value, 0.6, brightens red to
            // 0.88 and green to 0.59.
            const float k = 0.6f * s.z[1];
            instances.push_back({model, glm::vec4(0.7f + 0.3f * k, 0.35f + 0.4f * k, 1.0f, 1.0f)});
        }
    }
}

}  // namespace game
