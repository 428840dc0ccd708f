// The holy weapons 22 to 25: the orbiting shields (every step), the thrown shield, the hammer of
// judgment and the consecrated ground.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "game/combat/combat_helpers.h"
#include "game/combat/enemy_damage.h"
#include "game/combat/enemy_grid.h"
#include "game/combat/enemy_table.h"
#include "game/combat/player_projectiles.h"
#include "game/combat/weapon_objects.h"
#include "game/combat/weapon_table.h"
#include "game/combat/weapons_two_shared.h"
#include "game/core/game.h"
#include "game/core/run_random.h"

namespace game {

using namespace weapons_two;

namespace {

// One enemy near one orbiting shield (centre, radius): its hit, stun and HolyShield lightning.
void orbitShieldHitEnemy(Game& game, HeroState& hero, std::int32_t index, glm::vec2 centre, float radius,
                         float damage) {
    // The index comes from the grid visit, so it is checked against the enemy list before anything
    // is read through it.
    if (index < 0 || static_cast<std::size_t>(index) >= game.sim.enemies.size()) return;
    EnemyState& e = game.sim.enemies[static_cast<std::size_t>(index)];
    // The cool-down sits on the enemy and not on the shield, so several shields over one enemy,
    // even those of different heroes, land one hit per 0.45 between them.
    if (e.orbitHitCooldown > 0.0f || e.hp <= 0.0f) return;
    if (!enemyReach(e, centre, radius).within()) return;

    const glm::vec2 dir = dirOr(hero.position, e.position, glm::vec2(1.0f, 0.0f));
    // A hit that damageEnemy turns down starts no cool-down and gives no stun or lightning, so the
    // enemy can be tried again on the next step.
    if (!game.damageEnemy(e, damage, dir, 0.9f, false)) return;
    e.orbitHitCooldown = 0.45f;
    if (hero.weapons[weapon::OrbitingShields].evolved) {
        // Bosses are slowed and never stunned. Taking the maximum keeps a longer effect that is
        // already running from being cut short.
        if (isBossKind(e.kind)) {
            e.slowTime = std::max(1.0f, e.slowTime);
        } else {
            e.stunTime = std::max(0.5f, e.stunTime);
        }
    }

    // HolyShield: now and then the hit calls down a lightning blast; no draw while the blast list
    // is full.
    if (hero.unions[weapon_union::HolyShield] == 0 || !pendingBlastRoom(game)) return;
    if (!(randomUnit(game.sim.combatRng) < 0.2f)) return;
    // The blast scales with the level of StormsWrath, not with that of the shields. Levels 0 and 1
    // both give a3 = 0, so the base is 16 times the hero factor.
    const float a3 = static_cast<float>(std::max(hero.weapons[weapon::StormsWrath].level - 1, 0));
    addPendingBlast(
        game, makePendingBlast(e.position, 1.4f, heroDamageFactor(hero) * (16.0f + 6.0f * a3), game.sim.attackingHero,
                               0.2f, {.detonates = true, .weapon = static_cast<std::int8_t>(weapon::StormsWrath)}));
    addCombatEffect(game, combat_effect::LightningBolt, e.position, e.position, 0.25f, 1.4f);
    game.playSfxAt(engine::SfxId::Lightning, e.position.x, e.position.y, 0.35f, 0.08f);
}

// The enemies near one orbiting shield; each candidate goes to orbitShieldHitEnemy.
struct ShieldHit {
    // The visitor borrows the game and the hero by reference, so it must not outlive the grid walk
    // it is built for.
    Game& game;
    HeroState& hero;
    glm::vec2 centre;
    float radius;
    float damage;
    void operator()(int index) { orbitShieldHitEnemy(game, hero, index, centre, radius, damage); }
};

}  // namespace

void updateOrbitingShields(Game& game, HeroState& hero, float dt) {
    const WeaponSlot& slot = hero.weapons[weapon::OrbitingShields];
    // Nothing here tests the level: a slot at level 0 would still yield two shields, so the caller
    // has to run this only for a hero who has the weapon. It must also have set attackingHero,
    // which owns the lightning blasts.
    const FireStats s = fireStats(hero, slot);
    hero.shieldPhase = hero.shieldPhase + (s.evolved ? 2.3f : 1.8f) * dt;
    if (hero.shieldPhase > kAngleWrap) hero.shieldPhase = hero.shieldPhase - kAngleWrap;

    const float damage = ifEvolved(s, s.hdf * (20.0f + 7.0f * s.a), 1.4f);
    const float r = s.evolved ? 0.85f : 0.7f;
    // blockEnemyShots in zones.cpp works out this count and the ring below again by itself and
    // reads the same shieldPhase. The formulas have to change together, or shots would be stopped
    // where no shield is.
    const std::int32_t n = s.multitude + countIf(s.level > 2) + countIf(s.level > 4) + (s.evolved ? 3 : 2);
    const float ring = ifEvolved(s, s.af * (2.4f + 0.15f * s.a), 1.2f);
    for (std::int32_t i = 0; i < n; ++i) {
        const float angle = hero.shieldPhase + static_cast<float>(i) * kFullTurn / static_cast<float>(n);
        const glm::vec2 centre = hero.position + unitAt(angle) * ring;
        ShieldHit visitor{game, hero, centre, r, damage};
        // The search reaches past the shield by a margin so that large enemies whose centre lies
        // outside are still visited; enemyReach then makes the exact test.
        game.sim.grid.enemyGrid.forEachNear(centre, r + kEnemyReachMargin, visitor);
    }
}

void fireShieldThrow(Game& game, HeroState& hero, WeaponSlot& slot) {
    const std::int32_t target = nearestEnemyIndex(game, hero.position, 11.0f);
    if (target < 0) {
        slot.cooldown = 0.2f;
        return;
    }
    const FireStats s = fireStats(hero, slot);
    const glm::vec2 dir =
        dirOr(hero.position, game.sim.enemies[static_cast<std::size_t>(target)].position, hero.facing);
    // These are the shields beyond the first, hence the i <= b and the fan of b + 1. An evolved
    // slot with one Multitude level throws three, at -35, 0 and +35 degrees.
    const std::int32_t b = s.multitude + countIf(s.evolved);
    for (std::int32_t i = 0; i <= b && game.sim.playerProjectiles.size() < kMaxPlayerProjectiles; ++i) {
        PlayerProjectile shield = thrownProjectile(hero.position, fanDirection(dir, i, b + 1, 35.0f), 0.6f,
                                                   game.sim.attackingHero, projectile::Shield, s.evolved);
        shield.speed = 14.0f;
        shield.life = 1.2f;
        shield.pierce = 0;
        shield.radius = s.evolved ? 0.65f : 0.5f;
        // Pierce stays 0 and the reach through a crowd comes from ricochets: level 5 gives 2 + 2 =
        // 4, or 6 when evolved.
        shield.ricochets = s.level / 2 + (s.evolved ? 4 : 2);
        shield.damage = ifEvolved(s, s.hdf * (18.0f + 7.0f * s.a), 1.3f);
        spawnPlayerProjectile(game, shield);
    }
    game.playSfxAt(engine::SfxId::Slash, hero.position.x, hero.position.y, 0.4f, 0.1f);
    slot.cooldown = s.cf * 2.2f;
}

void fireHammerOfJudgment(Game& game, HeroState& hero, WeaponSlot& slot) {
    const FireStats s = fireStats(hero, slot);
    const std::int32_t n = countIf(s.level > 3) + s.multitude + (s.evolved ? 3 : 1);
    WeaponStrike hammer;
    hammer.radius = ifEvolved(s, s.af * (2.2f + 0.15f * s.a), 1.3f);
    hammer.damage = ifEvolved(s, s.hdf * (26.0f + 10.0f * s.a), 1.3f);
    hammer.owner = game.sim.attackingHero;
    hammer.kind = strike::Hammer;
    hammer.evolved = s.evolved ? 1 : 0;
    std::int32_t placed = 0;
    while (placed < n && game.sim.weaponStrikes.size() < kMaxStrikes) {
        // Each hammer draws its own target, so one enemy can be drawn more than once. Only the
        // position is kept, so the hammer is aimed at where the enemy stood when the weapon fired.
        const std::int32_t target = game.randomEnemyNear(hero.position, 11.0f);
        if (target < 0) break;
        hammer.position = game.sim.enemies[static_cast<std::size_t>(target)].position;
        // The first three hammers get timers of 0.55, 0.70 and 0.85.
        hammer.timer = 0.55f + 0.15f * static_cast<float>(placed);  // the hammers fall one after another
        hammer.delay = hammer.timer;
        addWeaponStrike(game, hammer);
        ++placed;
    }
    // The full cool-down is paid only if at least one hammer was placed; with no enemy near or no
    // room for strikes the slot retries after 0.3.
    slot.cooldown = placed > 0 ? s.cf * 3.2f : 0.3f;
}

void fireConsecratedGround(Game& game, HeroState& hero, WeaponSlot& slot) {
    const FireStats s = fireStats(hero, slot);
    const float r = ifEvolved(s, s.af * (2.4f + 0.15f * s.a), 1.35f);
    const float damage = ifEvolved(s, s.hdf * (6.0f + 2.5f * s.a), 1.3f);
    const float duration = ifEvolved(s, 3.5f + 0.3f * s.a, 1.4f);
    // The first circle needs no enemy. spawnGroundZone drops a zone silently when the list is
    // full, so the cool-down below is paid either way.
    game.spawnGroundZone(hero.position, game.sim.attackingHero, ground_zone::Consecrated, r, damage, duration,
                         s.evolved);
    // One more circle per Multitude level, under a random enemy near the hero or at a random spot
    // around him; the draw for the spot is taken either way.
    for (std::int32_t i = 0; i < s.multitude; ++i) {
        const std::int32_t target = game.randomEnemyNear(hero.position, 8.0f);
        const float u = randomUnit(game.sim.combatRng);
        const glm::vec2 at = target >= 0 ? game.sim.enemies[static_cast<std::size_t>(target)].position
                                         : hero.position + unitAt(kFullTurn * u) * (1.5f * r);
        // The extra circles are smaller but do full damage. At a random spot with r = 2.4 the
        // centre is 3.6 away and the radius 1.92, so the circle overlaps the first one without
        // covering the hero at its centre.
        game.spawnGroundZone(at, game.sim.attackingHero, ground_zone::Consecrated, 0.8f * r, damage, duration,
                             s.evolved);
    }
    game.playSfxAt(engine::SfxId::Shrine, hero.position.x, hero.position.y, 0.35f, 0.2f);
    slot.cooldown = s.cf * 4.5f;
}

}  // namespace game
