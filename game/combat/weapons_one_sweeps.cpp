// The fire rules of the blades that sweep a shape around the hero and hit every enemy inside it
// at once: the sword's sectors, the spiked chain's lashes and the turning moon beam.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "engine/math/det_math.h"
#include "game/combat/combat_helpers.h"
#include "game/combat/enemy_damage.h"
#include "game/combat/enemy_table.h"
#include "game/combat/weapon_objects.h"
#include "game/combat/weapon_table.h"
#include "game/combat/weapons_one_levels.h"
#include "game/core/game.h"

namespace game {
namespace {

constexpr std::int32_t kMaxSwings = 8;
constexpr float kMoonbeamTurnRate = 3.4906588f;  // 200 degrees per second
constexpr float kMoonbeamWrap = 50.265482f;      // 16 pi

// The sword's blow: an enemy within reach of the blade is hit when the blade sweeps a full circle
// or when its direction from the hero lies inside one of the swings' sectors.
struct SwordArc {
    Game& game;
    glm::vec2 hero;
    glm::vec2 aim;
    const glm::vec2* swings;
    std::int32_t swingCount;
    float range;
    float cosHalfAngle;
    float damage;
    bool fullCircle;
    bool freezes;  // the frost harvest: a blow that lands freezes
    void operator()(int index) {
        if (index < 0 || static_cast<std::size_t>(index) >= game.sim.enemies.size()) return;
        EnemyState& e = game.sim.enemies[static_cast<std::size_t>(index)];
        const EnemyReach reach = enemyReach(e, hero, range);
        if (!reach.within()) return;
        glm::vec2 dir = aim;
        if (reach.distance2 > 0.000001f) {
            const float d = std::sqrt(reach.distance2);
            dir = glm::vec2(reach.offset.x / d, reach.offset.y / d);
        }
        bool inside = fullCircle;
        for (std::int32_t s = 0; s < swingCount && !inside; ++s) {
            inside = dir.x * swings[s].x + dir.y * swings[s].y >= cosHalfAngle;
        }
        if (!inside) return;
        // A normal swing is a blow from the front that a shield bearer can block; the evolved
        // circle is not.
        if (!game.damageEnemy(e, damage, dir, 0.6f, !fullCircle) || !freezes) return;
        if (isBossKind(e.kind)) {
            e.slowTime = std::max(1.0f, e.slowTime);
        } else {
            e.stunTime = std::max(0.6f, e.stunTime);
        }
    }
};

// One lash of the chain: the rectangle from the hero along the lash, widened by each enemy's body.
struct ChainLash {
    Game& game;
    glm::vec2 hero;
    glm::vec2 lash;
    float length;
    float halfWidth;
    float damage;
    bool stuns;
    void operator()(int index) {
        if (index < 0 || static_cast<std::size_t>(index) >= game.sim.enemies.size()) return;
        EnemyState& e = game.sim.enemies[static_cast<std::size_t>(index)];
        const glm::vec2 d(e.position.x - hero.x, e.position.y - hero.y);
        const float r = enemyKindInfo(e.kind).radius;
        const float along = d.x * lash.x + d.y * lash.y;
        const float across = lash.x * d.y - lash.y * d.x;
        if (along < -r || along > r + length || std::fabs(across) > r + halfWidth) return;
        if (game.damageEnemy(e, damage, lash, 0.3f, true) && stuns && !isBossKind(e.kind))
            e.stunTime = std::max(0.35f, e.stunTime);
    }
};

// One beam's sweep in one step: the enemies within its length whose direction from the hero lies
// between the beam's old direction a and its new one b.
struct MoonbeamHit {
    Game& game;
    glm::vec2 hero;
    glm::vec2 from;  // a
    glm::vec2 to;    // b
    float length;
    float damage;
    void operator()(int index) {
        if (index < 0 || static_cast<std::size_t>(index) >= game.sim.enemies.size()) return;
        EnemyState& e = game.sim.enemies[static_cast<std::size_t>(index)];
        const EnemyReach reach = enemyReach(e, hero, length);
        if (!reach.withinOrOn()) return;
        const glm::vec2 d = reach.offset;
        const float d2 = reach.distance2;
        if (from.x * d.y - from.y * d.x < 0.0f) return;
        if (d.x * to.y - d.y * to.x < 0.0f) return;
        if (!((from.x + to.x) * d.x + (from.y + to.y) * d.y > 0.0f)) return;
        glm::vec2 dir = to;
        if (d2 > 0.000001f) {
            const float len = std::sqrt(d2);
            dir = glm::vec2(d.x / len, d.y / len);
        }
        game.damageEnemy(e, damage, dir, 0.15f, false);
    }
};

}  // namespace

void fireSword(Game& game, HeroState& hero, WeaponSlot& slot) {
    const FireLevels f = fireLevels(hero, slot);
    const float whetstones = static_cast<float>(hero.items[item::Whetstone]);
    float range = areaFactor(hero) * (3.3f + 0.3f * f.above1);
    if (f.evolved) range = range * 1.3f;
    range = range * (1.0f + 0.1f * whetstones);
    float damage = heroDamageFactor(hero) * (31.0f + 13.0f * f.above1);
    if (f.evolved) damage = damage * 1.5f;
    damage = damage * (1.0f + 0.2f * whetstones);
    const float halfAngle = f.evolved ? kWeaponPi : kWeaponPi / 3.0f;

    // Aim at the nearest enemy the blade can reach, else along the facing.
    glm::vec2 aim = hero.facing;
    const std::int32_t target = nearestEnemyIndex(game, hero.position, range + kEnemyReachMargin);
    if (target >= 0) {
        const glm::vec2 at = game.sim.enemies[static_cast<std::size_t>(target)].position;
        const float dx = at.x - hero.position.x;
        const float dz = at.y - hero.position.y;
        const float d2 = dx * dx + dz * dz;
        if (d2 > 0.0001f) {
            const float d = std::sqrt(d2);
            aim = glm::vec2(dx / d, dz / d);
        }
    }

    std::int32_t n = 1;
    if (!f.evolved) n = f.level < 4 ? f.multitude + 1 : f.multitude + 2;
    const std::int32_t drawn = std::min(n, kMaxSwings);
    glm::vec2 swings[kMaxSwings];
    for (std::int32_t i = 0; i < drawn; ++i) {
        swings[i] = rotate2d(aim, static_cast<float>(i) * kWeaponTwoPi / static_cast<float>(n));
    }
    const float k = f.evolved ? 1.0f + 0.3f * static_cast<float>(f.multitude) : 1.0f;

    SwordArc visitor{game,
                     hero.position,
                     aim,
                     swings,
                     drawn,
                     range,
                     engine::detCosf(halfAngle),
                     damage * k,
                     f.evolved,
                     hero.unions[weapon_union::FrostHarvest] != 0};
    game.sim.grid.enemyGrid.forEachNear(hero.position, range + kEnemyReachMargin, visitor);

    game.playSfxAt(engine::SfxId::Slash, hero.position.x, hero.position.y, 0.6f, 0.08f);
    for (std::int32_t i = 0; i < drawn; ++i) {
        addCombatEffect(game, combat_effect::Swing, hero.position, swings[i], 0.25f, range, halfAngle);
    }
    slot.cooldown = hero.weaponCooldownFactor() * 1.1f;
}

void fireSpikedChain(Game& game, HeroState& hero, WeaponSlot& slot) {
    const FireLevels f = fireLevels(hero, slot);
    float length = areaFactor(hero) * (5.5f + 0.35f * f.above1);
    if (f.evolved) length = length * 1.2f;
    const float halfWidth = f.evolved ? 0.75f : 0.55f;
    float damage = heroDamageFactor(hero) * (16.0f + 6.0f * f.above1);
    if (f.evolved) damage = damage * 1.3f;

    const std::int32_t target = nearestEnemyIndex(game, hero.position, length + 1.0f);
    if (target < 0) {
        slot.cooldown = 0.2f;
        return;
    }
    const glm::vec2 aim =
        dirOr(hero.position, game.sim.enemies[static_cast<std::size_t>(target)].position, hero.facing);

    game.sim.hitContext = HitContext{};
    game.sim.hitContext.slowTime = 1.5f;
    // n lashes 30 degrees apart, centred on the target.
    const std::int32_t n = f.multitude + (f.evolved ? 3 : 1);
    const float middle = static_cast<float>(n - 1) * 0.5f;
    for (std::int32_t i = 0; i < n; ++i) {
        const glm::vec2 lash = rotate2d(aim, (static_cast<float>(i) - middle) * (30.0f * kRadiansPerDegree));
        const glm::vec2 centre = hero.position + lash * (length * 0.5f);
        ChainLash visitor{game, hero.position, lash, length, halfWidth, damage, f.evolved};
        game.sim.grid.enemyGrid.forEachNear(centre, length * 0.5f + halfWidth + kEnemyReachMargin, visitor);
        addCombatEffect(game, combat_effect::Lash, hero.position, lash, 0.3f, length, halfWidth);
    }
    game.sim.hitContext = HitContext{};

    game.playSfxAt(engine::SfxId::Slash, hero.position.x, hero.position.y, 0.45f, 0.25f);
    slot.cooldown = hero.weaponCooldownFactor() * 1.4f;
}

void fireMoonbeam(Game& /*game*/, HeroState& hero, WeaponSlot& slot) {
    hero.moonbeamTime = slot.evolved ? 2.2f : 1.8f;
    hero.lanceTimer = 0.2f;
    // The beam shines first; the cool-down proper runs after it.
    slot.cooldown = hero.weaponCooldownFactor() * 1.6f + hero.moonbeamTime;
}

void updateMoonbeam(Game& game, HeroState& hero, float dt) {
    if (hero.moonbeamTime <= 0.0f) return;
    const WeaponSlot& slot = hero.weapons[weapon::Moonbeam];
    const FireLevels f = fireLevels(hero, slot);
    const float old = hero.moonbeamAngle;
    hero.moonbeamAngle = hero.moonbeamAngle + (f.evolved ? 1.35f : 1.0f) * kMoonbeamTurnRate * dt;
    if (hero.moonbeamAngle > kMoonbeamWrap) hero.moonbeamAngle = hero.moonbeamAngle - kMoonbeamWrap;
    hero.moonbeamTime = hero.moonbeamTime - dt;

    float length = areaFactor(hero) * (5.0f + 0.4f * f.above1);
    if (f.evolved) length = length * 1.3f;
    float damage = heroDamageFactor(hero) * (12.0f + 5.0f * f.above1);
    if (f.evolved) damage = damage * 1.3f;
    const std::int32_t n = f.multitude + countIf(f.evolved) + 1;

    // Each beam hits what it swept over in this step, so an enemy is hit once per beam and turn.
    for (std::int32_t i = 0; i < n; ++i) {
        const float offset = static_cast<float>(i) * kWeaponTwoPi / static_cast<float>(n);
        MoonbeamHit visitor{game,   hero.position, angleDir(offset + old), angleDir(offset + hero.moonbeamAngle),
                            length, damage};
        game.sim.grid.enemyGrid.forEachNear(hero.position, length + kEnemyReachMargin, visitor);
    }

    if (hero.unions[weapon_union::RadiantLance] != 0) {
        hero.lanceTimer = hero.lanceTimer - dt;
        if (hero.lanceTimer <= 0.0f) {
            hero.lanceTimer = 0.45f;
            const std::int32_t saved = game.sim.currentWeapon;
            game.sim.currentWeapon = weapon::SpearOfLight;
            fireSpearOfLight(game, hero, hero.weapons[weapon::SpearOfLight], angleDir(hero.moonbeamAngle), true);
            game.sim.currentWeapon = saved;
        }
    }
}

}  // namespace game
