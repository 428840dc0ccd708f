// The autotest's invariant check on crafted states: heroes and enemies out of bounds or broken,
// over-full lists, and the kill stall that is reported once.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "autotest/autotest_log_lines.h"
#include "game/core/game.h"
#include "support/flat_world.h"
#include "tools/autotest/autotest_checks.h"
#include "tools/autotest/test_tools.h"

namespace {

using game::Game;

// Puts a running game with one joined hero into a state the check accepts, so that each test
// breaks just what it names. The half size of 100 m fixes the distances the tests expect in
// messages.
class AutotestChecks : public testsupport::FlatWorldTest {
protected:
    void SetUp() override {
        log.reset();  // a test may set up again: the log and the tools go before the game
        tools.reset();
        testsupport::FlatWorldTest::SetUp();
        tools = std::make_unique<game::TestTools>(*game);
        log = std::make_unique<autotestsupport::LogLines>(*tools);
        game->testSwitches.autotest = true;
        game->screen = game::Screen::InRun;
        game->sim.simMode = game::SimMode::Running;
        game->sim.world.mapHalfSize = 100.0f;
        game->sim.heroes[0].joined = true;
    }
    void TearDown() override { log.reset(); }

    // Puts the enemy straight into the list instead of spawning it, so a test can give it
    // positions a normal spawn might not.
    void addEnemy(glm::vec2 at) {
        game::EnemyState e;
        e.position = at;
        e.prevPosition = at;
        e.hp = 10.0f;
        game->sim.enemies.push_back(e);
    }

    // Declared before `log`, so that the log, which is built on the tools, is destroyed first.
    std::unique_ptr<game::TestTools> tools;
    std::unique_ptr<autotestsupport::LogLines> log;
};

// Up to three strays are tolerated. The fourth raises one error for the whole group, not one for
// each enemy, so the five passes add up to a single error.
TEST_F(AutotestChecks, MoreThanThreeEnemiesOutsideTheArenaAreAnError) {
    for (int outside = 0; outside <= 4; ++outside) {
        game->sim.enemies.clear();
        addEnemy({10.0f, 10.0f});
        for (int i = 0; i < outside; ++i) addEnemy({0.0f, 112.5f + static_cast<float>(i)});  // arena is 112 m
        const int before = tools->autotest.errors;
        tools->autotestCheckInvariants();
        EXPECT_EQ(tools->autotest.errors - before, outside > 3 ? 1 : 0) << outside;
    }
    EXPECT_TRUE(log->has("BLAD: 4 wrogow poza arena"));
    EXPECT_EQ(tools->autotest.errors, 1);
}

// Players are numbered from 1 in messages, so heroes[0] is "gracz 1". The five errors are one for
// hero 0, one for hero 1, two for hero 2 (HP and gold) and one for both enemies together; the line
// describing an enemy adds none.
TEST_F(AutotestChecks, BrokenHeroesAndEnemiesAreDescribed) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    game->sim.heroes[0].hp = nan;
    game->sim.heroes[1].joined = true;
    game->sim.heroes[1].position = {0.0f, 150.0f};
    game->sim.heroes[2].joined = true;
    game->sim.heroes[2].hp = 130.0f;
    game->sim.heroes[2].gold = -5;
    addEnemy({3.0f, 4.0f});
    game->sim.enemies.back().height = 41.0f;
    addEnemy({nan, 4.0f});
    tools->autotestCheckInvariants();
    EXPECT_TRUE(log->has("BLAD: gracz 1 ma niepoprawna pozycje albo HP"));
    EXPECT_TRUE(log->has("BLAD: gracz 2 poza arena (150 m od srodka, arena 100 m)"));
    EXPECT_TRUE(log->has("BLAD: gracz 3 ma HP 130 > max 100"));
    EXPECT_TRUE(log->has("BLAD: gracz 3 ma ujemne zloto (-5)"));
    EXPECT_TRUE(log->has("Zly wrog: typ 0, pozycja 3.0, 4.0, HP 10.0, uniesienie 41.00, boss 0, wstaje 0.00"))
        << "only the first bad enemy is described";
    EXPECT_TRUE(log->has("BLAD: 2 wrogow z niepoprawna pozycja albo HP"));
    EXPECT_EQ(tools->autotest.errors, 5);

    // In the town nobody is out of the arena.
    game->sim.heroes[0].hp = 100.0f;
    game->sim.heroes[2].hp = 100.0f;
    game->sim.heroes[2].gold = 0;
    game->sim.enemies.clear();
    // Hero 1 still stands 150 m from the centre, so it is this flag that keeps the check silent.
    game->sim.world.inTown = true;
    tools->autotestCheckInvariants();
    EXPECT_EQ(tools->autotest.errors, 5);
}

// One check stands for one second of the message's 120 s. Checks 121 to 200 add nothing, which
// shows that a lasting stall is not repeated.
TEST_F(AutotestChecks, AKillStallIsReportedOnceAtExactly120Checks) {
    const std::string stall = "BLAD: zastoj gry, od 120 s nie zginal zaden wrog (etap 1, wrogow 0)";
    for (int check = 1; check <= 200; ++check) {
        tools->autotestCheckInvariants();
        EXPECT_EQ(tools->autotest.errors, check >= 120 ? 1 : 0) << check;
    }
    // A kill ends the stall; the next one is reported again.
    game->sim.kills += 1;
    // This check sees the new kill count and restarts the wait; the 120 after it bring the second
    // report.
    tools->autotestCheckInvariants();
    for (int check = 1; check <= 120; ++check) tools->autotestCheckInvariants();
    EXPECT_EQ(log->starting("BLAD: zastoj gry").size(), 2u);
    EXPECT_TRUE(log->has(stall));

    // Off the in-run screen nothing is checked.
    game->screen = game::Screen::Title;
    // Negative gold is an error during a run, so an unchanged total of 2 proves that the check was
    // skipped.
    game->sim.heroes[0].gold = -1;
    tools->autotestCheckInvariants();
    EXPECT_EQ(tools->autotest.errors, 2);
}

TEST_F(AutotestChecks, ListsKeepTheirPeaksAndReportSizesAboveTheLimit) {
    const std::size_t limit = game::peakListTable[4].limit;
    // Ties row 4 to the corpse list, as the row is addressed by number here and in
    // `peakListSizes`.
    EXPECT_STREQ(game::peakListTable[4].name, "ciala");
    // One above the limit is the smallest size that must be reported: 167 against 166.
    game->sim.corpses.resize(limit + 1);
    tools->autotestCheckInvariants();
    game->sim.corpses.clear();
    // Checking the emptied list must neither lower the recorded peak nor add an error.
    tools->autotestCheckInvariants();
    EXPECT_EQ(tools->autotest.peakListSizes[4], limit + 1);
    EXPECT_TRUE(log->has("BLAD: za duzo obiektow na liscie ciala: 167 (limit 166)"));
    EXPECT_EQ(tools->autotest.errors, 1);
}

}  // namespace
