// The gates test ("--test-bramy-miasta"): where the gates of stages 1 and 2 stand, the portal to
// the town always open at the gate nearest the party, the waiting stage set aside unchanged while
// the party is in the town, the town portal in its place leading back, and after the teleporter
// only the exit portal.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "engine/math/det_math.h"
#include "game/core/game.h"
#include "game/core/stage_flow.h"
#include "game/town/portal_geometry.h"
#include "tools/autotest/save_gate_test.h"

namespace game {
namespace {

constexpr int kExpectedGates = 3;
constexpr float kEverlasting = 1e6f;      // the heroes' invulnerability during the test
constexpr float kSiteKeepOut = 20.0f;     // a gate this close to a teleporter site is a fault
constexpr float kShrineKeepOut = 6.0f;    // ... and to a shrine
constexpr float kGateClearRadius = 4.0f;  // a gate's spot must be free of caves, chasms and bridges
constexpr float kStayNearGate = 15.0f;    // the party comes back within this of its gate
constexpr float kExitPortalMinDistance = 30.0f;
constexpr float kTwoPi = 6.2831853f;
constexpr const glm::vec2 kTownSquareSide{4.5f, 3.0f};  // off the town portal, so that it can turn back

float distance(glm::vec2 a, glm::vec2 b) {
    const glm::vec2 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y);
}

bool inTownWithRunWaiting(const Game& game) { return game.inTown && game.runWaiting != 0; }
bool backOnStage(const Game& game) { return !game.inTown && game.runWaiting == 0; }

// The transition portal stands open at the gate as the gate portal to the town.
bool gatePortalOpenAt(const Game& game, int gate) {
    const PortalTransition& portal = game.portalTransition;
    return portal.phase == static_cast<std::uint8_t>(PortalPhase::Open) &&
           portal.kind == static_cast<std::uint8_t>(TransitionKind::GateToTown) &&
           game.gateAtTransitionPortal() == gate;
}

void makeHeroesInvulnerable(Game& game) {
    for (HeroState& hero : game.heroes) hero.invulnerable = kEverlasting;
}

void putHero(Game& game, glm::vec2 at) {
    HeroState& hero = game.heroes[0];
    hero.position = at;
    hero.prevPosition = at;
    hero.height = game.groundHeight(at);
    hero.prevHeight = hero.height;
    hero.velocity = {0.0f, 0.0f};
}

// The teleporter awakes at its first candidate site, charged, with no boss: its exit portal opens
// at the next step.
void chargeTeleporterAtFirstSite(Game& game) {
    const glm::vec2 site = game.teleporterSites[0];
    const float length = std::max(std::sqrt(site.x * site.x + site.y * site.y), 0.001f);
    game.teleporterPos = site;
    game.exitPortalPos = site - site / length * kExitPortalPull;
    game.exitPortalYaw = engine::detAtan2(site.x / length, site.y / length);
    game.teleporterHidden = false;
    game.revealTime = 0.0f;
    game.teleporterState = static_cast<std::uint8_t>(TeleporterState::Charging);
    game.teleporterCharge = 1.0f;
    game.bossId = 0;
}

void stepStart(Game& game) {
    AutotestState& a = game.autotest;
    game.startRun();
    makeHeroesInvulnerable(game);
    game.autotestLog("Test bram: seed %u, bram %zu", game.runSeed, game.stageGates.size());
    if (!checkStageGates(game)) {
        game.finishSaveGateTest(false, "brak bram");
        return;
    }
    a.gateTestTarget = game.heroes[0].position;
    enterGateTestStep(a, 1);
}

void stepGatePortal(Game& game) {
    AutotestState& a = game.autotest;
    if (gatePortalOpenAt(game, 0)) {
        game.autotestLog("Test bram: portal do miasta stale otwarty przy bramie 0 po %.1f s", double(a.gateTestTimer));
        if (game.portalWorld_.ready == 0 || !game.portalWorld_.inTown)
            game.autotestLog("BLAD: za portalem bramy nie ma miasta");
        const glm::vec2 gate = game.stageGates[0].position;
        a.gateTestTarget = {gate.x, gate.y + 4.0f};
        enterGateTestStep(a, 2);
    } else if (a.gateTestTimer > 10.0f) {
        game.finishSaveGateTest(false, "portal do miasta przy bramie sie nie otworzyl");
    }
}

void stepIntoTown(Game& game) {
    AutotestState& a = game.autotest;
    if (inTownWithRunWaiting(game)) {
        a.gateTestHash = game.stashChecksum;
        a.gateTestRunTime = game.runTime;
        a.gateTestEnemies = game.runStash.enemies.size();
        a.gateTestKills = game.kills;
        a.gateTestTeleporterClock = game.portalWorld_.hiddenTime;
        game.autotestLog("Test bram: w miescie po %.1f s, wrogow na etapie %zu, czas %.2f s, zegar teleportera %.2f",
                         double(a.gateTestTimer), game.runStash.enemies.size(), double(game.runTime),
                         double(a.gateTestTeleporterClock));
        if (game.portalWorld_.inTown || game.portalWorld_.stage != game.stage)
            game.autotestLog("BLAD: w portalWorld_ nie ma zawieszonego etapu");
        game.autotestScreenshot("brama_miasto");
        a.gateTestTarget = kTownSquareSide;
        a.gateTestCount = static_cast<std::uint32_t>(game.portalWorldBuilds);
        enterGateTestStep(a, 3);
    } else if (a.gateTestTimer > 15.0f) {
        const PortalTransition& portal = game.portalTransition;
        game.autotestLog("Gracz (%.1f, %.1f), portal (%.1f, %.1f) faza %d otwarcie %.2f",
                         double(game.heroes[0].position.x), double(game.heroes[0].position.y),
                         double(portal.position.x), double(portal.position.y), int(portal.phase), double(portal.open));
        game.finishSaveGateTest(false, "bot nie przeszedl przez portal do miasta");
    }
}

void stepInTown(Game& game, float before) {
    AutotestState& a = game.autotest;
    const PortalTransition& portal = game.portalTransition;
    if (std::fabs(game.runTime - a.gateTestRunTime) > 1e-5f)
        game.autotestLog("BLAD: w miescie plynie czas wyprawy (%.2f)", double(game.runTime));
    if ((a.gateTestLatches & kGateLatchPortal) == 0 && portal.phase != static_cast<std::uint8_t>(PortalPhase::Open)) {
        a.gateTestLatches |= kGateLatchPortal;
        game.autotestLog("BLAD: portal w miescie nie jest caly czas otwarty (faza %d po %.1f s)", int(portal.phase),
                         double(a.gateTestTimer));
    }
    if (before <= 5.9f && a.gateTestTimer > 5.9f) {
        if (portal.kind == static_cast<std::uint8_t>(TransitionKind::TownToWaitingRun) &&
            game.portalWorld_.ready != 0) {
            game.autotestLog("Test bram: w miescie portal powrotu od razu gotowy (zywy obraz etapu, bez budowania)");
        } else {
            game.autotestLog("BLAD: portal w miescie nie prowadzi z powrotem (dest %d)", int(portal.kind));
        }
        if (game.portalWorld_.hiddenTime != a.gateTestTeleporterClock)
            game.autotestLog("BLAD: w miescie zmienil sie zegar ukrytego teleportera");
    }
    if (a.gateTestTimer >= 6.0f) enterGateTestStep(a, 4);
}

void stepBackFromTown(Game& game, float before) {
    AutotestState& a = game.autotest;
    HeroState& hero = game.heroes[0];
    if (!backOnStage(game)) {
        if (game.inTown) {
            game.setGateTestTarget();
            if (before <= 14.0f && a.gateTestTimer > 14.0f) {
                game.autotestLog("Test bram: bot nie doszedl do portalu w miescie, przenosze go");
                putHero(game, {0.0f, -8.0f});
            }
        }
        if (a.gateTestTimer > 25.0f) game.finishSaveGateTest(false, "bot nie wrocil z miasta");
        return;
    }
    game.autotestLog("Test bram: z powrotem na etapie %d po %.1f s, gracz (%.1f, %.1f), nietykalny %.1f s", game.stage,
                     double(a.gateTestTimer), double(hero.position.x), double(hero.position.y),
                     double(hero.invulnerable > 100000.0f ? 3.0f : hero.invulnerable));
    if (game.returnChecksum != a.gateTestHash)
        game.autotestLog("BLAD: etap po powrocie inny niz przed wejsciem (suma)");
    if (game.enemies.size() != a.gateTestEnemies)
        game.autotestLog("BLAD: wrogow %zu zamiast %zu", game.enemies.size(), std::size_t(a.gateTestEnemies));
    if (std::fabs(game.runTime - a.gateTestRunTime) > 1e-5f)
        game.autotestLog("BLAD: czas wyprawy %.2f zamiast %.2f", double(game.runTime), double(a.gateTestRunTime));
    if (game.hiddenTime != a.gateTestTeleporterClock)
        game.autotestLog("BLAD: zegar teleportera %.2f zamiast %.2f", double(game.hiddenTime),
                         double(a.gateTestTeleporterClock));
    if (!game.stageGates.empty() && distance(hero.position, game.stageGates[0].position) > kStayNearGate)
        game.autotestLog("BLAD: gracz wyszedl daleko od bramy");
    const std::int32_t builds = game.portalWorldBuilds - static_cast<std::int32_t>(a.gateTestCount);
    if (builds > 0)
        game.autotestLog("BLAD: przy wizycie w miescie swiat portalu byl budowany od nowa (%d razy)", builds);
    enterGateTestStep(a, 5);
}

void stepAfterReturn(Game& game) {
    AutotestState& a = game.autotest;
    if (a.gateTestTimer <= 0.5f) a.gateTestTarget = game.heroes[0].position;
    if (a.gateTestTimer < 8.0f) return;
    game.autotestScreenshot("brama_po_powrocie");
    const PortalTransition& portal = game.portalTransition;
    if (portal.kind != static_cast<std::uint8_t>(TransitionKind::GateToTown) || game.gateAtTransitionPortal() != 0)
        game.autotestLog("BLAD: po powrocie brama 0 nie prowadzi znowu do miasta (dest %d)", int(portal.kind));
    if (portal.phase != static_cast<std::uint8_t>(PortalPhase::Open))
        game.autotestLog("BLAD: brama po powrocie nie jest od razu otwarta");
    if (game.portalWorldBuilds > static_cast<std::int32_t>(a.gateTestCount))
        game.autotestLog("BLAD: brama po powrocie budowala miasto od nowa");
    a.gateTestGate = 1;
    enterGateTestStep(a, 6);
}

void stepNextGate(Game& game) {
    AutotestState& a = game.autotest;
    const std::int32_t gate = a.gateTestGate;
    const std::int32_t count = static_cast<std::int32_t>(game.stageGates.size());
    if (gate >= count) {
        if (game.stage <= 1) {
            game.nextStage();
            makeHeroesInvulnerable(game);
            game.autotestLog("Test bram: etap %d, bram %zu", game.stage, game.stageGates.size());
            a.gateTestGate = 0;
            enterGateTestStep(a, 6);
            return;
        }
        const glm::vec2 aside = game.stageGates.empty() ? glm::vec2{0.0f, 0.0f} : game.stageGates[0].position;
        putHero(game, aside + glm::vec2{20.0f, -20.0f});
        a.gateTestTarget = game.heroes[0].position;
        chargeTeleporterAtFirstSite(game);
        enterGateTestStep(a, 9);
        return;
    }
    const glm::vec2 at = game.stageGates[static_cast<std::size_t>(gate)].position;
    if ((a.gateTestLatches & kGateLatchFirstFrame) == 0) {
        a.gateTestLatches |= kGateLatchFirstFrame;
        putHero(game, at + glm::vec2{0.0f, -4.0f});
        a.gateTestTarget = game.heroes[0].position;
    }
    const PortalTransition& portal = game.portalTransition;
    if (!gatePortalOpenAt(game, gate)) {
        if (a.gateTestTimer <= 12.0f) return;
        game.autotestLog(
            "Brama %d: portal faza %d cel %d przy bramie %d, bramy dzialaja %d (teleporter %d, boss %u, wstep %d, "
            "final %d)",
            gate, int(portal.phase), int(portal.kind), game.gateAtTransitionPortal(), game.gatesUsable() ? 1 : 0,
            int(game.teleporterState), static_cast<unsigned>(game.bossId), int(game.bossIntro.active),
            game.finalStage ? 1 : 0);
        game.finishSaveGateTest(false, "portal nie przeniosl sie do bramy, przy ktorej stoi druzyna");
        return;
    }
    if (distance(portal.arrival, townPortalPosition()) > 0.1f)
        game.autotestLog("BLAD: etap %d brama %d: portal prowadzi w miescie do (%.1f, %.1f) zamiast na polnoc placu",
                         game.stage, gate, double(portal.arrival.x), double(portal.arrival.y));
    a.gateTestTarget = at + glm::vec2{0.0f, 4.0f};
    enterGateTestStep(a, 7);
}

void stepThroughGate(Game& game) {
    AutotestState& a = game.autotest;
    if (inTownWithRunWaiting(game)) {
        const PortalTransition& portal = game.portalTransition;
        const float yaw = std::remainder(portal.yaw, kTwoPi);
        if (distance(portal.position, townPortalPosition()) > 0.1f || std::fabs(yaw) > 0.01f) {
            game.autotestLog(
                "BLAD: etap %d brama %d: portal w miescie stoi w (%.1f, %.1f) obrot %.2f, a nie na polnoc placu",
                game.stage, a.gateTestGate, double(portal.position.x), double(portal.position.y), double(portal.yaw));
        } else {
            game.autotestLog("Test bram: etap %d brama %d: portal w miescie na swoim miejscu", game.stage,
                             a.gateTestGate);
        }
        a.gateTestTarget = kTownSquareSide;
        enterGateTestStep(a, 8);
    } else if (a.gateTestTimer > 10.0f) {
        game.finishSaveGateTest(false, "bot nie wszedl w brame");
    }
}

void stepBackThroughGate(Game& game) {
    AutotestState& a = game.autotest;
    if (!backOnStage(game)) {
        if (game.inTown && a.gateTestTimer > 4.0f) game.setGateTestTarget();
        if (a.gateTestTimer > 30.0f) game.finishSaveGateTest(false, "bot nie wrocil z miasta");
        return;
    }
    const std::size_t gate = static_cast<std::size_t>(a.gateTestGate);
    if (gate < game.stageGates.size() &&
        distance(game.heroes[0].position, game.stageGates[gate].position) > kStayNearGate)
        game.autotestLog("BLAD: etap %d: powrot nie przy bramie %d", game.stage, a.gateTestGate);
    a.gateTestGate += 1;
    enterGateTestStep(a, 6);
}

void stepAfterBoss(Game& game) {
    AutotestState& a = game.autotest;
    if (a.gateTestTimer < 5.0f) return;
    if (game.teleporterState != static_cast<std::uint8_t>(TeleporterState::PortalOpen)) {
        game.finishSaveGateTest(false, "teleporter nie przeszedl w stan gotowy");
        return;
    }
    const PortalTransition& portal = game.portalTransition;
    const float away = distance(portal.position, game.teleporterPos);
    if (portal.phase != 0 && portal.kind == static_cast<std::uint8_t>(TransitionKind::StageToTown)) {
        if (away < kExitPortalMinDistance)
            game.autotestLog("BLAD: portal wyjscia tylko %.0f m od teleportera", double(away));
    } else {
        game.autotestLog("BLAD: po bossie nie stoi portal wyjscia (dest %d, faza %d)", int(portal.kind),
                         int(portal.phase));
    }
    if (game.gateFade() > 0.0f) game.autotestLog("BLAD: bramy do miasta nie zniknely po bossie");
    game.autotestLog("Test bram: po bossie portal wyjscia %.0f m od teleportera, bramy zniknely", double(away));
    game.finishSaveGateTest(a.errors == 0,
                            "bramy na etapie 1 i 2, portal w miescie na swoim miejscu, po bossie tylko portal wyjscia");
}

}  // namespace

bool checkStageGates(Game& game) {
    const std::vector<StageGate>& gates = game.stageGates;
    if (gates.size() != static_cast<std::size_t>(kExpectedGates))
        game.autotestLog("BLAD: na etapie %zu bram zamiast %d", gates.size(), kExpectedGates);
    if (gates.empty()) return false;
    const std::vector<glm::vec2> sites = game.teleporterSiteList(false);
    for (std::size_t i = 0; i < gates.size(); ++i) {
        const glm::vec2 at = gates[i].position;
        game.autotestLog("Brama %zu: (%.1f, %.1f), %.1f m od startu", i, double(at.x), double(at.y),
                         double(distance(at, {0.0f, 0.0f})));
        for (const glm::vec2 site : sites) {
            if (distance(at, site) < kSiteKeepOut) game.autotestLog("BLAD: brama %zu za blisko miejsca teleportera", i);
        }
        for (const Shrine& shrine : game.shrines) {
            if (distance(at, shrine.position) < kShrineKeepOut)
                game.autotestLog("BLAD: brama %zu za blisko kapliczki", i);
        }
        if (!game.isSpotFree(at, kGateClearRadius))
            game.autotestLog("BLAD: brama %zu na jaskini, przepasci albo moscie", i);
    }
    if (distance(gates[0].position, {0.0f, 5.0f}) > 0.1f || gates[0].size < 0.99f)
        game.autotestLog("BLAD: pierwsza brama to nie portal przyjazdu");
    return true;
}

void gatesTestFrame(Game& game, float dt) {
    AutotestState& a = game.autotest;
    const float before = a.gateTestTimer - dt;  // the step timer at the previous frame
    game.botPickFirstOffers();
    switch (a.gateTestStep) {
        case 0: stepStart(game); break;
        case 1: stepGatePortal(game); break;
        case 2: stepIntoTown(game); break;
        case 3: stepInTown(game, before); break;
        case 4: stepBackFromTown(game, before); break;
        case 5: stepAfterReturn(game); break;
        case 6: stepNextGate(game); break;
        case 7: stepThroughGate(game); break;
        case 8: stepBackThroughGate(game); break;
        case 9: stepAfterBoss(game); break;
        default: break;
    }
}

}  // namespace game
