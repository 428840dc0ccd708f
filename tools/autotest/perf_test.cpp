// The performance test: four fixed scenes played in the normal window, every frame measured, a
// screenshot per scene and a text report; then the program ends.
#include <algorithm>
#include <cstdio>

#include "engine/log/alloc_counter.h"
#include "game/combat/weapon_table.h"
#include "game/core/game.h"
#include "game/core/stage_flow.h"
#include "game/records/progress.h"
#include "tools/autotest/test_tools.h"

namespace game {
namespace {

// Runs four scenes in turn, one perfTestFrame call standing for one frame. The first call lifts
// the frame limits and sets up scene 0; later calls turn the figures gathered by the game into a
// sample and zero those accumulators for the next frame. When a scene's time is up its report is
// appended and the next scene set up, until finishPerfTest ends the program. startPerfTest has to
// come first, as it sets the scene length and the measuring switches.
constexpr float kWarmUpSeconds = 2.0f;
constexpr int kPerfScenes = 4;
constexpr int kPerfStage = 3;
constexpr float kPerfRunTime = 900.0f;
constexpr std::int32_t kPerfHorde = 400;
constexpr int kPerfWeapons = 6;

// Every joined hero holds the first six weapons of his class's pool at the top level, evolved.
void armHeroes(Game& game) {
    for (HeroState& hero : game.sim.heroes) {
        if (!hero.joined) continue;
        // The min keeps a class number beyond the table on its last row.
        const std::uint8_t* pool = kClassWeaponPools[std::min<int>(hero.heroClass, kHeroClassCount - 1)];
        for (int i = 0; i < kPerfWeapons; ++i) {
            WeaponSlot& slot = hero.weapons[pool[i]];
            slot.level = 5;
            slot.evolved = true;
        }
    }
}

// The strict comparison from 0 gives -1 and 0 ms when no zone took time, and the report then names
// none.
int slowestZone(const FrameZoneClock& clock, float& ms) {
    int zone = -1;
    double best = 0.0;
    for (int z = 0; z < kFrameZoneCount; ++z) {
        if (clock.frameMs[z] > best) {
            best = clock.frameMs[z];
            zone = z;
        }
    }
    ms = static_cast<float>(best);
    return zone;
}

}  // namespace

void unlockFrameRate(Game& game) {
    // Either limit would add waiting to the frame time and hide the real cost.
    game.progress.settings.vsync = false;
    game.progress.settings.fpsLimit = 0;
    game.applySettings();
}

// A measuring run must not change the player's progress file.
void TestTools::startPerfTest(float secondsPerScene) {
    game.testSwitches.perfTest = true;
    // The drawing's CPU time and GPU wait come from one wait for the GPU at the end of each
    // frame; the sections' own waits only with "--sekcje".
    game.testSwitches.gpuTiming = true;
    game.testSwitches.profilerOn = perfTest.sectionTimes != 0;
    // The lower bound of 5 s leaves 3 s of counted frames after the warm-up.
    perfTest.secondsPerScene = std::clamp(secondsPerScene, 5.0f, 120.0f);
    setProgressSaveEnabled(false);
}

void TestTools::setupPerfScene(int scene) {
    PerfTestState& t = perfTest;
    t.scene = scene;
    t.sceneTime = 0.0f;
    t.samples.clear();
    // Scene 0 switches this on, so it is cleared before every scene.
    game.stressMode = false;
    game.startRun();
    game.heroesInvulnerable = true;
    for (HeroCamera& camera : game.frameState.heroCameras) camera.yaw = 0.0f;

    if (scene == 0 || scene == 1) {
        while (game.sim.world.stage < kPerfStage) game.nextStage();
        game.sim.runTime = kPerfRunTime;
        if (scene == 0) {
            game.stressMode = true;
            game.stressEnemyCount = kPerfHorde;
        } else {
            game.spawnBoss();
        }
    } else if (scene == 2) {
        game.sim.world.stage = 0;
        game.sim.startedInTown = true;
        game.enterTown();
        return;
    } else {
        WorldState& world = game.sim.world;
        const glm::vec2 hero = game.sim.heroes[0].position;
        // Yaw 0 faces negative y, so portal and teleporter stand straight ahead, 18 and 33 units
        // off, and walking forward leads into them.
        world.exitPortalPos = hero + glm::vec2(0.0f, -18.0f);
        world.exitPortalYaw = 0.0f;
        world.teleporterPos = hero + glm::vec2(0.0f, -33.0f);
        world.teleporterHidden = false;
        world.revealTime = -1.0f;
        world.teleporterCharge = 1.0f;
        world.teleporterState = static_cast<std::uint8_t>(TeleporterState::PortalOpen);
    }
    armHeroes(game);
}

void TestTools::perfTestHeroInput(InputCommand& command) {
    const PerfTestState& t = perfTest;
    // In a 20 s scene the hero stands for 12 s, so the picture at 8 s shows the portal from a
    // fixed spot.
    const bool standing = t.scene == 3 && t.sceneTime <= 0.6f * t.secondsPerScene;
    command.moveX = 0.0f;
    command.moveY = standing ? 0.0f : 1.0f;
}

void TestTools::perfTestFrame(float dt) {
    PerfTestState& t = perfTest;
    if (!t.started) {
        t.started = 1;
        unlockFrameRate(game);
        t.lastAllocations = engine::allocationCount();
        setupPerfScene(0);
        return;
    }
    // The last scene's time stays expired, so without this a further call would append its report
    // again.
    if (game.quitRequest) return;

    FrameZoneClock& clock = game.frameState.zoneClock;
    PerfSample sample;
    sample.frameMs = dt * 1000.0f;
    sample.simMs = game.simTimeTotal;
    sample.cpuDrawMs = game.frameState.cpuSubmitMs;
    sample.gpuWaitMs = game.frameState.gpuWaitMs;
    const std::uint64_t allocations = engine::allocationCount();
    sample.allocations = static_cast<float>(allocations - t.lastAllocations);
    t.lastAllocations = allocations;
    sample.enemies = static_cast<float>(game.sim.enemies.size());
    sample.slowestZone = slowestZone(clock, sample.slowestZoneMs);
    sample.warmUp = t.sceneTime < kWarmUpSeconds ? 1 : 0;

    std::fill(std::begin(clock.frameMs), std::end(clock.frameMs), 0.0);
    // The first frame after a setup still has scene time 0 and carries the setup's allocations, so
    // it is not stored.
    if (t.sceneTime > 0.0f) t.samples.push_back(sample);
    if (sample.warmUp) {
        // Restarting the totals all through the warm-up makes them cover just the frames in
        // countedFrames.
        std::fill(std::begin(clock.totalMs), std::end(clock.totalMs), 0.0);
        t.countedFrames = 0;
    } else {
        t.countedFrames += 1;
    }
    game.simTimeTotal = 0.0f;

    if (game.screen == Screen::InRun) {
        // A level-up choice or a pause would hold the scene still while its clock runs on.
        for (HeroState& hero : game.sim.heroes) hero.pendingLevelUps = 0;
        if (game.sim.simMode == SimMode::LevelUpChoice || game.sim.simMode == SimMode::Paused)
            game.sim.simMode = SimMode::Running;
        // The walking hero turns in a circle and so stays on the stage.
        if (t.scene != 3) game.frameState.heroCameras[0].yaw += (t.scene == 2 ? 0.7f : 0.35f) * dt;
    }

    const float shotAt = (t.scene == 3 ? 0.4f : 0.5f) * t.secondsPerScene;
    // True only in the frame that crosses the mark, so each scene asks for one picture.
    if (t.sceneTime < shotAt && t.sceneTime + dt >= shotAt) {
        char name[64];
        std::snprintf(name, sizeof name, "test_wydajnosci_%d.png", t.scene + 1);
        game.screenshotRequest = name;
    }

    t.sceneTime += dt;
    if (t.sceneTime < t.secondsPerScene) return;

    // The report has to be built before the next setup, which clears the samples.
    t.report += perfSceneReport();
    if (t.scene + 1 < kPerfScenes) {
        setupPerfScene(t.scene + 1);
        return;
    }
    finishPerfTest();
}

}  // namespace game
