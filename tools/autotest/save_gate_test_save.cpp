// The save test ("--test-zapisu"): a run walks through a stage gate into the town, is saved there,
// resumed by re-simulation and compared with the saved state, walks back to the stage, goes on
// recording, and leaves no save behind at its end.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "game/core/game.h"
#include "game/records/progress.h"
#include "game/town/travel/portal_geometry.h"
#include "tools/autotest/save_gate_test.h"
#include "tools/autotest/test_tools.h"

namespace game {
namespace {

constexpr float kStageWait = 25.0f;  // the run plays this long before it heads for a gate
constexpr float kGateTimeout = 80.0f;
constexpr float kTownWait = 3.0f;  // in the town this long before the save
constexpr float kReturnTimeout = 30.0f;
constexpr float kAfterReturn = 8.0f;  // the run goes on this long after the return
constexpr float kRunTimeTolerance = 1e-4f;
constexpr float kNearApproach = 1.0f;  // the bot has reached the near side of the gate
constexpr const glm::vec2 kTownSquareSide{4.5f, 3.0f};

bool inPlay(const TestTools& tools) { return tools.game.screen == Screen::InRun; }
bool runOver(const TestTools& tools) { return tools.game.sim.simMode == SimMode::RunOver || tools.game.menus.runEnded; }

// The gate that holds the open gate portal to the town; -1 none.
int openGatePortalGate(const TestTools& tools) {
    const Game& game = tools.game;
    const PortalTransition& portal = game.sim.travel.portalTransition;
    if (portal.phase != static_cast<std::uint8_t>(PortalPhase::Open) ||
        portal.kind != static_cast<std::uint8_t>(TransitionKind::GateToTown))
        return -1;
    return game.gateAtTransitionPortal();
}

void stepStart(TestTools& tools) {
    Game& game = tools.game;
    AutotestState& a = tools.autotest;
    game.deleteRunSave();
    setProgressSaveEnabled(false);
    game.startRun();
    a.gateTestTarget = kGateTestNoTarget;
    a.gateTestTownMarker = -1.0f;
    const bool recording = game.replays.replayRecorder.recording;
    tools.autotestLog("Test zapisu: wyprawa seed %u, nagrywanie %s", game.sim.runSeed, recording ? "tak" : "NIE");
    if (!recording || !game.canSaveRun()) {
        tools.finishSaveGateTest(false, "wyprawa nie jest nagrywana");
        return;
    }
    enterGateTestStep(a, 1);
}

// On the stage: play a while, then walk through the gate that holds the portal to the town.
void stepToGate(TestTools& tools) {
    Game& game = tools.game;
    AutotestState& a = tools.autotest;
    tools.botPickFirstOffers();
    if (runOver(tools)) {
        tools.finishSaveGateTest(false, "bot zginal przed zapisem");
        return;
    }
    if (a.gateTestTimer > kGateTimeout) {
        tools.finishSaveGateTest(false, "bot nie doszedl do bramy");
        return;
    }
    if (a.gateTestTimer < kStageWait || game.sim.world.stageGates.empty()) return;
    const int gate = openGatePortalGate(tools);
    if (gate < 0) return;
    const glm::vec2 at = game.sim.world.stageGates[static_cast<std::size_t>(gate)].position;
    const glm::vec2 hero = game.sim.heroes[0].position;
    if (a.gateTestSide == 0.0f) a.gateTestSide = hero.y >= at.y ? 1.0f : -1.0f;
    const glm::vec2 nearSide{at.x, at.y + 4.0f * a.gateTestSide};
    const glm::vec2 d = hero - nearSide;
    if (d.x * d.x + d.y * d.y <= kNearApproach * kNearApproach) a.gateTestLatches |= kGateLatchNear;
    a.gateTestTarget =
        (a.gateTestLatches & kGateLatchNear) != 0 ? glm::vec2{at.x, at.y - 4.0f * a.gateTestSide} : nearSide;
}

// In the town: step aside, wait, remember the state and save the run.
void stepSaveInTown(TestTools& tools) {
    Game& game = tools.game;
    AutotestState& a = tools.autotest;
    // A level-up held back during the walk through the portal opens here; the save waits for a
    // running game, so the bot answers it as on the stage.
    tools.botPickFirstOffers();
    if (a.gateTestTownMarker < 0.0f) {
        a.gateTestTownMarker = a.gateTestTimer;
        a.gateTestSide = 0.0f;
        tools.autotestLog("Test zapisu: druzyna w miescie (wyprawa czeka)");
    }
    a.gateTestTarget = kTownSquareSide;
    if (a.gateTestTimer - a.gateTestTownMarker < kTownWait || game.sim.simMode != SimMode::Running) return;
    a.gateTestHash = game.stateHash();
    a.gateTestCount = game.replays.replayRecorder.stepCounter;
    a.gateTestRunTime = game.sim.runTime;
    a.gateTestKills = game.sim.kills;
    a.gateTestEnemies = game.sim.travel.runStash.enemies.size();
    if (!game.saveRunAndQuit()) {
        tools.finishSaveGateTest(false, "zapis sie nie udal");
        return;
    }
    tools.autotestLog(
        "Test zapisu: zapisano w miescie krok %u, czas %.1f s, zabici %d, wrogow na etapie %zu, suma %08x",
        a.gateTestCount, double(a.gateTestRunTime), a.gateTestKills, std::size_t(a.gateTestEnemies), a.gateTestHash);
    enterGateTestStep(a, 2);
}

void stepResume(TestTools& tools) {
    Game& game = tools.game;
    AutotestState& a = tools.autotest;
    const RunSave& save = game.runSaveState.runSave;
    if (!save.exists || !save.compatible || save.corrupt || save.steps != a.gateTestCount ||
        save.stateHash != a.gateTestHash) {
        tools.finishSaveGateTest(false, "plik zapisu nie zgadza sie z wyprawa");
        return;
    }
    if (!game.resumeSavedRun()) {
        tools.finishSaveGateTest(false, "nie udalo sie zaczac wznowienia");
        return;
    }
    enterGateTestStep(a, 3);
}

void stepCompareResumed(TestTools& tools) {
    Game& game = tools.game;
    AutotestState& a = tools.autotest;
    if (game.runSaveState.resuming) return;
    if (!inPlay(tools) || !game.replays.replayRecorder.recording) {
        tools.finishSaveGateTest(false, "wznowienie przerwane (rozjechane)");
        return;
    }
    const std::uint32_t steps = game.replays.replayRecorder.stepCounter;
    const std::size_t enemies = game.sim.travel.runStash.enemies.size();
    const bool same = steps == a.gateTestCount &&
                      std::fabs(game.sim.runTime - a.gateTestRunTime) <= kRunTimeTolerance &&
                      game.sim.kills == a.gateTestKills && game.sim.world.inTown && game.sim.travel.runWaiting != 0 &&
                      enemies == a.gateTestEnemies;
    if (!same) {
        tools.autotestLog("BLAD: po wznowieniu inny stan (krok %u/%u, czas %.2f/%.2f, zabici %d/%d, wrogow %zu/%zu)",
                          steps, a.gateTestCount, double(game.sim.runTime), double(a.gateTestRunTime), game.sim.kills,
                          a.gateTestKills, enemies, std::size_t(a.gateTestEnemies));
        tools.finishSaveGateTest(false, "stan po wznowieniu");
        return;
    }
    tools.autotestLog("Test zapisu: wznowiono krok %u, czas %.1f s, suma %08x (zgodna)", steps, double(game.sim.runTime),
                      game.stateHash());
    enterGateTestStep(a, 4);
}

// Back through the town portal, on for a while, then the run's end must take the save away.
void stepReturnAndEnd(TestTools& tools) {
    Game& game = tools.game;
    AutotestState& a = tools.autotest;
    if ((a.gateTestLatches & kGateLatchBack) == 0) {
        if (game.sim.world.inTown) {
            tools.botPickFirstOffers();
            tools.setGateTestTarget();
            if (a.gateTestTimer > kReturnTimeout)
                tools.finishSaveGateTest(false, "bot nie wrocil z miasta po wznowieniu");
            return;
        }
        a.gateTestLatches |= kGateLatchBack;
        a.gateTestTownMarker = -1.0f;
        a.gateTestTimer = 0.0f;
        a.gateTestTarget = kGateTestNoTarget;
        tools.autotestLog("Test zapisu: po wznowieniu powrot z miasta na etap %d, wrogow %zu (przed zapisem %zu)",
                          game.sim.world.stage, game.sim.enemies.size(), std::size_t(a.gateTestEnemies));
        if (game.sim.enemies.size() != a.gateTestEnemies)
            tools.autotestLog("BLAD: inna liczba wrogow po powrocie z miasta");
    }
    if (a.gateTestTimer < kAfterReturn && !runOver(tools)) return;
    if (game.replays.replayRecorder.stepCounter <= a.gateTestCount) {
        tools.finishSaveGateTest(false, "nagrywanie nie ciagnie sie po wznowieniu");
        return;
    }
    game.endRun();
    game.loadRunSave();
    if (game.runSaveState.runSave.exists) {
        tools.finishSaveGateTest(false, "zapis zostal po koncu wyprawy");
        return;
    }
    tools.finishSaveGateTest(true, "zapis, wznowienie i dalsze nagrywanie zgodne");
}

}  // namespace

void saveTestFrame(TestTools& tools, float) {
    Game& game = tools.game;
    AutotestState& a = tools.autotest;
    switch (a.gateTestStep) {
        case 0: stepStart(tools); break;
        case 1:
            if (game.sim.world.inTown && game.sim.travel.runWaiting != 0) {
                stepSaveInTown(tools);
            } else {
                stepToGate(tools);
            }
            break;
        case 2: stepResume(tools); break;
        case 3: stepCompareResumed(tools); break;
        case 4: stepReturnAndEnd(tools); break;
        default: break;
    }
}

}  // namespace game
