// Fire barrels: lit by a hero brushing against them or by an area attack, they burn down and
// explode into area damage, burning ground and a chain of further barrels. Everything here runs
// in the fixed step; the blast's particles and sounds are presentation and draw no run stream.
#include "game/core/game.h"
#include "game/world/stage_objects_update.h"
#include "game/world/world_helpers.h"

namespace game {
namespace {

constexpr float kHeroLightRadius = 1.15f;  // a hero this close lights an unlit barrel
constexpr float kHeroFuse = 1.6f;
constexpr float kIgniteMargin = 0.45f;  // added to the radius of an igniting attack
constexpr float kBlastRadius = 6.5f;
constexpr float kBurnSeconds = 2.0f;
constexpr float kBurnPerSecond = 4.0f;  // times the enemy health multiplier
constexpr float kChainRadius = 7.95f;
constexpr float kChainFuse = 0.35f;
constexpr std::size_t kMaxFireZones = 64;
constexpr float kShakeRadius = 22.0f;

float distanceSquared(glm::vec2 a, glm::vec2 b) {
    const float dx = a.x - b.x;
    const float dz = a.y - b.y;
    return dx * dx + dz * dz;
}

}  // namespace

void updateBarrels(Game& game, float dt) {
    // Explosions change other barrels' fuses but never the list itself.
    for (std::size_t i = 0; i < game.sim.world.barrels.size(); ++i) {
        Barrel& barrel = game.sim.world.barrels[i];
        if (barrel.exploded) continue;
        if (barrel.fuse >= 0.0f) {
            barrel.fuse -= dt;
            if (barrel.fuse <= 0.0f) explodeBarrel(game, barrel);
            continue;
        }
        for (int j = 0; j < kHeroSlots; ++j) {
            const HeroState& hero = game.sim.heroes[j];
            if (!hero.joined || hero.down) continue;
            if (distanceSquared(hero.position, barrel.position) > kHeroLightRadius * kHeroLightRadius) continue;
            barrel.owner = j;
            barrel.fuse = kHeroFuse;
            game.playSfxAt(engine::SfxId::Fire, barrel.position.x, barrel.position.y, 0.6f, 0.1f);
            break;
        }
    }
}

void Game::igniteBarrels(glm::vec2 point, float radius, std::int32_t owner, float fuse) {
    const float reach = radius + kIgniteMargin;
    for (Barrel& barrel : sim.world.barrels) {
        if (barrel.exploded) continue;
        if (distanceSquared(barrel.position, point) > reach * reach) continue;
        if (barrel.fuse >= 0.0f && barrel.fuse <= fuse) continue;  // already burning at least as fast
        barrel.fuse = fuse;
        if (barrel.owner < 0) barrel.owner = owner;
    }
}

void explodeBarrel(Game& game, Barrel& barrel) {
    barrel.exploded = 1;
    if (game.testSwitches.autotest) game.runStats.barrelExplosions += 1;

    const glm::vec2 position = barrel.position;
    const std::int32_t owner = barrel.owner;

    const float m = game.enemyDifficulty().hpScale;

    HitContext blast;
    blast.burnTime = kBurnSeconds;
    blast.burnDps = kBurnPerSecond * m;
    blast.source = HitSource::Weapon;
    const std::int32_t previousWeapon = game.sim.currentWeapon;
    const std::int32_t previousHero = game.sim.attackingHero;
    game.sim.hitContext = blast;
    game.sim.currentWeapon = -1;
    game.sim.attackingHero = owner;
    // Through the attacking hero this also lights the barrels within 6.95 with fuse 0.5 when the
    // barrel has an owner; the chain below shortens those to 0.35 anyway.
    game.damageEnemiesInRadius(position, kBlastRadius, 55.0f * m, 9.0f);
    game.sim.hitContext = HitContext{};
    game.sim.currentWeapon = previousWeapon;
    game.sim.attackingHero = previousHero;

    // The chain: the others nearby follow shortly, so a row of barrels goes off in a ripple.
    for (Barrel& other : game.sim.world.barrels) {
        if (&other == &barrel || other.exploded) continue;
        if (distanceSquared(other.position, position) > kChainRadius * kChainRadius) continue;
        if (other.fuse >= 0.0f && other.fuse <= kChainFuse) continue;
        other.fuse = kChainFuse;
        if (other.owner < 0) other.owner = owner;
    }

    if (game.sim.fireZones.size() < kMaxFireZones) {
        FireZone zone;
        zone.position = position;
        zone.life = 5.0f;
        zone.maxLife = 5.0f;
        zone.radius = 4.2f;
        zone.damage = 6.0f * m;
        zone.tickTimer = 0.2f;
        zone.owner = owner;
        game.sim.fireZones.push_back(zone);
    }

    const glm::vec3 burst(position.x, game.groundHeight(position) + 0.8f, position.y);
    game.spawnParticles(burst, 40, glm::vec3(1.0f, 0.55f, 0.15f), 10.0f, 0.32f);
    game.spawnParticles(burst, 16, glm::vec3(0.25f, 0.2f, 0.18f), 5.0f, 0.4f);

    CombatEffect ring;
    ring.from = position;
    ring.to = position;
    ring.age = 0.0f;
    ring.life = 0.55f;
    ring.size = kBlastRadius;
    ring.kind = 3;
    game.sim.combatEffects.push_back(ring);

    game.addGroundMark(position, 2.925f);

    for (int j = 0; j < kHeroSlots; ++j) {
        const HeroState& hero = game.sim.heroes[j];
        if (!hero.joined || distanceSquared(hero.position, position) > kShakeRadius * kShakeRadius) continue;
        game.addCameraShake(j, 0.35f);
    }

    game.playSfxAt(engine::SfxId::Fire, position.x, position.y, 1.0f, 0.15f);
    game.playSfxAt(engine::SfxId::Hit, position.x, position.y, 0.9f, 0.2f);
}

}  // namespace game
