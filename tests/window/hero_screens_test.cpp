// The hero screen and the talents screen in a real window, drawn by Game::drawUi with the
// interface fonts and whatever UI images the asset folder holds. The pictures go to the
// screenshots folder so that they can be looked at; the checks catch a face that draws nothing,
// or a weapon window that does not stand on the right.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/game.h"
#include "support/interface_screens.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

struct Brightness {
    int left = 0;   // bright pixels (text and outlines) left of x = 560
    int right = 0;  // and right of it
};

Brightness measure(const std::vector<unsigned char>& pixels) {
    return {testsupport::brightPixelsIn(pixels, kWidth, kHeight, 0, 0, 560, kHeight),
            testsupport::brightPixelsIn(pixels, kWidth, kHeight, 560, 0, kWidth, kHeight)};
}

class HeroScreens : public testsupport::InterfaceScreenTest {
protected:
    Brightness draw(const std::string& name) { return measure(drawInterface(name, glm::vec3(0.16f, 0.2f, 0.24f))); }
};

// One test for the three pictures: Dear ImGui's OpenGL backend loads its entry points once per
// process, so a second window and context in the same process would find them stale.
TEST_F(HeroScreens, ClassListClassDetailAndTalents) {
    game::Game& g = *game;
    g.progress.heroXp = 800;  // level 17: two points free beside the fourteen spent below
    g.progress.petLevel = 7;
    g.progress.petXp = 120;
    g.progress.petSkills[4] = 2;  // fangs
    g.progress.petSkills[1] = 1;  // thick hide

    g.screen = game::Screen::HeroSelect;
    g.menus.menuIndex = 1;
    const Brightness list = draw("bohaterowie_lista.png");
    EXPECT_GT(list.left, 3000);
    EXPECT_LT(list.right, list.left / 4);  // only the column
    EXPECT_EQ(int(g.menus.menuHeroClass[0]), 1);
    EXPECT_FALSE(g.menus.classDetailOpen);

    g.menus.classDetailOpen = true;
    g.menus.menuIndex = 3;
    const Brightness detail = draw("bohaterowie_klasa.png");
    EXPECT_GT(detail.left, 3000);
    EXPECT_GT(detail.right, 1500);  // the weapon window with the dog's lines
    EXPECT_TRUE(g.menus.classDetailOpen);
    EXPECT_EQ(g.screen, game::Screen::HeroSelect);

    g.screen = game::Screen::Talents;
    g.progress.talents = {5, 2, 0, 1, 3, 1};
    g.menus.menuIndex = 1;
    const Brightness talents = draw("talenty.png");
    EXPECT_GT(talents.left, 3000);
    EXPECT_EQ(g.screen, game::Screen::Talents);

    // The cursor on a greyed talent ("Druga szansa" costs more than the free points): the row
    // keeps its grey skin with the selected outline round it.
    g.menus.menuIndex = 5;
    const Brightness greyed = draw("talenty_szary_wybrany.png");
    EXPECT_GT(greyed.left, 3000);
    EXPECT_EQ(g.menus.menuIndex, 5);
}

}  // namespace
