#pragma once
// One run's telemetry report while it is collected.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace game {

// One player's statistics of the run. The maps are keyed by the Polish table names and list
// their keys in byte order in the report.
struct TelemetryPlayerStats {
    std::map<std::string, double> weaponDamage;         // "obrazenia_bronia"
    std::map<std::string, std::int32_t> weaponKills;    // "zabicia_bronia"
    std::map<std::string, std::int32_t> enemyKills;     // "zabici_wrogowie"
    std::map<std::string, double> damageTaken;          // "obrazenia_otrzymane", by cause
    std::map<std::string, double> goldBySource;         // "zloto_zarobione"
    std::map<std::string, std::int32_t> goldSpent;      // "zloto_wydane", by what was bought
    std::map<std::string, std::int32_t> pickups;        // "bonusy", by pickup name
    double healing = 0.0;
    double distance = 0.0;  // metres walked while standing
    std::int32_t knockdowns = 0;
    std::int32_t respawns = 0;
    std::int32_t jumps = 0;
    std::int32_t slides = 0;
    std::int32_t abilityUses = 0;
    std::int32_t shrines = 0;
    std::int32_t shopPurchases = 0;
    std::int32_t levelUps = 0;
    std::int32_t pacts = 0;
};

// Caps of the lists, so that a very long run keeps its report bounded.
inline constexpr std::size_t kTelemetryEventCap = 4000;
inline constexpr std::size_t kTelemetrySampleCap = 600;
inline constexpr std::size_t kTelemetryStageSummaryCap = 64;

struct TelemetryRun {
    bool open = false;
    std::string runKey;  // 16 lowercase hex digits; also the run's replay id
    std::int64_t startTime = 0;     // seconds since 1970 (UTC)
    std::uint64_t startTicks = 0;   // ms since program start
    std::uint32_t seed = 0;
    std::int32_t localSlot = 0;
    TelemetryPlayerStats players[4];
    std::vector<std::string> events;          // finished JSON objects
    std::vector<std::string> samples;         // one every 30 s of run time
    std::vector<std::string> stageSummaries;  // one per stage or town visit
    float nextSampleTime = 0.0f;
    std::int32_t skippedEvents = 0;
    // The stage or town visit being summed up: -1 none, 0 the town, else the stage.
    std::int32_t summaryStage = -1;
    float summaryStartRunTime = 0.0f;
    std::uint64_t summaryStartTicks = 0;
    bool slideHeld[4] = {};
    std::int32_t summaryStartKills = 0;
    std::int32_t summaryStartLevel[4] = {};
    std::int32_t summaryStartGold[4] = {};
    float bossFightStart = -1.0f;  // run time the living stage boss appeared; -1 none
    // Frame statistics over the whole report.
    double playedSeconds = 0.0;
    std::int32_t playedFrames = 0;
    float longestFrame = 0.0f;
    std::int32_t slowFrames = 0;
    float pauseSeconds = 0.0f;
    std::int32_t pauseCount = 0;
    bool pausedLastFrame = false;
    double damageSinceSample = 0.0;
    // Where the next granted item comes from: "sklep" while a shop purchase grants it.
    std::string itemSource = "inne";
};

// The upload of finished reports and replay copies, kept apart from the run's record so that a
// new run does not disturb a file half sent.
struct TelemetryUpload {
    std::string pendingName;  // upload name of the file being sent; empty: none
    std::vector<std::uint8_t> data;
    std::uint64_t bytesSent = 0;
    std::uint16_t nextChunk = 0;
    float ackWait = 0.0f;    // seconds since the last chunk went out
    float scanTimer = 0.0f;  // seconds to the next listing of the folder
    // Upload names of the files this client found in its folder: an acknowledgement deletes
    // only one of these.
    std::vector<std::string> listed;
};

}  // namespace game
