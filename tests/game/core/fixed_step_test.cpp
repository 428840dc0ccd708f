// The fixed step: what freezes the world, what ages while it is frozen, the clocks, the respawn
// rules, the card choices of a network step and how many steps one engine step runs.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/runner/input.h"
#include "game/core/core_helpers.h"
#include "game/core/game.h"
#include "game/online/lockstep/command_codec.h"
#include "game/records/progress.h"
#include "support/progress_save_switch.h"

namespace {

using game::Game;
using game::SimMode;

// The expected times are built from this same constant with the same additions as the step,
// because many checks compare floats for exact equality.
constexpr float kDt = 1.0f / 60.0f;

// Gives each test a new Game that is already in a run, with a fixed seed requested. A test then
// sets only the fields it is about, calls tick or fixedStep and reads the state back.
class FixedStep : public ::testing::Test {
protected:
    void SetUp() override {
        g = std::make_unique<Game>();
        g->screen = game::Screen::InRun;
        g->sim.requestedSeed = 77;
        g->resetRun(true);
    }

    // Sets the downed state directly, without any damage, and starts the downed clock at zero. The
    // returned reference points into g.
    game::HeroState& downHero(int slot, int lives) {
        game::HeroState& hero = g->sim.heroes[slot];
        hero.joined = true;
        hero.down = true;
        hero.hp = 0.0f;
        hero.lives = lives;
        hero.downTime = 0.0f;
        return hero;
    }

    // Declared ahead of the game, so it is built before the Game and destroyed after it.
    testsupport::ProgressSaveSwitch saving{false};
    std::unique_ptr<Game> g;
    engine::Input input;
};

TEST_F(FixedStep, NothingHappensOutsideARun) {
    g->screen = game::Screen::Title;
    g->sim.runTime = 3.0f;
    g->tick(kDt);
    EXPECT_EQ(g->sim.runTime, 3.0f);
}

TEST_F(FixedStep, HitStopFreezesEverythingButItselfAndTakesNoTiming) {
    g->sim.heroes[0].joined = true;
    g->sim.corpses.resize(1);
    g->sim.corpses[0].age = 0.5f;
    g->sim.runTime = 4.0f;
    g->frameState.noticeTimer = 2.0f;
    g->sim.hitStop = 0.05f;
    // Taken with hitStop at 0.05 and compared after it has shrunk, so the hash must leave hitStop
    // itself out.
    const std::uint32_t hash = g->stateHash();

    g->tick(kDt);
    EXPECT_EQ(g->sim.hitStop, 0.05f - kDt);
    EXPECT_EQ(g->sim.corpses[0].age, 0.5f);
    EXPECT_EQ(g->sim.runTime, 4.0f);
    EXPECT_EQ(g->frameState.noticeTimer, 2.0f);
    EXPECT_EQ(g->stateHash(), hash);
    EXPECT_EQ(g->simTimeAvg, 0.0f);
    EXPECT_EQ(g->simTimeTotal, 0.0f);

    while (g->sim.hitStop > 0.0f) g->tick(kDt);
    g->tick(kDt);  // the hit-stop has run out: the world moves again
    // Exactly one step past 4 s: the step that brings hitStop down to zero is still a frozen one.
    EXPECT_EQ(g->sim.runTime, 4.0f + kDt);
}

// A removal moves the last corpse into the gap and looks at the same slot again. Corpse 1 reaches
// 1.39 + 0.0167 = 1.4067 and goes, corpse 3 takes slot 0, reaches 1.4117 and goes too, then corpse
// 2 takes the slot and ages once. Moving on to the next slot after a removal would leave corpse 3
// in place, a step behind.
TEST_F(FixedStep, ExpiredCorpseIsReplacedByTheLastWhichAgesInTheSameStep) {
    g->sim.corpses.resize(3);
    g->sim.corpses[0].age = 1.39f;  // expires
    g->sim.corpses[0].enemyId = 1;
    g->sim.corpses[1].age = 0.0f;
    g->sim.corpses[1].enemyId = 2;
    g->sim.corpses[2].age = 1.395f;  // moves into slot 0 and expires there too
    g->sim.corpses[2].enemyId = 3;
    g->tick(kDt);
    ASSERT_EQ(g->sim.corpses.size(), 1u);
    EXPECT_EQ(g->sim.corpses[0].enemyId, 2);
    EXPECT_EQ(g->sim.corpses[0].age, kDt);
}

TEST_F(FixedStep, LevelUpChoiceAndPauseFreezeTheWorldOffline) {
    for (const SimMode mode : {SimMode::LevelUpChoice, SimMode::Paused}) {
        g->sim.simMode = mode;
        g->sim.runTime = 1.0f;
        g->sim.corpses.assign(1, game::Corpse());
        g->tick(kDt);
        EXPECT_EQ(g->sim.runTime, 1.0f);
        EXPECT_EQ(g->sim.corpses[0].age, 0.0f);
    }
}

TEST_F(FixedStep, RunOverAgesBodiesAndDownedTimersOnly) {
    // Without lives the hero cannot rise and end the downed timer that this test watches.
    downHero(0, 0);
    g->sim.simMode = SimMode::RunOver;
    g->sim.corpses.assign(1, game::Corpse());
    g->sim.runTime = 10.0f;
    g->frameState.noticeTimer = 1.0f;
    g->tick(kDt);
    EXPECT_EQ(g->sim.corpses[0].age, kDt);
    EXPECT_EQ(g->sim.heroes[0].downTime, kDt);
    EXPECT_EQ(g->sim.runTime, 10.0f);
    EXPECT_EQ(g->frameState.noticeTimer, 1.0f);
}

// The run clock stops in the town and during a boss intro, but the step itself goes on, as the
// fading notice shows. A hit-stop differs in holding the notice too.
TEST_F(FixedStep, RunClockStandsInTheTownAndDuringABossIntroWhileTheNoticeFades) {
    struct Case {
        const char* name;
        bool inTown, intro;
        bool clockRuns;
    } const cases[] = {
        {"stage", false, false, true},
        {"town", true, false, false},
        {"boss intro", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g->sim.world.inTown = c.inTown;
        g->sim.boss.bossIntro.active = c.intro;
        g->sim.runTime = 20.0f;
        g->sim.drops.extraLifeClock = 20.0f;
        g->frameState.noticeTimer = 1.0f;
        g->tick(kDt);
        EXPECT_EQ(g->sim.runTime, c.clockRuns ? 20.0f + kDt : 20.0f);
        EXPECT_EQ(g->sim.drops.extraLifeClock, g->sim.runTime);
        EXPECT_EQ(g->frameState.noticeTimer, 1.0f - kDt);
    }
}

// A timer shorter than the step ends at exactly 0, where plain subtraction would give 0.01 -
// 0.0167 = -0.0067. One already at 0 stays there.
TEST_F(FixedStep, TimersCountDownToZeroAndStop) {
    game::HeroState& hero = g->sim.heroes[1];
    hero.joined = true;
    hero.abilityCooldown = 0.01f;
    hero.furyTime = 2.0f;
    hero.slowTime = 0.0f;
    hero.goldFlash = 0.35f;
    g->frameState.coinSoundTimer = 0.08f;
    g->frameState.gemChimeInterval = 0.005f;
    g->tick(kDt);
    EXPECT_EQ(hero.abilityCooldown, 0.0f);
    EXPECT_EQ(hero.furyTime, 2.0f - kDt);
    EXPECT_EQ(hero.slowTime, 0.0f);
    EXPECT_EQ(hero.goldFlash, 0.35f - kDt);
    EXPECT_EQ(g->frameState.coinSoundTimer, 0.08f - kDt);
    EXPECT_EQ(g->frameState.gemChimeInterval, 0.0f);
}

TEST_F(FixedStep, DownedHeroWithLivesComesBackAfterTwelveSecondsWithoutInput) {
    downHero(0, 2);
    // The step in which the downed time first reaches 12 s, summed as the step sums it.
    int expected = 0;
    // Adding a rounded 1/60 again and again need not reach 12 after exactly 720 steps, so the
    // steps are counted with the same sum.
    for (float t = 0.0f; t < 12.0f; t += kDt) ++expected;

    int steps = 0;
    while (g->sim.heroes[0].down && steps < 2000) {
        g->tick(kDt);
        ++steps;
    }
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(g->sim.heroes[0].lives, 1);
    EXPECT_EQ(g->sim.heroes[0].hp, g->sim.heroes[0].maxHp);
}

TEST_F(FixedStep, DownedHeroComesBackByJumpingFromOneAndAHalfSeconds) {
    downHero(0, 1);
    // A jump before 1.5 s is spent without effect.
    for (int i = 0; i < 60; ++i) {
        // Each tick uses up the press, so it is set again for each of these 60 steps, which cover
        // the first second.
        g->commandLatch.jumpPressed[0] = 1;
        g->tick(kDt);
    }
    EXPECT_TRUE(g->sim.heroes[0].down);
    while (g->sim.heroes[0].downTime + kDt < 1.5f) g->tick(kDt);
    g->tick(kDt);
    // Past 1.5 s the hero is still down because no press is waiting: the early ones were not saved
    // up. The next press brings it back at the cost of its last life.
    ASSERT_TRUE(g->sim.heroes[0].down);
    ASSERT_GE(g->sim.heroes[0].downTime, 1.5f);
    g->commandLatch.jumpPressed[0] = 1;
    g->tick(kDt);
    EXPECT_FALSE(g->sim.heroes[0].down);
    EXPECT_EQ(g->sim.heroes[0].lives, 0);
}

// The hero of a player who left stays where it fell, its life unspent, however long it lies
// there, and a jump in his (neutral) commands changes nothing.
TEST_F(FixedStep, TheFallenHeroOfAPlayerWhoLeftStaysWhereItFell) {
    game::HeroState& hero = downHero(1, 1);
    hero.departed = true;
    hero.position = hero.prevPosition = {30.0f, -20.0f};
    g->sim.heroes[0].joined = true;
    // 900 steps are 15 s, past the 12 s after which a hero with a life comes back by itself. The
    // jump at step 120 falls at 2 s, past the 1.5 s from which a jump would do it.
    for (int i = 0; i < 900; ++i) {
        if (i == 120) g->commandLatch.jumpPressed[1] = 1;
        g->tick(kDt);
    }
    EXPECT_TRUE(hero.down);
    EXPECT_EQ(hero.lives, 1);
    EXPECT_EQ(hero.position, glm::vec2(30.0f, -20.0f));
}

TEST_F(FixedStep, DownedHeroWithoutLivesStaysDown) {
    downHero(0, 0);
    // About 13.3 s, past the 12 s return, so only the lack of lives keeps the hero down.
    for (int i = 0; i < 800; ++i) g->tick(kDt);
    EXPECT_TRUE(g->sim.heroes[0].down);
}

TEST_F(FixedStep, NetworkCardChoiceNeedsAValidOfferOfAnOpenChoice) {
    g->netSession.netMode = game::NetMode::Host;
    g->netSession.localSlot = 0;
    g->sim.simMode = SimMode::LevelUpChoice;
    g->sim.levelUp.levelUpOffers[0].open = true;
    g->sim.levelUp.levelUpOffers[0].count = 2;
    g->sim.levelUp.levelUpOffers[0].offers[0] = {3, 0};  // stat upgrades: might, haste
    g->sim.levelUp.levelUpOffers[0].offers[1] = {3, 1};
    // Levels enough that every pick refills the cards and the choice stays open.
    g->sim.heroes[0].joined = true;
    g->sim.heroes[0].pendingLevelUps = 10;
    struct Case {
        // The index of the chosen card. With two cards on offer 0 and 1 apply, while 2, 200 and
        // 255 lie outside the offer and must leave cardPickPending set.
        std::uint8_t extra;
        bool applies;
    } const cases[] = {{255, false}, {2, false}, {200, false}, {1, true}, {0, true}};
    // Every command comes through the lockstep's ring; nothing more is sampled here.
    game::NetSession& session = g->netSession;
    session.nextOwnStep = 1000;
    // Stores slot 0's command in the ring row of the step about to run and marks it received. It
    // has to be called before each tick that should run, as the next step needs its own row.
    auto deliver = [&](std::uint8_t extra) {
        const std::uint32_t row = session.lockstepStep % game::kLockstepRing;
        session.lockstepInputs[row][0] = game::InputCommand{};
        session.lockstepInputs[row][0].extra = extra;
        session.lockstepReceived[row][0] = true;
    };
    for (const Case& c : cases) {
        g->netSession.cardPickPending = true;
        deliver(c.extra);
        g->sim.runTime = 3.0f;
        g->tick(kDt);
        EXPECT_EQ(g->netSession.cardPickPending, !c.applies) << int(c.extra);
        EXPECT_EQ(g->sim.runTime, 3.0f) << "the world stays frozen";
    }
    EXPECT_EQ(g->sim.heroes[0].pendingLevelUps, 8) << "the two valid cards were applied";
    // A closed choice takes nothing either.
    g->sim.levelUp.levelUpOffers[0].open = false;
    g->netSession.cardPickPending = true;
    deliver(0);
    g->tick(kDt);
    EXPECT_TRUE(g->netSession.cardPickPending);
    // Without its command the step does not run at all.
    g->sim.levelUp.levelUpOffers[0].open = true;
    // Nothing was delivered for this step, so tick raises stopStepping and leaves the pick
    // waiting, although the choice is open again.
    g->tick(kDt);
    EXPECT_TRUE(g->netSession.stopStepping);
    EXPECT_TRUE(g->netSession.cardPickPending);
}

// A pause freezes the world only offline; with netMode at Client the clock still advances.
TEST_F(FixedStep, PausedNetworkSessionKeepsRunning) {
    g->netSession.netMode = game::NetMode::Client;
    g->sim.simMode = SimMode::Paused;
    g->sim.runTime = 0.0f;
    g->tick(kDt);
    EXPECT_EQ(g->sim.runTime, kDt);
}

TEST_F(FixedStep, ReplaySpeedRunsThatManyStepsPerEngineStep) {
    for (const int speed : {1, 2, 4, 8}) {
        g->replays.replayPlayer.playing = true;
        g->replays.replayPlayer.speed = speed;
        // Hero 0's recorded command for each of the steps: an unchanged one ('D').
        g->replays.replayPlayer.stream.clear();
        // One two-byte entry for each step, so speed 8 needs 16 bytes for a single engine step.
        for (int i = 0; i < speed; ++i) g->replays.replayPlayer.stream.insert(g->replays.replayPlayer.stream.end(), {'D', 0});
        g->replays.replayPlayer.readPosition = 0;
        g->sim.runTime = 0.0f;
        g->fixedStep(kDt, input);
        float expected = 0.0f;
        // Summed step by step, since speed * kDt could round differently.
        for (int i = 0; i < speed; ++i) expected += kDt;
        EXPECT_EQ(g->sim.runTime, expected) << "speed " << speed;
    }
    g->replays.replayPlayer.paused = true;
    g->sim.runTime = 0.0f;
    g->fixedStep(kDt, input);
    EXPECT_EQ(g->sim.runTime, 0.0f);
}

TEST_F(FixedStep, WithoutAReplayOneEngineStepIsOneStep) {
    g->sim.runTime = 0.0f;
    g->fixedStep(kDt, input);
    EXPECT_EQ(g->sim.runTime, kDt);
    EXPECT_EQ(g->netSession.catchUpSteps, 0);
}

// tick raises this flag when a network step lacks its command. Offline there is no such wait, so a
// leftover flag must not outlast the next engine step.
TEST_F(FixedStep, StopSteppingClearsOutsideANetworkSession) {
    g->netSession.stopStepping = true;
    g->fixedStep(kDt, input);
    EXPECT_FALSE(g->netSession.stopStepping);
}

TEST_F(FixedStep, OfflineCommandIsTheQuantisedLiveInput) {
    g->sim.heroes[0].joined = true;
    g->commandLatch.input.move = {0.004f, -0.5f};
    g->frameState.heroCameras[0].yaw = 1.0f;
    g->commandLatch.jumpPressed[0] = 1;
    g->tick(kDt);
    const game::InputCommand& c = g->sim.stepInputs[0];
    // The stick is rounded to steps of 1/127: 0.004 x 127 = 0.508 becomes 1, and -0.5 x 127 =
    // -63.5 becomes -64.
    EXPECT_EQ(c.moveX, 1.0f / 127.0f);
    EXPECT_EQ(c.moveY, -64.0f / 127.0f);
    // A second trip through the codec must leave the angle unchanged, which shows that the step
    // already holds the coded value.
    EXPECT_EQ(c.aimAngle, game::roundTripCommand(c).aimAngle);
    EXPECT_NE(c.aimAngle, 1.0f);
    EXPECT_TRUE(c.buttons[0]);
    EXPECT_EQ(g->commandLatch.jumpPressed[0], 0);
    // The press reaches one step only.
    g->tick(kDt);
    EXPECT_FALSE(g->sim.stepInputs[0].buttons[0]);
}

TEST_F(FixedStep, HeroPushedBackAtTheCoastLosesOnlyTheOutwardVelocity) {
    g->sim.world.terrain.mainRadius = 40.0f;
    g->sim.world.terrain.version += 1;
    game::HeroState& hero = g->sim.heroes[0];
    hero.joined = true;
    hero.position = {60.0f, 0.0f};
    hero.prevPosition = hero.position;
    hero.velocity = {6.0f, 4.0f};
    g->tick(kDt);
    ASSERT_LT(hero.position.x, 60.0f) << "the hero was not pushed back";
    // The outward direction at the hero; along is the same vector turned by 90 degrees. At (60, 0)
    // the velocity (6, 4) is 6 outward and 4 along the coast: the 6 has to go, while a good part
    // of the 4 must remain.
    const glm::vec2 n = glm::normalize(hero.position);
    const glm::vec2 along(-n.y, n.x);
    EXPECT_LE(hero.velocity.x * n.x + hero.velocity.y * n.y, 1e-4f);
    EXPECT_GT(std::fabs(hero.velocity.x * along.x + hero.velocity.y * along.y), 1.0f) << "it slides on along the coast";
}

}  // namespace
