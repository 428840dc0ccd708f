// The portal frame model's pieces as boxes, built from the measures the asset tool builds the
// model from, and the model's triangles grouped by piece.
#include "engine/gfx/portal_frame_pieces.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

namespace engine::portal_frame {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kInlay = 0.03f;        // the glowing inlays and studs stand this far out of the faces
constexpr float kKeystoneGem = 0.06f;  // the keystone's gem stands this far out of its faces
constexpr float kSpikeRadius = 0.07f;  // the sun's rays are this thick
constexpr float kHair = 0.005f;        // the boxes hold the model's faces with this to spare

Piece box(const glm::vec3& scale, glm::vec3 centre, glm::vec3 half) {
    return {centre * scale, {1.0f, 0.0f}, half * scale + glm::vec3(kHair)};
}

// One block of the arch between the angles a0 and a1 (radians from the right), its faces on the
// inner and outer ellipses around the arch's centre line, held by a box turned to the block's
// middle angle: the corners and the curves between them, scaled, measured along the turned axes.
Piece archBlock(const glm::vec3& scale, float a0, float a1, float grow, float halfDepth) {
    const float middle = 0.5f * (a0 + a1);
    const float turn = middle - 0.5f * kPi;
    const glm::vec2 across(std::cos(turn), std::sin(turn));
    const glm::vec2 out(-across.y, across.x);
    glm::vec2 low(1e9f);
    glm::vec2 high(-1e9f);
    constexpr int kSamples = 6;
    for (int i = 0; i <= kSamples; ++i) {
        const float a = a0 + (a1 - a0) * static_cast<float>(i) / kSamples;
        for (const glm::vec2 radii :
             {glm::vec2(kInnerX, kInnerRise), glm::vec2(kOuterX + grow, kOuterRise + grow)}) {
            const glm::vec2 p(radii.x * std::cos(a) * scale.x, (kArchY + radii.y * std::sin(a)) * scale.y);
            const glm::vec2 q(p.x * across.x + p.y * across.y, p.x * out.x + p.y * out.y);
            low = glm::min(low, q);
            high = glm::max(high, q);
        }
    }
    const glm::vec2 mid = 0.5f * (low + high);
    const glm::vec2 centre = mid.x * across + mid.y * out;
    const glm::vec2 half = 0.5f * (high - low);
    return {{centre.x, centre.y, 0.0f}, across, glm::vec3(half, halfDepth * scale.z) + glm::vec3(kHair)};
}

}  // namespace

std::vector<Piece> framePieces(const glm::vec3& scale) {
    std::vector<Piece> pieces;
    const float postX = 0.5f * (kInnerX + kOuterX);
    const float postHalf = 0.5f * (kOuterX - kInnerX);
    for (const float side : {-1.0f, 1.0f}) {
        pieces.push_back(box(scale, {side * postX, kFootingY, 0.0f},
                             {postHalf + kFootingGrow, kFootingHalfY, kDepth + kFootingDeeper}));
        pieces.push_back(box(scale, {side * postX, 0.5f * (kPostFoot + kArchY), 0.0f},
                             {postHalf, 0.5f * (kArchY - kPostFoot), kDepth + kInlay}));
        // The dark frame's buttress with its spire.
        const float low = kButtressY - kButtressHalfY;
        const float high = kButtressSpireY + kButtressSpireHeight;
        pieces.push_back(box(scale, {side * kButtressX, 0.5f * (low + high), 0.0f},
                             {kButtressSpireRadius, 0.5f * (high - low), kButtressHalfZ}));
    }
    for (int b = 0; b < kArchBlocks; ++b) {
        const float a0 = kPi * static_cast<float>(b) / kArchBlocks + kBlockGap;
        const float a1 = kPi * static_cast<float>(b + 1) / kArchBlocks - kBlockGap;
        const bool key = b == kArchBlocks / 2;
        pieces.push_back(key ? archBlock(scale, a0, a1, kKeystoneGrow, kDepth + kKeystoneDepth + kKeystoneGem)
                             : archBlock(scale, a0, a1, 0.0f, kDepth + kInlay));
    }
    // Over the keystone: the light frame's sun with its rays, the dark frame's horns.
    const float top = kArchY + kOuterRise;
    const float sun = top + kCrestLift;
    const float low = std::min(sun - kSunRayEnd - kSpikeRadius, top + kHornLift - kHornRadius);
    const float high = std::max(sun + kSunRayEnd + kSpikeRadius, top + kHornLift + kHornTipUp);
    const float wide = std::max(kSunRayEnd + kSpikeRadius, kHornX + kHornTipX + kHornRadius);
    pieces.push_back(box(scale, {0.0f, 0.5f * (low + high), 0.0f}, {wide, 0.5f * (high - low), kButtressHalfZ}));
    return pieces;
}

glm::vec3 inPiece(const Piece& piece, const glm::vec3& local) {
    const glm::vec3 d = local - piece.centre;
    const glm::vec2 a = piece.across;
    return {a.x * d.x + a.y * d.y, -a.y * d.x + a.x * d.y, d.z};
}

bool pieceHolds(const Piece& piece, const glm::vec3& local, float margin) {
    const glm::vec3 q = inPiece(piece, local);
    return std::abs(q.x) <= piece.half.x + margin && std::abs(q.y) <= piece.half.y + margin &&
           std::abs(q.z) <= piece.half.z + margin;
}

std::vector<int> trianglePieces(const std::vector<SkinnedVertex>& vertices, const std::vector<uint32_t>& indices) {
    const std::vector<Piece> pieces = framePieces(glm::vec3(1.0f));
    std::vector<int> owner(indices.size() / 3, 0);
    for (size_t t = 0; t < owner.size(); ++t) {
        const glm::vec3 a = vertices[indices[3 * t]].position;
        const glm::vec3 b = vertices[indices[3 * t + 1]].position;
        const glm::vec3 c = vertices[indices[3 * t + 2]].position;
        const glm::vec3 centre = (a + b + c) / 3.0f;
        // Neighbouring boxes overlap a little (the keystone's reaches over the blocks beside it):
        // of those that hold the triangle, the smallest is its own piece's.
        int found = -1;
        float smallest = std::numeric_limits<float>::max();
        for (int p = 0; p < kPieceCount; ++p) {
            const float volume = pieces[p].half.x * pieces[p].half.y * pieces[p].half.z;
            if (volume < smallest && pieceHolds(pieces[p], a, 0.0f) && pieceHolds(pieces[p], b, 0.0f) &&
                pieceHolds(pieces[p], c, 0.0f)) {
                smallest = volume;
                found = p;
            }
        }
        for (int p = 0; p < kPieceCount && found < 0; ++p)
            if (pieceHolds(pieces[p], centre, 0.0f)) found = p;
        if (found < 0) {
            float nearest = std::numeric_limits<float>::max();
            for (int p = 0; p < kPieceCount; ++p) {
                const float d = glm::length(centre - pieces[p].centre);
                if (d < nearest) {
                    nearest = d;
                    found = p;
                }
            }
        }
        owner[t] = found;
    }
    return owner;
}

std::vector<IndexRange> groupTrianglesByPiece(const std::vector<SkinnedVertex>& vertices,
                                              std::vector<uint32_t>& indices) {
    const std::vector<int> owner = trianglePieces(vertices, indices);
    std::vector<uint32_t> grouped;
    grouped.reserve(indices.size());
    std::vector<IndexRange> ranges(kPieceCount);
    for (int p = 0; p < kPieceCount; ++p) {
        ranges[p].first = static_cast<int32_t>(grouped.size());
        for (size_t t = 0; t < owner.size(); ++t)
            if (owner[t] == p) grouped.insert(grouped.end(), indices.begin() + 3 * t, indices.begin() + 3 * t + 3);
        ranges[p].count = static_cast<int32_t>(grouped.size()) - ranges[p].first;
    }
    indices = std::move(grouped);
    return ranges;
}

}  // namespace engine::portal_frame
