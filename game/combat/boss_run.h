#pragma once
// The stage boss in the current run: which enemy it is, its health at spawn, its rage, the damage
// the arena measures, its entrance and its arena. The boss code, the arena and the boss bar read it.
#include <cstdint>

#include "game/combat/boss_arena.h"
#include "game/combat/enemy.h"

namespace game {

struct BossRun {
    std::int32_t bossId = 0;
    float bossMaxHp = 1.0f;        // the boss's health at spawn
    float bossSpawnTime = 0.0f;    // runTime when the tracked boss spawned
    float bossDamageTaken = 0.0f;  // dealt to the boss before its arena scaling, since the arena's last tick
    bool bossRaged = false;
    std::int32_t bossesSpawned = 0;  // stage bosses spawned in this run
    BossIntro bossIntro;
    BossArena bossArena;
};

}  // namespace game
