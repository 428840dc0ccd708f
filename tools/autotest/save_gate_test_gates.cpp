// The gates test ("--test-bramy-miasta"): where the gates of stages 1 and 2 stand, the portal to
// the town always open at the gate nearest the party, the waiting stage set aside unchanged while
// the party is in the town, the town portal in its place leading back, and after the teleporter
// only the exit portal.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include <SDL3/SDL_timer.h>

#include "engine/math/det_math.h"
#include "game/core/game.h"
#include "game/core/stage_flow.h"
#include "game/town/travel/portal_geometry.h"
#include "tools/autotest/save_gate_test.h"
#include "tools/autotest/test_tools.h"

namespace game {
namespace {

// Compared in checkStageGates, where a different count is logged but does not end the test; an
// empty gate list does.
constexpr int kExpectedGates = 3;
// stepBackFromTown takes any invulnerability above 100000 for this value, so the two numbers have
// to stay on their sides of each other.
constexpr float kEverlasting = 1e6f;      // the heroes' invulnerability during the test
constexpr float kSiteKeepOut = 20.0f;     // a gate this close to a teleporter site is a fault
constexpr float kShrineKeepOut = 6.0f;    // ... and to a shrine
constexpr float kGateClearRadius = 4.0f;  // a gate's spot must be free of caves, chasms and bridges
constexpr float kStayNearGate = 15.0f;    // the party comes back within this of its gate
constexpr float kExitPortalMinDistance = 30.0f;
constexpr float kPastGate = 1.5f;  // the top view is shown with the hero this far past a gate
constexpr float kTwoPi = 6.2831853f;
constexpr const glm::vec2 kTownSquareSide{4.5f, 3.0f};  // off the town portal, so that it can turn back
// How long the town visit waits for other players of the game server, in real seconds: the wait
// is for the server, not for the game.
constexpr double kOnlineTownWait = 40.0;

float distance(glm::vec2 a, glm::vec2 b) {
    const glm::vec2 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y);
}

// Both flags are needed, since being in the town does not by itself mean that a run waits. This is
// not the opposite of backOnStage: when the flags disagree, both functions return false and the
// calling step goes on waiting until its time limit.
bool inTownWithRunWaiting(const TestTools& tools) {
    return tools.game.sim.world.inTown && tools.game.sim.travel.runWaiting != 0;
}
bool backOnStage(const TestTools& tools) {
    return !tools.game.sim.world.inTown && tools.game.sim.travel.runWaiting == 0;
}

// The transition portal stands open at the gate as the gate portal to the town.
bool gatePortalOpenAt(const TestTools& tools, int gate) {
    const Game& game = tools.game;
    const PortalTransition& portal = game.sim.travel.portalTransition;
    // Phase, kind and gate must all match, so a portal still opening, one that leads elsewhere, or
    // one open at another gate counts as not open here.
    return portal.phase == static_cast<std::uint8_t>(PortalPhase::Open) &&
           portal.kind == static_cast<std::uint8_t>(TransitionKind::GateToTown) &&
           game.gateAtTransitionPortal() == gate;
}

// Called after startRun and again after nextStage, so that the heroes enter each tested stage with
// the long value in place.
void makeHeroesInvulnerable(TestTools& tools) {
    Game& game = tools.game;
    for (HeroState& hero : game.sim.heroes) hero.invulnerable = kEverlasting;
}

// Moves hero 0 without walking. The previous position and height are set to the new ones as well,
// so the jump leaves no movement between two steps, and the velocity is cleared so that the hero
// does not slide off the spot.
void putHero(TestTools& tools, glm::vec2 at) {
    Game& game = tools.game;
    HeroState& hero = game.sim.heroes[0];
    hero.position = at;
    hero.prevPosition = at;
    hero.height = game.groundHeight(at);
    hero.prevHeight = hero.height;
    hero.velocity = {0.0f, 0.0f};
}

// The teleporter awakes at its first candidate site, charged, with no boss: its exit portal opens
// at the next step.
void chargeTeleporterAtFirstSite(TestTools& tools) {
    Game& game = tools.game;
    // Site 0 is read directly, so the stage must have at least one teleporter site.
    const glm::vec2 site = game.sim.world.teleporterSites[0];
    // The lower bound keeps the divisions below from dividing by zero for a site at the origin.
    const float length = std::max(std::sqrt(site.x * site.x + site.y * site.y), 0.001f);
    game.sim.world.teleporterPos = site;
    // The exit portal is shifted from the site towards the origin. For a site at (30, 40) the
    // length is 50 and the direction (0.6, 0.8), so the portal lies kExitPortalPull back along
    // that direction.
    game.sim.world.exitPortalPos = site - site / length * kExitPortalPull;
    game.sim.world.exitPortalYaw = engine::detAtan2(site.x / length, site.y / length);
    game.sim.world.teleporterHidden = false;
    game.sim.world.revealTime = 0.0f;
    // The state is left at Charging with a full charge instead of being set to PortalOpen: the
    // last change belongs to the game, and stepAfterBoss checks that it took place.
    game.sim.world.teleporterState = static_cast<std::uint8_t>(TeleporterState::Charging);
    game.sim.world.teleporterCharge = 1.0f;
    game.sim.boss.bossId = 0;
}

void stepStart(TestTools& tools) {
    Game& game = tools.game;
    AutotestState& a = tools.autotest;
    game.startRun();
    makeHeroesInvulnerable(tools);
    tools.autotestLog("Test bram: seed %u, bram %zu", game.sim.runSeed, game.sim.world.stageGates.size());
    // Without a gate the later steps would index an empty list, so the test ends here; the other
    // faults found by the check are logged and the test goes on.
    if (!checkStageGates(tools)) {
        tools.finishSaveGateTest(false, "brak bram");
        return;
    }
    // The target is the hero's own position, so the bot has nowhere to go while stepGatePortal
    // waits for the portal.
    a.gateTestTarget = game.sim.heroes[0].position;
    enterGateTestStep(a, 1);
}

void stepGatePortal(TestTools& tools) {
    Game& game = tools.game;
    AutotestState& a = tools.autotest;
    if (gatePortalOpenAt(tools, 0)) {
        tools.autotestLog("Test bram: portal do miasta stale otwarty przy bramie 0 po %.1f s", double(a.gateTestTimer));
        // Before the crossing portalWorld_ must hold the town, ready to be shown. stepIntoTown
        // later expects the same slot to hold the stage, because the two worlds change places when
        // the party walks through.
        if (game.sim.travel.portalWorld_.ready == 0 || !game.sim.travel.portalWorld_.world.inTown)
            tools.autotestLog("BLAD: za portalem bramy nie ma miasta");
        const glm::vec2 gate = game.sim.world.stageGates[0].position;
        // With gate 0 at (0, 5), where checkStageGates expects it, the target is (0, 9). It lies
        // beyond the gate, so a hero coming from a lower y has to cross the portal to reach it.
        a.gateTestTarget = {gate.x, gate.y + 4.0f};
        enterGateTestStep(a, 2);
    } else if (a.gateTestTimer > 10.0f) {
        tools.finishSaveGateTest(false, "portal do miasta przy bramie sie nie otworzyl");
    }
}

void stepIntoTown(TestTools& tools) {
    Game& game = tools.game;
    AutotestState& a = tools.autotest;
    if (inTownWithRunWaiting(tools)) {
        // The reference values are taken on the first frame that sees the party in the town.
        // stepInTown and stepBackFromTown compare against them, so nothing may overwrite them
        // until the party is back.
        a.gateTestHash = game.sim.travel.stashChecksum;
        a.gateTestRunTime = game.sim.runTime;
        // While the run waits its enemies are in runStash, so they are counted there; after the
        // return the same number is expected in sim.enemies.
        a.gateTestEnemies = game.sim.travel.runStash.enemies.size();
        a.gateTestKills = game.sim.kills;
        a.gateTestTeleporterClock = game.sim.travel.portalWorld_.world.hiddenTime;
        tools.autotestLog("Test bram: w miescie po %.1f s, wrogow na etapie %zu, czas %.2f s, zegar teleportera %.2f",
                          double(a.gateTestTimer), game.sim.travel.runStash.enemies.size(), double(game.sim.runTime),
                          double(a.gateTestTeleporterClock));
        // The slot behind the portal must now hold the stage that was left: not a town, and with
        // the same stage number as the current world.
        if (game.sim.travel.portalWorld_.world.inTown ||
            game.sim.travel.portalWorld_.world.stage != game.sim.world.stage)
            tools.autotestLog("BLAD: w portalWorld_ nie ma zawieszonego etapu");
        tools.autotestScreenshot("brama_miasto");
        a.gateTestTarget = kTownSquareSide;
        // Remembers how many portal worlds have been built so far. stepBackFromTown and
        // stepAfterReturn read it to find out whether the visit caused another build.
        a.gateTestCount = static_cast<std::uint32_t>(game.sim.travel.portalWorldBuilds);
        enterGateTestStep(a, 3);
    } else if (a.gateTestTimer > 15.0f) {
        const PortalTransition& portal = game.sim.travel.portalTransition;
        tools.autotestLog("Gracz (%.1f, %.1f), portal (%.1f, %.1f) faza %d otwarcie %.2f",
                          double(game.sim.heroes[0].position.x), double(game.sim.heroes[0].position.y),
                          double(portal.position.x), double(portal.position.y), int(portal.phase), double(portal.open));
        tools.finishSaveGateTest(false, "bot nie przeszedl przez portal do miasta");
    }
}

// With the game-server client on, the town of a waiting run is the shared one: other players of
// the server must show up in it. True once that was seen or given up on, or with the client off.
bool onlineTownChecked(TestTools& tools) {
    Game& game = tools.game;
    AutotestState& a = tools.autotest;
    OnlineClient& online = game.online;
    if (!online.enabled || (a.gateTestLatches & kGateLatchOnline) != 0) return true;
    // Real time is used because the step timer follows the test's clock. A stored start of 0 means
    // that the wait has not begun, so the first call sets it.
    const std::uint64_t now = SDL_GetTicksNS();
    if (a.gateTestOnlineSinceNs == 0) a.gateTestOnlineSinceNs = now;
    // The latch lets the nick be set once; without it the call would be repeated on each frame for
    // as long as the client reports NoProfile.
    if (online.state == online_state::NoProfile && (a.gateTestLatches & kGateLatchNick) == 0) {
        a.gateTestLatches |= kGateLatchNick;
        online.setNick(game.netSession.profileName.empty() ? "TestBramy" : game.netSession.profileName);
    }
    if (!online.townPlayers.empty()) {
        std::string names;
        for (const OnlineTownPlayer& player : online.townPlayers) names += (names.empty() ? "" : ", ") + player.name;
        tools.autotestLog("Test bram: Miasto w trakcie wyprawy jest wspolne online: widac %zu graczy (%s)",
                          online.townPlayers.size(), names.c_str());
        a.gateTestLatches |= kGateLatchOnline;
        return true;
    }
    // The difference is in nanoseconds: 25000000000 / 1e9 gives 25.0, below 40, so the step stays
    // in the town and asks again next frame.
    if (static_cast<double>(now - a.gateTestOnlineSinceNs) / 1e9 < kOnlineTownWait) return false;
    tools.autotestLog("BLAD: w Miescie w trakcie wyprawy nie widac innych graczy online (stan polaczenia %d)",
                      int(online.state));
    // The latch is set after giving up too, so the error is logged once and the gates test can go
    // on without other players.
    a.gateTestLatches |= kGateLatchOnline;
    return true;
}

void stepInTown(TestTools& tools, float before) {
    Game& game = tools.game;
    AutotestState& a = tools.autotest;
    const PortalTransition& portal = game.sim.travel.portalTransition;
    // Checked on each frame of the stay, not just at its end, so a run clock that moves for a
    // moment and is then restored would show as well.
    if (std::fabs(game.sim.runTime - a.gateTestRunTime) > 1e-5f)
        tools.autotestLog("BLAD: w miescie plynie czas wyprawy (%.2f)", double(game.sim.runTime));
    // The latch keeps a portal that stays shut from writing the same error on each frame.
    if ((a.gateTestLatches & kGateLatchPortal) == 0 && portal.phase != static_cast<std::uint8_t>(PortalPhase::Open)) {
        a.gateTestLatches |= kGateLatchPortal;
        tools.autotestLog("BLAD: portal w miescie nie jest caly czas otwarty (faza %d po %.1f s)", int(portal.phase),
                          double(a.gateTestTimer));
    }
    // True on the one frame in which the timer passes 5.9, for example from 5.89 to 5.91. A long
    // frame from 5.85 to 6.05 still makes these checks, as they stand before the move to the next
    // step.
    if (before <= 5.9f && a.gateTestTimer > 5.9f) {
        if (portal.kind == static_cast<std::uint8_t>(TransitionKind::TownToWaitingRun) &&
            game.sim.travel.portalWorld_.ready != 0) {
            tools.autotestLog("Test bram: w miescie portal powrotu od razu gotowy (zywy obraz etapu, bez budowania)");
        } else {
            tools.autotestLog("BLAD: portal w miescie nie prowadzi z powrotem (dest %d)", int(portal.kind));
        }
        // Compared exactly, without a tolerance: the waiting stage is not supposed to be stepped
        // at all, so even a tiny change is an error.
        if (game.sim.travel.portalWorld_.world.hiddenTime != a.gateTestTeleporterClock)
            tools.autotestLog("BLAD: w miescie zmienil sie zegar ukrytego teleportera");
    }
    // The timer is tested first, so the online check, and with it the 40 second wait, does not
    // begin before 6 s in the town.
    if (a.gateTestTimer >= 6.0f && onlineTownChecked(tools)) enterGateTestStep(a, 4);
}

// Until the party is back the step just steers it; the first frame with backOnStage true makes all
// the comparisons with the values from stepIntoTown and moves on.
void stepBackFromTown(TestTools& tools, float before) {
    Game& game = tools.game;
    AutotestState& a = tools.autotest;
    HeroState& hero = game.sim.heroes[0];
    if (!backOnStage(tools)) {
        if (game.sim.world.inTown) {
            tools.setGateTestTarget();
            // The crossing of 14 s happens once, so the hero is placed once and then has until 25
            // s to walk through the portal.
            if (before <= 14.0f && a.gateTestTimer > 14.0f) {
                tools.autotestLog("Test bram: bot nie doszedl do portalu w miescie, przenosze go");
                putHero(tools, {0.0f, -8.0f});
            }
        }
        if (a.gateTestTimer > 25.0f) tools.finishSaveGateTest(false, "bot nie wrocil z miasta");
        return;
    }
    // The test's own huge invulnerability is printed as 3.0, while an ordinary value is printed as
    // it is: 1000000 gives 3.0 and 2.4 gives 2.4.
    tools.autotestLog("Test bram: z powrotem na etapie %d po %.1f s, gracz (%.1f, %.1f), nietykalny %.1f s", game.sim.world.stage,
                      double(a.gateTestTimer), double(hero.position.x), double(hero.position.y),
                      double(hero.invulnerable > 100000.0f ? 3.0f : hero.invulnerable));
    // Compares the checksum taken on the way back with the one kept when the stage was set aside.
    // The checks below name single values, which helps to tell what has changed when the sums
    // differ.
    if (game.sim.travel.returnChecksum != a.gateTestHash)
        tools.autotestLog("BLAD: etap po powrocie inny niz przed wejsciem (suma)");
    if (game.sim.enemies.size() != a.gateTestEnemies)
        tools.autotestLog("BLAD: wrogow %zu zamiast %zu", game.sim.enemies.size(), std::size_t(a.gateTestEnemies));
    if (std::fabs(game.sim.runTime - a.gateTestRunTime) > 1e-5f)
        tools.autotestLog("BLAD: czas wyprawy %.2f zamiast %.2f", double(game.sim.runTime), double(a.gateTestRunTime));
    if (game.sim.world.hiddenTime != a.gateTestTeleporterClock)
        tools.autotestLog("BLAD: zegar teleportera %.2f zamiast %.2f", double(game.sim.world.hiddenTime),
                          double(a.gateTestTeleporterClock));
    if (!game.sim.world.stageGates.empty() && distance(hero.position, game.sim.world.stageGates[0].position) > kStayNearGate)
        tools.autotestLog("BLAD: gracz wyszedl daleko od bramy");
    // The stored count is unsigned, so it is cast back before the subtraction. With 3 builds at
    // the entry and 4 now the result is 1, an error: the visit should exchange worlds that already
    // exist.
    const std::int32_t builds = game.sim.travel.portalWorldBuilds - static_cast<std::int32_t>(a.gateTestCount);
    if (builds > 0)
        tools.autotestLog("BLAD: przy wizycie w miescie swiat portalu byl budowany od nowa (%d razy)", builds);
    enterGateTestStep(a, 5);
}

void stepAfterReturn(TestTools& tools) {
    Game& game = tools.game;
    AutotestState& a = tools.autotest;
    // For the first half second the target follows the hero, then it stays at the last place, so
    // the bot holds its ground near the gate while the portal there changes.
    if (a.gateTestTimer <= 0.5f) a.gateTestTarget = game.sim.heroes[0].position;
    if (a.gateTestTimer < 8.0f) return;
    // The checks after the return are made once, at 8 s, before the hero is moved for the view
    // from above.
    if ((a.gateTestLatches & kGateLatchLate) == 0) {
        a.gateTestLatches |= kGateLatchLate;
        tools.autotestScreenshot("brama_po_powrocie");
        const PortalTransition& portal = game.sim.travel.portalTransition;
        if (portal.kind != static_cast<std::uint8_t>(TransitionKind::GateToTown) || game.gateAtTransitionPortal() != 0)
            tools.autotestLog("BLAD: po powrocie brama 0 nie prowadzi znowu do miasta (dest %d)", int(portal.kind));
        if (portal.phase != static_cast<std::uint8_t>(PortalPhase::Open))
            tools.autotestLog("BLAD: brama po powrocie nie jest od razu otwarta");
        // The count still dates from the first arrival in the town, so this covers the whole visit
        // and the 8 s after it.
        if (game.sim.travel.portalWorldBuilds > static_cast<std::int32_t>(a.gateTestCount))
            tools.autotestLog("BLAD: brama po powrocie budowala miasto od nowa");
    }
    // Then from above: the hero 1.5 m before the gate he came back through, the camera looking
    // away from it, so that the gate stands between the top view's eye and him. Only once the
    // checks above are made: a hero standing there would keep the arrival portal from turning
    // into the gate portal where the game runs slower than the test's clock.
    HeroCamera& camera = game.frameState.heroCameras[0];
    // Waits until no screenshot is requested any more, so that the camera does not move away under
    // the previous picture.
    if ((a.gateTestLatches & kGateLatchTopView) == 0 && game.screenshotRequest.empty()) {
        a.gateTestLatches |= kGateLatchTopView;
        const StageGate& gate = game.sim.world.stageGates[0];
        const glm::vec2 out = portalFrameAt(gate.position, gate.yaw).normal;
        putHero(tools, gate.position + kPastGate * out);
        camera.yaw = cameraYawAlong(out);
        camera.topView = 1;
    }
    // This has the same condition on the screenshot request as the block above, which runs first,
    // so the hero and camera are in place before this picture is asked for.
    if (a.gateTestTimer >= 9.0f && (a.gateTestLatches & kGateLatchTopShot) == 0 && game.screenshotRequest.empty()) {
        a.gateTestLatches |= kGateLatchTopShot;
        tools.autotestScreenshot("brama_z_gory");
    }
    if (a.gateTestTimer < 9.5f || (a.gateTestLatches & kGateLatchTopShot) == 0) return;
    camera.topView = 0;
    // Gate 0 of this stage has been walked through both ways already, so the round over the gates
    // starts at 1.
    a.gateTestGate = 1;
    enterGateTestStep(a, 6);
}

// The hub of the round over the gates: steps 6, 7 and 8 repeat for each gate, and
// stepBackThroughGate raises the index. With three gates, stage 1 visits 1 and 2, then index 3
// leads to stage 2, which visits 0, 1 and 2 before the teleporter is charged.
void stepNextGate(TestTools& tools) {
    Game& game = tools.game;
    AutotestState& a = tools.autotest;
    const std::int32_t gate = a.gateTestGate;
    const std::int32_t count = static_cast<std::int32_t>(game.sim.world.stageGates.size());
    if (gate >= count) {
        if (game.sim.world.stage <= 1) {
            game.nextStage();
            makeHeroesInvulnerable(tools);
            tools.autotestLog("Test bram: etap %d, bram %zu", game.sim.world.stage, game.sim.world.stageGates.size());
            a.gateTestGate = 0;
            enterGateTestStep(a, 6);
            return;
        }
        const glm::vec2 aside = game.sim.world.stageGates.empty() ? glm::vec2{0.0f, 0.0f} : game.sim.world.stageGates[0].position;
        // Gate 0 is about 28 away from this spot, so the hero is not standing at it when the exit
        // portal is due.
        putHero(tools, aside + glm::vec2{20.0f, -20.0f});
        a.gateTestTarget = game.sim.heroes[0].position;
        chargeTeleporterAtFirstSite(tools);
        enterGateTestStep(a, 9);
        return;
    }
    const glm::vec2 at = game.sim.world.stageGates[static_cast<std::size_t>(gate)].position;
    // The hero is placed once for each gate, which needs this latch to be clear whenever step 6 is
    // entered again; otherwise he would stay at the previous gate.
    if ((a.gateTestLatches & kGateLatchFirstFrame) == 0) {
        a.gateTestLatches |= kGateLatchFirstFrame;
        putHero(tools, at + glm::vec2{0.0f, -4.0f});
        a.gateTestTarget = game.sim.heroes[0].position;
    }
    const PortalTransition& portal = game.sim.travel.portalTransition;
    // The portal has to move to the gate the hero now stands at. Until it is open there the step
    // returns and tries again, for up to 12 s; after that the log line lists the states that could
    // hold it back.
    if (!gatePortalOpenAt(tools, gate)) {
        if (a.gateTestTimer <= 12.0f) return;
        tools.autotestLog(
            "Brama %d: portal faza %d cel %d przy bramie %d, bramy dzialaja %d (teleporter %d, boss %u, wstep %d, "
            "final %d)",
            gate, int(portal.phase), int(portal.kind), game.gateAtTransitionPortal(), game.gatesUsable() ? 1 : 0,
            int(game.sim.world.teleporterState), static_cast<unsigned>(game.sim.boss.bossId),
            int(game.sim.boss.bossIntro.active), game.sim.world.finalStage ? 1 : 0);
        tools.finishSaveGateTest(false, "portal nie przeniosl sie do bramy, przy ktorej stoi druzyna");
        return;
    }
    // The arrival point is the town side of the portal and must be the same fixed place whichever
    // gate is used.
    if (distance(portal.arrival, townPortalPosition()) > 0.1f)
        tools.autotestLog("BLAD: etap %d brama %d: portal prowadzi w miescie do (%.1f, %.1f) zamiast na polnoc placu",
                          game.sim.world.stage, gate, double(portal.arrival.x), double(portal.arrival.y));
    // For a gate at (10, 20) the hero was put at (10, 16) and now heads for (10, 24), so the
    // straight way leads through the portal.
    a.gateTestTarget = at + glm::vec2{0.0f, 4.0f};
    enterGateTestStep(a, 7);
}

void stepThroughGate(TestTools& tools) {
    Game& game = tools.game;
    AutotestState& a = tools.autotest;
    if (inTownWithRunWaiting(tools)) {
        const PortalTransition& portal = game.sim.travel.portalTransition;
        // Brings the angle into the range from minus pi to pi, so that a yaw just short of a full
        // turn counts as nearly zero: 6.28 becomes about -0.003 and passes the 0.01 limit.
        const float yaw = std::remainder(portal.yaw, kTwoPi);
        if (distance(portal.position, townPortalPosition()) > 0.1f || std::fabs(yaw) > 0.01f) {
            tools.autotestLog(
                "BLAD: etap %d brama %d: portal w miescie stoi w (%.1f, %.1f) obrot %.2f, a nie na polnoc placu",
                game.sim.world.stage, a.gateTestGate, double(portal.position.x), double(portal.position.y), double(portal.yaw));
        } else {
            tools.autotestLog("Test bram: etap %d brama %d: portal w miescie na swoim miejscu", game.sim.world.stage,
                              a.gateTestGate);
        }
        a.gateTestTarget = kTownSquareSide;
        enterGateTestStep(a, 8);
    } else if (a.gateTestTimer > 10.0f) {
        tools.finishSaveGateTest(false, "bot nie wszedl w brame");
    }
}

void stepBackThroughGate(TestTools& tools) {
    Game& game = tools.game;
    AutotestState& a = tools.autotest;
    if (!backOnStage(tools)) {
        // For the first 4 s the target stays at the side of the square set by stepThroughGate;
        // after that it is renewed each frame to lead the bot to the portal.
        if (game.sim.world.inTown && a.gateTestTimer > 4.0f) tools.setGateTestTarget();
        if (a.gateTestTimer > 30.0f) tools.finishSaveGateTest(false, "bot nie wrocil z miasta");
        return;
    }
    const std::size_t gate = static_cast<std::size_t>(a.gateTestGate);
    if (gate < game.sim.world.stageGates.size() &&
        distance(game.sim.heroes[0].position, game.sim.world.stageGates[gate].position) > kStayNearGate)
        tools.autotestLog("BLAD: etap %d: powrot nie przy bramie %d", game.sim.world.stage, a.gateTestGate);
    // The index may now equal the number of gates; stepNextGate tests for that before it uses the
    // index.
    a.gateTestGate += 1;
    enterGateTestStep(a, 6);
}

void stepAfterBoss(TestTools& tools) {
    Game& game = tools.game;
    AutotestState& a = tools.autotest;
    if (a.gateTestTimer < 5.0f) return;
    // The teleporter was left at Charging with a full charge, so after 5 s the game itself must
    // have brought it to PortalOpen. Without that the portal checks below would mean nothing.
    if (game.sim.world.teleporterState != static_cast<std::uint8_t>(TeleporterState::PortalOpen)) {
        tools.finishSaveGateTest(false, "teleporter nie przeszedl w stan gotowy");
        return;
    }
    const PortalTransition& portal = game.sim.travel.portalTransition;
    const float away = distance(portal.position, game.sim.world.teleporterPos);
    // Any phase other than 0 is accepted here, so the exit portal may still be opening; its kind
    // and its distance from the teleporter are what is checked.
    if (portal.phase != 0 && portal.kind == static_cast<std::uint8_t>(TransitionKind::StageToTown)) {
        if (away < kExitPortalMinDistance)
            tools.autotestLog("BLAD: portal wyjscia tylko %.0f m od teleportera", double(away));
    } else {
        tools.autotestLog("BLAD: po bossie nie stoi portal wyjscia (dest %d, faza %d)", int(portal.kind),
                          int(portal.phase));
    }
    if (game.gateFade() > 0.0f) tools.autotestLog("BLAD: bramy do miasta nie zniknely po bossie");
    tools.autotestLog("Test bram: po bossie portal wyjscia %.0f m od teleportera, bramy zniknely", double(away));
    // Reaching the last step is not enough to pass: the verdict also needs an error count of 0,
    // which is where faults noted in earlier steps can still fail the test.
    tools.finishSaveGateTest(
        a.errors == 0, "bramy na etapie 1 i 2, portal w miescie na swoim miejscu, po bossie tylko portal wyjscia");
}

}  // namespace

// Returns false just for a stage without gates; wrong counts, distances and blocked spots are
// logged, so that one run can report several of them.
bool checkStageGates(TestTools& tools) {
    Game& game = tools.game;
    const std::vector<StageGate>& gates = game.sim.world.stageGates;
    if (gates.size() != static_cast<std::size_t>(kExpectedGates))
        tools.autotestLog("BLAD: na etapie %zu bram zamiast %d", gates.size(), kExpectedGates);
    if (gates.empty()) return false;
    const std::vector<glm::vec2> sites = game.teleporterSiteList(false);
    for (std::size_t i = 0; i < gates.size(); ++i) {
        const glm::vec2 at = gates[i].position;
        tools.autotestLog("Brama %zu: (%.1f, %.1f), %.1f m od startu", i, double(at.x), double(at.y),
                          double(distance(at, {0.0f, 0.0f})));
        for (const glm::vec2 site : sites) {
            if (distance(at, site) < kSiteKeepOut)
                tools.autotestLog("BLAD: brama %zu za blisko miejsca teleportera", i);
        }
        for (const Shrine& shrine : game.sim.world.shrines) {
            if (distance(at, shrine.position) < kShrineKeepOut)
                tools.autotestLog("BLAD: brama %zu za blisko kapliczki", i);
        }
        if (!game.isSpotFree(at, kGateClearRadius))
            tools.autotestLog("BLAD: brama %zu na jaskini, przepasci albo moscie", i);
    }
    // Gate 0 must lie within 0.1 of (0, 5) and be practically full size, since stepGatePortal
    // sends the hero through it from the start.
    if (distance(gates[0].position, {0.0f, 5.0f}) > 0.1f || gates[0].size < 0.99f)
        tools.autotestLog("BLAD: pierwsza brama to nie portal przyjazdu");
    return true;
}

// Runs one step per frame. A step that changes gateTestStep takes effect on the next call, and a
// step number outside 0 to 9 does nothing.
void gatesTestFrame(TestTools& tools, float dt) {
    AutotestState& a = tools.autotest;
    const float before = a.gateTestTimer - dt;  // the step timer at the previous frame
    tools.botPickFirstOffers();
    switch (a.gateTestStep) {
        case 0: stepStart(tools); break;
        case 1: stepGatePortal(tools); break;
        case 2: stepIntoTown(tools); break;
        case 3: stepInTown(tools, before); break;
        case 4: stepBackFromTown(tools, before); break;
        case 5: stepAfterReturn(tools); break;
        case 6: stepNextGate(tools); break;
        case 7: stepThroughGate(tools); break;
        case 8: stepBackThroughGate(tools); break;
        case 9: stepAfterBoss(tools); break;
        default: break;
    }
}

}  // namespace game
