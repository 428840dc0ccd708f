// Enemy projectiles: straight bolts of the shooters and the bosses. Each step a bolt flies on,
// may be caught by a hero's spinning skulls (with the stone skulls item) and hits the first hero
// it touches. Removal moves the last bolt into the hole, which is looked at next.
#include "game/combat/enemy_projectiles.h"

#include <cstddef>
#include <cstdint>

#include "engine/math/det_math.h"
#include "engine/math/vec2_math.h"
#include "game/combat/combat_helpers.h"
#include "game/combat/spawn_director.h"
#include "game/combat/weapon_table.h"
#include "game/core/game.h"

namespace game {
namespace {

constexpr float kSkullBand = 1.6f;           // how far off the skulls' orbit a catch is looked for
constexpr float kSkullCatchSquared = 0.81f;  // 0.9 m from a skull
constexpr float kHitReach = 0.4f;            // beyond the hero's radius
constexpr float kJumpClearance = 1.6f;       // feet this far above the support let a bolt pass under

void removeAt(std::vector<EnemyProjectile>& list, std::size_t i) {
    list[i] = list.back();
    list.pop_back();
}

}  // namespace

bool skullsCatchProjectile(const HeroState& hero, glm::vec2 point) {
    const WeaponSlot& slot = hero.weapons[weapon::SpinningSkulls];
    const int level = slot.level;
    if (hero.items[item::StoneSkulls] < 1 || level < 1) return false;
    const bool evolved = slot.evolved;
    float orbit = areaFactor(hero) * (3.2f + 0.2f * static_cast<float>(level - 1));
    if (evolved) orbit = orbit * 1.25f;
    const float distance = engine::distance2d(point, hero.position);
    if (distance - orbit > kSkullBand || orbit - distance > kSkullBand) return false;
    const int n =
        (evolved ? 4 : 2) + (level > 2 ? 1 : 0) + (level > 4 ? 1 : 0) + static_cast<int>(hero.stats[stat::Multitude]);
    for (int k = 0; k < n; ++k) {
        const float a = kTwoPi * static_cast<float>(k) / static_cast<float>(n) + hero.skullPhase;
        const glm::vec2 skull{hero.position.x + engine::detCosf(a) * orbit,
                              hero.position.y + engine::detSinf(a) * orbit};
        const float dx = point.x - skull.x;
        const float dz = point.y - skull.y;
        if (dx * dx + dz * dz < kSkullCatchSquared) return true;
    }
    return false;
}

void spawnEnemyProjectile(Game& game, glm::vec2 position, glm::vec2 direction, float damage, EnemyProjectileKind kind) {
    if (game.sim.enemyProjectiles.size() >= kMaxEnemyProjectiles) return;
    EnemyProjectile shot;
    shot.position = position;
    shot.prevPosition = position;
    shot.direction = direction;
    shot.kind = static_cast<std::uint8_t>(kind);
    shot.life = enemyProjectileInfo(shot.kind).life;
    shot.damage = damage;
    game.sim.enemyProjectiles.push_back(shot);
}

void Game::updateEnemyProjectiles(float dt) {
    for (std::size_t i = 0; i < sim.enemyProjectiles.size();) {
        EnemyProjectile& shot = sim.enemyProjectiles[i];
        const EnemyProjectileInfo& info = enemyProjectileInfo(shot.kind);
        shot.prevPosition = shot.position;
        shot.position += shot.direction * info.speed * dt;
        shot.life -= dt;
        // A bolt whose life runs out in this step still flies its last stretch: the skulls may
        // catch it and it may hit, and only then is it gone.
        const bool spent = shot.life <= 0.0f;

        bool caught = false;
        for (const HeroState& hero : sim.heroes) {
            if (!hero.joined || hero.down || !skullsCatchProjectile(hero, shot.position)) continue;
            spawnParticles(glm::vec3(shot.position.x, groundHeight(shot.position) + 1.0f, shot.position.y), 5,
                           glm::vec3(0.8f, 0.8f, 0.75f), 4.0f, 0.12f);
            caught = true;
            break;
        }
        if (caught) {
            removeAt(sim.enemyProjectiles, i);
            continue;
        }

        bool hit = false;
        for (int p = 0; p < kHeroSlots; ++p) {
            const HeroState& hero = sim.heroes[p];
            if (!hero.joined || hero.down) continue;
            // A hero high above what he stands on lets the bolt pass under him.
            if (hero.height - hero.floorHeight > kJumpClearance) continue;
            if (engine::distance2d(hero.position, shot.position) >= hero.radius + kHitReach) continue;
            const float damage = shot.damage;
            const std::int32_t kind = shot.kind;
            damageHero(p, damage, info.cause, -1, kind);
            hit = true;
            break;
        }
        if (hit || spent) {
            removeAt(sim.enemyProjectiles, i);
            continue;
        }
        ++i;
    }
}

}  // namespace game
