#pragma once
// The Polish table names the telemetry report writes (never translated), and the small JSON
// pieces built from them.
#include <cstdint>
#include <string>

#include "game/combat/combat_records.h"
#include "game/combat/enemy.h"

namespace game {

// A weapon 0..27 by its name, the dog (-2) as "Pies", anything else as otherName.
std::string telemetryWeaponName(std::int32_t weapon, const char* otherName);

// An enemy by its kind ("Inne" beyond the table), an elite with its variant's name in front.
std::string telemetryEnemyName(std::uint8_t kind, std::uint8_t elite);

// A level-up card: {"rodzaj":KIND,"nazwa":NAME}.
std::string telemetryCard(const LevelUpOffer& offer);

// The sign of an event's time: run time in tenths, as single precision gives it.
float telemetryEventTime(float runTime);

}  // namespace game
