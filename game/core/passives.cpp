// The per-step effects of the passive items (the life-steal budget, regeneration, the storm
// eye's lightning) and the detonation of every blast queued during the step. Runs once per step
// on a stage after the heroes' weapons; the storm eye's targets draw from the combat stream.
#include "game/core/passives.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/audio/sound_tables.h"
#include "game/combat/weapon_objects.h"
#include "game/combat/weapon_table.h"
#include "game/core/game.h"

namespace game {
namespace {

constexpr float kStormInterval = 2.5f;
constexpr float kStormReach = 14.0f;

}  // namespace

void updateHeroPassives(Game& game, float dt) {
    for (int j = 0; j < kHeroSlots; ++j) {
        HeroState& hero = game.sim.heroes[j];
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
                game.sim.attackingHero = j;
                game.frameState.itemFlash[j][item::EyeOfTheStorm] = 1.0f;
                const float damage = heroDamageFactor(hero) * 35.0f;
                for (std::int32_t strike = 0; strike < n + 1; ++strike) {
                    const std::int32_t e = game.randomEnemyNear(hero.position, kStormReach);
                    if (e < 0) break;
                    const glm::vec2 target = game.sim.enemies[static_cast<std::size_t>(e)].position;
                    game.damageEnemiesInRadius(target, 1.6f, damage, 0.3f);
                    addCombatEffect(game, combat_effect::LightningBolt, target, target, 0.3f, 1.6f);
                    game.playSfxAt(engine::SfxId::Lightning, target.x, target.y, 0.5f, 0.08f);
                }
            }
        }
    }

    // The blasts queued so far go off now; any they cause wait for the next step.
    applyPendingBlasts(game);
}

}  // namespace game
