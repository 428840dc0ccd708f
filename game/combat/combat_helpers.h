#pragma once

// The combat folder's own helpers: functions of the game that only this folder
// (and its tests) call, each defined in the file its heading names.

#include "game/core/game.h"

namespace game {

struct FireSpreadSource;

// ---- boss_arena.cpp ----
// At the start of the enemy update; with dt 0 (the intro) it only starts the arena when due.
void updateBossArena(Game& game, float dt);
// Shut out of the fight during the gathering: such an enemy deals no contact damage.
bool isKeptOutOfBossArena(const Game& game, const EnemyState& enemy);
// True when it steered the enemy itself (an escort, or one waiting on the ring).
bool keepOutOfBossArena(Game& game, EnemyState& enemy, float dt);
// The factor of damage against the boss when the party kills it too fast.
float bossArenaDamageScale(const Game& game);

// ---- boss_intro.cpp ----
void startBossIntro(Game& game);
float bossIntroRiseOffset(const Game& game, const EnemyState& enemy);

// ---- bosses.cpp ----
void updateBossAi(Game& game, EnemyState& boss, float dt);
void bossAttack(Game& game, EnemyState& boss);

// ---- burning.cpp ----
void tickEnemyBurnPoison(Game& game, EnemyState& enemy, float dt);

// ---- burning.cpp ----
void spreadBurning(Game& game, float dt);
void spreadFireToEnemy(Game& game, const FireSpreadSource& source, int candidate);

// ---- elites.cpp ----
float eliteChance(const Game& game);

// ---- enemy_damage.cpp ----
// The living enemy nearest to the point and strictly within the radius; -1 none.
std::int32_t nearestEnemyIndex(const Game& game, glm::vec2 point, float radius);

// ---- enemy_death.cpp ----
// The death of enemy index; the last enemy takes its index.
void killEnemy(Game& game, std::size_t index);

// ---- enemy_projectiles.cpp ----
void spawnEnemyProjectile(Game& game, glm::vec2 position, glm::vec2 direction, float damage, EnemyProjectileKind kind);

// ---- enemy_projectiles_drawing.cpp ----
// One flat lane on the ground (the basic program bound, in its ground-decal mode).
void drawTelegraphDecal(Game& game, glm::vec2 start, glm::vec2 dir, float length, float width, const glm::vec3& colour,
                        float alpha);

// ---- enemy_steering.cpp ----
// v points from the enemy to where it wants to go, s is its length.
void steerEnemy(Game& game, EnemyState& enemy, std::int32_t target, glm::vec2 v, float s, float dt);

// ---- enemy_table.cpp ----
float enemyMoveSpeed(const Game& game, const EnemyState& enemy);
// The heroes' strength and evolved weapons as a factor of a boss's hit points.
float bossHealthScale(const Game& game);

// ---- graveyard.cpp ----
// Raises up to count dead at the site's graves with no living hero nearer than minDistance;
// returns how many rose.
std::int32_t raiseUndeadAtGrave(Game& game, GraveSite& site, std::int32_t count, float minDistance,
                                const DifficultyScales& scales, bool distant);
bool tryGraveRising(Game& game, const DifficultyScales& scales, float minDistance, std::int32_t count);
std::int32_t updateGraveyardRisings(Game& game, const DifficultyScales& scales, float budget, std::int32_t nearCount);
void raiseGravesForHorde(Game& game);

// ---- pet_dog.cpp ----
// The bleed of a dog's bite through the enemy's poison fields.
void applyPoison(EnemyState& enemy, float duration, float rate, int slot);
// A kill by slot's dog (killEnemy): its count, the owner's healing and its experience.
void onPetOwnerKill(Game& game, int slot, const EnemyState& enemy);

// ---- pet_dog_idle.cpp ----
// The town play of slot's dog; may replace the following goal, stop distance and speed.
void updatePetIdle(Game& game, int slot, float dt, glm::vec2& goal, float& stop, float& speed);
void choosePetIdleBehaviour(Game& game, int slot);
// A walkable point around the owner, away from an open travel portal; the owner's position
// after six misses.
glm::vec2 pickPetWanderPoint(Game& game, int slot, float minDistance, float maxDistance);

// ---- player_projectiles.cpp ----
// A dagger of the owner's Daggers level from pos + dir x 0.5; nothing for owner -1 or at the cap.
void spawnDagger(Game& game, std::int32_t owner, glm::vec2 position, glm::vec2 dir, bool evolved, float damageScale);
// A wisp of the owner's WillOWisps level from pos + dir x 0.4; nothing for owner -1 or at the cap.
void spawnWisp(Game& game, std::int32_t owner, glm::vec2 position, glm::vec2 dir, bool evolved);

// ---- player_projectiles_hits.cpp ----
// One candidate of the projectile's grid query: the hit, its ring, pierce and ricochet.
void projectileHitEnemy(Game& game, PlayerProjectile& projectile, int enemyIndex);

// ---- spawn_director.cpp ----
glm::vec2 enemySpawnPoint(Game& game);
// Culls enemies left far behind; returns the number of enemies near the heroes.
std::int32_t despawnFarEnemies(Game& game);

// ---- squads.cpp ----
void updateEnemySquads(Game& game, float dt);
// True when it moved the enemy itself; it may change the target and the wanted vector.
bool steerSquadMember(Game& game, EnemyState& enemy, std::int32_t& target, glm::vec2& v, float dt);

// ---- weapons_one.cpp, weapons_one_sweeps.cpp, weapons_one_objects.cpp, weapons_two*.cpp ----
// The weapons' fire routines, called through the dispatch's table by WeaponId: each fires (or
// finds no target) and sets the slot's cool-down again.
void fireCrossbow(Game& game, HeroState& hero, WeaponSlot& slot);
void firePlagueCircle(Game& game, HeroState& hero, WeaponSlot& slot);
void fireStormsWrath(Game& game, HeroState& hero, WeaponSlot& slot);
void fireDaggers(Game& game, HeroState& hero, WeaponSlot& slot);
void fireBoneBoomerang(Game& game, HeroState& hero, WeaponSlot& slot);
void fireWillOWisps(Game& game, HeroState& hero, WeaponSlot& slot);
void fireSword(Game& game, HeroState& hero, WeaponSlot& slot);
void fireSpikedChain(Game& game, HeroState& hero, WeaponSlot& slot);
void fireMoonbeam(Game& game, HeroState& hero, WeaponSlot& slot);
void fireHellfire(Game& game, HeroState& hero, WeaponSlot& slot);
void fireMeteorShower(Game& game, HeroState& hero, WeaponSlot& slot);
void fireBoneTotem(Game& game, HeroState& hero, WeaponSlot& slot);
void fireShadowTwister(Game& game, HeroState& hero, WeaponSlot& slot);
void fireIceSpikes(Game& game, HeroState& hero, WeaponSlot& slot);
void fireCursedRune(Game& game, HeroState& hero, WeaponSlot& slot);
void fireRuneMines(Game& game, HeroState& hero, WeaponSlot& slot);
void fireDreadWave(Game& game, HeroState& hero, WeaponSlot& slot);
void fireDeathMark(Game& game, HeroState& hero, WeaponSlot& slot);
void firePoisonDarts(Game& game, HeroState& hero, WeaponSlot& slot);
void fireSmokeBomb(Game& game, HeroState& hero, WeaponSlot& slot);
void fireShieldThrow(Game& game, HeroState& hero, WeaponSlot& slot);
void fireHammerOfJudgment(Game& game, HeroState& hero, WeaponSlot& slot);
void fireConsecratedGround(Game& game, HeroState& hero, WeaponSlot& slot);
void fireThrowingAxes(Game& game, HeroState& hero, WeaponSlot& slot);
void fireBloodyWhirlwind(Game& game, HeroState& hero, WeaponSlot& slot);

// ---- weapons_one.cpp ----
// Every step: the skulls circle and hit; the beam turns and sweeps (before its cool-down).
void updateSpinningSkulls(Game& game, HeroState& hero, float dt);

// ---- weapons_one_sweeps.cpp ----
void updateMoonbeam(Game& game, HeroState& hero, float dt);

// ---- weapons_two.cpp ----
// The spear along dir; fromUnion throws the union's half-damage spear.
void fireSpearOfLight(Game& game, HeroState& hero, WeaponSlot& slot, glm::vec2 dir, bool fromUnion);

// ---- weapons_two_blades.cpp ----
void updateBloodyWhirlwind(Game& game, HeroState& hero, float dt);

// ---- weapons_two_holy.cpp ----
// Every step: the shields circle and hit; the running whirl spins (before its cool-down).
void updateOrbitingShields(Game& game, HeroState& hero, float dt);
}  // namespace game
