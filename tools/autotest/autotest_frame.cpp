// The autotest's frame driver: the clocks and frame statistics, the time-out, the windowed menu
// tour, and the hand-over to the run step.
#include <algorithm>
#include <cstdint>

#include <SDL3/SDL.h>

#include "engine/log/alloc_counter.h"
#include "game/core/game.h"
#include "tools/autotest/autotest_frame.h"
#include "tools/autotest/autotest_hooks.h"
#include "tools/autotest/autotest_lines.h"
#include "tools/autotest/test_tools.h"

namespace game {
namespace {

// A frame passes through a fixed order: hook lines are drained, clocks and statistics advance, a
// headless step is measured, and then the frame goes to the scenario test, the time-out, the menu
// tour, a new run or the run step, whichever matches first. That order sets the priorities, since
// each of these returns before the next is tried. AutotestState carries the phase from MenuTour
// through Playing to Finished, after which the driver does nothing. Frame times are kept twice,
// for the current period and for the whole test.
constexpr float kSlowFrame = 1.0f / 30.0f;
constexpr std::int32_t kLoggedSlowFrames = 40;
constexpr float kTourStepTime = 1.5f;
constexpr float kTourShotTime = 1.0f;

// The hero look sample the look-editor picture shows.
void applySampleLook(Look& look) {
    look.colour[0] = 3;  // cloth
    look.colour[1] = 8;  // leather
    look.colour[2] = 1;  // metal
    look.colour[3] = 4;  // hair
    look.colour[5] = 1;  // weapon; the skin stays
    const std::int8_t sliders[6] = {2, 4, 3, 0, 4, -2};
    for (int i = 0; i < 6; ++i) look.slider[i] = sliders[i];
    look.parts[0] = 3;  // headgear
    look.parts[1] = 0;  // hair
    look.parts[2] = 1;  // beard
}

// Serves both pet steps of the tour. It writes its sample state into the game's own progress, so
// the pictures do not depend on the look, colours or name stored there before.
void applyPetsStep(TestTools& tools, bool lookPage) {
    Game& game = tools.game;
    Progress& progress = game.progress;
    // Raises the level to 13 but never lowers a higher one.
    progress.petLevel = std::max(progress.petLevel, 13);
    progress.petLook.fill(0);
    for (auto& rgb : progress.petRgb) rgb.fill(0);
    if (lookPage) {
        progress.petName = "Popiół";
        const std::uint8_t colours[Progress::kDogPartCount] = {2, 3, 7, 1, 1};
        for (int i = 0; i < Progress::kDogPartCount; ++i) progress.petLook[std::size_t(i)] = colours[i];
    } else {
        progress.petName.clear();
    }
    game.menus.petLookEditorOpen = lookPage;
    game.menus.menuIndex = lookPage ? 1 : 5;
    // Comes last, once level, look, colours and name are all in place in the progress it loads
    // from.
    game.loadDogFromProgress();
}

void menuTourFrame(TestTools& tools, float dt) {
    AutotestState& a = tools.autotest;
    // The driver has already counted this frame, so the first one reads 1, not 0.
    if (a.totalFrames == 1 && a.tourStep == 0) tools.autotestLog("Przeglad menu");
    // phaseTimer already includes dt. Comparing the value before and after takes the picture only
    // on the frame that crosses 1.0 s, however long that frame is.
    const float before = a.phaseTimer - dt;
    if (a.tourStep < kMenuTourSteps && before < kTourShotTime && a.phaseTimer >= kTourShotTime)
        tools.autotestScreenshot(menuTourTable[a.tourStep].name);
    if (a.phaseTimer < kTourStepTime) return;
    // The surplus over 1.5 s is dropped, so the next screen gets its full time before its own
    // picture.
    a.phaseTimer = 0.0f;
    a.tourStep += 1;
    if (a.tourStep >= kMenuTourSteps) {
        // The phase changes before the run starts, so the following frames go to the run and no
        // longer to the tour.
        a.phase = AutotestPhase::Playing;
        tools.autotestStartRun();
        return;
    }
    applyMenuTourStep(tools, a.tourStep);
}

// Headless frames each carry one step: their wall time is the step's cost. Frames around a stage
// or town change and the first half second of a run build worlds and are left out of the
// averages and the maximum, not out of the list of the longest steps, which shows what they cost.
void measureHeadlessStep(TestTools& tools) {
    Game& game = tools.game;
    AutotestState& a = tools.autotest;
    const std::uint64_t now = SDL_GetTicksNS();
    const std::uint8_t inTown = game.sim.world.inTown ? 1 : 0;
    // Compares stage and town with those noted at the previous step, so the step in which the
    // change happened is the one left out.
    const bool skip = game.sim.world.stage != a.lastStepStage || inTown != a.lastStepInTown || a.runClock < 0.5f;
    const std::uint32_t events = game.runStats.stepEvents;
    // Read and set back to zero each time, so the count belongs to this step alone.
    game.runStats.stepEvents = 0;
    // Zero means there is no earlier time stamp yet; the first call only sets one.
    if (a.lastStepNs != 0) {
        const std::uint64_t spent = now - a.lastStepNs;
        // Takes the autotest's own checking time out of the step. The min keeps the unsigned
        // subtraction from wrapping: 5 ms spent with 6 ms of checks gives 0, not a huge number.
        const double ms = double(spent - std::min(spent, a.ownCheckNs)) / 1e6;
        noteLongStep(a.longSteps, {ms, a.totalFrames, a.testClock, game.sim.enemies.size(), events});
        if (!skip) {
            a.stepMsSum += ms;
            a.stepCount += 1;
            if (ms > a.maxStepMs) {
                a.maxStepMs = ms;
                a.enemiesAtMaxStep = game.sim.enemies.size();
            }
        }
    }
    a.lastStepNs = now;
    a.ownCheckNs = 0;
    a.lastStepStage = game.sim.world.stage;
    a.lastStepInTown = inTown;
}

}  // namespace

void applyMenuTourStep(TestTools& tools, std::int32_t step) {
    Game& game = tools.game;
    game.setScreen(static_cast<Screen>(menuTourTable[step].screen));
    switch (step) {
        case 2:
            game.menus.classDetailOpen = true;
            game.menus.menuIndex = 3;
            break;
        case 3:
            game.menus.classDetailOpen = true;
            game.menus.lookEditorOpen = true;
            game.menus.lookNavRow = 1;
            // The remainder keeps the class number inside the array of looks.
            applySampleLook(game.progress.looks[game.menus.menuHeroClass[0] % Progress::kHeroLookCount]);
            break;
        case 4:
            // Experience and talents are only raised to the sample values, so a profile that is
            // further on keeps its own.
            game.progress.heroXp = std::max(game.progress.heroXp, 284);
            game.progress.talents[0] = std::max(game.progress.talents[0], 2);  // vitality
            game.progress.talents[1] = std::max(game.progress.talents[1], 1);  // might
            break;
        case 5: applyPetsStep(tools, false); break;
        case 6: applyPetsStep(tools, true); break;
        case 7: game.menus.settingsSection = -1; break;
        case 8: game.menus.settingsSection = 1; break;  // graphics
        case 9: game.menus.settingsSection = 2; break;  // controls
        case 10: game.menus.settingsSection = -1; break;
        case 11: game.menus.settingsSection = -1; break;
        default: break;
    }
}

void finishAutotest(TestTools& tools) {
    Game& game = tools.game;
    AutotestState& a = tools.autotest;
    // Lines still waiting in the hooks must be written before the summary, which has to end the
    // log.
    drainAutotestHookLines(tools);
    // Only a run still in progress gets an end line here; one already in RunOver is not ended
    // again.
    if (game.screen == Screen::InRun && game.sim.simMode != SimMode::RunOver) tools.autotestRunEnd("koniec czasu testu");
    tools.autotestSummary();  // its last line is "Bledy"; nothing is written after it
    releaseAutotestHooks(tools);
    a.phase = AutotestPhase::Finished;
    game.quitRequest = true;
}

void TestTools::autotestFrame(float dt) {
    AutotestState& a = autotest;
    const TestSwitches& switches = game.testSwitches;
    // The Finished test keeps frames that still arrive after the quit request from writing a
    // second summary.
    if (!switches.autotest || a.phase == AutotestPhase::Finished) return;
    drainAutotestHookLines(*this);

    a.testClock += dt;
    a.phaseTimer += dt;
    a.periodFrameTime += dt;
    a.totalFrameTime += dt;
    a.periodMaxFrame = std::max(a.periodMaxFrame, dt);
    a.periodFrames += 1;
    a.totalFrames += 1;
    // Read before the sum is cleared below, because the slow-frame line needs it.
    const double stepMs = game.stepTimeMsSum;
    const float drawMs = game.frameState.renderMs;
    // The performance and mass-death tests read the sum themselves.
    if (!switches.perfTest && !switches.deathTest) game.stepTimeMsSum = 0.0;

    const std::uint64_t allocations = engine::allocationCount();
    if (dt > kSlowFrame) {
        a.periodSlowFrames += 1;
        a.totalSlowFrames += 1;
        // Only the log lines stop after 40; the counters go on. Slow frames during the menu tour
        // are not logged but do use up part of the 40.
        if (!switches.autotestHeadless && a.phase == AutotestPhase::Playing && a.totalSlowFrames <= kLoggedSlowFrames) {
            const double frameMs = double(dt) * 1000.0;
            autotestLog("Wolna klatka %.0f ms: symulacja %.1f, rysowanie %.1f, reszta %.1f, alokacji %llu (wrogow %zu)",
                        frameMs, stepMs, double(drawMs), std::max(0.0, frameMs - stepMs - double(drawMs)),
                        static_cast<unsigned long long>(allocations - a.lastAllocationCount), game.sim.enemies.size());
        }
    }
    // Updated on slow and fast frames alike, so the difference in the log covers one frame only.
    a.lastAllocationCount = allocations;

    if (switches.autotestHeadless && a.phase == AutotestPhase::Playing) measureHeadlessStep(*this);

    // The gates, save and fountain tests drive every frame themselves.
    if (switches.scenario >= 1 && switches.scenario <= 3) {
        // Returns ahead of the time-out below, so the test's duration does not end these scenarios
        // here.
        saveGateTestFrame(dt);
        return;
    }

    if (a.testClock >= a.duration) {
        finishAutotest(*this);
        return;
    }

    if (a.phase == AutotestPhase::MenuTour) {
        menuTourFrame(*this, dt);
        return;
    }
    // Also catches a run that has gone back to another screen: a new one is started, and its play
    // begins with a later frame.
    if (game.screen != Screen::InRun) {
        autotestStartRun();
        return;
    }
    autotestRunStep(*this, dt);
}

}  // namespace game
