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
#include "game/records/telemetry_recorder.h"

namespace game {

namespace {

// Guards the per-player arrays: the hooks can be handed a negative player for nobody.
bool heroSlot(std::int32_t player) { return player >= 0 && player < kHeroSlots; }

std::int64_t roundedInt(double value) { return static_cast<std::int64_t>(std::llround(value)); }

}  // namespace

bool TelemetryRecorder::allowed() const {
    if (!game_.progress.settings.telemetry) return false;
    if (game_.testSwitches.deathTest || game_.testSwitches.perfTest || game_.stressMode ||
        game_.testSwitches.dummyTest || game_.testSwitches.islandTest)
        return false;
    // A resume re-simulates a run that is reported; any other playback is only watched.
    if (game_.replays.replayPlayer.playing && !game_.runSaveState.resuming) return false;
    // Autotests stay unreported unless send asks for it.
    if (game_.testSwitches.autotest && !send) return false;
    return true;
}

// The old report must be closed before run is replaced, because runEnd works on the record that
// the next line wipes. When the new run is not reported, the function leaves after the wipe, so
// nothing of the previous run lingers.
void TelemetryRecorder::runStart() {
    if (run.open) runEnd("nowa_wyprawa");
    run = TelemetryRun{};
    if (!allowed()) return;

    run.open = true;
    run.runKey = randomHexKey();
    run.startTime = static_cast<std::int64_t>(std::time(nullptr));
    run.startTicks = SDL_GetTicks();
    run.seed = game_.sim.runSeed;
    // Without a network session the local hero is in slot 0.
    run.localSlot = game_.netSession.netMode != NetMode::None ? game_.netSession.localSlot : 0;
    // The first sample falls due at 30 seconds of run time.
    run.nextSampleTime = 30.0f;
    // The opening summary; stageStart would first close one, and none is open yet.
    stageStart();
}

// Builds one finished JSON object and stores it as text. The extra text is pasted in unescaped, so
// callers pass complete members without a leading comma and run their strings through jsonEscape
// first.
void TelemetryRecorder::event(const char* kind, std::int32_t player, const std::string& extra) {
    if (!run.open) return;
    // The cap bounds the report's memory; the number of events left out is still kept.
    if (run.events.size() >= kTelemetryEventCap) {
        run.skippedEvents += 1;
        return;
    }
    std::string line = "{\"t\":" + jsonNumber(telemetryEventTime(game_.sim.runTime)) +
                       ",\"etap\":" + std::to_string(game_.sim.world.stage) + ",\"rodzaj\":" + jsonEscape(kind);
    if (player >= 0) line += ",\"gracz\":" + std::to_string(player);
    if (!extra.empty()) line += "," + extra;
    line += "}";
    run.events.push_back(std::move(line));
}

// Counts the choice and records it beside the cards it was picked from. Those are read from the
// simulation now, so the hook has to run while the player's offers are still in place.
void TelemetryRecorder::levelUpChoice(std::int32_t player, const LevelUpOffer* offer) {
    if (!run.open || !heroSlot(player) || offer == nullptr) return;
    // Kind 5 is the pact, the same number telemetryCard uses; it has its own counter and event
    // name.
    const bool pact = offer->kind == 5;
    TelemetryPlayerStats& stats = run.players[player];
    if (pact) {
        stats.pacts += 1;
    } else {
        stats.levelUps += 1;
    }
    const LevelUpOffers& cards = game_.sim.levelUp.levelUpOffers[player];
    std::string offered;
    // Keeps the loop inside the offers array whatever the count says.
    const int count = std::clamp(cards.count, 0, static_cast<int>(std::size(cards.offers)));
    for (int i = 0; i < count; ++i) {
        if (i > 0) offered += ",";
        offered += telemetryCard(cards.offers[i]);
    }
    event(pact ? "pakt" : "awans", player,
          "\"poziom\":" + std::to_string(game_.sim.heroes[player].level) + ",\"wybor\":" + telemetryCard(*offer) +
              ",\"karty\":[" + offered + "]");
}

// Takes every hit, not just the fatal one: the damage is added up per cause, and only a hero left
// without hit points goes on to the knockdown event. The hit must therefore already be taken off
// hp when this is called.
void TelemetryRecorder::knockdown(std::int32_t player, float damage, const char* cause, std::int32_t enemyKind,
                                  std::int32_t elite) {
    if (!run.open || !heroSlot(player)) return;
    std::string causeName = cause != nullptr ? cause : "";
    // The enemy's name joins the key, so each cause is summed separately per enemy and elite
    // variant. The values are clamped before narrowing; otherwise kind 256 would wrap round to 0.
    if (enemyKind >= 0) {
        causeName += ": " + telemetryEnemyName(static_cast<std::uint8_t>(std::min(enemyKind, 255)),
                                               static_cast<std::uint8_t>(std::clamp(elite, 0, 255)));
    }
    TelemetryPlayerStats& stats = run.players[player];
    stats.damageTaken[causeName] += static_cast<double>(damage);

    const HeroState& hero = game_.sim.heroes[player];
    if (hero.hp > 0.0f) return;
    stats.knockdowns += 1;
    int near = 0;
    for (const EnemyState& e : game_.sim.enemies) {
        const glm::vec2 d = e.position - hero.position;
        // Compares squares to avoid a root: an enemy offset by 6 and 8 gives exactly 100 and is
        // not counted.
        if (d.x * d.x + d.y * d.y < 100.0f) near += 1;
    }
    std::string weapons;
    for (int w = 0; w < kWeaponCount; ++w) {
        const WeaponSlot& slot = hero.weapons[w];
        // Empty slots are skipped, so the comma depends on the text so far and not on the index.
        if (slot.level <= 0) continue;
        if (!weapons.empty()) weapons += ",";
        weapons += jsonEscape(std::string(kWeaponTable[w].name) + " " + std::to_string(slot.level) +
                              (slot.evolved ? " EWO" : ""));
    }
    event("powalenie", player,
          "\"od\":" + jsonEscape(causeName) + ",\"cios\":" + std::to_string(roundedInt(damage)) +
              ",\"hp_max\":" + std::to_string(roundedInt(hero.maxHp)) + ",\"poziom\":" + std::to_string(hero.level) +
              ",\"wrogowie_10m\":" + std::to_string(near) + ",\"x\":" + std::to_string(roundedInt(hero.position.x)) +
              ",\"z\":" + std::to_string(roundedInt(hero.position.y)) + ",\"zycia\":" + std::to_string(hero.lives) +
              ",\"bronie\":[" + weapons + "]");
}

void TelemetryRecorder::item(std::int32_t player, std::int32_t row) {
    if (!run.open) return;
    const char* name = row >= 0 && row < kItemCount ? passiveItemInfo(row).name : "?";
    event("przedmiot", player, "\"nazwa\":" + jsonEscape(name) + ",\"skad\":" + jsonEscape(run.itemSource));
    // A source holds for one item only; an item whose source is not set beforehand is reported as
    // "inne".
    run.itemSource = "inne";
}

// Reports a boss before asking who killed it, so a boss that no hero finished off still gets its
// event. The kill counters after that need a valid hero slot.
void TelemetryRecorder::enemyKilled(const EnemyState& enemy) {
    if (!run.open) return;
    // A boss id of 0 means there is no boss, so an enemy must not match it by chance.
    const bool boss = game_.sim.boss.bossId != 0 && game_.sim.boss.bossId == enemy.id;
    if (boss) {
        std::string extra = "\"boss\":" + jsonEscape(telemetryEnemyName(enemy.kind, 0));
        // A negative start means no fight is being timed; the length is then left out, and the
        // start is set back to that after the event.
        if (run.bossFightStart >= 0.0f)
            extra += ",\"walka_s\":" + std::to_string(roundedInt(game_.sim.runTime - run.bossFightStart));
        event("boss_pokonany", enemy.lastHitter, extra);
        run.bossFightStart = -1.0f;
    }
    const std::int32_t killer = enemy.lastHitter;
    if (!heroSlot(killer)) return;
    TelemetryPlayerStats& stats = run.players[killer];
    const std::string name = telemetryEnemyName(enemy.kind, enemy.elite);
    stats.enemyKills[name] += 1;
    // Values outside the weapon table become negative codes, for which telemetryWeaponName returns
    // a fixed label instead of a table entry.
    const std::int32_t weapon = enemy.lastWeapon < kWeaponCount            ? enemy.lastWeapon
                                : enemy.lastWeapon == kLastWeaponNonWeapon ? -2
                                                                           : -1;
    stats.weaponKills[telemetryWeaponName(weapon, "Przedmioty i inne")] += 1;
    // A boss already has its own event, so it is not reported a second time as an elite.
    if (enemy.elite != 0 && !boss) event("elita", killer, "\"wrog\":" + jsonEscape(name));
}

void TelemetryRecorder::purchase(std::int32_t player, std::int32_t price, const char* what, const char* details) {
    if (!run.open || !heroSlot(player)) return;
    const std::string item = what != nullptr ? what : "";
    // Free purchases add nothing to the spending totals but still produce an event.
    if (price > 0) run.players[player].goldSpent[item] += price;
    std::string extra = "\"co\":" + jsonEscape(item) + ",\"cena\":" + std::to_string(price);
    if (details != nullptr && details[0] != '\0') extra += ",\"szczegoly\":" + jsonEscape(details);
    // The gold is read at this moment, so it is the amount left only if the price has already been
    // paid.
    extra += ",\"zloto_po\":" + std::to_string(game_.sim.heroes[player].gold);
    event("zakup", player, extra);
}

void TelemetryRecorder::stageStart() {
    if (!run.open) return;
    // The summary of the stage being left has to be closed first, since the lines below overwrite
    // the starting values it is measured from.
    stageSummary();
    // Town visits are filed under stage 0.
    run.summaryStage = game_.sim.world.inTown ? 0 : game_.sim.world.stage;
    run.summaryStartRunTime = game_.sim.runTime;
    run.summaryStartTicks = SDL_GetTicks();
    run.summaryStartKills = game_.sim.kills;
    for (int p = 0; p < kHeroSlots; ++p) {
        run.summaryStartLevel[p] = game_.sim.heroes[p].level;
        run.summaryStartGold[p] = game_.sim.heroes[p].gold;
    }
    event(game_.sim.world.inTown ? "miasto" : "etap_start", -1, std::string());
}

}  // namespace game
