// The class ability each hero fires with its ability button: the rogue's dash, the knight's
// shield bash, the mage's frost nova and the barbarian's fury. The bursts are pending blasts and
// go off with the heroes' passives later in the same step.
#include <algorithm>
#include <cmath>

#include "engine/audio/sound_tables.h"
#include "game/combat/weapon_objects.h"
#include "game/combat/weapon_table.h"
#include "game/core/core_helpers.h"
#include "game/core/game.h"
#include "game/core/loot.h"

namespace game {
namespace {

// These values are matched against the ability field of the hero's class. A value without a case
// in the switch still costs the cooldown and plays the default sound.
enum Ability : std::uint8_t {
    Dash = 0,
    ShieldBash = 1,
    FrostNova = 2,
    Fury = 3,
};

}  // namespace

// Sets the cooldown but doesn't test it, so whether the hero may fire is for the caller to decide.
void useClassAbility(Game& game, int p) {
    if (p < 0 || p >= kHeroSlots) return;
    HeroState& h = game.sim.heroes[p];
    const HeroClassInfo& c = heroClassInfo(h.heroClass);

    if (game.telemetry.run.open) game.telemetry.run.players[p].abilityUses += 1;
    h.abilityCooldown = c.abilityCooldown;
    const float y = h.height + 0.8f;
    const glm::vec3 at(h.position.x, y, h.position.y);
    engine::SfxId sound = engine::SfxId::Shrine;
    float volume = 0.8f;
    float spread = 0.0f;

    switch (c.ability) {
        case Dash: {
            const float s = std::sqrt(h.velocity.x * h.velocity.x + h.velocity.y * h.velocity.y);
            // Above a speed of 0.5 the dash follows the movement, otherwise the facing. The
            // threshold also keeps the division away from zero.
            const glm::vec2 d = s > 0.5f ? h.velocity / s : h.facing;
            h.dashTime = 0.35f;
            // 24 is a floor: a hero moving at 10 is raised to 24, one already at 30 keeps 30.
            h.velocity = d * std::max(24.0f, s);
            // Outlasts the dash by 0.1, and the max keeps a longer protection that is already
            // running.
            h.invulnerable = std::max(0.45f, h.invulnerable);
            game.spawnParticles(at, 10, glm::vec3(0.6f, 0.9f, 0.7f), 4.0f, 0.15f);
            sound = engine::SfxId::Slide;
            spread = 0.08f;
            break;
        }
        case ShieldBash: {
            addPendingBlast(game, makePendingBlast(h.position, 4.2f, heroDamageFactor(h) * 45.0f, p, 3.5f),
                            BlastCap::Ignored);
            game.addCameraShake(p, 0.35f);
            game.spawnParticles(at, 14, glm::vec3(0.9f, 0.85f, 0.6f), 7.0f, 0.18f);
            game.playSfxAt(engine::SfxId::Hit, h.position.x, h.position.y, 1.0f, 0.0f);
            sound = engine::SfxId::Land;
            volume = 1.0f;
            break;
        }
        case FrostNova: {
            // Two GalePact and one Area point give 1.6 * 1.12 * 7.5 = 13.44. The ring below is
            // drawn with the same r, so it shows the blast's reach.
            const float r = (1.0f + 0.3f * static_cast<float>(h.items[item::GalePact])) *
                            (1.0f + 0.12f * static_cast<float>(h.stats[stat::Area])) * 7.5f;
            addPendingBlast(game,
                            makePendingBlast(h.position, r, heroDamageFactor(h) * 25.0f, p, 0.2f, {.stunTime = 2.8f}),
                            BlastCap::Ignored);
            game.spawnParticles(at, 24, glm::vec3(0.6f, 0.85f, 1.0f), 9.0f, 0.2f);
            addCombatEffect(game, combat_effect::Ring, h.position, h.position, 0.5f, r);
            break;
        }
        case Fury: {
            // Set, not added: firing again restarts the 5 instead of stacking it.
            h.furyTime = 5.0f;
            const float heal = h.maxHp * 0.15f;
            // With 200 maxHp the heal is 30, so 190 hp ends at 200.
            h.hp = std::min(h.hp + heal, h.maxHp);
            // The full 15 % rises over the hero, even when the health was nearly full.
            game.addFloatingNumber(h.position, 2.2f, heal, FloatingNumberKind::HeroHeal, 0);
            game.spawnParticles(at, 16, glm::vec3(1.0f, 0.35f, 0.2f), 6.0f, 0.2f);
            game.playSfx(engine::SfxId::BossRoar, 0.5f, 1.6f);
            // Leaves before the shared sound below, because the roar has already been played.
            return;
        }
    }
    game.playSfxAt(sound, h.position.x, h.position.y, volume, spread);
}

}  // namespace game
