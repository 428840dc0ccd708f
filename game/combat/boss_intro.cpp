// The boss intro's step. It is part of the simulation: it reads every hero's command of the step
// (so replays and co-op peers stay in step), freezes the heroes, lets a player skip it, sounds the
// roar, starts the arena and walks the horde out to its ring while the boss rises.
#include "game/combat/boss_intro.h"

#include <algorithm>
#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/audio/sound_tables.h"
#include "game/combat/combat_helpers.h"
#include "game/combat/enemy.h"
#include "game/combat/enemy_table.h"
#include "game/core/game.h"

namespace game {
namespace {

// Runs the boss intro on one clock, bossIntro.time: startBossIntro resets it, and stepBossIntro
// advances it and fires each cue on the step that crosses its time. A skip only moves that clock
// forward, before the cues are tested, so cues it jumps over still fire. The rise offsets are
// computed from the clock and from riseTimer, without changing any state.
constexpr float kRoarTime = 2.0f;
constexpr float kRiseStart = 0.3f;  // the horn sounds and the boss starts to rise
constexpr float kRiseEnd = 1.9f;

const EnemyState* findBoss(const std::vector<EnemyState>& enemies, std::int32_t bossId) {
    // Id 0 stands for no boss, so it must not be compared with the enemies. The pointer returned
    // points into the vector and lasts only until that reallocates or moves its elements.
    if (bossId == 0) return nullptr;
    for (const EnemyState& e : enemies)
        if (e.id == bossId) return &e;
    return nullptr;
}

}  // namespace

BossIntroTitle bossIntroTitle(std::uint8_t kind, bool finalStage) {
    // The final stage is tested first, so there the kind does not matter; elsewhere any kind but
    // LordOfAshes gets the necromancer's title.
    if (finalStage) return {"Król Nekromantów", "Pan Ostatniej Nocy"};
    if (kind == static_cast<std::uint8_t>(EnemyKind::LordOfAshes))
        return {"Władca Popiołów", "Pan Spalonego Pogranicza"};
    return {"Nekromanta", "Wskrzesiciel Umarłych"};
}

const EnemyState* findBossEnemy(const Game& game) { return findBoss(game.sim.enemies, game.sim.boss.bossId); }

EnemyState* findBossEnemy(Game& game) {
    // The cast only takes off the const that findBoss adds; the game passed in here is itself
    // mutable.
    return const_cast<EnemyState*>(findBoss(game.sim.enemies, game.sim.boss.bossId));
}

// The clamp lets callers pass raw times: the camera's t - 4.6 gives 0 until 4.6 s. In between, x =
// 0.25 gives 0.156.
float bossIntroEase(float x) {
    const float c = std::clamp(x, 0.0f, 1.0f);
    return c * c * (3.0f - 2.0f * c);
}

// viewChosen is not reset here; bossIntroCamera clears it when called while no intro is active.
void startBossIntro(Game& game) {
    game.sim.boss.bossIntro.active = 1;
    game.sim.boss.bossIntro.time = 0.0f;
    if (game.testSwitches.autotest) game.runStats.bossIntros += 1;
}

void Game::stepBossIntro(float dt) {
    const float t0 = sim.boss.bossIntro.time;
    sim.boss.bossIntro.time += dt;

    for (int j = 0; j < kHeroSlots; ++j) {
        // The step gathered every hero's command before the intro plays.
        const InputCommand& command = sim.stepInputs[j];
        HeroState& hero = sim.heroes[j];
        // Previous and current values are made equal and the velocity zero, so nothing is left
        // over from the last movement.
        hero.prevPosition = hero.position;
        hero.prevHeight = hero.height;
        hero.velocity = glm::vec2(0.0f, 0.0f);
        const bool skipPressed = command.pressed(CommandButton::JumpPressed) || command.pressed(CommandButton::Use);
        if (hero.joined && !hero.down && sim.boss.bossIntro.time > kBossIntroSkipFrom &&
            sim.boss.bossIntro.time < kBossIntroSkipTo && skipPressed) {
            // This also fails the strict test against kBossIntroSkipTo for the heroes after this
            // one, so one step counts one skip.
            sim.boss.bossIntro.time = kBossIntroSkipTo;
            if (testSwitches.autotest) runStats.introsSkipped += 1;
            // The autotest leaves every second intro unskipped, with its bot.
        }
    }

    const EnemyState* boss = findBossEnemy(*this);
    // With the boss gone the intro ends at once, before the cues and the arena.
    if (boss == nullptr) {
        sim.boss.bossIntro.active = 0;
        return;
    }
    const EnemyKindInfo& info = enemyKindInfo(boss->kind);
    const glm::vec2 at = boss->position;
    const float ground = groundHeight(at);

    if (t0 < kRiseStart && sim.boss.bossIntro.time >= kRiseStart) {
        addCameraShake(-1, 0.55f);
        playSfxAt(engine::SfxId::Horde, at.x, at.y, 0.7f, 0.0f);
    }
    if (sim.boss.bossIntro.time > kRiseStart && sim.boss.bossIntro.time < kRiseEnd)
        spawnParticles({at.x, ground + boss->height + 0.3f, at.y}, 3, {0.22f, 0.18f, 0.25f}, 4.5f, 0.35f);
    // A skip at 0.9 s leaves t0 below 2 and the time at 5, so the roar, shake and music still
    // come, once.
    if (t0 < kRoarTime && sim.boss.bossIntro.time >= kRoarTime) {
        playSfx(engine::SfxId::BossRoar, 1.0f, 1.0f);
        addCameraShake(-1, 0.95f);
        requestMusic(bossMusicCategory(), 1.0f);
        const glm::vec3 tint{info.tint[0] * 0.6f, info.tint[1] * 0.6f, info.tint[2] * 0.6f};
        spawnParticles({at.x, ground + 2.5f, at.y}, 30, tint, 9.0f, 0.3f);
    }

    // A zero dt lets the arena start if it is due but returns before its clock moves. This call
    // therefore uses up none of the gathering time.
    updateBossArena(*this, 0.0f);

    const std::int32_t bossIdNow = sim.boss.bossId;
    for (EnemyState& e : sim.enemies) {
        // Stored before the walk below, so the pair spans this step's movement. Where no arena is
        // active keepOutOfBossArena returns false and the horde stands still.
        e.prevPosition = e.position;
        e.prevHeight = e.height;
        if (e.id != bossIdNow && keepOutOfBossArena(*this, e, dt)) keepInWalkable(e.position, 3.0f);
    }

    if (sim.boss.bossIntro.time >= kBossIntroLength) sim.boss.bossIntro.active = 0;
}

float bossIntroRiseOffset(const Game& game, const EnemyState& enemy) {
    if (!game.sim.boss.bossIntro.active || game.sim.boss.bossId == 0 || enemy.id != game.sim.boss.bossId) return 0.0f;
    // 1.6 is kRiseEnd minus kRiseStart; change them together. A boss 3 m high is 3.6 m down at 0.3
    // s, 1.8 m at 1.1 s and level from 1.9 s.
    const float x = std::clamp((game.sim.boss.bossIntro.time - kRiseStart) / 1.6f, 0.0f, 1.0f);
    return -(1.0f - x * x * (3.0f - 2.0f * x)) * (enemyKindInfo(enemy.kind).height + 0.6f);
}

float Game::enemyRiseOffset(const EnemyState& enemy) const {
    // Linear, unlike the boss's eased rise, and it takes precedence over it. An enemy 1.8 m high
    // starts 2.1 m down and is at 1.05 m when 0.35 s remain.
    if (enemy.riseTimer > 0.0f) return -(enemyKindInfo(enemy.kind).height + 0.3f) * enemy.riseTimer / 0.7f;
    return bossIntroRiseOffset(*this, enemy);
}

}  // namespace game
