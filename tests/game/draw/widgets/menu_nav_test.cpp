// The menu navigation: the six press edges taken from the input record, the shared cursor's
// moves over a menu (wrapping, both keys at once, an index left over from a longer menu), and
// the menu button's answers to the keys and the mouse with the sounds they play.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "engine/runner/input.h"
#include "game/draw/widgets/menu_frame.h"
#include "game/draw/widgets/menu_nav.h"
#include "support/menu_harness.h"

namespace {

using engine::SfxId;
using game::MenuNav;
using testsupport::HeardEffect;

bool operator==(const MenuNav& a, const MenuNav& b) {
    return a.up == b.up && a.down == b.down && a.left == b.left && a.right == b.right && a.confirm == b.confirm &&
           a.back == b.back;
}

TEST(MenuNavigation, PressEdgesComeFromTheInputRecord) {
    struct Case {
        void (*set)(engine::Input&);
        MenuNav expected;
    };
    const Case cases[] = {
        {[](engine::Input&) {}, {0, 0, 0, 0, 0, 0}},
        {[](engine::Input& in) { in.up = true; }, {1, 0, 0, 0, 0, 0}},
        {[](engine::Input& in) { in.down = in.right = true; }, {0, 1, 0, 1, 0, 0}},
        {[](engine::Input& in) { in.left = true; }, {0, 0, 1, 0, 0, 0}},
        {[](engine::Input& in) { in.confirm = true; }, {0, 0, 0, 0, 1, 0}},
        {[](engine::Input& in) { in.jumpPressed = true; }, {0, 0, 0, 0, 1, 0}},
        {[](engine::Input& in) { in.back = true; }, {0, 0, 0, 0, 0, 1}},
        {[](engine::Input& in) { in.pause = true; }, {0, 0, 0, 0, 0, 1}},
        // Held states are not presses.
        {[](engine::Input& in) { in.jumpHeld = in.use = in.ability = true; }, {0, 0, 0, 0, 0, 0}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        engine::Input input;
        cases[i].set(input);
        EXPECT_TRUE(game::menuNavFromInput(input) == cases[i].expected) << "case " << i;
    }
}

TEST(MenuNavigation, CursorMovesWrapsAndClamps) {
    const MenuNav none{}, up{1, 0, 0, 0, 0, 0}, down{0, 1, 0, 0, 0, 0}, both{1, 1, 0, 0, 0, 0};
    struct Case {
        std::int32_t index;
        MenuNav nav;
        int count;
        std::int32_t expected;
        bool moved;
    };
    const Case cases[] = {
        {0, down, 9, 1, true},   {0, up, 9, 8, true},
        {8, down, 9, 0, true},   {3, both, 9, 3, true},  // both apply: back where it was, yet a move was asked for
        {8, none, 5, 4, false},                          // left over from a longer menu: the last entry
        {8, down, 5, 4, true},                           // (8 + 1) mod 5
        {-3, none, 5, 0, false}, {11, down, 12, 0, true},
        {0, none, 1, 0, false},  {0, down, 1, 0, true},
        {5, down, 0, 5, false},  // no entries: nothing changes
        {5, up, -2, 5, false},   {std::numeric_limits<std::int32_t>::max(), down, 3, 2, true},
    };
    for (const Case& c : cases) {
        const game::MenuCursorMove move = game::moveMenuCursor(c.index, c.nav, c.count);
        EXPECT_EQ(move.index, c.expected) << c.index << " of " << c.count;
        EXPECT_EQ(move.moved, c.moved) << c.index << " of " << c.count;
    }
}

class MenuButtons : public ::testing::Test {
protected:
    void SetUp() override {
        if (!menu.audioOpen()) GTEST_SKIP() << "no dummy audio device";
    }
    // A column of three buttons at the top left of the display, entry 1 disabled; the frame's
    // activations are returned by entry.
    std::vector<int> column(const MenuNav& nav, ImVec2 mouse = ImVec2(-1.0f, -1.0f), bool leftDown = false) {
        menu.frames.next(mouse, leftDown);
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(400.0f, 400.0f));
        ImGui::Begin("##column", nullptr, game::kMenuWindowFlags);
        std::vector<int> activated;
        for (int i = 0; i < 3; ++i)
            if (menu.game->menuButton(i == 0   ? "Singleplayer"
                                      : i == 1 ? "Multiplayer"
                                               : "Wyjdź",
                                      i, nav, 340.0f, i != 1))
                activated.push_back(i);
        top = ImGui::GetWindowPos().y + ImGui::GetStyle().WindowPadding.y;
        ImGui::End();
        return activated;
    }
    // The middle of button i.
    ImVec2 centreOf(int i) const {
        return ImVec2(200.0f, top + 25.0f + float(i) * (50.0f + ImGui::GetStyle().ItemSpacing.y));
    }

    testsupport::MenuHarness menu;
    float top = 8.0f;
};

TEST_F(MenuButtons, CursorPlaysTheMoveSoundEvenWhenUpAndDownCancel) {
    game::Game& g = *menu.game;
    g.menus.menuIndex = 2;
    g.menuCursor({1, 1, 0, 0, 0, 0}, 5);
    EXPECT_EQ(g.menus.menuIndex, 2);
    auto heard = menu.heard();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].id, SfxId::UiMove);
    EXPECT_FLOAT_EQ(heard[0].volume, 0.6f);

    g.menus.menuIndex = 8;
    g.menuCursor({}, 5);
    EXPECT_EQ(g.menus.menuIndex, 4);
    EXPECT_TRUE(menu.heard().empty());

    g.menus.menuIndex = -4;
    g.menuCursor({0, 1, 0, 0, 0, 0}, 0);  // no entries: no move, no sound
    EXPECT_EQ(g.menus.menuIndex, -4);
    EXPECT_TRUE(menu.heard().empty());
}

TEST_F(MenuButtons, ConfirmTakesOnlyTheButtonSelectedWhenItIsDrawn) {
    game::Game& g = *menu.game;
    g.menus.menuIndex = 2;
    EXPECT_EQ(column({0, 0, 0, 0, 1, 0}), std::vector<int>{2});
    auto heard = menu.heard();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].id, SfxId::UiSelect);
    EXPECT_FLOAT_EQ(heard[0].volume, 0.8f);

    // The disabled entry refuses: the refusal sound and no activation.
    g.menus.menuIndex = 1;
    EXPECT_TRUE(column({0, 0, 0, 0, 1, 0}).empty());
    heard = menu.heard();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].id, SfxId::Trap);
    EXPECT_FLOAT_EQ(heard[0].volume, 0.4f);
    EXPECT_EQ(g.menus.menuIndex, 1);

    // No cursor on any entry: confirm does nothing.
    g.menus.menuIndex = 7;
    EXPECT_TRUE(column({0, 0, 0, 0, 1, 0}).empty());
    EXPECT_TRUE(menu.heard().empty());
}

TEST_F(MenuButtons, OnlyAMovingMouseTakesTheCursorAndAClickActivates) {
    game::Game& g = *menu.game;
    column({});                          // lays the column out once
    column({}, ImVec2(390.0f, 390.0f));  // the mouse comes in below the buttons
    g.menus.menuIndex = 0;

    // The mouse arrives over entry 2: the cursor follows with the quieter move sound.
    column({}, centreOf(2));
    EXPECT_EQ(g.menus.menuIndex, 2);
    auto heard = menu.heard();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].id, SfxId::UiMove);
    EXPECT_FLOAT_EQ(heard[0].volume, 0.4f);

    // A key moves the cursor away while the mouse rests over entry 2: the keys keep it.
    g.menuCursor({1, 0, 0, 0, 0, 0}, 3);
    EXPECT_EQ(g.menus.menuIndex, 1);
    menu.heard();
    for (int i = 0; i < 3; ++i) column({}, centreOf(2));
    EXPECT_EQ(g.menus.menuIndex, 1);
    EXPECT_TRUE(menu.heard().empty());

    // One pixel of movement over it takes it back.
    const ImVec2 nudged(centreOf(2).x + 1.0f, centreOf(2).y);
    column({}, nudged);
    EXPECT_EQ(g.menus.menuIndex, 2);

    // Press and release over entry 0: activated on the release, through the mouse alone.
    const ImVec2 first = centreOf(0);
    column({}, first);
    column({}, first, true);
    EXPECT_EQ(column({}, first, false), std::vector<int>{0});
}

TEST_F(MenuButtons, WithoutTheButtonImageTheFlatSkinShowsTheSelection) {
    game::Game& g = *menu.game;
    g.menus.menuIndex = 0;
    column({});
    menu.frames.next();
    ImGui::Begin("##flat", nullptr, game::kMenuWindowFlags);
    ImDrawList* list = ImGui::GetWindowDrawList();
    const int mark = list->VtxBuffer.Size;
    g.menuButton("Singleplayer", 0, {}, 340.0f, true);
    bool selectedFill = false, selectedOutline = false, diamond = false;
    for (int i = mark; i < list->VtxBuffer.Size; ++i) {
        const ImU32 c = list->VtxBuffer[i].col;
        selectedFill |= c == IM_COL32(64, 49, 76, 240);
        selectedOutline |= c == IM_COL32(185, 152, 85, 255);
        diamond |= c == IM_COL32(228, 203, 145, 255);
    }
    EXPECT_TRUE(selectedFill);
    EXPECT_TRUE(selectedOutline);
    EXPECT_TRUE(diamond);

    // A disabled entry shows no diamond even under the cursor.
    g.menus.menuIndex = 1;
    const int mark2 = list->VtxBuffer.Size;
    g.menuButton("Multiplayer", 1, {}, 340.0f, false);
    diamond = false;
    selectedFill = false;
    for (int i = mark2; i < list->VtxBuffer.Size; ++i) {
        diamond |= list->VtxBuffer[i].col == IM_COL32(228, 203, 145, 255);
        selectedFill |= list->VtxBuffer[i].col == IM_COL32(64, 49, 76, 240);
    }
    EXPECT_TRUE(selectedFill);
    EXPECT_FALSE(diamond);
    ImGui::End();
}

// With the button image, a disabled entry is drawn in its grey state whether or not the cursor is
// on it; under the cursor it still gets the selected outline and a dimmed marker, so the cursor
// never seems to vanish (or to sit on the next enabled button).
TEST_F(MenuButtons, ADisabledEntryUnderTheCursorStillShowsTheCursor) {
    game::Game& g = *menu.game;
    g.gpu.uiAtlases.buttons.id = 7;  // drawn as a texture name only: no GL in this test
    g.gpu.uiAtlases.buttons.width = 512;
    g.gpu.uiAtlases.buttons.height = 448;
    ASSERT_TRUE(g.gpu.uiAtlases.buttonSkinUsable());
    const ImU32 outline = IM_COL32(185, 152, 85, 255);
    const ImU32 dimmedMarker = IM_COL32(150, 140, 160, 255);
    struct Case {
        bool enabled, selected, outline, marker;
    } const cases[] = {
        {false, true, true, true}, {false, false, false, false}, {true, true, false, false}, {true, false, false, false}};
    for (const Case& c : cases) {
        g.menus.menuIndex = c.selected ? 0 : 1;
        menu.frames.next();
        ImGui::Begin("##skinned", nullptr, game::kMenuWindowFlags);
        ImDrawList* list = ImGui::GetWindowDrawList();
        const int mark = list->VtxBuffer.Size;
        g.menuButton("Talenty", 0, {}, 340.0f, c.enabled);
        bool hasOutline = false, hasMarker = false;
        for (int i = mark; i < list->VtxBuffer.Size; ++i) {
            hasOutline |= list->VtxBuffer[i].col == outline;
            hasMarker |= list->VtxBuffer[i].col == dimmedMarker;
        }
        ImGui::End();
        EXPECT_EQ(hasOutline, c.outline) << c.enabled << c.selected;
        EXPECT_EQ(hasMarker, c.marker) << c.enabled << c.selected;
    }
    g.gpu.uiAtlases.buttons.id = 0;
}

}  // namespace
