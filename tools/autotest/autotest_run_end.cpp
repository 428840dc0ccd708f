// The end of one test run: its summary line, the "STAT;" lines of the run just ended, and the
// game core's run end when it has not happened yet.
#include <algorithm>
#include <cstdint>

#include "game/core/game.h"
#include "tools/autotest/autotest_lines.h"
#include "tools/autotest/bot_tables.h"

namespace game {

void Game::autotestRunEnd(const char* reason) {
    AutotestState& a = autotest;
    AutotestStats& s = a.stats;
    HeroState& hero = sim.heroes[0];

    autotestLog("Koniec wyprawy %d (%s): etap %d, czas %.0f s, zabici %d, poziom %d, zloto %d", a.runsStarted, reason,
                sim.world.stage, double(sim.runTime), sim.kills, hero.level, hero.gold);
    s.farthestStage = std::max(s.farthestStage, sim.world.stage);
    if (sim.world.inTown) s.runsEndedInTown += 1;

    RunEndValues v;
    v.result = runResultWord(reason);
    v.stage = sim.world.stage;
    v.runTime = sim.runTime;
    v.kills = sim.kills;
    v.finalTest = s.finalTest ? 1 : 0;
    v.forcedWeapon = a.forcedWeapon;
    v.players = joinedHeroCount();
    v.heroClass = hero.heroClass;
    v.style = playStyleTable[std::clamp(a.playStyle, 0, kPlayStyleCount - 1)].name;
    v.cards = cardStrategyTable[std::clamp(a.cardStrategy, 0, kCardStrategyCount - 1)].name;
    v.assists = a.noAssists ? 0 : 1;
    v.level = hero.level;
    autotestLog("%s", statRunLine(v).c_str());

    double damage = 0.0;
    for (std::int32_t w = 0; w < kWeaponCount; ++w) {
        const double weaponDamage = s.weaponDamage[w] - s.snapWeaponDamage[w];
        const double owned = s.weaponTimeOwned[w] - s.snapWeaponTimeOwned[w];
        damage += weaponDamage;
        const WeaponSlot& slot = *weaponSlotAt(hero.weapons, w);
        if (owned <= 0.0 && slot.level <= 0) continue;
        autotestLog("%s", statWeaponLine(w, weaponDamage, owned, s.weaponKills[w] - s.snapWeaponKills[w],
                                         s.weaponChosen[w] - s.snapWeaponChosen[w],
                                         s.weaponEvolutions[w] - s.snapWeaponEvolutions[w], slot.level, slot.evolved)
                              .c_str());
        if (s.finalTest) s.weaponTimeOwnedInFinalTests[w] += owned;
    }

    std::int32_t unionsOwned = 0;
    for (std::int32_t u = 0; u < kUnionCount; ++u) {
        const std::int32_t chosen = s.unionChosen[u] - s.snapUnionChosen[u];
        if (hero.unions[u]) unionsOwned += 1;
        if (hero.unions[u] || chosen > 0) autotestLog("%s", statUnionLine(u, chosen).c_str());
    }

    v.startWeapons = a.startWeapons;
    v.weapons = hero.weapons;
    for (const std::int32_t count : hero.items) v.items += count;
    v.unions = unionsOwned;
    v.pacts = s.pactsBought - a.snapPactsBought;
    v.cursed = s.cursedItemsInRun - a.snapCursedItemsInRun;
    v.damage = damage;
    autotestLog("%s", statKitLine(v).c_str());

    if (hero.dog.active) {
        std::int32_t upgrades = 0;
        for (const std::uint8_t level : hero.dog.talents) upgrades += level;
        autotestLog("%s", statDogLine(hero.dog.level, hero.dog.xp, hero.dog.kills, upgrades).c_str());
    }

    if (!menus.runEnded) endRun();
}

}  // namespace game
