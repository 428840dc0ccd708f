// The character and dog look editors driven headless through their frames: the custom colour's
// picker opened from the keys starts at the class colour, back closes the picker before the
// editor, a hair tile takes the class head off, sliders step and clamp from the keys, drags turn
// the view only from beside the column, the theme row steps presets, and the dog editor's rows
// step colours and close their picker first.
#include <gtest/gtest.h>

#include <imgui.h>

#include "game/records/look_sanitize.h"
#include "game/ui/menus/look_rules.h"
#include "game/ui/menus/menus_helpers.h"
#include "support/menu_harness.h"

namespace {

using game::MenuNav;
using testsupport::MenuHarness;
using testsupport::navBack;
using testsupport::navConfirm;
using testsupport::navLeft;
using testsupport::navRight;

class LookEditorTest : public ::testing::Test {
protected:
    MenuHarness h;
    game::Game& g = *h.game;

    void SetUp() override {
        g.menus.menuHeroClass[0] = 1;  // the knight
        g.menus.lookEditorOpen = true;
    }
    // One editor frame; true when it closed.
    bool frame(const MenuNav& nav = {}, ImVec2 mouse = ImVec2(-1.0f, -1.0f), bool down = false) {
        h.press(nav);
        h.frames.next(mouse, down);
        return drawLookEditor(g, nav);
    }
    void openTab(int tab, int row, int column) {
        g.menus.lookTab = tab;
        frame();  // lays the tab's rows out
        g.menus.lookNavRow = row;
        g.menus.lookNavColumn = column;
    }
};

TEST_F(LookEditorTest, CustomSwatchOpensThePickerAtTheClassColourAndBackClosesItFirst) {
    openTab(6, 1, 12);  // "Kolory", the outfit row's custom swatch
    ASSERT_GE(g.menus.lookNavRows.size(), 6u);
    EXPECT_EQ(g.menus.lookNavRows[1], 13);
    EXPECT_FALSE(frame(navConfirm()));
    EXPECT_EQ(g.menus.lookPickerSlot, 0);
    const game::Look& stored = g.progress.looks[1];
    EXPECT_EQ(stored.custom[0][0], 118);
    EXPECT_EQ(stored.custom[0][1], 18);
    EXPECT_EQ(stored.custom[0][2], 23);
    EXPECT_EQ(stored.colour[0], 0);  // opening the wheel chooses nothing yet

    // With the picker open the keys do not reach the rows.
    EXPECT_FALSE(frame(navRight()));
    EXPECT_EQ(g.menus.lookNavColumn, 12);
    EXPECT_FALSE(frame(navBack()));
    EXPECT_EQ(g.menus.lookPickerSlot, -1);
    EXPECT_TRUE(g.menus.lookEditorOpen);
    g.menus.menuIndex = 7;
    EXPECT_TRUE(frame(navBack()));
    EXPECT_FALSE(g.menus.lookEditorOpen);
    EXPECT_EQ(g.menus.menuIndex, 1);
}

TEST_F(LookEditorTest, SwatchesPartsAndSlidersChangeTheStoredLook) {
    openTab(6, 3, 4);  // "Kolory", the armour row, "Srebrna"
    frame(navConfirm());
    EXPECT_EQ(g.progress.looks[1].colour[2], 4);

    openTab(2, 1, 1);  // "Włosy": the class head, then "Długie"
    ASSERT_EQ(g.progress.looks[1].parts[0], 0);
    frame(navConfirm());
    EXPECT_EQ(g.progress.looks[1].parts[1], 1);
    EXPECT_EQ(g.progress.looks[1].parts[0], 1);  // the class head comes off so the hair shows

    openTab(5, 2, 0);  // "Ciało", the second slider
    for (int i = 0; i < 12; ++i) frame(navRight());
    EXPECT_EQ(g.progress.looks[1].slider[1], 10);
    frame(navLeft());
    EXPECT_EQ(g.progress.looks[1].slider[1], 9);

    // "Oryginał" in the bottom row clears it all.
    g.menus.lookNavRow = int(g.menus.lookNavRows.size()) - 1;
    g.menus.lookNavColumn = 1;
    frame(navConfirm());
    EXPECT_EQ(g.progress.looks[1].slider[1], 0);
    EXPECT_EQ(g.progress.looks[1].colour[2], 0);
}

TEST_F(LookEditorTest, DragsTurnTheHeroOnlyFromBesideTheColumn) {
    frame();
    frame({}, ImVec2(300.0f, 400.0f), true);
    frame({}, ImVec2(330.0f, 400.0f), true);
    frame({}, ImVec2(360.0f, 400.0f), true);
    EXPECT_FLOAT_EQ(g.frameState.lookOrbitYaw, 0.0f);
    frame({}, ImVec2(360.0f, 400.0f), false);
    frame({}, ImVec2(800.0f, 400.0f), true);
    frame({}, ImVec2(830.0f, 400.0f), true);
    EXPECT_LT(g.frameState.lookOrbitYaw, -0.2f);
}

TEST_F(LookEditorTest, ThemeRowStepsPresetsFromKeysAndArrowClicks) {
    g.progress.looks[2].colour[0] = 2;  // the mage's look matches no preset
    auto row = [&](const MenuNav& nav, ImVec2 mouse, bool down) {
        h.press(nav);
        h.frames.next(mouse, down);
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(600.0f, 200.0f));
        ImGui::Begin("##themetest");
        ImGui::SetCursorScreenPos(ImVec2(100.0f, 100.0f));
        drawLookThemeRow(g, nav, 5, 2, 400.0f);
        ImGui::End();
    };
    g.menus.menuIndex = 5;
    row(navRight(), ImVec2(-1.0f, -1.0f), false);
    EXPECT_EQ(game::matchingLookPreset(g.progress.looks[2]), 0);  // "Klasyczny"
    row(navLeft(), ImVec2(-1.0f, -1.0f), false);
    EXPECT_EQ(game::matchingLookPreset(g.progress.looks[2]), 8);  // "Ametyst"
    // A click between 50 and 30 pixels from the right edge steps back, anywhere else forward.
    row({}, ImVec2(460.0f, 120.0f), true);
    row({}, ImVec2(460.0f, 120.0f), false);
    EXPECT_EQ(game::matchingLookPreset(g.progress.looks[2]), 7);
    row({}, ImVec2(200.0f, 120.0f), true);
    row({}, ImVec2(200.0f, 120.0f), false);
    EXPECT_EQ(game::matchingLookPreset(g.progress.looks[2]), 8);
}

TEST_F(LookEditorTest, MissingOptionIconsAreRememberedEmpty) {
    // Head gear 2 is never offered, so the asset tool makes no icon for it.
    EXPECT_EQ(lookIcon(g, "head", 2), nullptr);
    EXPECT_EQ(lookIcon(g, "head", 2), nullptr);
    EXPECT_EQ(lookIcon(g, "brak", 0), nullptr);
    ASSERT_EQ(g.gpu.lookIcons.size(), 2u);
    EXPECT_EQ(g.gpu.lookIcons[0].first, "ui/look/head_2.png");
    EXPECT_EQ(g.gpu.lookIcons[0].second.id, 0u);
}

class DogLookEditorTest : public ::testing::Test {
protected:
    MenuHarness h;
    game::Game& g = *h.game;

    void SetUp() override { g.menus.petLookEditorOpen = true; }
    void frame(const MenuNav& nav = {}, ImVec2 mouse = ImVec2(-1.0f, -1.0f), bool down = false) {
        h.press(nav);
        h.frames.next(mouse, down);
        drawDogLookEditor(g, nav);
    }
};

TEST_F(DogLookEditorTest, KeysStepTheSelectedPartAndBackClosesThePickerFirst) {
    g.menus.menuIndex = 1;  // "Sierść"
    g.progress.petLook[0] = 255;
    frame(navRight());
    EXPECT_EQ(g.progress.petLook[0], 1);
    g.progress.petLook[0] = 255;
    frame(navLeft());
    EXPECT_EQ(g.progress.petLook[0], 8);
    frame(navConfirm());
    EXPECT_EQ(g.progress.petLook[0], 0);
    EXPECT_EQ(g.progress.petLook[1], 0);  // other rows untouched

    g.progress.petLook[2] = 3;
    g.progress.petRgb[4] = {9, 9, 9};
    g.menus.menuIndex = 6;  // "Oryginalny wygląd"
    frame(navConfirm());
    EXPECT_EQ(g.progress.petLook[2], 0);
    EXPECT_EQ(g.progress.petRgb[4][0], 0);

    g.menus.petColourPicker = 2;
    frame(navBack());
    EXPECT_EQ(g.menus.petColourPicker, -1);
    EXPECT_TRUE(g.menus.petLookEditorOpen);
    frame(navBack());
    EXPECT_FALSE(g.menus.petLookEditorOpen);
    EXPECT_EQ(g.menus.menuIndex, 12);
}

TEST_F(DogLookEditorTest, DragsTurnTheDogOnlyFromRightOfTheColumn) {
    frame();
    frame({}, ImVec2(400.0f, 300.0f), true);
    frame({}, ImVec2(450.0f, 300.0f), true);
    EXPECT_FLOAT_EQ(g.frameState.petPreviewYaw, 0.0f);
    frame({}, ImVec2(450.0f, 300.0f), false);
    frame({}, ImVec2(900.0f, 300.0f), true);
    frame({}, ImVec2(950.0f, 300.0f), true);
    EXPECT_LT(g.frameState.petPreviewYaw, -0.4f);
}

}  // namespace
