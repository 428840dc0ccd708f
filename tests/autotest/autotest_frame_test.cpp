// The autotest's frame driver on crafted games: the windowed menu tour with its screenshots, the
// time-out, the run's end, the town watch and the headless card choice. The run set-up, the
// invariant check and the summary belong to other files; these tests keep clear of the frames
// that would call them, or only look at the harness's own lines.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include <SDL3/SDL.h>

#include "autotest/autotest_fixture.h"
#include "game/town/travel/travel.h"
#include "tools/autotest/autotest_frame.h"
#include "tools/autotest/autotest_hooks.h"
#include "tools/autotest/autotest_lines.h"

namespace {

using game::AutotestPhase;
using game::Screen;
using game::SimMode;
using testsupport::AutotestFixture;

using AutotestTour = AutotestFixture;

engine::Input none;  // a frame without any input

TEST_F(AutotestTour, TwelveStepsOfOneAndAHalfSecondsWithAScreenshotEach) {
    start(false, 81);
    game->setScreen(Screen::Settings);  // the tour begins on whatever shows
    const float dt = 0.125f;            // exact in binary: the crossings fall on whole frames
    std::vector<std::string> shots;
    std::vector<Screen> screens;
    for (int frame = 0; frame < 143; ++frame) {  // 17.875 s: just before the tour ends
        game->frameUpdate(none, dt);
        // Read after each frame together with the screen, so that every name is paired with what
        // was showing. Twelve entries in the end also mean that no request is handed out twice.
        const std::string shot = game->takeScreenshotRequest();
        if (!shot.empty()) {
            shots.push_back(shot);
            screens.push_back(game->screen);
        }
    }
    // The number is the test clock in whole seconds. Steps begin 1.5 s apart, so it grows by 1 and
    // 2 in turn: step 3 begins at 4.5 s and its picture is named 005.
    const std::vector<std::string> expected = {"autotest_001_menu_glowne.png",
                                               "autotest_002_wybor_postaci.png",
                                               "autotest_004_wybor_postaci_klasa.png",
                                               "autotest_005_edytor_wygladu.png",
                                               "autotest_007_talenty.png",
                                               "autotest_008_zwierzaki.png",
                                               "autotest_010_zwierzaki_wyglad.png",
                                               "autotest_011_ustawienia.png",
                                               "autotest_013_ustawienia_grafika.png",
                                               "autotest_014_ustawienia_sterowanie.png",
                                               "autotest_016_lista_zmian.png",
                                               "autotest_017_multiplayer.png"};
    EXPECT_EQ(shots, expected);
    ASSERT_EQ(screens.size(), 12u);
    // Step 0 leaves the Settings screen put up above, whatever its picture is called, so the
    // table's screens are compared from step 1 on.
    EXPECT_EQ(screens[0], Screen::Settings);
    for (int step = 1; step < 12; ++step) EXPECT_EQ(std::uint8_t(screens[step]), game::menuTourTable[step].screen);
    // After 143 frames the tour is still on its last step, counted from 0. One more frame would
    // reach 18 s (12 steps of 1.5 s) and leave the tour.
    EXPECT_EQ(tools->autotest.phase, AutotestPhase::MenuTour);
    EXPECT_EQ(tools->autotest.tourStep, 11);
    EXPECT_TRUE(hasLine("[00:00] Przeglad menu"));
}

// Applies single steps directly, without starting the autotest or running frames. The numbers are
// indices into the tour, in the order of the screenshots above: 3 is the look editor, 4 the
// talents, 6 the pet's look and 9 the controls section of the settings.
TEST_F(AutotestTour, StepsSetUpTheirScreens) {
    // Low starting values make the changes visible: step 4 has to raise the experience from 10 to
    // 284, and step 6 the pet level from 2 to 13.
    game->progress.heroXp = 10;
    game->progress.petLevel = 2;
    game::applyMenuTourStep(*tools, 3);
    EXPECT_TRUE(game->menus.classDetailOpen);
    EXPECT_TRUE(game->menus.lookEditorOpen);
    // The look editor works on the class chosen in the first menu slot, so the changed look is
    // found through that choice.
    const game::Look& look = game->progress.looks[game->menus.menuHeroClass[0]];
    EXPECT_EQ(look.colour[1], 8);
    EXPECT_EQ(look.slider[5], -2);
    EXPECT_EQ(look.parts[0], 3);
    game::applyMenuTourStep(*tools, 4);
    EXPECT_EQ(game->screen, Screen::Talents);
    EXPECT_EQ(game->progress.heroXp, 284);
    EXPECT_EQ(game->progress.talents[0], 2);
    game::applyMenuTourStep(*tools, 6);
    EXPECT_TRUE(game->menus.petLookEditorOpen);
    EXPECT_EQ(game->progress.petLevel, 13);
    EXPECT_EQ(game->sim.heroes[0].dog.name, "Popiół");
    EXPECT_EQ(game->progress.petLook[2], 7);
    game::applyMenuTourStep(*tools, 9);
    EXPECT_EQ(game->screen, Screen::Settings);
    EXPECT_EQ(game->menus.settingsSection, 2);
}

TEST_F(AutotestTour, HeadlessTakesNoScreenshots) {
    start(true, 82);
    tools->autotestScreenshot("gra");
    EXPECT_TRUE(game->screenshotRequest.empty());
    // The same call now leaves a request, which shows that the headless switch alone held it back.
    // The clock of 65.7 s is cut to 065, neither rounded up nor split into minutes.
    game->testSwitches.autotestHeadless = false;
    tools->autotest.testClock = 65.7f;
    tools->autotestScreenshot("gra");
    EXPECT_EQ(game->screenshotRequest, "autotest_065_gra.png");
}

using AutotestEnd = AutotestFixture;

TEST_F(AutotestEnd, TimeOutEndsTheRunClosesTheLogAndAsksToQuit) {
    start(false, 83, 1, 30.0f);
    game->screen = Screen::InRun;
    game->sim.heroes[0].joined = true;
    game->sim.heroes[0].weapons[3].level = 2;
    game->sim.world.stage = 2;
    game->sim.kills = 57;
    // One frame of 0.25 s takes the clock to 30.15 s, past the 30 s limit given to start(), so
    // everything below must happen within a single frame.
    tools->autotest.testClock = 29.9f;
    game->frameUpdate(none, 0.25f);

    EXPECT_TRUE(game->quitRequested());
    EXPECT_EQ(tools->autotest.phase, AutotestPhase::Finished);
    EXPECT_EQ(tools->autotest.log, nullptr);
    EXPECT_TRUE(game->menus.runEnded);
    EXPECT_TRUE(hasLineContaining("] Koniec wyprawy 0 (koniec czasu testu): etap 2, czas 0 s, zabici 57, poziom 1"));
    EXPECT_TRUE(hasLineContaining("] STAT;wyprawa;wynik=koniec;etap=2;"));
    // The weapon at index 3 is id=3 in its own line, but the loadout line below counts from 1 and
    // shows it as 4, followed by its level 2.
    EXPECT_TRUE(hasLineContaining("] STAT;bron;id=3;obrazenia=0;czas=0;zabicia=0;wybrana=0;ewolucje=0;poziom=2;ewo=0"));
    EXPECT_TRUE(hasLineContaining(";bronie=4:2:0;"));
    // SDL keeps one log callback for the whole process, so a hook left in place would go on
    // receiving messages after the autotest has finished.
    SDL_LogOutputFunction output = nullptr;
    SDL_GetLogOutputFunction(&output, nullptr);
    EXPECT_NE(output, &game::autotestSdlLogHook);

    // Finished ignores every later frame.
    const float clock = tools->autotest.testClock;
    game->frameUpdate(none, 0.25f);
    EXPECT_EQ(tools->autotest.testClock, clock);
}

TEST_F(AutotestEnd, RunOverWritesTheRunEndOnce) {
    start(true, 84);
    game->screen = Screen::InRun;
    game->sim.heroes[0].joined = true;
    game->sim.simMode = SimMode::RunOver;
    // A positive value, so that the negative one expected after the run's end must come from the
    // end itself.
    tools->autotest.nextShotTime = 5.0f;
    game->frameUpdate(none, 0.01f);  // the game core has not ended the run yet
    EXPECT_FALSE(hasLineContaining("Koniec wyprawy"));

    // Sets by hand the flag that the driver waits for. From here autotestFrame() is called
    // directly, so the game core does not run in between.
    game->menus.runEnded = true;
    tools->autotestFrame(0.01f);
    EXPECT_TRUE(hasLineContaining("] Koniec wyprawy 0 (wszyscy gracze padli)"));
    EXPECT_TRUE(hasLineContaining("STAT;wyprawa;wynik=smierc;"));
    EXPECT_EQ(tools->autotest.stats.deaths, 1);
    EXPECT_LT(tools->autotest.nextShotTime, 0.0f);
    // RunOver and `runEnded` both still hold in this frame, so the death count would reach 2 if
    // the end were not remembered.
    tools->autotestFrame(0.01f);  // waiting for the next run: no second end
    EXPECT_EQ(tools->autotest.stats.deaths, 1);
}

// Calls the run's end directly, with no frame before it. The result has to read the same in the
// run line and in the loadout line, and the dog's `ulepszenia=3` is the sum of its talent levels,
// 2 + 1.
TEST_F(AutotestEnd, VictoryAndDogLines) {
    start(true, 85);
    game->screen = Screen::InRun;
    game->sim.heroes[0].joined = true;
    game->sim.heroes[0].dog.active = true;
    game->sim.heroes[0].dog.level = 5;
    game->sim.heroes[0].dog.talents[0] = 2;
    game->sim.heroes[0].dog.talents[5] = 1;
    game->sim.victory = true;
    tools->autotestRunEnd("ZWYCIESTWO");
    EXPECT_TRUE(hasLineContaining("STAT;wyprawa;wynik=zwyciestwo;"));
    EXPECT_TRUE(hasLineContaining("STAT;zestaw;klasa=0;gracze=1;wynik=zwyciestwo;"));
    EXPECT_TRUE(hasLineContaining("] STAT;pies;poziom=5;xp=0;zagryzieni=0;ulepszenia=3;zbroja=1"));
}

using AutotestRun = AutotestFixture;

// Follows one visit to the town through separate frames: entry, two frames with a clock that has
// moved, and exit. The gold in the entry line is the sum over both joined heroes, 100 + 50 = 150.
TEST_F(AutotestRun, TownWatchReportsEntryStalledTimeAndExit) {
    start(true, 86);
    game->screen = Screen::InRun;
    game->sim.heroes[0].joined = true;
    game->sim.heroes[0].gold = 100;
    game->sim.heroes[1].joined = true;
    game->sim.heroes[1].gold = 50;
    game->sim.world.stage = 2;
    tools->autotest.lastStage = 2;
    game->sim.world.inTown = true;
    game->sim.world.shopItems.resize(2);
    game->sim.world.shopItems[0].item = 1;
    game->sim.world.shopItems[0].basePrice = 90;
    // Kind 1 is listed as healing with its price, while the first item keeps the default kind and
    // is listed by its passive item's name.
    game->sim.world.shopItems[1].kind = 1;
    game->sim.world.shopItems[1].basePrice = 30;
    tools->autotestFrame(0.01f);
    EXPECT_TRUE(hasLine("[00:00] Sklep po etapie 2 (zloto 150): " + std::string(game::passiveItemInfo(1).name) +
                        " 90 zl, leczenie 30 zl"));

    game->sim.runTime += 1.0f;  // the run's clock must stand still in the town
    tools->autotestFrame(0.01f);
    tools->autotestFrame(0.01f);
    // Counts matching lines, because finding one would not show that the second stalled frame
    // stayed silent.
    int stalled = 0;
    for (const std::string& line : logLines())
        stalled += line == "[00:00] BLAD: w sklepie plynie czas wyprawy (0.00 -> 1.00)" ? 1 : 0;
    EXPECT_EQ(stalled, 1);  // once per visit
    EXPECT_GE(tools->autotest.errors, 1);

    game->sim.world.inTown = false;
    tools->autotestFrame(0.01f);
    // The visit lasted three frames of 0.01 s, which the line shows as 0 s.
    EXPECT_TRUE(hasLine("[00:00] Wyjscie ze sklepu po 0 s"));
}

TEST_F(AutotestRun, HeadlessCardChoicePicksFromTheTestGenerator) {
    start(true, 87, 4242);
    game->sim.heroes[0].joined = true;
    game->sim.heroes[1].joined = true;
    for (int slot : {0, 1}) {
        game::LevelUpOffers& offers = game->sim.levelUp.levelUpOffers[slot];
        offers.open = true;
        offers.count = 3;
        // Each card offers a different weapon: 5, 6 and 7 to hero 0, and 8, 9 and 10 to hero 1.
        // The weapon that reaches level 1 therefore tells which card was taken.
        for (int i = 0; i < 3; ++i) offers.offers[i] = {0, static_cast<std::uint8_t>(5 + i + 3 * slot)};
    }
    // A copy taken before the choice predicts it: one draw modulo 3 for each hero, hero 0 first.
    // Comparing the generators afterwards proves that exactly these two draws were made, since an
    // extra one would shift later choices under the same seed.
    std::mt19937 reference = tools->autotest.testRng;
    const std::int32_t first = std::int32_t(reference() % 3u);
    const std::int32_t second = std::int32_t(reference() % 3u);
    // Starts above zero so that the reset after the choice can be seen.
    tools->autotest.levelUpOpenTime = 0.5f;
    game::autotestPickCards(*tools);
    EXPECT_EQ(game->sim.heroes[0].weapons[5 + first].level, 1);
    EXPECT_EQ(game->sim.heroes[1].weapons[8 + second].level, 1);
    EXPECT_EQ(tools->autotest.testRng, reference);
    EXPECT_EQ(tools->autotest.levelUpOpenTime, 0.0f);
}

}  // namespace
