// The closing of a run's report: the whole JSON document, written once into the telemetry folder
// under the run key, for the upload to send.
#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_log.h>
#include <SDL3/SDL_platform.h>
#include <SDL3/SDL_timer.h>
#include <SDL3/SDL_video.h>

#include "game/combat/weapon_table.h"
#include "game/core/game.h"
#include "game/core/game_version.h"
#include "game/core/level_up.h"
#include "game/core/run_lifecycle.h"
#include "game/records/installation_id.h"
#include "game/records/progress_keys.h"
#include "game/records/telemetry_json.h"
#include "game/records/telemetry_recorder.h"
#include "game/records/user_file.h"

namespace game {

namespace {

// Builds one JSON document from the collected run record and the live game state, then saves it as
// a file named after the run key. The helpers each return a finished piece of JSON text, and
// reportDocument joins them in a fixed order by plain string appending, so every brace and comma
// is written by hand. TelemetryRecorder::runEnd drives it: it closes the last stage summary, marks
// the run closed, builds the text, writes it when it is small enough and makes the folder scan
// due. The hero, menu and progress values are read at that moment, so they must still hold the
// ended run.
constexpr std::size_t kReportReserve = 64 * 1024;
// Equal to the upload's limit for reports, which deletes a larger file unsent. A document of
// exactly 1500000 bytes passes both tests; keep the two values in step.
constexpr std::size_t kReportMaxBytes = 1500000;

const char* flag(bool value) { return value ? "true" : "false"; }

// Halves round away from zero, so 2.5 becomes 3 and -2.5 becomes -3.
std::string rounded(double value) { return jsonNumber(std::round(value)); }

// Puts commas between the parts only. An empty list gives an empty string, so the caller's
// brackets still form a valid [] or {}. The parts are not escaped here and must already be JSON.
std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += ',';
        out += parts[i];
    }
    return out;
}

std::string windowSize() {
    int width = 0;
    int height = 0;
    // With no current OpenGL window both numbers stay 0 and the result is "0x0".
    if (SDL_Window* window = SDL_GL_GetCurrentWindow()) SDL_GetWindowSizeInPixels(window, &width, &height);
    return std::to_string(width) + "x" + std::to_string(height);
}

std::string settingsObject(const Settings& s) {
    std::string out = "{\"jezyk\":";
    // The clamp sends every out-of-range language to the nearer end: -3 is written as "pl", 7 as
    // "en".
    out += std::clamp(s.language, 0, 1) == 0 ? "\"pl\"" : "\"en\"";
    out += ",\"grafika\":" + std::to_string(s.graphicsPreset);
    out += ",\"rozdzielczosc\":" + jsonEscape(windowSize());
    out += ",\"skala\":" + std::to_string(s.renderScale);
    out += ",\"vsync\":";
    out += flag(s.vsync);
    out += ",\"limit_fps\":" + std::to_string(s.fpsLimit) + "}";
    return out;
}

std::string talentsObject(const Game& game, int slot) {
    std::string out = "{";
    for (int t = 0; t < Progress::kTalentCount; ++t) {
        // In a network game each slot has its own talent levels in the session. Offline the levels
        // come from the local progress, whatever slot is asked for.
        const std::int32_t level = game.netSession.netMode != NetMode::None
                                       ? game.netSession.netTalents[slot][t]
                                       : game.progress.talents[static_cast<std::size_t>(t)];
        if (t > 0) out += ',';
        out += jsonEscape(progress_keys::kTalentKeys[t]) + ":" + std::to_string(level);
    }
    return out + "}";
}

std::string playerObject(const Game& game, int slot) {
    const HeroState& h = game.sim.heroes[slot];
    const TelemetryPlayerStats& s = game.telemetry.run.players[slot];
    // The slot number is written out because slots that did not join are left out of the list: a
    // player's place in the array need not be their slot.
    std::string out = "{\"gracz\":" + std::to_string(slot) +
                      ",\"klasa\":" + jsonEscape(heroClassInfo(h.heroClass).name) +
                      ",\"poziom\":" + std::to_string(h.level) + ",\"hp_max\":" + rounded(h.maxHp) +
                      ",\"zloto\":" + std::to_string(h.gold) + ",\"zycia\":" + std::to_string(h.lives) +
                      ",\"powalony\":" + flag(h.down) + ",\"ulepszenia\":" + talentsObject(game, slot);

    std::vector<std::string> parts;
    for (int w = 0; w < kWeaponCount; ++w) {
        // Level 0 marks a weapon the hero does not have. The lists below likewise leave out what
        // was not gained, so a missing name means none.
        if (h.weapons[w].level <= 0) continue;
        parts.push_back("{\"nazwa\":" + jsonEscape(kWeaponTable[w].name) + ",\"poziom\":" +
                        std::to_string(h.weapons[w].level) + ",\"ewolucja\":" + flag(h.weapons[w].evolved) + "}");
    }
    out += ",\"bronie\":[" + joined(parts) + "]";

    parts.clear();
    for (int u = 0; u < kStatUpgradeCount; ++u)
        if (h.stats[u] > 0) parts.push_back(jsonEscape(kStatUpgradeTable[u].name) + ":" + std::to_string(h.stats[u]));
    out += ",\"pasywy\":{" + joined(parts) + "}";

    parts.clear();
    for (int i = 0; i < kItemCount; ++i)
        if (h.items[i] > 0) parts.push_back(jsonEscape(passiveItemInfo(i).name) + ":" + std::to_string(h.items[i]));
    out += ",\"przedmioty\":{" + joined(parts) + "}";

    parts.clear();
    for (int u = 0; u < kUnionCount; ++u)
        if (h.unions[u] != 0) parts.push_back(jsonEscape(kUnionTable[u].name));
    out += ",\"polaczenia\":[" + joined(parts) + "]";

    // The key is absent without an active dog, so a reader must treat it as optional.
    if (h.dog.active)
        out += ",\"pies\":{\"poziom\":" + std::to_string(h.dog.level) +
               ",\"zagryzieni\":" + std::to_string(h.dog.kills) + "}";

    out += ",\"obrazenia_bronia\":" + jsonObjectFromMap(s.weaponDamage);
    out += ",\"zabicia_bronia\":" + jsonObjectFromMap(s.weaponKills);
    out += ",\"zabici_wrogowie\":" + jsonObjectFromMap(s.enemyKills);
    out += ",\"obrazenia_otrzymane\":" + jsonObjectFromMap(s.damageTaken);
    out += ",\"zloto_zarobione\":" + jsonObjectFromMap(s.goldBySource);
    out += ",\"zloto_wydane\":" + jsonObjectFromMap(s.goldSpent);
    out += ",\"bonusy\":" + jsonObjectFromMap(s.pickups);
    out += ",\"leczenie\":" + rounded(s.healing) + ",\"dystans\":" + rounded(s.distance);
    const std::pair<const char*, std::int32_t> counts[] = {
        {"powalenia", s.knockdowns},
        {"odrodzenia", s.respawns},
        {"skoki", s.jumps},
        {"slizgi", s.slides},
        {"umiejetnosc", s.abilityUses},
        {"kapliczki", s.shrines},
        {"zakupy_sklep", s.shopPurchases},
        {"awanse", s.levelUps},
        {"pakty", s.pacts},
    };
    // Each entry brings its own leading comma, which works because the object already has members
    // before it.
    for (const auto& [key, value] : counts) out += ",\"" + std::string(key) + "\":" + std::to_string(value);
    return out + "}";
}

std::string networkObject(const Game& game) {
    const NetSession& n = game.netSession;
    // The ping is taken from the online client only in relay mode; any other network game writes
    // 0, which then means not measured.
    return "{\"opoznienie\":" + std::to_string(n.commandDelay) + ",\"zaciecia\":" + std::to_string(n.stallCount) +
           ",\"ping_ms\":" + (n.relayMode ? rounded(game.online.pingMs) : std::string("0")) +
           ",\"rozjechana\":" + flag(n.desyncDetected) + ",\"graczy\":" + std::to_string(game.netPlayerCount()) + "}";
}

std::string reportDocument(const Game& game, const char* result) {
    const TelemetryRun& t = game.telemetry.run;
    const NetSession& n = game.netSession;
    std::string folder = telemetryFolderPath();
    // Cuts as many characters as "telemetria/" has, 11, without comparing them. The telemetry path
    // must therefore end in exactly that folder name for the parent folder to remain.
    folder.resize(folder.size() - std::string("telemetria/").size());

    std::string doc;
    // Room for 64 KB up front spares repeated copying while the text grows; a longer document
    // still grows past it.
    doc.reserve(kReportReserve);
    doc += "{\"format\":1,\"klucz\":" + jsonEscape(t.runKey);
    doc += ",\"wersja\":" + jsonEscape(gameVersion());
    doc += ",\"platforma\":" + jsonEscape(SDL_GetPlatform());
    doc += ",\"profil\":" + jsonEscape(game.online.profile.id);
    doc += ",\"nick\":" + jsonEscape(game.online.profile.nick);
    doc += ",\"instalacja\":" + jsonEscape(installationId(folder));
    doc += ",\"start\":" + std::to_string(t.startTime);
    // Ticks are milliseconds, so 95400 elapsed ticks give 95.4 and are written as 95. This is wall
    // time, unlike the simulation's run time in the next field.
    doc += ",\"czas_rzeczywisty\":" + rounded(static_cast<double>(SDL_GetTicks() - t.startTicks) / 1000.0);
    doc += ",\"czas_gry\":" + rounded(game.sim.runTime);
    doc += ",\"wynik\":" + jsonEscape(result != nullptr ? result : "");
    // The offline test comes first, so relayMode only decides between the two kinds of network
    // game.
    const char* mode = n.netMode == NetMode::None ? "pojedynczo" : n.relayMode ? "internet" : "siec_lokalna";
    doc += ",\"tryb\":" + jsonEscape(mode);
    doc += ",\"gracz_lokalny\":" + std::to_string(t.localSlot);
    doc += ",\"seed\":" + std::to_string(t.seed);
    doc += ",\"etap\":" + std::to_string(game.sim.world.stage);
    doc += ",\"zabici\":" + std::to_string(game.sim.kills);
    // flag returns a plain char pointer, and two of those cannot be added; one side has to be a
    // std::string.
    doc += ",\"zwyciestwo\":" + std::string(flag(game.sim.victory));
    doc += ",\"dusze\":" + std::to_string(game.menus.runSoulsReward);
    doc += ",\"xp_postaci\":" + std::to_string(game.menus.runXpReward);
    doc += ",\"poziom_postaci\":" + std::to_string(game.progress.heroLevel());
    doc += ",\"zdarzenia_pominiete\":" + std::to_string(t.skippedEvents);
    doc += ",\"ustawienia\":" + settingsObject(game.progress.settings);
    // Average over the counted frames: 5400 frames in 90 seconds give 60. A run that ended before
    // any frame was counted gives 0 instead of a division by zero.
    const double fps = t.playedSeconds > 0.0 ? static_cast<double>(t.playedFrames) / t.playedSeconds : 0.0;
    doc += ",\"wydajnosc\":{\"fps_sredni\":" + rounded(fps) +
           ",\"najdluzsza_klatka_ms\":" + rounded(static_cast<double>(t.longestFrame) * 1000.0) +
           ",\"wolne_klatki\":" + std::to_string(t.slowFrames) + ",\"symulacja_ms\":" + jsonNumber(game.simTimeAvg) +
           "}";
    // The seconds include offline card choices, which the count does not, so "sekundy" can be
    // above 0 while "razy" is 0.
    doc += ",\"pauza\":{\"razy\":" + std::to_string(t.pauseCount) + ",\"sekundy\":" + rounded(t.pauseSeconds) + "}";
    if (n.netMode != NetMode::None) doc += ",\"siec\":" + networkObject(game);

    std::vector<std::string> parts;
    for (int p = 0; p < kHeroSlots; ++p)
        if (game.sim.heroes[p].joined) parts.push_back(playerObject(game, p));
    doc += ",\"gracze\":[" + joined(parts) + "]";
    parts.clear();
    // The bound check keeps an unknown id from reading past the achievement table; such an id is
    // left out.
    for (const std::uint8_t id : game.sim.runAchievements)
        if (id < kAchievementCount) parts.push_back(jsonEscape(kAchievements[id].title));
    doc += ",\"osiagniecia\":[" + joined(parts) + "]";
    // These three lists hold finished JSON objects, so they are joined as they are. Escaping them
    // again would turn the objects into strings.
    doc += ",\"etapy\":[" + joined(t.stageSummaries) + "]";
    doc += ",\"probki\":[" + joined(t.samples) + "]";
    doc += ",\"zdarzenia\":[" + joined(t.events) + "]}";
    return doc;
}

}  // namespace

void TelemetryRecorder::runEnd(const char* result) {
    // Makes a second call harmless: only the first end of a run writes a report and decides its
    // result.
    if (!run.open) return;
    // Must come before the run is marked closed, since stageSummary does nothing on a closed run,
    // and before the document is built, or the last stage would be missing from it.
    stageSummary();
    // Hooks later in this same step find the report closed.
    run.open = false;

    const std::string doc = reportDocument(game_, result);
    SDL_Log("Telemetria: raport wyprawy %s (%s, %zu KB, %zu zdarzen)", run.runKey.c_str(),
            result != nullptr ? result : "", doc.size() / 1024, run.events.size());
    // A document over the limit is logged but not written, as the upload would only delete it.
    if (doc.size() <= kReportMaxBytes) {
        const std::string folder = telemetryFolderPath();
        SDL_CreateDirectory(folder.c_str());
        // The atomic write goes through a name ending in ".json.tmp", which the folder listing
        // does not accept, so a half-written report is not picked up for sending.
        writeUserFileAtomic(folder + run.runKey + ".json", doc);
    }
    // The new file is looked for at the next frame.
    upload.scanTimer = 0.0f;
}

}  // namespace game
