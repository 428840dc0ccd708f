#pragma once
// The entity lists of one run's world, written once. The game object holds the live lists and a
// RunStash those of a waiting run (or of the world seen through a portal); declaring, moving,
// swapping and clearing them all expand this one list, so none can be missed or handled twice.
#include <utility>
#include <vector>

#include "game/combat/combat_records.h"
#include "game/combat/enemy.h"
#include "game/core/run_records.h"

// X(element type, member name), one std::vector each.
#define QV_RUN_ENTITY_LISTS(X)             \
    X(EnemyState, enemies)                 \
    X(Corpse, corpses)                     \
    X(Ragdoll, ragdolls)                   \
    X(PlayerProjectile, playerProjectiles) \
    X(EnemyProjectile, enemyProjectiles)   \
    X(BossHazard, bossHazards)             \
    X(FireZone, fireZones)                 \
    X(WeaponStrike, weaponStrikes)         \
    X(Totem, totems)                       \
    X(Tornado, tornadoes)                  \
    X(RuneMine, runeMines)                 \
    X(GroundZone, groundZones)             \
    X(DreadWave, dreadWaves)               \
    X(CombatEffect, combatEffects)         \
    X(Pickup, pickups)                     \
    X(PendingBlast, pendingBlasts)         \
    X(Particle, particles)                 \
    X(XpGem, xpGems)

#define QV_DECLARE_RUN_ENTITY_LIST(Type, name) std::vector<Type> name;

namespace game {

// Moves every entity list of source into target; source is left with empty lists (a moved-from
// vector is only valid, not empty, so it is cleared on purpose).
template <class Target, class Source>
void moveRunEntities(Target& target, Source& source) {
#define QV_MOVE_LIST(Type, name)          \
    target.name = std::move(source.name); \
    source.name.clear();
    QV_RUN_ENTITY_LISTS(QV_MOVE_LIST)
#undef QV_MOVE_LIST
}

// Exchanges every entity list of a and b.
template <class A, class B>
void swapRunEntities(A& a, B& b) {
#define QV_SWAP_LIST(Type, name) a.name.swap(b.name);
    QV_RUN_ENTITY_LISTS(QV_SWAP_LIST)
#undef QV_SWAP_LIST
}

// Empties every entity list, keeping the reserved capacity.
template <class Holder>
void clearRunEntities(Holder& holder) {
#define QV_CLEAR_LIST(Type, name) holder.name.clear();
    QV_RUN_ENTITY_LISTS(QV_CLEAR_LIST)
#undef QV_CLEAR_LIST
}

}  // namespace game
