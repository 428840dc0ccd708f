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

constexpr float kTwoPi = 6.28318530717959f;
constexpr float kGateSink = 2.0f * kPortalHalfHeight * 1.3f;  // a faded gate lies this deep
constexpr float kFrameSink = 9.5f * 1.15f;                    // a closed portal's frame lies this deep

// Flat at both ends, so a rise starts and stops without a jerk. It does not clamp: x must already
// lie in 0..1. For x = 0.25 it gives 0.0625 * 2.5 = 0.156.
float smooth01(float x) { return x * x * (3.0f - 2.0f * x); }

// The frame keeps the address of pieces, not a copy, so the list must outlive every frame made
// from it. Size stays at 1 unless the caller sets it afterwards.
GateFrame placed(GateKind kind, std::int32_t index, glm::vec3 foot, float yaw, const std::vector<GatePiece>& pieces,
                 const engine::PortalFrame& opening, bool picture) {
    GateFrame frame;
    frame.kind = kind;
    frame.index = index;
    // The turn applies first and the move second, so the frame turns about its own foot and not
    // about the world's origin.
    frame.toWorld = glm::rotate(glm::translate(glm::mat4(1.0f), foot), yaw, glm::vec3(0.0f, 1.0f, 0.0f));
    frame.pieces = &pieces;
    frame.opening = opening;
    frame.picture = picture;
    return frame;
}

// Built on the first call and kept for the whole run, which keeps the pointer stored in each
// GateFrame valid.
const std::vector<GatePiece>& gatePieces() {
    static const std::vector<GatePiece> pieces = framePieces(kGateFrameScale);
    return pieces;
}

const std::vector<GatePiece>& isletPieces() {
    static const std::vector<GatePiece> pieces = framePieces(glm::vec3(1.0f));
    return pieces;
}

// A point in the frame's own space at its size 1. The frame's matrix is a turn and a move: its
// inverse is the transposed turn after the move back.
glm::vec3 toLocal(const GateFrame& frame, const glm::vec3& p) {
    // Dividing by the size undoes the growth from the foot, so the size must not be 0. Lengths
    // compared with the result, margins included, have to be divided by it too.
    const glm::vec3 d = (p - glm::vec3(frame.toWorld[3])) / frame.size;
    return {glm::dot(d, glm::vec3(frame.toWorld[0])), glm::dot(d, glm::vec3(frame.toWorld[1])),
            glm::dot(d, glm::vec3(frame.toWorld[2]))};
}

// Where the segment from a to b (in the frame's own space at its size 1) enters the piece grown by
// a margin, as a fraction of the way: 0 when it starts in it, above 1 when it meets it nowhere.
float pieceEntry(const GateFrame& frame, const GatePiece& piece, const glm::vec3& a, const glm::vec3& b,
                 float margin) {
    // The margin comes in world metres while the piece is measured at size 1: a margin of 0.3 on a
    // gate of size 0.5 becomes 0.6 here.
    const glm::vec3 half = piece.half + glm::vec3(margin / frame.size);
    const glm::vec3 p = shape::inPiece(piece, a);
    const glm::vec3 d = shape::inPiece(piece, b) - p;
    // The slabs of the three axes: the latest entry before the earliest exit.
    float enter = 0.0f;
    // Starting from 0 and 1 confines the overlap to the segment itself, so stone behind a or past
    // b does not count.
    float leave = 1.0f;
    for (int k = 0; k < 3 && enter <= leave; ++k) {
        // The segment runs parallel to this pair of faces, where the division below would fail.
        // Outside them, leave = -1 empties the overlap and ends the loop; between them the axis
        // sets no limit. A segment of no length thus becomes a plain test of whether its point
        // lies in the piece.
        if (std::abs(d[k]) < 1e-9f) {
            if (std::abs(p[k]) > half[k]) leave = -1.0f;
            continue;
        }
        // With half 1, p = -3 and d = 4, the faces are crossed at (-1 + 3) / 4 = 0.5 and (1 + 3) /
        // 4 = 1.
        float t0 = (-half[k] - p[k]) / d[k];
        float t1 = (half[k] - p[k]) / d[k];
        // A segment running toward the negative side meets the far face first, so the two are put
        // in order.
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
    }
    // Equality counts as a hit, so grazing an edge is enough. 2 stands for a miss because real
    // entries never exceed 1.
    return enter <= leave ? enter : 2.0f;
}

}  // namespace

std::vector<GatePiece> framePieces(const glm::vec3& scale) { return shape::framePieces(scale); }

float stageGateFrameBase(const Game& game, const StageGate& gate) {
    const float f = game.gateFade();
    // The depth goes with the square of what is missing from the fade: at f = 0.5 the gate is only
    // a quarter of kGateSink down, at f = 1 it stands on the ground.
    return game.groundHeight(gate.position) - (1.0f - f) * (1.0f - f) * kGateSink;
}

bool transitionFrameAtGate(const Game& game, bool arrivalSide) {
    const PortalTransition& portal = game.sim.travel.portalTransition;
    const glm::vec2 p = arrivalSide ? portal.arrival : portal.position;
    const float yaw = arrivalSide ? portal.arrivalYaw : portal.yaw;
    for (const StageGate& gate : game.sim.world.stageGates) {
        const glm::vec2 d = gate.position - p;
        // The remainder brings the yaw difference into -pi..pi, so yaws of 3.14 and -3.14 count as
        // about 0.003 apart instead of a full turn. The distance is compared squared, which needs
        // no root at a limit of 1.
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
    // The index is not checked here; it must name an existing stage gate.
    const StageGate& gate = game.sim.world.stageGates[static_cast<std::size_t>(index)];
    const bool picture = !game.sim.world.inTown && game.gatesUsable();
    GateFrame frame =
        placed(GateKind::StageGate, index, {gate.position.x, stageGateFrameBase(game, gate), gate.position.y}, gate.yaw,
               gatePieces(), gatePortalFrame(game, gate), picture);
    // Only the stone is grown by this: the opening was passed in already built and is not scaled
    // again.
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
    // The list is only read during the call, so the returned frame stays valid after portals is
    // gone.
    const IsletPortal& p = portals[static_cast<std::size_t>(index)];
    return placed(GateKind::IsletGate, index, {p.position.x, game.groundHeight(p.position), p.position.y}, p.yaw,
                  isletPieces(), game.isletPortalFrame(p), game.screen == Screen::InRun);
}

std::vector<GateFrame> standingGateFrames(const Game& game) {
    std::vector<GateFrame> frames;
    if (game.screen != Screen::InRun) return frames;
    // Fully faded gates are dropped altogether; partly faded ones are listed at their sunken
    // height.
    if (game.gateFade() > 0.0f) {
        for (std::size_t i = 0; i < game.sim.world.stageGates.size(); ++i) {
            // This place is left to the transition portal's frame added below, so that the same
            // stone is not listed twice.
            if (isTransitionPortalAt(game, game.sim.world.stageGates[i].position)) continue;
            frames.push_back(stageGateFrame(game, static_cast<std::int32_t>(i)));
        }
    }
    // One side at most is added, the one the drawn view currently shows.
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
    const std::vector<GatePiece>& pieces = *frame.pieces;
    // These are copies, still at size 1: the frame's size and matrix remain to be applied, as
    // gatePieceCorners does.
    return {pieces[shape::kPostPieces[0]], pieces[shape::kPostPieces[1]]};
}

std::array<glm::vec3, 8> gatePieceCorners(const GateFrame& frame, const GatePiece& piece) {
    std::array<glm::vec3, 8> corners;
    const glm::vec2 a = piece.across;
    std::size_t k = 0;
    // z changes fastest, then y, then x, so a corner's index is 4 for +x plus 2 for +y plus 1 for
    // +z: corner 5 is (+x, -y, +z).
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
    return gatePiecesHolding(frame, point, margin) != 0;
}

float firstGateStoneHit(const GateFrame& frame, const glm::vec3& from, const glm::vec3& to, float margin) {
    const glm::vec3 a = toLocal(frame, from);
    const glm::vec3 b = toLocal(frame, to);
    float best = 2.0f;
    for (const GatePiece& piece : *frame.pieces) {
        // Without this a start inside the grown stone would give an entry of 0 and hide every
        // other hit. The remaining pieces still count: entries of 2, 0.6 and 0.4 give 0.4.
        if (shape::pieceHolds(piece, a, margin / frame.size)) continue;
        best = std::min(best, pieceEntry(frame, piece, a, b, margin));
    }
    return best;
}

GatePieceMask gatePiecesOnSegment(const GateFrame& frame, const glm::vec3& from, const glm::vec3& to, float margin) {
    const glm::vec3 a = toLocal(frame, from);
    const glm::vec3 b = toLocal(frame, to);
    GatePieceMask mask = 0;
    for (std::size_t i = 0; i < frame.pieces->size(); ++i)
        if (pieceEntry(frame, (*frame.pieces)[i], a, b, margin) <= 1.0f) mask |= GatePieceMask{1} << i;
    return mask;
}

GatePieceMask gatePiecesHolding(const GateFrame& frame, const glm::vec3& point, float margin) {
    const glm::vec3 local = toLocal(frame, point);
    GatePieceMask mask = 0;
    // Bit i stands for piece i, so masks are comparable only between frames with the same piece
    // order. The mask has 32 bits, and a list of more than 32 pieces would shift past its width,
    // which is undefined.
    for (std::size_t i = 0; i < frame.pieces->size(); ++i)
        if (shape::pieceHolds((*frame.pieces)[i], local, margin / frame.size)) mask |= GatePieceMask{1} << i;
    return mask;
}

}  // namespace game
