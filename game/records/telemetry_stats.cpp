// What the report collects besides its events: frame statistics, per-step accounting of the
// heroes, a sample of the party every 30 s of run time, and a summary of every stage or town
// visit.
#include <cmath>

#include <SDL3/SDL_timer.h>

#include "game/core/game.h"
#include "game/records/telemetry_json.h"
#include "game/records/telemetry_names.h"
#include "game/records/telemetry_recorder.h"

namespace game {

namespace {

// Keeps the numbers of the open run in TelemetryRun, at three different paces. The frame method
// sorts each frame's time into played or paused, ends the run once the game has left its screen,
// and then drives the upload whether or not a run is open. The sample method adds up movement and
// inputs per step and from time to time appends a finished JSON line. The stageSummary method
// turns the values saved at the start of a visit into one object and marks the visit as closed.
// Apart from the upload, nothing here is recorded while no run is open.
constexpr float kSampleInterval = 30.0f;
// The comparison is strict: a frame counts as slow only when it takes longer than 50 ms, that is
// below 20 frames a second.
constexpr float kSlowFrame = 0.05f;
constexpr float kStallFrame = 2.0f;

std::string rounded(double value) { return jsonNumber(std::round(value)); }

// Lists the joined heroes without the outer brackets. Weapons are counted by filled slot but items
// by copies: weapon levels 3, 0, 1 give 2, while item counts 2, 0, 1 give 3.
std::string sampleHeroes(const Game& game) {
    std::string out;
    for (int p = 0; p < kHeroSlots; ++p) {
        const HeroState& h = game.sim.heroes[p];
        if (!h.joined) continue;
        int weapons = 0;
        for (const WeaponSlot& slot : h.weapons)
            if (slot.level > 0) weapons += 1;
        int items = 0;
        for (const std::int32_t count : h.items) items += count;
        if (!out.empty()) out += ",";
        out += "{\"gracz\":" + std::to_string(p) + ",\"poziom\":" + std::to_string(h.level) +
               ",\"hp\":" + rounded(h.hp) + ",\"hp_max\":" + rounded(h.maxHp) + ",\"zloto\":" + std::to_string(h.gold) +
               ",\"bronie\":" + std::to_string(weapons) + ",\"przedmioty\":" + std::to_string(items) +
               ",\"zywy\":" + (h.down ? "false" : "true") + "}";
    }
    return out;
}

}  // namespace

void TelemetryRecorder::weaponDamage(std::int32_t player, std::int32_t weapon, float amount) {
    // Written as a negated comparison so that a NaN amount is refused too; one NaN would spoil the
    // running sums for good.
    if (!run.open || player < 0 || player >= kHeroSlots || !(amount > 0.0f)) return;
    run.players[player].weaponDamage[telemetryWeaponName(weapon, "Inne")] += static_cast<double>(amount);
    // One sum for the whole party, emptied at each sample.
    run.damageSinceSample += static_cast<double>(amount);
}

void TelemetryRecorder::gold(std::int32_t player, std::int32_t amount, std::int32_t source) {
    if (!run.open || player < 0 || player >= kHeroSlots) return;
    static const char* const kSources[4] = {"Wrogowie", "Wojownicy i bossowie", "Elity", "Inne"};
    // An out-of-range source is pulled to the nearer end: 9 counts as "Inne", -1 as "Wrogowie".
    run.players[player].goldBySource[kSources[std::clamp(source, 0, 3)]] += amount;
}

void TelemetryRecorder::frame(float dt) {
    // While a saved run is being resumed nothing is counted, and a screen other than the run's
    // does not end the report as interrupted.
    if (run.open && !game_.runSaveState.resuming) {
        if (game_.screen != Screen::InRun) {
            runEnd("przerwana");
        } else if (game_.sim.simMode == SimMode::Paused) {
            // Counts the change into pause, not its frames: a pause lasting 300 frames adds 1.
            if (!run.pausedLastFrame) run.pauseCount += 1;
            run.pausedLastFrame = true;
            run.pauseSeconds += dt;
        } else if (game_.sim.simMode == SimMode::LevelUpChoice && game_.netSession.netMode == NetMode::None) {
            // An offline card choice stops the game: pause time, though not a pause.
            run.pausedLastFrame = false;
            run.pauseSeconds += dt;
        } else {
            // An online card choice also ends up here, so its frames count as played.
            run.pausedLastFrame = false;
            // A stall (or a debugger stop) would distort the averages.
            if (dt > 0.0f && dt < kStallFrame) {
                // Frames and seconds grow together, so that their quotient stays a true average; a
                // skipped stall touches neither.
                run.playedFrames += 1;
                run.playedSeconds += static_cast<double>(dt);
                run.longestFrame = std::max(run.longestFrame, dt);
                if (dt > kSlowFrame) run.slowFrames += 1;
            }
        }
    }
    uploadStep(dt);
}

// Has to run once per simulation step. The movement and button counts are added before the time
// check below, so an extra call would count the same step twice.
void TelemetryRecorder::sample() {
    if (!run.open) return;
    for (int p = 0; p < kHeroSlots; ++p) {
        const HeroState& h = game_.sim.heroes[p];
        if (!h.joined) continue;
        TelemetryPlayerStats& stats = run.players[p];
        const InputCommand& command = game_.sim.stepInputs[p];
        const bool slide = command.pressed(CommandButton::SlideHeld);
        if (!h.down) {
            const glm::vec2 d = h.position - h.prevPosition;
            stats.distance += static_cast<double>(std::sqrt(d.x * d.x + d.y * d.y));
            if (command.pressed(CommandButton::JumpPressed)) stats.jumps += 1;
            // The slide button reports being held, so only the step where it goes down counts.
            if (slide && !run.slideHeld[p]) stats.slides += 1;
        }
        // Updated for a downed hero as well: a button held while getting up is not taken for a new
        // slide.
        run.slideHeld[p] = slide;
    }

    if (run.nextSampleTime > game_.sim.runTime) return;
    // Steps from the planned time, not the current one, so lateness does not add up: a sample due
    // at 30 and taken at 30.02 leaves the next due at 60.
    run.nextSampleTime += kSampleInterval;

    const DifficultyScales scales = game_.enemyDifficulty();
    std::string line = "{\"t\":" + rounded(game_.sim.runTime) + ",\"etap\":" + std::to_string(game_.sim.world.stage) +
                       ",\"wrogowie\":" + std::to_string(game_.sim.enemies.size()) +
                       ",\"zabici\":" + std::to_string(game_.sim.kills) +
                       ",\"obrazenia_s\":" + rounded(run.damageSinceSample / kSampleInterval);
    // Emptied even when the full list drops the line, so each rate covers its own interval only:
    // 4500 damage over 30 seconds is 150.
    run.damageSinceSample = 0.0;
    // An average since the start of the run, as the frame counters are not reset between samples.
    const double fps = run.playedFrames >= 1 && run.playedSeconds > 0.0
                           ? static_cast<double>(run.playedFrames) / run.playedSeconds
                           : 0.0;
    line += ",\"fps\":" + rounded(fps) + ",\"hp_wrogow\":" + jsonNumber(scales.hpScale) +
            ",\"sila_wrogow\":" + jsonNumber(scales.damageScale) + ",\"gracze\":[" + sampleHeroes(game_) + "]}";
    // 600 samples 30 seconds apart cover five hours of run time; later ones are dropped.
    if (run.samples.size() < kTelemetrySampleCap) run.samples.push_back(std::move(line));
}

void TelemetryRecorder::stageSummary() {
    if (!run.open || run.summaryStage < 0) return;
    // A stage left at once tells nothing; a town visit always counts.
    if (run.summaryStage > 0 && run.summaryStartRunTime >= game_.sim.runTime &&
        game_.sim.kills == run.summaryStartKills) {
        // The visit is closed even though nothing is stored, so a later call does not sum it up
        // again.
        run.summaryStage = -1;
        return;
    }
    const double realSeconds = static_cast<double>(SDL_GetTicks() - run.summaryStartTicks) / 1000.0;
    std::string summary =
        "{\"etap\":" + std::to_string(run.summaryStage) + ",\"miasto\":" + (run.summaryStage == 0 ? "true" : "false") +
        ",\"od\":" + jsonNumber(run.summaryStartRunTime) + ",\"do\":" + jsonNumber(game_.sim.runTime) +
        ",\"sekundy_rzeczywiste\":" + rounded(realSeconds) +
        ",\"zabici\":" + std::to_string(game_.sim.kills - run.summaryStartKills) + ",\"gracze\":[";
    // A flag is needed for the commas here because the text already holds the opening fields and
    // is never empty.
    bool first = true;
    for (int p = 0; p < kHeroSlots; ++p) {
        const HeroState& h = game_.sim.heroes[p];
        if (!h.joined) continue;
        if (!first) summary += ",";
        first = false;
        summary += "{\"gracz\":" + std::to_string(p) + ",\"poziom_start\":" + std::to_string(run.summaryStartLevel[p]) +
                   ",\"poziom\":" + std::to_string(h.level) +
                   ",\"zloto_start\":" + std::to_string(run.summaryStartGold[p]) +
                   ",\"zloto\":" + std::to_string(h.gold) + ",\"hp\":" + rounded(h.hp) +
                   ",\"hp_max\":" + rounded(h.maxHp) + "}";
    }
    summary += "]}";
    if (run.stageSummaries.size() < kTelemetryStageSummaryCap) run.stageSummaries.push_back(std::move(summary));
    // Reset also when the list is full. With -1 a repeated call, such as the one from runEnd, adds
    // nothing.
    run.summaryStage = -1;
}

}  // namespace game
