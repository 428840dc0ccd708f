// The flight of everything the heroes throw: steering by kind, the move, and the grid query that
// hands every enemy near a projectile to its hit. Runs in the fixed step; the rune's bounce is the
// only draw (from the combat stream), everything else is plain arithmetic in a fixed order.
#include "game/combat/player_projectiles.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/math/det_math.h"
#include "game/combat/combat_helpers.h"
#include "game/combat/enemy_damage.h"
#include "game/combat/weapon_objects.h"
#include "game/combat/weapon_table.h"
#include "game/core/game.h"
#include "game/core/run_random.h"

namespace game {
namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kHitReachMargin = 2.2f;  // beyond the projectile's radius: the largest enemy body fits

constexpr ProjectileKindRules kKindRules[kProjectileKindCount] = {
    {weapon::Crossbow, 0.25f, true, false},      // Bolt
    {weapon::Daggers, 0.25f, true, false},       // Dagger
    {weapon::BoneBoomerang, 0.35f, true, true},  // Boomerang
    {weapon::WillOWisps, 0.25f, false, false},   // Wisp
    {weapon::CursedRune, 0.25f, false, true},    // Rune
    {weapon::SpearOfLight, 0.5f, true, true},    // Spear: an evolved one passes shields
    {weapon::BoneTotem, 0.25f, true, false},     // TotemBolt
    {weapon::PoisonDarts, 0.25f, true, false},   // Dart
    {weapon::ShieldThrow, 0.25f, true, false},   // Shield
    {weapon::ThrowingAxes, 0.25f, true, false},  // Axe
};

glm::vec2 normalised(glm::vec2 v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    return length > 0.0f ? glm::vec2(v.x / length, v.y / length) : v;
}

// Every enemy the grid names near a projectile.
struct ProjectileHit {
    Game& game;
    PlayerProjectile& projectile;
    void operator()(int index) { projectileHitEnemy(game, projectile, index); }
};

// Slows on the way out; at the turn forgets whom it hit and (WhirlingBlades) throws its ring of
// daggers, then homes in on its owner, who catches it within 0.9 m.
void steerBoomerang(Game& game, std::size_t index, float dt) {
    {
        PlayerProjectile& p = game.sim.playerProjectiles[index];
        if (p.param > p.age) {
            p.speed = std::max(1.5f, (1.0f - p.age / p.param) * p.launchSpeed);
            return;
        }
        if (p.param > p.age - dt) {
            p.hitCount = 0;
            const HeroState* hero = ownerHero(game, p.owner);
            if (hero != nullptr && hero->unions[weapon_union::WhirlingBlades] != 0) {
                const int n = p.evolved != 0 ? 8 : 6;
                const std::int32_t owner = p.owner;
                const glm::vec2 at = p.position;
                const float age = p.age;
                const bool daggersEvolved = hero->weapons[weapon::Daggers].evolved;
                for (int j = 0; j < n; ++j) {
                    const float a = static_cast<float>(j) * kTwoPi / static_cast<float>(n) + age;
                    spawnDagger(game, owner, at, glm::vec2(engine::detCosf(a), engine::detSinf(a)), daggersEvolved,
                                0.8f);
                }
            }
        }
    }
    PlayerProjectile& p = game.sim.playerProjectiles[index];  // looked up again after the daggers
    if (const HeroState* hero = ownerHero(game, p.owner)) {
        const float dx = hero->position.x - p.position.x;
        const float dz = hero->position.y - p.position.y;
        const float distance = std::sqrt(dx * dx + dz * dz);
        if (distance < 0.9f) {
            p.life = 0.0f;
        } else {
            p.dir = glm::vec2(dx / distance, dz / distance);
        }
    }
    p.speed = std::min(16.0f, p.speed + 22.0f * dt);
}

// Looks for the nearest enemy within 9 m four times a second and turns smoothly toward it (or
// straight on when there is none).
void steerWisp(Game& game, PlayerProjectile& p, float dt) {
    p.retargetTimer = p.retargetTimer - dt;
    if (p.retargetTimer <= 0.0f) {
        p.retargetTimer = 0.25f;
        const std::int32_t target = nearestEnemyIndex(game, p.position, 9.0f);
        p.target = target >= 0 ? game.sim.enemies[static_cast<std::size_t>(target)].position : p.position + p.dir * 3.0f;
    }
    const float dx = p.target.x - p.position.x;
    const float dz = p.target.y - p.position.y;
    const float d2 = dx * dx + dz * dz;
    if (d2 > 0.0001f) {
        const float d = std::sqrt(d2);
        const glm::vec2 toward(dx / d, dz / d);
        const float m = std::min(7.0f * dt, 1.0f);
        p.dir = normalised(p.dir + (toward - p.dir) * m + glm::vec2(0.00001f, 0.00001f));
    }
}

// Stays within its orbit around the owner: leaving the circle, it turns back inside at a random
// angle of up to 0.8 rad either way.
void steerRune(Game& game, PlayerProjectile& p) {
    const HeroState* hero = ownerHero(game, p.owner);
    if (hero == nullptr) return;
    const float gx = p.position.x - hero->position.x;
    const float gz = p.position.y - hero->position.y;
    const float g = std::sqrt(gx * gx + gz * gz);
    if (g > p.param && gx * p.dir.x + gz * p.dir.y > 0.0f) {
        const float u = randomUnit(game.sim.combatRng);
        p.dir = rotate2d(glm::vec2(-gx / g, -gz / g), (u - 0.5f) * 1.6f);
    }
}

}  // namespace

const ProjectileKindRules& projectileRules(std::uint8_t kind) {
    return kKindRules[kind < kProjectileKindCount ? kind : 0];
}

bool spawnPlayerProjectile(Game& game, const PlayerProjectile& projectile) {
    if (game.sim.playerProjectiles.size() >= kMaxPlayerProjectiles) return false;
    game.sim.playerProjectiles.push_back(projectile);
    return true;
}

void spawnDagger(Game& game, std::int32_t owner, glm::vec2 position, glm::vec2 dir, bool evolved, float damageScale) {
    const HeroState* hero = ownerHero(game, owner);
    if (hero == nullptr || game.sim.playerProjectiles.size() >= kMaxPlayerProjectiles) return;
    // A dagger of the WhirlingBlades ring may come from a hero at Daggers level 0.
    const std::int32_t d = std::max(hero->weapons[weapon::Daggers].level - 1, 0);
    PlayerProjectile p;
    p.position = position + dir * 0.5f;
    p.prevPosition = p.position;
    p.dir = dir;
    p.speed = 20.0f;
    float damage = heroDamageFactor(*hero) * (7.0f + 3.0f * static_cast<float>(d));
    if (evolved) damage = damage * 1.25f;
    p.damage = damage * damageScale;
    p.life = 0.6f;
    p.pierce = (d >= 2 ? 1 : 0) + (d >= 4 ? 1 : 0) + (evolved ? 2 : 0);
    p.radius = 0.25f;
    p.owner = owner;
    p.kind = projectile::Dagger;
    p.evolved = evolved ? 1 : 0;
    spawnPlayerProjectile(game, p);
}

void spawnWisp(Game& game, std::int32_t owner, glm::vec2 position, glm::vec2 dir, bool evolved) {
    const HeroState* hero = ownerHero(game, owner);
    if (hero == nullptr || game.sim.playerProjectiles.size() >= kMaxPlayerProjectiles) return;
    const std::int32_t level = hero->weapons[weapon::WillOWisps].level;
    PlayerProjectile p;
    p.position = position + dir * 0.4f;
    p.prevPosition = p.position;
    p.dir = dir;
    p.target = position + dir * 3.0f;
    p.speed = 8.5f;
    p.life = 3.5f;
    p.pierce = 0;
    p.radius = 0.3f;
    p.retargetTimer = 0.0f;
    float damage = heroDamageFactor(*hero) * (8.0f + 2.5f * static_cast<float>(std::max(level - 1, 0)));
    if (evolved) damage = damage * 1.2f;
    p.damage = damage;
    p.owner = owner;
    p.kind = projectile::Wisp;
    p.evolved = evolved ? 1 : 0;
    spawnPlayerProjectile(game, p);
}

void Game::updatePlayerProjectiles(float dt) {
    std::size_t end = sim.playerProjectiles.size();
    for (std::size_t i = 0; i < end;) {
        PlayerProjectile& p = sim.playerProjectiles[i];
        p.prevPosition = p.position;
        p.life = p.life - dt;
        p.age = p.age + dt;

        switch (p.kind) {
            case projectile::Boomerang:
                steerBoomerang(*this, i, dt);  // may throw daggers: p is looked up again below
                break;
            case projectile::Wisp: steerWisp(*this, p, dt); break;
            case projectile::Rune: steerRune(*this, p); break;
            case projectile::Axe: p.dir = rotate2d(p.dir, p.spin * dt); break;
            default: break;
        }

        PlayerProjectile& moved = sim.playerProjectiles[i];
        moved.position = moved.position + moved.dir * moved.speed * dt;
        sim.currentWeapon = projectileRules(moved.kind).weapon;
        // The hits add to other lists (blasts), never to this one.
        ProjectileHit visitor{*this, moved};
        sim.grid.enemyGrid.forEachNear(moved.position, moved.radius + kHitReachMargin, visitor);

        if (moved.life <= 0.0f || moved.pierce < 0) {
            removeWalked(sim.playerProjectiles, i, end);
        } else {
            ++i;
        }
    }
    sim.currentWeapon = -1;
}

}  // namespace game
