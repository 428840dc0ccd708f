// The delayed blasts: queued by detonations, evolved wisps, storm totems, holy shields, rune mines
// and dying marked enemies, and set off together once per step after the weapons.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "game/combat/enemy_table.h"
#include "game/combat/weapon_objects.h"
#include "game/core/game.h"

namespace game {
namespace {

// The stun of a blast: every ordinary enemy whose centre lies inside, longer for the poisoned.
struct BlastStun {
    Game& game;
    glm::vec2 centre;
    float radius;
    float stun;
    void operator()(int index) {
        if (index < 0 || static_cast<std::size_t>(index) >= game.sim.enemies.size()) return;
        EnemyState& e = game.sim.enemies[static_cast<std::size_t>(index)];
        if (isBossKind(e.kind)) return;
        const float dx = e.position.x - centre.x;
        const float dz = e.position.y - centre.y;
        if (!(dx * dx + dz * dz < radius * radius)) return;
        e.stunTime = std::max(e.stunTime, e.poisonTime > 0.0f ? stun * 1.5f : stun);
    }
};

void setOff(Game& game, const PendingBlast& b) {
    game.sim.attackingHero = b.owner;
    game.sim.currentWeapon = b.weapon;
    game.sim.hitContext = HitContext{};
    game.sim.hitContext.detonateBurning = b.detonates;
    if (b.burnTime > 0.0f) {
        game.sim.hitContext.burnTime = b.burnTime;
        game.sim.hitContext.burnDps = 0.25f * b.damage;
    }
    game.damageEnemiesInRadius(b.position, b.radius, b.damage, b.knockback);
    game.sim.hitContext = HitContext{};
    game.sim.currentWeapon = -1;
    if (b.stunTime > 0.0f) {
        BlastStun stun{game, b.position, b.radius, b.stunTime};
        game.sim.grid.enemyGrid.forEachNear(b.position, b.radius + kEnemyReachMargin, stun);
    }
    addCombatEffect(game, combat_effect::Ring, b.position, b.position, 0.35f, b.radius);
    if (b.fiery != 0) {
        game.spawnParticles(glm::vec3(b.position.x, game.groundHeight(b.position) + 0.5f, b.position.y), 8,
                            glm::vec3(1.0f, 0.55f, 0.2f), 6.0f, 0.2f);
        game.playSfxAt(engine::SfxId::Fire, b.position.x, b.position.y, 0.4f, 0.08f);
    }
}

}  // namespace

PendingBlast makePendingBlast(glm::vec2 position, float radius, float damage, std::int32_t owner, float knockback,
                              const BlastEffects& effects) {
    PendingBlast blast;
    blast.position = position;
    blast.radius = radius;
    blast.damage = damage;
    blast.owner = owner;
    blast.knockback = knockback;
    blast.stunTime = effects.stunTime;
    blast.fiery = effects.fiery ? 1 : 0;
    blast.detonates = effects.detonates ? 1 : 0;
    blast.weapon = effects.weapon;
    blast.burnTime = effects.burnTime;
    return blast;
}

bool pendingBlastRoom(const Game& game) { return game.sim.pendingBlasts.size() < kMaxPendingBlasts; }

bool addPendingBlast(Game& game, const PendingBlast& blast, BlastCap cap) {
    if (cap == BlastCap::Respected && !pendingBlastRoom(game)) return false;
    game.sim.pendingBlasts.push_back(blast);
    return true;
}

void applyPendingBlasts(Game& game) {
    if (game.sim.pendingBlasts.empty()) return;
    // The whole list is taken: what these blasts queue (a detonation chain) lands in the emptied
    // list and goes off in the next step.
    std::vector<PendingBlast> taken;
    taken.swap(game.sim.pendingBlasts);
    for (const PendingBlast& blast : taken) setOff(game, blast);
    // The queued ones go back into the larger buffer, so the list keeps its capacity.
    taken.assign(game.sim.pendingBlasts.begin(), game.sim.pendingBlasts.end());
    game.sim.pendingBlasts.swap(taken);
}

}  // namespace game
