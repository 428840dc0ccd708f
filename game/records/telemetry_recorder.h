#pragma once
// The run's report and its upload, as one member of the game: the report of the run being played,
// the upload of finished reports and replay copies, and the switch that lets autotests report.
// Its hooks read the game they belong to and feed the report; they do nothing while no report is
// open.
#include <cstdint>
#include <string>

#include "game/records/telemetry_run.h"

namespace game {

class Game;
struct EnemyState;
struct LevelUpOffer;

class TelemetryRecorder {
public:
    explicit TelemetryRecorder(Game& owner) : game_(owner) {}
    TelemetryRecorder(const TelemetryRecorder&) = delete;
    TelemetryRecorder& operator=(const TelemetryRecorder&) = delete;

    // Whether this run is reported: the setting on, and neither a test mode, stress mode nor a
    // watched playback.
    bool allowed() const;
    // Closes an open report first, then opens one when the run is reported.
    void runStart();
    // Writes the report into the telemetry folder and closes it.
    void runEnd(const char* result);
    // One event; past the cap only counted. player < 0 names nobody; extra is the JSON members.
    void event(const char* kind, std::int32_t player, const std::string& extra);
    void levelUpChoice(std::int32_t player, const LevelUpOffer* offer);
    void knockdown(std::int32_t player, float damage, const char* cause, std::int32_t enemyKind, std::int32_t elite);
    void item(std::int32_t player, std::int32_t row);
    void enemyKilled(const EnemyState& enemy);
    void purchase(std::int32_t player, std::int32_t price, const char* what, const char* details);
    // Closes the summary of the stage or town visit left and opens the next.
    void stageStart();
    void stageSummary();
    // Once per frame: the frame statistics, then the upload.
    void frame(float dt);
    // Once per step: the heroes' accounting, and a sample every 30 s of run time.
    void sample();
    void weaponDamage(std::int32_t player, std::int32_t weapon, float amount);
    void gold(std::int32_t player, std::int32_t amount, std::int32_t source);
    // Once per frame: acknowledgements, chunks of the file being sent, or the folder's next scan.
    void uploadStep(float dt);

    TelemetryRun run;
    bool send = false;  // "--wysylaj-telemetrie": reports in autotests, uploads during runs
    TelemetryUpload upload;

private:
    Game& game_;
};

}  // namespace game
