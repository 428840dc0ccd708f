// The short visual records the weapons leave (lightning marks, arcs, swings, rings, lashes, ice
// bursts). The step makes and ages them so that every peer agrees on them, but only the drawing
// reads them: none of them acts on the world.
#include <cstddef>

#include "game/combat/weapon_objects.h"
#include "game/core/game.h"

namespace game {

bool addCombatEffect(Game& game, std::uint8_t kind, glm::vec2 from, glm::vec2 to, float life, float size, float angle) {
    if (game.sim.combatEffects.size() >= kMaxCombatEffects) return false;
    CombatEffect effect;
    effect.from = from;
    effect.to = to;
    effect.age = 0.0f;
    effect.life = life;
    effect.size = size;
    effect.kind = kind;
    effect.angle = angle;
    game.sim.combatEffects.push_back(effect);
    return true;
}

void Game::ageCombatEffects(float dt) {
    // An expired effect is replaced by the last one, which is aged at the same index.
    for (std::size_t i = 0; i < sim.combatEffects.size();) {
        CombatEffect& effect = sim.combatEffects[i];
        effect.age = effect.age + dt;
        if (effect.age >= effect.life) {
            effect = sim.combatEffects.back();
            sim.combatEffects.pop_back();
        } else {
            ++i;
        }
    }
}

}  // namespace game
