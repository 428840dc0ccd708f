// The fixed simulation step. Lockstep peers, replays and resumed runs re-simulate the same steps
// and compare state hashes, so every update runs here in one fixed order, draws only from the
// run streams and uses only the deterministic mathematics. Nothing in the step reads the wall
// clock except the timing statistics, which never feed back into the simulation.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>

#include <SDL3/SDL_timer.h>

#include "game/combat/weapon_objects.h"
#include "game/core/core_helpers.h"
#include "game/core/game.h"
#include "game/core/step_commands.h"
#include "game/records/replay_stream.h"

namespace game {
namespace {

constexpr float kCorpseLifetime = 1.4f;    // seconds a body lies on the ground
constexpr float kRespawnAfterJump = 1.5f;  // a downed hero may come back by jumping from here on
constexpr float kRespawnAlone = 12.0f;     // ...and comes back by itself at this point
constexpr float kWalkableClearance = 4.0f;
constexpr int kMaxReplaySpeed = 8;

// Times the simulated part of a step and folds it into the statistics on every way out.
struct SimTimeScope {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    float& average;
    float& total;

    SimTimeScope(float& averageMs, float& totalMs) : average(averageMs), total(totalMs) {}
    SimTimeScope(const SimTimeScope&) = delete;
    SimTimeScope& operator=(const SimTimeScope&) = delete;
    ~SimTimeScope() {
        const auto elapsed = std::chrono::steady_clock::now() - start;
        const float ms =
            static_cast<float>(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()) / 1000000.0f;
        average = 0.9f * average + 0.1f * ms;
        total += ms;
    }
};

float countDown(float value, float dt) { return std::max(0.0f, value - dt); }

}  // namespace

void Game::fixedStep(float dt, engine::Input&) {
    if (netSession.netMode == NetMode::None || screen != Screen::InRun) netSession.stopStepping = false;
    // A saved run being re-simulated runs its own bounded batch of steps instead.
    if (runSaveState.resuming) {
        fastForwardResume();
        releaseNetSends();
        return;
    }

    // The autotest's frame statistics read the step's wall time (never the simulation).
    const std::uint64_t stepStart = SDL_GetTicksNS();
    tick(dt);

    if (replays.replayPlayer.playing) {
        const int speed = std::clamp(replays.replayPlayer.speed, 1, kMaxReplaySpeed);
        for (int i = 1; i < speed; ++i) tick(dt);
    } else if (!netSession.stopStepping && screen == Screen::InRun && canCatchUp()) {
        // A peer that fell behind the others gains one step now and then.
        netSession.catchUpSteps += 1;
        tick(dt);
    }
    stepTimeMsSum += static_cast<double>(SDL_GetTicksNS() - stepStart) / 1e6;
    // The network update's packets wait for the frame's lockstep step; a step that was not
    // reached leaves them waiting no longer.
    releaseNetSends();
}

void Game::tick(float dt) {
    if (screen != Screen::InRun) return;

    // A local replay first takes the records that fall between steps (card picks, joins, its
    // end); a recorded network run plays through the lockstep path below.
    if (replays.replayPlayer.playing && netSession.netMode == NetMode::None) {
        if (replays.replayPlayer.ended || replays.replayPlayer.paused) return;
        playReplayCommands();
        if (replays.replayPlayer.ended) return;
        // A choice still open here has no pick in the recording (every pick of the recorded run
        // lies before the next step's records), so the replay cannot go on: without this a
        // diverged replay would wait for that card for ever.
        if (sim.simMode == SimMode::LevelUpChoice) {
            replayWaitsForMissingCard(*this);
            return;
        }
    }

    if (netSession.netMode != NetMode::None) {
        // The step runs only with every taking-part player's command of it.
        if (!stepLockstep(sampleOwnCommands(*this))) return;
        replayTick();
        // A player who left is marked in his commands; from this step nothing waits for him.
        takeDepartures(*this);
        if (sim.simMode == SimMode::LevelUpChoice) {
            // The world stays frozen while every player's card arrives as a command, applied in
            // player order.
            for (int j = 0; j < kHeroSlots; ++j) {
                const int choice = static_cast<std::int8_t>(sim.stepInputs[j].extra);
                const LevelUpOffers& offers = sim.levelUp.levelUpOffers[j];
                if (!offers.open || choice < 0 || choice >= offers.count) continue;
                if (j == netSession.localSlot) netSession.cardPickPending = false;
                applyLevelUpChoice(j, &offers.offers[choice]);
            }
            return;
        }
    } else if (sim.simMode == SimMode::LevelUpChoice || sim.simMode == SimMode::Paused) {
        return;
    } else {
        replayTick();
    }

    if (sim.hitStop > 0.0f) {
        sim.hitStop -= dt;
        return;
    }

    SimTimeScope timing(simTimeAvg, simTimeTotal);

    // Bodies age; an expired one is replaced by the last, which is aged at the same index.
    for (std::size_t i = 0; i < sim.corpses.size();) {
        sim.corpses[i].age += dt;
        if (sim.corpses[i].age > kCorpseLifetime) {
            sim.corpses[i] = sim.corpses.back();
            sim.corpses.pop_back();
        } else {
            ++i;
        }
    }
    ageCombatEffects(dt);

    for (HeroState& hero : sim.heroes)
        if (hero.down) hero.downTime += dt;

    if (sim.simMode == SimMode::RunOver) return;

    // A boss intro plays alone: the clocks stand, only the notice fades.
    const bool introPlays = sim.boss.bossIntro.active && !sim.world.inTown;
    if (introPlays) {
        frameState.noticeTimer = countDown(frameState.noticeTimer, dt);
    } else {
        if (!sim.world.inTown && !sim.boss.bossIntro.active) {
            sim.runTime += dt;
            sim.drops.extraLifeClock += dt;
        }
        frameState.noticeTimer = countDown(frameState.noticeTimer, dt);
        frameState.gemComboWindow = countDown(frameState.gemComboWindow, dt);
        frameState.gemChimeInterval = countDown(frameState.gemChimeInterval, dt);
        frameState.coinSoundTimer = countDown(frameState.coinSoundTimer, dt);
        revealFog();
        for (HeroState& hero : sim.heroes) hero.goldFlash = countDown(hero.goldFlash, dt);
    }

    // The heroes act from here on, on the commands of this step (the autotest's bot steers by the
    // clocks and the fog just advanced).
    gatherStepCommands(*this);
    if (introPlays) {
        stepBossIntro(dt);
        return;
    }

    for (int j = 0; j < kHeroSlots; ++j) {
        const InputCommand& command = sim.stepInputs[j];
        HeroState& hero = sim.heroes[j];
        if (!hero.joined) continue;

        moveHero(j, command, dt);

        if (sim.world.terrain.islandMode == 0) {
            const glm::vec2 moved = hero.position;
            keepInWalkable(hero.position, kWalkableClearance);
            if (hero.position != moved) {
                // Pushed back to land: only the outward part of the velocity (seen from the world
                // origin) goes, so the hero slides on along the coast.
                const float length = std::sqrt(moved.x * moved.x + moved.y * moved.y);
                if (length > 0.0f) {
                    const glm::vec2 n = moved / length;
                    const float outward = std::max(0.0f, hero.velocity.x * n.x + hero.velocity.y * n.y);
                    hero.velocity -= outward * n;
                }
            }
        }

        hero.abilityCooldown = countDown(hero.abilityCooldown, dt);
        hero.furyTime = countDown(hero.furyTime, dt);
        hero.slowTime = countDown(hero.slowTime, dt);
        if (command.pressed(CommandButton::Ability) && !hero.down && hero.abilityCooldown <= 0.0f)
            useClassAbility(*this, j);
    }

    if (sim.simMode != SimMode::RunOver) {
        for (int j = 0; j < kHeroSlots; ++j) {
            HeroState& hero = sim.heroes[j];
            // A fallen hero with a life to spare comes back (not the one of a player who left).
            if (!mayBeStoodUp(hero) || !hero.down || hero.lives < 1) continue;
            hero.respawnPoint = respawnPoint(*this, j);
            const bool jumped = sim.stepInputs[j].pressed(CommandButton::JumpPressed);
            if (hero.downTime >= kRespawnAfterJump && (jumped || hero.downTime >= kRespawnAlone)) respawnHero(*this, j);
        }
    }
    telemetry.sample();

    if (sim.world.inTown) {
        townTick(dt);
        applyHeroChangeCommands();
        updateTeleporter(*this, dt);
        updatePortalTransition(dt);
        updatePets(dt);
        maybeOpenLevelUpChoice(*this, dt);
        return;
    }

    // The stage's updates: the director (with the world events), the horde, the boss hazards and
    // the enemy projectiles.
    updateSpawnDirector(dt);
    updateEnemies(dt);
    updateBossHazards(dt);
    updateEnemyProjectiles(dt);
    if (sim.simMode == SimMode::RunOver) return;
    // Each living hero's weapons, credited to that hero; then the heroes' passives, the
    // projectiles, the fire zones, the weapon objects and the ground zones.
    for (int j = 0; j < kHeroSlots; ++j) {
        if (!sim.heroes[j].joined || sim.heroes[j].down) continue;
        sim.attackingHero = j;
        updateHeroWeapons(sim.heroes[j], dt);
    }
    updateHeroPassives(*this, dt);  // ends with the pending blasts
    updatePlayerProjectiles(dt);
    updateFireZones(dt);
    updateWeaponObjects(dt);
    updateGroundZonesAndShieldBlocks(dt);
    sim.attackingHero = -1;
    updatePets(dt);
    updateShrines(dt);
    updateWorldObjects(dt);
    updateTeleporter(*this, dt);
    updateGates();
    updatePortalTransition(dt);
    if (sim.simMode == SimMode::RunOver) return;
    updateExtraLives(sim.drops, sim.heroes, sim.lifeRng);
    updatePickups(*this, dt);
    // The dead leave the list here, after everything that may kill them and before the crystals
    // they drop are moved.
    removeDeadEnemies();
    updateXpGems(*this, dt);
    maybeOpenLevelUpChoice(*this, dt);
}

}  // namespace game
