// The gates' stone against the frame models the game draws: every vertex of both generated frame
// models, at the scale the stage gates and the transition portal are drawn at and at the islet
// gates' scale, lies in the stone; the openings the portal pictures fill stay clear of it; and a
// segment enters the stone where it meets it, passing by a piece it starts in; and each piece's
// share of a frame model's triangles lies in that piece.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <SDL3/SDL.h>

#include "engine/gfx/model.h"
#include "engine/gfx/portal_frame_pieces.h"
#include "game/town/travel/gate_solids.h"
#include "game/town/travel/portal_geometry.h"

namespace {

std::vector<unsigned char> readBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A generated frame model's geometry as the game reads it.
bool parseFrameModel(const char* name, engine::ModelGeometry& geometry) {
    const std::vector<unsigned char> bytes = readBytes(std::string(SDL_GetBasePath()) + "assets/" + name);
    engine::Model model;
    return !bytes.empty() && model.parse(name, bytes.data(), bytes.size(), engine::ModelLoadOptions{}, geometry);
}

// The frame's stone at a scale, standing at the origin facing +z.
game::GateFrame atOrigin(const std::vector<game::GatePiece>& pieces) {
    game::GateFrame frame;
    frame.pieces = &pieces;
    return frame;
}

struct Drawn {
    const char* what;
    glm::vec3 scale;
    glm::vec2 opening;  // half width and half height of the picture's opening
    float foot;         // its lower edge above the ground
};
const Drawn kDrawn[] = {{"as a stage gate or the transition portal", game::kGateFrameScale, {2.4975f, 3.8525f}, 0.2875f},
                        {"as an islet gate", glm::vec3(1.0f), {1.776f, 3.216f}, 0.25f}};

TEST(GateStone, HoldsEveryVertexOfTheFrameModelsAsDrawn) {
    for (const char* name : {"models/props/portal_frame.glb", "models/props/portal_frame_dark.glb"}) {
        SCOPED_TRACE(name);
        engine::ModelGeometry geometry;
        ASSERT_TRUE(parseFrameModel(name, geometry));
        for (const Drawn& d : kDrawn) {
            SCOPED_TRACE(d.what);
            const std::vector<game::GatePiece> pieces = game::framePieces(d.scale);
            const game::GateFrame frame = atOrigin(pieces);
            int outside = 0;
            for (const engine::SkinnedVertex& v : geometry.vertices) {
                const glm::vec3 p = v.position * d.scale;
                if (!game::insideGateStone(frame, p, 0.0f) && ++outside <= 5)
                    ADD_FAILURE() << "a vertex outside the stone at " << p.x << ", " << p.y << ", " << p.z;
            }
        }
    }
}

// The frame models' triangles laid out piece by piece, as the game loads them to leave pieces out
// of a view: every triangle drawn with a piece lies in that piece's box at both scales the frames
// are drawn at, and the ranges hold every triangle of the model once.
TEST(GateStone, EachPieceDrawsTheTrianglesInItsBox) {
    for (const char* name : {"models/props/portal_frame.glb", "models/props/portal_frame_dark.glb"}) {
        SCOPED_TRACE(name);
        engine::ModelGeometry geometry;
        ASSERT_TRUE(parseFrameModel(name, geometry));
        std::vector<std::array<std::uint32_t, 3>> before;
        for (std::size_t i = 0; i < geometry.indices.size(); i += 3)
            before.push_back({geometry.indices[i], geometry.indices[i + 1], geometry.indices[i + 2]});
        const std::vector<engine::portal_frame::IndexRange> ranges =
            engine::portal_frame::groupTrianglesByPiece(geometry.vertices, geometry.indices);
        ASSERT_EQ(ranges.size(), static_cast<std::size_t>(engine::portal_frame::kPieceCount));
        std::int32_t next = 0;
        for (const engine::portal_frame::IndexRange& r : ranges) {
            EXPECT_EQ(r.first, next);
            next += r.count;
        }
        EXPECT_EQ(next, static_cast<std::int32_t>(geometry.indices.size()));
        std::vector<std::array<std::uint32_t, 3>> after;
        for (std::size_t i = 0; i < geometry.indices.size(); i += 3)
            after.push_back({geometry.indices[i], geometry.indices[i + 1], geometry.indices[i + 2]});
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(before, after);
        for (const Drawn& d : kDrawn) {
            SCOPED_TRACE(d.what);
            const std::vector<game::GatePiece> pieces = game::framePieces(d.scale);
            int outside = 0;
            for (std::size_t p = 0; p < ranges.size(); ++p)
                for (std::int32_t i = ranges[p].first; i < ranges[p].first + ranges[p].count; ++i) {
                    const glm::vec3 v = geometry.vertices[geometry.indices[static_cast<std::size_t>(i)]].position * d.scale;
                    if (!engine::portal_frame::pieceHolds(pieces[p], v, 0.0f) && ++outside <= 5)
                        ADD_FAILURE() << "piece " << p << " draws a corner outside its box at " << v.x << ", " << v.y
                                      << ", " << v.z;
                }
        }
    }
}

TEST(GateStone, LeavesThePicturesOpeningClear) {
    for (const Drawn& d : kDrawn) {
        SCOPED_TRACE(d.what);
        const std::vector<game::GatePiece> pieces = game::framePieces(d.scale);
        const game::GateFrame frame = atOrigin(pieces);
        const float hx = d.opening.x;
        const float hy = d.opening.y;
        const float arch = d.foot + 2.0f * hy - hx;  // the round top's centre above the ground
        for (float x = -hx + 0.02f; x < hx; x += 0.1f) {
            const float top = arch + std::sqrt(hx * hx - x * x) - 0.02f;
            for (float y = d.foot + 0.02f; y < top; y += 0.1f)
                for (const float z : {-0.3f, 0.0f, 0.3f})
                    ASSERT_FALSE(game::insideGateStone(frame, {x, y, z}, 0.0f)) << x << ", " << y << ", " << z;
        }
    }
}

TEST(GateStone, ASegmentEntersWhereItMeetsTheStone) {
    const std::vector<game::GatePiece> pieces = game::framePieces(glm::vec3(1.0f));
    game::GateFrame frame = atOrigin(pieces);
    frame.toWorld = glm::translate(glm::mat4(1.0f), glm::vec3(10.0f, 2.0f, -4.0f));
    // Along x at post height: from the opening's middle the segment meets the right post's inner
    // face; one that starts inside the post is passed by it; one through the opening meets nothing.
    const glm::vec3 middle(10.0f, 4.0f, -4.0f);
    const float t = game::firstGateStoneHit(frame, middle, middle + glm::vec3(4.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_NEAR(4.0f * t, 2.04f, 0.02f);
    EXPECT_NEAR(4.0f * game::firstGateStoneHit(frame, middle, middle + glm::vec3(4.0f, 0.0f, 0.0f), 0.5f), 1.54f, 0.02f)
        << "grown by half a metre";
    EXPECT_GT(game::firstGateStoneHit(frame, middle + glm::vec3(2.4f, 0.0f, 0.0f), middle + glm::vec3(0.5f, 0.0f, 0.0f),
                                      0.0f),
              1.0f);
    EXPECT_GT(game::firstGateStoneHit(frame, middle + glm::vec3(0.0f, 0.0f, 3.0f), middle - glm::vec3(0.0f, 0.0f, 3.0f),
                                      0.0f),
              1.0f);
    EXPECT_TRUE(game::insideGateStone(frame, {12.4f, 4.0f, -4.0f}, 0.0f));
    EXPECT_FALSE(game::insideGateStone(frame, {11.9f, 4.0f, -4.0f}, 0.0f));
    EXPECT_TRUE(game::insideGateStone(frame, {11.9f, 4.0f, -4.0f}, 0.3f));
}

}  // namespace
