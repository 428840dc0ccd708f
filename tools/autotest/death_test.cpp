// The mass-death test: a horde around invulnerable, unarmed heroes dies all at once every few
// seconds; the frames right after each burst are set against the calm ones, and the report is
// written to "test_smierci.txt" before the program ends.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/files/screenshot.h"
#include "game/core/game.h"
#include "game/records/progress.h"
#include "tools/autotest/perf_stats.h"
#include "tools/autotest/test_tools.h"

namespace game {
namespace {

constexpr int kDeathBursts = 8;
constexpr float kDeathSettleSeconds = 4.0f;  // no samples and no burst before
constexpr float kFirstBurstAt = 5.0f;
constexpr float kBurstEvery = 4.0f;
constexpr float kAfterDeathSeconds = 1.5f;
constexpr float kCalmAfterSeconds = 3.0f;
constexpr std::size_t kCorpseLimit = 150;
constexpr std::size_t kDeathReportBytes = 2048;

enum DeathSample { kFrame = 0, kSimulation = 1, kDrawing = 2, kTriangles = 3 };

}  // namespace

// A measuring run must not change the player's progress file.
void TestTools::startDeathTest(std::int32_t enemyCount) {
    game.testSwitches.deathTest = true;
    // The drawing's time includes its wait for the GPU: the render pass waits at the end of each
    // frame. (The split into submit and wait times is the performance test's, not this one's.)
    game.testSwitches.finishEachFrame = true;
    deathTest.enemyCount = std::clamp(enemyCount, 50, 5000);
    setProgressSaveEnabled(false);
}

void TestTools::deathTestFrame(float dt) {
    DeathTestState& t = deathTest;
    if (!t.started) {
        t.started = 1;
        unlockFrameRate(game);
        game.startRun();
        game.heroesInvulnerable = true;
        game.stressMode = true;
        game.stressEnemyCount = t.enemyCount;
        return;
    }
    if (game.screen != Screen::InRun || game.quitRequest) return;

    for (HeroState& hero : game.sim.heroes) {
        for (WeaponSlot& slot : hero.weapons) slot.level = 0;
        hero.pendingLevelUps = 0;
    }
    game.sim.simMode = SimMode::Running;

    if (t.testTime > kDeathSettleSeconds) {
        std::vector<float>* lists = nullptr;
        if (t.phaseTime < kAfterDeathSeconds)
            lists = t.afterDeath;
        else if (t.phaseTime > kCalmAfterSeconds || t.bursts == 0)
            lists = t.calm;
        if (lists) {
            lists[kFrame].push_back(dt * 1000.0f);
            lists[kSimulation].push_back(t.lastSimMs);
            lists[kDrawing].push_back(t.lastRenderMs);
            lists[kTriangles].push_back(static_cast<float>(game.frameState.trianglesDrawn));
        }
    }
    t.lastSimMs = game.simTimeTotal;
    t.lastRenderMs = game.frameState.renderMs;
    game.simTimeTotal = 0.0f;

    t.testTime += dt;
    t.phaseTime += dt;
    const bool firstDue = t.bursts == 0 && t.testTime > kFirstBurstAt;
    if (t.testTime > kDeathSettleSeconds && (firstDue || (t.bursts > 0 && t.phaseTime >= kBurstEvery))) {
        if (t.bursts >= kDeathBursts) {
            finishDeathTest();
            return;
        }
        t.bursts += 1;
        t.phaseTime = 0.0f;
        // All of them die in the next step, with their bodies and ragdolls as in play.
        for (EnemyState& enemy : game.sim.enemies) {
            enemy.hp = 0.0f;
            enemy.lastHitter = 0;
        }
    }
    t.mostBodies = std::max(t.mostBodies, game.sim.corpses.size());
}

void TestTools::finishDeathTest() {
    const DeathTestState& t = deathTest;
    TimingSummary calm[4], after[4];
    for (int i = 0; i < 4; ++i) {
        calm[i] = timingSummary(t.calm[i]);
        after[i] = timingSummary(t.afterDeath[i]);
    }
    char text[kDeathReportBytes];
    const int head = std::snprintf(
        text, sizeof text,
        "Test masowej smierci: %d wrogow, %d rund, ciala na raz: %zu (limit %zu)\n"
        "Klatka [ms]      srednio   95%%   najgorsza\n"
        "  w spokoju      %6.2f %6.2f %6.2f\n  po smierci     %6.2f %6.2f %6.2f\n"
        "Symulacja [ms]\n  w spokoju      %6.2f %6.2f %6.2f\n  po smierci     %6.2f %6.2f %6.2f\n"
        "Rysowanie CPU+GPU [ms]\n  w spokoju      %6.2f %6.2f %6.2f\n  po smierci     %6.2f %6.2f %6.2f\n",
        t.enemyCount, kDeathBursts, t.mostBodies, kCorpseLimit, calm[kFrame].mean, calm[kFrame].percentile95,
        calm[kFrame].worst, after[kFrame].mean, after[kFrame].percentile95, after[kFrame].worst,
        calm[kSimulation].mean, calm[kSimulation].percentile95, calm[kSimulation].worst, after[kSimulation].mean,
        after[kSimulation].percentile95, after[kSimulation].worst, calm[kDrawing].mean, calm[kDrawing].percentile95,
        calm[kDrawing].worst, after[kDrawing].mean, after[kDrawing].percentile95, after[kDrawing].worst);
    const std::size_t used = head > 0 ? std::min<std::size_t>(static_cast<std::size_t>(head), sizeof text - 1) : 0;
    std::snprintf(text + used, sizeof text - used,
                  "Trojkaty wrogow i cial na klatke [tys.]\n  w spokoju      %6.0f %6.0f %6.0f\n"
                  "  po smierci     %6.0f %6.0f %6.0f\n",
                  calm[kTriangles].mean / 1000.0f, calm[kTriangles].percentile95 / 1000.0f,
                  calm[kTriangles].worst / 1000.0f, after[kTriangles].mean / 1000.0f,
                  after[kTriangles].percentile95 / 1000.0f, after[kTriangles].worst / 1000.0f);
    std::fputs(text, stdout);
    std::fflush(stdout);
    const std::string path = engine::screenshotsDir() + "test_smierci.txt";
    if (std::FILE* file = std::fopen(path.c_str(), "w")) {
        std::fputs(text, file);
        std::fclose(file);
    }
    game.quitRequest = true;
}

}  // namespace game
