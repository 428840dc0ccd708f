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

namespace game {

namespace {

constexpr const char* kPickupNames[kAutotestPickupKinds] = {"serca",         "magnesy",  "bomby",
                                                            "gwiazdy mrozu", "sakiewki", "zycia"};

void weaponLines(Game& game, const AutotestStats& s) {
    game.autotestLog("Bronie (obrazenia/s posiadania, wybrana, ewolucje):");
    for (int w = 0; w < kAutotestWeapons; ++w) {
        const char* name = kWeaponTable[w].name;
        const double owned = s.weaponTimeOwned[w];
        const double perSecond = owned > 0.0 ? s.weaponDamage[w] / owned : 0.0;
        game.autotestLog("  %-20s %7.1f /s  %5.0f s  wybrana %3d  ewolucje %3d", name, perSecond, owned,
                         s.weaponChosen[w], s.weaponEvolutions[w]);
        // Time in final-stage test runs does not count: those runs start with a fixed loadout.
        if (owned - s.weaponTimeOwnedInFinalTests[w] > 90.0 && s.weaponDamage[w] <= 0.0) {
            if (s.weaponTimeEnemiesNear[w] > 30.0) {
                game.autotestLog("BLAD: bron %s przez %.0f s (wrogowie blisko %.0f s) nie zadala zadnych obrazen", name,
                                 owned, s.weaponTimeEnemiesNear[w]);
            } else {
                game.autotestLog(
                    "OSTRZEZENIE: bron %s przez %.0f s bez obrazen, ale wrogowie podeszli tylko na %.0f s (inne "
                    "bronie zabijaly z daleka)",
                    name, owned, s.weaponTimeEnemiesNear[w]);
            }
        }
    }
    std::string unions;
    for (int u = 0; u < kAutotestUnions; ++u) {
        if (u > 0) unions += ", ";
        unions += kUnionTable[u].name;
        unions += ' ';
        unions += std::to_string(s.unionChosen[u]);
    }
    game.autotestLog("Polaczenia: %s", unions.c_str());
}

void pickupLine(Game& game, const AutotestStats& s, int runs, float clock) {
    std::string kinds;
    int dropped = 0;
    int collected = 0;
    for (int k = 0; k < kAutotestPickupKinds; ++k) {
        if (k > 0) kinds += ", ";
        kinds += kPickupNames[k];
        kinds += ' ';
        kinds += std::to_string(s.pickupsCollected[k]);
        kinds += '/';
        kinds += std::to_string(s.pickupsDropped[k]);
        dropped += s.pickupsDropped[k];
        collected += s.pickupsCollected[k];
    }
    game.autotestLog("Bonusy z wrogow (zebrane/wypadle): %s; zabici bomba: %d", kinds.c_str(), s.bombKills);
    if (runs > 2 && clock > 900.0f && (dropped == 0 || collected == 0))
        game.autotestLog("BLAD: bonusy z wrogow nie wypadly albo nikt ich nie zebral (wypadlo %d, zebrane %d)", dropped,
                         collected);
}

void translationLines(Game& game) {
    if (engine::currentLanguage() == 0) return;
    const std::string missing = engine::missingTranslations();
    const char* code = engine::kLanguages[1].code;
    int pieces = 0;
    std::size_t start = 0;
    while (start < missing.size()) {
        std::size_t end = missing.find('\n', start);
        if (end == std::string::npos) end = missing.size();
        const std::string piece = missing.substr(start, end - start);
        game.autotestLog("Brak tlumaczenia (%s): %s", code, piece.c_str());
        ++pieces;
        start = end + 1;
    }
    game.autotestLog("Brakujace tlumaczenia: %d", pieces);
}

void hordeLine(Game& game, const AutotestState& a) {
    if (a.hordeSpawnsWhileRunning <= 0) return;
    const double share =
        static_cast<double>(a.hordeSpawnsAhead) * 100.0 / static_cast<double>(a.hordeSpawnsWhileRunning);
    game.autotestLog("Wrogowie z hordy przed biegnacym graczem: %.1f%% (z %ld)", share,
                     static_cast<long>(a.hordeSpawnsWhileRunning));
    if (share > 3.0) game.autotestLog("BLAD: za duzo wrogow pojawia sie przed graczem (%.1f%%)", share);
}

void peakLine(Game& game, const AutotestState& a) {
    std::string lists;
    for (int i = 0; i < kAutotestPeakLists; ++i) {
        if (i > 0) lists += ", ";
        lists += peakListTable[i].name;
        lists += ' ';
        lists += std::to_string(a.peakListSizes[i]);
    }
    game.autotestLog("Najwiecej obiektow naraz: %s", lists.c_str());
}

}  // namespace

void Game::autotestSummary() {
    AutotestState& a = autotest;
    const AutotestStats& s = a.stats;
    const int runs = a.runsStarted;
    const float clock = a.testClock;
    const bool forced = a.forcedWeapon >= 0;

    autotestLog("=== PODSUMOWANIE ===");
    autotestLog("Wypraw: %d, smierci: %d, najdalszy etap: %d, pokonani bossowie: %d", runs, s.deaths, s.farthestStage,
                s.bossesDefeated);
    autotestLog("Uzyte kapliczki: %d, awanse: %d", s.shrinesUsed, s.levelUps);
    autotestLog("Jaskinie: wejscia %d, wyjscia %d, wybuchy beczek: %d", s.caveEntries, s.caveExits, s.barrelExplosions);
    autotestLog("Okna awansu: %d (wspolnych w co-op %d, z bezpiecznika %d), karty gracza 1: %d, gracza 2: %d",
                s.levelUpWindows, s.sharedLevelUpWindows, s.fuseLevelUpWindows, s.cardsPicked[0], s.cardsPicked[1]);
    if (a.headless != 0) {
        const double real = static_cast<double>(SDL_GetTicksNS() - a.startTicksNs) / 1e9;
        const double speed = real > 0.0 ? static_cast<double>(clock) / real : 0.0;
        autotestLog("Symulacja %.0f s gry w %.0f s (%.1fx szybciej niz w czasie rzeczywistym)", clock, real, speed);
    } else {
        const float fps = a.totalFrameTime > 0.0f ? static_cast<float>(a.totalFrames) / a.totalFrameTime : 0.0f;
        autotestLog("Srednio %.0f FPS, wolnych klatek (<30 FPS): %d z %d", fps, a.totalSlowFrames, a.totalFrames);
    }
    autotestLog("Wrogowie: szarze %d, bloki tarcza %d, strzaly strzelcow %d, zagrozenia %d (trafien %d), szal bossa %d",
                s.charges, s.shieldBlocks, s.archerShots, s.bossHazards, s.hazardHits, s.bossRages);
    autotestLog(
        "Druzyny wrogow: %d (zbiorki %d, natarcia %d, zmasowane ataki %d, zasadzki %d / wyzwolone %d, polowania %d)",
        s.squadsFormed, s.squadGatherings, s.squadAssaults, s.massAttacks, s.ambushesSet, s.ambushesSprung, s.hunts);
    const float duel = s.bossDuels > 0 ? s.duelTimeSum / static_cast<float>(s.bossDuels) : 0.0f;
    autotestLog("Pojedynki z bossem: %d (srednio %.0f s), wypuszczonych z kregu wrogow: %d", s.bossDuels, duel,
                s.releasedFromRing);
    autotestLog("Wejscia bossow (scenki): %d, pominiete: %d, nagrody za bossa: %d", s.bossIntros, s.introsSkipped,
                s.bossRewards);
    const bool longTest = runs > 0 && clock > 600.0f;
    autotestLog("Wedrowcy z daleka: %d, usunietych zablakanych %d, najwiecej dalekich naraz %d", s.farWanderers,
                s.straysRemoved, s.mostFarAtOnce);
    if (longTest && s.farWanderers == 0) autotestLog("BLAD: wedrowcy z daleka sie nie pojawiaja");
    autotestLog("Kwatery grobow: przebudzen %d, szkieletow z grobow %d", s.graveQuarterAwakenings, s.graveSkeletons);
    if (longTest && s.graveQuarterAwakenings == 0) autotestLog("BLAD: szkielety nie wychodza z kwater grobow");
    autotestLog("Zaganianie do bossa: %d razy, pchniec gracza %d", s.herdings, s.playerPushes);
    autotestLog("Wskrzeszenia Nekromanty: grobow %d, szkieletow spod ziemi %d", s.necroGraves,
                s.necroUndergroundSkeletons);
    if (longTest && (s.squadsFormed == 0 || s.squadAssaults == 0))
        autotestLog("BLAD: druzyny wrogow nie dzialaja (druzyn %d, natarc %d)", s.squadsFormed, s.squadAssaults);
    autotestLog("Wydarzenia: horda %d, deszcz kosci %d, szarza lotrow %d, zloty szkielet %d (zabity %d), zacmienie %d",
                s.worldEvents[0], s.worldEvents[1], s.worldEvents[2], s.worldEvents[3], s.goldenSkeletonsKilled,
                s.worldEvents[4]);
    autotestLog("Final: testowych wypraw %d, Krol Nekromantow %d, zwyciestwa %d", s.finalTests, s.kingArrivals, s.wins);
    autotestLog(
        "Synergie: podpalenia %d, przejscia ognia %d, zatrucia %d, wybuchy podpalonych %d, pociski zbite czaszkami "
        "%d, polaczenia broni %d, przeklete przedmioty %d",
        s.burns, s.fireSpreads, s.poisonings, s.burningExplosions, s.projectilesBlockedBySkulls, s.unionsFormed,
        s.cursedItems);
    if (!forced && runs > 2 && clock > 900.0f && s.burns + s.poisonings == 0)
        autotestLog("BLAD: efekty statusu (podpalenie, zatrucie) nie zadzialaly ani razu");
    weaponLines(*this, s);
    autotestLog("Sklep: wizyt %d, kupione przedmioty %d, leczenia %d, wydane zloto %d", s.shopVisits, s.itemsBought,
                s.heals, s.goldSpentInShop);
    if (runs > 2 && s.farthestStage >= 2 && s.shopVisits == 0)
        autotestLog("BLAD: bot przeszedl etap, ale nie trafil do sklepu");
    autotestLog("Portale: przejscia przez rame %d, skoki z wyspy %d", s.portalCrossings, s.islandJumps);
    if (s.shopVisits - s.runsEndedInTown > 0 && s.portalCrossings == 0 && s.islandJumps == 0)
        autotestLog("BLAD: bot byl w sklepie, ale ani razu nie wyszedl przez portal ani skokiem z wyspy");
    pickupLine(*this, s, runs, clock);
    autotestLog("Pies: zagryzieni %d, awanse %d, wycia %d, poziom w zapisie %d, wolne punkty %d", s.dogKills,
                s.dogLevelUps, s.dogHowls, progress.petLevel, petFreeTalentPoints(progress));
    autotestLog("Pies w miescie: zabawy %d, wycieczki %d", s.dogTownPlays, s.dogTownTrips);
    if (progress.petEnabled && runs > 0 && clock > 300.0f && s.dogKills == 0)
        autotestLog("BLAD: pies nie zagryzl zadnego wroga");
    autotestLog("Wyzwania kapliczek: %d (ukonczone %d)", s.shrineChallenges, s.shrineChallengesWon);
    if (!forced && runs > 2 && clock > 1200.0f) {
        int kinds = 0;
        for (const std::int32_t n : s.worldEvents) kinds += n > 0 ? 1 : 0;
        if (kinds < 2) autotestLog("BLAD: wylosowano tylko %d rodzaje wydarzen etapu", kinds);
    }
    if (longTest && (s.charges == 0 || s.archerShots == 0 || s.bossHazards == 0))
        autotestLog("BLAD: nowe zachowania wrogow nie wystapily (szarze %d, strzaly %d, zagrozenia %d)", s.charges,
                    s.archerShots, s.bossHazards);
    translationLines(*this);
    hordeLine(*this, a);
    peakLine(*this, a);
    if (a.headless != 0)
        autotestLog("WYDAJNOSC;krok_sredni_najgorszy_ms=%.2f;krok_max_ms=%.1f;wrogow_przy_max=%zu", a.worstStepAverage,
                    a.maxStepMs, static_cast<std::size_t>(a.enemiesAtMaxStep));
    autotestLog("Bledy: %d  %s", a.errors, a.errors > 0 ? "(szczegoly wyzej)" : "(wszystko OK)");
}

}  // namespace game
