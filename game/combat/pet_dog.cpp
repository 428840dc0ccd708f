// The dog in the fixed step: it keeps near its owner, hunts the enemies close to him, bites
// (and makes the bitten bleed), howls, and credits its kills to the owner. In the town it plays
// instead (pet_dog_idle.cpp). Everything here is simulation state: it draws only from the dog's
// own generator and uses only the hit rules of the enemy damage.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/math/vec2_math.h"
#include "game/combat/burning.h"
#include "game/combat/combat_helpers.h"
#include "game/combat/enemy_damage.h"
#include "game/combat/enemy_table.h"
#include "game/combat/pet_dog.h"
#include "game/combat/weapon_objects.h"
#include "game/combat/weapon_table.h"
#include "game/core/game.h"

namespace game {
namespace {

constexpr float kLeashDistance = 22.0f;
constexpr float kKeepTargetDistance = 11.0f;  // of the owner
constexpr float kSearchPeriod = 0.25f;
constexpr float kSearchRadius = 6.5f;    // of the dog
constexpr float kChaseFromOwner = 9.0f;  // a found enemy must be this near the owner
constexpr float kBaseSpeed = 7.4f;
constexpr float kCatchUpDistance = 4.0f;  // beyond it the dog runs at least 1.35 x the owner
constexpr float kHowlQuietRadius = 3.5f;

// Where the dog stands at the owner's side: 0.6 m behind and 1.2 m to the right of his facing.
glm::vec2 sideOfOwner(const HeroState& owner) {
    const glm::vec2 f = owner.facing;
    return owner.position - 0.6f * f + 1.2f * glm::vec2(-f.y, f.x);
}

std::int32_t findEnemyById(const std::vector<EnemyState>& enemies, std::int32_t id) {
    for (std::size_t i = 0; i < enemies.size(); ++i)
        if (enemies[i].id == id) return static_cast<std::int32_t>(i);
    return -1;
}

// The hit context of a dog's attack, restored on leaving: credited to the owner, marked as the
// dog's by the non-weapon source, with no burn, poison or slow of a weapon.
struct DogHitScope {
    Game& game;
    std::int32_t attackingHero;
    std::int32_t currentWeapon;
    HitContext hitContext;

    DogHitScope(Game& g, int slot)
        : game(g), attackingHero(g.sim.attackingHero), currentWeapon(g.sim.currentWeapon), hitContext(g.sim.hitContext) {
        g.sim.attackingHero = slot;
        g.sim.currentWeapon = kNonWeaponSource;
        g.sim.hitContext = HitContext{};
    }
    DogHitScope(const DogHitScope&) = delete;
    DogHitScope& operator=(const DogHitScope&) = delete;
    ~DogHitScope() {
        game.sim.attackingHero = attackingHero;
        game.sim.currentWeapon = currentWeapon;
        game.sim.hitContext = hitContext;
    }
};

}  // namespace

void Game::updatePets(float dt) {
    for (int i = 0; i < kHeroSlots; ++i) {
        HeroState& owner = sim.heroes[i];
        HeroDog& dog = owner.dog;
        if (!owner.joined || !dog.active) continue;

        dog.prevPosition = dog.position;
        dog.prevHeight = dog.height;
        dog.sinceBite += dt;
        dog.biteCooldown = std::max(dog.biteCooldown - dt, 0.0f);
        dog.searchTimer -= dt;

        if (engine::distance2d(dog.position, owner.position) > kLeashDistance) {
            dog.position = sideOfOwner(owner);
            dog.prevPosition = dog.position;
            dog.height = groundHeight(dog.position);
            dog.prevHeight = dog.height;
            dog.targetId = 0;
        }

        std::int32_t target = -1;
        if (dog.targetId != 0) {
            target = findEnemyById(sim.enemies, dog.targetId);
            if (target < 0 || sim.enemies[target].hp <= 0.0f ||
                engine::distance2d(sim.enemies[target].position, owner.position) > kKeepTargetDistance) {
                dog.targetId = 0;
                target = -1;
            }
        }

        if (dog.targetId == 0 && dog.searchTimer <= 0.0f && !sim.world.inTown) {
            dog.searchTimer = kSearchPeriod;
            const std::int32_t found = nearestEnemyIndex(*this, dog.position, kSearchRadius);
            if (found >= 0 && engine::distance2d(sim.enemies[found].position, owner.position) <= kChaseFromOwner) {
                dog.targetId = sim.enemies[found].id;
                target = found;
            }
        }

        const float hunt = static_cast<float>(dog.talents[pet_talent::Hunt]);
        float speed = kBaseSpeed * (1.0f + 0.15f * hunt);
        glm::vec2 goal;
        float stop = 0.0f;
        const glm::vec2 f = owner.facing;
        if (target >= 0) {
            goal = sim.enemies[target].position;
            stop = enemyKindInfo(sim.enemies[target].kind).radius + 0.75f;
        } else {
            goal = owner.position + 1.5f * glm::vec2(-f.y, f.x) - 0.4f * f;
            stop = 0.25f;
            if (engine::distance2d(dog.position, goal) > kCatchUpDistance)
                speed = std::max(speed, 1.35f * heroRunSpeed(owner));
            if (sim.world.inTown) updatePetIdle(*this, i, dt, goal, stop, speed);
        }
        if (!sim.world.inTown) {
            dog.behaviour = pet_behaviour::Follow;
            dog.hop = 0.0f;
        }

        const glm::vec2 d = goal - dog.position;
        const float length = engine::length2d(d);
        if (length > 1e-4f) {
            const glm::vec2 unit = d / length;
            if (length > stop) dog.position += unit * std::min(speed * dt, length - stop);
            const glm::vec2 turned = dog.facing + (unit - dog.facing) * std::min(12.0f * dt, 1.0f);
            const float turnedLength = engine::length2d(turned);
            if (turnedLength > 0.0f) dog.facing = turned / turnedLength;
        }

        propBlocks(dog.position, 0.35f);
        keepInWalkable(dog.position, 4.0f);
        dog.height = groundHeight(dog.position) + dog.hop;
        dog.speed = dt > 0.0f ? engine::distance2d(dog.prevPosition, dog.position) / dt : 0.0f;

        if (target >= 0 && dog.biteCooldown <= 0.0f && length <= stop + 0.2f) {
            EnemyState& enemy = sim.enemies[target];
            const float bite = petBiteDamage(owner);
            {
                const DogHitScope scope(*this, i);
                damageEnemy(enemy, bite, dirOr(dog.position, enemy.position, dog.facing), 0.5f, false);
                const float rend = static_cast<float>(dog.talents[pet_talent::Rend]);
                if (rend > 0.0f) applyPoison(enemy, 3.0f, bite * 0.22f * rend, i);
            }
            dog.sinceBite = 0.0f;
            playSfxAt(engine::SfxId::Slash, dog.position.x, dog.position.y, 0.3f, 0.2f);
            const float feet = groundHeight(enemy.position) + enemy.height;
            spawnParticles(glm::vec3(enemy.position.x, feet + 0.7f, enemy.position.y), 3, glm::vec3(0.75f, 0.12f, 0.1f),
                           3.5f, 0.1f);
            dog.biteCooldown = petBiteCooldown(dog.level, dog.talents[pet_talent::Hunt]);
        }

        const std::int32_t howl = dog.talents[pet_talent::Howl];
        if (howl > 0 && !sim.world.inTown) {
            dog.howlTimer -= dt;
            if (dog.howlTimer <= 0.0f) {
                if (nearestEnemyIndex(*this, dog.position, kHowlQuietRadius) < 0) {
                    dog.howlTimer = 0.5f;
                } else {
                    const float h = static_cast<float>(howl);
                    const float radius = 3.0f + 0.5f * h;
                    {
                        const DogHitScope scope(*this, i);
                        damageEnemiesInRadius(dog.position, radius, petBiteDamage(owner) * (0.8f + 0.4f * h), 1.6f);
                    }
                    playSfxAt(engine::SfxId::BossRoar, dog.position.x, dog.position.y, 0.25f, 0.1f);
                    addCombatEffect(*this, combat_effect::Ring, dog.position, dog.position, 0.45f, radius);
                    dog.howlTimer = 8.0f - 1.5f * (h - 1.0f);
                    if (testSwitches.autotest) runStats.dogHowls += 1;
                }
            }
        }
    }
}

void applyPoison(EnemyState& enemy, float duration, float rate, int slot) {
    // The bleed merges like any poison: the stronger rate (or any rate on a clean enemy) takes
    // over with its source, and the longer time stays.
    mergePoison(enemy, duration, rate, slot);
}

void onPetOwnerKill(Game& game, int slot, const EnemyState& enemy) {
    if (slot < 0 || slot >= kHeroSlots) return;
    HeroState& owner = game.sim.heroes[slot];
    HeroDog& dog = owner.dog;
    if (!dog.active) return;
    dog.kills += 1;
    if (game.testSwitches.autotest) game.runStats.dogKills += 1;
    const std::int32_t marrow = dog.talents[pet_talent::Marrow];
    if (marrow > 0 && owner.joined && !owner.down)
        owner.hp = std::min(owner.hp + static_cast<float>(marrow), owner.maxHp);
    const EnemyRole role = enemyRole(enemy.kind);
    std::int32_t xp = 1;
    if (role == kRoleBoss)
        xp = 40;
    else if (enemy.elite != 0)
        xp = 5;
    else if (role == kRoleHeavy)
        xp = 2;
    game.givePetXp(slot, xp);
}

}  // namespace game
