#pragma once
// The elite variants: the factors they put on an enemy and the tint it is drawn with. The
// chance and the making of an elite are methods of the game object (elites.cpp).
#include <cstdint>

#include "game/combat/enemy.h"

namespace game {

struct EliteInfo {
    const char* name;  // Polish, shown through the translation
    float tint[3];
    float hpFactor;
    float damageFactor;  // of contact and shot damage
    float speedFactor;
};

inline constexpr EliteInfo kEliteTable[kEliteKindCount] = {
    {"", {1.0f, 1.0f, 1.0f}, 1.0f, 1.0f, 1.0f},
    {"Ognista elita", {1.7f, 0.55f, 0.3f}, 4.0f, 2.0f, 1.0f},
    {"Lodowa elita", {0.55f, 0.95f, 1.7f}, 4.5f, 1.4f, 0.9f},
    {"Szybka elita", {1.6f, 1.45f, 0.45f}, 3.0f, 1.3f, 1.65f},
    {"Złoty szkielet", {2.2f, 1.7f, 0.35f}, 8.0f, 0.0f, 1.9f},
};

// The row of an elite kind; a value outside the table (a damaged record) reads row 0, no elite.
inline const EliteInfo& eliteInfo(std::uint8_t elite) { return kEliteTable[elite < kEliteKindCount ? elite : 0]; }

}  // namespace game
