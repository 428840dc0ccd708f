// The set-up of each autotest run: the test generator varies the hero, the bot's style and cards,
// the dog and the looks from run to run; the command line forces weapons, a start stage, a shop
// or portal test; every fifth run jumps to the end of the game with a strong loadout. Every draw
// comes from the test's own generator, in a fixed order, so a test seed repeats its runs.
#include <algorithm>

#include <SDL3/SDL.h>

#include "engine/math/det_math.h"
#include "game/combat/pet_dog.h"
#include "game/combat/weapon_table.h"
#include "game/core/game.h"
#include "game/core/stage_flow.h"
#include "game/ui/menus/title_screen.h"
#include "tools/autotest/bot_tables.h"
#include "tools/autotest/test_tools.h"

namespace game {

namespace {

// Prepares one bot-played run at a time, from random choices to the headline in the log.
// autotestStartRun is the entry point and calls the helpers above it in a strict order: choices
// that shape the run come before game.startRun, and changes to heroes, world and statistics come
// after it. The helpers share the TestTools object, through which they reach the game, its
// RunStats and the AutotestState that lasts from run to run. Snapshots are taken before the stage,
// portal, shop and final set-ups, so whatever those add counts as part of the new run.
constexpr int kDogSkillDrawCap = 100;
constexpr float kHalfPi = 1.57079632679f;  // cos r is taken as sin(r + pi / 2)
constexpr const char* kRunHeadline = "=== Wyprawa %d: %s (seed %u), styl bota: %s, karty: %s%s ===";
// Draw r of the dog's skills raises petSkills[kDogSkillForDraw[r]]: the six talents first, then
// the four perks.
constexpr int kDogSkillForDraw[10] = {4, 5, 6, 7, 8, 9, 0, 1, 2, 3};
constexpr std::uint32_t kLookColourModes[6] = {12, 9, 8, 12, 10, 8};  // metal and weapon by & 7
constexpr std::uint32_t kLookPartModes[3] = {10, 7, 6};

// Spends the dog's free points one draw at a time: a value of 27 gives 27 % 10 = 7, which the
// table turns into skill 1. A draw that lands on a full skill is wasted but still counts, so the
// cap ends the loop when points remain and nothing can take them. The number of values used
// depends on the points available, which shifts what the later steps draw.
void spendDogPoints(TestTools& tools, std::mt19937& rng) {
    Game& game = tools.game;
    Progress& p = game.progress;
    for (int draws = 0; petFreeTalentPoints(p) > 0 && draws < kDogSkillDrawCap; ++draws) {
        const int skill = kDogSkillForDraw[rng() % 10u];
        if (p.petSkills[skill] < kPetSkills[skill].maxLevel) p.petSkills[skill] += 1;
    }
}

void drawLooks(TestTools& tools, std::mt19937& rng) {
    Game& game = tools.game;
    for (Look& look : game.progress.looks) {
        for (int c = 0; c < 6; ++c) look.colour[c] = static_cast<std::uint8_t>(rng() % kLookColourModes[c]);
        // Gives -10 to 10: a remainder of 0 becomes -10 and 20 becomes 10. The inner cast to int
        // has to come before the subtraction, because a remainder of 3 less 10 would wrap around
        // in unsigned arithmetic.
        for (std::int8_t& slider : look.slider) slider = static_cast<std::int8_t>(static_cast<int>(rng() % 21u) - 10);
        for (int k = 0; k < 3; ++k) look.parts[k] = static_cast<std::uint8_t>(rng() % kLookPartModes[k]);
    }
}

// The first class whose weapon pool holds every listed weapon; -1 when none does.
int classForWeapons(const std::vector<std::int32_t>& weapons) {
    // Classes are tried in ascending order, so the lowest index wins when several pools fit. An
    // empty list would match class 0, since all_of holds for an empty range; the caller asks only
    // when the list has entries.
    for (int c = 0; c < kHeroClassCount; ++c) {
        const std::uint8_t* pool = kClassWeaponPools[c];
        const bool all = std::all_of(weapons.begin(), weapons.end(), [&](std::int32_t w) {
            return std::find(pool, pool + kClassPoolSize, static_cast<std::uint8_t>(w)) != pool + kClassPoolSize;
        });
        if (all) return c;
    }
    return -1;
}

void clearWeapons(HeroState& h) {
    for (WeaponSlot& slot : h.weapons) slot = WeaponSlot{};
}

// Needs at least one prop, because front() on an empty list is undefined; the caller checks this.
// The first crypt in the list is preferred, and without one the first prop of whatever kind is
// used and the geometry test is skipped.
void placeNearFirstProp(TestTools& tools) {
    Game& game = tools.game;
    const PropInstance* chosen = &game.sim.world.props.front();
    for (const PropInstance& prop : game.sim.world.props) {
        if (prop.kind == static_cast<std::uint8_t>(PropKind::Crypt)) {
            chosen = &prop;
            break;
        }
    }
    const PropInstance prop = *chosen;  // the geometry test spawns enemies; keep a copy
    if (prop.kind == static_cast<std::uint8_t>(PropKind::Crypt)) {
        const std::uint64_t start = SDL_GetTicksNS();
        tools.autotestGeometryTests(prop);
        tools.autotest.ownCheckNs += SDL_GetTicksNS() - start;
    }
    const float r = prop.rotation;
    HeroState& h = game.sim.heroes[0];
    // The hero is put 12 units from the prop in the direction (sin r, cos r), so r = 0 gives an
    // offset of (0, 12). The ground height is read only after propBlocks has been given the point,
    // and the previous position and height are set to the same values so that the jump leaves no
    // difference between them.
    glm::vec2 at = prop.position + 12.0f * glm::vec2(engine::detSinf(r), engine::detSinf(r + kHalfPi));
    game.propBlocks(at, h.radius);
    h.position = at;
    h.prevPosition = at;
    h.height = game.groundHeight(at);
    h.prevHeight = h.height;
    game.frameState.heroCameras[0].yaw = engine::detAtan2(engine::detSinf(r), -engine::detSinf(r + kHalfPi));
    // Replaces the 5 seconds set by resetRunClocks, so this function has to run after it or the
    // early shot is lost.
    tools.autotest.nextShotTime = 0.3f;
}

// Puts the per-run clocks and sums back to their starting values. lowestHealth starts at 1 rather
// than 0 because it tracks a minimum, which a start at 0 would pin there. The weapon and union
// totals are left alone here; takeSnapshots records where they stand instead.
void resetRunClocks(AutotestState& a, RunStats& r) {
    a.runClock = 0.0f;
    a.nextStatusTime = 10.0f;
    a.nextBalanceTime = 30.0f;
    a.goldEarned = 0;
    a.goldSpent = 0;
    r.goldFromEnemies = 0;
    r.goldFromWarriorsAndBosses = 0;
    r.goldFromElites = 0;
    r.goldFromOther = 0;
    r.damageTaken = 0.0;
    r.lowestHealth = 1.0f;
    r.worstBurst = 0.0f;
    std::fill(std::begin(r.recentHitTimes), std::end(r.recentHitTimes), 0.0f);
    std::fill(std::begin(r.recentHitDamage), std::end(r.recentHitDamage), 0.0f);
    r.recentHitIndex = 0;
    a.nextShotTime = 5.0f;
    a.stageStartTime = 0.0f;
    a.lastStage = 1;
}

// Adds up the sizes of ten object lists and stays silent when all are empty. The message names
// four of the lists, so a total larger than those four numbers points to one of the others. Its
// first word, BLAD, makes autotestLog count it as an error.
void leftoverCheck(TestTools& tools) {
    Game& game = tools.game;
    const std::size_t sum = game.sim.playerProjectiles.size() + game.sim.enemyProjectiles.size() + game.sim.pendingBlasts.size() +
                            game.sim.weaponStrikes.size() + game.sim.totems.size() + game.sim.tornadoes.size() +
                            game.sim.runeMines.size() + game.sim.dreadWaves.size() + game.sim.xpGems.size() + game.sim.pickups.size();
    if (sum == 0) return;
    tools.autotestLog(
        "BLAD: nowa wyprawa zaczela sie z %zu obiektami z poprzedniej (pociski %zu, miny %zu, krysztaly %zu, bonusy "
        "%zu)",
        sum, game.sim.playerProjectiles.size(), game.sim.runeMines.size(), game.sim.xpGems.size(), game.sim.pickups.size());
}

// Records the totals as they stand at the start of the run, as a baseline for what the run adds.
// std::copy does not check the target, so each snapshot array must be at least as long as the
// array it is copied from.
void takeSnapshots(AutotestState& a, const RunStats& r, std::int32_t kills) {
    a.killsAtLastCheck = kills;
    a.stallTime = 0.0f;
    AutotestStats& s = a.stats;
    s.crossingClock = -100.0f;
    a.snapPactsBought = r.pactsBought;
    a.snapCursedItemsInRun = r.cursedItemsInRun;
    std::copy(std::begin(r.weaponDamage), std::end(r.weaponDamage), s.snapWeaponDamage);
    std::copy(std::begin(r.weaponTimeOwned), std::end(r.weaponTimeOwned), s.snapWeaponTimeOwned);
    std::copy(std::begin(r.weaponKills), std::end(r.weaponKills), s.snapWeaponKills);
    std::copy(std::begin(r.weaponChosen), std::end(r.weaponChosen), s.snapWeaponChosen);
    std::copy(std::begin(r.weaponEvolutions), std::end(r.weaponEvolutions), s.snapWeaponEvolutions);
    std::copy(std::begin(r.unionChosen), std::end(r.unionChosen), s.snapUnionChosen);
}

// Moves the run to stage 3, enters the town and gives every joined hero the evolved weapons of two
// unions. It raises unionChosen after takeSnapshots has run, so these unions show up as a
// difference from the snapshot.
void setUpFinalTest(TestTools& tools) {
    Game& game = tools.game;
    AutotestState& a = tools.autotest;
    RunStats& r = game.runStats;
    a.stats.finalTests += 1;
    while (game.sim.world.stage < 3) game.nextStage();
    for (HeroState& h : game.sim.heroes) h.gold += 400;
    game.enterTown();
    // Successive final tests step through the union table one entry at a time. With test id 2 and
    // seed 5 the first test gives 6 + 5 + 1 - 1 = 11 and the second 12, each then reduced by the
    // table size. Unsigned arithmetic keeps the index in range even when the sum wraps.
    const std::uint32_t o =
        (static_cast<std::uint32_t>(a.testId) * 3u + a.seed + static_cast<std::uint32_t>(a.stats.finalTests) - 1u) %
        static_cast<std::uint32_t>(kUnionCount);
    // The second union lies six entries further on, wrapping at the end of the table. The two are
    // different as long as the table size does not divide 6.
    const std::uint32_t t = (o + 6u) % static_cast<std::uint32_t>(kUnionCount);
    const std::uint32_t unions[2] = {o, t};
    for (HeroState& h : game.sim.heroes) {
        if (!h.joined) continue;
        clearWeapons(h);
        for (const std::uint32_t u : unions) {
            const UnionInfo& info = kUnionTable[u];
            for (const std::uint8_t w : {info.weaponA, info.weaponB}) {
                h.weapons[w].level = kWeaponTopLevel;
                h.weapons[w].evolved = true;
            }
            h.unions[u] = 1;
            r.unionChosen[u] += 1;
        }
        h.stats[0] = 4;
        h.stats[6] = 4;
        h.maxHp += 80.0f;
        // Health is filled after the maximum has been raised, otherwise the hero would start 80
        // points or more short.
        h.hp = h.maxHp;
        h.level = 30;
    }
    // resetRunClocks left this at 1, and the stage has since been moved on, so it is brought level
    // with the real stage.
    a.lastStage = game.sim.world.stage;
    tools.autotestLog("Test finalu: sklep po etapie %d, potem Krol Nekromantow, polaczenia: %s, %s", game.sim.world.stage,
                      kUnionTable[o].name, kUnionTable[t].name);
}

}  // namespace

void TestTools::autotestStartRun() {
    AutotestState& a = autotest;
    RunStats& r = game.runStats;
    std::mt19937& rng = a.testRng;
    const bool replay = game.replays.replayPlayer.playing;

    // 1. The hero, the free-cursor camera, the bot's style and card strategy.
    a.runNumber += 1;
    // The value is thrown away, but the call still advances the generator. Removing it, or the one
    // two lines below, would change every later draw for a given seed.
    rng();
    game.menus.menuHeroClass[0] = static_cast<std::uint8_t>(rng() & 3u);
    rng();
    const bool freeCursor = (rng() & 3u) == 0;
    a.playStyle = static_cast<std::int32_t>(rng() % 5u);
    a.cardStrategy = static_cast<std::int32_t>(rng() & 3u);

    // 2. to 5. The dog and the looks.
    spendDogPoints(*this, rng);
    // The first run keeps the looks already in the progress data. A headless test starts counting
    // at its test id, so test 3 begins with run 3 and draws looks at once.
    if (a.runNumber > 1) {
        for (int part = 0; part < Progress::kDogPartCount; ++part)
            game.progress.petLook[part] = static_cast<std::uint8_t>(rng() % kPetColourLimits[part]);
    }
    game.progress.petName = a.runNumber % 2 == 0 ? "Kieł" : "";
    if (a.runNumber > 1) drawLooks(*this, rng);

    // 6. Start weapons pick the class that can be offered them all.
    if (!a.startWeapons.empty()) {
        // The class was drawn earlier all the same, so forcing weapons does not shift the random
        // sequence. When no class can hold the whole list, the drawn class stays.
        const int c = classForWeapons(a.startWeapons);
        if (c >= 0) game.menus.menuHeroClass[0] = static_cast<std::uint8_t>(c);
    }

    // 7. to 9. The run itself.
    game.sim.requestedSeed = static_cast<std::int32_t>(rng() | 1u);
    game.startRun();
    game.sim.requestedSeed = 0;
    game.frameState.heroCameras[0].topView = freeCursor ? 1 : 0;
    if (!game.testSwitches.noAssists && !replay) {
        for (HeroState& h : game.sim.heroes) h.damageMult *= 2.5f;
    }

    // 10. and 11. Per-run clocks and the bot.
    resetRunClocks(a, game.runStats);
    BotState fresh[kAutotestBotSlots];
    copyBotStates(a.bots, fresh);
    a.lastBossId = 0;

    // 12. The first run tests the crypt and starts beside the first prop.
    if (a.runsStarted == 0 && !replay && !game.sim.world.props.empty()) placeNearFirstProp(*this);
    // Raised between two tests that depend on it: the crypt test above needs 0 to recognise the
    // first run, and the leftover check below needs more than 1 to skip it.
    a.runsStarted += 1;

    // 14. Forced weapons.
    if (a.forcedWeapon >= 0 || !a.startWeapons.empty()) {
        for (HeroState& h : game.sim.heroes) {
            if (!h.joined) continue;
            clearWeapons(h);
            // A single forced weapon takes precedence over the start list, which is read only when
            // forcedWeapon is negative. List entries outside the weapon table are passed over,
            // since they would index past the slots.
            if (a.forcedWeapon >= 0 && a.forcedWeapon < kWeaponCount) {
                h.weapons[a.forcedWeapon] = WeaponSlot{1, false, 0.5f};
            } else if (a.forcedWeapon < 0) {
                for (const std::int32_t w : a.startWeapons)
                    if (w >= 0 && w < kWeaponCount) h.weapons[w] = WeaponSlot{1, false, 0.5f};
            }
        }
    }

    // 15. and 16. Nothing of the previous run may survive its start; the snapshots.
    if (a.runsStarted > 1) leftoverCheck(*this);
    // Comes after the forced weapons and before the stage, shop and final set-ups, which can still
    // change the totals.
    takeSnapshots(a, game.runStats, game.sim.kills);

    // 17. to 20. Start stage, portal, shop and final tests.
    r.finalTest = (a.runNumber % 5 == 4 && a.startStage <= 1 && !replay) ? 1 : 0;
    while (game.sim.world.stage < std::min(a.startStage, 3)) game.nextStage();
    if (a.portalTest != 0) {
        game.frameState.heroCameras[0].yaw = 0.0f;
        // The open portal stands 18 units from the hero along negative y and the teleporter 15
        // units beyond it, 33 from the hero. The teleporter is set to fully charged and open, so
        // no charging has to be played first.
        game.sim.world.exitPortalPos = game.sim.heroes[0].position + glm::vec2(0.0f, -18.0f);
        game.sim.world.exitPortalYaw = 0.0f;
        game.sim.world.teleporterPos = game.sim.world.exitPortalPos + glm::vec2(0.0f, -15.0f);
        game.sim.world.teleporterState = static_cast<std::uint8_t>(TeleporterState::PortalOpen);
        game.sim.world.teleporterCharge = 1.0f;
        game.sim.world.teleporterHidden = false;
        r.finalTest = 0;
    } else if (a.shopTest != 0 && r.finalTest == 0) {
        for (HeroState& h : game.sim.heroes) h.gold += 300;
        // Even runs enter the town as if before stage 1, with the stage set to 0; odd runs enter
        // it from the stage already reached. Gold and stage are set before enterTown, so the town
        // is entered with both in place.
        if (a.runNumber % 2 == 0) {
            game.sim.world.stage = 0;
            game.sim.startedInTown = true;
            autotestLog("Wejscie do miasta przed wyprawa");
        }
        game.enterTown();
    }
    if (r.finalTest != 0) setUpFinalTest(*this);

    // 21. A run changed outside the simulation cannot be replayed from its commands.
    const bool changed = r.finalTest != 0 || a.portalTest != 0 || a.shopTest != 0 || a.forcedWeapon >= 0 ||
                         !a.startWeapons.empty() || a.startStage > 1;
    // Replacing the whole recorder also drops what it has gathered since startRun, instead of
    // leaving a recording that begins in one state and goes on in another.
    if (game.replays.replayRecorder.recording && changed) {
        game.replays.replayRecorder = ReplayRecorder{};
        autotestLog("Powtorka: bot zmienil stan wyprawy poza symulacja, ta wyprawa bez nagrania");
    }

    // 22. and 23.
    for (auto& list : a.blacklists) list.clear();
    // Prints the count of runs started in this process, not runNumber: the first run of headless
    // test 3 is shown as 1. The clamps keep the table lookups inside their bounds whatever style
    // and strategy were set.
    autotestLog(kRunHeadline, a.runsStarted, heroClassInfo(game.sim.heroes[0].heroClass).name, game.sim.runSeed,
                playStyleTable[std::clamp(a.playStyle, 0, kPlayStyleCount - 1)].name,
                cardStrategyTable[std::clamp(a.cardStrategy, 0, kCardStrategyCount - 1)].name,
                game.testSwitches.noAssists ? ", bez ulatwien" : "");
}

}  // namespace game
