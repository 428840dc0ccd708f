// The set-up of autotest runs from a fixed test seed: the draw order, the dog's skill points and
// their draw cap, the final-stage test runs, the start-stage limit and the start weapons' class.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

#include "autotest/autotest_log_lines.h"
#include "game/combat/pet_dog.h"
#include "game/combat/weapon_table.h"
#include "game/core/game.h"
#include "support/progress_save_switch.h"
#include "tools/autotest/test_tools.h"

namespace {

using game::Game;

constexpr std::uint32_t kSeed = 2024;

class AutotestRuns : public ::testing::Test {
protected:
    void SetUp() override {
        log.reset();
        tools.reset();
        g = std::make_unique<Game>();
        tools = std::make_unique<game::TestTools>(*g);
        log = std::make_unique<autotestsupport::LogLines>(*tools);
        g->testSwitches.autotest = true;
        g->testSwitches.autotestHeadless = true;
        tools->autotest.testRng.seed(kSeed);
        g->progress.petLevel = 1;
        g->progress.petSkills.fill(0);
    }
    // The first `skip` values of the test generator, then the next one.
    static std::uint32_t drawAfter(int skip) {
        std::mt19937 rng(kSeed);
        for (int i = 0; i < skip; ++i) rng();
        return rng();
    }
    // Starts a run as a later one, so that the first run's prop placement stays out of it.
    void startAsRun(int runNumber) {
        tools->autotest.runNumber = runNumber - 1;
        tools->autotest.runsStarted = std::max(runNumber, 1);
        tools->autotestStartRun();
    }

    testsupport::ProgressSaveSwitch saving{false};
    std::unique_ptr<Game> g;
    std::unique_ptr<game::TestTools> tools;
    std::unique_ptr<autotestsupport::LogLines> log;
};

TEST_F(AutotestRuns, TheFirstRunDrawsClassCursorStyleStrategyAndSeedInOrder) {
    tools->autotestStartRun();
    const game::AutotestState& a = tools->autotest;
    EXPECT_EQ(a.runNumber, 0);
    EXPECT_EQ(a.runsStarted, 1);
    EXPECT_EQ(g->sim.heroes[0].heroClass, drawAfter(1) & 3u);
    EXPECT_EQ(g->frameState.heroCameras[0].topView, (drawAfter(3) & 3u) == 0 ? 1 : 0);
    EXPECT_EQ(static_cast<std::uint32_t>(a.playStyle), drawAfter(4) % 5u);
    EXPECT_EQ(static_cast<std::uint32_t>(a.cardStrategy), drawAfter(5) & 3u);
    EXPECT_EQ(g->sim.runSeed, drawAfter(6) | 1u) << "a dog of level 1 has no points to spend";
    EXPECT_EQ(g->sim.requestedSeed, 0);
    EXPECT_EQ(g->progress.petName, "Kieł") << "run 0 is even";
    EXPECT_EQ(g->runStats.finalTest, 0);
}

TEST_F(AutotestRuns, FromTheThirdRunTheDogColoursAndLooksAreDrawnBeforeTheSeed) {
    startAsRun(2);
    // Six draws, five dog colours, four looks of six colours, six sliders and three parts.
    EXPECT_EQ(g->sim.runSeed, drawAfter(6 + 5 + 4 * 15) | 1u);
    for (int part = 0; part < game::Progress::kDogPartCount; ++part)
        EXPECT_LT(g->progress.petLook[part], game::kPetColourLimits[part]);
    for (const game::Look& look : g->progress.looks)
        for (const std::int8_t slider : look.slider) EXPECT_TRUE(slider >= -10 && slider <= 10);
    EXPECT_EQ(g->progress.petName, "Kieł");

    SetUp();
    startAsRun(1);
    EXPECT_EQ(g->sim.runSeed, drawAfter(6) | 1u) << "the second run draws no colours yet";
    EXPECT_EQ(g->progress.petName, "");
}

TEST_F(AutotestRuns, DogPointsAreSpentWithinTheSkillLimitsAndAtMostAHundredDraws) {
    g->progress.petLevel = 13;
    startAsRun(1);
    const auto& skills = g->progress.petSkills;
    EXPECT_EQ(std::accumulate(skills.begin(), skills.end(), 0), 12);
    for (int k = 0; k < game::Progress::kDogSkillCount; ++k) EXPECT_LE(skills[k], game::kPetSkills[k].maxLevel);

    // A dog of level 50 has more points than the skills can take: the draws stop at 100.
    SetUp();
    g->progress.petLevel = 50;
    startAsRun(1);
    EXPECT_EQ(g->sim.runSeed, drawAfter(6 + 100) | 1u);
    for (int k = 0; k < game::Progress::kDogSkillCount; ++k)
        EXPECT_LE(g->progress.petSkills[k], game::kPetSkills[k].maxLevel);
}

TEST_F(AutotestRuns, EveryFifthRunIsAFinalTestUnlessTheStartStageIsRaised) {
    struct Case {
        int runNumber, startStage;
        bool final;
        int stage;
    };
    const Case cases[] = {{4, 1, true, 3}, {9, 1, true, 3}, {3, 1, false, 1}, {4, 2, false, 2}, {5, 7, false, 3}};
    for (const Case& c : cases) {
        SetUp();
        tools->autotest.startStage = c.startStage;
        startAsRun(c.runNumber);
        const game::AutotestState& a = tools->autotest;
        EXPECT_EQ(g->runStats.finalTest != 0, c.final) << c.runNumber << " from " << c.startStage;
        EXPECT_EQ(a.stats.finalTests, c.final ? 1 : 0);
        EXPECT_EQ(g->sim.world.inTown, c.final);
        if (!c.final) {
            EXPECT_EQ(g->sim.world.stage, c.stage) << "from " << c.startStage;
            continue;
        }
        // The final test's loadout: two opposite unions with their evolved weapons, level 30.
        const game::HeroState& h = g->sim.heroes[0];
        EXPECT_EQ(h.level, 30);
        EXPECT_EQ(h.hp, h.maxHp);
        int unions = 0;
        for (int u = 0; u < game::kUnionCount; ++u) {
            if (h.unions[u] == 0) continue;
            ++unions;
            EXPECT_EQ(g->runStats.unionChosen[u], 1);
            EXPECT_TRUE(h.weapons[game::kUnionTable[u].weaponA].evolved);
            EXPECT_EQ(h.weapons[game::kUnionTable[u].weaponB].level, game::kWeaponTopLevel);
        }
        EXPECT_EQ(unions, 2);
        EXPECT_EQ(log->starting("Test finalu: sklep po etapie 3, potem Krol Nekromantow, polaczenia: ").size(), 1u);
    }
}

// The weapons of one class's pool that no other class is offered.
std::vector<int> onlyInPool(int cls) {
    std::vector<int> out;
    for (const std::uint8_t w : game::kClassWeaponPools[cls]) {
        bool elsewhere = false;
        for (int c = 0; c < game::kHeroClassCount; ++c) {
            if (c == cls) continue;
            const auto* pool = game::kClassWeaponPools[c];
            elsewhere = elsewhere || std::find(pool, pool + game::kClassPoolSize, w) != pool + game::kClassPoolSize;
        }
        if (!elsewhere) out.push_back(w);
    }
    return out;
}

TEST_F(AutotestRuns, StartWeaponsChooseTheClassWhosePoolHoldsThemAll) {
    const std::vector<int> mage = onlyInPool(2);
    const std::vector<int> rogue = onlyInPool(0);
    ASSERT_FALSE(mage.empty());
    ASSERT_FALSE(rogue.empty());

    tools->autotest.startWeapons = {mage[0]};
    startAsRun(1);
    const game::HeroState& h = g->sim.heroes[0];
    EXPECT_EQ(h.heroClass, 2);
    for (int w = 0; w < game::kWeaponCount; ++w) {
        EXPECT_EQ(h.weapons[w].level, w == mage[0] ? 1 : 0) << w;
        EXPECT_EQ(h.weapons[w].cooldown, w == mage[0] ? 0.5f : 0.0f) << w;
    }
    EXPECT_FALSE(g->replays.replayRecorder.recording) << "a run changed outside the simulation is not recorded";

    // A list that no pool holds whole keeps the drawn class.
    SetUp();
    tools->autotest.startWeapons = {mage[0], rogue[0]};
    startAsRun(1);
    EXPECT_EQ(g->sim.heroes[0].heroClass, drawAfter(1) & 3u);
}

}  // namespace
