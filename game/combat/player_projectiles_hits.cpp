// One projectile hitting one enemy: the hit with its kind's context, the union extras, the ring of
// enemies already hit, the pierce and the ricochet to a new target. The damage of a hit does not
// depend on the order of the hits; the ring, the pierce and the ricochets do.
#include <algorithm>
#include <cstddef>

#include "game/combat/combat_helpers.h"
#include "game/combat/enemy_table.h"
#include "game/combat/player_projectiles.h"
#include "game/combat/weapon_objects.h"
#include "game/combat/weapon_table.h"
#include "game/core/game.h"

namespace game {

static void shieldStunEnemy(Game& game, const PlayerProjectile& projectile, EnemyState& enemy);
static void applyDeathMarkFromRune(Game& game, EnemyState& enemy, std::int32_t owner, bool markEvolved);
namespace {

constexpr int kHitRing = 8;
constexpr float kRicochetReach2 = 64.0f;  // 8 m

// Whether the enemy is among the ring's remembered ids: the first min(hitCount, 8) entries.
bool inHitRing(const PlayerProjectile& p, std::int32_t enemyId) {
    const int n = std::min(p.hitCount, kHitRing);
    for (int k = 0; k < n; ++k)
        if (p.hitIds[k] == enemyId) return true;
    return false;
}

// The living enemy nearest to the projectile within 8 m, other than the one just hit and not in
// the ring; a later one replaces only when strictly nearer. -1 none.
std::int32_t ricochetTarget(const Game& game, const PlayerProjectile& p, std::size_t hitIndex) {
    float best = kRicochetReach2;
    std::int32_t found = -1;
    for (std::size_t i = 0; i < game.sim.enemies.size(); ++i) {
        if (i == hitIndex) continue;
        const EnemyState& e = game.sim.enemies[i];
        if (e.hp <= 0.0f || inHitRing(p, e.id)) continue;
        const float dx = e.position.x - p.position.x;
        const float dz = e.position.y - p.position.y;
        const float d2 = dx * dx + dz * dz;
        if (d2 < best) {
            best = d2;
            found = static_cast<std::int32_t>(i);
        }
    }
    return found;
}

}  // namespace

void projectileHitEnemy(Game& game, PlayerProjectile& p, int enemyIndex) {
    if (p.pierce < 0) return;  // spent earlier in this query
    if (enemyIndex < 0 || static_cast<std::size_t>(enemyIndex) >= game.sim.enemies.size()) return;
    const std::size_t index = static_cast<std::size_t>(enemyIndex);
    EnemyState& e = game.sim.enemies[index];
    if (e.hp <= 0.0f) return;
    if (!enemyReach(e, p.position, p.radius).within()) return;
    if (inHitRing(p, e.id)) return;

    game.sim.attackingHero = p.owner;
    const ProjectileKindRules& rules = projectileRules(p.kind);
    const bool directional = rules.shieldStops && !(p.kind == projectile::Spear && p.evolved != 0);
    const HeroState* owner = ownerHero(game, p.owner);
    float damage = p.damage;

    game.sim.hitContext = HitContext{};
    if (p.kind == projectile::Bolt && owner != nullptr && owner->unions[weapon_union::VenomBolts] != 0) {
        if (e.poisonTime > 0.0f) damage = damage * 1.5f;
        game.sim.hitContext.poisonTime = 3.0f;
        game.sim.hitContext.poisonDps = p.damage * 0.35f;
    } else if (p.kind == projectile::Dart) {
        game.sim.hitContext.poisonTime = 3.0f;
        game.sim.hitContext.poisonDps = p.poisonDps;
    }
    game.damageEnemy(e, damage, p.dir, rules.knockback, directional);
    game.sim.hitContext = HitContext{};

    if (p.kind == projectile::Rune && owner != nullptr && owner->unions[weapon_union::CurseRune] != 0)
        applyDeathMarkFromRune(game, e, p.owner, owner->weapons[weapon::DeathMark].evolved);

    if (p.kind == projectile::Wisp && p.evolved != 0) {
        addPendingBlast(game, makePendingBlast(e.position, 1.4f, p.damage * 0.5f, p.owner, 0.3f,
                                               {.weapon = static_cast<std::int8_t>(weapon::WillOWisps)}));
    }

    shieldStunEnemy(game, p, e);

    p.hitIds[p.hitCount % kHitRing] = e.id;
    p.hitCount = p.hitCount + 1;
    if (rules.keepsPierce) return;

    if (p.pierce == 0 && p.ricochets > 0) {
        const std::int32_t next = ricochetTarget(game, p, index);
        if (next >= 0) {
            const glm::vec2 to = game.sim.enemies[static_cast<std::size_t>(next)].position;
            const float vx = to.x - p.position.x + 0.0001f;
            const float vz = to.y - p.position.y + 0.0001f;
            const float length = std::sqrt(vx * vx + vz * vz);
            p.dir = glm::vec2(vx / length, vz / length);
            p.life = std::max(1.0f, p.life);
            p.ricochets = p.ricochets - 1;
            return;  // the pierce stays 0
        }
    }
    p.pierce = p.pierce - 1;
}

static void shieldStunEnemy(Game& game, const PlayerProjectile& p, EnemyState& e) {
    if (p.kind != projectile::Shield) return;
    const float t = p.evolved != 0 ? 0.6f : 0.35f;
    if (isBossKind(e.kind)) {
        e.slowTime = std::max(2.0f * t, e.slowTime);
    } else {
        e.stunTime = std::max(t, e.stunTime);
    }
    const glm::vec3 at(e.position.x, game.groundHeight(e.position) + 1.0f, e.position.y);
    game.spawnParticles(at, 3, glm::vec3(1.0f, 0.9f, 0.6f), 4.0f, 0.15f);
}

static void applyDeathMarkFromRune(Game& game, EnemyState& e, std::int32_t owner, bool markEvolved) {
    const HeroState* hero = ownerHero(game, owner);
    if (hero == nullptr || e.hp <= 0.0f) return;
    const float d = static_cast<float>(std::max(hero->weapons[weapon::DeathMark].level - 1, 0));
    e.vulnerableTime = 6.0f;
    float mult = 1.25f + 0.04f * d;
    if (markEvolved) mult = mult + 0.15f;
    e.vulnerableMult = std::max(e.vulnerableMult, mult);
    float burst = heroDamageFactor(*hero) * (15.0f + 6.0f * d);
    if (markEvolved) burst = burst * 1.3f;
    e.runeBurst = std::max(e.runeBurst, burst);
    e.markOwner = static_cast<std::int8_t>(owner);
}

}  // namespace game
