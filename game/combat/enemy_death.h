#pragma once
// The small rules of a death that tests and the loot read: the gold a hero's items make of an
// amount, and the notice of a defeated stage boss. The removal, the death itself and giveGold
// are methods of the game object (enemy_death.cpp).
#include <cstdint>
#include <string>

namespace game {

struct HeroState;

// trunc((1 + 0.2 pouches + greed pacts) / (1 + gale pacts) x amount + 0.5), in float.
std::int32_t goldWithItems(const HeroState& hero, std::int32_t amount);

// The boss's title, and a second line when items were given: the item's name when exactly one
// hero got one, "every player got an item" when several did; the title alone when none did.
// Translated.
std::string bossRewardNotice(const char* title, std::int32_t granted, const char* itemName);

}  // namespace game
