// The headless autotest's list of its ten longest steps: the order it keeps, the names of what the
// game said each step did, the summary lines, and a stage change seen by the real frame driver.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "autotest/autotest_fixture.h"
#include "autotest/autotest_log_lines.h"
#include "game/core/run_stats.h"
#include "tools/autotest/autotest_long_steps.h"

namespace {

using game::LongStep;
using game::LongSteps;

std::vector<double> times(const LongSteps& list) {
    std::vector<double> out;
    for (int i = 0; i < list.count; ++i) out.push_back(list.steps[i].ms);
    return out;
}

TEST(AutotestLongSteps, KeepsTheTenLongestLongestFirstAndTheEarlierOfTwoEqual) {
    LongSteps list;
    const double ms[] = {3.0, 9.0, 1.0, 12.5, 9.0, 0.5, 7.0, 2.0, 30.0, 4.0, 6.0, 0.25, 8.0, 5.0};
    for (int i = 0; i < 14; ++i) game::noteLongStep(list, {ms[i], i + 1, 0.0f, 0, 0});
    EXPECT_EQ(times(list), (std::vector<double>{30.0, 12.5, 9.0, 9.0, 8.0, 7.0, 6.0, 5.0, 4.0, 3.0}));
    EXPECT_EQ(list.steps[2].frame, 2) << "of the two 9 ms steps the earlier stays ahead";
    EXPECT_EQ(list.steps[3].frame, 5);

    // Shorter than the tenth: not kept; longer than all: first, the tenth falls out.
    game::noteLongStep(list, {2.5, 15, 0.0f, 0, 0});
    EXPECT_EQ(list.steps[9].ms, 3.0);
    game::noteLongStep(list, {40.0, 16, 0.0f, 0, 0});
    EXPECT_EQ(times(list), (std::vector<double>{40.0, 30.0, 12.5, 9.0, 9.0, 8.0, 7.0, 6.0, 5.0, 4.0}));
}

TEST(AutotestLongSteps, LinesNameWhatTheStepDid) {
    using namespace game;
    EXPECT_EQ(stepEventsText(0), "zwykly krok");
    EXPECT_EQ(stepEventsText(kStepStageChange | kStepMusic), "zmiana etapu, wczytanie muzyki");
    EXPECT_EQ(stepEventsText(kStepTownBuild | kStepWorldSwap | kStepPortal),
              "budowa miasta, zamiana swiata, portal");
    EXPECT_EQ(stepEventsText(kStepRunStart | kStepBossSpawn | kStepMassDeath | kStepLevelUp | kStepWorldEvent |
                             kStepRunEnd),
              "start wyprawy, boss, masowa smierc, awans, wydarzenie, koniec wyprawy");
    EXPECT_EQ(longStepLine(3, {14.25, 4321, 125.5f, 312, kStepBossSpawn}),
              "   3.   14.2 ms  krok 4321 [02:05]  wrogow 312: boss");
}

using AutotestLongStepsRun = testsupport::AutotestFixture;

// The frame driver on a real headless game: a stage change between two steps shows in the list
// with its name, the list stays longest first, and the summary prints it before its WYDAJNOSC line.
TEST_F(AutotestLongStepsRun, AStageChangeShowsInTheListAndTheSummary) {
    start(true, 96);
    engine::Input none;
    const float dt = 1.0f / 60.0f;
    for (int frame = 0; frame < 4; ++frame) {
        game->frameUpdate(none, dt);
        game->fixedStep(dt, none);
    }
    game->nextStage();  // as the teleporter does inside a step
    for (int frame = 0; frame < 3; ++frame) {
        game->frameUpdate(none, dt);
        game->fixedStep(dt, none);
    }
    const LongSteps& list = tools->autotest.longSteps;
    ASSERT_GE(list.count, 5);
    ASSERT_LE(list.count, game::kLongStepsKept);
    int stageChanges = 0;
    for (int i = 0; i < list.count; ++i) {
        if (i > 0) {
            EXPECT_GE(list.steps[i - 1].ms, list.steps[i].ms);
        }
        if (list.steps[i].events & game::kStepStageChange) ++stageChanges;
    }
    EXPECT_EQ(stageChanges, 1);
    EXPECT_EQ(game->runStats.stepEvents & game::kStepStageChange, 0u) << "read and cleared after the step";

    autotestsupport::LogLines log(*tools);
    tools->autotestSummary();
    const std::vector<std::string> lines = log.all();
    std::size_t head = 0;
    while (head < lines.size() && lines[head] != "Najdluzsze kroki:") ++head;
    ASSERT_LT(head + list.count + 1, lines.size());
    for (int i = 0; i < list.count; ++i) EXPECT_EQ(lines[head + 1 + i], game::longStepLine(i + 1, list.steps[i]));
    EXPECT_EQ(lines[head + 1 + list.count].rfind("WYDAJNOSC;", 0), 0u) << lines[head + 1 + list.count];
    bool named = false;
    for (int i = 0; i < list.count; ++i) named |= lines[head + 1 + i].find("zmiana etapu") != std::string::npos;
    EXPECT_TRUE(named);
}

}  // namespace
