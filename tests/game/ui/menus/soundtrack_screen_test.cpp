// The soundtrack screen driven headless: the rating steps of the arrows, the star's shape,
// pinning and unpinning by the rows, stars that rate without playing, the scroll to a row and
// the way back to the pause menu.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include <imgui_internal.h>

#include "engine/audio/sound_tables.h"
#include "game/ui/menus/menus_helpers.h"
#include "game/ui/menus/soundtrack_screen.h"
#include "support/menu_harness.h"

namespace {

using game::MenuNav;
using testsupport::HeardEffect;
using testsupport::navBack;
using testsupport::navConfirm;
using testsupport::navDown;
using testsupport::navLeft;
using testsupport::navRight;

TEST(SoundtrackRating, ArrowsStepOnceWithinOneToFive) {
    struct Case {
        int rating;
        MenuNav nav;
        int expected;
    };
    const Case cases[] = {
        {3, navLeft(), 2},    {1, navLeft(), 1}, {5, navRight(), 5},
        {4, navRight(), 5},   {4, MenuNav{}, 4}, {2, {0, 0, 1, 1, 0, 0}, 3},  // right wins over left
        {3, navConfirm(), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rating << " left " << int(c.nav.left) << " right " << int(c.nav.right));
        EXPECT_EQ(game::soundtrackRatingStep(c.rating, c.nav), c.expected);
    }
}

TEST(SoundtrackRows, OutlineMarksTheActiveRowAboveTheSelectedOne) {
    EXPECT_EQ(game::soundtrackRowOutline(true, true), 2.0f);
    EXPECT_EQ(game::soundtrackRowOutline(true, false), 2.0f);
    EXPECT_EQ(game::soundtrackRowOutline(false, true), 1.0f);
    EXPECT_EQ(game::soundtrackRowOutline(false, false), 0.0f);
}

TEST(RatingStar, TipsOnTheOuterCircleCornersInsideTheFirstStraightUp) {
    ImVec2 points[10];
    game::ratingStarPoints(ImVec2(100.0f, 50.0f), 10.0f, points);
    EXPECT_NEAR(points[0].x, 100.0f, 1e-4f);
    EXPECT_NEAR(points[0].y, 40.0f, 1e-4f);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const float r = std::hypot(points[i].x - 100.0f, points[i].y - 50.0f);
        EXPECT_NEAR(r, i % 2 == 0 ? 10.0f : 4.5f, 1e-4f);
    }
    // Symmetric about the vertical through the centre.
    EXPECT_NEAR(points[1].x - 100.0f, 100.0f - points[9].x, 1e-4f);
    EXPECT_NEAR(points[1].y, points[9].y, 1e-4f);
}

TEST(RatingStar, FilledOnlyWhenAFillIsGiven) {
    testsupport::ImGuiFrames frames;
    frames.next();
    const ImU32 fill = IM_COL32(240, 196, 90, 255);
    const ImU32 outline = IM_COL32(150, 130, 160, 220);
    auto coloured = [](const ImDrawList* list, ImU32 colour) {
        int n = 0;
        for (const ImDrawVert& v : list->VtxBuffer)
            if (v.col == colour) ++n;
        return n;
    };
    ImDrawList* list = ImGui::GetForegroundDrawList();
    game::drawRatingStar(list, ImVec2(50.0f, 50.0f), 9.0f, 0, outline);
    EXPECT_EQ(coloured(list, fill), 0);
    EXPECT_GT(coloured(list, outline), 0);
    game::drawRatingStar(list, ImVec2(80.0f, 50.0f), 9.0f, fill, IM_COL32(255, 222, 140, 255));
    // The inner pentagon and five tips: at least 5 + 5 x 3 points of the fill colour.
    EXPECT_GE(coloured(list, fill), 20);
    frames.end();
}

class SoundtrackScreen : public ::testing::Test {
protected:
    void SetUp() override {
        g.menus.soundtrackOverlay = true;
        g.menus.menuIndex = 0;
    }

    // One frame of the overlay with the presses, the mouse and its button.
    void frame(const MenuNav& nav = {}, ImVec2 mouse = ImVec2(-1.0f, -1.0f), bool leftDown = false) {
        menu.press(nav);
        menu.frames.next(mouse, leftDown);
        drawSoundtrackScreen(g, nav);
    }
    // A click: the mouse arrives, then its button goes down on one frame and up on the next
    // (Dear ImGui takes a move and a press queued together over two frames).
    void click(ImVec2 at) {
        frame({}, at, false);
        frame({}, at, true);
        frame({}, at, false);
    }

    static ImGuiWindow* trackList() {
        for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
            if (std::strstr(w->Name, "##tracks") != nullptr) return w;
        return nullptr;
    }
    // Where row r of the list lies (its top left) and how wide the rows are, as last drawn.
    static ImVec2 rowAt(int row) {
        const ImGuiWindow* list = trackList();
        return ImVec2(list->DC.CursorStartPos.x, list->DC.CursorStartPos.y + 50.0f * static_cast<float>(row));
    }
    static float rowWidth() {
        const ImGuiWindow* list = trackList();
        return list->WorkRect.Max.x - list->DC.CursorStartPos.x;
    }
    static ImVec2 starCentre(int row, int k) {
        const ImVec2 p = rowAt(row);
        return ImVec2(p.x + rowWidth() - 117.0f + 24.0f * static_cast<float>(k), p.y + 23.0f);
    }

    testsupport::MenuHarness menu;
    game::Game& g = *menu.game;
};

TEST_F(SoundtrackScreen, ArrowsRateTheSelectedTrackWithAPitchByTheNewRating) {
    g.menus.menuIndex = 1;  // the first track, never rated
    ASSERT_EQ(g.trackRating(0), engine::kDefaultTrackRating);
    frame(navLeft());
    EXPECT_EQ(g.trackRating(0), 2);
    if (menu.audioOpen()) {
        const std::vector<HeardEffect> heard = menu.heard();
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].id, engine::SfxId::UiMove);
        EXPECT_FLOAT_EQ(heard[0].volume, 0.6f);
    }
    frame(navLeft());
    EXPECT_EQ(g.trackRating(0), 1);
    menu.heard();
    frame(navLeft());  // at 1 nothing happens
    EXPECT_EQ(g.trackRating(0), 1);
    EXPECT_TRUE(menu.heard().empty());
    frame(navRight());
    EXPECT_EQ(g.trackRating(0), 2);
    // Only the selected row is rated, and "Auto" has no rating.
    for (int track = 1; track < engine::soundtrackTrackCount(); ++track) EXPECT_EQ(g.trackRating(track), 3);
    g.menus.menuIndex = 0;
    frame(navRight());
    for (int track = 0; track < engine::soundtrackTrackCount(); ++track)
        EXPECT_EQ(g.trackRating(track), track == 0 ? 2 : 3);
}

TEST_F(SoundtrackScreen, AStarRatesWithoutPlayingAndTheTitlePinsTheTrack) {
    frame();
    frame();  // a window that sizes itself takes its centred place from the second frame
    ASSERT_NE(trackList(), nullptr);
    click(starCentre(2, 4));  // the fifth star of the second track
    EXPECT_EQ(g.trackRating(1), 5);
    EXPECT_EQ(g.pinnedTrackIndex(), -1);
    EXPECT_EQ(g.menus.menuIndex, 2);

    click(starCentre(2, 0));
    EXPECT_EQ(g.trackRating(1), 1);
    EXPECT_EQ(g.pinnedTrackIndex(), -1);

    const ImVec2 row = rowAt(3);
    click(ImVec2(row.x + 40.0f, row.y + 23.0f));  // the third track's title
    EXPECT_EQ(g.pinnedTrackIndex(), 2);
    EXPECT_EQ(g.trackRating(2), 3);
}

TEST_F(SoundtrackScreen, ConfirmPinsAndAutoUnpinsOrStaysAutomatic) {
    // "Auto" while it is already active: the select sound, still automatic.
    frame(navConfirm());
    EXPECT_EQ(g.pinnedTrackIndex(), -1);
    if (menu.audioOpen()) {
        const std::vector<HeardEffect> heard = menu.heard();
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].id, engine::SfxId::UiSelect);
        EXPECT_FLOAT_EQ(heard[0].volume, 0.7f);
    }
    g.menus.menuIndex = 5;
    frame(navConfirm());
    EXPECT_EQ(g.pinnedTrackIndex(), 4);
    g.menus.menuIndex = 0;
    frame(navConfirm());
    EXPECT_EQ(g.pinnedTrackIndex(), -1);
}

TEST_F(SoundtrackScreen, TheCursorRequestsItsRowAndARequestCentresTheRow) {
    frame();
    frame(navDown());
    EXPECT_EQ(g.menus.menuIndex, 1);
    EXPECT_EQ(g.menus.soundtrackScrollTo, -1) << "the row took the request in the same frame";

    g.menus.soundtrackScrollTo = 10;
    g.menus.menuIndex = 10;
    frame();
    EXPECT_EQ(g.menus.soundtrackScrollTo, -1);
    frame();  // the scroll asked for lands on the next frame
    const ImGuiWindow* list = trackList();
    ASSERT_NE(list, nullptr);
    EXPECT_GT(list->Scroll.y, 0.0f);
    const float rowMiddle = rowAt(10).y + 23.0f;
    EXPECT_NEAR(rowMiddle, list->Pos.y + list->Size.y / 2.0f, 30.0f);
}

TEST_F(SoundtrackScreen, BackReturnsToThePauseMenusSoundtrackEntry) {
    g.menus.menuIndex = 7;
    frame(navBack());
    EXPECT_FALSE(g.menus.soundtrackOverlay);
    EXPECT_EQ(g.menus.menuIndex, 2);

    // "Wstecz" is the entry after the last track.
    g.menus.soundtrackOverlay = true;
    g.menus.menuIndex = engine::soundtrackTrackCount() + 1;
    frame(navConfirm());
    EXPECT_FALSE(g.menus.soundtrackOverlay);
    EXPECT_EQ(g.menus.menuIndex, 2);
}

}  // namespace
