#pragma once
// The spawn director's small shared rules: the spawn pass period, picking a spawn slot by the
// difficulty's slot weights; whether the boss arena holds the fight is bossArenaRunning.
#include <cstdint>

#include "game/combat/boss_arena.h"

namespace game {

class Game;

// Seconds between two passes of the director (cull, distant packs, graves, groups).
inline constexpr float kSpawnPassPeriod = 0.25f;

// A full turn, 2 pi, as the simulation writes it in float.
inline constexpr float kTwoPi = 6.2831855f;

// The slot of f = u x (sum of the first count weights): the first slot whose weight exceeds what
// is left of f after the earlier weights are taken off; slot 0 when none does (rounding at the
// top end).
inline int chooseSpawnSlot(const float* weights, int count, float f) {
    for (int k = 0; k < count; ++k) {
        if (f < weights[k]) return k;
        f -= weights[k];
    }
    return 0;
}

}  // namespace game
