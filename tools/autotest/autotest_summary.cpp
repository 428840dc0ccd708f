// The autotest's closing summary: what the game counted over the whole test, in readable lines,
// and the thresholds that flag features which never showed up. Every check line begins with
// "BLAD" and so counts as an error; the last line gives the error count, its own ones included.
#include <string>

#include <SDL3/SDL.h>

#include "engine/text/translate.h"
#include "game/combat/weapon_table.h"
#include "game/core/game.h"
#include "game/ui/menus/title_screen.h"
#include "tools/autotest/autotest_checks.h"
#include "tools/autotest/test_tools.h"

namespace game {

namespace {

// Indexed by pickup kind, so the order must match that of pickupsCollected and pickupsDropped. A
// kind added without a name here leaves a null pointer, which pickupLine would append to a
// std::string, and that is undefined.
constexpr const char* kPickupNames[kRunStatsPickupKinds] = {"serca",         "magnesy",  "bomby",
                                                            "gwiazdy mrozu", "sakiewki", "zycia"};

// Logs one row per weapon from the game's counters, then the union counts in a single line. A
// weapon held long enough without dealing damage gets a second line, an error or a warning, right
// under its row.
void weaponLines(TestTools& tools, const AutotestStats& s) {
    Game& game = tools.game;
    const RunStats& r = game.runStats;
    tools.autotestLog("Bronie (obrazenia/s posiadania, wybrana, ewolucje):");
    for (int w = 0; w < kAutotestWeapons; ++w) {
        const char* name = kWeaponTable[w].name;
        const double owned = r.weaponTimeOwned[w];
        // A weapon with 4500 damage over 300 s of ownership shows 15.0 /s; one that was never
        // owned shows 0.0 instead of dividing by zero.
        const double perSecond = owned > 0.0 ? r.weaponDamage[w] / owned : 0.0;
        tools.autotestLog("  %-20s %7.1f /s  %5.0f s  wybrana %3d  ewolucje %3d", name, perSecond, owned,
                          r.weaponChosen[w], r.weaponEvolutions[w]);
        // Time in final-stage test runs does not count: those runs start with a fixed loadout.
        if (owned - s.weaponTimeOwnedInFinalTests[w] > 90.0 && r.weaponDamage[w] <= 0.0) {
            // Owned 200 s with 120 s of that in final tests leaves 80 s, so nothing is checked;
            // 220 s leaves 100 s and gets here if the damage is zero. More than 30 s with enemies
            // near then makes it an error, otherwise it is a warning.
            if (r.weaponTimeEnemiesNear[w] > 30.0) {
                tools.autotestLog("BLAD: bron %s przez %.0f s (wrogowie blisko %.0f s) nie zadala zadnych obrazen",
                                  name, owned, r.weaponTimeEnemiesNear[w]);
            } else {
                // Starts with a word other than BLAD, so the weapon is mentioned without raising
                // the error count.
                tools.autotestLog(
                    "OSTRZEZENIE: bron %s przez %.0f s bez obrazen, ale wrogowie podeszli tylko na %.0f s (inne "
                    "bronie zabijaly z daleka)",
                    name, owned, r.weaponTimeEnemiesNear[w]);
            }
        }
    }
    std::string unions;
    for (int u = 0; u < kAutotestUnions; ++u) {
        if (u > 0) unions += ", ";
        unions += kUnionTable[u].name;
        unions += ' ';
        unions += std::to_string(r.unionChosen[u]);
    }
    tools.autotestLog("Polaczenia: %s", unions.c_str());
}

// Sums the pickup kinds while building the text; each kind reads collected/dropped, so "bomby 3/8"
// means three of eight were picked up. runs and clock come from autotestSummary and serve the
// check at the end.
void pickupLine(TestTools& tools, int runs, float clock) {
    Game& game = tools.game;
    const RunStats& r = game.runStats;
    std::string kinds;
    int dropped = 0;
    int collected = 0;
    for (int k = 0; k < kRunStatsPickupKinds; ++k) {
        if (k > 0) kinds += ", ";
        kinds += kPickupNames[k];
        kinds += ' ';
        kinds += std::to_string(r.pickupsCollected[k]);
        kinds += '/';
        kinds += std::to_string(r.pickupsDropped[k]);
        dropped += r.pickupsDropped[k];
        collected += r.pickupsCollected[k];
    }
    tools.autotestLog("Bonusy z wrogow (zebrane/wypadle): %s; zabici bomba: %d", kinds.c_str(), r.bombKills);
    // Compares the sums over the kinds, so a single kind that never dropped passes. Both limits
    // must be exceeded: exactly 2 runs or exactly 900 s is still too short to judge.
    if (runs > 2 && clock > 900.0f && (dropped == 0 || collected == 0))
        tools.autotestLog("BLAD: bonusy z wrogow nie wypadly albo nikt ich nie zebral (wypadlo %d, zebrane %d)",
                          dropped, collected);
}

// Lists the missing translations one per log line and then their count. Language 0 returns at
// once, without even a zero count.
void translationLines(TestTools& tools) {
    if (engine::currentLanguage() == 0) return;
    const std::string missing = engine::missingTranslations();
    const char* code = engine::kLanguages[1].code;
    int pieces = 0;
    std::size_t start = 0;
    while (start < missing.size()) {
        std::size_t end = missing.find('\n', start);
        // The last piece may lack a newline. For "a\nb" the loop takes 0 to 1, restarts at 2,
        // takes "b" up to the length 3 and stops at 4; a trailing newline adds no empty piece.
        if (end == std::string::npos) end = missing.size();
        const std::string piece = missing.substr(start, end - start);
        tools.autotestLog("Brak tlumaczenia (%s): %s", code, piece.c_str());
        ++pieces;
        start = end + 1;
    }
    tools.autotestLog("Brakujace tlumaczenia: %d", pieces);
}

void hordeLine(TestTools& tools) {
    Game& game = tools.game;
    const RunStats& r = game.runStats;
    // No counted spawns means no line, which also keeps the division below away from zero. 5
    // spawns ahead out of 200 make 2.5% and pass; 8 out of 200 make 4.0% and log the error.
    if (r.hordeSpawnsWhileRunning <= 0) return;
    const double share =
        static_cast<double>(r.hordeSpawnsAhead) * 100.0 / static_cast<double>(r.hordeSpawnsWhileRunning);
    tools.autotestLog("Wrogowie z hordy przed biegnacym graczem: %.1f%% (z %ld)", share,
                      static_cast<long>(r.hordeSpawnsWhileRunning));
    if (share > 3.0) tools.autotestLog("BLAD: za duzo wrogow pojawia sie przed graczem (%.1f%%)", share);
}

// Pairs peakListTable with peakListSizes by index, so both need the same order and the table at
// least kAutotestPeakLists entries.
void peakLine(TestTools& tools, const AutotestState& a) {
    std::string lists;
    for (int i = 0; i < kAutotestPeakLists; ++i) {
        if (i > 0) lists += ", ";
        lists += peakListTable[i].name;
        lists += ' ';
        lists += std::to_string(a.peakListSizes[i]);
    }
    tools.autotestLog("Najwiecej obiektow naraz: %s", lists.c_str());
}

}  // namespace

// Two sources are mixed: s holds what the harness counted itself, r what the game counted. a is a
// reference, so BLAD lines logged on the way down are already in a.errors when the last line reads
// it; a check added after that line would be missed.
void TestTools::autotestSummary() {
    AutotestState& a = autotest;
    const AutotestStats& s = a.stats;
    const RunStats& r = game.runStats;
    const int runs = a.runsStarted;
    const float clock = a.testClock;
    // Weapon 0 is a valid choice, so -1 and not 0 stands for no forced weapon. The checks for
    // status effects and for the variety of stage events are skipped when one is forced.
    const bool forced = a.forcedWeapon >= 0;

    autotestLog("=== PODSUMOWANIE ===");
    autotestLog("Wypraw: %d, smierci: %d, najdalszy etap: %d, pokonani bossowie: %d", runs, s.deaths, s.farthestStage,
                s.bossesDefeated);
    autotestLog("Uzyte kapliczki: %d, awanse: %d", s.shrinesUsed, s.levelUps);
    autotestLog("Jaskinie: wejscia %d, wyjscia %d, wybuchy beczek: %d", r.caveEntries, r.caveExits, r.barrelExplosions);
    autotestLog("Okna awansu: %d (wspolnych w co-op %d, z bezpiecznika %d), karty gracza 1: %d, gracza 2: %d",
                r.levelUpWindows, r.sharedLevelUpWindows, r.fuseLevelUpWindows, r.cardsPicked[0], r.cardsPicked[1]);
    if (game.testSwitches.autotestHeadless) {
        // Wall time converted from nanoseconds to seconds: 3600 s of game in 60 s of real time
        // gives 60.0x.
        const double real = static_cast<double>(SDL_GetTicksNS() - a.startTicksNs) / 1e9;
        const double speed = real > 0.0 ? static_cast<double>(clock) / real : 0.0;
        autotestLog("Symulacja %.0f s gry w %.0f s (%.1fx szybciej niz w czasie rzeczywistym)", clock, real, speed);
    } else {
        // Frames over summed frame time, not a mean of per-frame rates, so long frames weigh by
        // their length.
        const float fps = a.totalFrameTime > 0.0f ? static_cast<float>(a.totalFrames) / a.totalFrameTime : 0.0f;
        autotestLog("Srednio %.0f FPS, wolnych klatek (<30 FPS): %d z %d", fps, a.totalSlowFrames, a.totalFrames);
    }
    autotestLog("Wrogowie: szarze %d, bloki tarcza %d, strzaly strzelcow %d, zagrozenia %d (trafien %d), szal bossa %d",
                r.charges, r.shieldBlocks, r.archerShots, r.bossHazards, r.hazardHits, r.bossRages);
    autotestLog(
        "Druzyny wrogow: %d (zbiorki %d, natarcia %d, zmasowane ataki %d, zasadzki %d / wyzwolone %d, polowania %d)",
        r.squadsFormed, r.squadGatherings, r.squadAssaults, r.massAttacks, r.ambushesSet, r.ambushesSprung, r.hunts);
    const float duel = r.bossDuels > 0 ? r.duelTimeSum / static_cast<float>(r.bossDuels) : 0.0f;
    autotestLog("Pojedynki z bossem: %d (srednio %.0f s), wypuszczonych z kregu wrogow: %d", r.bossDuels, duel,
                r.releasedFromRing);
    autotestLog("Wejscia bossow (scenki): %d, pominiete: %d, nagrody za bossa: %d", r.bossIntros, r.introsSkipped,
                r.bossRewards);
    // Shared gate of several checks below that expect something to have happened at least once;
    // exactly 600 s does not pass it.
    const bool longTest = runs > 0 && clock > 600.0f;
    autotestLog("Wedrowcy z daleka: %d, usunietych zablakanych %d, najwiecej dalekich naraz %d", r.farWanderers,
                r.straysRemoved, r.mostFarAtOnce);
    if (longTest && r.farWanderers == 0) autotestLog("BLAD: wedrowcy z daleka sie nie pojawiaja");
    autotestLog("Kwatery grobow: przebudzen %d, szkieletow z grobow %d", r.graveQuarterAwakenings, r.graveSkeletons);
    if (longTest && r.graveQuarterAwakenings == 0) autotestLog("BLAD: szkielety nie wychodza z kwater grobow");
    autotestLog("Zaganianie do bossa: %d razy, pchniec gracza %d", r.herdings, r.playerPushes);
    autotestLog("Wskrzeszenia Nekromanty: grobow %d, szkieletow spod ziemi %d", r.necroGraves,
                r.necroUndergroundSkeletons);
    if (longTest && (r.squadsFormed == 0 || r.squadAssaults == 0))
        autotestLog("BLAD: druzyny wrogow nie dzialaja (druzyn %d, natarc %d)", r.squadsFormed, r.squadAssaults);
    // The golden skeleton's kill count sits between worldEvents[3] and worldEvents[4], so the
    // arguments do not follow the plain array order.
    autotestLog("Wydarzenia: horda %d, deszcz kosci %d, szarza lotrow %d, zloty szkielet %d (zabity %d), zacmienie %d",
                r.worldEvents[0], r.worldEvents[1], r.worldEvents[2], r.worldEvents[3], r.goldenSkeletonsKilled,
                r.worldEvents[4]);
    autotestLog("Final: testowych wypraw %d, Krol Nekromantow %d, zwyciestwa %d", s.finalTests, r.kingArrivals, r.wins);
    autotestLog(
        "Synergie: podpalenia %d, przejscia ognia %d, zatrucia %d, wybuchy podpalonych %d, pociski zbite czaszkami "
        "%d, polaczenia broni %d, przeklete przedmioty %d",
        r.burns, r.fireSpreads, r.poisonings, r.burningExplosions, r.projectilesBlockedBySkulls, r.unionsFormed,
        r.cursedItems);
    if (!forced && runs > 2 && clock > 900.0f && r.burns + r.poisonings == 0)
        autotestLog("BLAD: efekty statusu (podpalenie, zatrucie) nie zadzialaly ani razu");
    weaponLines(*this, s);
    autotestLog("Sklep: wizyt %d, kupione przedmioty %d, leczenia %d, wydane zloto %d", r.shopVisits, r.itemsBought,
                r.heals, r.goldSpentInShop);
    if (runs > 2 && s.farthestStage >= 2 && r.shopVisits == 0)
        autotestLog("BLAD: bot przeszedl etap, ale nie trafil do sklepu");
    autotestLog("Portale: przejscia przez rame %d, skoki z wyspy %d", r.portalCrossings, r.islandJumps);
    // Visits that ended the run in town gave no chance to leave: 3 visits with 3 such runs make 0
    // and skip the check, 4 with 3 leave one, which needs a portal crossing or an island jump.
    if (r.shopVisits - s.runsEndedInTown > 0 && r.portalCrossings == 0 && r.islandJumps == 0)
        autotestLog("BLAD: bot byl w sklepie, ale ani razu nie wyszedl przez portal ani skokiem z wyspy");
    pickupLine(*this, runs, clock);
    autotestLog("Pies: zagryzieni %d, awanse %d, wycia %d, poziom w zapisie %d, wolne punkty %d", r.dogKills,
                r.dogLevelUps, r.dogHowls, game.progress.petLevel, petFreeTalentPoints(game.progress));
    autotestLog("Pies w miescie: zabawy %d, wycieczki %d", r.dogTownPlays, r.dogTownTrips);
    if (game.progress.petEnabled && runs > 0 && clock > 300.0f && r.dogKills == 0)
        autotestLog("BLAD: pies nie zagryzl zadnego wroga");
    autotestLog("Wyzwania kapliczek: %d (ukonczone %d)", r.shrineChallenges, r.shrineChallengesWon);
    if (!forced && runs > 2 && clock > 1200.0f) {
        // Counts kinds that occurred, not events: {4, 0, 0, 0, 0} gives 1 and is an error, {3, 0,
        // 1, 0, 0} gives 2 and passes.
        int kinds = 0;
        for (const std::int32_t n : r.worldEvents) kinds += n > 0 ? 1 : 0;
        if (kinds < 2) autotestLog("BLAD: wylosowano tylko %d rodzaje wydarzen etapu", kinds);
    }
    if (longTest && (r.charges == 0 || r.archerShots == 0 || r.bossHazards == 0))
        autotestLog("BLAD: nowe zachowania wrogow nie wystapily (szarze %d, strzaly %d, zagrozenia %d)", r.charges,
                    r.archerShots, r.bossHazards);
    translationLines(*this);
    hordeLine(*this);
    peakLine(*this, a);
    if (game.testSwitches.autotestHeadless) {
        autotestLog("Najdluzsze kroki:");
        for (int i = 0; i < a.longSteps.count; ++i) autotestLog("%s", longStepLine(i + 1, a.longSteps.steps[i]).c_str());
    }
    if (game.testSwitches.autotestHeadless)
        autotestLog("WYDAJNOSC;krok_sredni_najgorszy_ms=%.2f;krok_max_ms=%.1f;wrogow_przy_max=%zu", a.worstStepAverage,
                    a.maxStepMs, static_cast<std::size_t>(a.enemiesAtMaxStep));
    // Begins with "Bledy", not "BLAD", so this line does not count itself as an error.
    autotestLog("Bledy: %d  %s", a.errors, a.errors > 0 ? "(szczegoly wyzej)" : "(wszystko OK)");
}

}  // namespace game
