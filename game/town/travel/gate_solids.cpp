// The gate frames' stone, built from the measures the frame model is built from, and where each
// frame stands this frame.
#include "game/town/travel/gate_solids.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/gfx/portal_frame_shape.h"
#include "game/core/game.h"
#include "game/town/town_helpers.h"
#include "game/town/travel/portal_geometry.h"

namespace game {
namespace {

namespace shape = engine::portal_frame;

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 6.28318530717959f;
constexpr float kGateSink = 2.0f * kPortalHalfHeight * 1.3f;  // a faded gate lies this deep
constexpr float kFrameSink = 9.5f * 1.15f;                    // a closed portal's frame lies this deep
constexpr float kInlay = 0.03f;        // the glowing inlays and studs stand this far out of the faces
constexpr float kKeystoneGem = 0.06f;  // the keystone's gem stands this far out of its faces
constexpr float kSpikeRadius = 0.07f;  // the sun's rays are this thick
constexpr float kHair = 0.005f;        // the boxes hold the model's faces with this to spare

float smooth01(float x) { return x * x * (3.0f - 2.0f * x); }

GatePiece box(const glm::vec3& scale, glm::vec3 centre, glm::vec3 half) {
    return {centre * scale, {1.0f, 0.0f}, half * scale + glm::vec3(kHair)};
}

// A post of the frame, from its footing to where the arch begins.
GatePiece postPiece(const glm::vec3& scale, float side) {
    return box(scale, {side * 0.5f * (shape::kInnerX + shape::kOuterX), 0.5f * (shape::kPostFoot + shape::kArchY), 0.0f},
               {0.5f * (shape::kOuterX - shape::kInnerX), 0.5f * (shape::kArchY - shape::kPostFoot), shape::kDepth + kInlay});
}

// One block of the arch between the angles a0 and a1 (radians from the right), its faces on the
// inner and outer ellipses around the arch's centre line, held by a box turned to the block's
// middle angle: the corners and the curves between them, scaled, measured along the turned axes.
GatePiece archBlock(const glm::vec3& scale, float a0, float a1, float grow, float halfDepth) {
    const float middle = 0.5f * (a0 + a1);
    const float turn = middle - 0.5f * kPi;
    const glm::vec2 across(std::cos(turn), std::sin(turn));
    const glm::vec2 out(-across.y, across.x);
    glm::vec2 low(1e9f);
    glm::vec2 high(-1e9f);
    constexpr int kSamples = 6;
    for (int i = 0; i <= kSamples; ++i) {
        const float a = a0 + (a1 - a0) * static_cast<float>(i) / kSamples;
        for (const glm::vec2 radii : {glm::vec2(shape::kInnerX, shape::kInnerRise),
                                      glm::vec2(shape::kOuterX + grow, shape::kOuterRise + grow)}) {
            const glm::vec2 p(radii.x * std::cos(a) * scale.x, (shape::kArchY + radii.y * std::sin(a)) * scale.y);
            const glm::vec2 q(glm::dot(p, across), glm::dot(p, out));
            low = glm::min(low, q);
            high = glm::max(high, q);
        }
    }
    const glm::vec2 mid = 0.5f * (low + high);
    const glm::vec2 centre = mid.x * across + mid.y * out;
    const glm::vec2 half = 0.5f * (high - low);
    return {{centre.x, centre.y, 0.0f}, across, glm::vec3(half, halfDepth * scale.z) + glm::vec3(kHair)};
}

GateFrame placed(GateKind kind, std::int32_t index, glm::vec3 foot, float yaw, const std::vector<GatePiece>& pieces,
                 const engine::PortalFrame& opening, bool picture) {
    GateFrame frame;
    frame.kind = kind;
    frame.index = index;
    frame.toWorld = glm::rotate(glm::translate(glm::mat4(1.0f), foot), yaw, glm::vec3(0.0f, 1.0f, 0.0f));
    frame.pieces = &pieces;
    frame.opening = opening;
    frame.picture = picture;
    return frame;
}

const std::vector<GatePiece>& gatePieces() {
    static const std::vector<GatePiece> pieces = framePieces(kGateFrameScale);
    return pieces;
}

const std::vector<GatePiece>& isletPieces() {
    static const std::vector<GatePiece> pieces = framePieces(glm::vec3(1.0f));
    return pieces;
}

// A point in a piece's own axes.
glm::vec3 inPiece(const GatePiece& piece, const glm::vec3& local) {
    const glm::vec3 d = local - piece.centre;
    const glm::vec2 a = piece.across;
    return {a.x * d.x + a.y * d.y, -a.y * d.x + a.x * d.y, d.z};
}

// A point in the frame's own space at its size 1. The frame's matrix is a turn and a move: its
// inverse is the transposed turn after the move back.
glm::vec3 toLocal(const GateFrame& frame, const glm::vec3& p) {
    const glm::vec3 d = (p - glm::vec3(frame.toWorld[3])) / frame.size;
    return {glm::dot(d, glm::vec3(frame.toWorld[0])), glm::dot(d, glm::vec3(frame.toWorld[1])),
            glm::dot(d, glm::vec3(frame.toWorld[2]))};
}

bool within(const glm::vec3& q, const glm::vec3& half) {
    return std::abs(q.x) <= half.x && std::abs(q.y) <= half.y && std::abs(q.z) <= half.z;
}

}  // namespace

std::vector<GatePiece> framePieces(const glm::vec3& scale) {
    std::vector<GatePiece> pieces;
    const float postX = 0.5f * (shape::kInnerX + shape::kOuterX);
    const float postHalf = 0.5f * (shape::kOuterX - shape::kInnerX);
    for (const float side : {-1.0f, 1.0f}) {
        pieces.push_back(
            box(scale, {side * postX, shape::kFootingY, 0.0f},
                {postHalf + shape::kFootingGrow, shape::kFootingHalfY, shape::kDepth + shape::kFootingDeeper}));
        pieces.push_back(postPiece(scale, side));
        // The dark frame's buttress with its spire.
        const float low = shape::kButtressY - shape::kButtressHalfY;
        const float high = shape::kButtressSpireY + shape::kButtressSpireHeight;
        pieces.push_back(box(scale, {side * shape::kButtressX, 0.5f * (low + high), 0.0f},
                             {shape::kButtressSpireRadius, 0.5f * (high - low), shape::kButtressHalfZ}));
    }
    for (int b = 0; b < shape::kArchBlocks; ++b) {
        const float a0 = kPi * static_cast<float>(b) / shape::kArchBlocks + shape::kBlockGap;
        const float a1 = kPi * static_cast<float>(b + 1) / shape::kArchBlocks - shape::kBlockGap;
        const bool key = b == shape::kArchBlocks / 2;
        pieces.push_back(
            key ? archBlock(scale, a0, a1, shape::kKeystoneGrow, shape::kDepth + shape::kKeystoneDepth + kKeystoneGem)
                : archBlock(scale, a0, a1, 0.0f, shape::kDepth + kInlay));
    }
    // Over the keystone: the light frame's sun with its rays, the dark frame's horns.
    const float top = shape::kArchY + shape::kOuterRise;
    const float sun = top + shape::kCrestLift;
    const float low = std::min(sun - shape::kSunRayEnd - kSpikeRadius, top + shape::kHornLift - shape::kHornRadius);
    const float high = std::max(sun + shape::kSunRayEnd + kSpikeRadius, top + shape::kHornLift + shape::kHornTipUp);
    const float wide =
        std::max(shape::kSunRayEnd + kSpikeRadius, shape::kHornX + shape::kHornTipX + shape::kHornRadius);
    pieces.push_back(box(scale, {0.0f, 0.5f * (low + high), 0.0f}, {wide, 0.5f * (high - low), shape::kButtressHalfZ}));
    return pieces;
}

float stageGateFrameBase(const Game& game, const StageGate& gate) {
    const float f = game.gateFade();
    return game.groundHeight(gate.position) - (1.0f - f) * (1.0f - f) * kGateSink;
}

bool transitionFrameAtGate(const Game& game, bool arrivalSide) {
    const PortalTransition& portal = game.sim.travel.portalTransition;
    const glm::vec2 p = arrivalSide ? portal.arrival : portal.position;
    const float yaw = arrivalSide ? portal.arrivalYaw : portal.yaw;
    for (const StageGate& gate : game.sim.world.stageGates) {
        const glm::vec2 d = gate.position - p;
        if (gate.size >= 0.99f && d.x * d.x + d.y * d.y < 1.0f &&
            std::abs(std::remainder(gate.yaw - yaw, kTwoPi)) < 0.05f)
            return true;
    }
    return false;
}

float transitionFrameBase(const Game& game, bool arrivalSide) {
    const PortalTransition& portal = game.sim.travel.portalTransition;
    const float ground = arrivalSide ? portal.arrivalGround : portal.ground;
    // A gate portal does not rise: its gate stands there already.
    const float f =
        transitionFrameAtGate(game, arrivalSide) ? 1.0f : smooth01(std::clamp(portal.open * 2.5f, 0.0f, 1.0f));
    return ground - (1.0f - f) * kFrameSink;
}

GateFrame stageGateFrame(const Game& game, std::int32_t index) {
    const StageGate& gate = game.sim.world.stageGates[static_cast<std::size_t>(index)];
    const bool picture = !game.sim.world.inTown && game.gatesUsable();
    GateFrame frame =
        placed(GateKind::StageGate, index, {gate.position.x, stageGateFrameBase(game, gate), gate.position.y}, gate.yaw,
               gatePieces(), gatePortalFrame(game, gate), picture);
    frame.size = gate.size;
    return frame;
}

GateFrame transitionGateFrame(const Game& game, bool arrivalSide) {
    const PortalTransition& portal = game.sim.travel.portalTransition;
    const glm::vec2 p = arrivalSide ? portal.arrival : portal.position;
    const float yaw = arrivalSide ? portal.arrivalYaw : portal.yaw;
    return placed(GateKind::TransitionPortal, arrivalSide ? 1 : 0, {p.x, transitionFrameBase(game, arrivalSide), p.y},
                  yaw, gatePieces(), transitionPortalFrame(game, arrivalSide ? 1 : 0, true), true);
}

GateFrame isletGateFrame(const Game& game, const std::vector<IsletPortal>& portals, std::int32_t index) {
    const IsletPortal& p = portals[static_cast<std::size_t>(index)];
    return placed(GateKind::IsletGate, index, {p.position.x, game.groundHeight(p.position), p.position.y}, p.yaw,
                  isletPieces(), game.isletPortalFrame(p), game.screen == Screen::InRun);
}

std::vector<GateFrame> standingGateFrames(const Game& game) {
    std::vector<GateFrame> frames;
    if (game.screen != Screen::InRun) return frames;
    if (game.gateFade() > 0.0f) {
        for (std::size_t i = 0; i < game.sim.world.stageGates.size(); ++i) {
            if (isTransitionPortalAt(game, game.sim.world.stageGates[i].position)) continue;
            frames.push_back(stageGateFrame(game, static_cast<std::int32_t>(i)));
        }
    }
    if (game.sim.travel.portalTransition.phase != 0)
        frames.push_back(transitionGateFrame(game, game.frameState.portalViewSwapped != 0));
    if (!game.sim.world.terrain.isles.empty() && game.sim.menuBackdrop == 0) {
        const std::vector<IsletPortal> portals = game.buildIsletPortals();
        for (std::size_t i = 0; i < portals.size(); ++i)
            frames.push_back(isletGateFrame(game, portals, static_cast<std::int32_t>(i)));
    }
    return frames;
}

std::array<GatePiece, 2> framePosts(const GateFrame& frame) {
    const glm::vec3 scale = frame.kind == GateKind::IsletGate ? glm::vec3(1.0f) : kGateFrameScale;
    return {postPiece(scale, -1.0f), postPiece(scale, 1.0f)};
}

std::array<glm::vec3, 8> gatePieceCorners(const GateFrame& frame, const GatePiece& piece) {
    std::array<glm::vec3, 8> corners;
    const glm::vec2 a = piece.across;
    std::size_t k = 0;
    for (const float x : {-piece.half.x, piece.half.x})
        for (const float y : {-piece.half.y, piece.half.y})
            for (const float z : {-piece.half.z, piece.half.z}) {
                // Back from the piece's turned axes to the frame's, then to the world at the frame's size.
                const glm::vec3 local = piece.centre + glm::vec3(a.x * x - a.y * y, a.y * x + a.x * y, z);
                corners[k++] = glm::vec3(frame.toWorld[3]) +
                               frame.size * (local.x * glm::vec3(frame.toWorld[0]) + local.y * glm::vec3(frame.toWorld[1]) +
                                             local.z * glm::vec3(frame.toWorld[2]));
            }
    return corners;
}

bool insideGateStone(const GateFrame& frame, const glm::vec3& point, float margin) {
    const glm::vec3 local = toLocal(frame, point);
    for (const GatePiece& piece : *frame.pieces)
        if (within(inPiece(piece, local), piece.half + glm::vec3(margin / frame.size))) return true;
    return false;
}

float firstGateStoneHit(const GateFrame& frame, const glm::vec3& from, const glm::vec3& to, float margin) {
    const glm::vec3 a = toLocal(frame, from);
    const glm::vec3 b = toLocal(frame, to);
    float best = 2.0f;
    for (const GatePiece& piece : *frame.pieces) {
        const glm::vec3 half = piece.half + glm::vec3(margin / frame.size);
        const glm::vec3 p = inPiece(piece, a);
        if (within(p, half)) continue;
        const glm::vec3 d = inPiece(piece, b) - p;
        // The slabs of the three axes: the latest entry before the earliest exit.
        float enter = 0.0f;
        float leave = 1.0f;
        for (int k = 0; k < 3 && enter <= leave; ++k) {
            if (std::abs(d[k]) < 1e-9f) {
                if (std::abs(p[k]) > half[k]) leave = -1.0f;
                continue;
            }
            float t0 = (-half[k] - p[k]) / d[k];
            float t1 = (half[k] - p[k]) / d[k];
            if (t0 > t1) std::swap(t0, t1);
            enter = std::max(enter, t0);
            leave = std::min(leave, t1);
        }
        if (enter <= leave) best = std::min(best, enter);
    }
    return best;
}

}  // namespace game
