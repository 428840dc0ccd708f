// The run's report while it is played: whether a run is reported, its opening, its events and
// the hooks through which the rest of the game feeds it.
#include <cmath>
#include <ctime>

#include <SDL3/SDL_timer.h>

#include "game/combat/enemy_damage.h"
#include "game/combat/enemy_table.h"
#include "game/combat/weapon_table.h"
#include "game/core/game.h"
#include "game/records/installation_id.h"
#include "game/records/telemetry_json.h"
#include "game/records/telemetry_names.h"

namespace game {

namespace {

bool heroSlot(std::int32_t player) { return player >= 0 && player < kHeroSlots; }

std::int64_t roundedInt(double value) { return static_cast<std::int64_t>(std::llround(value)); }

}  // namespace

bool Game::telemetryAllowed() const {
    if (!progress.settings.telemetry) return false;
    if (testSwitches.deathTest || testSwitches.perfTest || stressMode || testSwitches.dummyTest ||
        testSwitches.islandTest)
        return false;
    // A resume re-simulates a run that is reported; any other playback is only watched.
    if (replays.replayPlayer.playing && !runSaveState.resuming) return false;
    if (testSwitches.autotest && !sendTelemetry) return false;
    return true;
}

void Game::telemetryRunStart() {
    if (telemetry.open) telemetryRunEnd("nowa_wyprawa");
    telemetry = TelemetryRun{};
    if (!telemetryAllowed()) return;

    telemetry.open = true;
    telemetry.runKey = randomHexKey();
    telemetry.startTime = static_cast<std::int64_t>(std::time(nullptr));
    telemetry.startTicks = SDL_GetTicks();
    telemetry.seed = sim.runSeed;
    telemetry.localSlot = netSession.netMode != NetMode::None ? netSession.localSlot : 0;
    telemetry.nextSampleTime = 30.0f;
    // The opening summary; telemetryStageStart would first close one, and none is open yet.
    telemetryStageStart();
}

void Game::telemetryEvent(const char* kind, std::int32_t player, const std::string& extra) {
    if (!telemetry.open) return;
    if (telemetry.events.size() >= kTelemetryEventCap) {
        telemetry.skippedEvents += 1;
        return;
    }
    std::string event = "{\"t\":" + jsonNumber(telemetryEventTime(sim.runTime)) +
                        ",\"etap\":" + std::to_string(sim.world.stage) + ",\"rodzaj\":" + jsonEscape(kind);
    if (player >= 0) event += ",\"gracz\":" + std::to_string(player);
    if (!extra.empty()) event += "," + extra;
    event += "}";
    telemetry.events.push_back(std::move(event));
}

void Game::telemetryLevelUpChoice(std::int32_t player, const LevelUpOffer* offer) {
    if (!telemetry.open || !heroSlot(player) || offer == nullptr) return;
    const bool pact = offer->kind == 5;
    TelemetryPlayerStats& stats = telemetry.players[player];
    if (pact) {
        stats.pacts += 1;
    } else {
        stats.levelUps += 1;
    }
    const LevelUpOffers& cards = sim.levelUpOffers[player];
    std::string offered;
    const int count = std::clamp(cards.count, 0, static_cast<int>(std::size(cards.offers)));
    for (int i = 0; i < count; ++i) {
        if (i > 0) offered += ",";
        offered += telemetryCard(cards.offers[i]);
    }
    telemetryEvent(pact ? "pakt" : "awans", player,
                   "\"poziom\":" + std::to_string(sim.heroes[player].level) + ",\"wybor\":" + telemetryCard(*offer) +
                       ",\"karty\":[" + offered + "]");
}

void Game::telemetryKnockdown(std::int32_t player, float damage, const char* cause, std::int32_t enemyKind,
                              std::int32_t elite) {
    if (!telemetry.open || !heroSlot(player)) return;
    std::string causeName = cause != nullptr ? cause : "";
    if (enemyKind >= 0) {
        causeName += ": " + telemetryEnemyName(static_cast<std::uint8_t>(std::min(enemyKind, 255)),
                                               static_cast<std::uint8_t>(std::clamp(elite, 0, 255)));
    }
    TelemetryPlayerStats& stats = telemetry.players[player];
    stats.damageTaken[causeName] += static_cast<double>(damage);

    const HeroState& hero = sim.heroes[player];
    if (hero.hp > 0.0f) return;
    stats.knockdowns += 1;
    int near = 0;
    for (const EnemyState& e : sim.enemies) {
        const glm::vec2 d = e.position - hero.position;
        if (d.x * d.x + d.y * d.y < 100.0f) near += 1;
    }
    std::string weapons;
    for (int w = 0; w < kWeaponCount; ++w) {
        const WeaponSlot& slot = hero.weapons[w];
        if (slot.level <= 0) continue;
        if (!weapons.empty()) weapons += ",";
        weapons += jsonEscape(std::string(kWeaponTable[w].name) + " " + std::to_string(slot.level) +
                              (slot.evolved ? " EWO" : ""));
    }
    telemetryEvent("powalenie", player,
                   "\"od\":" + jsonEscape(causeName) + ",\"cios\":" + std::to_string(roundedInt(damage)) +
                       ",\"hp_max\":" + std::to_string(roundedInt(hero.maxHp)) +
                       ",\"poziom\":" + std::to_string(hero.level) + ",\"wrogowie_10m\":" + std::to_string(near) +
                       ",\"x\":" + std::to_string(roundedInt(hero.position.x)) +
                       ",\"z\":" + std::to_string(roundedInt(hero.position.y)) +
                       ",\"zycia\":" + std::to_string(hero.lives) + ",\"bronie\":[" + weapons + "]");
}

void Game::telemetryItem(std::int32_t player, std::int32_t item) {
    if (!telemetry.open) return;
    const char* name = item >= 0 && item < kItemCount ? passiveItemInfo(item).name : "?";
    telemetryEvent("przedmiot", player,
                   "\"nazwa\":" + jsonEscape(name) + ",\"skad\":" + jsonEscape(telemetry.itemSource));
    telemetry.itemSource = "inne";
}

void Game::telemetryEnemyKilled(const EnemyState& enemy) {
    if (!telemetry.open) return;
    const bool boss = sim.bossId != 0 && sim.bossId == enemy.id;
    if (boss) {
        std::string extra = "\"boss\":" + jsonEscape(telemetryEnemyName(enemy.kind, 0));
        if (telemetry.bossFightStart >= 0.0f)
            extra += ",\"walka_s\":" + std::to_string(roundedInt(sim.runTime - telemetry.bossFightStart));
        telemetryEvent("boss_pokonany", enemy.lastHitter, extra);
        telemetry.bossFightStart = -1.0f;
    }
    const std::int32_t killer = enemy.lastHitter;
    if (!heroSlot(killer)) return;
    TelemetryPlayerStats& stats = telemetry.players[killer];
    const std::string name = telemetryEnemyName(enemy.kind, enemy.elite);
    stats.enemyKills[name] += 1;
    const std::int32_t weapon = enemy.lastWeapon < kWeaponCount           ? enemy.lastWeapon
                                : enemy.lastWeapon == kLastWeaponNonWeapon ? -2
                                                                           : -1;
    stats.weaponKills[telemetryWeaponName(weapon, "Przedmioty i inne")] += 1;
    if (enemy.elite != 0 && !boss) telemetryEvent("elita", killer, "\"wrog\":" + jsonEscape(name));
}

void Game::telemetryPurchase(std::int32_t player, std::int32_t price, const char* what, const char* details) {
    if (!telemetry.open || !heroSlot(player)) return;
    const std::string item = what != nullptr ? what : "";
    if (price > 0) telemetry.players[player].goldSpent[item] += price;
    std::string extra = "\"co\":" + jsonEscape(item) + ",\"cena\":" + std::to_string(price);
    if (details != nullptr && details[0] != '\0') extra += ",\"szczegoly\":" + jsonEscape(details);
    extra += ",\"zloto_po\":" + std::to_string(sim.heroes[player].gold);
    telemetryEvent("zakup", player, extra);
}

void Game::telemetryStageStart() {
    if (!telemetry.open) return;
    telemetryStageSummary();
    telemetry.summaryStage = sim.world.inTown ? 0 : sim.world.stage;
    telemetry.summaryStartRunTime = sim.runTime;
    telemetry.summaryStartTicks = SDL_GetTicks();
    telemetry.summaryStartKills = sim.kills;
    for (int p = 0; p < kHeroSlots; ++p) {
        telemetry.summaryStartLevel[p] = sim.heroes[p].level;
        telemetry.summaryStartGold[p] = sim.heroes[p].gold;
    }
    telemetryEvent(sim.world.inTown ? "miasto" : "etap_start", -1, std::string());
}

}  // namespace game
