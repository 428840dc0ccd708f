// The run's report while it is played and when it closes: who is reported, the events and their
// caps, the hooks' statistics, the frame and step accounting, and the file written at the end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>

#include "game/core/game.h"
#include "game/records/telemetry_json.h"
#include "support/temp_folders.h"

namespace {

namespace fs = std::filesystem;
using game::Game;

// Drives the telemetry of a game by hand: each test opens a report with runStart, changes the
// simulation's fields directly, calls one hook and reads the result from telemetry.run. The
// fixture places hero 0 on stage 1 of a run with seed 77. Tests that need the finished document
// remember the run key first, because it names the file, then close the report and read it back
// from the telemetry folder. No simulation steps run, so run time, positions and modes change only
// where a test or the code it calls changes them.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty string, so a search in it finds nothing and the
    // expectation on its text fails.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class TelemetryRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        g = std::make_unique<Game>();
        g->screen = game::Screen::InRun;
        g->sim.world.stage = 1;
        g->sim.heroes[0].joined = true;
        g->sim.runSeed = 77;
    }

    fs::path reportOf(const std::string& key) const { return fs::path(game::telemetryFolderPath()) / (key + ".json"); }

    // Members are destroyed in reverse order, so the game below goes away before this folder
    // object does.
    testsupport::TempPreferenceFolder pref;
    std::unique_ptr<Game> g;
};

TEST_F(TelemetryRunTest, OnlyAllowedRunsAreReported) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, since none of the lambdas in the table captures
        // anything.
        void (*set)(Game&);
        bool open;
    };
    const Case cases[] = {
        {"a normal run", [](Game&) {}, true},
        {"telemetry switched off", [](Game& x) { x.progress.settings.telemetry = false; }, false},
        {"the autotest", [](Game& x) { x.testSwitches.autotest = true; }, false},
        {"the autotest sending",
         [](Game& x) {
             x.testSwitches.autotest = true;
             x.telemetry.send = true;
         },
         true},
        {"the stress mode", [](Game& x) { x.stressMode = true; }, false},
        {"a replay watched", [](Game& x) { x.replays.replayPlayer.playing = true; }, false},
        {"a saved run resumed",
         [](Game& x) {
             // The player is marked as playing here too, yet the report opens: the resuming flag
             // outweighs the rule that a watched replay is not reported.
             x.replays.replayPlayer.playing = true;
             x.runSaveState.resuming = true;
         },
         true},
    };
    for (const Case& c : cases) {
        // A new game for each case keeps one case's switches from leaking into the next.
        Game fresh;
        fresh.sim.heroes[0].joined = true;
        c.set(fresh);
        fresh.telemetry.runStart();
        EXPECT_EQ(fresh.telemetry.run.open, c.open) << c.what;
        if (!c.open) {
            EXPECT_TRUE(fresh.telemetry.run.events.empty()) << c.what;
        }
        // Replaces the run with an empty one, so a report opened by this case is no longer open
        // when the game is destroyed.
        fresh.telemetry.run = game::TelemetryRun{};
    }
}

TEST_F(TelemetryRunTest, AnOpenedReportStartsWithItsStage) {
    g->telemetry.runStart();
    ASSERT_TRUE(g->telemetry.run.open);
    EXPECT_TRUE(std::regex_match(g->telemetry.run.runKey, std::regex("[0-9a-f]{16}")));
    EXPECT_EQ(g->telemetry.run.seed, 77u);
    EXPECT_EQ(g->telemetry.run.nextSampleTime, 30.0f);
    ASSERT_EQ(g->telemetry.run.events.size(), 1u);
    // The whole text is compared, so the order of the fields counts as well as their values.
    EXPECT_EQ(g->telemetry.run.events[0], "{\"t\":0,\"etap\":1,\"rodzaj\":\"etap_start\"}");

    g->sim.world.inTown = true;
    g->sim.world.stage = 0;
    g->telemetry.runStart();  // a new run in the town; the old report is written first
    // Read with back() because the second runStart begins a new list of events. In the town the
    // first event is "miasto" instead of "etap_start".
    EXPECT_EQ(g->telemetry.run.events.back(), "{\"t\":0,\"etap\":0,\"rodzaj\":\"miasto\"}");
}

TEST_F(TelemetryRunTest, EventsCarryTheirTimeInTenthsAndStopAtTheCap) {
    g->telemetry.runStart();
    // 12.34 is cut to tenths, 12.3, and then written by the two-decimal rule as 12.30.
    g->sim.runTime = 12.34f;
    g->telemetry.event("odrodzenie", 1, std::string());
    EXPECT_EQ(g->telemetry.run.events.back(), "{\"t\":12.30,\"etap\":1,\"rodzaj\":\"odrodzenie\",\"gracz\":1}");
    // Player -1 leaves the "gracz" field out, and the extra text goes in as it stands after the
    // other fields.
    g->telemetry.event("miasto_wejscie", -1, "\"brama\":2");
    EXPECT_EQ(g->telemetry.run.events.back(), "{\"t\":12.30,\"etap\":1,\"rodzaj\":\"miasto_wejscie\",\"brama\":2}");
    while (g->telemetry.run.events.size() < game::kTelemetryEventCap) g->telemetry.event("x", -1, std::string());
    // The list is full at this point, so these two calls add no event and only raise the skipped
    // count to 2, which the written report repeats.
    g->telemetry.event("x", -1, std::string());
    g->telemetry.event("x", -1, std::string());
    EXPECT_EQ(g->telemetry.run.events.size(), game::kTelemetryEventCap);
    EXPECT_EQ(g->telemetry.run.skippedEvents, 2);
    // Taken while the report is still open, since the file is found by this key after runEnd.
    const std::string key = g->telemetry.run.runKey;
    g->telemetry.runEnd("przerwana");
    EXPECT_NE(readText(reportOf(key)).find("\"zdarzenia_pominiete\":2,"), std::string::npos);
}

TEST_F(TelemetryRunTest, CardChoicesCountPactsApart) {
    g->telemetry.runStart();
    game::LevelUpOffers& cards = g->sim.levelUp.levelUpOffers[0];
    cards.count = 2;
    // The first number of an offer decides how it is reported: this one appears as a "nowa_bron"
    // card, the one starting with 5 as a pact.
    cards.offers[0] = {0, 0};
    cards.offers[1] = {5, 3};
    g->sim.heroes[0].level = 4;
    // The chosen card is passed as a pointer into the open offers, and the event lists both the
    // choice and the cards it was chosen from.
    g->telemetry.levelUpChoice(0, &cards.offers[1]);
    g->telemetry.levelUpChoice(0, &cards.offers[0]);
    // Slot 4 is ignored altogether: the list ends with three events, the stage start, the pact and
    // the level-up.
    g->telemetry.levelUpChoice(4, &cards.offers[0]);  // no such player
    EXPECT_EQ(g->telemetry.run.players[0].pacts, 1);
    EXPECT_EQ(g->telemetry.run.players[0].levelUps, 1);
    const std::string& pact = g->telemetry.run.events[1];
    EXPECT_NE(pact.find("\"rodzaj\":\"pakt\",\"gracz\":0,\"poziom\":4,\"wybor\":{\"rodzaj\":\"pakt\""),
              std::string::npos)
        << pact;
    EXPECT_NE(pact.find("\"karty\":[{\"rodzaj\":\"nowa_bron\",\"nazwa\":"), std::string::npos) << pact;
    EXPECT_NE(g->telemetry.run.events[2].find("\"rodzaj\":\"awans\""), std::string::npos);
    EXPECT_EQ(g->telemetry.run.events.size(), 3u);
}

TEST_F(TelemetryRunTest, KnockdownsNameTheirCause) {
    g->telemetry.runStart();
    game::HeroState& hero = g->sim.heroes[0];
    // With health above zero the hook only adds the damage to the totals by cause; a knockdown and
    // its event need health that has run out, as below.
    hero.hp = 40.0f;
    g->telemetry.knockdown(0, 10.0f, "Kolce", -1, 0);
    g->telemetry.knockdown(0, 5.0f, "Cios", 0, 1);
    EXPECT_EQ(g->telemetry.run.players[0].damageTaken["Kolce"], 10.0);
    EXPECT_EQ(g->telemetry.run.players[0].damageTaken.size(), 2u);
    EXPECT_EQ(g->telemetry.run.players[0].knockdowns, 0);
    EXPECT_EQ(g->telemetry.run.events.size(), 1u);  // still standing: no event

    hero.hp = -2.0f;
    // The event rounds to the nearest whole number: x 3.4 becomes 3, z -7.6 becomes -8 and the
    // blow of 30.4 becomes 30. The second ground coordinate is written as z.
    hero.position = {3.4f, -7.6f};
    hero.weapons[0].level = 2;
    // An evolved weapon is listed with its level followed by EWO, here ending in 2 EWO.
    hero.weapons[0].evolved = true;
    g->telemetry.knockdown(0, 30.4f, "Kolce", -1, 0);
    EXPECT_EQ(g->telemetry.run.players[0].knockdowns, 1);
    const std::string& down = g->telemetry.run.events.back();
    EXPECT_NE(down.find("\"rodzaj\":\"powalenie\",\"gracz\":0,\"od\":\"Kolce\",\"cios\":30,"), std::string::npos)
        << down;
    EXPECT_NE(down.find("\"x\":3,\"z\":-8,"), std::string::npos) << down;
    EXPECT_NE(down.find(" 2 EWO\"]}"), std::string::npos) << down;
}

TEST_F(TelemetryRunTest, AShopItemNamesTheShopOnce) {
    g->telemetry.runStart();
    // The first grant uses this source up, so the second item, granted without setting it again,
    // is reported as coming from "inne".
    g->telemetry.run.itemSource = "sklep";
    g->grantItem(0, 0, false);
    g->grantItem(0, 1, false);
    const auto& events = g->telemetry.run.events;
    // Stops the test here if events are missing, because the next line indexes two places from the
    // end.
    ASSERT_GE(events.size(), 3u);
    EXPECT_NE(events[events.size() - 2].find("\"skad\":\"sklep\"}"), std::string::npos) << events[events.size() - 2];
    EXPECT_NE(events.back().find("\"skad\":\"inne\"}"), std::string::npos) << events.back();
}

TEST_F(TelemetryRunTest, KillsCountByEnemyAndWeaponAndTheBossOnlyOnce) {
    g->telemetry.runStart();
    game::EnemyState bite;
    bite.kind = 0;
    bite.lastHitter = 1;
    bite.lastWeapon = 254;  // the dog
    g->telemetry.enemyKilled(bite);
    EXPECT_EQ(g->telemetry.run.players[1].weaponKills["Pies"], 1);

    game::EnemyState boss;
    boss.id = 9;
    boss.kind = 0;
    boss.elite = 1;
    boss.lastHitter = 0;
    boss.lastWeapon = 3;
    // The enemy counts as the boss because its id equals bossId. The fight lasted from 10.0 to
    // 55.6, so 45.6 seconds, reported as 46.
    g->sim.boss.bossId = 9;
    g->telemetry.run.bossFightStart = 10.0f;
    g->sim.runTime = 55.6f;
    g->telemetry.enemyKilled(boss);
    EXPECT_NE(g->telemetry.run.events.back().find("\"rodzaj\":\"boss_pokonany\",\"gracz\":0,\"boss\":"),
              std::string::npos);
    EXPECT_NE(g->telemetry.run.events.back().find(",\"walka_s\":46}"), std::string::npos)
        << g->telemetry.run.events.back();
    // -1 means that no boss fight is being timed; the kill puts it back.
    EXPECT_EQ(g->telemetry.run.bossFightStart, -1.0f);

    g->sim.boss.bossId = 0;
    g->telemetry.enemyKilled(boss);  // the same elite, not the boss now
    EXPECT_NE(g->telemetry.run.events.back().find("\"rodzaj\":\"elita\""), std::string::npos);
    // Both kills are of the same kind, so they share one entry with the count 2, whether the enemy
    // was reported as boss or elite.
    EXPECT_EQ(g->telemetry.run.players[0].enemyKills.size(), 1u);
    EXPECT_EQ(g->telemetry.run.players[0].enemyKills.begin()->second, 2);
}

TEST_F(TelemetryRunTest, FramesCountPausesAndPlayedTimeApart) {
    g->telemetry.runStart();
    g->sim.simMode = game::SimMode::Paused;
    // Two paused frames in a row are one pause. The level-up choice ends it, so the Paused frame
    // after it starts the second. The time adds up to 0.5 + 0.5 + 0.25 + 0.25 = 1.5 seconds.
    g->telemetry.frame(0.5f);
    g->telemetry.frame(0.5f);
    g->sim.simMode = game::SimMode::LevelUpChoice;
    g->telemetry.frame(0.25f);  // offline: pause time, not a pause
    g->sim.simMode = game::SimMode::Paused;
    g->telemetry.frame(0.25f);
    g->sim.simMode = game::SimMode::Running;
    g->telemetry.frame(0.02f);
    g->telemetry.frame(0.1f);
    // Left out of the played frames altogether, which is why the longest frame stays 0.1 and only
    // that one counts as slow.
    g->telemetry.frame(2.5f);  // a stall
    EXPECT_EQ(g->telemetry.run.pauseCount, 2);
    EXPECT_FLOAT_EQ(g->telemetry.run.pauseSeconds, 1.5f);
    EXPECT_EQ(g->telemetry.run.playedFrames, 2);
    EXPECT_EQ(g->telemetry.run.slowFrames, 1);
    EXPECT_FLOAT_EQ(g->telemetry.run.longestFrame, 0.1f);

    g->screen = game::Screen::Title;  // leaving the run closes the report
    const std::string key = g->telemetry.run.runKey;
    g->telemetry.frame(0.02f);
    EXPECT_FALSE(g->telemetry.run.open);
    EXPECT_NE(readText(reportOf(key)).find("\"wynik\":\"przerwana\""), std::string::npos);
}

TEST_F(TelemetryRunTest, StepsCountOneSlidePerHoldAndNothingWhileDown) {
    g->telemetry.runStart();
    game::HeroState& hero = g->sim.heroes[0];
    game::InputCommand& command = g->sim.stepInputs[0];
    // Three held steps are one slide; the released step ends the hold, so the last step starts a
    // second one.
    const bool slides[] = {true, true, true, false, true};
    for (const bool slide : slides) {
        command.set(game::CommandButton::SlideHeld, slide);
        // The distance of a step runs from prevPosition to position, so the old place is stored
        // before the move. Five steps of 3 m give 15.
        hero.prevPosition = hero.position;
        hero.position.x += 3.0f;
        g->telemetry.sample();
    }
    EXPECT_EQ(g->telemetry.run.players[0].slides, 2);
    EXPECT_DOUBLE_EQ(g->telemetry.run.players[0].distance, 15.0);
    hero.down = true;
    command.set(game::CommandButton::JumpPressed, true);
    hero.prevPosition = hero.position;
    hero.position.x += 3.0f;
    g->telemetry.sample();
    EXPECT_EQ(g->telemetry.run.players[0].jumps, 0);
    EXPECT_DOUBLE_EQ(g->telemetry.run.players[0].distance, 15.0);
    EXPECT_TRUE(g->telemetry.run.samples.empty());  // before 30 s of run time
    // Reaching the time in nextSampleTime writes one sample and moves the next one 30 seconds on,
    // to 60.
    g->sim.runTime = 30.0f;
    g->telemetry.sample();
    ASSERT_EQ(g->telemetry.run.samples.size(), 1u);
    // rfind with position 0 can match only at the start, so this tests a prefix.
    EXPECT_EQ(g->telemetry.run.samples[0].rfind("{\"t\":30,\"etap\":1,", 0), 0u) << g->telemetry.run.samples[0];
    EXPECT_EQ(g->telemetry.run.nextSampleTime, 60.0f);
}

TEST_F(TelemetryRunTest, StageSummariesSkipAStageLeftAtOnce) {
    g->telemetry.runStart();
    g->sim.world.inTown = true;
    g->telemetry.stageStart();  // stage 1 left at once: no entry
    EXPECT_TRUE(g->telemetry.run.stageSummaries.empty());
    g->sim.world.inTown = false;
    g->sim.world.stage = 2;
    g->telemetry.stageStart();  // the town visit always counts
    ASSERT_EQ(g->telemetry.run.stageSummaries.size(), 1u);
    // The town visit is entered as "etap" 0 although world.stage was still 1 during it, and its
    // zero length does not drop it.
    EXPECT_EQ(g->telemetry.run.stageSummaries[0].rfind("{\"etap\":0,\"miasto\":true,\"od\":0,\"do\":0,", 0), 0u)
        << g->telemetry.run.stageSummaries[0];
}

TEST_F(TelemetryRunTest, TheReportIsOneDocumentUnderTheRunKey) {
    g->telemetry.runStart();
    const std::string first = g->telemetry.run.runKey;
    g->telemetry.run.players[0].weaponDamage["Bicz"] = 12.5;
    g->sim.kills = 3;
    // Closes the first report with the result "nowa_wyprawa" before it opens the next.
    g->telemetry.runStart();  // another run while the first is open
    const std::string doc = readText(reportOf(first));
    ASSERT_FALSE(doc.empty());
    EXPECT_EQ(doc.rfind("{\"format\":1,\"klucz\":\"" + first + "\",\"wersja\":\"0.112.3\",", 0), 0u) << doc;
    EXPECT_NE(doc.find("\"wynik\":\"nowa_wyprawa\",\"tryb\":\"pojedynczo\",\"gracz_lokalny\":0,\"seed\":77,"),
              std::string::npos);
    EXPECT_NE(doc.find("\"obrazenia_bronia\":{\"Bicz\":12.50}"), std::string::npos);
    // A solo run has no network section at all, not an empty one.
    EXPECT_EQ(doc.find("\"siec\""), std::string::npos);
    EXPECT_EQ(doc.substr(doc.size() - 2), "]}");
    EXPECT_TRUE(g->telemetry.run.open);
    EXPECT_NE(g->telemetry.run.runKey, first);
    // The open report lives in memory only; its file appears when it is closed.
    EXPECT_FALSE(fs::exists(reportOf(g->telemetry.run.runKey)));
}

}  // namespace
