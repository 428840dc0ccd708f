// The end of one test run: its summary line, the "STAT;" lines of the run just ended, and the
// game core's run end when it has not happened yet.
#include <algorithm>
#include <cstdint>

#include "game/core/game.h"
#include "tools/autotest/autotest_lines.h"
#include "tools/autotest/bot_tables.h"
#include "tools/autotest/test_tools.h"

namespace game {

// The counters in RunStats run on across test runs, so the weapon, union, pact and curse figures
// are differences from snapshots: a total of 500 damage with 320 in the snapshot gives 180 for
// this run. The lines are written before endRun is called, while the run's state is still as it
// was played.
void TestTools::autotestRunEnd(const char* reason) {
    AutotestState& a = autotest;
    AutotestStats& s = a.stats;
    const RunStats& r = game.runStats;
    HeroState& hero = game.sim.heroes[0];

    autotestLog("Koniec wyprawy %d (%s): etap %d, czas %.0f s, zabici %d, poziom %d, zloto %d", a.runsStarted, reason,
                game.sim.world.stage, double(game.sim.runTime), game.sim.kills, hero.level, hero.gold);
    s.farthestStage = std::max(s.farthestStage, game.sim.world.stage);
    if (game.sim.world.inTown) s.runsEndedInTown += 1;

    RunEndValues v;
    v.result = runResultWord(reason);
    v.stage = game.sim.world.stage;
    v.runTime = game.sim.runTime;
    v.kills = game.sim.kills;
    v.finalTest = r.finalTest ? 1 : 0;
    v.forcedWeapon = a.forcedWeapon;
    v.players = game.joinedHeroCount();
    v.heroClass = hero.heroClass;
    // The clamp keeps an out-of-range setting inside the table: -1 takes the first style.
    v.style = playStyleTable[std::clamp(a.playStyle, 0, kPlayStyleCount - 1)].name;
    v.cards = cardStrategyTable[std::clamp(a.cardStrategy, 0, kCardStrategyCount - 1)].name;
    v.assists = game.testSwitches.noAssists ? 0 : 1;
    v.level = hero.level;
    autotestLog("%s", statRunLine(v).c_str());

    double damage = 0.0;
    for (std::int32_t w = 0; w < kWeaponCount; ++w) {
        const double weaponDamage = r.weaponDamage[w] - s.snapWeaponDamage[w];
        const double owned = r.weaponTimeOwned[w] - s.snapWeaponTimeOwned[w];
        damage += weaponDamage;
        const WeaponSlot& slot = *weaponSlotAt(hero.weapons, w);
        // A weapon with neither time owned nor a level gets no line, but its damage has already
        // been added to the total that the kit line uses.
        if (owned <= 0.0 && slot.level <= 0) continue;
        autotestLog("%s", statWeaponLine(w, weaponDamage, owned, r.weaponKills[w] - s.snapWeaponKills[w],
                                         r.weaponChosen[w] - s.snapWeaponChosen[w],
                                         r.weaponEvolutions[w] - s.snapWeaponEvolutions[w], slot.level, slot.evolved)
                              .c_str());
        if (r.finalTest) s.weaponTimeOwnedInFinalTests[w] += owned;
    }

    std::int32_t unionsOwned = 0;
    for (std::int32_t u = 0; u < kUnionCount; ++u) {
        const std::int32_t chosen = r.unionChosen[u] - s.snapUnionChosen[u];
        if (hero.unions[u]) unionsOwned += 1;
        // A union chosen during the run gets a line even if the hero does not own it now; only
        // owned ones count in the kit line.
        if (hero.unions[u] || chosen > 0) autotestLog("%s", statUnionLine(u, chosen).c_str());
    }

    v.startWeapons = a.startWeapons;
    // This borrows the hero's own array, so the kit line has to be built before the hero's weapons
    // change.
    v.weapons = hero.weapons;
    for (const std::int32_t count : hero.items) v.items += count;
    v.unions = unionsOwned;
    v.pacts = r.pactsBought - a.snapPactsBought;
    v.cursed = r.cursedItemsInRun - a.snapCursedItemsInRun;
    v.damage = damage;
    autotestLog("%s", statKitLine(v).c_str());

    if (hero.dog.active) {
        std::int32_t upgrades = 0;
        for (const std::uint8_t level : hero.dog.talents) upgrades += level;
        autotestLog("%s", statDogLine(hero.dog.level, hero.dog.xp, hero.dog.kills, upgrades).c_str());
    }

    // After a win or a death runOver calls this with the run already ended. On the time limit it
    // may still be open, and is closed here.
    if (!game.menus.runEnded) game.endRun();
}

}  // namespace game
