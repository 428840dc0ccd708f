#pragma once
// What the weapons leave in the world besides projectiles: the caps of the zone, strike, object,
// wave, blast and effect lists, the helpers that add to them (each tests its cap first and adds
// nothing at it), the pending blasts' application, and the rule for removing records from a list
// that is being walked. The per-step updates are methods of the game object (zones.cpp,
// weapon_objects*.cpp, combat_effects.cpp).
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "game/combat/combat_records.h"

namespace game {

class Game;
struct EnemyState;
struct HeroState;

inline constexpr std::size_t kMaxFireZoneCount = 64;
inline constexpr std::size_t kMaxMeteorStrikes = 128;  // meteors are not added at 128 strikes or more
inline constexpr std::size_t kMaxStrikes = 256;        // ice spikes and hammers not at 256 or more
inline constexpr std::size_t kMaxTornadoes = 24;
inline constexpr std::size_t kMaxRuneMines = 64;
inline constexpr std::size_t kMaxDreadWaves = 32;
inline constexpr std::size_t kMaxGroundZones = 48;
inline constexpr std::size_t kMaxPendingBlasts = 64;
inline constexpr std::size_t kMaxCombatEffects = 256;

// The walk of a list by index that may remove records and, through the calls it makes, append
// new ones. [0, end) are the records the walk started with; anything from end on was appended
// during the walk and is first processed in the next step. Removing record i moves the last
// record the walk has not reached into the hole (the walk looks at index i again) and the last
// appended record into that one's place; with nothing appended this is the plain swap with the
// last record.
template <class T>
void removeWalked(std::vector<T>& list, std::size_t index, std::size_t& end) {
    const std::size_t last = end - 1;
    if (index != last) list[index] = list[last];
    if (last + 1 != list.size()) list[last] = list.back();
    list.pop_back();
    end = last;
}

// Each adds the record as the caller filled it; false (nothing added) at its cap, and the caller
// carries on (a fire routine still takes its cool-down). The records' own comments in
// combat_records.h say which fields each one needs. Totems have no list cap: fireBoneTotem
// keeps its per-owner limit and appends them itself; ground zones come from
// Game::spawnGroundZone.
//
// The pools update after the weapons: one added with tickTimer 0 ticks in the step it is made.
bool addFireZone(Game& game, const FireZone& zone);
// The cap by the strike's kind: no meteor at 128 strikes or more, no ice spike or hammer at 256
// or more. The caller sets timer and delay alike.
bool addWeaponStrike(Game& game, const WeaponStrike& strike);
bool addTornado(Game& game, const Tornado& tornado);
bool addRuneMine(Game& game, const RuneMine& mine);
// Gives the wave the next id (Game::nextWaveId, which then grows by one), whatever id it carried;
// a wave that follows another starts at a negative radius.
bool addDreadWave(Game& game, DreadWave wave);
// What a pending blast does besides its hit; whatever is left out is off, and weapon -1 credits
// no weapon.
struct BlastEffects {
    float stunTime = 0.0f;
    bool fiery = false;
    bool detonates = false;
    std::int8_t weapon = -1;
    float burnTime = 0.0f;
};

// A blast of damage on every enemy within radius of the position, credited to owner.
PendingBlast makePendingBlast(glm::vec2 position, float radius, float damage, std::int32_t owner, float knockback,
                              const BlastEffects& effects = {});

// Whether the list has room under its cap. Callers whose other effects (a draw, a sound) go with
// the blast ask before anything happens.
bool pendingBlastRoom(const Game& game);

// Whether an addition minds the cap. A few item and class bursts go off even on a full list: the
// phoenix heart, the exploding skull, the spiked armour's nova, the shield bash and the frost nova.
enum class BlastCap : std::uint8_t { Respected, Ignored };

// Goes off with the others after the next weapons phase (applyPendingBlasts).
bool addPendingBlast(Game& game, const PendingBlast& blast, BlastCap cap = BlastCap::Respected);
// A visual effect of age 0 (kind a CombatEffectKind; from, to, size and angle as that kind reads
// them).
// The hero who owns a weapon object; none for owner -1 (or a slot outside the four).
const HeroState* ownerHero(const Game& game, std::int32_t owner);

bool addCombatEffect(Game& game, std::uint8_t kind, glm::vec2 from, glm::vec2 to, float life, float size,
                     float angle = 0.0f);

// The second half of the heroes' passives (updateHeroPassives ends with it): takes the
// whole list of pending blasts (the list is empty while they go off, so blasts they cause wait
// for the next step) and sets each off in order.
void applyPendingBlasts(Game& game);

// The five passes of Game::updateWeaponObjects, in its order (weapon_objects.cpp and
// weapon_objects_waves.cpp).
void updateWeaponStrikes(Game& game, float dt);
void updateTotems(Game& game, float dt);
void updateTornadoes(Game& game, float dt);
void updateRuneMines(Game& game, float dt);
void updateDreadWaves(Game& game, float dt);

// Whether the wave with this id hit the enemy already, and the record that it did: the enemy
// keeps the ids of the last eight waves that hit it, so overlapping waves hit it once each.
bool waveHitBefore(const EnemyState& enemy, std::int32_t waveId);
void rememberWaveHit(EnemyState& enemy, std::int32_t waveId);

}  // namespace game
