#pragma once
// The spawn director's record in the current run: its pass clock and far-enemy count, the squads
// with their clocks and cover, and the graveyard risings' notice. The director's rules are in
// spawn_director.h, the squads' in squads.h.
#include <cstdint>
#include <vector>

#include "game/combat/enemy.h"
#include "game/combat/squads.h"

namespace game {

struct EnemyDirector {
    float spawnTimer = 0.0f;         // to the next spawn pass
    std::int32_t farEnemyCount = 0;  // counted far by the last cull, plus far ones added since
    float squadTimer = 0.0f;         // to the next squad pass
    float squadNoticeTimer = 8.0f;   // before another squad notice may show
    std::vector<CoverSpot> coverSpots;
    EnemySquad squads[kSquadCount];
    std::uint8_t graveNoticeShown = 0;  // the grave-rising notice was shown on this stage
};

}  // namespace game
