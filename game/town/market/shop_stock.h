#pragma once
// The town's goods, their prices and colours. Every draw comes from the run's loot stream in a fixed order,
// so all peers and replays stock the same town; every price is single-precision arithmetic in a
// fixed order, truncated towards zero (adding 0.5 first where it rounds).
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "game/town/travel/travel.h"

namespace game {

class Game;

inline constexpr std::uint8_t kShopKindItem = 0;
inline constexpr std::uint8_t kShopKindHealing = 1;
inline constexpr std::uint8_t kSquarePlace = 255;  // ShopItem::place of the square's goods
inline constexpr int kSquareGoodCount = 5;

// By price class 0..2 (common, uncommon, legendary; a cursed item is priced as class 1).
inline constexpr float kRarityFactor[3] = {1.0f, 2.2f, 5.0f};
inline constexpr float kShopMarkUp[3] = {1.8f, 1.7f, 1.5f};
// The enchanter's tower sells dearer, and a cursed item dearer still.
inline constexpr float kEnchanterPriceFactor = 1.15f;
inline constexpr float kCursedPriceFactor = 1.1f;

// The weapon an item serves (WeaponId), 28 for none.
std::uint8_t itemWeapon(std::uint8_t item);
// The price class of an item by its rarity.
std::int32_t priceClassOf(std::int32_t item);

// T = 1 + t / 180 + (t / 900)^2 for the run clock t in seconds.
float shopTimeFactor(float runTime);
// An item of price class c with the extra factor F: int(int(T 20 rarity[c] + 0.5) markUp[c] F + 0.5).
std::int32_t shopItemPrice(float timeFactor, std::int32_t priceClass, float extraFactor);
// The hero spring of the square: max(int(int(T 20 + 0.5) 0.6), 5).
std::int32_t squareHealingPrice(float timeFactor);
// The alchemist's potion: max(int(square healing price 0.8), 4).
std::int32_t isletPotionPrice(float timeFactor);

inline constexpr glm::vec3 kHealingGoodColour{0.95f, 0.28f, 0.36f};

// A healing good in the healing colour, an item in the colour of its rarity.
glm::vec3 shopGoodColour(const ShopItem& good);
// The hero spring: the healing good of the town square.
bool isHeroSpring(const ShopItem& good);

// A fresh good: not sold, no flash, no pact warning.
ShopItem makeShopItem(std::uint8_t kind, std::uint8_t place, glm::vec2 position, std::int32_t item,
                      std::int32_t basePrice);

// The joined heroes' slots in slot order.
std::vector<std::int32_t> joinedHeroSlots(const Game& game);

// Square good i (0..4) rolled for the hero its turn gives, one that stands nowhere else in the
// list if six more rolls find one. Draws from the loot stream (good 4 first decides on legendary).
ShopItem rollSquareGood(Game& game, std::int32_t index, const std::vector<std::int32_t>& heroSlots, float timeFactor);
// One of the six pacts, at the legendary price; one draw.
ShopItem rollPactGood(Game& game, float timeFactor);

// Where good j of m stands on an islet: on an arc bending around a point 5.5 m beyond the islet's
// centre, neighbours 0.55 rad apart; with an odd count the middle good stands on the centre.
glm::vec2 isletGoodPosition(std::int32_t islet, std::int32_t j, std::int32_t m);

}  // namespace game
