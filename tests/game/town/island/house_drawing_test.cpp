// The house's boxes as one view draws them: runs of equal plain walls merge into one box with its
// corner reach, a door splits a run, storeys above the one that matters are left out, and walls
// are cut to a sill on the edited storey or across the camera's sight line to the hero inside.
#include <vector>

#include <gtest/gtest.h>

#include "game/town/island/house_drawing.h"
#include "game/town/island/island.h"

namespace {

using game::HouseBox;
using game::HouseBoxes;
using game::HouseGrid;
using game::HouseLayer;
using game::HouseView;

constexpr int kFloor = static_cast<int>(HouseLayer::Floor);
constexpr int kWallX = static_cast<int>(HouseLayer::WallX);

// Boxes of wall height: at least a sill high and 0.2 thick across x (walls along x).
std::vector<HouseBox> wallsAlongX(const HouseBoxes& boxes) {
    std::vector<HouseBox> out;
    for (const HouseBox& b : boxes.solid)
        if (b.size.z == 0.2f && b.size.y >= 0.69f) out.push_back(b);
    return out;
}

TEST(HouseDrawing, EqualPlainWallsMergeAndADoorSplitsTheRun) {
    HouseGrid house;
    for (int x = 2; x < 6; ++x) *house.cell(kWallX, 0, 4, x) = 1;
    HouseView view;
    HouseBoxes boxes;
    game::collectHouseBoxes(house, {}, view, boxes);
    std::vector<HouseBox> walls = wallsAlongX(boxes);
    ASSERT_EQ(walls.size(), 1u);
    EXPECT_FLOAT_EQ(walls[0].size.x, 4.2f);
    EXPECT_FLOAT_EQ(walls[0].centre.x, 4.0f);
    EXPECT_NEAR(walls[0].size.y, 3.1f, 1e-5f) << "a full storey";

    *house.cell(kWallX, 0, 4, 3) = 0x11;  // a door in the second cell
    boxes = {};
    game::collectHouseBoxes(house, {}, view, boxes);
    walls = wallsAlongX(boxes);
    // Before the door, the door's lintel, and after it.
    ASSERT_EQ(walls.size(), 3u);
    EXPECT_FLOAT_EQ(walls[0].size.x, 1.2f);
    EXPECT_NEAR(walls[1].size.y, 3.1f - 2.3f, 1e-5f);
    EXPECT_FLOAT_EQ(walls[2].size.x, 2.2f);
    EXPECT_TRUE(boxes.glass.empty());
}

TEST(HouseDrawing, StoreysAboveTheTopOneAreLeftOutAndSightLineWallsAreCut) {
    HouseGrid house;
    for (int f = 0; f < 3; ++f) *house.cell(kFloor, f, 5, 5) = 2;
    *house.cell(kWallX, 0, 2, 5) = 1;  // between the camera (z 0) and the hero (z 5)
    *house.cell(kWallX, 0, 8, 5) = 1;  // behind the hero
    *house.cell(kWallX, 1, 2, 5) = 1;
    struct Case {
        const char* what;
        int top;
        bool inBuild;
        bool inside;
        float nearWall;  // expected height of the wall before the hero, 0 when not drawn
        float farWall;
        int floors;
    };
    const std::vector<Case> cases = {
        {"outside: everything whole", 2, false, false, 3.1f, 3.1f, 3},
        {"inside on storey 0: the sight line is cut", 0, false, true, 0.7f, 3.1f, 1},
        {"build mode on storey 0: every wall of it cut", 0, true, false, 0.7f, 0.7f, 1},
        {"build mode on storey 1: storey 0 whole", 1, true, false, 3.1f, 3.1f, 2},
    };
    for (const Case& c : cases) {
        HouseView view;
        view.topStorey = c.top;
        view.inBuild = c.inBuild;
        view.heroInside = c.inside;
        view.eye = {5.5f, 0.0f};
        view.hero = {5.5f, 5.0f};
        HouseBoxes boxes;
        game::collectHouseBoxes(house, {}, view, boxes);
        float nearWall = 0.0f;
        float farWall = 0.0f;
        int floors = 0;
        for (const HouseBox& b : boxes.solid) {
            if (b.size.y == 0.17f || b.size.y == 0.25f) ++floors;
            if (b.size.z != 0.2f || b.centre.y > 3.0f) continue;  // storey 0's walls only
            (b.centre.z < 5.0f ? nearWall : farWall) = b.size.y;
        }
        EXPECT_NEAR(nearWall, c.nearWall, 1e-5f) << c.what;
        EXPECT_NEAR(farWall, c.farWall, 1e-5f) << c.what;
        EXPECT_EQ(floors, c.floors) << c.what;
    }
}

TEST(HouseDrawing, AWindowShowsItsFrameAndGlassOnlyWhenWhole) {
    HouseGrid house;
    *house.cell(kWallX, 0, 3, 3) = 0x22;
    HouseView view;
    HouseBoxes whole;
    game::collectHouseBoxes(house, {}, view, whole);
    EXPECT_EQ(whole.glass.size(), 1u);
    EXPECT_GT(whole.solid.size(), 5u) << "sill, lintel, posts, bars and mullion";

    view.topStorey = 0;
    view.inBuild = true;  // cut to a 0.7 m sill, below the window's 1 m sill
    HouseBoxes cut;
    game::collectHouseBoxes(house, {}, view, cut);
    EXPECT_TRUE(cut.glass.empty());
    ASSERT_EQ(cut.solid.size(), 1u);
    EXPECT_NEAR(cut.solid[0].size.y, 0.7f, 1e-5f);
}

TEST(HouseDrawing, SegmentsCrossOnlyProperly) {
    EXPECT_TRUE(game::segmentsCross({0, 0}, {2, 2}, {0, 2}, {2, 0}));
    EXPECT_FALSE(game::segmentsCross({0, 0}, {2, 0}, {0, 1}, {2, 1})) << "parallel";
    EXPECT_FALSE(game::segmentsCross({0, 0}, {2, 0}, {2, -1}, {2, 1})) << "touching an end";
    EXPECT_FALSE(game::segmentsCross({0, 0}, {1, 0}, {2, -1}, {2, 1})) << "beyond the end";
}

}  // namespace
