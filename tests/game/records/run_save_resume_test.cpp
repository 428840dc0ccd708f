// A real run saved and continued: stage 1 with its horde and a hero on a scripted path. A new
// game object reads the save, re-simulates the run to the saved step through the ordinary fixed
// step and must arrive at the saved state hash; from there it goes on exactly as the run that
// never stopped. A save whose hash does not match is abandoned with the experience granted.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/math/det_math.h"
#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/core/level_up.h"
#include "game/core/step_commands.h"
#include "game/core/version.h"
#include "game/records/progress.h"
#include "game/records/records_helpers.h"
#include "game/records/replay_files.h"
#include "game/records/run_save_file.h"
#include "game/records/telemetry_json.h"
#include "support/card_picks.h"
#include "support/log_capture.h"
#include "support/progress_save_switch.h"
#include "support/resume_run.h"
#include "support/temp_folders.h"

namespace {

namespace fs = std::filesystem;
using game::Game;
using game::Screen;
using game::SimMode;

constexpr float kDt = 1.0f / 60.0f;

void feedScript(Game& g, int step) {
    const int phase = step % 600;
    glm::vec2 move{0.0f, 1.0f};
    float yaw = 0.003f * static_cast<float>(phase);
    if (phase >= 300) {
        move = {-0.7f, 0.7f};
        yaw = 2.5f;
    }
    g.commandLatch.input.move = move;
    g.commandLatch.input.jumpHeld = step % 100 < 8;
    g.commandLatch.input.slideHeld = phase >= 300 && (step / 25) % 2 == 0;
    g.frameState.heroCameras[0].yaw = yaw;
    if (step % 100 == 0) g.commandLatch.jumpPressed[0] = 1;
    if (step % 330 == 200) g.commandLatch.abilityPressed[0] = 1;
}

void play(Game& g, int from, int to) {
    for (int step = from; step < to; ++step) {
        feedScript(g, step);
        testsupport::takeFirstCards(g);
        g.fixedStep(kDt, g.commandLatch.input);
    }
}

using testsupport::resumeInNewGame;

std::vector<char> readFileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class RunSaveResume : public ::testing::Test {
protected:
    testsupport::ProgressSaveSwitch saving{false};
    testsupport::TempPreferenceFolder preferences;
};

TEST_F(RunSaveResume, AResumedRunReachesTheSavedHashAndGoesOnAsIfItHadNeverStopped) {
    constexpr int kSaved = 1500;
    auto original = std::make_unique<Game>();
    original->sim.requestedSeed = 4242;
    original->startRun();
    ASSERT_TRUE(original->replays.replayRecorder.recording);
    ASSERT_TRUE(original->runSaveState.runSavable);
    play(*original, 0, kSaved);
    ASSERT_FALSE(original->menus.runEnded) << "the script's hero fell before the save";
    const std::uint32_t savedHash = original->stateHash();
    ASSERT_TRUE(original->saveRun());

    testsupport::LogCapture log;
    auto resumed = resumeInNewGame();
    ASSERT_FALSE(resumed->runSaveState.resuming);
    EXPECT_EQ(log.count("Zapis wyprawy: wznawiam (1500 krokow, etap 1)"), 1);
    EXPECT_TRUE(log.containsPrefix("Zapis wyprawy: wznowiona zgodnie (krok 1500"));
    EXPECT_EQ(resumed->stateHash(), savedHash);
    EXPECT_EQ(resumed->screen, Screen::InRun);
    EXPECT_EQ(resumed->sim.simMode, SimMode::Paused);  // the player takes over from the pause
    EXPECT_TRUE(resumed->runSaveState.runSavable);
    EXPECT_FALSE(resumed->replays.replayPlayer.playing);
    EXPECT_TRUE(resumed->replays.replayRecorder.recording);
    EXPECT_EQ(resumed->replays.replayRecorder.stepCounter, original->replays.replayRecorder.stepCounter);
    EXPECT_EQ(resumed->replays.replayRecorder.stream, original->replays.replayRecorder.stream);
    EXPECT_TRUE(resumed->sim.ragdolls.empty());
    EXPECT_TRUE(resumed->frameState.floatingNumbers.empty());
    EXPECT_EQ(resumed->frameState.heroCameras[0].yaw, original->sim.stepInputs[0].aimAngle)
        << "the view looks where the player aimed last";

    // Both go on with the same input: the same state, and the same recording.
    resumed->sim.simMode = resumed->sim.pausedSimMode;
    play(*original, kSaved, kSaved + 600);
    play(*resumed, kSaved, kSaved + 600);
    EXPECT_EQ(resumed->stateHash(), original->stateHash());
    EXPECT_EQ(resumed->replays.replayRecorder.stream, original->replays.replayRecorder.stream);

    // The run's end takes the save with it.
    resumed->endRun();
    EXPECT_FALSE(fs::exists(runSavePath(*resumed)));
}

// A run saved during a hit-stop: the steps of a hit-stop count but take no command, so the saved
// stream ends with the last command before them. Continuing it re-simulates through them to the
// saved hash, and the replay that abandoning it leaves (the same stream closed by its end record)
// plays to that end in agreement.
TEST_F(RunSaveResume, ARunSavedDuringAHitStopResumesAndItsAbandonedReplayAgrees) {
    auto original = std::make_unique<Game>();
    original->sim.requestedSeed = 4242;
    original->startRun();
    bool savedInHitStop = false;
    for (int step = 0; step < 6000 && !savedInHitStop && !original->menus.runEnded; ++step) {
        feedScript(*original, step);
        testsupport::takeFirstCards(*original);
        const bool hitStopStep = original->sim.hitStop > 0.0f && original->sim.simMode == SimMode::Running;
        original->fixedStep(kDt, original->commandLatch.input);
        savedInHitStop = step >= 1000 && hitStopStep && original->sim.hitStop > 0.0f;
    }
    ASSERT_TRUE(savedInHitStop) << "no hit-stop in the scripted run";
    const std::uint32_t steps = original->replays.replayRecorder.stepCounter;
    const std::uint32_t savedHash = original->stateHash();
    ASSERT_TRUE(original->saveRun());
    original.reset();
    const fs::path path = preferences.gameFolder() / "wyprawa_zapis.bin";
    const std::vector<char> saveBytes = readFileBytes(path);

    {
        testsupport::LogCapture log;
        auto resumed = resumeInNewGame();
        ASSERT_FALSE(resumed->runSaveState.resuming);
        EXPECT_TRUE(log.containsPrefix("Zapis wyprawy: wznowiona zgodnie (krok " + std::to_string(steps)));
        EXPECT_EQ(resumed->stateHash(), savedHash);
    }

    std::ofstream(path, std::ios::binary).write(saveBytes.data(), static_cast<std::streamsize>(saveBytes.size()));
    auto g = std::make_unique<Game>();
    g->setScreen(Screen::Title);
    ASSERT_TRUE(g->runSaveState.runSave.compatible);
    g->abandonSavedRun();
    std::vector<fs::path> replays;
    for (const auto& entry : fs::directory_iterator(game::replayFolderPath())) replays.push_back(entry.path());
    ASSERT_EQ(replays.size(), 1u);

    auto viewer = std::make_unique<Game>();
    viewer->replays.quitAfterReplay = true;
    testsupport::LogCapture log;
    ASSERT_TRUE(viewer->openReplay(replays[0].string()));
    for (int i = 0; i < static_cast<int>(steps) + 100 && !viewer->replays.replayPlayer.ended; ++i)
        viewer->fixedStep(kDt, viewer->commandLatch.input);
    viewer->frameUpdate(viewer->commandLatch.input, kDt);
    const std::string verdict =
        "Powtorka: wynik testu: zgodna (krok " + std::to_string(steps) + " z " + std::to_string(steps) + ")";
    EXPECT_EQ(log.count(verdict), 1) << verdict;
}

// Hero 0 walks toward a point by its command alone (the camera turns to it, the stick forward),
// so that a re-simulation of the recording walks the same way.
void walkToward(Game& g, glm::vec2 target) {
    const glm::vec2 d = target - g.sim.heroes[0].position;
    g.frameState.heroCameras[0].yaw = engine::detAtan2(d.x, -d.y);
    g.commandLatch.input.move = {0.0f, 1.0f};
    g.fixedStep(kDt, g.commandLatch.input);
}

// Rounds the square's middle, into line with the exit portal and through it onto stage 1 (for
// half a minute at most); afterStep, when given, sees the game after every step.
void walkOutOfTheTown(Game& g, const std::function<void()>& afterStep = {}) {
    for (int i = 0; i < 60 * 30 && g.sim.world.inTown; ++i) {
        const glm::vec2 at = g.sim.heroes[0].position;
        const glm::vec2 target = at.y > -5.5f                            ? glm::vec2(3.0f, -6.5f)
                                 : at.y > -8.5f && std::abs(at.x) > 0.6f ? glm::vec2(0.0f, -9.0f)
                                                                         : glm::vec2(0.0f, -16.0f);
        walkToward(g, target);
        if (afterStep) afterStep();
    }
}

// A run started in the town whose hero changed class at the fountain before the first stage:
// while it is re-simulated its own save exists, and the change must happen again all the same.
TEST_F(RunSaveResume, ATownRunThatChangedClassAtTheFountainResumesToTheSavedHash) {
    auto original = std::make_unique<Game>();
    original->sim.requestedSeed = 8080;
    original->menus.menuHeroClass[0] = 0;
    original->startTownRun();
    ASSERT_TRUE(original->runSaveState.runSavable);
    for (int i = 0; i < 20; ++i) original->fixedStep(kDt, original->commandLatch.input);
    original->requestHeroChange(0, 3);
    original->fixedStep(kDt, original->commandLatch.input);
    ASSERT_EQ(original->sim.heroes[0].heroClass, 3);

    walkOutOfTheTown(*original);
    ASSERT_FALSE(original->sim.world.inTown) << "the hero did not reach the exit portal";
    ASSERT_EQ(original->sim.world.stage, 1);
    play(*original, 0, 600);
    ASSERT_FALSE(original->menus.runEnded);
    ASSERT_EQ(original->sim.heroes[0].heroClass, 3);
    const std::uint32_t savedHash = original->stateHash();
    ASSERT_TRUE(original->saveRun());

    testsupport::LogCapture log;
    auto resumed = resumeInNewGame();
    ASSERT_FALSE(resumed->runSaveState.resuming);
    EXPECT_TRUE(log.containsPrefix("Zapis wyprawy: wznowiona zgodnie (krok "));
    EXPECT_EQ(resumed->stateHash(), savedHash);
    EXPECT_EQ(resumed->sim.heroes[0].heroClass, 3);
    EXPECT_TRUE(resumed->runSaveState.runSavable);
    EXPECT_TRUE(fs::exists(runSavePath(*resumed))) << "the run goes on from its save";
}

// A choice's mark on hero 0: its class, and what the picked card raises.
int cardMark(const Game& g, game::LevelUpOffer card) {
    const game::HeroState& hero = g.sim.heroes[0];
    switch (card.kind) {
        case game::level_up::NewWeapon:
        case game::level_up::WeaponLevel: return hero.weapons[card.index].level;
        case game::level_up::Evolution: return hero.weapons[card.index].evolved ? 1 : 0;
        case game::level_up::StatUpgrade: return hero.stats[card.index];
        default: return -1;
    }
}

// A run watched between fixed steps: the state hash at each step count seen, and the first step
// count at which the new class and the picked card had acted.
struct ChoiceTrace {
    std::map<std::uint32_t, std::uint32_t> hashAt;
    std::uint32_t classSeen = 0;
    std::uint32_t cardSeen = 0;

    void watch(const Game& g, std::uint32_t steps, std::uint8_t newClass, game::LevelUpOffer card, int cardBefore) {
        hashAt[steps] = g.stateHash();
        if (classSeen == 0 && g.sim.heroes[0].heroClass == newClass) classSeen = steps;
        if (cardSeen == 0 && cardMark(g, card) > cardBefore) cardSeen = steps;
    }
};

// The step counts at which a playback was watched must show the state the run had at each, and
// each choice first at the first of them at or after the step the run saw it: a choice made one
// step early or late anywhere in between changes the hash of every later count.
void expectSameChoiceSteps(const ChoiceTrace& run, const ChoiceTrace& playback, const char* what) {
    ASSERT_FALSE(playback.hashAt.empty()) << what;
    for (const auto& [steps, hash] : playback.hashAt) {
        const auto original = run.hashAt.find(steps);
        if (original == run.hashAt.end()) continue;  // a count the run passed while the cards were open
        EXPECT_EQ(hash, original->second) << what << ": step " << steps;
    }
    const auto firstAtOrAfter = [&playback](std::uint32_t step) {
        const auto at = playback.hashAt.lower_bound(step);
        return at == playback.hashAt.end() ? 0u : at->first;
    };
    EXPECT_EQ(playback.classSeen, firstAtOrAfter(run.classSeen)) << what;
    EXPECT_EQ(playback.cardSeen, firstAtOrAfter(run.cardSeen)) << what;
}

// A solo town run changes class at the fountain and later picks a card at the card screen, each
// at a step the test knows; its replay at 8x and its resume from a save make each at that step.
TEST_F(RunSaveResume, AClassChangeAndACardPickActAtTheSameStepInTheRunItsReplayAndItsResume) {
    constexpr std::uint8_t kNewClass = 2;
    auto original = std::make_unique<Game>();
    original->sim.requestedSeed = 8080;
    original->menus.menuHeroClass[0] = 0;
    original->startTownRun();
    const auto steps = [&original] { return original->replays.replayRecorder.stepCounter; };
    ChoiceTrace run;
    game::LevelUpOffer card{game::level_up::StatUpgrade, 0};
    int cardBefore = 1 << 30;
    const auto step = [&] {
        original->fixedStep(kDt, original->commandLatch.input);
        run.watch(*original, steps(), kNewClass, card, cardBefore);
    };

    for (int i = 0; i < 20; ++i) step();
    const std::uint32_t classAsked = steps();
    original->requestHeroChange(0, kNewClass);
    step();
    ASSERT_EQ(run.classSeen, classAsked + 1) << "the change acts in the step after the request";

    // Out of the town by its exit portal, onto stage 1, to the first card screen.
    walkOutOfTheTown(*original, [&] { run.watch(*original, steps(), kNewClass, card, cardBefore); });
    ASSERT_FALSE(original->sim.world.inTown) << "the hero did not reach the exit portal";
    for (int i = 0; i < 6000 && !original->sim.levelUp.levelUpOffers[0].open; ++i) {
        feedScript(*original, i);
        step();
    }
    const game::LevelUpOffers& offers = original->sim.levelUp.levelUpOffers[0];
    ASSERT_TRUE(offers.open) << "no card screen on stage 1";
    int pick = -1;
    // A new weapon is left out: the class the hero began with may have owned it.
    for (int i = 0; i < offers.count && pick < 0; ++i) {
        card = offers.offers[i];
        if (card.kind != game::level_up::NewWeapon && cardMark(*original, card) >= 0) pick = i;
    }
    ASSERT_GE(pick, 0) << "no card that raises a weapon level or a stat";
    cardBefore = cardMark(*original, card);
    const std::uint32_t cardPicked = steps();
    game::handOverCardPick(*original, 0, pick);  // the card screen's own way
    ASSERT_FALSE(original->sim.levelUp.levelUpOffers[0].open);
    for (int i = 0; i < 300; ++i) {
        feedScript(*original, i);
        testsupport::takeFirstCards(*original);
        step();
    }
    ASSERT_EQ(run.cardSeen, cardPicked + 1) << "a solo pick acts in the next step, as the change did";
    ASSERT_FALSE(original->menus.runEnded);
    const std::uint32_t savedHash = original->stateHash();
    ASSERT_TRUE(original->saveRun());

    // The resume, watched between its batches of re-simulated steps.
    ChoiceTrace resumedTrace;
    auto resumed = resumeInNewGame(2000, [&](const Game& g) {
        const game::ReplayPlayer& player = g.replays.replayPlayer;
        const std::uint32_t at = player.playing ? player.stepCounter : g.replays.replayRecorder.stepCounter;
        resumedTrace.watch(g, at, kNewClass, card, cardBefore);
    });
    ASSERT_FALSE(resumed->runSaveState.resuming);
    EXPECT_EQ(resumed->stateHash(), savedHash);
    expectSameChoiceSteps(run, resumedTrace, "resume");

    // The replay at 8x, watched between its fixed steps.
    const game::FinishedRecording done = game::takeFinishedRecording(*original);
    ChoiceTrace replayTrace;
    auto replay = std::make_unique<Game>();
    ASSERT_TRUE(startPlayback(*replay, done.setup, done.stream));
    replay->replays.replayPlayer.speed = 8;
    for (int frame = 0; frame < 2000 && !replay->replays.replayPlayer.ended; ++frame) {
        replay->fixedStep(kDt, replay->commandLatch.input);
        replayTrace.watch(*replay, replay->replays.replayPlayer.stepCounter, kNewClass, card, cardBefore);
    }
    EXPECT_FALSE(replay->replays.replayPlayer.desynchronised) << replay->replays.replayPlayer.desyncReason;
    expectSameChoiceSteps(run, replayTrace, "replay at 8x");
}

TEST_F(RunSaveResume, ASaveOfNoStepsFinishesAtOnce) {
    auto original = std::make_unique<Game>();
    original->sim.requestedSeed = 99;
    original->startRun();
    ASSERT_TRUE(original->saveRun());
    EXPECT_EQ(original->replays.replayRecorder.stepCounter, 0u);

    auto g = std::make_unique<Game>();
    g->setScreen(Screen::Title);
    ASSERT_TRUE(g->resumeSavedRun());
    EXPECT_FALSE(g->runSaveState.resuming);
    EXPECT_EQ(g->stateHash(), original->stateHash());
    EXPECT_TRUE(g->runSaveState.runSavable);
}

// A save whose replay id is refused as unsafe resumes under the report's own key: the report of
// the continued run is never a file named ".json", which nothing would send or remove.
TEST_F(RunSaveResume, ASaveWithARefusedReplayIdKeepsTheReportsOwnKey) {
    auto original = std::make_unique<Game>();
    original->sim.requestedSeed = 99;
    original->startRun();
    ASSERT_TRUE(original->saveRun());
    original.reset();

    const fs::path path = preferences.gameFolder() / "wyprawa_zapis.bin";
    std::vector<std::uint8_t> bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    game::RunSave save;
    game::parseRunSave(bytes, game::kGameVersion, save);
    ASSERT_FALSE(save.corrupt);
    game::RunSetup setup = save.setup;
    setup.replayId = "../../zly";
    const auto tampered = game::buildRunSaveBytes(
        setup, save.stream, {save.steps, save.stateHash, save.heroLevel, save.dogLevel, save.dogXp});
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(tampered.data()), static_cast<std::streamsize>(tampered.size()));

    auto g = resumeInNewGame();
    ASSERT_FALSE(g->runSaveState.resuming);
    ASSERT_TRUE(g->telemetry.run.open);
    const std::string key = g->telemetry.run.runKey;
    EXPECT_EQ(key.size(), 16u) << key;
    g->endRun();
    const fs::path reports = game::telemetryFolderPath();
    EXPECT_TRUE(fs::exists(reports / (key + ".json")));
    EXPECT_FALSE(fs::exists(reports / ".json"));
}

TEST_F(RunSaveResume, AResumeThatEndsOnAnotherHashAbandonsTheRunWithItsExperience) {
    auto original = std::make_unique<Game>();
    original->sim.requestedSeed = 7;
    original->startRun();
    play(*original, 0, 400);
    ASSERT_TRUE(original->saveRun());
    original.reset();

    // The trailer's hash no longer matches the run.
    const fs::path path = preferences.gameFolder() / "wyprawa_zapis.bin";
    std::vector<char> bytes = readFileBytes(path);
    bytes[bytes.size() - 24] ^= 1;
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

    testsupport::LogCapture log;
    auto g = resumeInNewGame();
    EXPECT_FALSE(g->runSaveState.resuming);
    EXPECT_TRUE(log.containsPrefix("Zapis wyprawy: ROZJECHANY przy wznowieniu (suma "));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(g->screen, Screen::Title);
    EXPECT_FALSE(g->runSaveState.runSavable);
    EXPECT_FALSE(g->replays.replayRecorder.recording);
    EXPECT_EQ(g->progress.runs, 1);  // abandoned: counted, with the experience of stage 1
    EXPECT_FALSE(g->sim.heroes[1].joined);
    EXPECT_EQ(g->runSaveState.runSaveMessage,
              engine::tr("Zapis wyprawy nie zgadza się z grą (rozjechanie) i nie da się go wznowić. Wyprawa została "
                         "porzucona, doświadczenie postaci za postęp przyznane."));
}

}  // namespace
