// The menus walked by keyboard alone, frame by frame through MenuNav: the hero screen into a class's
// detail, its look editor and back out to the title; and the title into the pets screen, the dog's
// look editor and back. Every step is a key press a player makes; nothing sets the screen's state
// by hand.
#include <gtest/gtest.h>

#include <functional>

#include "game/core/game.h"
#include "game/core/screen.h"
#include "support/menu_harness.h"

namespace {

using game::Screen;
using testsupport::navBack;
using testsupport::navConfirm;
using testsupport::navDown;

class KeyboardFlow : public ::testing::Test {
protected:
    // Presses Down until the cursor stands on the entry; false when it never gets there.
    bool cursorTo(int index) {
        for (int i = 0; i < 20 && g.menus.menuIndex != index; ++i) menu.screenFrame(navDown());
        return g.menus.menuIndex == index;
    }

    testsupport::MenuHarness menu;
    game::Game& g = *menu.game;
};

TEST_F(KeyboardFlow, HeroScreenToTheDetailTheLookEditorAndBackToTheTitle) {
    g.setScreen(Screen::HeroSelect);
    menu.screenFrame();
    ASSERT_TRUE(cursorTo(1));
    menu.screenFrame(navConfirm());
    ASSERT_TRUE(g.menus.classDetailOpen);
    EXPECT_EQ(int(g.menus.menuHeroClass[0]), 1);

    // "Edytor wyglądu" is the detail's second entry.
    menu.screenFrame();
    ASSERT_TRUE(cursorTo(1));
    menu.screenFrame(navConfirm());
    ASSERT_TRUE(g.menus.lookEditorOpen);
    menu.screenFrame();
    menu.screenFrame(navDown());
    EXPECT_TRUE(g.menus.lookEditorOpen) << "moving inside the editor keeps it open";

    // Back closes the editor onto the detail, then the detail onto the list, then the screen.
    menu.screenFrame(navBack());
    EXPECT_FALSE(g.menus.lookEditorOpen);
    EXPECT_TRUE(g.menus.classDetailOpen);
    menu.screenFrame();
    menu.screenFrame(navBack());
    EXPECT_FALSE(g.menus.classDetailOpen);
    EXPECT_EQ(g.screen, Screen::HeroSelect);
    EXPECT_EQ(g.menus.menuIndex, 1) << "the list stands on the class that was open";
    menu.screenFrame(navBack());
    EXPECT_EQ(g.screen, Screen::Title);
}

TEST_F(KeyboardFlow, TitleToThePetsTheDogLookEditorAndBack) {
    g.progress.petEnabled = true;
    g.setScreen(Screen::Title);
    menu.screenFrame();
    ASSERT_TRUE(cursorTo(4));
    menu.screenFrame(navConfirm());
    ASSERT_EQ(g.screen, Screen::Pets);

    menu.screenFrame();
    ASSERT_TRUE(cursorTo(12));
    menu.screenFrame(navConfirm());
    ASSERT_TRUE(g.menus.petLookEditorOpen);
    menu.screenFrame();
    menu.screenFrame(navDown());
    EXPECT_TRUE(g.menus.petLookEditorOpen);

    menu.screenFrame(navBack());
    EXPECT_FALSE(g.menus.petLookEditorOpen);
    EXPECT_EQ(g.screen, Screen::Pets);
    menu.screenFrame();
    menu.screenFrame(navBack());
    EXPECT_EQ(g.screen, Screen::Title);
}

}  // namespace
