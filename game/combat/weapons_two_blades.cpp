// The barbarian's blades: the throwing axes and the bloody whirlwind (weapons 26 and 27).
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "game/combat/combat_helpers.h"
#include "game/combat/enemy_damage.h"
#include "game/combat/player_projectiles.h"
#include "game/combat/weapon_table.h"
#include "game/combat/weapons_two_shared.h"
#include "game/core/game.h"

namespace game {

using namespace weapons_two;

// The axes leave in mirrored pairs, turned away from the aim, and their spin bends each back
// toward the aim line.
void fireThrowingAxes(Game& game, HeroState& hero, WeaponSlot& slot) {
    const FireStats s = fireStats(hero, slot);
    // The facing is the fallback aim: with no enemy within 10 the axes are still thrown and the
    // full cool-down is paid.
    glm::vec2 aim = hero.facing;
    const std::int32_t target = nearestEnemyIndex(game, hero.position, 10.0f);
    if (target >= 0)
        aim = dirOr(hero.position, game.sim.enemies[static_cast<std::size_t>(target)].position, hero.facing);
    const std::int32_t n = countIf(s.level > 2) + countIf(s.level > 4) + s.multitude + (s.evolved ? 2 : 1);
    const float size = std::sqrt(s.af);
    for (std::int32_t k = 0; k < n && game.sim.playerProjectiles.size() < kMaxPlayerProjectiles; ++k) {
        const float side = k % 2 == 0 ? 1.0f : -1.0f;
        // The integer division widens the angle once per pair. The first axe leaves alone at -28
        // degrees, the next two at +50 and -50, and the two after them at +72 and -72.
        const float turn = -side * (28.0f * kDegree + 22.0f * kDegree * static_cast<float>((k + 1) / 2));
        PlayerProjectile axe = thrownProjectile(hero.position, rotate2d(aim, turn), 0.5f, game.sim.attackingHero,
                                                projectile::Axe, s.evolved);
        axe.speed = s.evolved ? 12.0f : 11.0f;
        axe.damage = ifEvolved(s, s.hdf * (15.0f + 6.0f * s.a), 1.4f);
        axe.life = s.evolved ? 1.5f : 1.25f;
        // The level is halved as an integer, so levels 4 and 5 both give 2 + 2 = 4, or 7 when
        // evolved.
        axe.pierce = s.level / 2 + (s.evolved ? 5 : 2);
        axe.radius = size * (s.evolved ? 0.6f : 0.45f);
        // The spin has the opposite sign to turn, which is what bends the axe back; changing the
        // sign of one without the other would send it further away from the aim.
        axe.spin = side * (s.evolved ? 2.0f : 2.4f);
        spawnPlayerProjectile(game, axe);
    }
    game.playSfxAt(engine::SfxId::Slash, hero.position.x, hero.position.y, 0.35f, 0.25f);
    slot.cooldown = s.cf * 1.6f;
}

// Starts a spin when an enemy is close; the spin itself runs in updateBloodyWhirlwind, and the
// cool-down counts from its end.
void fireBloodyWhirlwind(Game& game, HeroState& hero, WeaponSlot& slot) {
    if (nearestEnemyIndex(game, hero.position, 6.0f) < 0) {
        slot.cooldown = 0.2f;
        return;
    }
    const FireStats s = fireStats(hero, slot);
    hero.whirlTime = s.evolved ? 2.6f : 2.0f;
    // A tick of zero makes the first update of the spin strike at once instead of waiting 0.2.
    hero.whirlTick = 0.0f;
    game.playSfxAt(engine::SfxId::Slash, hero.position.x, hero.position.y, 0.6f, 0.05f);
    // Only the 2.4 scales with the cool-down factor; the spin length is added whole. With a factor
    // of 1 that is 4.4, or 5.0 when evolved.
    slot.cooldown = s.cf * 2.4f + hero.whirlTime;
}

void updateBloodyWhirlwind(Game& game, HeroState& hero, float dt) {
    if (hero.whirlTime <= 0.0f) return;
    hero.whirlTime = hero.whirlTime - dt;
    hero.whirlAngle = hero.whirlAngle + 14.0f * dt;
    // The wrap value is eight whole turns, so taking it off leaves the direction as it was.
    if (hero.whirlAngle > kAngleWrap) hero.whirlAngle = hero.whirlAngle - kAngleWrap;
    hero.whirlTick = hero.whirlTick - dt;
    if (hero.whirlTick > 0.0f) return;

    // The tick is set rather than added to, so overshoot is dropped and one update strikes at most
    // once, however long dt is.
    hero.whirlTick = 0.2f;
    const FireStats s = fireStats(hero, hero.weapons[weapon::BloodyWhirlwind]);
    const float reach = ifEvolved(s, s.af * (2.8f + 0.15f * s.a), 1.25f);
    // There is only one whirl to multiply, so Multitude raises its damage instead: two levels give
    // 1.5 times.
    const float damage =
        ifEvolved(s, s.hdf * (16.0f + 6.0f * s.a), 1.3f) * (1.0f + 0.25f * static_cast<float>(s.multitude));
    const std::int32_t hits = game.damageEnemiesInRadius(hero.position, reach, damage, 0.4f);
    if (hits < 1) return;
    // Healing counts at most six enemies per strike, so nine hits give 1.5 health just as six do,
    // and never beyond maxHp. A hero who is down is not healed.
    if (s.evolved && hero.joined && !hero.down)
        hero.hp = std::min(hero.hp + 0.25f * static_cast<float>(std::min(hits, 6)), hero.maxHp);
    game.playSfxAt(engine::SfxId::Slash, hero.position.x, hero.position.y, 0.2f, 0.3f);
}

}  // namespace game
