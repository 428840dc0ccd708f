// The cave prompts and the black after a door, drawn into a Dear ImGui draw list without any
// renderer: which prompts show from where, and a fade that clears at its own pace however often
// the labels are drawn in a frame.
#include <gtest/gtest.h>

#include <imgui.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/math/det_math.h"
#include "engine/runner/input.h"
#include "game/draw/world_label.h"
#include "game/world/caves.h"
#include "support/cave_world.h"
#include "support/flat_world.h"

namespace {

constexpr float kWidth = 640.0f;
constexpr float kHeight = 360.0f;
constexpr ImU32 kPromptColour = IM_COL32(150, 240, 215, 255);

class CaveLabels : public testsupport::FlatWorldTest {
protected:
    void SetUp() override {
        FlatWorldTest::SetUp();
        testsupport::addTestCave(*game);
        game->sim.heroes[0].joined = true;
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(kWidth, kHeight);
        io.DeltaTime = 1.0f / 60.0f;
        io.BackendFlags |= ImGuiBackendFlags_RendererHasTextures;
        ImGui::NewFrame();
    }
    void TearDown() override {
        ImGui::EndFrame();
        ImGui::DestroyContext();
    }

    // A context for hero 0 looking from eye at target, over the whole display.
    game::WorldLabelContext view(glm::vec3 eye, glm::vec3 target) {
        game::WorldLabelContext label;
        label.list = list();
        label.viewProj = glm::perspective(glm::radians(60.0f), kWidth / kHeight, 0.1f, 500.0f) *
                         glm::lookAt(eye, target, glm::vec3(0.0f, 1.0f, 0.0f));
        label.size = {kWidth, kHeight};
        return label;
    }
    ImDrawList* list() { return ImGui::GetBackgroundDrawList(); }

    // Vertices of the given colour added since `from`.
    int verticesOf(ImU32 colour, int from) {
        int n = 0;
        for (int i = from; i < list()->VtxBuffer.Size; ++i) n += list()->VtxBuffer[i].col == colour ? 1 : 0;
        return n;
    }

    glm::vec2 mouth(int e) const { return game->sim.world.caves[0].entrances[static_cast<std::size_t>(e)].position; }
    glm::vec2 facing(int e) const {
        const float a = game->sim.world.caves[0].entrances[static_cast<std::size_t>(e)].angle;
        return {engine::detSinf(a), engine::detCosf(a)};
    }
};

TEST_F(CaveLabels, MouthPromptsOnTheSurfaceAndTheExitPromptInside) {
    struct Case {
        const char* what;
        glm::vec2 hero;
        glm::vec3 eye;
        glm::vec3 target;
        bool shown;
    };
    const glm::vec2 m = mouth(0);
    const glm::vec2 out = m + 12.0f * facing(0);
    const glm::vec2 far = m + 60.0f * facing(0);
    const glm::vec2 behind = m + 12.0f * facing(0) + 24.0f * facing(0);
    const glm::vec2 exit = testsupport::testChamberCentre(*game, 0);
    const Case cases[] = {
        {"on the surface, facing the mouth", m, {out.x, 4.0f, out.y}, {m.x, 5.0f, m.y}, true},
        {"the mouth farther than 40", m, {far.x, 4.0f, far.y}, {m.x, 5.0f, m.y}, false},
        {"the mouth behind the camera", m, {out.x, 4.0f, out.y}, {behind.x, 5.0f, behind.y}, false},
        {"in the cave, facing the exit chamber",
         exit + glm::vec2(8.0f, 0.0f),
         {exit.x + 10.0f, 4.0f, exit.y},
         {exit.x, 3.0f, exit.y},
         true},
    };
    for (const Case& c : cases) {
        game->sim.heroes[0].position = c.hero;
        const int before = list()->VtxBuffer.Size;
        game->drawCaveLabels(view(c.eye, c.target));
        EXPECT_EQ(verticesOf(kPromptColour, before) > 0, c.shown) << c.what;
    }
}

TEST_F(CaveLabels, TheFadeDarkensTheViewAndClearsOncePerFrame) {
    const glm::vec2 exit = testsupport::testChamberCentre(*game, 0);
    game->sim.heroes[0].position = exit;
    game->frameState.caveFade[0] = 1.0f;
    const game::WorldLabelContext label = view({exit.x + 10.0f, 4.0f, exit.y}, {exit.x, 3.0f, exit.y});

    // Drawn twice in one frame (two passes over the labels): the same black, no faster fading.
    for (int pass = 0; pass < 2; ++pass) {
        const int before = list()->VtxBuffer.Size;
        game->drawCaveLabels(label);
        ASSERT_GE(list()->VtxBuffer.Size - before, 4);
        const ImDrawVert* last = &list()->VtxBuffer[list()->VtxBuffer.Size - 4];
        for (int k = 0; k < 4; ++k) EXPECT_EQ(last[k].col, IM_COL32(0, 0, 0, 255)) << pass;
        EXPECT_EQ(last[0].pos.x, 0.0f);
        EXPECT_EQ(last[2].pos.x, kWidth);
        EXPECT_EQ(last[2].pos.y, kHeight);
        EXPECT_EQ(game->frameState.caveFade[0], 1.0f);
    }

    // The frame's update lowers it by 1.6 x the frame time, and the black follows.
    engine::Input input;
    game->frameUpdate(input, 0.1f);
    EXPECT_FLOAT_EQ(game->frameState.caveFade[0], 0.84f);
    game->drawCaveLabels(label);
    EXPECT_EQ(list()->VtxBuffer[list()->VtxBuffer.Size - 1].col, IM_COL32(0, 0, 0, 214));

    // Gone once 0.625 s have passed, and then nothing is drawn over the view.
    game->frameUpdate(input, 0.6f);
    EXPECT_EQ(game->frameState.caveFade[0], 0.0f);
    const int before = list()->VtxBuffer.Size;
    game->drawCaveLabels(label);
    // (The prompt's outline is black too: the fade is black reaching the view's far corner.)
    int fade = 0;
    for (int i = before; i < list()->VtxBuffer.Size; ++i) {
        const ImDrawVert& v = list()->VtxBuffer[i];
        fade += (v.col & IM_COL32(255, 255, 255, 0)) == 0 && v.pos.x == kWidth && v.pos.y == kHeight ? 1 : 0;
    }
    EXPECT_EQ(fade, 0);
}

}  // namespace
