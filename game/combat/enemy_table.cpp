// The difficulty curve, the spawning of one enemy, the enemy move speed and the boss health
// curve. All of it runs inside the fixed step: float arithmetic in the written order, the
// deterministic power, and the spawn stream as the only source of random numbers.
#include "game/combat/enemy_table.h"

#include <algorithm>
#include <cstdint>

#include <SDL3/SDL_log.h>

#include "engine/math/det_math.h"
#include "game/combat/combat_helpers.h"
#include "game/combat/elites.h"
#include "game/core/game.h"
#include "game/core/run_random.h"

namespace game {
namespace {

// The stage-and-clock part of the hit-point scale, shared by the difficulty and the boss curve.
float stageClockHpScale(float t, float c) {
    const float a = t / 600.0f;
    return (1.0f + t / 150.0f + a * a) * (1.0f + 0.45f * c);
}

}  // namespace

DifficultyScales Game::enemyDifficulty() const {
    const float t = sim.runTime;
    const float c = static_cast<float>(sim.world.stage - 1);
    const float m = t / 60.0f;
    DifficultyScales scales;
    scales.population = std::min((4.0f * m * m + 30.0f * m + 18.0f) * (1.0f + 0.15f * c), 700.0f);
    scales.hpScale = stageClockHpScale(t, c);
    const float b = t / 1200.0f;
    scales.damageScale = (1.0f + t / 360.0f + b * b) * (1.0f + 0.3f * c);
    if (sim.world.stage == 1) {
        // The first stage opens at 60 % damage and reaches full damage at 150 s along a smoothstep.
        const float e = std::clamp(t / 150.0f, 0.0f, 1.0f);
        scales.damageScale = scales.damageScale * (0.6f + 0.4f * e * e * (3.0f - 2.0f * e));
    }
    scales.slotWeights[0] = 1.0f;
    scales.slotWeights[1] = std::clamp((t - 45.0f) / 120.0f, 0.0f, 1.0f) * 0.8f;
    scales.slotWeights[2] = std::clamp((t - 120.0f) / 240.0f, 0.0f, 1.0f) * 0.35f;
    scales.slotWeights[3] = std::clamp((180.0f * c + t - 180.0f) / 240.0f, 0.0f, 1.0f) * 0.22f;

    // The heroes' strength: joined heroes count, down or not.
    std::int32_t n = 0;
    std::int64_t levels = 0;
    std::int64_t items = 0;
    for (const HeroState& hero : sim.heroes) {
        if (!hero.joined) continue;
        ++n;
        levels += hero.level;
        for (std::int32_t stack : hero.items) items += stack;
    }
    if (n == 0) return scales;
    const float count = static_cast<float>(n);
    const float meanLevel = static_cast<float>(levels) / count;
    const float meanItems = static_cast<float>(items) / count;
    const float o = std::min(
        (1.0f + 0.015f * std::max(0.0f, meanLevel - 12.0f)) * (1.0f + 0.015f * std::max(0.0f, meanItems)), 2.5f);
    const float x = static_cast<float>(std::max(n - 1, 0));
    scales.hpScale = scales.hpScale * ((1.0f + 0.3f * x) * o);
    scales.damageScale = scales.damageScale * ((1.0f + 0.5f * (o - 1.0f)) * (1.0f + 0.1f * x));
    return scales;
}

void Game::spawnEnemy(int kindOrSlot, glm::vec2 position) {
    if (sim.enemies.size() >= static_cast<std::size_t>(kMaxEnemies)) return;
    if (kindOrSlot < 0 || kindOrSlot >= kEnemyKindCount) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Nieznany rodzaj wroga: %d", kindOrSlot);
        return;
    }
    // A slot or a kind of either family becomes the stage's kind of that role.
    const std::uint8_t role = enemyRole(static_cast<std::uint8_t>(kindOrSlot));
    const std::uint8_t kind = sim.world.stage == 2 ? static_cast<std::uint8_t>(role + 5) : role;

    EnemyState enemy;
    keepInWalkable(position, 2.0f);
    enemy.position = position;
    enemy.prevPosition = position;
    enemy.hp = kEnemyTable[kind].hp * enemyDifficulty().hpScale;
    enemy.kind = kind;
    enemy.id = sim.nextEnemyId;
    sim.nextEnemyId += 1;
    enemy.attackTimer = 1.5f + 3.0f * randomUnit(sim.spawnRng);
    sim.enemies.push_back(enemy);
}

float enemyMoveSpeed(const Game& game, const EnemyState& enemy) {
    return eliteInfo(enemy.elite).speedFactor * enemyKindInfo(enemy.kind).speed *
           (enemy.slowTime > 0.0f ? 0.6f : 1.0f) * (1.0f + std::min(game.sim.runTime / 3000.0f, 0.2f));
}

float bossHealthScale(const Game& game) {
    // What the difficulty's hit-point scale holds beyond the stage, the clock and the party size
    // is the heroes' strength factor.
    const std::int32_t joined = game.joinedHeroCount();
    const float party = 1.0f + 0.3f * static_cast<float>(std::max(joined - 1, 0));
    const float o = game.enemyDifficulty().hpScale /
                    stageClockHpScale(game.sim.runTime, static_cast<float>(game.sim.world.stage - 1)) / party;
    std::int32_t evolved = 0;
    for (const HeroState& hero : game.sim.heroes) {
        if (!hero.joined) continue;
        for (const WeaponSlot& slot : hero.weapons)
            if (slot.evolved) ++evolved;
    }
    // Evolved weapons per joined hero; with nobody joined there are none (no division by zero).
    const float e = joined > 0 ? static_cast<float>(evolved) / static_cast<float>(joined) : 0.0f;
    return std::max(engine::detPowf(std::max(o, 1.0f), 0.85f) * (1.0f + 0.12f * e), 1.0f);
}

float squadSpeedFactor(const Game& game, const EnemyState& enemy) {
    // Recruits (255) and any value past the 24 slots belong to no squad.
    if (enemy.squad < 1 || enemy.squad > kSquadCount) return 1.0f;
    return game.sim.director.squads[enemy.squad - 1].state == static_cast<std::uint8_t>(SquadState::Charging) ? 1.2f
                                                                                                              : 1.0f;
}

}  // namespace game
