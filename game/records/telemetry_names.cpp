/*
 * Turns the numeric codes of weapons, enemies and level-up cards into the names used in the
 * report. Each lookup checks its index against the table's size and falls back to a fixed text, so
 * an unknown code still gives a usable string.
 */
#include "game/records/telemetry_names.h"

#include <cmath>

#include "game/combat/elites.h"
#include "game/combat/enemy_table.h"
#include "game/combat/weapon_table.h"
#include "game/core/hero_state.h"
#include "game/core/items.h"
#include "game/core/level_up.h"
#include "game/records/telemetry_json.h"

namespace game {

std::string telemetryWeaponName(std::int32_t weapon, const char* otherName) {
    if (weapon >= 0 && weapon < kWeaponCount) return kWeaponTable[weapon].name;
    if (weapon == -2) return "Pies";
    return otherName;
}

std::string telemetryEnemyName(std::uint8_t kind, std::uint8_t elite) {
    std::string name = kind < kEnemyKindCount ? kEnemyTable[kind].name : "Inne";
    // Variant 0 is an ordinary enemy and gets no prefix, nor does a number beyond the table.
    if (elite >= 1 && elite < kEliteKindCount) name = std::string(kEliteTable[elite].name) + ": " + name;
    return name;
}

std::string telemetryCard(const LevelUpOffer& offer) {
    // The order must match the cases below, as both are chosen by offer.kind.
    static const char* const kKinds[6] = {"nowa_bron", "poziom_broni", "ewolucja", "pasyw", "polaczenie", "pakt"};
    const char* kind = offer.kind < 6 ? kKinds[offer.kind] : "?";
    const int i = offer.index;
    // Stays in place when the kind is unknown or the index lies beyond its table.
    const char* name = "?";
    switch (offer.kind) {
        case 0:
        // A new weapon and a weapon level share the plain name; an evolution uses the evolved one.
        case 1:
            if (i < kWeaponCount) name = kWeaponTable[i].name;
            break;
        case 2:
            if (i < kWeaponCount) name = kWeaponTable[i].evolvedName;
            break;
        case 3:
            if (i < kStatUpgradeCount) name = kStatUpgradeTable[i].name;
            break;
        case 4:
            if (i < kUnionCount) name = kUnionTable[i].name;
            break;
        case 5:
            if (i < kItemCount) name = passiveItemInfo(i).name;
            break;
        default:
            break;
    }
    return "{\"rodzaj\":" + jsonEscape(kind) + ",\"nazwa\":" + jsonEscape(name) + "}";
}

// 12.34 becomes 123.4, rounds to 123 and gives 12.3.
float telemetryEventTime(float runTime) { return std::round(runTime * 10.0f) / 10.0f; }

}  // namespace game
