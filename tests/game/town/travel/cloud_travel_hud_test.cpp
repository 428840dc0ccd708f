// The white-out of the cloud travel: how white a view is, when the jumper's line shows, and that
// the white-out fades at its own rate however many views a frame draws.
#include <memory>

#include <gtest/gtest.h>
#include <imgui.h>

#include "game/core/game.h"
#include "tests/support/flat_world.h"

namespace {

class CloudTravelHud : public ::testing::Test {
protected:
    void SetUp() override {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(1280.0f, 720.0f);
        io.DeltaTime = 1.0f / 60.0f;
        io.BackendFlags |= ImGuiBackendFlags_RendererHasTextures;
        ImGui::NewFrame();
        list = ImGui::GetBackgroundDrawList();
        game = testsupport::makeFlatWorldGame();
        game->sim.heroes[0].joined = true;
    }
    void TearDown() override {
        ImGui::EndFrame();
        ImGui::DestroyContext();
    }
    void nextFrame() {
        ImGui::EndFrame();
        ImGui::NewFrame();
        list = ImGui::GetBackgroundDrawList();
    }
    void draw(int hero, float dt) { game->drawCloudTravelHud(list, {0.0f, 0.0f}, {640.0f, 720.0f}, hero, dt); }
    int verticesIn(ImU32 colour) const {
        int n = 0;
        for (const ImDrawVert& v : list->VtxBuffer) n += v.col == colour ? 1 : 0;
        return n;
    }

    ImDrawList* list = nullptr;
    std::unique_ptr<game::Game> game;
};

TEST_F(CloudTravelHud, TheWhiteoutFadesOncePerFrameWhateverTheNumberOfViews) {
    game->frameState.cloudWhiteout = 1.0f;
    draw(0, 0.1f);
    draw(1, 0.1f);  // the second view of a split screen
    EXPECT_FLOAT_EQ(game->frameState.cloudWhiteout, 0.92f);
    EXPECT_EQ(verticesIn(IM_COL32(238, 242, 250, 234)), 8) << "both views white at 0.92";
    nextFrame();
    draw(0, 0.1f);
    EXPECT_FLOAT_EQ(game->frameState.cloudWhiteout, 0.84f);

    // Gone once it is down to 0.01.
    game->frameState.cloudWhiteout = 0.0105f;
    nextFrame();
    draw(0, 0.001f);
    EXPECT_TRUE(list->VtxBuffer.empty());
}

TEST_F(CloudTravelHud, AJumpersViewTurnsWhiteWithTheLineOfWhatComesNext) {
    game->sim.heroes[1].joined = true;
    game->sim.heroes[0].cloudRise = true;
    game->sim.heroes[0].cloudTime = 0.5f;  // 1.4 x 0.5 = 0.7 white
    draw(0, 0.0f);
    const int alpha = static_cast<int>(255.0f * 0.7f);
    EXPECT_EQ(verticesIn(IM_COL32(238, 242, 250, alpha)), 4);
    EXPECT_GT(verticesIn(IM_COL32(70, 80, 120, alpha)), 0) << "the waiting line";

    // The hero who has not jumped sees nothing while no white-out is left.
    nextFrame();
    draw(1, 0.0f);
    EXPECT_TRUE(list->VtxBuffer.empty());
}

}  // namespace
