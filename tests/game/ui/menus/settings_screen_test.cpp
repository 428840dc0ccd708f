// The settings screen: its value rules, and the screen driven through its menus without a window.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/records/progress.h"
#include "game/ui/menus/menu_screens.h"
#include "game/ui/menus/menus_helpers.h"
#include "game/ui/menus/settings_rules.h"
#include "support/menu_harness.h"

namespace {

using game::Screen;
using testsupport::navBack;
using testsupport::navConfirm;
using testsupport::navDown;
using testsupport::navLeft;
using testsupport::navRight;

TEST(SettingsRules, ChoicesShowStoredValuesAndStepAsEachRowWants) {
    // Render scale: steps stop at the ends; a value below the list shows as 100 %.
    EXPECT_EQ(game::renderScaleChoice(40), 4);
    EXPECT_EQ(game::renderScaleAfterStep(40, -1), 85);
    EXPECT_EQ(game::renderScaleAfterStep(100, +1), 100);
    EXPECT_EQ(game::renderScaleAfterStep(50, -1), 50);
    EXPECT_EQ(game::renderScaleChoice(84), 2);
    EXPECT_EQ(game::renderScaleChoice(60), 1);
    EXPECT_EQ(game::renderScaleChoice(130), 4);

    // The frame limit wraps; an unknown limit shows as none.
    EXPECT_EQ(game::fpsLimitAfterStep(240, +1), 0);
    EXPECT_EQ(game::fpsLimitAfterStep(0, -1), 240);
    EXPECT_EQ(game::fpsLimitChoice(75), 0);
    EXPECT_EQ(game::fpsLimitAfterStep(75, +1), 30);

    // Presets wrap within the three; from custom, right is the lowest and left the highest.
    EXPECT_EQ(game::graphicsPresetAfterStep(2, +1), 0);
    EXPECT_EQ(game::graphicsPresetAfterStep(0, -1), 2);
    EXPECT_EQ(game::graphicsPresetAfterStep(3, +1), 0);
    EXPECT_EQ(game::graphicsPresetAfterStep(3, -1), 2);

    // Automatic chat language shows as the interface language; a step stores a real one.
    EXPECT_EQ(game::chatLanguageChoice(-1, 0), 0);
    EXPECT_EQ(game::chatLanguageChoice(-1, 1), 1);
    EXPECT_EQ(game::chatLanguageChoice(7, 1), 1);
    EXPECT_EQ(game::chatLanguageAfterStep(-1, 1, +1), 2);
    EXPECT_EQ(game::chatLanguageAfterStep(-1, 0, -1), 2);
    EXPECT_EQ(game::chatLanguageAfterStep(2, 0, +1), 0);

    // Entries: rows and "Wstecz"; the developer row adds one to the general section.
    EXPECT_EQ(game::settingsEntryCount(0, false), 4);
    EXPECT_EQ(game::settingsEntryCount(1, false), 17);
    EXPECT_EQ(game::settingsEntryCount(2, true), 3);
    EXPECT_EQ(game::settingsEntryCount(3, false), 8);
    EXPECT_EQ(game::settingsEntryCount(3, true), 9);
    EXPECT_EQ(game::settingsEntryCount(4, true), 0);
}

TEST(SettingsRules, PercentSlidersAndTheExperienceRowClampTheirValues) {
    EXPECT_EQ(game::sliderPercent(0.125f), 13);  // a half goes away from zero
    EXPECT_EQ(game::sliderPercent(0.8f), 80);
    EXPECT_EQ(game::sliderPercent(std::nanf("")), 0);
    EXPECT_EQ(game::sliderPercentAfterKeys(95, 1.0f, false, true), 100);
    EXPECT_EQ(game::sliderPercentAfterKeys(5, 1.0f, true, false), 0);
    EXPECT_EQ(game::sliderPercentAfterKeys(50, 1.0f, true, true), 60) << "right wins";
    EXPECT_EQ(game::sliderPercentAfterKeys(295, 3.0f, false, true), 300);

    EXPECT_EQ(game::devXpAmountAfterKeys(999950, false, true), 1000000);
    EXPECT_EQ(game::devXpAmountAfterKeys(50, true, false), 0);
    EXPECT_EQ(game::devXpAmountAfterKeys(-5000, false, false), 0);
    EXPECT_EQ(game::heroXpAfterAdding(999999900, 1000000), 1000000000);
    EXPECT_EQ(game::heroXpAfterAdding(2147483000, 1000000), 1000000000) << "no overflow";

    // The code's digest is the standard 64-bit FNV-1a.
    EXPECT_EQ(game::fnv1a64(""), 0xcbf29ce484222325ull);
    EXPECT_EQ(game::fnv1a64("a"), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ(game::fnv1a64("foobar"), 0x85944171f73967e8ull);
}

class SettingsFlow : public ::testing::Test {
protected:
    void SetUp() override {
        g.screen = Screen::Settings;
        g.menus.menuIndex = 0;
        g.menus.settingsSection = -1;
        g.progress.settings = game::Settings{};
    }
    void openSection(int section) {
        g.menus.menuIndex = section;
        menu.screenFrame(navRight());
        ASSERT_EQ(g.menus.settingsSection, section);
        ASSERT_EQ(g.menus.menuIndex, 0);
        menu.heard();
    }
    void moveTo(int row) {
        while (g.menus.menuIndex != row) menu.screenFrame(navDown());
        menu.heard();
    }

    testsupport::MenuHarness menu;
    game::Game& g = *menu.game;
};

TEST_F(SettingsFlow, PresetStepsAndASingleOptionChangeShowCustom) {
    game::Settings& s = g.progress.settings;
    s.graphicsPreset = game::kGraphicsPresetCustom;
    s.shadows = false;
    openSection(1);
    menu.screenFrame(navRight());  // "Jakość grafiki" from custom: the lowest preset
    EXPECT_EQ(s.graphicsPreset, 0);
    EXPECT_EQ(s.renderScale, game::kGraphicsPresets[0].renderScale);

    moveTo(6);  // "Cienie"
    const bool shadows = s.shadows;
    menu.screenFrame(navConfirm());
    EXPECT_NE(s.shadows, shadows);
    EXPECT_EQ(s.graphicsPreset, game::kGraphicsPresetCustom);
    menu.screenFrame(navRight());  // back to the preset's own value
    EXPECT_EQ(s.shadows, shadows);
    EXPECT_EQ(s.graphicsPreset, 0);

    // The frame limit is not part of a preset: it leaves the preset alone.
    moveTo(4);
    menu.screenFrame(navLeft());
    EXPECT_EQ(s.fpsLimit, 240);
    EXPECT_EQ(s.graphicsPreset, 0);
}

TEST_F(SettingsFlow, EffectsVolumePlaysTheTestSoundAndSensitivityKeepsAFloor) {
    game::Settings& s = g.progress.settings;
    openSection(0);
    moveTo(2);
    const float before = s.sfxVolume;
    menu.screenFrame(navLeft());
    EXPECT_FLOAT_EQ(s.sfxVolume, before - 0.1f);
    bool gem = false;
    for (const testsupport::HeardEffect& e : menu.heard()) gem = gem || e.id == engine::SfxId::Gem;
    EXPECT_TRUE(gem || !menu.audioOpen());

    // Back to the list, on the section just left.
    menu.screenFrame(navBack());
    EXPECT_EQ(g.menus.settingsSection, -1);
    EXPECT_EQ(g.menus.menuIndex, 0);

    s.mouseSensitivity = 0.05f;
    openSection(2);
    EXPECT_EQ(g.menus.controlsPage, 0) << "outside play the keyboard's list first";
    menu.screenFrame(navLeft());
    EXPECT_FLOAT_EQ(s.mouseSensitivity, 0.1f);
    moveTo(1);
    menu.screenFrame(navLeft());
    EXPECT_EQ(g.menus.controlsPage, 2) << "the pages wrap";
}

TEST_F(SettingsFlow, LeavingReturnsToTheTitleOrToThePauseMenuEntry) {
    menu.screenFrame(navBack());
    EXPECT_EQ(g.screen, Screen::Title);
    EXPECT_EQ(g.menus.menuIndex, 5);

    // Over the pause menu: the overlay closes on the pause menu's second entry.
    g.screen = Screen::InRun;
    g.menus.settingsOverlay = true;
    g.menus.menuIndex = 0;
    menu.press(navBack());
    menu.frames.next();
    drawSettingsScreen(g, game::MenuNav{0, 0, 0, 0, 0, 1});
    EXPECT_FALSE(g.menus.settingsOverlay);
    EXPECT_EQ(g.menus.menuIndex, 1);
    EXPECT_EQ(g.screen, Screen::InRun);
}

TEST_F(SettingsFlow, DeveloperCodeUnlocksTheExperienceRowAndAWrongOneLocksItAgain) {
    g.menus.devCodeDigest = game::fnv1a64("test-code-42");
    openSection(3);
    std::strcpy(g.menus.devCodeInput, "test-code-42");
    submitDevCode(g);
    EXPECT_TRUE(g.menus.devUnlocked);
    EXPECT_EQ(g.menus.devCodeInput[0], '\0');
    EXPECT_EQ(g.menus.menuIndex, 7);
    EXPECT_EQ(g.menus.devMessage, engine::tr("Kod przyjęty"));
    menu.screenFrame();

    // The row adds experience, clamped, and says the new hero level.
    g.progress.heroXp = 0;
    g.menus.devXpAmount = 900;
    menu.screenFrame(navRight());
    EXPECT_EQ(g.menus.devXpAmount, 1000);
    menu.screenFrame(navConfirm());
    EXPECT_EQ(g.progress.heroXp, 1000);
    EXPECT_NE(g.menus.devMessage.find("1000"), std::string::npos);
    g.menus.devXpAmount = 0;
    addDevXp(g);
    EXPECT_EQ(g.progress.heroXp, 1000) << "nothing for an amount of 0";

    std::strcpy(g.menus.devCodeInput, "wrong");
    submitDevCode(g);
    EXPECT_FALSE(g.menus.devUnlocked);
    EXPECT_EQ(g.menus.devMessage, engine::tr("Zły kod"));
    EXPECT_EQ(game::settingsEntryCount(3, g.menus.devUnlocked), 8);

    // Leaving the section clears the message and the field.
    std::strcpy(g.menus.devCodeInput, "half");
    menu.screenFrame(navBack());
    EXPECT_EQ(g.menus.settingsSection, -1);
    EXPECT_EQ(g.menus.menuIndex, 3);
    EXPECT_TRUE(g.menus.devMessage.empty());
    EXPECT_EQ(g.menus.devCodeInput[0], '\0');
}

TEST_F(SettingsFlow, TypingTheCodeNeitherMovesTheCursorNorLeaves) {
    openSection(3);
    moveTo(6);
    menu.screenFrame(navConfirm());  // confirm on the row: the field takes the keys
    for (int i = 0; i < 3; ++i) menu.screenFrame();
    ASSERT_TRUE(ImGui::GetIO().WantTextInput);
    menu.screenFrame(navDown());
    menu.screenFrame(navBack());
    EXPECT_EQ(g.menus.menuIndex, 6);
    EXPECT_EQ(g.menus.settingsSection, 3);
    EXPECT_EQ(g.screen, Screen::Settings);
}

}  // namespace
