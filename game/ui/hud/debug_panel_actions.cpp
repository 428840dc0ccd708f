// The debug panel's actions on the game object, callable without a window.
#include "game/ui/hud/debug_panel_actions.h"

#include <cstdio>

#include "engine/math/det_math.h"
#include "game/combat/weapon_table.h"
#include "game/core/fx_random.h"
#include "game/core/game.h"
#include "game/core/stage_flow.h"

namespace game {

namespace {

// Hero 1 when it is in the game and on its feet; null otherwise.
HeroState* standingHeroOne(Game& game) {
    HeroState& hero = game.sim.heroes[0];
    return hero.joined && !hero.down ? &hero : nullptr;
}

}  // namespace

bool debugCheatsAllowed(const Game& game) { return game.netSession.netMode == NetMode::None; }

bool debugSetGodMode(Game& game, bool on) {
    if (!debugCheatsAllowed(game)) return false;
    game.heroesInvulnerable = on;
    return true;
}

bool debugSetStressMode(Game& game, bool on) {
    if (!debugCheatsAllowed(game)) return false;
    game.stressMode = on;
    return true;
}

bool debugSpawnHundred(Game& game) {
    if (!debugCheatsAllowed(game)) return false;
    for (int i = 0; i < 100; ++i) game.spawnEnemyGroup(0);
    return true;
}

bool debugLevelUp(Game& game) {
    if (!debugCheatsAllowed(game) || game.sim.simMode != SimMode::Running) return false;
    HeroState& hero = game.sim.heroes[0];
    hero.level += 1;
    hero.pendingLevelUps += 1;
    game.openLevelUpChoice();
    return true;
}

bool debugAddMinute(Game& game) {
    if (!debugCheatsAllowed(game)) return false;
    game.sim.runTime += 60.0f;
    return true;
}

bool debugSpawnBoss(Game& game) {
    if (!debugCheatsAllowed(game)) return false;
    game.spawnBoss();
    return true;
}

bool debugElitesNearby(Game& game) {
    if (!debugCheatsAllowed(game)) return false;
    const HeroState* hero = standingHeroOne(game);
    if (hero == nullptr) return false;
    const glm::vec2 p = hero->position;
    const glm::vec2 spots[3] = {{p.x + 6.0f, p.y - 3.0f}, {p.x + 6.0f, p.y}, {p.x + 6.0f, p.y + 3.0f}};
    const EliteKind kinds[3] = {EliteKind::FireElite, EliteKind::FrostElite, EliteKind::SwiftElite};
    for (int i = 0; i < 3; ++i) {
        const std::size_t before = game.sim.enemies.size();
        game.spawnEnemy(0, spots[i]);
        // At the enemy cap nothing was added, and the last enemy is someone else.
        if (game.sim.enemies.size() > before) game.applyElite(game.sim.enemies.back(), kinds[i]);
    }
    return true;
}

bool debugTeleporterNearby(Game& game) {
    if (!debugCheatsAllowed(game)) return false;
    const HeroState* hero = standingHeroOne(game);
    if (hero == nullptr) return false;
    const glm::vec2 facing = hero->facing;
    game.sim.world.teleporterPos = hero->position + 4.0f * facing;
    game.sim.world.exitPortalPos = game.sim.world.teleporterPos + 8.0f * facing;
    // The portal turns back toward the hero. The yaw is simulated state, so it takes the
    // deterministic arc tangent like every other angle of the world.
    game.sim.world.exitPortalYaw = engine::detAtan2(-facing.x, -facing.y);
    game.sim.world.teleporterState = static_cast<std::uint8_t>(TeleporterState::Dormant);
    game.sim.world.teleporterCharge = 0.0f;
    game.sim.world.teleporterHidden = false;
    game.sim.world.teleporterSeen = true;
    return true;
}

bool debugChargeTeleporter(Game& game) {
    if (!debugCheatsAllowed(game)) return false;
    game.sim.world.teleporterCharge = 1.0f;
    return true;
}

bool debugNextStage(Game& game) {
    if (!debugCheatsAllowed(game)) return false;
    game.nextStage();
    return true;
}

bool debugMaxAllWeapons(Game& game) {
    if (!debugCheatsAllowed(game)) return false;
    for (HeroState& hero : game.sim.heroes)
        for (WeaponSlot& slot : hero.weapons) slot.level = 5;
    return true;
}

bool debugAddGold(Game& game) {
    if (!debugCheatsAllowed(game)) return false;
    for (HeroState& hero : game.sim.heroes) hero.gold += 100;
    return true;
}

bool debugRandomItem(Game& game) {
    if (!debugCheatsAllowed(game)) return false;
    const std::uint32_t row = fxRandomAdvance(game.frameState.fxRandom) % static_cast<std::uint32_t>(kItemCount);
    game.grantItem(0, static_cast<std::int32_t>(row), true);
    return true;
}

bool debugPickupsNearby(Game& game) {
    if (!debugCheatsAllowed(game)) return false;
    const HeroState* hero = standingHeroOne(game);
    if (hero == nullptr) return false;
    const glm::vec2 p = hero->position;
    for (int i = 0; i < kPickupKindCount; ++i) {
        const float a = static_cast<float>(i) * 6.2832f / static_cast<float>(kPickupKindCount);
        game.spawnPickup(static_cast<PickupKind>(i), p + 4.0f * glm::vec2(engine::detCosf(a), engine::detSinf(a)));
    }
    return true;
}

bool debugEvolveAll(Game& game) {
    if (!debugCheatsAllowed(game)) return false;
    for (HeroState& hero : game.sim.heroes) {
        for (WeaponSlot& slot : hero.weapons) {
            if (slot.level <= 0) continue;
            slot.level = 5;
            slot.evolved = true;
        }
    }
    return true;
}

bool debugSetFlatTerrain(Game& game, bool on) {
    if (!debugCheatsAllowed(game)) return false;
    game.sim.world.terrain.flatAll = on ? 1 : 0;
    game.sim.world.terrain.version += 1;
    return true;
}

bool debugSetReliefAmplitude(Game& game, float amplitude) {
    if (!debugCheatsAllowed(game)) return false;
    game.sim.world.terrain.reliefAmplitude = amplitude;
    game.sim.world.terrain.version += 1;
    return true;
}

bool debugTopView(const Game& game) { return game.frameState.heroCameras[0].topView != 0; }

void debugSetTopView(Game& game, bool on) {
    for (HeroCamera& camera : game.frameState.heroCameras) camera.topView = on ? 1 : 0;
}

std::string debugHeroFactorLine(const Game& game) {
    const HeroState& hero = game.sim.heroes[0];
    char line[128];
    std::snprintf(line, sizeof line, "Gracz 1: moc x%.2f  pospiech x%.2f  obszar x%.2f  mnogosc +%d",
                  static_cast<double>(heroDamageFactor(hero)), static_cast<double>(hero.weaponCooldownFactor()),
                  static_cast<double>(areaFactor(hero)), hero.stats[stat::Multitude]);
    return line;
}

}  // namespace game
