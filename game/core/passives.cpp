// The per-step effects of the passive items (the life-steal budget, regeneration, the storm
// eye's lightning) and the detonation of every blast queued during the step. Runs once per step
// on a stage after the heroes' weapons; the storm eye's targets draw from the combat stream.
#include "game/core/passives.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/audio/sound_tables.h"
#include "game/combat/weapon_table.h"
#include "game/core/game.h"

namespace game {
namespace {

constexpr std::size_t kCombatEffectCap = 256;
constexpr std::uint8_t kLightningEffect = 0;
constexpr std::uint8_t kRingEffect = 3;
constexpr float kStormInterval = 2.5f;
constexpr float kStormReach = 14.0f;

void pushEffect(Game& game, glm::vec2 at, float life, float radius, std::uint8_t kind) {
    if (game.combatEffects.size() >= kCombatEffectCap) return;
    CombatEffect effect;
    effect.from = at;
    effect.to = at;
    effect.age = 0.0f;
    effect.life = life;
    effect.radius = radius;
    effect.kind = kind;
    game.combatEffects.push_back(effect);
}

}  // namespace

void Game::updateHeroPassives(float dt) {
    for (int j = 0; j < kHeroSlots; ++j) {
        HeroState& hero = heroes[j];
        if (!hero.joined || hero.down) continue;

        if (const std::int32_t n = hero.items[item::BloodChalice]; n > 0) {
            const float c = (hero.maxHp * 0.02f) * static_cast<float>(n);
            hero.lifestealBudget = std::min(c * dt + hero.lifestealBudget, c);
        }
        if (const std::int32_t n = hero.items[item::RottenApple]; n > 0) {
            hero.hp = std::min(static_cast<float>(n) * 0.6f * dt + hero.hp, hero.maxHp);
        }
        if (const std::int32_t n = hero.items[item::EyeOfTheStorm]; n > 0) {
            hero.stormTimer -= dt;
            if (hero.stormTimer <= 0.0f) {
                hero.stormTimer = kStormInterval;
                attackingHero = j;
                itemFlash[j][item::EyeOfTheStorm] = 1.0f;
                const float damage = heroDamageFactor(hero) * 35.0f;
                for (std::int32_t strike = 0; strike < n + 1; ++strike) {
                    const std::int32_t e = randomEnemyNear(hero.position, kStormReach);
                    if (e < 0) break;
                    const glm::vec2 target = enemies[static_cast<std::size_t>(e)].position;
                    damageEnemiesInRadius(target, 1.6f, damage, 0.3f);
                    pushEffect(*this, target, 0.3f, 1.6f, kLightningEffect);
                    playSfxAt(engine::SfxId::Lightning, target.x, target.y, 0.5f, 0.08f);
                }
            }
        }
    }

    // The blasts queued so far go off now; any they cause wait for the next step.
    std::vector<PendingBlast> blasts = std::move(pendingBlasts);
    pendingBlasts.clear();
    for (const PendingBlast& blast : blasts) {
        attackingHero = blast.owner;
        currentWeapon = blast.weapon;  // the signed byte: 255 stored gives -1
        hitContext = HitContext();
        hitContext.detonateBurning = blast.detonates ? 1 : 0;
        if (blast.burn > 0.0f) {
            hitContext.burnTime = blast.burn;
            hitContext.burnDps = blast.damage * 0.25f;
        }
        damageEnemiesInRadius(blast.position, blast.radius, blast.damage, blast.knockback);
        hitContext = HitContext();
        currentWeapon = -1;

        if (blast.freeze > 0.0f) {
            const float reach = blast.radius * blast.radius;
            forEachEnemyInSquare(enemyGrid, enemies, blast.position, blast.radius + kEnemyReachMargin,
                                 [&](EnemyState& enemy) {
                                     const float dx = enemy.position.x - blast.position.x;
                                     const float dz = enemy.position.y - blast.position.y;
                                     if (dx * dx + dz * dz >= reach) return;
                                     const float freeze = blast.freeze * (enemy.poisonTime > 0.0f ? 1.5f : 1.0f);
                                     enemy.stunTime = std::max(enemy.stunTime, freeze);
                                 });
        }
        pushEffect(*this, blast.position, 0.35f, blast.radius, kRingEffect);
        if (blast.fiery) {
            spawnParticles(glm::vec3(blast.position.x, groundHeight(blast.position) + 0.5f, blast.position.y), 8,
                           glm::vec3(1.0f, 0.55f, 0.2f), 6.0f, 0.2f);
            playSfxAt(engine::SfxId::Fire, blast.position.x, blast.position.y, 0.4f, 0.08f);
        }
    }
    // The list taken out is released as it goes out of scope.
}

}  // namespace game
