// A two-storey house built on the player's island through the builder's own mouse path: the real
// interface mouse moves over the plot, presses and releases, and each tool's preview is pictured
// while it is shown, then the finished house is seen from the hero's camera inside and outside.
// The pictures go to the screenshots folder so that they can be looked at.
#include <gtest/gtest.h>

#include <imgui.h>

#include <string>
#include <vector>

#include "engine/runner/imgui_glue.h"
#include "game/core/game.h"
#include "game/town/island/island_place.h"
#include "game/town/town_helpers.h"
#include "support/game_scene_test.h"
#include "support/island_town.h"
#include "support/temp_folders.h"

namespace {

using game::Game;
using game::HouseEdit;
using game::HouseTool;
using testsupport::Picture;
using testsupport::regionDifference;

class HouseScene : public testsupport::GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        Game& g = *game;
        testsupport::startIslandTown(g, 535353);
        g.island.loaded = true;
        origin = game::houseGridOrigin();
        ground = game::islandGroundHeight(g);
        const glm::vec2 spot = origin + glm::vec2(14.5f, 24.0f);
        testsupport::placeHero(g, spot, g.groundHeight(spot));
        ASSERT_TRUE(g.canUseBuildMode());
        g.setBuildMode(true);
        g.houseBuild.yaw = 0.35f;
        g.houseBuild.distance = 34.0f;
        step({0.0f, 0.0f}, false, false);
        step({0.0f, 0.0f}, false, false);
    }

    // One frame with the interface mouse over a local point of the edited storey (or kept where
    // it was when the point is negative) and the buttons as given.
    void step(glm::vec2 local, bool left, bool right) {
        Game& g = *game;
        ImGuiIO& io = ImGui::GetIO();
        if (local.x > 0.0f) {
            const glm::vec4 clip = g.frameState.heroViewProj[0] *
                                   glm::vec4(origin.x + local.x, g.houseFloorHeight(g.houseBuild.floor), origin.y + local.y, 1.0f);
            // Mouse events come in window pixels; the interface divides them by its scale.
            const float w = float(kSceneWidth);
            const float h = float(kSceneHeight);
            io.AddMousePosEvent((clip.x / clip.w + 1.0f) * 0.5f * w, (1.0f - (clip.y / clip.w + 1.0f) * 0.5f) * h);
        }
        io.AddMouseButtonEvent(ImGuiMouseButton_Left, left);
        io.AddMouseButtonEvent(ImGuiMouseButton_Right, right);
        engine::FrameInfo frame;
        frame.width = kSceneWidth;
        frame.height = kSceneHeight;
        frame.alpha = 1.0f;
        frame.dt = 1.0f / 60.0f;
        g.frameState.renderTime += frame.dt;
        glViewport(0, 0, kSceneWidth, kSceneHeight);
        g.render(frame);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, kSceneWidth, kSceneHeight);
        engine::beginImGuiFrame();
        g.drawUi(frame);
        engine::renderImGui();
    }

    // Presses at a, moves to b and pictures the preview there; the release commits the edit.
    Picture dragAndPicture(glm::vec2 a, glm::vec2 b, bool right, const std::string& name) {
        step(a, !right, right);
        step(a, !right, right);
        for (int i = 1; i <= 4; ++i) step(a + (b - a) * (float(i) / 4.0f), !right, right);
        const Picture shot = picture(name);
        step(b, false, false);
        step(b, false, false);
        return shot;
    }
    Picture hoverAndPicture(glm::vec2 p, const std::string& name) {
        step(p, false, false);
        step(p, false, false);
        return picture(name);
    }
    void click(glm::vec2 p) {
        step(p, true, false);
        step(p, false, false);
    }
    Picture picture(const std::string& name) {
        glFinish();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return testsupport::capturePicture(kSceneWidth, kSceneHeight, name);
    }
    void edits(const std::vector<HouseEdit>& list) { game::editHouseWithUndo(*game, list); }
    // Plain walls around the rectangle x0..x1, z0..z1 (grid lines) on a storey.
    void ring(int f, int x0, int x1, int z0, int z1, std::uint8_t material) {
        std::vector<HouseEdit> list;
        for (int x = x0; x < x1; ++x) {
            list.push_back({1, std::uint8_t(f), std::uint8_t(z0), std::uint8_t(x), material});
            list.push_back({1, std::uint8_t(f), std::uint8_t(z1), std::uint8_t(x), material});
        }
        for (int z = z0; z < z1; ++z) {
            list.push_back({2, std::uint8_t(f), std::uint8_t(x0), std::uint8_t(z), material});
            list.push_back({2, std::uint8_t(f), std::uint8_t(x1), std::uint8_t(z), material});
        }
        edits(list);
    }

    testsupport::TempPreferenceFolder prefs;
    glm::vec2 origin{0.0f};
    float ground = 0.0f;
};

TEST_F(HouseScene, ATwoStoreyHouseIsBuiltWithEveryToolAndItsPreview) {
    Game& g = *game;
    const Picture empty = picture("dom_budowa_pusta_dzialka.png");

    g.houseBuild.tool = HouseTool::Floor;
    g.houseBuild.floorMaterial = 1;
    const Picture floorDrag = dragAndPicture({8.5f, 8.5f}, {20.5f, 17.5f}, false, "dom_budowa_1_podloga.png");
    EXPECT_EQ(g.sim.islandRun.liveHouse.countPieces(), 13 * 10);
    EXPECT_GT(regionDifference(empty, floorDrag, 0, 0, kSceneWidth, kSceneHeight), 0.01);

    g.houseBuild.tool = HouseTool::Wall;
    g.houseBuild.wallMaterial = 1;
    dragAndPicture({8.0f, 8.1f}, {21.0f, 8.0f}, false, "dom_budowa_2_sciana.png");
    EXPECT_EQ(*g.sim.islandRun.liveHouse.cell(1, 0, 8, 12), 1);
    ring(0, 8, 21, 8, 18, 1);

    g.houseBuild.tool = HouseTool::Door;
    hoverAndPicture({14.5f, 7.95f}, "dom_budowa_3_drzwi.png");
    click({14.5f, 7.95f});
    EXPECT_EQ(*g.sim.islandRun.liveHouse.cell(1, 0, 8, 14), 0x11);

    g.houseBuild.tool = HouseTool::Window;
    hoverAndPicture({10.5f, 8.05f}, "dom_budowa_4_okno.png");
    click({10.5f, 8.05f});
    click({18.5f, 8.05f});
    EXPECT_EQ(*g.sim.islandRun.liveHouse.cell(1, 0, 8, 10), 0x21);

    g.houseBuild.tool = HouseTool::Stairs;
    g.houseBuild.stairsDirection = 0;
    hoverAndPicture({19.5f, 11.5f}, "dom_budowa_5_schody.png");
    EXPECT_EQ(g.houseBuild.stairsValid, 1);
    click({19.5f, 11.5f});
    ASSERT_EQ(g.sim.islandRun.houseStairs.size(), 1u);

    // The first floor: its floor keeps the stairwell open, then walls with windows of their own.
    g.houseBuild.floor = 1;
    g.houseBuild.tool = HouseTool::Floor;
    g.houseBuild.floorMaterial = 3;
    dragAndPicture({8.5f, 8.5f}, {20.5f, 17.5f}, false, "dom_budowa_6_pietro_podloga.png");
    EXPECT_EQ(*g.sim.islandRun.liveHouse.cell(0, 1, 19, 12), 0) << "the stairwell";
    EXPECT_EQ(*g.sim.islandRun.liveHouse.cell(0, 1, 18, 12), 3);
    ring(1, 8, 21, 8, 18, 4);
    edits({{1, 1, 8, 12, 0x24}, {1, 1, 8, 16, 0x24}, {2, 1, 8, 12, 0x24}});

    g.houseBuild.tool = HouseTool::Eraser;
    const int before = g.sim.islandRun.liveHouse.countPieces();
    dragAndPicture({8.5f, 15.5f}, {10.5f, 17.5f}, false, "dom_budowa_7_gumka.png");
    EXPECT_LT(g.sim.islandRun.liveHouse.countPieces(), before);

    // The finished house from the hero's own camera: from outside both storeys stand; inside on
    // the ground floor the storey above is hidden and the walls before the camera are cut down.
    g.setBuildMode(false);
    g.frameState.heroCameras[0].yaw = 0.0f;
    for (int i = 0; i < 40; ++i) step({-1.0f, -1.0f}, false, false);
    const Picture outside = picture("dom_gotowy_z_zewnatrz.png");
    const glm::vec2 inside = origin + glm::vec2(13.5f, 12.5f);
    testsupport::placeHero(g, inside, g.houseFloorHeight(0));
    for (int i = 0; i < 60; ++i) step({-1.0f, -1.0f}, false, false);
    const Picture indoors = picture("dom_gotowy_w_srodku.png");
    EXPECT_GT(regionDifference(outside, indoors, 0, 0, kSceneWidth, kSceneHeight), 0.01);
}

}  // namespace
