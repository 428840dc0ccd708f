// What lies on the ground and ticks: burning pools, smoke and consecrated ground; and the
// orbiting shields stopping enemy shots, which runs in the same pass of the step.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "engine/math/det_math.h"
#include "game/combat/enemy_grid.h"
#include "game/combat/enemy_table.h"
#include "game/combat/weapon_objects.h"
#include "game/combat/weapon_table.h"
#include "game/core/game.h"
#include "game/core/run_random.h"

namespace game {
namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kFireTickPeriod = 0.45f;
constexpr float kGroundTickPeriod = 0.5f;
constexpr float kShieldBlockBand = 1.4f;  // a shot this close to the ring radius may meet a shield

// One enemy near a ground zone's tick: a plain hit on a living enemy whose body overlaps the
// zone; an evolved smoke cloud may freeze what it hurt (a combat draw per hit that lands).
struct ZoneTick {
    Game& game;
    glm::vec2 centre;
    float radius;
    float damage;
    bool freezes;
    void operator()(int index) {
        EnemyState* touched = enemyTouching(game, index, centre, radius);
        if (touched == nullptr || touched->hp <= 0.0f) return;
        EnemyState& e = *touched;
        if (!game.damageEnemy(e, damage, glm::vec2(0.0f, 0.0f), 0.0f, false) || !freezes) return;
        if (randomUnit(game.sim.combatRng) < 0.25f) {
            if (isBossKind(e.kind)) {
                e.slowTime = std::max(1.2f, e.slowTime);
            } else {
                e.stunTime = std::max(0.6f, e.stunTime);
            }
        }
    }
};

// Whether one of the hero's n shields on the ring stops a shot at that point.
bool shieldStopsShot(glm::vec2 hero, float phase, int n, float ring, float reach, glm::vec2 shot) {
    for (int k = 0; k < n; ++k) {
        const float a = static_cast<float>(k) * kTwoPi / static_cast<float>(n) + phase;
        const float sx = hero.x + engine::detCosf(a) * ring;
        const float sz = hero.y + engine::detSinf(a) * ring;
        const float dx = shot.x - sx;
        const float dz = shot.y - sz;
        if (dx * dx + dz * dz < reach * reach) return true;
    }
    return false;
}

void blockEnemyShots(Game& game, const HeroState& hero) {
    const WeaponSlot& slot = hero.weapons[weapon::OrbitingShields];
    const int level = slot.level;
    const int evolved = slot.evolved ? 1 : 0;
    float ring = areaFactor(hero) * (2.4f + 0.15f * static_cast<float>(std::max(level - 1, 0)));
    if (evolved != 0) ring = ring * 1.2f;
    const int n = 2 + (level > 2 ? 1 : 0) + (level > 4 ? 1 : 0) + evolved + hero.stats[stat::Multitude];
    // The blocking reach, not the shields' hitting radius (0.7 or 0.85).
    const float reach = (evolved != 0 ? 0.75f : 0.55f) + 0.4f;

    std::vector<EnemyProjectile>& shots = game.sim.enemyProjectiles;
    for (std::size_t i = 0; i < shots.size();) {
        const glm::vec2 at = shots[i].position;
        const float dx = at.x - hero.position.x;
        const float dz = at.y - hero.position.y;
        const float distance = std::sqrt(dx * dx + dz * dz);
        if (std::fabs(distance - ring) < kShieldBlockBand &&
            shieldStopsShot(hero.position, hero.shieldPhase, n, ring, reach, at)) {
            if (game.testSwitches.autotest) game.runStats.projectilesBlockedBySkulls += 1;
            game.spawnParticles(glm::vec3(at.x, game.groundHeight(at) + 1.0f, at.y), 5, glm::vec3(0.85f, 0.9f, 1.0f),
                                4.0f, 0.12f);
            shots[i] = shots.back();
            shots.pop_back();  // the moved shot is tested at the same index
        } else {
            ++i;
        }
    }
}

}  // namespace

bool addFireZone(Game& game, const FireZone& zone) {
    if (game.sim.fireZones.size() >= kMaxFireZoneCount) return false;
    game.sim.fireZones.push_back(zone);
    return true;
}

void Game::updateFireZones(float dt) {
    // Hits may light barrels but add no zone during the walk; end still guards the rule that
    // anything appended waits for the next step.
    std::size_t end = sim.fireZones.size();
    for (std::size_t i = 0; i < end;) {
        FireZone& zone = sim.fireZones[i];
        zone.life = zone.life - dt;
        zone.tickTimer = zone.tickTimer - dt;
        if (zone.tickTimer <= 0.0f) {
            const FireZone z = zone;  // the hits below hold no reference into the list
            sim.hitContext = HitContext{};
            sim.attackingHero = z.owner;
            sim.currentWeapon = weapon::Hellfire;
            if (const HeroState* owner = ownerHero(*this, z.owner)) {
                const std::int32_t tar = owner->items[item::Tar];
                sim.hitContext.burnTime = 2.0f + static_cast<float>(tar);
                sim.hitContext.burnDps = 0.5f * z.damage;
                if (tar > 0) sim.hitContext.slowTime = 1.0f;
                if (owner->unions[weapon_union::BlazingPlague] != 0) {
                    sim.hitContext.poisonTime = 3.0f;
                    sim.hitContext.poisonDps = 0.4f * z.damage;
                }
            } else {
                sim.hitContext.burnTime = 2.0f;
                sim.hitContext.burnDps = 0.5f * z.damage;
            }
            damageEnemiesInRadius(z.position, z.radius, z.damage, 0.0f);
            sim.hitContext = HitContext{};
            sim.currentWeapon = -1;
            sim.fireZones[i].tickTimer = kFireTickPeriod;
        }
        if (sim.fireZones[i].life <= 0.0f) {
            removeWalked(sim.fireZones, i, end);
        } else {
            ++i;
        }
    }
}

void Game::spawnGroundZone(glm::vec2 position, std::int32_t owner, std::uint8_t kind, float radius, float damage,
                           float duration, bool evolved) {
    if (sim.groundZones.size() >= kMaxGroundZones) return;
    GroundZone zone;
    zone.position = position;
    zone.life = duration;
    zone.duration = duration;
    zone.radius = radius;
    zone.damage = damage;
    zone.tickTimer = 0.05f;
    zone.owner = owner;
    zone.kind = kind;
    zone.evolved = evolved ? 1 : 0;
    sim.groundZones.push_back(zone);
}

void Game::updateGroundZonesAndShieldBlocks(float dt) {
    std::size_t end = sim.groundZones.size();
    for (std::size_t i = 0; i < end;) {
        GroundZone& zone = sim.groundZones[i];
        zone.life = zone.life - dt;
        zone.tickTimer = zone.tickTimer - dt;
        if (zone.tickTimer <= 0.0f) {
            zone.tickTimer = kGroundTickPeriod;
            const GroundZone z = zone;
            const bool consecrated = z.kind == ground_zone::Consecrated;
            sim.attackingHero = z.owner;
            sim.hitContext = HitContext{};
            sim.currentWeapon = consecrated ? weapon::ConsecratedGround : weapon::SmokeBomb;
            if (!consecrated || z.evolved != 0) sim.hitContext.slowTime = 0.7f;
            ZoneTick visitor{*this, z.position, z.radius, z.damage, !consecrated && z.evolved != 0};
            sim.grid.enemyGrid.forEachNear(z.position, z.radius + kEnemyReachMargin, visitor);
            sim.hitContext = HitContext{};
            if (consecrated && z.owner >= 0 && z.owner < kHeroSlots) {
                HeroState& hero = sim.heroes[z.owner];
                const float dx = hero.position.x - z.position.x;
                const float dz = hero.position.y - z.position.y;
                if (hero.joined && !hero.down && dx * dx + dz * dz < z.radius * z.radius)
                    hero.hp = std::min(hero.hp + (z.evolved != 0 ? 1.2f : 0.6f), hero.maxHp);
            }
            sim.currentWeapon = -1;
        }
        if (sim.groundZones[i].life <= 0.0f) {
            removeWalked(sim.groundZones, i, end);
        } else {
            ++i;
        }
    }

    for (const HeroState& hero : sim.heroes) {
        if (!hero.joined || hero.down || hero.weapons[weapon::OrbitingShields].level < 1) continue;
        blockEnemyShots(*this, hero);
    }
}

}  // namespace game
