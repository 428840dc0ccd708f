// Shrine labels and world labels: the text each shrine shows, near or far and while a challenge
// runs, and where and when a label is drawn over the view (inside a Dear ImGui frame).
#include <gtest/gtest.h>

#include <imgui.h>

#include <algorithm>
#include <memory>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "game/core/game.h"
#include "game/world/stage_objects_labels.h"
#include "support/flat_world.h"

namespace {

using game::Shrine;
using game::ShrineKind;

Shrine shrineOf(ShrineKind kind, glm::vec2 at = {0.0f, 0.0f}) {
    Shrine shrine;
    shrine.kind = static_cast<std::uint8_t>(kind);
    shrine.position = at;
    return shrine;
}

TEST(ShrineLabels, TextByKindNearnessAndRunningChallenge) {
    auto game = testsupport::makeFlatWorldGame();
    game->sim.world.stage = 2;
    game->sim.heroes[0].joined = true;
    game->sim.heroes[3].joined = true;
    game->sim.events.worldEvents.challengeShrine = 4;
    game->sim.events.worldEvents.challengeKills = 5;
    game->sim.events.worldEvents.challengeTarget = 82;
    game->sim.events.worldEvents.challengeTimeLeft = 12.2f;

    struct Case {
        ShrineKind kind;
        std::int32_t index;
        bool near;
        const char* text;
    };
    const Case cases[] = {
        {ShrineKind::Blood, 0, true, "[E / X] Blood Shrine: 25% health for gold"},
        {ShrineKind::Blood, 0, false, "Blood Shrine"},
        {ShrineKind::Combat, 1, true, "[E / X] Battle Shrine: summon elites"},
        {ShrineKind::Combat, 1, false, "Battle Shrine"},
        // Two heroes on stage 2: (0.5 + 1) * (16 + 25) = 61.5 kills, shown rounded.
        {ShrineKind::Challenge, 2, true, "[E / X] Challenge Shrine: kill 62 enemies in 30 s"},
        {ShrineKind::Challenge, 2, false, "Challenge Shrine"},
        // Its own challenge running: the count and the seconds left, rounded up, near or far.
        {ShrineKind::Challenge, 4, true, "Challenge: 5 / 82  (13 s)"},
        {ShrineKind::Challenge, 4, false, "Challenge: 5 / 82  (13 s)"},
    };
    for (const Case& c : cases) {
        char text[96];
        game::shrineLabelText(*game, shrineOf(c.kind), c.index, c.near, text, sizeof text);
        EXPECT_STREQ(text, c.text) << static_cast<int>(c.kind) << " " << c.index << " " << c.near;
    }
}

class LabelDrawing : public ::testing::Test {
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
        // A camera 10 above the origin's south, looking north (towards -z) and a little down.
        const glm::mat4 view =
            glm::lookAt(glm::vec3(0.0f, 10.0f, 20.0f), glm::vec3(0.0f, 3.0f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
        viewProjection = glm::perspective(0.9f, 1280.0f / 720.0f, 0.1f, 500.0f) * view;
    }
    void TearDown() override {
        ImGui::EndFrame();
        ImGui::DestroyContext();
    }
    // Vertices of the list drawn in a colour.
    int verticesIn(ImU32 colour) const {
        int n = 0;
        for (const ImDrawVert& v : list->VtxBuffer) n += v.col == colour ? 1 : 0;
        return n;
    }
    float meanX(ImU32 colour) const {
        float lo = 1e9f, hi = -1e9f;
        for (const ImDrawVert& v : list->VtxBuffer) {
            if (v.col != colour) continue;
            lo = std::min(lo, v.pos.x);
            hi = std::max(hi, v.pos.x);
        }
        return 0.5f * (lo + hi);
    }
    glm::vec2 screenOf(const glm::vec3& point) const {
        const glm::vec4 clip = viewProjection * glm::vec4(point, 1.0f);
        return {(clip.x / clip.w * 0.5f + 0.5f) * 1280.0f, (0.5f - clip.y / clip.w * 0.5f) * 720.0f};
    }

    ImDrawList* list = nullptr;
    std::unique_ptr<game::Game> game;
    glm::mat4 viewProjection{1.0f};
};

TEST_F(LabelDrawing, ShrineLabelsInViewOutlinedUnlessDepletedOrFar) {
    game->sim.world.shrines.push_back(shrineOf(ShrineKind::Challenge, {0.0f, 0.0f}));
    game->sim.world.shrines.push_back(shrineOf(ShrineKind::Blood, {4.0f, 0.0f}));
    game->sim.world.shrines.back().depleted = 1;
    game->sim.world.shrines.push_back(shrineOf(ShrineKind::Combat, {0.0f, -60.0f}));  // clip w beyond 40
    game->sim.world.shrines.push_back(shrineOf(ShrineKind::Combat, {0.0f, 40.0f}));   // behind the camera
    game->drawShrineLabels(list, viewProjection, {0.0f, 0.0f}, {1280.0f, 720.0f});

    const ImU32 outline = IM_COL32(0, 0, 0, 255);
    const ImU32 challenge = ImGui::ColorConvertFloat4ToU32(ImVec4(0.45f, 0.75f, 1.0f, 1.0f));
    const ImU32 combat = ImGui::ColorConvertFloat4ToU32(ImVec4(1.0f, 0.45f, 0.15f, 1.0f));
    const ImU32 blood = ImGui::ColorConvertFloat4ToU32(ImVec4(0.95f, 0.18f, 0.22f, 1.0f));
    EXPECT_GT(verticesIn(challenge), 0);
    EXPECT_EQ(verticesIn(outline), 8 * verticesIn(challenge));
    EXPECT_EQ(verticesIn(combat), 0);
    EXPECT_EQ(verticesIn(blood), 0);
    // Centred on the anchor 3.2 above the shrine's ground; the outline all round it.
    const glm::vec2 anchor = screenOf({0.0f, 3.2f, 0.0f});
    EXPECT_NEAR(meanX(challenge), anchor.x, 3.0f);
    EXPECT_NEAR(meanX(outline), meanX(challenge), 0.5f + 1e-3f);  // the copies snap to whole pixels
}

// The minimap is drawn over the world's labels: a shrine's label that would run under it (the
// running challenge's count, say) steps aside to its left, whole.
TEST_F(LabelDrawing, AShrineLabelStepsAsideFromTheMinimap) {
    game->sim.world.shrines.push_back(shrineOf(ShrineKind::Challenge, {0.0f, 0.0f}));
    const ImU32 challenge = ImGui::ColorConvertFloat4ToU32(ImVec4(0.45f, 0.75f, 1.0f, 1.0f));
    // The label's box among the vertices from the given one on.
    const auto box = [&](int from) {
        game::UiRect r{1e9f, 1e9f, -1e9f, -1e9f};
        for (int i = from; i < list->VtxBuffer.Size; ++i) {
            const ImDrawVert& v = list->VtxBuffer[i];
            if (v.col != challenge) continue;
            r = {std::min(r.x0, v.pos.x), std::min(r.y0, v.pos.y), std::max(r.x1, v.pos.x), std::max(r.y1, v.pos.y)};
        }
        return r;
    };
    game->drawShrineLabels(list, viewProjection, {0.0f, 0.0f}, {1280.0f, 720.0f});
    const game::UiRect free = box(0);
    ASSERT_FALSE(free.empty());

    // A minimap over the label's right half.
    const float middle = 0.5f * (free.x0 + free.x1);
    game->frameState.hudRects.minimap = {middle, free.y0 - 100.0f, middle + 300.0f, free.y1 + 100.0f};
    game::startWorldLabels(*game);  // a new frame: the first drawing's label holds no room any more
    const int mark = list->VtxBuffer.Size;
    game->drawShrineLabels(list, viewProjection, {0.0f, 0.0f}, {1280.0f, 720.0f});
    const game::UiRect aside = box(mark);
    EXPECT_FALSE(aside.overlaps(game->frameState.hudRects.minimap));
    EXPECT_NEAR(aside.x1 - aside.x0, free.x1 - free.x0, 0.5f);  // the same text, whole
    EXPECT_NEAR(aside.y0, free.y0, 0.5f);
    EXPECT_LT(aside.x1, game->frameState.hudRects.minimap.x0);
}

TEST_F(LabelDrawing, WorldLabelsUpToTheirDistanceInTheirColour) {
    const game::WorldLabelContext context{list, viewProjection, {100.0f, 50.0f}, {640.0f, 360.0f}, 0};
    const ImU32 gold = IM_COL32(240, 205, 120, 230);
    game::drawWorldLabel(*game, context, {0.0f, 3.0f, 0.0f}, "Dzwonnica", gold, 45.0f);
    EXPECT_GT(verticesIn(gold), 0);
    // Outlined all round: eight black copies at the text's alpha.
    EXPECT_EQ(verticesIn(IM_COL32(0, 0, 0, 230)), 8 * verticesIn(gold));
    // Within the view's own rectangle on the screen.
    const glm::vec2 anchor = screenOf({0.0f, 3.0f, 0.0f}) * 0.5f + glm::vec2(100.0f, 50.0f);
    EXPECT_NEAR(meanX(gold), anchor.x, 3.0f);

    const int before = list->VtxBuffer.Size;
    game::drawWorldLabel(*game, context, {0.0f, 3.0f, -40.0f}, "Dzwonnica", gold, 45.0f);  // w about 60
    EXPECT_EQ(list->VtxBuffer.Size, before);
}

}  // namespace
