#pragma once
// The stone portal frame model as a handful of boxes, one for each piece of it: the footings, the
// posts and the dark frame's buttresses, the arch's blocks and the crest over the keystone. Each
// box holds its piece as the asset tool builds it (engine/gfx/portal_frame_shape.h), so the game
// can keep cameras out of the stone, and the model's triangles can be laid out piece by piece so
// that a view may draw the frame without some of its pieces.
#include <array>
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/gfx/model.h"
#include "engine/gfx/portal_frame_shape.h"

namespace engine::portal_frame {

// A box of the frame in the frame's own space (x across the frame, y up from its foot, z along its
// normal), turned about z: its own x axis is (cos, sin) of the turn.
struct Piece {
    glm::vec3 centre{0.0f};
    glm::vec2 across{1.0f, 0.0f};
    glm::vec3 half{0.0f};
};

// The pieces in their order: for each side (left, then right) the footing, the post and the
// buttress; then the arch's blocks from the right; then the crest.
inline constexpr int kPieceCount = 2 * 3 + kArchBlocks + 1;
inline constexpr std::array<int, 2> kPostPieces{1, 4};

// The frame's pieces at a scale (the model drawn scaled so, in metres).
std::vector<Piece> framePieces(const glm::vec3& scale);

// A point of the frame's own space in the piece's turned axes, from its centre.
glm::vec3 inPiece(const Piece& piece, const glm::vec3& local);
// The point of the frame's own space lies in the piece grown by a margin.
bool pieceHolds(const Piece& piece, const glm::vec3& local, float margin);

// Which piece of the model (at scale 1) each triangle of an index list belongs to: the smallest
// whose box holds its three corners, else the first that holds its centre, else the nearest.
std::vector<int> trianglePieces(const std::vector<SkinnedVertex>& vertices, const std::vector<uint32_t>& indices);

// Reorders the triangles of a frame model's index list piece by piece (each keeping its own
// order) and gives the range of each piece's indices, kPieceCount of them.
struct IndexRange {
    int32_t first = 0;
    int32_t count = 0;
};
std::vector<IndexRange> groupTrianglesByPiece(const std::vector<SkinnedVertex>& vertices,
                                              std::vector<uint32_t>& indices);

}  // namespace engine::portal_frame
