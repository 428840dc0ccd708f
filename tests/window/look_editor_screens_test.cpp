// The look editors alone over a plain background in a real window, with the UI images and the
// option icons the asset folder holds: the seven tabs of the character editor, the "Kolory" tab
// with the colour wheel open, and the dog editor with its wheel open. The pictures (wyglad_tlo_*)
// go to the screenshots folder; the checks catch a page that draws nothing in its column, a tab
// that draws the same picture as another, and a wheel that is not drawn. The editors over the
// menu town with the hero and the dog behind them are in look_editor_scene_test.cpp.
#include <gtest/gtest.h>

#include <imgui.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/core/game.h"
#include "game/draw/widgets/menu_frame.h"
#include "game/ui/menus/menus_helpers.h"
#include "support/interface_screens.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

class LookEditorScreens : public testsupport::InterfaceScreenTest {};

TEST_F(LookEditorScreens, EverySevenTabsThePickerAndTheDogEditor) {
    const char* const names[7] = {"wyglad_tlo_zestawy.png", "wyglad_tlo_glowa.png", "wyglad_tlo_wlosy.png",
                                  "wyglad_tlo_broda.png",   "wyglad_tlo_twarz.png", "wyglad_tlo_cialo.png",
                                  "wyglad_tlo_kolory.png"};
    game->menus.menuHeroClass[0] = 1;
    game->menus.lookEditorOpen = true;
    game->progress.looks[1].colour[0] = 3;
    game->progress.looks[1].parts[0] = 1;
    game->progress.looks[1].parts[1] = 2;
    game->progress.looks[1].slider[1] = 6;
    game->progress.looks[1].slider[4] = -4;
    std::vector<int> columns;
    std::vector<std::uint64_t> sums;
    for (int tab = 0; tab < 7; ++tab) {
        game->menus.lookTab = tab;
        game->menus.lookNavRow = 1;
        game->menus.lookNavColumn = 1;
        const std::vector<unsigned char> pixels = drawFrames(
            names[tab], [&] { drawLookEditor(*game, game::MenuNav{}); }, glm::vec3(0.16f, 0.2f, 0.24f));
        columns.push_back(brightIn(pixels, 60, 80, 580, 640, 120.0));
        std::uint64_t sum = 0;
        for (int y = 80; y < 640; ++y)
            for (int x = 60; x < 580; x += 3) sum = sum * 31u + pixels[(std::size_t(y) * kWidth + std::size_t(x)) * 4];
        sums.push_back(sum);
        EXPECT_GT(columns.back(), 1500) << names[tab];
        EXPECT_EQ(game->menus.lookTab, tab);
    }
    for (int a = 0; a < 7; ++a)
        for (int b = a + 1; b < 7; ++b) EXPECT_NE(sums[std::size_t(a)], sums[std::size_t(b)]) << a << " " << b;

    // The wheel of the outfit's custom colour, right of the column.
    game->menus.lookTab = 6;
    game->menus.lookPickerSlot = 0;
    game->progress.looks[1].colour[0] = 255;
    game->progress.looks[1].custom[0][0] = 40;
    game->progress.looks[1].custom[0][1] = 120;
    game->progress.looks[1].custom[0][2] = 90;
    const std::vector<unsigned char> picker = drawFrames(
        "wyglad_tlo_kolory_kolo.png", [&] { drawLookEditor(*game, game::MenuNav{}); }, glm::vec3(0.16f, 0.2f, 0.24f));
    EXPECT_EQ(game->menus.lookPickerSlot, 0);
    EXPECT_GT(brightIn(picker, 600, 0, 920, kHeight, 120.0), 3000);

    // The dog editor with the scarf's wheel open.
    game->menus.lookEditorOpen = false;
    game->menus.petLookEditorOpen = true;
    game->progress.petName = "Burek";
    game->progress.petLook = {2, 255, 4, 3, 1};
    game->progress.petRgb[1] = {30, 60, 110};
    game->menus.petColourPicker = 1;
    game->menus.menuIndex = 3;
    const std::vector<unsigned char> dog = drawFrames(
        "wyglad_tlo_psa.png", [&] { drawDogLookEditor(*game, game::MenuNav{}); }, glm::vec3(0.16f, 0.2f, 0.24f));
    EXPECT_GT(brightIn(dog, 60, 40, 680, 680, 120.0), 2000);
    EXPECT_GT(brightIn(dog, 700, 0, 1020, kHeight, 120.0), 3000);
    EXPECT_TRUE(game->menus.petLookEditorOpen);
}

}  // namespace
