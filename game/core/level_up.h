#pragma once
// Level-up cards: the kinds of offer, the stat upgrades a card can raise and the text helpers of
// the cards. Saves, replays and packets store the kind and index bytes: never renumber.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/core/hero_state.h"

namespace game {

namespace level_up {
enum LevelUpOfferKind : std::uint8_t {
    NewWeapon = 0,
    WeaponLevel = 1,
    Evolution = 2,
    StatUpgrade = 3,
    Union = 4,
    PassiveItem = 5,  // a cursed pact; the offer builder never makes one
};
}  // namespace level_up
using LevelUpOfferKind = level_up::LevelUpOfferKind;

// The cards shown at most; LevelUpOffers keeps one spare slot.
inline constexpr int kLevelUpCards = 3;

// One stat upgrade; the texts are Polish, shown through the translation.
struct StatUpgradeInfo {
    const char* name;
    const char* description;
    std::int32_t maxLevel;
};

// Indexed by StatUpgrade (game/combat/weapon_table.h).
extern const StatUpgradeInfo kStatUpgradeTable[kStatUpgradeCount];

// The longest card text in bytes.
inline constexpr std::size_t kLevelUpTextMax = 159;

// The longest prefix of text of at most maxBytes bytes that does not split a UTF-8 character.
std::string_view cutUtf8(std::string_view text, std::size_t maxBytes);

}  // namespace game
