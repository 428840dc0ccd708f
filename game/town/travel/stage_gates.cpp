// The stone gates of stages 1 to 3: their placement with the stage, the posts that keep heroes
// out, and the one gate portal to the town that stands at the gate nearest to the party. The
// placement and the step run inside the simulation, so their draws, their order and their
// arithmetic are part of what every peer, replay and resume must reproduce.
#include "game/town/travel/stage_gates.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/math/det_math.h"
#include "game/core/game.h"
#include "game/core/run_random.h"
#include "game/core/stage_flow.h"
#include "game/town/travel/portal_geometry.h"
#include "game/town/town_helpers.h"

namespace game {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 6.28318530717959f;

constexpr glm::vec2 kArrivalGatePosition{0.0f, 5.0f};
constexpr int kGateTries = 96;
constexpr int kWideKeepOutTries = 64;  // tries 0..63 keep 46 m from the sites, the rest 28 m
constexpr float kWideKeepOut = 46.0f;
constexpr float kNarrowKeepOut = 28.0f;
constexpr float kPulledKeepOut = 20.0f;
constexpr float kGateSpacing = 45.0f;
constexpr float kMinLandDepth = 16.0f;
constexpr float kGateClearRadius = 7.0f;
constexpr float kApproachDistance = 4.5f;
constexpr float kApproachRadius = 3.0f;

constexpr float kGateReach = 6.0f;        // isNearGate keeps this much beyond the radius
constexpr float kSameSpotSquared = 1.0f;  // a portal within 1 m stands at the gate...
constexpr float kSameYaw = 0.05f;         // ...when its yaw differs by less than this
constexpr float kGateFadeSeconds = 2.6f;  // the gates sink this long after the exit portal opens
constexpr float kPostPushFactor = 0.95f;  // a post keeps max(size, 0.7) × this beyond a hero's radius
constexpr float kPostMinSize = 0.7f;
constexpr float kPostCentreEpsilon = 1e-4f;   // a hero at the very centre is left alone
constexpr float kHoldRadiusSquared = 400.0f;  // a hero within 20 m keeps the gate portal at its gate
constexpr float kMoveMarginSquared = 225.0f;  // the party must be this much nearer to another gate

float squaredDistance(glm::vec2 a, glm::vec2 b) {
    const glm::vec2 d = a - b;
    return d.x * d.x + d.y * d.y;
}

bool closerThan(glm::vec2 point, const std::vector<glm::vec2>& sites, float radius) {
    for (const glm::vec2 site : sites)
        if (squaredDistance(point, site) < radius * radius) return true;
    return false;
}

bool nearGatePlaced(glm::vec2 point, const std::vector<StageGate>& gates) {
    for (const StageGate& gate : gates)
        if (squaredDistance(point, gate.position) < kGateSpacing * kGateSpacing) return true;
    return false;
}

// The portal stands within 1 m of the gate and faces as it does.
bool portalAtGate(const PortalTransition& portal, const StageGate& gate) {
    return squaredDistance(gate.position, portal.position) < kSameSpotSquared &&
           std::abs(std::remainder(gate.yaw - portal.yaw, kTwoPi)) < kSameYaw;
}

}  // namespace

std::uint32_t stageGateSeed(std::int32_t stage, std::uint32_t runSeed) {
    return static_cast<std::uint32_t>(stage) * 40503u - runSeed * 1640531527u + 977u;
}

void Game::placeStageGates() {
    sim.world.stageGates.clear();
    if (sim.world.inTown || sim.world.stage >= 4) return;

    std::mt19937 rng(stageGateSeed(sim.world.stage, sim.runSeed));
    const float radius = 2.0f * std::min(105.0f + 5.0f * static_cast<float>(sim.world.stage - 1), 130.0f);
    const std::vector<glm::vec2> sites = teleporterSiteList(false);
    const std::vector<glm::vec2> pulledSites = teleporterSiteList(true);

    sim.world.stageGates.push_back({kArrivalGatePosition, kPi, 1.0f});
    const float base = randomUnit(rng) * kTwoPi;
    // Every gate faces yaw pi: its approaches lie along (sin pi, cos pi).
    const glm::vec2 approach = kApproachDistance * glm::vec2(engine::detSinf(kPi), engine::detCosf(kPi));

    for (int g = 1; g <= 2; ++g) {
        for (int i = 0; i < kGateTries; ++i) {
            const float keepOut = i < kWideKeepOutTries ? kWideKeepOut : kNarrowKeepOut;
            const float angle = static_cast<float>(g) * kTwoPi / 3.0f + base + (randomUnit(rng) - 0.5f) * 1.3f;
            const float distance = (randomUnit(rng) * 0.42f + 0.35f) * radius;
            const glm::vec2 c(engine::detCosf(angle) * distance, engine::detSinf(angle) * distance);
            if (sim.world.terrain.landDepth(c) < kMinLandDepth) continue;
            if (!isSpotFree(c, kGateClearRadius)) continue;
            if (!isSpotFree(c + approach, kApproachRadius) || !isSpotFree(c - approach, kApproachRadius)) continue;
            if (closerThan(c, sites, keepOut) || closerThan(c, pulledSites, kPulledKeepOut)) continue;
            if (nearGatePlaced(c, sim.world.stageGates)) continue;
            sim.world.stageGates.push_back({c, kPi, 1.0f});
            break;
        }
    }
}

bool Game::isNearGate(glm::vec2 point, float radius) const {
    const float reach = radius + kGateReach;
    for (const StageGate& gate : sim.world.stageGates)
        if (squaredDistance(point, gate.position) < reach * reach) return true;
    return false;
}

bool Game::gatesUsable() const {
    return !sim.world.stageGates.empty() && !sim.world.inTown && !sim.world.finalStage &&
           sim.boss.bossIntro.active == 0 && sim.boss.bossArena.active == 0 && sim.boss.bossId == 0 &&
           sim.world.teleporterState == static_cast<std::uint8_t>(TeleporterState::Dormant) &&
           sim.simMode != SimMode::RunOver;
}

float Game::gateFade() const {
    if (sim.world.inTown || sim.world.teleporterState != static_cast<std::uint8_t>(TeleporterState::PortalOpen)) return 1.0f;
    return std::clamp(1.0f - sim.world.portalOpenTime / kGateFadeSeconds, 0.0f, 1.0f);
}

int Game::gateAtTransitionPortal() const {
    if (sim.travel.portalTransition.phase == 0 || sim.world.inTown) return -1;
    for (std::size_t i = 0; i < sim.world.stageGates.size(); ++i)
        if (portalAtGate(sim.travel.portalTransition, sim.world.stageGates[i])) return static_cast<int>(i);
    return -1;
}

void openGatePortal(Game& game, int gate, bool animated) {
    if (gate < 0 || gate >= static_cast<int>(game.sim.world.stageGates.size())) return;
    const StageGate& g = game.sim.world.stageGates[static_cast<std::size_t>(gate)];
    PortalTransition& portal = game.sim.travel.portalTransition;
    if (portal.phase == 0 || squaredDistance(portal.position, g.position) >= kSameSpotSquared) {
        portal = PortalTransition{};
        portal.phase = static_cast<std::uint8_t>(animated ? PortalPhase::Opening : PortalPhase::Open);
        portal.open = animated ? 0.0f : 1.0f;
        portal.position = g.position;
        portal.yaw = g.yaw;
        portal.ground = game.groundHeight(g.position);
        portal.arrivalYaw = g.yaw + kPi;
    }
    portal.kind = static_cast<std::uint8_t>(TransitionKind::GateToTown);
    portal.timer = 0.0f;

    if (game.sim.travel.townForStage == game.sim.world.stage) {
        game.sim.travel.portalWorld_.ready = 1;
    } else {
        preparePortalWorld(game, TransitionKind::GateToTown);
        game.sim.travel.townForStage = game.sim.world.stage;
    }
    setTownArrival(game);
    game.sim.travel.openGateIndex = gate;
}

void Game::updateGates() {
    // 1. The posts of every gate without the portal keep the heroes out, until the exit portal shows.
    if (sim.world.teleporterState != static_cast<std::uint8_t>(TeleporterState::PortalOpen)) {
        for (const StageGate& gate : sim.world.stageGates) {
            if (isTransitionPortalAt(*this, gate.position)) continue;
            const PortalFrameGeometry frame = portalFrameAt(gate.position, gate.yaw);
            const float margin = std::max(gate.size, kPostMinSize) * kPostPushFactor;
            for (float side : {-1.0f, 1.0f}) {
                const glm::vec2 post = gate.position + side * gate.size * kPortalPostOffset * frame.lateral;
                for (HeroState& hero : sim.heroes) {
                    if (!hero.joined || hero.cloudRise) continue;
                    const float reach = margin + hero.radius;
                    const glm::vec2 away = hero.position - post;
                    const float distance = std::sqrt(away.x * away.x + away.y * away.y);
                    if (distance >= reach || distance < kPostCentreEpsilon) continue;
                    hero.position = post + away * (reach / distance);
                }
            }
        }
    }

    // 2, 3. The living party and its centre (a departed player's hero draws no portal after it).
    int living = 0;
    glm::vec2 sum(0.0f);
    for (const HeroState& hero : sim.heroes) {
        if (!inParty(hero) || hero.down) continue;
        ++living;
        sum += hero.position;
    }
    if (!gatesUsable() || living == 0) return;
    const glm::vec2 centroid = sum / static_cast<float>(living);

    // 4. The gate nearest to the party.
    int nearest = 0;
    float nearestSquared = squaredDistance(centroid, sim.world.stageGates[0].position);
    for (std::size_t i = 1; i < sim.world.stageGates.size(); ++i) {
        const float d = squaredDistance(centroid, sim.world.stageGates[i].position);
        if (d < nearestSquared) {
            nearest = static_cast<int>(i);
            nearestSquared = d;
        }
    }

    // 5. No portal: it opens there.
    PortalTransition& portal = sim.travel.portalTransition;
    if (portal.phase == 0) {
        openGatePortal(*this, nearest, true);
        return;
    }

    // 6. A portal at a gate: an arrival portal turns into the gate portal; the gate portal moves
    // only when the party has clearly left its gate.
    const int holding = gateAtTransitionPortal();
    if (holding < 0) return;
    const auto kind = static_cast<TransitionKind>(portal.kind);
    const bool open = portal.phase == static_cast<std::uint8_t>(PortalPhase::Open);
    if (kind == TransitionKind::ArrivalOpen) {
        if (open && portal.timer >= kPortalArrivalHoldSeconds &&
            (portalBoxEmpty(*this) || portal.timer > kPortalArrivalWaitSeconds))
            openGatePortal(*this, holding, false);
    } else if (kind == TransitionKind::GateToTown) {
        if (!open || holding == nearest) return;
        const glm::vec2 held = sim.world.stageGates[static_cast<std::size_t>(holding)].position;
        for (const HeroState& hero : sim.heroes)
            if (inParty(hero) && squaredDistance(hero.position, held) < kHoldRadiusSquared) return;
        if (squaredDistance(centroid, held) > nearestSquared + kMoveMarginSquared) openGatePortal(*this, nearest, true);
    }
}

}  // namespace game
