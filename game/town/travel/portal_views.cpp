// The live views through the portals: the transition portal's frames and matrix, and the
// rendering of the world behind a portal into an off-screen target (the transition portal's view,
// and the gate views that show the town) with an oblique near plane at the far portal. Drawing
// only: every world swap done here is undone before the function returns.
#include "game/town/travel/portal_views.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat4x4.hpp>

#include "engine/runner/gl_api.h"
#include "game/core/game.h"
#include "game/town/town_helpers.h"
#include "game/town/travel/gate_sight.h"
#include "game/town/travel/gate_solids.h"
#include "game/town/travel/scene_through_portal.h"
#include "game/town/travel/world_swap.h"

namespace game {
namespace {

constexpr float kEdgeOnDistance = 0.05f;  // a portal this close to the eye's plane is seen edge-on
constexpr float kClipOffset = 0.02f;      // the oblique near plane sits this far beyond the far portal
constexpr float kViewRange = 220.0f;      // portals farther than this are not rendered
constexpr float kFocusAhead = 24.0f;      // a view's focus lies this far in front of its far portal
constexpr int kScissorMargin = 3;         // pixels around the portal's rectangle
// The ninth entry of each viewport's records. renderPortalViews clears and fills only entries 0 to
// 7, so the two renderers never overwrite each other's records.
constexpr int kTransitionSlot = 8;        // the transition portal's record
constexpr float kHalfTurn = 3.14159265358979f;
constexpr float kNearPlane = 0.3f;  // of every view's projection

// Expects x already in [0, 1]; outside that range the cubic leaves [0, 1], so the caller clamps
// first.
float smoothstep01(float x) { return x * x * (3.0f - 2.0f * x); }

// The projection made oblique at the far portal's plane, unless the eye stands on that plane.
glm::mat4 viewProjection(const glm::mat4& projection, const glm::mat4& view, const engine::PortalFrame& far,
                         const glm::vec3& eye) {
    // A clip plane that passes through the eye cannot serve as a near plane, so within 0.05 of the
    // far portal's plane the ordinary projection is kept.
    if (std::abs(far.signedDistance(eye)) <= kEdgeOnDistance) return projection;
    // The clip plane is built in world space and must be taken into view space with the far view,
    // the one the result is multiplied with. It cuts away whatever stands between the carried eye
    // and the far portal, which would otherwise block the view.
    return engine::obliqueProjection(projection,
                                     engine::transformPlane(view, engine::portalClipPlane(far, eye, kClipOffset)));
}

glm::vec3 transformPoint(const glm::mat4& m, const glm::vec3& p) { return glm::vec3(m * glm::vec4(p, 1.0f)); }

// The distance from the eye to a corner of the projection's near plane: the reach of the tunnel a
// portal surface is drawn as while the eye passes through it.
float nearCornerDistance(const glm::mat4& projection) {
    // For a symmetric perspective matrix these two diagonal entries are the reciprocals of the
    // half-angle tangents. With both equal to 1 the corner lies 0.3 * sqrt(3), about 0.52, from
    // the eye.
    const float tanX = 1.0f / projection[0][0];
    const float tanY = 1.0f / projection[1][1];
    return kNearPlane * std::sqrt(tanX * tanX + tanY * tanY + 1.0f);
}

// A portal within a hair of the eye's plane is seen edge-on and has no view, unless the eye stands
// in its opening: its surface is then drawn as a tunnel round the eye and shows its view over the
// whole screen.
bool eyeInOpening(const engine::PortalFrame& frame, const glm::vec3& eye, float reach) {
    return frame.containsLocal(frame.toLocal(eye), reach);
}

// Ground points hold x and z, so the height is supplied for the transform and dropped again from
// the result.
glm::vec2 transformGroundPoint(const glm::mat4& m, glm::vec2 p, float height) {
    const glm::vec3 q = transformPoint(m, {p.x, height, p.y});
    return {q.x, q.z};
}

}  // namespace

// Sizes an off-screen view as a fraction of the render size and maps the viewport and the portal's
// rectangle into it. The rectangle is in normalized device coordinates, minimum in x and y,
// maximum in z and w. For example, 1920x1080 at 0.5 gives 960x540; a right-half viewport {960, 0,
// 960, 1080} becomes {480, 0, 480, 540}, and a rectangle from -0.5 to 0.5 across covers columns
// 600 to 840, or 597 to 843 with the margin.
PortalViewTarget portalViewTarget(glm::ivec2 renderSize, float factor, const glm::ivec4& viewport,
                                  const glm::vec4& rect) {
    PortalViewTarget target;
    target.size = {static_cast<int>(static_cast<float>(renderSize.x) * factor + 0.5f),
                   static_cast<int>(static_cast<float>(renderSize.y) * factor + 0.5f)};
    // The scale comes from the rounded size and not from the factor, so the viewport fits the real
    // target: 1081 pixels at 0.5 round to 541, a scale slightly above 0.5. The max guards against
    // dividing by a zero render size.
    const float sx = static_cast<float>(target.size.x) / static_cast<float>(std::max(renderSize.x, 1));
    const float sy = static_cast<float>(target.size.y) / static_cast<float>(std::max(renderSize.y, 1));
    target.viewport = {static_cast<int>(static_cast<float>(viewport.x) * sx),
                       static_cast<int>(static_cast<float>(viewport.y) * sy),
                       std::max(static_cast<int>(static_cast<float>(viewport.z) * sx), 1),
                       std::max(static_cast<int>(static_cast<float>(viewport.w) * sy), 1)};
    const glm::ivec4& v = target.viewport;
    const auto column = [&](float ndc) {
        return static_cast<float>(v.x) + (ndc + 1.0f) * 0.5f * static_cast<float>(v.z);
    };
    const auto row = [&](float ndc) { return static_cast<float>(v.y) + (ndc + 1.0f) * 0.5f * static_cast<float>(v.w); };
    // Edges are rounded outward before the margin is added, then held inside the viewport so that
    // a view cannot spill into a neighbouring one.
    const int x0 = std::max(static_cast<int>(std::floor(column(rect.x))) - kScissorMargin, v.x);
    const int y0 = std::max(static_cast<int>(std::floor(row(rect.y))) - kScissorMargin, v.y);
    const int x1 = std::min(static_cast<int>(std::ceil(column(rect.z))) + kScissorMargin, v.x + v.z);
    const int y1 = std::min(static_cast<int>(std::ceil(row(rect.w))) + kScissorMargin, v.y + v.w);
    // Width and height come out zero or negative when the rectangle misses the viewport. Callers
    // must test them before glScissor, which rejects negative sizes.
    target.scissor = {x0, y0, x1 - x0, y1 - y0};
    return target;
}

// Side 1 is the arrival end; any other value gives the departure end. With scaleByOpen the opening
// shrinks with the portal's open value, but never to zero size, so the frame does not degenerate.
engine::PortalFrame transitionPortalFrame(const Game& game, int side, bool scaleByOpen) {
    const PortalTransition& portal = game.sim.travel.portalTransition;
    const bool arrival = side == 1;
    const glm::vec2 p = arrival ? portal.arrival : portal.position;
    const float ground = arrival ? portal.arrivalGround : portal.ground;
    glm::vec2 half(kPortalHalfWidth, kPortalHalfHeight);
    if (scaleByOpen) half *= std::max(portal.open, 0.001f);
    return engine::makePortalFrame({p.x, ground + kPortalLowerEdge, p.y}, arrival ? portal.arrivalYaw : portal.yaw,
                                   half);
}

engine::PortalFrame gatePortalFrame(const Game& game, const StageGate& gate) {
    return engine::makePortalFrame(
        {gate.position.x, game.groundHeight(gate.position) + kPortalLowerEdge, gate.position.y}, gate.yaw,
        {kPortalHalfWidth, kPortalHalfHeight});
}

// Carries points from the departure side to the arrival side; its inverse goes back. It uses the
// full-size frames, so the mapping does not depend on how far the portal has opened.
glm::mat4 transitionPortalMatrix(const Game& game) {
    return engine::portalViewMatrix(transitionPortalFrame(game, 0, false).transform,
                                    transitionPortalFrame(game, 1, false).transform);
}

// While opening, the amount stays 0 until open passes 0.45 and then eases in: open 0.725 gives
// 0.275 / 0.55 = 0.5, which smooths to 0.5. Closing follows open directly. Any other phase gives
// 0, which makes renderTransitionPortalView draw nothing.
float transitionPortalOpenAmount(const Game& game) {
    const PortalTransition& portal = game.sim.travel.portalTransition;
    switch (static_cast<PortalPhase>(portal.phase)) {
        case PortalPhase::Opening: return smoothstep01(std::clamp((portal.open - 0.45f) / 0.55f, 0.0f, 1.0f));
        case PortalPhase::Open: return 1.0f;
        case PortalPhase::Closing: return portal.open;
        default: return 0.0f;
    }
}

bool throughPortalOpening(const engine::PortalFrame& frame, const glm::vec3& from, const glm::vec3& to) {
    return frame.openingCrossedBy(from, to);
}

// Ids are the islet portal's index, or 1000 plus the stage gate's index. The table is rewritten by
// each renderPortalViews call, so a result holds only for the viewport rendered last. Unused slots
// hold -1, so asking for -1 finds an empty slot and not a portal.
int findPortalViewSlot(const Game& game, int id) {
    for (int i = 0; i < 8; ++i)
        if (game.portalViews.portalViewSlotIds[i] == id) return i;
    return -1;
}

// Draws what is seen through one end of the transition portal, side 0 being the departure end and
// side 1 the arrival end, then records how it was drawn. The camera is carried to the other end
// and the scene is drawn from there. All viewports share one target and one ready flag, so a view
// must be used before the next viewport's call.
void renderTransitionPortalView(Game& game, const engine::FrameInfo& frame, int viewport, glm::vec2 cameraPoint,
                                glm::vec2 lookPoint, const glm::vec3& eye, const glm::mat4& view,
                                const glm::mat4& projection, int side, const glm::ivec4& viewportRect) {
    const int vp = std::clamp(viewport, 0, 3);
    // Both marks are cleared before any early return, so a view that is skipped or fails cannot
    // leave last frame's picture marked as usable.
    game.portalViews.transitionViewReady = 0;
    game.portalViews.portalViewRecords[vp][kTransitionSlot].valid = 0;
    const int quality = game.progress.settings.portals;
    // (A world set aside without its ground renderer, before start-up made one, cannot be drawn.)
    if (game.sim.travel.portalTransition.phase == 0 || game.sim.travel.portalWorld_.ready == 0 ||
        game.screen != Screen::InRun || quality <= 0 || transitionPortalOpenAmount(game) <= 0.0f ||
        (side == 0 && !game.sim.travel.portalWorld_.ground) ||
        gateLeftOutOfView(game, transitionGateFrame(game, side != 0)))
        return;

    // Measured on the opening at its current size, so a half-open portal also costs fewer pixels.
    // A portal that is off the screen ends the work here.
    glm::vec4 rect;
    if (!transitionPortalFrame(game, side, true).screenRect(projection * view, rect, 1.0f)) return;

    // From here on m leads from the side being looked at to the side being shown, whichever end
    // that is.
    glm::mat4 m = transitionPortalMatrix(game);
    if (side == 1) m = glm::inverse(m);
    // A point in the far place is first brought back by the inverse and then viewed as usual, so
    // it lands on the screen where it would appear through the opening. The carried eye below
    // matches this view: farView applied to farEye equals view applied to eye.
    const glm::mat4 farView = view * glm::inverse(m);
    const glm::vec3 farEye = transformPoint(m, eye);
    const engine::PortalFrame farFrame = transitionPortalFrame(game, 1 - side, true);
    const glm::mat4 farProjection = viewProjection(projection, farView, farFrame, farEye);

    const PortalViewTarget target =
        portalViewTarget(game.gpu.post.renderSize, quality == 1 ? 0.5f : 0.85f, viewportRect, rect);
    if (target.scissor.z <= 0 || target.scissor.w <= 0) return;
    if (!game.gpu.transitionViewTarget.ensureSize(target.size.x, target.size.y)) return;

    game.gpu.transitionViewTarget.bind();
    glViewport(target.viewport.x, target.viewport.y, target.viewport.z, target.viewport.w);
    // The scissor goes on before the clear because glClear obeys it; only the portal's rectangle
    // is cleared and drawn.
    glEnable(GL_SCISSOR_TEST);
    glScissor(target.scissor.x, target.scissor.y, target.scissor.z, target.scissor.w);
    {
        // Only the world set aside is swapped in: the arrival side looks into the live world.
        ScopedWorldSwap swap(game, side == 0, side == 0 ? m : glm::mat4(1.0f));
        // Read after the swap, so the background takes the fog colour of the world being shown. On
        // the arrival side that is the live world.
        glClearColor(game.sim.world.lighting.fogColor.r, game.sim.world.lighting.fogColor.g,
                     game.sim.world.lighting.fogColor.b, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        // drawScene takes its matrix from the frame state and not as an argument, so this has to
        // be set before the call.
        game.frameState.viewProj = farProjection * farView;
        game.portalViews.portalPass = 1;
        game.frameState.drawingPortalView = true;
        const float height = game.groundHeight(cameraPoint);
        // The camera and look points go through the same matrix as the eye, so the scene is drawn
        // around the matching places on the far side.
        game.drawScene(frame, vp, transformGroundPoint(m, cameraPoint, height),
                       transformGroundPoint(m, lookPoint, game.groundHeight(lookPoint)), farEye);
        game.frameState.drawingPortalView = false;
        game.portalViews.portalPass = 0;
    }
    // Left on, the scissor would also cut the main scene, which is drawn next into the target
    // bound here.
    glDisable(GL_SCISSOR_TEST);
    game.gpu.post.bindSceneTarget();
    glViewport(viewportRect.x, viewportRect.y, viewportRect.z, viewportRect.w);

    // Set only once the picture is complete. The record keeps the near-side rectangle together
    // with the far-side matrix, opening and eye.
    game.portalViews.transitionViewReady = 1;
    PortalViewRecord& record = game.portalViews.portalViewRecords[vp][kTransitionSlot];
    record.valid = 1;
    record.otherWorld = side == 0 ? 1 : 0;
    record.viewProj = farProjection * farView;
    record.rect = rect;
    record.opening = farFrame;
    record.eye = farEye;
    record.carry = m;
}

// Draws the views of the islet gates and of the stage gates that show the town. Candidates are
// gathered first, sorted by distance, and the nearest are drawn, each into the target of its slot.
// Slot numbers therefore follow distance and may change from frame to frame; use
// findPortalViewSlot to get from a portal to its slot.
void renderPortalViews(Game& game, const engine::FrameInfo& frame, int viewport, const glm::vec3& eye,
                       const glm::mat4& view, const glm::mat4& projection, const glm::ivec4& viewportRect) {
    const int vp = std::clamp(viewport, 0, 3);
    for (int i = 0; i < 8; ++i) {
        // Emptied before the checks below, so switching portals off or leaving the run also
        // removes the old views.
        game.portalViews.portalViewSlotIds[i] = -1;
        game.portalViews.portalViewRecords[vp][i].valid = 0;
    }
    const int quality = game.progress.settings.portals;
    if (game.screen != Screen::InRun || quality <= 0 || game.gpu.portalViewRenderer.program.program == 0) return;

    const glm::mat4 sceneViewProj = projection * view;
    const float reach = nearCornerDistance(projection);
    std::vector<PortalViewCandidate> candidates;
    const PortalTransition& portal = game.sim.travel.portalTransition;
    if (!game.sim.islandRun.onIsland && game.sim.menuBackdrop == 0) {
        // Each islet gate shows its partner's side; seen from behind, through its back.
        const std::vector<IsletPortal> islets = game.buildIsletPortals();
        for (std::size_t j = 0; j < islets.size(); ++j) {
            engine::PortalFrame source = game.isletPortalFrame(islets[j]);
            const glm::vec3 centre(source.transform[3]);
            const float distance = glm::length(centre - eye);
            const float side = source.signedDistance(eye);
            if (distance > kViewRange || (std::abs(side) < kEdgeOnDistance && !eyeInOpening(source, eye, reach)) ||
                gateLeftOutOfView(game, isletGateFrame(game, islets, static_cast<std::int32_t>(j))))
                continue;
            // From behind, the frame is turned half round about its own vertical axis so that its
            // front faces the eye. The centre stays put, and the matrix built from it later leads
            // in through the back of the gate.
            if (side < 0.0f)
                source.transform =
                    source.transform * glm::rotate(glm::mat4(1.0f), kHalfTurn, glm::vec3(0.0f, 1.0f, 0.0f));
            PortalViewCandidate c;
            if (!source.screenRect(sceneViewProj, c.rect, 1.0f)) continue;
            // The partner index is used unchecked, so each islet portal in the list must name a
            // partner within it.
            const IsletPortal& partner = islets[static_cast<std::size_t>(islets[j].partner)];
            c.id = static_cast<int>(j);
            c.distance = distance;
            c.source = source;
            c.destination = game.isletPortalFrame(partner);
            c.swap = false;
            c.tag = islets[j].partner;
            candidates.push_back(c);
        }
    }
    // These gates show the town, which is only at hand as the world set aside while a gate-to-town
    // transition is running, and it needs its ground renderer to be drawn.
    if (!game.sim.world.inTown && !game.sim.world.stageGates.empty() && portal.phase != 0 &&
        portal.kind == static_cast<std::uint8_t>(TransitionKind::GateToTown) &&
        game.sim.travel.portalWorld_.ready != 0 && game.sim.travel.portalWorld_.ground) {
        for (std::size_t g = 0; g < game.sim.world.stageGates.size(); ++g) {
            const StageGate& gate = game.sim.world.stageGates[g];
            // The gate holding the transition portal is left out because
            // renderTransitionPortalView draws that one into its own target.
            if (isTransitionPortalAt(game, gate.position) ||
                gateLeftOutOfView(game, stageGateFrame(game, static_cast<std::int32_t>(g))))
                continue;
            const engine::PortalFrame source = gatePortalFrame(game, gate);
            const glm::vec3 centre(source.transform[3]);
            const float distance = glm::length(centre - eye);
            // Seen from its front only.
            const float side = source.signedDistance(eye);
            // Eyes more than 0.05 behind are refused outright. Between -0.05 and 0.05 the gate
            // counts only if the eye is in its opening, so a hero walking through does not lose
            // the view at the plane.
            if (distance > kViewRange || side <= -kEdgeOnDistance ||
                (side < kEdgeOnDistance && !eyeInOpening(source, eye, reach)))
                continue;
            PortalViewCandidate c;
            if (!source.screenRect(sceneViewProj, c.rect, 1.0f)) continue;
            // The offset keeps gate ids apart from islet indices in the shared slot table,
            // provided there are fewer than 1000 islet portals.
            c.id = 1000 + static_cast<int>(g);
            c.distance = distance;
            c.source = source;
            // Every such gate leads to the same place, the arrival end of the transition portal,
            // taken at full size.
            c.destination = transitionPortalFrame(game, 1, false);
            c.swap = true;
            c.tag = -1;
            candidates.push_back(c);
        }
    }
    // Nearest first, since the limit below drops the rest. The stable sort keeps equally distant
    // portals in the order they were gathered, so ties do not swap slots.
    std::stable_sort(
        candidates.begin(), candidates.end(),
        [](const PortalViewCandidate& a, const PortalViewCandidate& b) { return a.distance < b.distance; });

    // Eight is the length of the slot table, and record 8 belongs to the transition portal; a
    // higher limit needs both arrays enlarged.
    const std::size_t limit = std::min<std::size_t>(candidates.size(), quality == 1 ? 6 : 8);
    for (std::size_t i = 0; i < limit; ++i) {
        const PortalViewCandidate& c = candidates[i];
        const int slot = static_cast<int>(i);
        const glm::mat4 m = engine::portalViewMatrix(c.source.transform, c.destination.transform);
        const glm::mat4 farView = view * glm::inverse(m);
        const glm::vec3 farEye = transformPoint(m, eye);
        const glm::mat4 farProjection = viewProjection(projection, farView, c.destination, farEye);

        // The two nearest candidates get the sharper pictures: 0.4 or 0.6 of the render size,
        // against 0.25 or 0.35 for the others, the lower figure at quality 1.
        const float factor = slot < 2 ? (quality == 1 ? 0.4f : 0.6f) : (quality == 1 ? 0.25f : 0.35f);
        const PortalViewTarget target = portalViewTarget(game.gpu.post.renderSize, factor, viewportRect, c.rect);
        // A candidate skipped here or below still uses up its slot number; that slot keeps id -1
        // and an invalid record, so lookups pass over it.
        if (target.scissor.z <= 0 || target.scissor.w <= 0) continue;
        engine::Framebuffer& fb = game.gpu.portalViewTargets[slot];
        if (!fb.ensureSize(target.size.x, target.size.y)) continue;

        fb.bind();
        glViewport(target.viewport.x, target.viewport.y, target.viewport.z, target.viewport.w);
        glEnable(GL_SCISSOR_TEST);
        glScissor(target.scissor.x, target.scissor.y, target.scissor.z, target.scissor.w);
        glClearColor(game.sim.world.lighting.fogColor.r, game.sim.world.lighting.fogColor.g,
                     game.sim.world.lighting.fogColor.b, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);

        // Tells the scene pass which slot is being drawn and, for islets, the partner's index.
        // Both return to -1 after the draw, so the main scene is not taken for a portal view.
        game.portalViews.activePortalView = slot;
        game.portalViews.activePortalTag = c.tag;
        {
            ScopedWorldSwap swap(game, c.swap, c.swap ? m : glm::mat4(1.0f));
            // The scene pass draws and culls with the one matrix, so the view keeps the full frustum;
            // the scissor alone limits what is drawn.
            game.frameState.viewProj = farProjection * farView;
            game.portalViews.portalPass = c.swap ? 1 : 0;
            game.frameState.drawingPortalView = true;
            const glm::vec3 normal(c.destination.transform[2]);
            glm::vec2 ahead(normal.x, normal.z);
            const float len = glm::length(ahead);
            // A normal pointing almost straight up has no ground direction to scale; the guard
            // avoids dividing by nearly zero, and the focus then stays at the portal's centre.
            if (len > 1e-6f) ahead /= len;
            const glm::vec3 centre(c.destination.transform[3]);
            // With the centre at (10, 5) and the normal along (0, 1), the focus is (10, 29). It
            // depends on the far portal alone and not on where the hero stands.
            const glm::vec2 focus = glm::vec2(centre.x, centre.z) + kFocusAhead * ahead;
            game.drawScene(frame, vp, focus, focus, farEye);
            game.frameState.drawingPortalView = false;
            game.portalViews.portalPass = 0;
        }
        game.portalViews.activePortalView = -1;
        game.portalViews.activePortalTag = -1;
        glDisable(GL_SCISSOR_TEST);

        // The id is entered only after the view has been drawn, so a slot found by id has a
        // finished picture.
        game.portalViews.portalViewSlotIds[slot] = c.id;
        PortalViewRecord& record = game.portalViews.portalViewRecords[vp][slot];
        record.valid = 1;
        record.otherWorld = c.swap ? 1 : 0;
        record.viewProj = farProjection * farView;
        record.rect = c.rect;
        record.opening = c.destination;
        record.eye = farEye;
        record.carry = m;
    }

    game.gpu.post.bindSceneTarget();
    glViewport(viewportRect.x, viewportRect.y, viewportRect.z, viewportRect.w);
    // Each view replaced this matrix; the main scene that follows needs its own back.
    game.frameState.viewProj = sceneViewProj;
}

// Draws into whatever target, viewport and frame-state matrix are set at the time, so the caller
// must prepare these. The other world is swapped in only if it has a ground renderer; otherwise
// the live world is drawn. The swap ends with the function's scope, after the draw.
void drawSceneThroughPortal(Game& game, const engine::FrameInfo& frame, int viewHero, glm::vec2 target, glm::vec2 focus,
                            const glm::vec3& eye, bool otherWorld, const glm::mat4& portalMatrix) {
    ScopedWorldSwap swap(game, otherWorld && game.sim.travel.portalWorld_.ground != nullptr, portalMatrix);
    game.drawScene(frame, viewHero, target, focus, eye);
}

}  // namespace game
