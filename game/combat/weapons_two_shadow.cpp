// The fire rules of the death mark, the poison darts and the smoke bomb (weapons 19 to 21).
#include <algorithm>
#include <cstddef>

#include <glm/vec3.hpp>

#include "game/combat/combat_helpers.h"
#include "game/combat/enemy_damage.h"
#include "game/combat/enemy_table.h"
#include "game/combat/player_projectiles.h"
#include "game/combat/weapon_table.h"
#include "game/combat/weapons_two_shared.h"
#include "game/core/game.h"
#include "game/core/run_random.h"

namespace game {

using namespace weapons_two;

// Marks random enemies in reach; an enemy whose mark still has more than a second left is passed
// over, and the attempts are bounded so that a crowd of freshly marked enemies ends the search.
void fireDeathMark(Game& game, HeroState& hero, WeaponSlot& slot) {
    const FireStats s = fireStats(hero, slot);
    // Level 5 with one Multitude level gives 2 + 1 + 2 = 5 marks, and so at most ten attempts.
    const std::int32_t count = s.level / 2 + s.multitude + (s.evolved ? 4 : 2);
    const float d = static_cast<float>(std::max(s.level - 1, 0));
    std::int32_t marked = 0;
    std::int32_t attempts = 0;
    while (marked < count && attempts < 2 * count) {
        ++attempts;
        const std::int32_t target = game.randomEnemyNear(hero.position, 11.0f);
        if (target < 0) break;
        EnemyState& e = game.sim.enemies[static_cast<std::size_t>(target)];
        if (e.vulnerableTime > 1.0f) continue;
        // Without a valid hero index no mark is set, since markOwner would have nobody to name;
        // the enemy still takes the hit and counts as marked.
        if (game.sim.attackingHero >= 0 && e.hp > 0.0f) {
            e.vulnerableTime = 6.0f;
            // Level 5 gives 1.25 + 0.16 = 1.41, and 1.56 when evolved.
            float mult = 1.25f + 0.04f * d;
            if (s.evolved) mult = mult + 0.15f;
            // A stronger multiplier or burst from an earlier mark is kept, while the time restarts
            // at 6 and the ownership passes to the hero who marked last.
            e.vulnerableMult = std::max(e.vulnerableMult, mult);
            e.runeBurst = std::max(e.runeBurst, ifEvolved(s, s.hdf * (15.0f + 6.0f * d), 1.3f));
            e.markOwner = static_cast<std::int8_t>(game.sim.attackingHero);
        }
        const glm::vec2 dir = dirOr(hero.position, e.position, hero.facing);
        // The mark is written before this hit, so the hit meets an enemy that already carries it.
        // The damage grows with level + 2, so level 1 does 3 times the hero factor.
        game.damageEnemy(e, ifEvolved(s, s.hdf * static_cast<float>(s.level + 2), 1.3f), dir, 0.1f, false);
        // The enemy is looked up again by index, so nothing below leans on the reference taken
        // before the damage call.
        const EnemyState& hit = game.sim.enemies[static_cast<std::size_t>(target)];
        // Ground positions are two-dimensional, so their y becomes the world's z and the height
        // goes in the middle. The sparks appear 0.3 above the top of the enemy.
        const glm::vec3 head(hit.position.x,
                             game.groundHeight(hit.position) + hit.height + enemyKindInfo(hit.kind).height + 0.3f,
                             hit.position.y);
        game.spawnParticles(head, 3, glm::vec3(1.275f, 0.18f, 0.45f), 4.0f, 0.15f);
        ++marked;
    }
    // If every attempt met a fresh mark or nobody was in reach, the slot retries after 0.3.
    slot.cooldown = marked > 0 ? s.cf * 2.2f : 0.3f;
}

void firePoisonDarts(Game& game, HeroState& hero, WeaponSlot& slot) {
    const std::int32_t target = nearestEnemyIndex(game, hero.position, 11.0f);
    if (target < 0) {
        slot.cooldown = 0.2f;
        return;
    }
    const FireStats s = fireStats(hero, slot);
    const glm::vec2 dir =
        dirOr(hero.position, game.sim.enemies[static_cast<std::size_t>(target)].position, hero.facing);
    // Level 5 without Multitude throws five darts, which at 9 degrees apart span -18 to +18;
    // evolved it throws seven.
    const std::int32_t n = s.multitude + countIf(s.level > 4) + countIf(s.level > 2) + (s.evolved ? 5 : 3);
    for (std::int32_t i = 0; i < n && game.sim.playerProjectiles.size() < kMaxPlayerProjectiles; ++i) {
        PlayerProjectile dart = thrownProjectile(hero.position, fanDirection(dir, i, n, 9.0f), 0.5f,
                                                 game.sim.attackingHero, projectile::Dart, s.evolved);
        dart.speed = 17.0f;
        dart.damage = ifEvolved(s, s.hdf * (5.0f + 2.0f * s.a), 1.2f);
        dart.life = 0.7f;
        dart.radius = 0.22f;
        dart.pierce = s.evolved ? 2 : 0;
        // Evolving doubles the poison but raises the direct hit only by 1.2. At level 3 with a
        // hero factor of 1 that is 16 per second against a hit of 10.8.
        dart.poisonDps = ifEvolved(s, s.hdf * (4.0f + 2.0f * s.a), 2.0f);
        spawnPlayerProjectile(game, dart);
    }
    game.playSfxAt(engine::SfxId::Shoot, hero.position.x, hero.position.y, 0.3f, 0.25f);
    slot.cooldown = s.cf * 1.1f;
}

void fireSmokeBomb(Game& game, HeroState& hero, WeaponSlot& slot) {
    const FireStats s = fireStats(hero, slot);
    // Level 3 with an area factor of 1 gives a radius of 3.0, or 3.9 when evolved.
    const float r = ifEvolved(s, s.af * (2.6f + 0.2f * s.a), 1.3f);
    const float damage = ifEvolved(s, s.hdf * (5.0f + 2.5f * s.a), 1.3f);
    const float duration = ifEvolved(s, 4.0f + 0.4f * s.a, 1.4f);
    game.spawnGroundZone(hero.position, game.sim.attackingHero, ground_zone::Smoke, r, damage, duration, s.evolved);
    for (std::int32_t i = 0; i < s.multitude; ++i) {
        // The draw is made for each extra cloud even when the zone list is full and the cloud is
        // then dropped.
        const float u = randomUnit(game.sim.combatRng);
        // Extra clouds keep the full radius and lie 1.3 radii away, which is less than two radii,
        // so each overlaps the cloud at the hero.
        game.spawnGroundZone(hero.position + unitAt(kFullTurn * u) * (1.3f * r), game.sim.attackingHero,
                             ground_zone::Smoke, r, damage, duration, s.evolved);
    }
    game.spawnParticles(glm::vec3(hero.position.x, game.groundHeight(hero.position) + 0.4f, hero.position.y), 6,
                        glm::vec3(0.5f, 0.48f, 0.55f), 4.0f, 0.2f);
    game.playSfxAt(engine::SfxId::Fire, hero.position.x, hero.position.y, 0.3f, 0.3f);
    // The bomb goes off without looking for an enemy, so there is no short retry: the full
    // cool-down is always paid.
    slot.cooldown = s.cf * 5.0f;
}

}  // namespace game
