#pragma once
// The stone of every gate as it stands in a frame: the stage gates, the transition portal's frame
// and the islet and island gates, each the frame model drawn at its place and scale. The stone is
// a handful of boxes (footings, posts, the arch's blocks, the crest) that hold every part of the
// model as it is drawn, and the gate's opening is where its picture (the live portal surface)
// shows. Cameras keep out of the stone, and a top view leaves out a gate that would stand between
// it and its hero. Nothing here draws or touches the simulation.
#include <array>
#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/gfx/portal.h"
#include "engine/gfx/portal_frame_pieces.h"

namespace game {

class Game;
struct StageGate;
struct IsletPortal;

// A box of a frame in the frame's own space, in metres (engine/gfx/portal_frame_pieces.h).
using GatePiece = engine::portal_frame::Piece;

// The frame model's stone in metres as it is drawn at a scale (the posts' footings and blocks, the
// arch's blocks, both frames' crests and the dark frame's buttresses).
std::vector<GatePiece> framePieces(const glm::vec3& scale);

// The scale the stage gates and the transition portal's frame are drawn at (the islet gates at 1).
inline constexpr glm::vec3 kGateFrameScale{1.35f, 1.15f, 1.15f};

enum class GateKind : std::uint8_t { StageGate, TransitionPortal, IsletGate };

// One gate frame standing in the world as it is drawn this frame.
struct GateFrame {
    GateKind kind = GateKind::StageGate;
    std::int32_t index = 0;   // the stage gate's or the islet portal's; the transition portal's side
    glm::mat4 toWorld{1.0f};  // the frame's own space to the world (a turn and a move)
    float size = 1.0f;        // the stone is the pieces grown by this from the frame's foot
    const std::vector<GatePiece>* pieces = nullptr;
    engine::PortalFrame opening;  // where the picture shows
    bool picture = false;         // a live surface is drawn in the opening this frame
};

// Where the frames stand: a stage gate sinking as the gates fade, the transition portal's frame
// rising out of the ground as it opens (at once at a gate), on the portal's side or the arrival's.
float stageGateFrameBase(const Game& game, const StageGate& gate);
float transitionFrameBase(const Game& game, bool arrivalSide);
// The transition portal stands in a stage gate on that side (a gate of size 1 within 1 m and
// 0.05 radians of it).
bool transitionFrameAtGate(const Game& game, bool arrivalSide);

GateFrame stageGateFrame(const Game& game, std::int32_t index);
GateFrame transitionGateFrame(const Game& game, bool arrivalSide);
GateFrame isletGateFrame(const Game& game, const std::vector<IsletPortal>& portals, std::int32_t index);

// Every gate frame drawn in the live world this frame (in play only): the stage gates that do not
// hold the transition portal while they stand, the transition portal's frame on the drawn side,
// and the islet and island gates.
std::vector<GateFrame> standingGateFrames(const Game& game);

// The frame's two posts, each from its footing to where the arch begins, in the frame's own space.
std::array<GatePiece, 2> framePosts(const GateFrame& frame);
// The eight corners of a piece of the frame in the world.
std::array<glm::vec3, 8> gatePieceCorners(const GateFrame& frame, const GatePiece& piece);

// The point lies in the frame's stone grown by a margin.
bool insideGateStone(const GateFrame& frame, const glm::vec3& point, float margin);

// Where the segment from one point to another first enters the frame's stone grown by a margin,
// as a fraction of the way; a piece the segment starts in is passed by. Above 1 when it meets none.
float firstGateStoneHit(const GateFrame& frame, const glm::vec3& from, const glm::vec3& to, float margin);

// The pieces of a frame (a bit for each, in the order of its pieces) that the segment from one
// point to another passes through or touches, each grown by a margin; and those a point lies in.
using GatePieceMask = std::uint32_t;
GatePieceMask gatePiecesOnSegment(const GateFrame& frame, const glm::vec3& from, const glm::vec3& to, float margin);
GatePieceMask gatePiecesHolding(const GateFrame& frame, const glm::vec3& point, float margin);

}  // namespace game
