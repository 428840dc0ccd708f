#pragma once
// The loot of killed enemies and the item bursts: the gold they pay, and the amounts that grow
// with the stage and the run.
#include <cstddef>
#include <cstdint>

#include <glm/vec2.hpp>

#include "game/combat/combat_records.h"

namespace game {

class Game;

// Gold from loot to a hero (the nearest to the position when hero is not a joined slot) with
// the hero's gold factors; source 0 a coin of an ordinary kill, 1 a warrior's or boss's purse,
// 3 a reward.
void payGold(Game& game, std::int32_t hero, std::int32_t amount, glm::vec2 position, std::int32_t source);

// Gold of a killed boss before the gold factors: 60 on stage 1, 15 % more per later stage.
std::int32_t bossGold(std::int32_t stage);

}  // namespace game
