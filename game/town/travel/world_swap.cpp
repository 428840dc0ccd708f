// The second world and the waiting run: exchanging the live world with the one behind the
// portal, setting a running stage aside for a town visit and bringing it back unchanged, the
// checksum that proves it came back so, and the guard that shows the other world for one
// drawing pass. Everything is exchanged, never copied deep, except the four hero records of
// the guard.
#include "game/town/travel/world_swap.h"

#include <bit>
#include <cstdint>
#include <utility>

#include <glm/vec4.hpp>

#include "engine/math/det_math.h"
#include "game/core/game.h"
#include "game/town/travel/portal_geometry.h"
#include "game/town/town_helpers.h"

namespace game {
namespace {

constexpr std::uint32_t kFnvPrime = 16777619u;
constexpr std::uint32_t kFnvOffset = 2166136261u;
constexpr float kLineUpDistance = 3.6f;    // the party lines up this far in front of the gate
constexpr float kDrawnDepthMargin = 0.6f;  // a hero this near the plane may stand in the opening...
constexpr float kDrawnWidthMargin = 0.3f;  // ...and this far beyond its half-width

void mix(std::uint32_t& h, std::uint32_t v) { h = (h ^ v) * kFnvPrime; }
void mix(std::uint32_t& h, float v) { mix(h, std::bit_cast<std::uint32_t>(v)); }
void mix(std::uint32_t& h, std::int32_t v) { mix(h, static_cast<std::uint32_t>(v)); }

// The stash that stands in for the other world's entities.
RunStash& otherWorldEntities(Game& game) {
    return game.sim.travel.runWaiting != 0 ? game.sim.travel.runStash : game.sim.travel.portalEntities;
}

}  // namespace

void swapPortalWorld(Game& game, PortalWorld& world) {
    std::swap(game.worldGround.groundRender, world.ground);
    std::swap(game.sim.world, world.world);
    game.runStats.stepEvents |= kStepWorldSwap;
}

std::uint32_t suspendRunForTown(Game& game) {
    game.sim.travel.runWaiting = 1;
    game.sim.travel.waitGateIndex = game.sim.travel.openGateIndex;
    game.sim.travel.waitGatePosition = game.sim.travel.portalTransition.position;
    game.sim.travel.waitGateYaw = game.sim.travel.portalTransition.yaw;
    {
        RunStash fresh;
        game.copyRunStash(game.sim.travel.runStash, fresh);
    }
    game.sim.swapLists(game.sim.travel.runStash);
    game.frameState.floatingNumbers.clear();
    game.sim.hitStop = 0.0f;
    game.sim.travel.stashChecksum = waitingRunChecksum(game);
    return game.sim.travel.stashChecksum;
}

void restoreWaitingRun(Game& game) {
    game.sim.swapLists(game.sim.travel.runStash);
    // The stash now holds what the town had (already cleared by the callers); a fresh stash
    // frees it.
    RunStash fresh;
    game.copyRunStash(game.sim.travel.runStash, fresh);
    game.frameState.floatingNumbers.clear();
}

void Game::returnToWaitingRun(bool fromCloudJump) {
    std::uint8_t jumped[kHeroSlots] = {};
    for (int i = 0; i < kHeroSlots; ++i) jumped[i] = fromCloudJump && sim.heroes[i].cloudRise ? 1 : 0;

    sim.travel.shopCache = sim.world.shopItems;
    clearStageEntities();
    resetPortalTransition();
    swapPortalWorld(*this, sim.travel.portalWorld_);
    sim.travel.portalWorld_.ready = 0;
    restoreWaitingRun(*this);

    const float g = sim.travel.waitGateYaw;
    const glm::vec2 ahead(engine::detSinf(g), engine::detCosf(g));
    lineUpHeroes(sim.travel.waitGatePosition + kLineUpDistance * ahead);

    // The cameras look away from the gate, into the stage.
    const float cameraYaw = cameraYawAlong(ahead);
    for (HeroCamera& camera : frameState.heroCameras) camera.yaw = cameraYaw;

    launchIntoClouds(jumped);

    onReturnedToRun(*this);
}

std::uint32_t waitingRunChecksum(const Game& game) {
    const bool waiting = game.sim.travel.runWaiting != 0;
    const std::vector<EnemyState>& enemyList = waiting ? game.sim.travel.runStash.enemies : game.sim.enemies;
    const std::size_t gemCount = waiting ? game.sim.travel.runStash.xpGems.size() : game.sim.xpGems.size();
    const std::size_t pickupCount = waiting ? game.sim.travel.runStash.pickups.size() : game.sim.pickups.size();
    const std::size_t projectileCount =
        waiting ? game.sim.travel.runStash.playerProjectiles.size() : game.sim.playerProjectiles.size();

    std::uint32_t h = (static_cast<std::uint32_t>(enemyList.size()) ^ kFnvOffset) * kFnvPrime;
    for (const EnemyState& enemy : enemyList) {
        mix(h, enemy.id);
        mix(h, enemy.position.x);
        mix(h, enemy.position.y);
        mix(h, enemy.hp);
    }
    mix(h, static_cast<std::uint32_t>(gemCount));
    mix(h, static_cast<std::uint32_t>(pickupCount));
    mix(h, static_cast<std::uint32_t>(projectileCount));
    mix(h, game.sim.runTime);
    mix(h, game.sim.drops.extraLifeClock);
    mix(h, game.sim.events.nextEventTime);
    mix(h, game.sim.director.spawnTimer);
    // The golden skeleton escapes when the world event's time runs out.
    mix(h, game.sim.events.worldEvents.eventTimeLeft);
    mix(h, game.sim.kills);
    mix(h, game.sim.nextEnemyId);
    return h;
}

// ---- The drawing guard ------------------------------------------------------------------------

ScopedWorldSwap::ScopedWorldSwap(Game& game, bool active, const glm::mat4& portalMatrix)
    : game_(game), active_(active) {
    if (!active_) return;
    RunStash& stash = otherWorldEntities(game_);
    game_.sim.swapLists(stash);
    for (int i = 0; i < kHeroSlots; ++i) {
        stash.heroes[i] = game_.sim.heroes[i];
        stash.heroDrawPositions[i] = game_.frameState.heroDrawPos[i];
    }

    const PortalTransition& portal = game_.sim.travel.portalTransition;
    const PortalFrameGeometry frame = portalFrameAt(portal.position, portal.yaw);
    for (int i = 0; i < kHeroSlots; ++i) {
        HeroState& hero = game_.sim.heroes[i];
        // No dog is drawn in the other world.
        hero.dog.active = false;
        if (!hero.joined) continue;
        const glm::vec2 p = game_.frameState.heroDrawPos[i];
        const float d = frame.signedDistance(p);
        const float s = frame.lateralOffset(p);
        if (std::abs(d) > hero.radius + kDrawnDepthMargin ||
            std::abs(s) > hero.radius + kPortalHalfWidth + kDrawnWidthMargin) {
            hero.joined = false;  // not in the opening: not drawn over there
            continue;
        }
        const glm::vec4 moved = portalMatrix * glm::vec4(p.x, hero.height, p.y, 1.0f);
        const glm::vec2 at(moved.x, moved.z);
        game_.frameState.heroDrawPos[i] = at;
        hero.position = at;
        hero.prevPosition = at;
        hero.prevHeight += moved.y - hero.height;
        hero.height = moved.y;
        const glm::vec2 f = hero.facing;
        hero.facing = {portalMatrix[0][0] * f.x + portalMatrix[2][0] * f.y,
                       portalMatrix[0][2] * f.x + portalMatrix[2][2] * f.y};
    }

    swapPortalWorld(game_, game_.sim.travel.portalWorld_);
    game_.frameState.portalViewSwapped = 1;
}

ScopedWorldSwap::~ScopedWorldSwap() {
    if (!active_) return;
    game_.frameState.portalViewSwapped = 0;
    swapPortalWorld(game_, game_.sim.travel.portalWorld_);
    RunStash& stash = otherWorldEntities(game_);
    game_.sim.swapLists(stash);
    for (int i = 0; i < kHeroSlots; ++i) {
        game_.sim.heroes[i] = stash.heroes[i];
        game_.frameState.heroDrawPos[i] = stash.heroDrawPositions[i];
    }
}

}  // namespace game
