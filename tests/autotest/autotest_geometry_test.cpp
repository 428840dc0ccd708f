// The first run's geometry tests on a crypt on flat ground and on one beside a rise: the roof,
// the air-jump counts and the climb, and the world put back as it was.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "autotest/autotest_log_lines.h"
#include "game/core/game.h"
#include "support/flat_world.h"
#include "tools/autotest/test_tools.h"

namespace {

using game::Game;

class AutotestGeometry : public testsupport::FlatWorldTest {
protected:
    void SetUp() override {
        log.reset();  // a test may set up again: the log and the tools go before the game
        tools.reset();
        testsupport::FlatWorldTest::SetUp();
        tools = std::make_unique<game::TestTools>(*game);
        log = std::make_unique<autotestsupport::LogLines>(*tools);
        game->testSwitches.autotest = true;
        game->testSwitches.autotestHeadless = true;
        game::HeroState& h = game->sim.heroes[0];
        h.joined = true;
        h.position = {20.0f, 20.0f};
        h.prevPosition = h.position;
        h.heroClass = 2;
        h.items[game::item::RavenFeather] = 1;
    }
    void TearDown() override { log.reset(); }

    void placeCrypt(glm::vec2 at, float yaw) {
        game->placeProp(game::PropKind::Crypt, at, yaw, 1.5f);
        game->buildColliderGrid(60.0f);
    }

    std::unique_ptr<game::TestTools> tools;
    std::unique_ptr<autotestsupport::LogLines> log;
};

TEST_F(AutotestGeometry, AFlatCryptPassesAndTheWorldIsPutBack) {
    placeCrypt({0.0f, 0.0f}, 0.7f);
    const game::HeroState before = game->sim.heroes[0];
    tools->autotestGeometryTests(game->sim.world.props[0]);

    EXPECT_TRUE(log->has("Test skokow w powietrzu: rycerz 0, lotrzyk 1, lotrzyk + 2 piora 3, 9 pior 4"));
    const std::vector<std::string> climb = log->starting("Test wspinania: dach ");
    ASSERT_EQ(climb.size(), 1u);
    EXPECT_NE(climb[0].find("gracz stoi na dachu"), std::string::npos) << climb[0];
    EXPECT_TRUE(log->starting("OSTRZEZENIE").empty());
    EXPECT_EQ(tools->autotest.errors, 0) << climb[0];

    const game::HeroState& after = game->sim.heroes[0];
    EXPECT_EQ(after.position, before.position);
    EXPECT_EQ(after.heroClass, before.heroClass);
    EXPECT_EQ(after.items[game::item::RavenFeather], 1);
    EXPECT_TRUE(game->sim.enemies.empty());
    EXPECT_TRUE(game->sim.corpses.empty());
}

TEST_F(AutotestGeometry, ACryptBesideARiseWarnsAndSkipsTheClimbingVerdict) {
    game->sim.world.terrain.flat = 0;  // a pad raised 4.5 m just beside the crypt
    game->sim.world.terrain.setHills({{4.5f, 0.0f, 2.5f, 4.5f, 0.0f}});
    game->sim.world.terrain.version += 1;
    placeCrypt({-1.0f, 0.0f}, 0.0f);
    tools->autotestGeometryTests(game->sim.world.props[0]);
    std::string lines;
    for (const std::string& line : log->all()) lines += line + "\n";
    EXPECT_EQ(log->starting("OSTRZEZENIE: krypta stoi na stoku").size(), 1u) << lines;
    EXPECT_EQ(log->starting("Test wspinania: ").size(), 1u);
    EXPECT_EQ(tools->autotest.errors, 0);
}

}  // namespace
