// The pets screen driven through Game::drawScreen: the effect texts of the upgrades, the saved dog
// put on player 0's hero (colour choices held to their palettes, placed beside the hero), the
// rules that enable an upgrade row, the dog or no dog choice, and the information window.
#include <gtest/gtest.h>

#include <imgui_internal.h>

#include <cstring>
#include <string>

#include "engine/text/translate.h"
#include "game/ui/menus/pets_screen.h"
#include "support/menu_harness.h"
#include "support/language_scope.h"

namespace {

using game::Screen;
using testsupport::navBack;
using testsupport::navConfirm;

using testsupport::PolishScope;

std::string effect(bool perk, int upgrade, int level) {
    char out[200];
    std::memset(out, 'x', sizeof out);
    game::dogUpgradeEffectText(perk, upgrade, level, out, sizeof out);
    return out;
}

TEST(DogUpgradeTexts, EffectOfEachUpgradeAtALevelAndTheArmourSteps) {
    PolishScope pl;
    struct Case {
        bool perk;
        int upgrade, level;
        const char* text;
    };
    const Case cases[] = {
        {false, 0, 2, "+50% obrażeń ugryzienia"},
        {false, 1, 4, "Biega i gryzie o 60% szybciej"},
        {false, 2, 3, "Krwawienie: co sekundę 66% obrażeń ugryzienia przez 3 s"},
        {false, 3, 1, "Wycie co 8.0 s: 120% obrażeń ugryzienia w promieniu 3.5 m"},
        {false, 3, 3, "Wycie co 5.0 s: 200% obrażeń ugryzienia w promieniu 4.5 m"},
        {false, 4, 2, "Otrzymujesz 12% mniej obrażeń (gdy pies jest z tobą)"},
        {false, 5, 3, "Każdy zagryziony wróg leczy cię o 3 HP"},
        {true, 0, 5, "Pies zadaje +40% obrażeń"},
        {true, 1, 1, "+6 maksymalnego zdrowia"},
        {true, 2, 4, "+12% doświadczenia"},
        {true, 3, 5, "+50 złota na start wyprawy"},
        // Numbers beyond the tables give nothing.
        {false, 6, 1, ""},
        {false, -1, 1, ""},
        {true, 4, 1, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(effect(c.perk, c.upgrade, c.level), c.text) << c.perk << c.upgrade;

    struct Armour {
        int level;
        const char* name;
        int next;
    };
    const Armour armours[] = {{1, "Obroża i szal", 5},           {4, "Obroża i szal", 5},
                              {5, "Skórzany kaftan", 12},        {11, "Skórzany kaftan", 12},
                              {12, "Pełna zbroja najemnika", 0}, {50, "Pełna zbroja najemnika", 0}};
    for (const Armour& a : armours) {
        EXPECT_STREQ(game::petArmourName(a.level), a.name) << a.level;
        EXPECT_EQ(game::petNextArmourLevel(a.level), a.next) << a.level;
    }
}

class PetsScreen : public ::testing::Test {
protected:
    void SetUp() override {
        g.screen = Screen::Pets;
        g.progress.petLevel = 1;
        g.progress.petSkills = {};
    }
    int skill(int row) const { return g.progress.petSkills[std::size_t(row)]; }
    bool heard(engine::SfxId id) {
        bool found = false;
        for (const testsupport::HeardEffect& e : menu.heard()) found = found || e.id == id;
        return found;
    }
    bool infoShown() const {
        const ImGuiWindow* window = ImGui::FindWindowByName("##petinfo");
        return window != nullptr && window->Active;
    }

    testsupport::MenuHarness menu;
    game::Game& g = *menu.game;
};

TEST_F(PetsScreen, SavedDogGoesOnTheHeroWithItsChoicesHeldToThePalettes) {
    g.progress.petEnabled = true;
    g.progress.petLevel = 7;
    g.progress.petLook = {10, 255, 11, 8, 6};  // fur past its 9, custom, last scarf, metal past its 8, last eyes
    g.progress.petRgb[1] = {200, 10, 30};
    g.progress.petName = "  Burek\x01";
    game::HeroState& hero = g.sim.heroes[0];
    hero.position = glm::vec2(3.0f, 4.0f);

    struct Facing {
        glm::vec2 facing, dog;
    };
    // 1.2 m to the side and 0.6 m behind.
    const Facing facings[] = {{{0.0f, 1.0f}, {1.8f, 3.4f}}, {{1.0f, 0.0f}, {2.4f, 5.2f}}};
    for (const Facing& f : facings) {
        hero.facing = f.facing;
        g.loadDogFromProgress();
        const game::HeroDog& dog = hero.dog;
        EXPECT_NEAR(dog.position.x, f.dog.x, 1e-5f);
        EXPECT_NEAR(dog.position.y, f.dog.y, 1e-5f);
        EXPECT_EQ(dog.prevPosition, dog.position);
        EXPECT_EQ(dog.height, g.groundHeight(dog.position));
        EXPECT_EQ(dog.prevHeight, dog.height);
        EXPECT_EQ(dog.facing, f.facing);
    }
    const game::HeroDog& dog = hero.dog;
    EXPECT_TRUE(dog.active);
    EXPECT_EQ(dog.level, 7);
    const std::uint8_t choices[5] = {0, 255, 11, 0, 6};
    for (int part = 0; part < 5; ++part) EXPECT_EQ(dog.look[part], choices[part]) << part;
    EXPECT_EQ(dog.look[5 + 3], 200);
    EXPECT_EQ(dog.look[5 + 4], 10);
    EXPECT_EQ(dog.look[5 + 5], 30);
    EXPECT_EQ(dog.name, "Burek");

    // Opening the screen from the title puts the saved dog on the hero.
    g.progress.petEnabled = false;
    g.screen = Screen::Title;
    g.menus.menuIndex = 4;
    menu.screenFrame(navConfirm());
    EXPECT_EQ(g.screen, Screen::Pets);
    EXPECT_FALSE(hero.dog.active);
}

TEST_F(PetsScreen, RowsAreEnabledOnlyWithFreePointsAndBelowTheirHighestLevel) {
    // Level 1: no points, every row refuses and keeps its level.
    for (int entry = 2; entry <= 11; ++entry) {
        g.menus.menuIndex = entry;
        menu.screenFrame(navConfirm());
        EXPECT_TRUE(heard(engine::SfxId::Trap)) << entry;
    }
    for (int row = 0; row < 10; ++row) EXPECT_EQ(skill(row), 0) << row;

    // Two points: "Wycie" (a talent, entry 5) and "Złote łapy" (a perk, entry 11) take one each.
    g.progress.petLevel = 3;
    g.menus.menuIndex = 5;
    menu.screenFrame(navConfirm());
    EXPECT_EQ(skill(7), 1);
    EXPECT_TRUE(heard(engine::SfxId::LevelUp));
    g.menus.menuIndex = 11;
    menu.screenFrame(navConfirm());
    EXPECT_EQ(skill(3), 1);
    menu.heard();
    g.menus.menuIndex = 2;  // the points are spent
    menu.screenFrame(navConfirm());
    EXPECT_EQ(skill(4), 0);
    EXPECT_TRUE(heard(engine::SfxId::Trap));

    // At its highest level a row refuses even with points to spare.
    g.progress.petLevel = 50;
    g.progress.petSkills[5] = 4;  // "Zew łowów" 4 / 4
    g.menus.menuIndex = 3;
    menu.screenFrame(navConfirm());
    EXPECT_EQ(skill(5), 4);
    EXPECT_TRUE(heard(engine::SfxId::Trap));
}

TEST_F(PetsScreen, DogChoiceInformationWindowAndTheWaysOut) {
    g.progress.petEnabled = true;
    g.sim.heroes[0].dog.active = true;
    // The chosen button changes nothing; the other one saves the choice and puts it on the hero.
    g.menus.menuIndex = 0;
    menu.screenFrame(navConfirm());
    EXPECT_TRUE(g.progress.petEnabled);
    g.menus.menuIndex = 1;
    menu.screenFrame(navConfirm());
    EXPECT_FALSE(g.progress.petEnabled);
    EXPECT_FALSE(g.sim.heroes[0].dog.active);
    g.menus.menuIndex = 0;
    menu.screenFrame(navConfirm());
    EXPECT_TRUE(g.progress.petEnabled);
    EXPECT_TRUE(g.sim.heroes[0].dog.active);

    // The information window follows the upgrade entries only.
    const int shownOn[] = {2, 7, 8, 11};
    for (int entry : shownOn) {
        g.menus.menuIndex = entry;
        menu.screenFrame();
        EXPECT_TRUE(infoShown()) << entry;
    }
    const int hiddenOn[] = {0, 1, 12, 13};
    for (int entry : hiddenOn) {
        g.menus.menuIndex = entry;
        menu.screenFrame();
        EXPECT_FALSE(infoShown()) << entry;
    }

    // "Wygląd psa" opens the look editor face with its cursor on 1; Back leaves for the title.
    g.menus.menuIndex = 12;
    menu.screenFrame(navConfirm());
    EXPECT_TRUE(g.menus.petLookEditorOpen);
    EXPECT_EQ(g.menus.menuIndex, 1);
    EXPECT_FALSE(infoShown());
    g.menus.petLookEditorOpen = false;
    menu.screenFrame(navBack());
    EXPECT_EQ(g.screen, Screen::Title);
    EXPECT_EQ(g.menus.menuIndex, 4);
}

// The entries stand in two columns: left and right cross to the same row of the other column (the
// last row of the shorter one), presses toward the outside stay, and a cross plays the move sound.
TEST_F(PetsScreen, LeftAndRightCrossBetweenTheColumns) {
    struct Case {
        int from;
        bool right;
        int to;
    } const cases[] = {
        {0, true, 1},   {1, false, 0},  {0, false, 0},  {1, true, 1},    // the dog or no dog
        {2, true, 8},   {5, true, 11},  {7, true, 11},  {2, false, 2},   // the dog's talents
        {8, false, 2},  {11, false, 5}, {9, true, 9},                    // the perks for the hero
        {12, true, 13}, {13, false, 12}, {13, true, 13}, {12, false, 12},  // look editor and "Wstecz"
    };
    for (const Case& c : cases) {
        g.menus.menuIndex = c.from;
        menu.screenFrame();
        menu.heard();
        menu.screenFrame(c.right ? testsupport::navRight() : testsupport::navLeft());
        EXPECT_EQ(g.menus.menuIndex, c.to) << c.from << (c.right ? " right" : " left");
        EXPECT_EQ(heard(engine::SfxId::UiMove), c.to != c.from) << c.from;
        EXPECT_EQ(g.screen, Screen::Pets);
    }
}

}  // namespace
