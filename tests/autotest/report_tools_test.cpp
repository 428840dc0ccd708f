// The weapon list, the sample summaries, and the performance and mass-death tests driven frame by
// frame on a game without a window.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "autotest/autotest_fixture.h"
#include "game/combat/weapon_table.h"
#include "game/core/stage_flow.h"
#include "tools/autotest/perf_stats.h"
#include "tools/autotest/weapon_list.h"

namespace {

// The weapon list is cut into lines and compared with the game's tables, and the summaries are
// checked with numbers small enough to work out by hand. The fixture tests call TestTools
// directly: a start or setup call fills the test's state, the frame or input method moves it on,
// and the outcome is read back from the tools and the game. The scene report gets handmade
// samples, so no real timing enters its expected text.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A newline at the very end starts no further line, so the text's closing newline adds no
    // empty entry to the count.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(WeaponList, WeaponsClassPoolsAndUnionsNumberedFromOne) {
    const std::string text = game::weaponListText();
    ASSERT_EQ(text.back(), '\n');
    const std::vector<std::string> lines = splitLines(text);
    // 28 weapon lines come first and 11 union lines last, at 33 to 43, which leaves 28 to 32 for
    // the classes.
    ASSERT_EQ(lines.size(), 44u);
    EXPECT_EQ(lines[0], std::string("BRON;1;") + game::kWeaponTable[0].name);
    EXPECT_EQ(lines[27], std::string("BRON;28;") + game::kWeaponTable[27].name);
    for (int c = 0; c < game::kHeroClassCount; ++c) {
        const std::string& line = lines[static_cast<std::size_t>(28 + c)];
        std::string expected = "KLASA;" + std::to_string(c) + ";" + game::kHeroClassTable[c].name + ";";
        // Pool entries are indexes from 0, while the weapon lines count from 1, so each gets 1
        // added. The class number itself stays counted from 0.
        for (int i = 0; i < game::kClassPoolSize; ++i)
            expected += (i ? "," : "") + std::to_string(game::kClassWeaponPools[c][i] + 1);
        EXPECT_EQ(line, expected);
    }
    const game::UnionInfo& last = game::kUnionTable[game::kUnionCount - 1];
    EXPECT_EQ(lines[43], "POLACZENIE;11;" + std::string(last.name) + ";" + std::to_string(last.weaponA + 1) + ";" +
                             std::to_string(last.weaponB + 1));
    // The list is printed even where its file cannot be made.
    EXPECT_EQ(game::writeWeaponList("/nonexistent-folder/"), 0);
}

TEST(SampleSummaries, MedianWorstShareAndPercentile) {
    // An empty list must give zeros; neither the division for the mean nor the pick of an element
    // may run on it.
    std::vector<float> none;
    const game::FrameStats empty = game::frameStats(none);
    EXPECT_EQ(empty.mean, 0.0f);
    EXPECT_EQ(empty.maximum, 0.0f);

    std::vector<float> frames;
    // The values go in from high to low, so the median is right only if the list gets sorted:
    // element 100 of 1 to 200 is 101. The worst share is (199 + 200) / 2 = 199.5.
    for (int i = 200; i >= 1; --i) frames.push_back(static_cast<float>(i));
    const game::FrameStats stats = game::frameStats(frames);
    EXPECT_FLOAT_EQ(stats.mean, 100.5f);
    EXPECT_EQ(stats.median, 101.0f);      // element n / 2 of the sorted list
    EXPECT_EQ(stats.worstShare, 199.5f);  // the last two of 200
    EXPECT_EQ(stats.maximum, 200.0f);

    // The index is cut to a whole number: 285 / 100 gives 2, the last of 1, 3, 5.
    const game::TimingSummary t = game::timingSummary({5.0f, 1.0f, 3.0f});
    EXPECT_EQ(t.percentile95, 5.0f);  // element 3 * 95 / 100 = 2 of the sorted copy
    EXPECT_EQ(t.mean, 3.0f);
    EXPECT_EQ(t.worst, 5.0f);

    // The threshold does not grow in proportion: 4 ms gives 3.5 times the median, 10 ms only 2.5
    // times. The first value returns as the 14.0 ms limit in the scene report below.
    EXPECT_EQ(game::stallThreshold(4.0f), 14.0f);
    EXPECT_EQ(game::stallThreshold(10.0f), 25.0f);
}

using ReportToolsTest = testsupport::AutotestFixture;

TEST_F(ReportToolsTest, CountsAndSecondsAreClamped) {
    struct Case {
        std::int32_t count;
        std::int32_t enemies;
    } cases[] = {{10, 50}, {400, 400}, {9000, 5000}};
    // One count below the range, one inside and one above: 10 is raised to 50, 400 stays, 9000 is
    // cut to 5000.
    for (const Case& c : cases) {
        tools->startDeathTest(c.count);
        EXPECT_EQ(tools->deathTest.enemyCount, c.enemies);
    }
    struct Seconds {
        float given;
        float perScene;
    } seconds[] = {{2.0f, 5.0f}, {20.0f, 20.0f}, {500.0f, 120.0f}};
    for (const Seconds& s : seconds) {
        tools->startPerfTest(s.given);
        EXPECT_EQ(tools->perfTest.secondsPerScene, s.perScene);
    }
}

TEST_F(ReportToolsTest, TheDeathTestBurstsEightTimesThenReports) {
    tools->startDeathTest(60);
    // Its render times include the GPU's work: the frame waits for the GPU at its end.
    EXPECT_TRUE(game->testSwitches.finishEachFrame);
    EXPECT_FALSE(game->testSwitches.gpuTiming);
    tools->deathTestFrame(0.125f);  // the start
    ASSERT_EQ(game->screen, game::Screen::InRun);
    EXPECT_TRUE(game->heroesInvulnerable);
    EXPECT_EQ(game->stressEnemyCount, 60);

    std::vector<float> burstTimes;
    // 600 frames of 0.125 s are 75 s, about twice what the test needs, so a run that never asks to
    // quit fails below instead of looping for ever. Steps of 1/8 s add up exactly in a float,
    // which is why the times can be compared with EXPECT_EQ.
    for (int frame = 0; frame < 600 && !game->quitRequest; ++frame) {
        const int before = tools->deathTest.bursts;
        tools->deathTestFrame(0.125f);
        // A change of the counter marks the frame of a burst, and the test's own clock is read
        // right after it. The eighth burst is due after 5 + 7 * 4 = 33 s and falls on the next
        // step, 33.125.
        if (tools->deathTest.bursts != before) burstTimes.push_back(tools->deathTest.testTime);
        for (const game::HeroState& hero : game->sim.heroes)
            for (const game::WeaponSlot& slot : hero.weapons) ASSERT_EQ(slot.level, 0);
    }
    ASSERT_TRUE(game->quitRequest);
    ASSERT_EQ(burstTimes.size(), 8u);
    EXPECT_EQ(burstTimes[0], 5.125f);  // just after 5 s, then every 4 s
    EXPECT_EQ(burstTimes[1], 9.125f);
    EXPECT_EQ(burstTimes[7], 33.125f);
    EXPECT_EQ(tools->deathTest.testTime, 37.125f);  // the report 4 s after the eighth
    // The first 1.5 s after each burst are after-death samples (0 to 1.375 s: 12 frames).
    EXPECT_EQ(tools->deathTest.afterDeath[0].size(), 8u * 12u);
    EXPECT_FALSE(tools->deathTest.calm[0].empty());
}

TEST_F(ReportToolsTest, PerfScenesSetTheirStageHordeTownAndPortal) {
    tools->setupPerfScene(0);
    EXPECT_EQ(game->sim.world.stage, 3);
    EXPECT_TRUE(game->stressMode);
    EXPECT_EQ(game->stressEnemyCount, 400);
    const game::HeroState& hero = game->sim.heroes[0];
    const std::uint8_t first = game::kClassWeaponPools[hero.heroClass][0];
    EXPECT_EQ(hero.weapons[first].level, 5);
    EXPECT_TRUE(hero.weapons[first].evolved);

    // The scenes are set up one after another on the same game, so the town scene has to switch
    // off the stress mode that scene 0 left on.
    tools->setupPerfScene(2);
    EXPECT_TRUE(game->sim.world.inTown);
    EXPECT_FALSE(game->stressMode);

    tools->setupPerfScene(3);
    // The position is read after the setup because the portal is placed relative to where the hero
    // then stands.
    const glm::vec2 at = game->sim.heroes[0].position;
    EXPECT_EQ(game->sim.world.exitPortalPos, at + glm::vec2(0.0f, -18.0f));
    EXPECT_EQ(game->sim.world.teleporterState, static_cast<std::uint8_t>(game::TeleporterState::PortalOpen));

    // The hero stands for the first 60 % of the portal scene, then walks through.
    tools->perfTest.secondsPerScene = 10.0f;
    game::InputCommand command;
    // 60 % of 10 s is 6 s, so 5.9 and 6.1 lie just on either side of the moment the hero starts to
    // walk.
    tools->perfTest.sceneTime = 5.9f;
    tools->perfTestHeroInput(command);
    EXPECT_EQ(command.moveY, 0.0f);
    tools->perfTest.sceneTime = 6.1f;
    tools->perfTestHeroInput(command);
    EXPECT_EQ(command.moveY, 1.0f);
}

TEST_F(ReportToolsTest, ASceneReportSortsStallsByCause) {
    game::PerfTestState& t = tools->perfTest;
    t.scene = 1;
    t.secondsPerScene = 10.0f;
    for (int i = 0; i < 100; ++i) {
        game::PerfSample s;
        s.frameMs = 4.0f;
        s.simMs = 1.0f;
        t.samples.push_back(s);
    }
    game::PerfSample tie;  // simulation and GPU equal: a simulation stall
    tie.frameMs = 30.0f;
    tie.simMs = 12.0f;
    tie.gpuWaitMs = 12.0f;
    t.samples.push_back(tie);
    // This copy would count as a second stall if warm-up samples leaked into the main line, which
    // expects exactly 1.
    game::PerfSample early = tie;  // in the warm-up: only on the start line
    early.warmUp = 1;
    early.frameMs = 50.0f;
    t.samples.push_back(early);

    // The median of the samples after the warm-up is 4 ms, so the limit is 14 ms and only the 30
    // ms frame passes it. The report divides 10 s into 2 s of warm-up and 8 s of measuring, and
    // the rest of the stall is 30 - 12 - 0 - 12 = 6 ms.
    const std::string report = tools->perfSceneReport();
    EXPECT_NE(report.find("== Walka z bossem (etap 3) =="), std::string::npos) << report;
    EXPECT_NE(report.find("Zaciecia (klatka > 14.0 ms): 1 w 8 s (symulacja 1, rysowanie CPU 0, GPU 0, reszta 0)"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("Start sceny (pierwsze 2 s): zaciec 1, najdluzsza klatka 50.0 ms"), std::string::npos)
        << report;
    EXPECT_NE(report.find("      30.0 ms: symulacja 12.0, rysowanie CPU 0.0, GPU 12.0, reszta 6.0"), std::string::npos)
        << report;
}

}  // namespace
