// The builder's tools driven through the mouse model a frame at a time: rectangles and lines
// dragged with either button, doors and windows clicked into walls, stairs that cut their well,
// drags dropped or kept when the pointer leaves the plot; the pick ray; and the gate and camera
// of build mode.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "game/core/game.h"
#include "game/town/island/island_place.h"
#include "game/town/town_helpers.h"
#include "support/island_town.h"
#include "support/temp_folders.h"

namespace {

using game::Game;
using game::HouseBuildKeys;
using game::HouseLayer;
using game::HousePointer;
using game::HouseTool;

constexpr int kFloor = static_cast<int>(HouseLayer::Floor);
constexpr int kWallX = static_cast<int>(HouseLayer::WallX);
constexpr int kWallZ = static_cast<int>(HouseLayer::WallZ);
constexpr int kStairs = static_cast<int>(HouseLayer::Stairs);

class HouseTools : public ::testing::Test {
protected:
    void SetUp() override {
        game = std::make_unique<Game>();
        testsupport::startIslandTown(*game, 5454);
        game->island.loaded = true;
    }
    std::uint8_t at(int layer, int f, int a, int b) const {
        return *game->sim.islandRun.liveHouse.cell(layer, f, a, b);
    }
    void set(int layer, int f, int a, int b, std::uint8_t v) {
        *game->sim.islandRun.liveHouse.cell(layer, f, a, b) = v;
        game->rebuildHouse();
    }
    // One frame of the mouse: where the pointer is (local metres; picked false = off the plane or
    // over the panel) and what the buttons do.
    void frame(glm::vec2 p, bool left, bool right, bool picked = true) {
        HousePointer pointer;
        pointer.picked = picked;
        pointer.point = p;
        pointer.leftClicked = left && !leftWas;
        pointer.rightClicked = right && !rightWas;
        pointer.leftDown = left;
        pointer.rightDown = right;
        leftWas = left;
        rightWas = right;
        game::editHouseByMouse(*game, pointer);
    }
    // Press at a, move to b, release there.
    void drag(glm::vec2 a, glm::vec2 b, bool right = false) {
        frame(a, !right, right);
        frame(0.5f * (a + b), !right, right);
        frame(b, !right, right);
        frame(b, false, false);
    }
    void click(glm::vec2 p, bool right = false) {
        frame(p, !right, right);
        frame(p, false, false);
    }
    void tool(HouseTool t) { game->houseBuild.tool = t; }

    testsupport::TempPreferenceFolder prefs;
    std::unique_ptr<Game> game;
    bool leftWas = false;
    bool rightWas = false;
};

TEST_F(HouseTools, FloorDragsBuildAndEraseRectanglesAndKeepTheStairwellOpen) {
    game->houseBuild.floorMaterial = 3;
    drag({2.5f, 2.5f}, {4.2f, 3.9f});
    int tiles = 0;
    for (int z = 0; z < 6; ++z)
        for (int x = 0; x < 6; ++x) tiles += at(kFloor, 0, x, z) == 3 ? 1 : 0;
    EXPECT_EQ(tiles, 6) << "cells 2..4 by 2..3";
    EXPECT_EQ(game->houseUndo.size(), 1u);

    // Storey 1 over stairs of storey 0: the four stair cells stay open.
    set(kStairs, 0, 10, 10, 2);  // +x over x 10..13, z 10
    game->houseBuild.floor = 1;
    drag({9.5f, 9.5f}, {14.5f, 10.5f});
    for (int x = 9; x <= 14; ++x) EXPECT_EQ(at(kFloor, 1, x, 10), (x >= 10 && x <= 13) ? 0 : 3) << "x " << x;
    // The right button erases the rectangle, stairwell included.
    set(kFloor, 1, 11, 10, 2);
    drag({9.5f, 9.5f}, {14.5f, 10.5f}, true);
    for (int x = 9; x <= 14; ++x) EXPECT_EQ(at(kFloor, 1, x, 10), 0) << "x " << x;
}

TEST_F(HouseTools, WallDragsFollowTheDominantAxisAndAClickBuildsNothing) {
    tool(HouseTool::Wall);
    game->houseBuild.wallMaterial = 2;
    drag({2.1f, 5.2f}, {6.3f, 5.6f});  // grid points (2, 5) to (6, 6): along x on z line 5
    for (int x = 0; x < 8; ++x) EXPECT_EQ(at(kWallX, 0, 5, x), (x >= 2 && x < 6) ? 2 : 0) << "x " << x;
    drag({9.0f, 3.0f}, {9.4f, 0.8f});  // (9, 3) to (9, 1): along z on x line 9, z 1..2
    EXPECT_EQ(at(kWallZ, 0, 9, 1), 2);
    EXPECT_EQ(at(kWallZ, 0, 9, 2), 2);
    EXPECT_EQ(at(kWallZ, 0, 9, 3), 0);
    const std::size_t undos = game->houseUndo.size();
    click({12.0f, 12.0f});
    EXPECT_EQ(game->houseUndo.size(), undos) << "no movement, no edit";
    EXPECT_EQ(game->sim.islandRun.liveHouse.countPieces(), 6);

    // Building over a door makes it a plain wall again; the right button erases every kind.
    set(kWallX, 0, 5, 3, 0x12);
    drag({2.0f, 5.0f}, {6.0f, 5.0f});
    EXPECT_EQ(at(kWallX, 0, 5, 3), 2);
    set(kWallX, 0, 5, 4, 0x22);
    drag({2.0f, 5.0f}, {6.0f, 5.0f}, true);
    for (int x = 2; x < 6; ++x) EXPECT_EQ(at(kWallX, 0, 5, x), 0) << "x " << x;
}

TEST_F(HouseTools, TheEraserTakesEverythingInItsRectangleAndNothingBeyond) {
    tool(HouseTool::Eraser);
    set(kFloor, 0, 3, 3, 1);
    set(kStairs, 0, 4, 3, 1);
    set(kWallX, 0, 3, 3, 1);  // the rectangle's near border, z line 3
    set(kWallX, 0, 5, 4, 1);  // its far border, z line 5 (cells z 3..4)
    set(kWallZ, 0, 5, 4, 1);  // its far border, x line 5 (cells x 3..4)
    set(kWallZ, 0, 4, 3, 1);  // an inner line
    set(kWallX, 0, 6, 4, 1);  // beyond
    set(kWallZ, 0, 6, 4, 1);  // beyond
    set(kFloor, 0, 5, 3, 1);  // beyond
    drag({3.5f, 3.5f}, {4.5f, 4.5f});
    EXPECT_EQ(game->sim.islandRun.liveHouse.countPieces(), 3);
    EXPECT_EQ(at(kWallX, 0, 6, 4), 1);
    EXPECT_EQ(at(kWallZ, 0, 6, 4), 1);
    EXPECT_EQ(at(kFloor, 0, 5, 3), 1);
    game::undoHouseEdit(*game);
    EXPECT_EQ(game->sim.islandRun.liveHouse.countPieces(), 9);
}

TEST_F(HouseTools, DoorsAndWindowsGoIntoExistingWallsOnly) {
    set(kWallX, 0, 6, 4, 0x03);
    set(kWallZ, 0, 9, 2, 0x04);
    tool(HouseTool::Door);
    const std::size_t none = game->houseUndo.size();
    click({4.5f, 5.9f}, true);  // right click on a plain wall: nothing
    EXPECT_EQ(game->houseUndo.size(), none);
    EXPECT_EQ(game->houseBuild.wallExists, 1);
    click({4.5f, 5.9f});
    EXPECT_EQ(at(kWallX, 0, 6, 4), 0x13) << "a door in the wall's material";
    click({4.5f, 5.9f});
    EXPECT_EQ(game->houseUndo.size(), none + 1) << "the same value again is no edit";
    tool(HouseTool::Window);
    click({9.1f, 2.5f});  // nearer the x line 9
    EXPECT_EQ(at(kWallZ, 0, 9, 2), 0x24);
    EXPECT_EQ(game->houseBuild.wallAlongX, 0);
    click({9.1f, 2.5f}, true);
    EXPECT_EQ(at(kWallZ, 0, 9, 2), 0x04) << "the right button gives the plain wall back";
    click({12.5f, 12.1f});  // no wall there
    EXPECT_EQ(game->houseBuild.wallExists, 0);
    EXPECT_EQ(game->sim.islandRun.liveHouse.countPieces(), 2);
}

TEST_F(HouseTools, StairsFitOnlyWhereARunCanStandAndCutTheirWell) {
    tool(HouseTool::Stairs);
    struct Case {
        const char* what;
        int floor;
        int direction;
        glm::vec2 at;
        bool valid;
    };
    set(kStairs, 0, 20, 20, 1);  // +z over z 20..23
    const std::vector<Case> cases = {
        {"open ground", 0, 0, {5.5f, 5.5f}, true},
        {"top storey", 2, 0, {5.5f, 5.5f}, false},
        {"past the +z edge", 0, 0, {5.5f, 29.5f}, false},
        {"up to the +z edge", 0, 0, {5.5f, 28.5f}, true},
        {"past the -x edge", 1, 3, {2.5f, 5.5f}, false},
        {"across another run", 0, 1, {18.5f, 22.5f}, false},
        {"beside another run", 0, 1, {16.5f, 22.5f}, true},
        {"over another storey's run", 1, 1, {18.5f, 22.5f}, true},
    };
    for (const Case& c : cases) {
        game->houseBuild.floor = c.floor;
        game->houseBuild.stairsDirection = c.direction;
        frame(c.at, false, false);
        EXPECT_EQ(game->houseBuild.stairsValid, c.valid ? 1 : 0) << c.what;
    }
    // Placing cuts the tiles above that exist, and only those.
    game->houseBuild.floor = 0;
    game->houseBuild.stairsDirection = 1;  // +x over x 5..8, z 5
    set(kFloor, 1, 6, 5, 2);
    set(kFloor, 1, 8, 5, 2);
    set(kFloor, 1, 9, 5, 2);
    click({5.5f, 5.5f});
    EXPECT_EQ(at(kStairs, 0, 5, 5), 2);
    EXPECT_EQ(at(kFloor, 1, 6, 5), 0);
    EXPECT_EQ(at(kFloor, 1, 8, 5), 0);
    EXPECT_EQ(at(kFloor, 1, 9, 5), 2);
    EXPECT_EQ(game->houseUndo.back().size(), 3u) << "the stairs and the two cut tiles";
    // A right click anywhere on the run takes it away; the cut tiles stay cut.
    click({7.5f, 5.5f}, true);
    EXPECT_EQ(at(kStairs, 0, 5, 5), 0);
    EXPECT_EQ(at(kFloor, 1, 6, 5), 0);
}

TEST_F(HouseTools, ADragSurvivesLeavingThePlotOnlyWhileItsButtonIsHeld) {
    // Released off the plot (or over the panel): dropped without edits.
    frame({2.5f, 2.5f}, true, false);
    frame({4.5f, 4.5f}, true, false);
    frame({40.0f, 4.5f}, true, false, false);
    EXPECT_EQ(game->houseBuild.dragMode, 1);
    EXPECT_EQ(game->houseBuild.hoverValid, 0);
    frame({40.0f, 4.5f}, false, false, false);
    EXPECT_EQ(game->houseBuild.dragMode, 0);
    frame({4.5f, 4.5f}, false, false);
    EXPECT_EQ(game->sim.islandRun.liveHouse.countPieces(), 0);
    // Leaving and coming back before the release commits it.
    frame({2.5f, 2.5f}, true, false);
    frame({40.0f, 4.5f}, true, false, false);
    frame({3.5f, 2.5f}, true, false);
    frame({3.5f, 2.5f}, false, false);
    EXPECT_EQ(game->sim.islandRun.liveHouse.countPieces(), 2);
    // Over the panel counts as off the plot.
    frame({2.5f, 5.5f}, true, false);
    game->houseBuild.pointerOverPanel = 1;
    frame({3.5f, 5.5f}, false, false);
    game->houseBuild.pointerOverPanel = 0;
    EXPECT_EQ(game->sim.islandRun.liveHouse.countPieces(), 2);
}

TEST_F(HouseTools, ThePickRayMeetsTheEditedStoreysPlane) {
    const glm::vec2 origin = game::houseGridOrigin();
    const glm::vec3 target(origin.x + 10.0f, game->houseFloorHeight(1), origin.y + 12.0f);
    const glm::mat4 projection = glm::perspective(0.9f, 16.0f / 9.0f, 0.1f, 500.0f);
    game->frameState.heroViewProj[0] =
        projection * glm::lookAt(target + glm::vec3(3.0f, 20.0f, 15.0f), target, glm::vec3(0.0f, 1.0f, 0.0f));
    game->frameState.viewRects[0] = glm::vec4(0.0f, 0.0f, 1.0f, 1.0f);
    game->houseBuild.floor = 1;
    glm::vec2 out;
    ASSERT_TRUE(game::pickHouseCell(*game, {640.0f, 360.0f}, {1280.0f, 720.0f}, out));
    EXPECT_NEAR(out.x, 10.0f, 1e-2f);
    EXPECT_NEAR(out.y, 12.0f, 1e-2f);
    EXPECT_FALSE(game::pickHouseCell(*game, {1300.0f, 360.0f}, {1280.0f, 720.0f}, out)) << "off the view";
    EXPECT_FALSE(game::pickHouseCell(*game, {640.0f, 360.0f}, {0.0f, 720.0f}, out));
}

TEST_F(HouseTools, BuildModeOpensOnlyForASoloHeroOnHisIsland) {
    struct Case {
        const char* what;
        void (*change)(Game&);
        bool allowed;
    };
    const std::vector<Case> cases = {
        {"on the island", [](Game&) {}, true},
        {"in the town", [](Game& g) { testsupport::placeHero(g, {0.0f, 5.0f}, 0.0f); }, false},
        {"paused", [](Game& g) { g.sim.simMode = game::SimMode::Paused; }, false},
        {"on a menu screen", [](Game& g) { g.screen = game::Screen::Title; }, false},
        {"network game", [](Game& g) { g.netSession.netMode = game::NetMode::Host; }, false},
        {"replay", [](Game& g) { g.replays.replayPlayer.playing = true; }, false},
        {"resuming", [](Game& g) { g.runSaveState.resuming = true; }, false},
        {"chat open", [](Game& g) { g.menus.chatOpen = true; }, false},
        {"altar panel", [](Game& g) { g.menus.altarPanelOpen = true; }, false},
        {"in the clouds", [](Game& g) { g.sim.heroes[0].cloudRise = true; }, false},
        {"no island", [](Game& g) { g.sim.world.terrain.isles.resize(4); }, false},
    };
    for (const Case& c : cases) {
        auto owned = std::make_unique<Game>();
        Game& g = *owned;
        testsupport::startIslandTown(g, 5454);
        c.change(g);
        EXPECT_EQ(g.canUseBuildMode(), c.allowed) << c.what;
        HouseBuildKeys keys;
        keys.toggle = true;
        game::applyHouseBuildInput(g, keys, 1.0f / 60.0f);
        EXPECT_EQ(g.houseBuild.on, c.allowed ? 1 : 0) << c.what;
    }
}

TEST_F(HouseTools, BuildModeKeysTypingEscapeAndTheStoreyOnEntry) {
    Game& g = *game;
    HouseBuildKeys b;
    b.toggle = true;
    b.textFocus = true;
    game::applyHouseBuildInput(g, b, 0.016f);
    EXPECT_EQ(g.houseBuild.on, 0) << "B typed into a text field";

    const float ground = game::islandGroundHeight(g);
    const glm::vec2 spot = game::islandCentre() + glm::vec2(2.0f, 2.0f);
    for (const auto& [above, storey] : std::vector<std::pair<float, int>>{{3.7f, 1}, {-2.0f, 0}, {9.0f, 2}, {0.12f, 0}}) {
        testsupport::placeHero(g, spot, ground + above);
        g.setBuildMode(true);
        EXPECT_EQ(g.houseBuild.floor, storey) << above;
        EXPECT_EQ(g.houseBuild.focus, game::islandCentre());
        g.setBuildMode(false);
    }

    // In build mode the hero stands still and Esc leaves it without opening the pause screen.
    testsupport::placeHero(g, spot, ground + 0.12f);
    g.setBuildMode(true);
    g.commandLatch.input.move = {1.0f, 0.0f};
    g.commandLatch.input.jumpPressed = true;
    game::applyHouseBuildInput(g, HouseBuildKeys{}, 0.016f);
    EXPECT_EQ(g.commandLatch.input.move, glm::vec2(0.0f));
    EXPECT_FALSE(g.commandLatch.input.jumpPressed);
    EXPECT_EQ(g.houseBuild.on, 1);
    g.commandLatch.input.pause = true;
    game::applyHouseBuildInput(g, HouseBuildKeys{}, 0.016f);
    EXPECT_EQ(g.houseBuild.on, 0);
    EXPECT_FALSE(g.commandLatch.input.pause);

    // Leaving the island ends build mode on the next frame.
    g.setBuildMode(true);
    testsupport::placeHero(g, {0.0f, 5.0f}, 0.0f);
    game::applyHouseBuildInput(g, HouseBuildKeys{}, 0.016f);
    EXPECT_EQ(g.houseBuild.on, 0);
}

TEST_F(HouseTools, TheCameraStaysInItsSquarePitchAndDistance) {
    game::HouseBuildState b;
    const glm::vec2 centre(75.0f, -130.0f);
    b.focus = centre;
    HouseBuildKeys keys;
    keys.forward = keys.right = true;
    keys.middleDown = true;
    keys.mouseDelta = {0.0f, 500.0f};
    keys.wheel = 20.0f;
    keys.pageUp = true;
    for (int i = 0; i < 600; ++i) game::steerHouseCamera(b, keys, centre, 0.05f);
    EXPECT_LE(std::fabs(b.focus.x - centre.x), 20.0f);
    EXPECT_LE(std::fabs(b.focus.y - centre.y), 20.0f);
    EXPECT_FLOAT_EQ(b.pitch, 85.0f);
    EXPECT_FLOAT_EQ(b.distance, 12.0f);
    EXPECT_EQ(b.floor, 2);
    keys = HouseBuildKeys{};
    keys.back = keys.left = true;
    keys.altDown = keys.leftDown = true;
    keys.mouseDelta = {0.0f, -500.0f};
    keys.wheel = -40.0f;
    keys.pageDown = true;
    for (int i = 0; i < 600; ++i) game::steerHouseCamera(b, keys, centre, 0.05f);
    EXPECT_LE(std::fabs(b.focus.x - centre.x), 20.0f);
    EXPECT_LE(std::fabs(b.focus.y - centre.y), 20.0f);
    EXPECT_FLOAT_EQ(b.pitch, 30.0f);
    EXPECT_FLOAT_EQ(b.distance, 60.0f);
    EXPECT_EQ(b.floor, 0);
    // An orbit that starts over the panel does not turn the camera; one already under way does.
    b.pointerOverPanel = 1;
    b.orbiting = 0;
    game::steerHouseCamera(b, keys, centre, 0.05f);
    EXPECT_EQ(b.orbiting, 0);
    EXPECT_FLOAT_EQ(b.pitch, 30.0f);
}

}  // namespace
