// The cloud travel inside the fixed step: a hero who falls far enough below the town has jumped;
// once every hero of the party has jumped and fallen for a moment the party leaves the town (a
// departed player's hero is not waited for: standing, it comes along to the arrival point; fallen,
// it stays where it fell), and the jumpers drop out of the sky onto the new ground, where their
// landing bursts.
#include "game/town/travel/cloud_travel.h"
#include "game/core/core_helpers.h"

#include <cstdint>
#include <cstdio>

#include "engine/audio/sound_tables.h"
#include "engine/text/translate.h"
#include "game/combat/weapon_objects.h"
#include "game/core/game.h"
#include "game/town/town_helpers.h"
#include "game/world/stage_objects_update.h"

namespace game {
namespace {

constexpr float kLandingRingLife = 0.7f;
constexpr float kLandingRingSize = 7.0f;
constexpr float kLandingShake = 0.6f;

}  // namespace

bool checkCloudJump(Game& game) {
    if (game.sim.world.terrain.islandMode == 0) return false;  // only the town floats above the clouds

    const std::int32_t joined = game.joinedHeroCount();
    for (int p = 0; p < kHeroSlots; ++p) {
        HeroState& h = game.sim.heroes[p];
        if (!mayBeStoodUp(h) || h.cloudRise || !(h.height < kCloudJumpHeight)) continue;
        h.cloudRise = true;
        h.cloudTime = 0.0f;
        game.playSfxAt(engine::SfxId::Teleport, h.position.x, h.position.y, 0.6f, 0.0f);
        if (joined > 1) {
            char text[96];
            std::snprintf(text, sizeof text, engine::tr("Gracz %d skoczył w chmury"), p + 1);
            showFormattedNotice(game, text);
        }
    }

    // Downed heroes count as long as they are of the party.
    std::int32_t party = 0;
    std::int32_t waiting = 0;
    for (const HeroState& h : game.sim.heroes) {
        if (!inParty(h)) continue;
        ++party;
        if (h.cloudRise && h.cloudTime >= kCloudWaitSeconds) ++waiting;
    }
    if (party == 0 || waiting < party) return false;

    if (game.sim.travel.runWaiting != 0) {
        game.returnToWaitingRun(true);
    } else {
        game.nextStage();
    }
    return true;
}

void Game::launchIntoClouds(const std::uint8_t flags[kHeroSlots]) {
    bool launched = false;
    for (int p = 0; p < kHeroSlots; ++p) {
        HeroState& h = sim.heroes[p];
        h.cloudRise = false;
        h.cloudTime = 0.0f;
        if (!mayBeStoodUp(h) || flags == nullptr || flags[p] == 0) continue;
        if (!launched && testSwitches.autotest) runStats.islandJumps += 1;  // once for the whole launch
        launched = true;
        h.cloudLanding = true;
        const float ground = groundHeight(h.position);
        h.floorHeight = ground;
        h.height = ground + kCloudLaunchHeight + kCloudLaunchStep * static_cast<float>(p);
        h.prevHeight = h.height;
        h.verticalSpeed = kCloudLaunchSpeed;
        h.grounded = false;
        h.invulnerable = kCloudLaunchShield;
    }
    if (launched) frameState.cloudWhiteout = 1.0f;
}

void cloudLandingEffect(Game& game, int hero) {
    if (hero < 0 || hero >= kHeroSlots) return;
    HeroState& h = game.sim.heroes[hero];
    h.cloudLanding = false;
    addCombatEffect(game, combat_effect::Ring, h.position, h.position, kLandingRingLife, kLandingRingSize);
    const glm::vec3 at(h.position.x, h.height + 0.3f, h.position.y);
    game.spawnParticles(at, 40, {0.95f, 0.92f, 0.85f}, 9.0f, 0.3f);
    game.spawnParticles(at, 18, {0.55f, 0.45f, 0.35f}, 6.0f, 0.25f);
    game.addCameraShake(hero, kLandingShake);
    game.playSfxAt(engine::SfxId::Land, h.position.x, h.position.y, 1.0f, 0.0f);
}

}  // namespace game
