#pragma once
// One run's telemetry report while it is collected.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace game {

// One player's statistics of the run.
struct TelemetryPlayerStats {
    std::map<std::string, std::int32_t> pickups;  // by pickup name
    std::map<std::string, double> goldBySource;
    std::map<std::string, double> weaponDamage;
    std::map<std::string, std::int32_t> items;
    std::map<std::string, std::int32_t> purchases;
    std::map<std::string, std::int32_t> kills;
    std::map<std::string, std::int32_t> knockdowns;
    double healing = 0.0;
    std::int32_t respawns = 0;
    std::int32_t abilityUses = 0;
    std::int32_t shrines = 0;
    std::int32_t shopPurchases = 0;
    std::int32_t pacts = 0;
};

struct TelemetryRun {
    bool open = false;
    std::string category = "inne";
    std::string runKey;
    std::string lastEvent;
    TelemetryPlayerStats players[4];
    std::vector<std::string> events;
    std::int32_t skippedEvents = 0;
};

}  // namespace game
