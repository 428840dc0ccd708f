// What the report collects besides its events: frame statistics, per-step accounting of the
// heroes, a sample of the party every 30 s of run time, and a summary of every stage or town
// visit.
#include <cmath>

#include <SDL3/SDL_timer.h>

#include "game/core/game.h"
#include "game/records/telemetry_json.h"
#include "game/records/telemetry_names.h"

namespace game {

namespace {

constexpr float kSampleInterval = 30.0f;
constexpr float kSlowFrame = 0.05f;
constexpr float kStallFrame = 2.0f;

std::string rounded(double value) { return jsonNumber(std::round(value)); }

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

void Game::telemetryWeaponDamage(std::int32_t player, std::int32_t weapon, float amount) {
    if (!telemetry.open || player < 0 || player >= kHeroSlots || !(amount > 0.0f)) return;
    telemetry.players[player].weaponDamage[telemetryWeaponName(weapon, "Inne")] += static_cast<double>(amount);
    telemetry.damageSinceSample += static_cast<double>(amount);
}

void Game::telemetryGold(std::int32_t player, std::int32_t amount, std::int32_t source) {
    if (!telemetry.open || player < 0 || player >= kHeroSlots) return;
    static const char* const kSources[4] = {"Wrogowie", "Wojownicy i bossowie", "Elity", "Inne"};
    telemetry.players[player].goldBySource[kSources[std::clamp(source, 0, 3)]] += amount;
}

void Game::telemetryFrame(float dt) {
    if (telemetry.open && !runSaveState.resuming) {
        if (screen != Screen::InRun) {
            telemetryRunEnd("przerwana");
        } else if (sim.simMode == SimMode::Paused) {
            if (!telemetry.pausedLastFrame) telemetry.pauseCount += 1;
            telemetry.pausedLastFrame = true;
            telemetry.pauseSeconds += dt;
        } else if (sim.simMode == SimMode::LevelUpChoice && netSession.netMode == NetMode::None) {
            // An offline card choice stops the game: pause time, though not a pause.
            telemetry.pausedLastFrame = false;
            telemetry.pauseSeconds += dt;
        } else {
            telemetry.pausedLastFrame = false;
            // A stall (or a debugger stop) would distort the averages.
            if (dt > 0.0f && dt < kStallFrame) {
                telemetry.playedFrames += 1;
                telemetry.playedSeconds += static_cast<double>(dt);
                telemetry.longestFrame = std::max(telemetry.longestFrame, dt);
                if (dt > kSlowFrame) telemetry.slowFrames += 1;
            }
        }
    }
    uploadTelemetry(dt);
}

void Game::telemetrySample() {
    if (!telemetry.open) return;
    for (int p = 0; p < kHeroSlots; ++p) {
        const HeroState& h = sim.heroes[p];
        if (!h.joined) continue;
        TelemetryPlayerStats& stats = telemetry.players[p];
        const InputCommand& command = sim.stepInputs[p];
        const bool slide = command.pressed(CommandButton::SlideHeld);
        if (!h.down) {
            const glm::vec2 d = h.position - h.prevPosition;
            stats.distance += static_cast<double>(std::sqrt(d.x * d.x + d.y * d.y));
            if (command.pressed(CommandButton::JumpPressed)) stats.jumps += 1;
            if (slide && !telemetry.slideHeld[p]) stats.slides += 1;
        }
        telemetry.slideHeld[p] = slide;
    }

    if (telemetry.nextSampleTime > sim.runTime) return;
    telemetry.nextSampleTime += kSampleInterval;

    const DifficultyScales scales = enemyDifficulty();
    std::string sample = "{\"t\":" + rounded(sim.runTime) + ",\"etap\":" + std::to_string(sim.world.stage) +
                         ",\"wrogowie\":" + std::to_string(sim.enemies.size()) +
                         ",\"zabici\":" + std::to_string(sim.kills) +
                         ",\"obrazenia_s\":" + rounded(telemetry.damageSinceSample / kSampleInterval);
    telemetry.damageSinceSample = 0.0;
    const double fps = telemetry.playedFrames >= 1 && telemetry.playedSeconds > 0.0
                           ? static_cast<double>(telemetry.playedFrames) / telemetry.playedSeconds
                           : 0.0;
    sample += ",\"fps\":" + rounded(fps) + ",\"hp_wrogow\":" + jsonNumber(scales.hpScale) +
              ",\"sila_wrogow\":" + jsonNumber(scales.damageScale) + ",\"gracze\":[" + sampleHeroes(*this) + "]}";
    if (telemetry.samples.size() < kTelemetrySampleCap) telemetry.samples.push_back(std::move(sample));
}

void Game::telemetryStageSummary() {
    if (!telemetry.open || telemetry.summaryStage < 0) return;
    // A stage left at once tells nothing; a town visit always counts.
    if (telemetry.summaryStage > 0 && telemetry.summaryStartRunTime >= sim.runTime &&
        sim.kills == telemetry.summaryStartKills) {
        telemetry.summaryStage = -1;
        return;
    }
    const double realSeconds = static_cast<double>(SDL_GetTicks() - telemetry.summaryStartTicks) / 1000.0;
    std::string summary = "{\"etap\":" + std::to_string(telemetry.summaryStage) +
                          ",\"miasto\":" + (telemetry.summaryStage == 0 ? "true" : "false") +
                          ",\"od\":" + jsonNumber(telemetry.summaryStartRunTime) + ",\"do\":" + jsonNumber(sim.runTime) +
                          ",\"sekundy_rzeczywiste\":" + rounded(realSeconds) +
                          ",\"zabici\":" + std::to_string(sim.kills - telemetry.summaryStartKills) + ",\"gracze\":[";
    bool first = true;
    for (int p = 0; p < kHeroSlots; ++p) {
        const HeroState& h = sim.heroes[p];
        if (!h.joined) continue;
        if (!first) summary += ",";
        first = false;
        summary += "{\"gracz\":" + std::to_string(p) + ",\"poziom_start\":" +
                   std::to_string(telemetry.summaryStartLevel[p]) + ",\"poziom\":" + std::to_string(h.level) +
                   ",\"zloto_start\":" + std::to_string(telemetry.summaryStartGold[p]) +
                   ",\"zloto\":" + std::to_string(h.gold) + ",\"hp\":" + rounded(h.hp) +
                   ",\"hp_max\":" + rounded(h.maxHp) + "}";
    }
    summary += "]}";
    if (telemetry.stageSummaries.size() < kTelemetryStageSummaryCap)
        telemetry.stageSummaries.push_back(std::move(summary));
    telemetry.summaryStage = -1;
}

}  // namespace game
