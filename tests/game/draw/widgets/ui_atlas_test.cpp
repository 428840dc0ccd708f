// The UI atlas: icon cells over the three sheets, the nine-slice and frame cuts, the button skin's
// placement (and its refusal of a tiny image), and what the drawing functions add to a draw list
// with the images missing or present.
#include <gtest/gtest.h>

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/draw/widgets/hud_widgets.h"
#include "game/draw/widgets/ui_atlas.h"
#include "game/draw/widgets/ui_atlas_geometry.h"
#include "support/imgui_frame.h"

namespace {

using game::IconCell;
using game::SliceGrid;

// Numbering runs on from sheet to sheet, eight columns to a row. The sheets hold 4, 3 and 5 rows,
// so they cover 0..31, 32..55 and 56..95. Index 55 is 23 past the start of its sheet, which is row
// 2, column 7.
TEST(UiAtlasGeometry, IconCellsRunOverTheThreeSheets) {
    struct Case {
        // The last value is the sheet's row count, not an output of iconCell; it is the divisor
        // for the expected v coordinates.
        int index, sheet, column, row, rows;
    };
    // The table holds the first and last index of each sheet, where a wrong offset shows first,
    // plus the row change from 63 to 64 on the last sheet.
    const Case cases[] = {
        {0, 0, 0, 0, 4},  {31, 0, 7, 3, 4}, {32, 1, 0, 0, 3}, {55, 1, 7, 2, 3},
        {56, 2, 0, 0, 5}, {63, 2, 7, 0, 5}, {64, 2, 0, 1, 5}, {95, 2, 7, 4, 5},
    };
    for (const Case& c : cases) {
        IconCell cell;
        // A refused index leaves the cell unfilled, so the test stops here rather than comparing
        // meaningless values.
        ASSERT_TRUE(game::iconCell(c.index, cell)) << c.index;
        EXPECT_EQ(cell.sheet, c.sheet) << c.index;
        EXPECT_EQ(cell.column, c.column) << c.index;
        EXPECT_EQ(cell.row, c.row) << c.index;
        EXPECT_FLOAT_EQ(cell.uv.left, float(c.column) / 8.0f) << c.index;
        EXPECT_FLOAT_EQ(cell.uv.top, float(c.row) / float(c.rows)) << c.index;
        EXPECT_FLOAT_EQ(cell.uv.right, float(c.column) / 8.0f + 1.0f / 8.0f) << c.index;
        EXPECT_FLOAT_EQ(cell.uv.bottom, float(c.row) / float(c.rows) + 1.0f / float(c.rows)) << c.index;
    }
    // The last cell of each sheet ends at its corner.
    IconCell last;
    ASSERT_TRUE(game::iconCell(55, last));
    EXPECT_FLOAT_EQ(last.uv.right, 1.0f);
    EXPECT_FLOAT_EQ(last.uv.bottom, 1.0f);

    IconCell untouched;
    // The 9 is a marker that no real sheet uses. A refused index must leave the caller's cell as
    // it was, and the one variable is reused over the loop so that any write would show.
    untouched.sheet = 9;
    for (const int index : {game::kNoIcon, -1, 1000}) {
        EXPECT_FALSE(game::iconCell(index, untouched)) << index;
        EXPECT_EQ(untouched.sheet, 9) << index;
    }
}

TEST(UiAtlasGeometry, NineSliceCornersScaleAndShrinkToHalfTheDestination) {
    // A 100 x 80 cell at uv (0, 0.25) .. (1, 0.5) with 20 x 10 pixel corners at scale 2.
    const SliceGrid grid = game::nineSliceGrid({0.0f, 0.25f}, {1.0f, 0.5f}, {100.0f, 80.0f}, {20.0f, 10.0f},
                                               {10.0f, 20.0f}, {210.0f, 120.0f}, 2.0f);
    // x edges 10, 50, 170, 210; y edges 20, 40, 100, 120.
    EXPECT_EQ(grid[0].min, glm::vec2(10.0f, 20.0f));
    EXPECT_EQ(grid[0].max, glm::vec2(50.0f, 40.0f));
    EXPECT_EQ(grid[4].min, glm::vec2(50.0f, 40.0f));
    EXPECT_EQ(grid[4].max, glm::vec2(170.0f, 100.0f));
    EXPECT_EQ(grid[8].max, glm::vec2(210.0f, 120.0f));
    // u edges 0, 0.2, 0.8, 1; v edges 0.25, 0.28125, 0.46875, 0.5.
    EXPECT_FLOAT_EQ(grid[0].uvMax.x, 0.2f);
    // The v cut is a share of the cell's own v range: 0.25 + 10 / 80 * 0.25 = 0.28125. Taking it
    // as a share of the whole image would only work for a cell that fills the image.
    EXPECT_FLOAT_EQ(grid[0].uvMax.y, 0.28125f);
    EXPECT_FLOAT_EQ(grid[8].uvMin.x, 0.8f);
    EXPECT_FLOAT_EQ(grid[8].uvMin.y, 0.46875f);
    // Rows top to bottom, left to right within a row.
    EXPECT_EQ(grid[2].min, glm::vec2(170.0f, 20.0f));
    EXPECT_EQ(grid[6].min, glm::vec2(10.0f, 100.0f));

    // A destination 30 wide and 8 high: the corners become 15 and 4, the middle pieces empty.
    const SliceGrid small = game::nineSliceGrid({0.0f, 0.0f}, {1.0f, 1.0f}, {100.0f, 80.0f}, {20.0f, 10.0f},
                                                {0.0f, 0.0f}, {30.0f, 8.0f}, 2.0f);
    EXPECT_FLOAT_EQ(small[0].max.x, 15.0f);
    EXPECT_FLOAT_EQ(small[0].max.y, 4.0f);
    EXPECT_FLOAT_EQ(small[4].max.x - small[4].min.x, 0.0f);
    EXPECT_FLOAT_EQ(small[4].max.y - small[4].min.y, 0.0f);
}

TEST(UiAtlasGeometry, FrameCutsAtTheFixedFractionsWithCornersAtMostHalfTheSmallerSide) {
    // Here the corner size is given in destination pixels and is the same on both axes. The far
    // cuts lie at 200 - 24 = 176 and 100 - 24 = 76, and the uv cuts stay at 0.22 and 0.78 whatever
    // the size.
    const SliceGrid wide = game::frameGrid({0.0f, 0.0f}, {200.0f, 100.0f}, 24.0f);
    EXPECT_EQ(wide[0].max, glm::vec2(24.0f, 24.0f));
    EXPECT_EQ(wide[8].min, glm::vec2(176.0f, 76.0f));
    EXPECT_FLOAT_EQ(wide[0].uvMax.x, 0.22f);
    EXPECT_FLOAT_EQ(wide[8].uvMin.y, 0.78f);

    // Half the smaller side is 15, and it replaces 24 on both axes, so the right cut moves to 200
    // - 15 = 185 although the width had room for 24. The nine-slice differs in that it shrinks one
    // axis at a time.
    const SliceGrid narrow = game::frameGrid({0.0f, 0.0f}, {200.0f, 30.0f}, 24.0f);
    EXPECT_EQ(narrow[0].max, glm::vec2(15.0f, 15.0f));
    EXPECT_EQ(narrow[8].min, glm::vec2(185.0f, 15.0f));
}

TEST(UiAtlasGeometry, ButtonSkinScalesTheRowSoItsMarginsFallOutsideTheRect) {
    // A 512 x 272 image: rows of 68 pixels, 56 without their margins; a button 50 high.
    game::ButtonSkin skin;
    // Row 2 of four gives v 0.5 to 0.75. The scale fits the 56 inner pixels to the button's 50,
    // and the 6-pixel margin on each side, about 5.4 after scaling, is pushed outside the rect.
    // The destination is therefore 50 + 12 * s high, the full 68-pixel row at the same scale.
    ASSERT_TRUE(game::buttonSkinPlacement(512, 272, 2, {100.0f, 200.0f}, {440.0f, 250.0f}, skin));
    const float s = 50.0f / 56.0f;
    EXPECT_FLOAT_EQ(skin.scale, s);
    EXPECT_FLOAT_EQ(skin.destMin.x, 100.0f - 6.0f * s);
    EXPECT_FLOAT_EQ(skin.destMin.y, 200.0f - 6.0f * s);
    EXPECT_FLOAT_EQ(skin.destMax.y, 250.0f + 6.0f * s);
    EXPECT_EQ(skin.uv0, glm::vec2(0.0f, 0.5f));
    EXPECT_EQ(skin.uv1, glm::vec2(1.0f, 0.75f));
    EXPECT_EQ(skin.cellSize, glm::vec2(512.0f, 68.0f));
    EXPECT_EQ(skin.cornerPx, glm::vec2(44.0f, 50.0f));

    // Rows no taller than their margins leave no scale: no skin rather than a division by zero
    // or a skin turned inside out.
    for (const int height : {0, 1, 47, 48}) {
        game::ButtonSkin none;
        EXPECT_FALSE(game::buttonSkinPlacement(512, height, 0, {0.0f, 0.0f}, {340.0f, 50.0f}, none)) << height;
        // The refused skin must still hold a finite scale, so that a caller who reads it anyway
        // does not pass infinity or NaN on to vertex positions.
        EXPECT_TRUE(std::isfinite(none.scale)) << height;
    }
    EXPECT_FALSE(game::buttonSkinPlacement(0, 272, 0, {0.0f, 0.0f}, {340.0f, 50.0f}, skin));
    // This is the smallest step past the limit: rows of 13 pixels leave one inner pixel, which is
    // enough to be accepted.
    EXPECT_TRUE(game::buttonSkinPlacement(512, 52, 0, {0.0f, 0.0f}, {340.0f, 50.0f}, skin));
}

TEST(UiAtlasGeometry, CardAspectRotatedDiscAndAlphaTint) {
    // The image holds four cards side by side, so one card is 1024 / 4 = 256 wide and the aspect
    // is width over height. A zero size falls back to 0.56 instead of dividing by zero.
    EXPECT_FLOAT_EQ(game::cardAspectOf(1024, 448), 256.0f / 448.0f);
    EXPECT_FLOAT_EQ(game::cardAspectOf(0, 0), 0.56f);
    EXPECT_FLOAT_EQ(game::cardAspectOf(1024, 0), 0.56f);

    // A quarter turn takes the corner (-r, -r) to (r, -r).
    const auto corners = game::rotatedSquare({100.0f, 50.0f}, 10.0f, 3.14159265f / 2.0f);
    EXPECT_NEAR(corners[0].x, 110.0f, 1e-4f);
    EXPECT_NEAR(corners[0].y, 40.0f, 1e-4f);
    EXPECT_NEAR(corners[2].x, 90.0f, 1e-4f);
    EXPECT_NEAR(corners[2].y, 60.0f, 1e-4f);

    // The tint is white with the alpha in the top byte. The alpha is clamped to 0..1 first and
    // then truncated, so 0.5 * 255 = 127.5 becomes 0x7F and not 0x80.
    EXPECT_EQ(game::alphaTint(1.0f), 0xFFFFFFFFu);
    EXPECT_EQ(game::alphaTint(0.5f), 0x7FFFFFFFu);
    EXPECT_EQ(game::alphaTint(-2.0f), 0x00FFFFFFu);
    EXPECT_EQ(game::alphaTint(7.0f), 0xFFFFFFFFu);
}

// Drawing into a window's list inside a renderer-less Dear ImGui frame.
class AtlasDrawing : public ::testing::Test {
protected:
    // The frame has to be open before any window call. Position and size are fixed so that the
    // coordinates used by the tests fall inside the window's clip rectangle, and the flags keep
    // the window's own background and decoration out of the list.
    void SetUp() override {
        frames.next();
        ImGui::SetNextWindowPos(ImVec2(100.0f, 100.0f));
        ImGui::SetNextWindowSize(ImVec2(400.0f, 300.0f));
        ImGui::Begin("##atlas_test", nullptr, ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoDecoration);
        list = ImGui::GetWindowDrawList();
    }
    // End has to pair with Begin before the frame is closed, also when a test has failed an
    // assertion halfway.
    void TearDown() override {
        ImGui::End();
        frames.end();
    }
    // Both the missing-image and the present-image test run this same set of calls, so a drawing
    // function added here needs its piece count added to the expectations of the second one.
    void drawEverything() {
        const ImVec2 a(120.0f, 120.0f), b(300.0f, 200.0f);
        atlas.drawButton(list, a, b, 1, 1.0f);
        atlas.drawCard(list, a, b, 2, 1.0f);
        atlas.drawCrest(list, b, 40.0f, 1.0f);
        atlas.drawEmblem(list, a, 40.0f, 1.0f);
        atlas.drawFrame(list, a, b, 24.0f, 1.0f);
        atlas.drawWindowFrame(24.0f);
        atlas.drawHudPanel(list, a, b, 1.0f);
        atlas.drawWindowHudPanel(1.0f);
        atlas.drawHudStrip(list, a, b, 1.0f);
        atlas.drawHudBadge(list, a, 30.0f, 1.0f);
        atlas.drawHudRotated(list, a, 30.0f, 0.3f, 1.0f);
        // The three indices fall on the first, second and third sheet in turn, so each icon
        // texture is used exactly once.
        atlas.drawIcon(list, 0, a, 32.0f, 0xFFFFFFFFu);
        atlas.drawIcon(list, 40, a, 32.0f, 0xFFFFFFFFu);
        atlas.drawIcon(list, 90, a, 32.0f, 0xFFFFFFFFu);
    }
    // Only the fields are filled in and no GL texture is created. The id is what later appears in
    // the draw commands, which lets a test tell the images apart.
    static void fake(engine::Texture& t, unsigned id, int w, int h) {
        t.id = id;
        t.width = w;
        t.height = h;
    }

    testsupport::ImGuiFrames frames;
    game::UiAtlas atlas;
    ImDrawList* list = nullptr;
};

TEST_F(AtlasDrawing, WithEveryImageMissingNothingIsDrawnYetTheIconItemTakesItsPlace) {
    // The count is taken before drawing and compared after it, so whatever the window has already
    // put in the list does not matter.
    const int vertices = list->VtxBuffer.Size;
    drawEverything();
    EXPECT_EQ(list->VtxBuffer.Size, vertices);

    EXPECT_FLOAT_EQ(atlas.cardAspect(), 0.56f);
    // The values 77 and 9 are markers: a failed lookup must write neither output.
    std::uint32_t id = 77;
    glm::vec4 uv(9.0f);
    EXPECT_FALSE(atlas.iconUv(3, id, uv));
    EXPECT_EQ(id, 77u);
    EXPECT_EQ(uv, glm::vec4(9.0f));

    // The layout must not depend on whether the images loaded, so the item still moves the cursor
    // by its 32 pixels plus the style's spacing.
    const float y = ImGui::GetCursorPosY();
    atlas.iconItem(5, 32.0f, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(ImGui::GetCursorPosY(), y + 32.0f + ImGui::GetStyle().ItemSpacing.y);
    EXPECT_EQ(list->VtxBuffer.Size, vertices);
}

TEST_F(AtlasDrawing, EachImageIsSampledByItsOwnFunctionsWithTheirPieceCounts) {
    // Each image gets its own id, so the indices can be counted per texture. The icon sheets are
    // sized to give 32-pixel square cells with 4, 3 and 5 rows.
    fake(atlas.icons, 11, 256, 128);
    fake(atlas.icons2, 12, 256, 96);
    fake(atlas.icons3, 13, 256, 160);
    fake(atlas.emblem, 14, 300, 150);
    fake(atlas.frame, 15, 128, 128);
    fake(atlas.buttons, 16, 512, 272);
    fake(atlas.cards, 17, 1024, 448);
    fake(atlas.hud, 18, 512, 512);
    fake(atlas.crest, 19, 100, 200);
    drawEverything();

    // Six indices per image quad: nine pieces for a nine-slice, eight for a hollow frame.
    using testsupport::indicesWithTexture;
    EXPECT_EQ(indicesWithTexture(list, 11), 6u);
    EXPECT_EQ(indicesWithTexture(list, 12), 6u);
    EXPECT_EQ(indicesWithTexture(list, 13), 6u);
    EXPECT_EQ(indicesWithTexture(list, 14), 6u);
    EXPECT_EQ(indicesWithTexture(list, 15), 2u * 8u * 6u);  // the frame and the window frame
    EXPECT_EQ(indicesWithTexture(list, 16), 9u * 6u);
    EXPECT_EQ(indicesWithTexture(list, 17), 9u * 6u);
    // Panel and window panel as nine-slices, then strip, badge and the turned disc.
    EXPECT_EQ(indicesWithTexture(list, 18), 2u * 9u * 6u + 3u * 6u);
    EXPECT_EQ(indicesWithTexture(list, 19), 6u);

    // The emblem hangs from its point at the image's aspect, the crest stands on its point.
    bool emblemFound = false, crestFound = false;
    // A change of texture starts a new draw command, so the commands with ids 14 and 19 hold only
    // the emblem and the crest. Indices are used without the command's vertex offset, which is
    // zero in a list this small.
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
        const unsigned id = unsigned(cmd.TexRef._TexID);
        if (cmd.ElemCount > 0 && (id == 14 || id == 19)) {
            // The box starts inside out so that the first vertex sets both of its corners.
            ImVec2 lo(1e9f, 1e9f), hi(-1e9f, -1e9f);
            for (unsigned i = 0; i < cmd.ElemCount; ++i) {
                const ImVec2 p = list->VtxBuffer[list->IdxBuffer[int(cmd.IdxOffset + i)]].pos;
                lo = ImVec2(std::min(lo.x, p.x), std::min(lo.y, p.y));
                hi = ImVec2(std::max(hi.x, p.x), std::max(hi.y, p.y));
            }
            if (id == 14) {
                emblemFound = true;
                // The image is 300 x 150, so a height of 40 gives a width of 80, centred on x =
                // 120 and reaching down from y = 120.
                EXPECT_FLOAT_EQ(lo.x, 80.0f);
                EXPECT_FLOAT_EQ(hi.x, 160.0f);
                EXPECT_FLOAT_EQ(lo.y, 120.0f);
                EXPECT_FLOAT_EQ(hi.y, 160.0f);
            } else {
                crestFound = true;
                // At 100 x 200 a height of 40 gives a width of 20, centred on x = 300 and ending
                // at y = 200, the point it was given.
                EXPECT_FLOAT_EQ(lo.x, 290.0f);
                EXPECT_FLOAT_EQ(hi.x, 310.0f);
                EXPECT_FLOAT_EQ(lo.y, 160.0f);
                EXPECT_FLOAT_EQ(hi.y, 200.0f);
            }
        }
    }
    // Without these flags the loop would pass unnoticed if no command matched.
    EXPECT_TRUE(emblemFound);
    EXPECT_TRUE(crestFound);

    std::uint32_t id = 0;
    glm::vec4 uv(0.0f);
    ASSERT_TRUE(atlas.iconUv(55, id, uv));
    EXPECT_EQ(id, 12u);
    EXPECT_EQ(uv, glm::vec4(7.0f / 8.0f, 2.0f / 3.0f, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(atlas.cardAspect(), 256.0f / 448.0f);
}

TEST_F(AtlasDrawing, TinyButtonImageDrawsNoSkin) {
    fake(atlas.buttons, 16, 64, 40);  // rows of 10 pixels: thinner than their margins
    EXPECT_FALSE(atlas.buttonSkinUsable());
    atlas.drawButton(list, ImVec2(120.0f, 120.0f), ImVec2(460.0f, 170.0f), 0, 1.0f);
    EXPECT_EQ(testsupport::indicesWithTexture(list, 16), 0u);
    for (const ImDrawVert& v : list->VtxBuffer) {
        EXPECT_TRUE(std::isfinite(v.pos.x));
        EXPECT_TRUE(std::isfinite(v.pos.y));
    }
    // Only the height changes, to rows of 68 pixels, which shows that it was the height and not
    // the width of 64 that ruled the skin out.
    fake(atlas.buttons, 16, 64, 272);
    EXPECT_TRUE(atlas.buttonSkinUsable());
}

// The colours of the vertices a widget added after a mark.
std::vector<ImU32> coloursSince(const ImDrawList* list, int mark) {
    std::vector<ImU32> colours;
    for (int i = mark; i < list->VtxBuffer.Size; ++i) colours.push_back(list->VtxBuffer[i].col);
    return colours;
}
bool hasColour(const std::vector<ImU32>& colours, ImU32 c) {
    return std::find(colours.begin(), colours.end(), c) != colours.end();
}

TEST_F(AtlasDrawing, HudBarFillsByTheClampedFractionAndTakesTheWholeWidth) {
    const ImU32 green = IM_COL32(60, 200, 90, 255);
    const ImU32 highlight = 0x3CFFFFFFu;
    const ImU32 background = 0xEB1D1216u;
    // The upper fill colour is the base colour brightened per channel by 1.25 and 0.06 and capped
    // at 1. Green reaches 200 / 255 * 1.25 + 0.06 = 1.04 and needs the cap. The same ImGui
    // conversion is used for packing, because the colours are compared exactly.
    const ImU32 top = ImGui::ColorConvertFloat4ToU32(ImVec4(std::min(60.0f / 255.0f * 1.25f + 0.06f, 1.0f),
                                                            std::min(200.0f / 255.0f * 1.25f + 0.06f, 1.0f),
                                                            std::min(90.0f / 255.0f * 1.25f + 0.06f, 1.0f), 1.0f));

    struct Case {
        float fraction, height;
        bool fill, line;
    };
    // A negative fraction has to behave like zero and add no fill. The highlight line needs height
    // as well as fill: it is there at 16 and missing at 8.
    const Case cases[] = {{0.0f, 16.0f, false, false},
                          {-1.0f, 16.0f, false, false},
                          {0.5f, 16.0f, true, true},
                          {0.5f, 8.0f, true, false}};
    for (const Case& c : cases) {
        const int mark = list->VtxBuffer.Size;
        const float y = ImGui::GetCursorPosY();
        game::drawHudBar(c.fraction, c.height, green, nullptr, nullptr, game::kNoIcon);
        const auto colours = coloursSince(list, mark);
        EXPECT_TRUE(hasColour(colours, background)) << c.fraction;
        EXPECT_EQ(hasColour(colours, top), c.fill) << c.fraction << " " << c.height;
        EXPECT_EQ(hasColour(colours, highlight), c.line) << c.fraction << " " << c.height;
        EXPECT_FLOAT_EQ(ImGui::GetCursorPosY(), y + c.height + ImGui::GetStyle().ItemSpacing.y);
    }

    // Above 1 the fill reaches the bar's right end less its 1-pixel inset.
    const float x0 = ImGui::GetCursorScreenPos().x;
    const float width = ImGui::GetContentRegionAvail().x;
    const int mark = list->VtxBuffer.Size;
    game::drawHudBar(3.0f, 16.0f, green, "12 / 30", nullptr, game::kNoIcon);
    float fillRight = -1.0f;
    for (int i = mark; i < list->VtxBuffer.Size; ++i)
        if (list->VtxBuffer[i].col == top) fillRight = std::max(fillRight, list->VtxBuffer[i].pos.x);
    EXPECT_FLOAT_EQ(fillRight, x0 + width - 1.0f);
    EXPECT_TRUE(hasColour(coloursSince(list, mark), 0xFFF5F0F5u));  // the text
}

TEST_F(AtlasDrawing, HudBarWithAnIconShiftsTheBarOnlyWhenTheSheetIsThere) {
    fake(atlas.icons, 11, 256, 128);
    const float x0 = ImGui::GetCursorScreenPos().x;
    const int mark = list->VtxBuffer.Size;
    // A fraction of 0 leaves only the background to measure. Icon 29 lies on the first sheet, the
    // one image that has been given an id.
    game::drawHudBar(0.0f, 16.0f, IM_COL32(255, 0, 0, 255), nullptr, &atlas, 29);
    EXPECT_EQ(testsupport::indicesWithTexture(list, 11), 6u);
    float backgroundLeft = 1e9f;
    for (int i = mark; i < list->VtxBuffer.Size; ++i)
        if (list->VtxBuffer[i].col == 0xEB1D1216u) backgroundLeft = std::min(backgroundLeft, list->VtxBuffer[i].pos.x);
    EXPECT_NEAR(backgroundLeft, x0 + 24.0f, 0.6f);  // height + 8, less the rounded corner's inset
}

}  // namespace
