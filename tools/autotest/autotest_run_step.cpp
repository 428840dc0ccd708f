// One frame of play while the autotest runs a test run: the money watch, the balance and status
// lines, the pause test, the headless card choice, the run's end, the town and island watches,
// the stage and boss events, the invariant check's clock and the bot heroes' cameras.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include <SDL3/SDL.h>
#include <glm/geometric.hpp>

#include "engine/math/det_math.h"
#include "game/core/game.h"
#include "game/town/travel/portal_geometry.h"
#include "game/world/map.h"
#include "tools/autotest/autotest_frame.h"
#include "tools/autotest/autotest_lines.h"
#include "tools/autotest/bot_tables.h"
#include "tools/autotest/test_tools.h"

namespace game {
namespace {

constexpr float kPi = 3.14159265358979323846f;
// headlessSpeedText divides a fixed 10 by the real seconds, so that number and this period must
// change together.
constexpr float kStatusPeriod = 10.0f;
constexpr float kBalancePeriod = 30.0f;
constexpr float kShotPeriod = 30.0f;
constexpr float kPauseShotTime = 0.8f;
constexpr float kPauseLength = 1.5f;
constexpr float kCardDelay = 0.1f;
constexpr float kRunOverWait = 3.0f;
constexpr float kFinalRunLimit = 312.0f;
constexpr float kKingWait = 17.0f;
constexpr float kTownStuck = 90.0f;
constexpr float kDogTownShotAfter = 9.0f;

// Money is compared once a frame, so gains and costs within one frame cancel out: earning 30 and
// paying 50 counts as 20 spent.
void goldWatch(TestTools& tools, float dt) {
    Game& game = tools.game;
    AutotestState& a = tools.autotest;
    const std::int32_t gold = game.sim.heroes[0].gold;
    // The run clock has already been advanced by dt, so it is no greater than dt only on a run's
    // first frame. Taking over the current gold there keeps the starting money, or a drop from the
    // last run's sum, out of the totals.
    if (dt >= a.runClock) a.lastGold = gold;
    if (gold > a.lastGold) a.goldEarned += gold - a.lastGold;
    if (gold < a.lastGold) a.goldSpent += a.lastGold - gold;
    a.lastGold = gold;
}

std::int32_t itemStacks(const HeroState& hero) {
    std::int32_t sum = 0;
    for (const std::int32_t count : hero.items) sum += count;
    return sum;
}

void writeBalanceLine(TestTools& tools) {
    Game& game = tools.game;
    AutotestState& a = tools.autotest;
    const RunStats& r = game.runStats;
    const HeroState& hero = game.sim.heroes[0];
    const DifficultyScales scales = game.enemyDifficulty();
    BalanceValues v;
    v.runTime = game.sim.runTime;
    v.stage = game.sim.world.stage;
    v.level = hero.level;
    v.items = itemStacks(hero);
    v.goodsBought = hero.shopPurchases;
    v.gold = hero.gold;
    v.goldEarned = a.goldEarned;
    v.goldSpent = a.goldSpent;
    v.enemyHp = scales.hpScale;
    v.enemyDamage = scales.damageScale;
    v.enemies = game.sim.enemies.size();
    v.damageTaken = r.damageTaken;
    v.hp = hero.hp;
    v.maxHp = hero.maxHp;
    v.goldFromEnemies = r.goldFromEnemies;
    v.goldFromWarriorsAndBosses = r.goldFromWarriorsAndBosses;
    v.goldFromElites = r.goldFromElites;
    v.goldFromOther = r.goldFromOther;
    v.lowestHealth = r.lowestHealth;
    v.worstBurst = r.worstBurst;
    tools.autotestLog("%s", balanceLine(v).c_str());
}

// Windowed, once per test: the pause screen is shown for a moment and photographed. True while
// the pause holds the frame.
bool pauseTest(TestTools& tools, float dt) {
    Game& game = tools.game;
    AutotestState& a = tools.autotest;
    if (game.testSwitches.autotestHeadless) return false;
    // pauseTested is the latch that keeps this to a single pause; the pause starts only from the
    // running mode, which is stored so that it can be restored.
    if (a.runClock > 20.0f && game.sim.simMode == SimMode::Running && !a.pauseTested) {
        game.sim.pausedSimMode = SimMode::Running;
        game.sim.simMode = SimMode::Paused;
        game.menus.menuIndex = 0;
        a.pauseTimer = 0.0f;
        a.pauseTested = 1;
    }
    // A negative timer means that no test pause is under way.
    if (a.pauseTimer < 0.0f) return false;
    const float before = a.pauseTimer;
    a.pauseTimer += dt;
    // Comparing the timer before and after the step finds the one frame that crosses 0.8 s, for
    // example 0.79 to 0.81, so one screenshot is taken.
    if (before < kPauseShotTime && a.pauseTimer >= kPauseShotTime) tools.autotestScreenshot("pauza");
    if (a.pauseTimer < kPauseLength && game.sim.simMode == SimMode::Paused) return true;
    a.pauseTimer = -1.0f;
    // The mode is restored only if the game is still paused; if something else has changed it
    // meanwhile, that mode stays.
    if (game.sim.simMode == SimMode::Paused) game.sim.simMode = game.sim.pausedSimMode;
    return false;
}

// True when the frame ends here: the run is over.
bool runOver(TestTools& tools) {
    Game& game = tools.game;
    AutotestState& a = tools.autotest;
    if (game.sim.simMode != SimMode::RunOver) return false;
    // Otherwise a value this high would count as a finished wait below.
    if (a.phaseTimer > 9000.0f) a.phaseTimer = 0.0f;
    if (!game.menus.runEnded || a.runClock < 0.0f) return true;
    // A shot time of 0 or more also means that this run's end is not reported yet. Setting it to
    // -1 below makes the report happen once and sends later frames to the wait.
    if (a.nextShotTime >= 0.0f) {
        if (game.sim.victory) {
            tools.autotestRunEnd("ZWYCIESTWO");
        } else {
            a.stats.deaths += 1;
            tools.autotestRunEnd("wszyscy gracze padli");
        }
        tools.autotestScreenshot("koniec_gry");
        a.nextShotTime = -1.0f;
        a.phaseTimer = 0.0f;
    } else if (a.phaseTimer > kRunOverWait) {
        tools.autotestStartRun();
    }
    return true;
}

// Photographs an open portal, the first hero close to it, and the moments after a crossing. The
// two portal latches are cleared as soon as the portal is not open, so the next one is
// photographed again.
void portalShots(TestTools& tools) {
    Game& game = tools.game;
    AutotestState& a = tools.autotest;
    const RunStats& r = game.runStats;
    const PortalTransition& portal = game.sim.travel.portalTransition;
    if (portal.phase == std::uint8_t(PortalPhase::Open)) {
        if (!a.portalShotDone) {
            tools.autotestScreenshot(portal.kind == std::uint8_t(TransitionKind::StageToTown) ? "portal_do_sklepu"
                                                                                              : "portal_na_etap");
            a.portalShotDone = 1;
        }
        if (!a.portalNearShotDone && glm::length(game.sim.heroes[0].position - portal.position) < 5.0f) {
            tools.autotestScreenshot("portal_z_bliska");
            a.portalNearShotDone = 1;
        }
    } else {
        a.portalShotDone = 0;
        a.portalNearShotDone = 0;
    }

    // A changed counter marks a new crossing; its time on the run clock is the zero point for the
    // shots below.
    if (r.portalCrossings != a.crossingCountSeen) {
        a.crossingCountSeen = r.portalCrossings;
        a.crossingTime = a.runClock;
        a.stats.crossingClock = a.runClock;
        a.crossingShotIndex = 0;
    }
    // A negative clock means that there is no crossing to photograph.
    if (a.stats.crossingClock < 0.0f) return;
    const float since = a.runClock - a.crossingTime;
    if (a.portalTest) {
        static const float kAfter[5] = {0.05f, 0.3f, 0.6f, 1.0f, 1.6f};
        if (since < 0.01f) a.crossingShotIndex = 0;
        // The index is tested before it is used, which keeps the read inside the five times. At
        // most one shot is taken a frame: 0.7 s after the crossing with index 2, the limit is 0.6,
        // so "portal_po_przejsciu_3" is taken and the index becomes 3.
        if (a.crossingShotIndex < 5 && since > kAfter[a.crossingShotIndex]) {
            char name[32];
            std::snprintf(name, sizeof name, "portal_po_przejsciu_%d", a.crossingShotIndex + 1);
            tools.autotestScreenshot(name);
            a.crossingShotIndex += 1;
        }
    } else if (a.crossingShotIndex == 0 && since > 0.25f) {
        tools.autotestScreenshot("portal_po_przejsciu");
        a.crossingShotIndex = 1;
    }
}

// shopLatch remembers that the current visit has been noted, so entering and leaving are each
// handled on the one frame where it disagrees with inTown. In between, the visit is checked for
// errors and for its length.
void townWatch(TestTools& tools) {
    Game& game = tools.game;
    AutotestState& a = tools.autotest;
    // A new run drops the latch. Without this, a run that ended in town would make the next one
    // log a departure from the shop on its first frame outside.
    if (a.shopLatchRun != a.runNumber) {
        a.shopLatchRun = a.runNumber;
        a.shopLatch = 0;
    }
    const HeroState& first = game.sim.heroes[0];
    const HeroState& second = game.sim.heroes[1];
    if (game.sim.world.inTown && !a.shopLatch) {
        a.shopLatch = 1;
        a.townEntries += 1;
        a.stats.townEntryClock = a.runClock;
        a.shopEntryRunTime = game.sim.runTime;
        a.shopErrorReported = 0;
        // The second hero's slot exists even when nobody plays it, so its gold counts only when
        // joined.
        const std::int32_t gold = first.gold + (second.joined ? second.gold : 0);
        tools.autotestLog("Sklep po etapie %d (zloto %d): %s", game.sim.world.stage, gold, shopGoodsText(game.sim.world.shopItems).c_str());
        tools.autotestScreenshot("sklep");
    } else if (!game.sim.world.inTown && a.shopLatch) {
        a.shopLatch = 0;
        tools.autotestLog("Wyjscie ze sklepu po %.0f s", double(a.runClock - a.stats.townEntryClock));
        return;
    }
    if (!game.sim.world.inTown) return;

    if (!a.shopErrorReported) {
        // Run time must stand still in town. The entry value is a plain copy, so an exact
        // comparison is enough, and shopErrorReported limits the errors to one a visit.
        if (game.sim.runTime != a.shopEntryRunTime) {
            tools.autotestLog("BLAD: w sklepie plynie czas wyprawy (%.2f -> %.2f)", double(a.shopEntryRunTime),
                              double(game.sim.runTime));
            a.shopErrorReported = 1;
        } else if (!game.sim.enemies.empty()) {
            tools.autotestLog("BLAD: w sklepie sa wrogowie (%zu)", game.sim.enemies.size());
            a.shopErrorReported = 1;
        }
    }
    const float visit = a.runClock - a.stats.townEntryClock;
    // A visit of up to 90 s passes. A longer one is logged as an error, with the bot's position
    // and target to show where it stopped, and the test is moved on through nextStage.
    if (visit <= kTownStuck) return;
    const BotState& bot = a.bots[0];
    tools.autotestLog(
        "BLAD: bot utknal w sklepie na %.0f s (gracz %.1f, %.1f, wys. %.1f, cel %.1f, %.1f, %zu na czarnej liscie, "
        "miasto %d, portal %d)",
        double(visit), double(first.position.x), double(first.position.y), double(first.height), double(bot.target.x),
        double(bot.target.y), a.blacklists[0].size(), game.isMarketTown() ? 1 : 0,
        int(game.sim.travel.portalTransition.phase));
    if (second.joined) {
        tools.autotestLog("Gracz 2 w sklepie: %.1f, %.1f, cel %.1f, %.1f, zloto %d, HP %.0f, %zu na czarnej liscie",
                          double(second.position.x), double(second.position.y), double(a.bots[1].target.x),
                          double(a.bots[1].target.y), second.gold, double(second.hp), a.blacklists[1].size());
    }
    game.nextStage();
}

void dogInTown(TestTools& tools) {
    Game& game = tools.game;
    AutotestState& a = tools.autotest;
    if (game.testSwitches.autotestHeadless || !game.sim.world.inTown || !game.sim.heroes[0].dog.active) return;
    // The number of the last photographed visit is stored rather than a flag, so a new town entry
    // allows a new shot without any reset.
    if (a.dogTownShotEntry == a.townEntries) return;
    if (a.runClock - a.stats.townEntryClock <= kDogTownShotAfter) return;
    a.dogTownShotEntry = a.townEntries;
    tools.autotestScreenshot("pies_w_miescie");
}

// Follows a jump off the town island through three states: 0 waits for the jump, 1 for the fall to
// near the ground of a stage, 2 for the landing, which leads back to 0.
void islandJumpWatch(TestTools& tools) {
    Game& game = tools.game;
    AutotestState& a = tools.autotest;
    const HeroState& hero = game.sim.heroes[0];
    const bool cloudFlight = hero.cloudRise || hero.cloudLanding;
    if (a.islandJumpState == 0) {
        // In town, a hero in the air more than 2 below height zero has left the island. The cloud
        // flight flags are excluded so that an ordinary rise or landing does not count as a jump.
        if (game.sim.world.inTown && !cloudFlight && !hero.grounded && hero.height < -2.0f) {
            tools.autotestLog("Skok z wyspy w chmury");
            tools.autotestScreenshot("skok_z_wyspy");
            a.islandJumpState = 1;
        }
    } else if (a.islandJumpState == 1) {
        if (hero.cloudLanding && !game.sim.world.inTown && hero.height - game.groundHeight(hero.position) < 22.0f) {
            tools.autotestScreenshot("spadanie_z_nieba");
            a.islandJumpState = 2;
        }
    } else if (!hero.cloudLanding) {
        tools.autotestLog("Ladowanie z nieba na etapie %d", game.sim.world.stage);
        a.islandJumpState = 0;
    }
}

// Adds only rises since the last frame, while the baselines also follow falls. If shrine uses go
// 5, 0, 2, as when the shrines are replaced, the last step adds 2.
void shrineAndLevelCounts(TestTools& tools) {
    Game& game = tools.game;
    AutotestState& a = tools.autotest;
    std::int32_t shrineUses = 0;
    for (const Shrine& shrine : game.sim.world.shrines) shrineUses += shrine.uses;
    std::int32_t levels = 0;
    for (const HeroState& hero : game.sim.heroes)
        if (hero.joined) levels += hero.level;
    // At the start of a run the heroes' current levels become the baseline, so starting levels do
    // not count as level-ups.
    if (a.runClock < 0.1f) {
        a.shrineBaseline = 0;
        a.levelBaseline = levels;
    }
    if (shrineUses > a.shrineBaseline) a.stats.shrinesUsed += shrineUses - a.shrineBaseline;
    if (levels > a.levelBaseline) a.stats.levelUps += levels - a.levelBaseline;
    a.shrineBaseline = shrineUses;
    a.levelBaseline = levels;
}

// Each bot hero's camera turns toward where the bot is going.
void turnCameras(TestTools& tools, float dt) {
    Game& game = tools.game;
    for (int slot = 0; slot < kHeroSlots; ++slot) {
        const glm::vec2 move = tools.autotest.bots[slot].move;
        // A bot that barely moves has no useful direction, so its camera keeps its angle.
        if (glm::length(move) <= 0.01f) continue;
        HeroCamera& camera = game.frameState.heroCameras[slot];
        const float angle = engine::detAtan2(move.x, -move.y);
        float difference = angle - camera.yaw;
        // Brings the difference into the range from -pi up to pi, so the camera turns the shorter
        // way: 350 degrees becomes -10.
        difference = difference - 2.0f * kPi * std::floor((difference + kPi) / (2.0f * kPi));
        // The camera covers a share of the remaining angle, 15% at a step of 0.1 s. The cap at 1
        // stops a very long frame from turning it past the target.
        camera.yaw += std::min(1.5f * dt, 1.0f) * difference;
    }
}

}  // namespace

// Both the choice and its draws go slot by slot from one shared generator, so the order of the
// heroes is part of what makes a test repeatable.
void autotestPickCards(TestTools& tools) {
    Game& game = tools.game;
    AutotestState& a = tools.autotest;
    const std::int32_t preferredKind =
        cardStrategyTable[std::clamp(a.cardStrategy, 0, kCardStrategyCount - 1)].preferredKind;
    for (int slot = 0; slot < kHeroSlots; ++slot) {
        const LevelUpOffers& offers = game.sim.levelUp.levelUpOffers[slot];
        if (!offers.open || offers.count <= 0) continue;
        const std::int32_t choice = autotestCardChoice(a.testRng, offers, preferredKind);
        // A copy is passed on, because the offers are a reference into the game's state and a
        // pointer into them would follow any change made while the choice is applied.
        const LevelUpOffer offer = offers.offers[choice];
        game.applyLevelUpChoice(slot, &offer);
    }
    // The next set of cards has to wait out the full delay again.
    a.levelUpOpenTime = 0.0f;
}

// Writes the status and hash lines and closes the period's step-time average. The frame counters
// of the period are only read here; autotestRunStep clears them after the call.
void autotestStatusLines(TestTools& tools) {
    Game& game = tools.game;
    AutotestState& a = tools.autotest;
    const HeroState& hero = game.sim.heroes[0];
    StatusValues v;
    v.stage = game.sim.world.stage;
    v.runTime = game.sim.runTime;
    v.hp = hero.hp;
    v.maxHp = hero.maxHp;
    v.level = hero.level;
    v.gold = hero.gold + (game.sim.heroes[1].joined ? game.sim.heroes[1].gold : 0);
    v.enemies = game.sim.enemies.size();
    v.kills = game.sim.kills;
    v.teleporterState = game.sim.world.teleporterState;
    v.teleporterCharge = game.sim.world.teleporterCharge;
    v.teleporterDistance = glm::length(game.sim.world.teleporterPos - hero.position);
    if (game.testSwitches.autotestHeadless) {
        const std::uint64_t now = SDL_GetTicksNS();
        // Headless speed is measured in real time between two calls; a stored time of 0 means
        // there was no earlier call.
        v.speed = headlessSpeedText(a.lastStatusNs != 0 ? double(now - a.lastStatusNs) / 1e9 : 0.0);
        a.lastStatusNs = now;
    } else {
        v.speed = windowedSpeedText(a.periodFrames, a.periodFrameTime, a.periodMaxFrame, a.periodSlowFrames);
    }
    std::int32_t explored = 0;
    for (const std::uint8_t fog : game.sim.world.fogOfWar)
        if (fog >= kMapExplored) explored += 1;
    // Multiplying before the division keeps the whole-number percentage, which is rounded down.
    v.explored = explored * 100 / kMapCells;
    v.momentum = a.momentum;
    tools.autotestLog("%s", statusLine(v).c_str());
    tools.autotestLog("%s", hashLine(a.testClock, game.sim.world.stage, game.stateHash()).c_str());
    if (a.stepCount > 0) {
        // Keeps the highest average of a period: 600 ms over 300 steps is 2 ms. The test for a
        // zero count avoids a division by zero.
        a.worstStepAverage = std::max(a.worstStepAverage, a.stepMsSum / a.stepCount);
        a.stepMsSum = 0.0;
        a.stepCount = 0;
    }
}

// Runs the watches in a fixed order, and a test pause, a finished run or the time limit ends the
// frame early. What stands above those returns, such as the clock and the money watch, therefore
// also covers the frames they cut short.
void autotestRunStep(TestTools& tools, float dt) {
    Game& game = tools.game;
    AutotestState& a = tools.autotest;
    RunStats& r = game.runStats;
    // The clock moves before goldWatch, which relies on it to recognise a run's first frame.
    a.runClock += dt;
    goldWatch(tools, dt);

    if (a.runClock >= a.nextBalanceTime && !r.finalTest) {
        // Adding the period, rather than counting from now, keeps the lines on a fixed 30 s grid
        // even when a frame is late.
        a.nextBalanceTime += kBalancePeriod;
        writeBalanceLine(tools);
        // Both values start afresh, so each balance line reports the worst since the line before
        // it.
        r.lowestHealth = 1.0f;
        r.worstBurst = 0.0f;
    }

    if (pauseTest(tools, dt)) return;

    const bool choosing = game.sim.simMode == SimMode::LevelUpChoice;
    // Counts only unbroken time in the choice; leaving that mode for one frame sets it back to 0.
    a.levelUpOpenTime = choosing ? a.levelUpOpenTime + dt : 0.0f;

    autotestEventShots(tools, dt);

    if (game.testSwitches.autotestHeadless && choosing && a.levelUpOpenTime > kCardDelay) autotestPickCards(tools);

    if (runOver(tools)) return;

    if (r.finalTest && game.sim.world.finalStage && !game.sim.events.kingSpawned &&
        game.sim.events.kingArrivalTime > kKingWait) {
        tools.autotestLog("BLAD: Krol Nekromantow sie nie pojawil na etapie finalowym");
        // Clearing the flag makes the error appear once. From here on the run has the ordinary
        // time limit and gets balance lines again.
        r.finalTest = 0;
    }

    portalShots(tools);
    townWatch(tools);
    dogInTown(tools);
    islandJumpWatch(tools);

    const float limit = r.finalTest ? kFinalRunLimit : a.runTimeLimit;
    if (a.runClock > limit) {
        tools.autotestRunEnd("limit czasu wyprawy");
        tools.autotestStartRun();
        // The checks below would otherwise run on the newly started run within the old one's
        // frame.
        return;
    }

    if (game.sim.world.stage != a.lastStage) {
        tools.autotestLog("Etap %d osiagniety (po %.0f s)", game.sim.world.stage, double(game.sim.runTime));
        a.lastStage = game.sim.world.stage;
        a.stageStartTime = game.sim.runTime;
        tools.autotestScreenshot("nowy_etap");
    }

    // Compares the boss id with the last frame's, 0 meaning none: 0 to 7 logs an arrival, 7 to 0
    // counts a defeat, and 7 straight to 9 does neither.
    if (a.lastBossId != 0 && game.sim.boss.bossId == 0) {
        a.stats.bossesDefeated += 1;
        tools.autotestLog("Boss pokonany");
    } else if (a.lastBossId == 0 && game.sim.boss.bossId != 0) {
        tools.autotestLog("Boss sie pojawil");
    }
    a.lastBossId = game.sim.boss.bossId;

    shrineAndLevelCounts(tools);

    a.invariantTimer += dt;
    if (a.invariantTimer >= 1.0f) {
        // The timer restarts from 0 and drops the excess, so checks are at least one second apart.
        a.invariantTimer = 0.0f;
        tools.autotestCheckInvariants();
    }

    if (a.runClock >= a.nextStatusTime) {
        a.nextStatusTime += kStatusPeriod;
        autotestStatusLines(tools);
        a.periodFrameTime = 0.0f;
        a.periodMaxFrame = 0.0f;
        a.periodFrames = 0;
        a.periodSlowFrames = 0;
        a.momentum = 0.0f;
    }

    // A negative time means that periodic shots are off, as runOver leaves it after a run's end.
    if (a.nextShotTime >= 0.0f && a.nextShotTime <= a.runClock) {
        a.nextShotTime += kShotPeriod;
        tools.autotestScreenshot(game.joinedHeroCount() > 1 ? "gra_dwoch" : "gra");
    }

    turnCameras(tools, dt);
}

}  // namespace game
