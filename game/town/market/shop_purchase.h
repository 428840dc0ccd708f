#pragma once
// Buying the town's goods: the reach of a hero's use button and the pact's confirmation window.
#include <cstdint>

namespace game {

// 2.6 m squared as single precision gives it: a good at exactly 2.6 m is still within reach.
inline constexpr float kShopReachSquared = 6.7599993f;
// Seconds a hero has to use a pact again to make it, after its warning.
inline constexpr float kPactConfirmSeconds = 4.0f;
// A hero whose health is this close to its maximum is not sold an islet potion.
inline constexpr float kFullHealthMargin = 0.5f;

// The cursed pacts, which need a second use to be bought.
bool isPactItem(std::int32_t item);

}  // namespace game
