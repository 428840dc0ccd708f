// The loot of a killed enemy: gold for its killer, thinned out when the horde is dense so that
// the income stays even; the death bursts of the items and the death mark; and a boss's items.
// Gold chances and items draw from the loot stream, the exploding skull from the combat stream.
#include "game/core/loot.h"

#include <algorithm>
#include <cmath>

#include "game/combat/enemy_table.h"
#include "game/combat/weapon_objects.h"
#include "game/combat/weapon_table.h"
#include "game/core/core_helpers.h"
#include "game/core/game.h"
#include "game/core/run_random.h"

namespace game {
namespace {

constexpr std::uint8_t kWarriorRole = 2;

float stageFactor(std::int32_t stage) { return static_cast<float>(stage - 1) * 0.15f + 1.0f; }

}  // namespace

void payGold(Game& game, std::int32_t hero, std::int32_t amount, glm::vec2 position, std::int32_t source) {
    game.giveGold(hero, amount, position, source);
}

std::int32_t bossGold(std::int32_t stage) { return static_cast<std::int32_t>(60.0f * stageFactor(stage)); }

float Game::lootChanceScale() const {
    const float t = sim.runTime / 60.0f;
    float m = ((t * 4.0f) * t + (t * 30.0f + 18.0f)) * stageFactor(sim.world.stage);
    m = std::max(std::min(m, 700.0f), 1.0f);
    return std::sqrt(std::clamp(80.0f / m, 0.25f, 1.0f));
}

void Game::rollEnemyLoot(const EnemyState& enemy) {
    // Copied: the bursts below push blasts and particles, and nothing may write through the
    // caller's reference.
    const EnemyState e = enemy;
    const std::uint8_t role = enemyRole(e.kind);
    const float f = stageFactor(sim.world.stage);
    const std::int32_t killer = e.lastHitter;

    if (isBossKind(e.kind)) {
        payGold(*this, killer, bossGold(sim.world.stage), e.position, 1);
    } else {
        const float d = randomUnit(sim.lootRng);
        if (lootChanceScale() * (role == kWarriorRole ? 0.6f : 0.22f) > d) {
            if (role == kWarriorRole) {
                payGold(*this, killer, static_cast<std::int32_t>(3.0f * f), e.position, 1);
            } else {
                const float g = randomUnit(sim.lootRng);
                payGold(*this, killer, static_cast<std::int32_t>((2.0f * g + 1.0f) * f), e.position, 0);
            }
        }
    }

    // The rotten heart: a poisoned enemy bursts, to the credit of the hero who poisoned it.
    const std::int32_t poisoner = e.poisonSource;
    if (e.poisonTime > 0.0f && poisoner < kHeroSlots && pendingBlastRoom(*this)) {
        const std::int32_t n = sim.heroes[poisoner].items[item::RottenHeart];
        if (n > 0) {
            const float damage = heroDamageFactor(sim.heroes[poisoner]) * 12.0f * static_cast<float>(n);
            addPendingBlast(*this, makePendingBlast(e.position, 2.2f, damage, poisoner, 0.4f));
            frameState.itemFlash[poisoner][item::RottenHeart] = 1.0f;
        }
    }

    // The death mark bursts with the damage the mark stored.
    const std::int32_t marker = e.markOwner;
    if (e.vulnerableTime > 0.0f && marker >= 0 && pendingBlastRoom(*this)) {
        addPendingBlast(*this,
                        makePendingBlast(e.position, 2.0f, e.runeBurst, marker, 0.5f, {.weapon = weapon::DeathMark}));
        if (marker < kHeroSlots) {
            HeroState& hero = sim.heroes[marker];
            if (hero.joined && !hero.down && hero.weapons[weapon::DeathMark].evolved)
                hero.hp = std::min(hero.hp + 1.5f, hero.maxHp);
        }
        spawnParticles(glm::vec3(e.position.x, groundHeight(e.position) + e.height + 0.8f, e.position.y), 6,
                       glm::vec3(1.19f, 0.168f, 0.42f), 5.0f, 0.18f);
    }

    // The exploding skull; no draw for a killer without one. This push ignores the cap.
    if (killer >= 0 && killer < kHeroSlots) {
        const std::int32_t n = sim.heroes[killer].items[item::ExplosiveSkull];
        if (n > 0 && randomUnit(sim.combatRng) < 0.25f) {
            const float damage = heroDamageFactor(sim.heroes[killer]) * 18.0f * static_cast<float>(n);
            addPendingBlast(*this, makePendingBlast(e.position, 2.6f, damage, killer, 0.8f, {.fiery = true}),
                            BlastCap::Ignored);
            frameState.itemFlash[killer][item::ExplosiveSkull] = 1.0f;
        }
    }
    // A boss's items are its killer's reward (killEnemy): one item per living hero, given once.
}

void retaliationNova(Game& game, int h) {
    if (h < 0 || h >= kHeroSlots) return;
    const HeroState& hero = game.sim.heroes[h];
    const std::int32_t n = hero.items[item::SpikedArmour];
    if (n < 1) return;
    game.frameState.itemFlash[h][item::SpikedArmour] = 1.0f;
    const float damage = heroDamageFactor(hero) * 20.0f * static_cast<float>(n);
    addPendingBlast(game, makePendingBlast(hero.position, 3.2f, damage, h, 0.8f, {.fiery = true}), BlastCap::Ignored);
}

}  // namespace game
