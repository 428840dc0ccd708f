// The autotest's once-a-second invariant check: impossible states of heroes, enemies, dogs and
// entity lists, a game in which nothing dies any more, and a card choice nobody takes. Every
// finding is a "BLAD" line; nothing is repaired.
#include "tools/autotest/autotest_checks.h"

#include <algorithm>
#include <cmath>

#include "game/core/game.h"
#include "tools/autotest/test_tools.h"

namespace game {

// One pass goes through heroes, enemies, dogs, list sizes, the kill counter and the card window,
// in that order, and leaves at once unless a run is on screen. What has to last between calls
// (peak sizes, last kill count, stall time) sits in AutotestState. This table and the switch in
// peakListSize are tied by row number alone, so a new list needs an entry at the same place in
// both, with kAutotestPeakLists raised to match. The hero and enemy checks share bad() for NaN or
// infinite values and outsideArena() for positions.
const PeakListRow peakListTable[kAutotestPeakLists] = {
    {"wrogowie", 5000}, {"pociski", 3064}, {"pociski wrogow", 432}, {"krysztaly", 1564},
    {"ciala", 166},     {"efekty", 288},   {"zagrozenia", 600},     {"bonusy", 400},
    {"czastki", 40000}, {"wybuchy", 2000}, {"uderzenia", 2000},     {"totemy", 200},
    {"wiry", 200},      {"miny", 600},     {"strefy", 400},         {"fale", 400},
};

// A table row without a case here would read as size 0: its limit could never trip and its peak
// would stay 0.
std::size_t peakListSize(const Game& game, int row) {
    switch (row) {
        case 0: return game.sim.enemies.size();
        case 1: return game.sim.playerProjectiles.size();
        case 2: return game.sim.enemyProjectiles.size();
        case 3: return game.sim.xpGems.size();
        case 4: return game.sim.corpses.size();
        case 5: return game.sim.combatEffects.size();
        case 6: return game.sim.bossHazards.size();
        case 7: return game.sim.pickups.size();
        case 8: return game.sim.particles.size();
        case 9: return game.sim.pendingBlasts.size();
        case 10: return game.sim.weaponStrikes.size();
        case 11: return game.sim.totems.size();
        case 12: return game.sim.tornadoes.size();
        case 13: return game.sim.runeMines.size();
        case 14: return game.sim.groundZones.size();
        case 15: return game.sim.dreadWaves.size();
        default: return 0;
    }
}

namespace {

constexpr float kCaveZoneStart = 3500.0f;  // beyond this x the caves lie, outside any arena

bool bad(float v) { return !std::isfinite(v); }

// Outside the arena of radius `arena` around the origin, or, in the cave zone, more than 1 m
// outside every tunnel and chamber.
bool outsideArena(const TestTools& tools, glm::vec2 p, float arena) {
    const Game& game = tools.game;
    if (p.x > kCaveZoneStart) return game.sim.world.terrain.nearestCaveFeature(p).signedDistance > 1.0f;
    // With a NaN coordinate this comparison is false, so the point would count as inside; the
    // callers therefore test bad() first.
    return std::sqrt(p.x * p.x + p.y * p.y) > arena;
}

void checkHeroes(TestTools& tools, float arena) {
    Game& game = tools.game;
    // Waiting for a level-up is judged only while play runs, level-ups are not deferred and the
    // last portal change is more than 4 s past; otherwise a wait is expected.
    const bool levelWatch =
        game.sim.simMode == SimMode::Running && !game.isLevelUpDeferred() && game.frameState.timeSincePortalTransition > 4.0f;
    for (int i = 0; i < kHeroSlots; ++i) {
        const HeroState& h = game.sim.heroes[i];
        if (!h.joined) continue;
        const int n = i + 1;
        // In town or on a cloud ride a hero may be away from the arena and the ground, so both of
        // those tests are off, but broken numbers are still reported.
        const bool travelling = game.sim.world.inTown || h.cloudRise || h.cloudLanding;
        if (bad(h.position.x) || bad(h.position.y) || bad(h.hp)) {
            tools.autotestLog("BLAD: gracz %d ma niepoprawna pozycje albo HP", n);
        } else if (!travelling && outsideArena(tools, h.position, arena)) {
            // The message gives the bare mapHalfSize, while the test used that plus 12 m: with a
            // half size of 100, a hero at 110 m passes and one at 113 m is reported.
            const float distance = std::sqrt(h.position.x * h.position.x + h.position.y * h.position.y);
            tools.autotestLog("BLAD: gracz %d poza arena (%.0f m od srodka, arena %.0f m)", n, distance,
                              game.sim.world.mapHalfSize);
        }
        // Half a metre of slack: over ground at 2.0, feet at 1.6 pass and feet at 1.4 are
        // reported.
        if (bad(h.height) || (!travelling && h.height < game.groundHeight(h.position) - 0.5f))
            tools.autotestLog("BLAD: gracz %d jest pod ziemia albo ma zla wysokosc", n);
        if (h.hp > h.maxHp + 0.5f) tools.autotestLog("BLAD: gracz %d ma HP %.0f > max %.0f", n, h.hp, h.maxHp);
        if (h.gold < 0) tools.autotestLog("BLAD: gracz %d ma ujemne zloto (%d)", n, h.gold);
        if (levelWatch && (h.pendingLevelUps > 5 || (h.pendingLevelUps > 0 && h.levelWaitTime > 62.0f)))
            tools.autotestLog("BLAD: gracz %d czeka na awans za dlugo (%d odlozonych, %.0f s)", n, h.pendingLevelUps,
                              h.levelWaitTime);
    }
}

void checkEnemies(TestTools& tools, float arena) {
    Game& game = tools.game;
    int badCount = 0;
    int outside = 0;
    for (const EnemyState& e : game.sim.enemies) {
        // An enemy's height is counted from the ground below it, while a hero's is a world height;
        // hence the fixed range of 0 to 40 here.
        const bool broken =
            bad(e.position.x) || bad(e.position.y) || bad(e.hp) || bad(e.height) || e.height < 0.0f || e.height > 40.0f;
        if (broken) {
            // Only the first broken enemy is described in full; the others just raise the count,
            // so a mass failure does not flood the log.
            if (badCount == 0)
                tools.autotestLog(
                    "Zly wrog: typ %d, pozycja %.1f, %.1f, HP %.1f, uniesienie %.2f, boss %d, wstaje %.2f", e.kind,
                    e.position.x, e.position.y, e.hp, e.height,
                    game.sim.boss.bossId != 0 && e.id == game.sim.boss.bossId ? 1 : 0, e.riseTimer);
            ++badCount;
        } else if (outsideArena(tools, e.position, arena)) {
            ++outside;
        }
    }
    if (badCount > 0) tools.autotestLog("BLAD: %d wrogow z niepoprawna pozycja albo HP", badCount);
    // Up to three strays are tolerated in a check, whereas a single broken enemy is already an
    // error.
    if (outside > 3) tools.autotestLog("BLAD: %d wrogow poza arena", outside);
}

}  // namespace

void TestTools::autotestCheckInvariants() {
    if (game.screen != Screen::InRun) return;
    AutotestState& a = autotest;
    const float arena = game.sim.world.mapHalfSize + 12.0f;
    checkHeroes(*this, arena);
    checkEnemies(*this, arena);
    for (const HeroState& h : game.sim.heroes) {
        if (h.joined && h.dog.active && (bad(h.dog.position.x) || bad(h.dog.position.y)))
            autotestLog("BLAD: pies ma niepoprawna pozycje");
    }
    for (int row = 0; row < kAutotestPeakLists; ++row) {
        const std::size_t size = peakListSize(game, row);
        // The peak is sampled only when the check runs, so a shorter spike between two checks is
        // not seen.
        a.peakListSizes[row] = std::max<std::uint64_t>(a.peakListSizes[row], size);
        if (size > peakListTable[row].limit)
            autotestLog("BLAD: za duzo obiektow na liscie %s: %zu (limit %zu)", peakListTable[row].name, size,
                        peakListTable[row].limit);
    }
    // A stall counts only while the game runs on a stage: pauses, card choices and town visits
    // kill nothing by design.
    if (game.sim.simMode == SimMode::Running && !game.sim.world.inTown) {
        // Any change of the counter ends the stall, including a drop back to a lower value.
        if (game.sim.kills != a.killsAtLastCheck) {
            a.killsAtLastCheck = game.sim.kills;
            a.stallTime = 0.0f;
        } else {
            // Adds a whole second per call, so the stall time is right only while the check is
            // called once a second.
            a.stallTime += 1.0f;
            // Exact comparison works because sums of 1.0 are exact in a float at this size, and it
            // reports each stall once: at 121 it no longer matches.
            if (a.stallTime == 120.0f)
                autotestLog("BLAD: zastoj gry, od 120 s nie zginal zaden wrog (etap %d, wrogow %zu)", game.sim.world.stage,
                            game.sim.enemies.size());
        }
    }
    if (game.testSwitches.autotestHeadless && game.sim.simMode == SimMode::LevelUpChoice && a.levelUpOpenTime > 20.0f)
        autotestLog("BLAD: okno awansu otwarte od %.0f s (bot nie moze wybrac karty)", a.levelUpOpenTime);
}

}  // namespace game
