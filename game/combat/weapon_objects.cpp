// The weapon objects that act on their own: delayed strikes (meteors, ice spikes, hammers), bone
// totems and wandering tornadoes, run by Game::updateWeaponObjects together with the mines and
// waves (weapon_objects_waves.cpp). Each pass walks its list by index; nothing a pass calls adds
// to the list it walks, and the walks still keep anything appended for the next step.
#include "game/combat/weapon_objects.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/math/det_math.h"
#include "game/combat/combat_helpers.h"
#include "game/combat/enemy_damage.h"
#include "game/combat/enemy_grid.h"
#include "game/combat/enemy_table.h"
#include "game/combat/player_projectiles.h"
#include "game/combat/weapon_table.h"
#include "game/core/game.h"
#include "game/core/run_random.h"

namespace game {

// Timers drive everything here: each pass subtracts dt from an entry's timers, lets the entry act
// when one reaches zero, and drops it once it is spent. Hits go through the game's damage calls,
// which take no weapon or hero as arguments, so the code first writes sim.currentWeapon,
// sim.attackingHero and, for strikes, sim.hitContext. Those three are shared by all passes and
// must be set before the damage call they belong to. Damage, unions and evolved effects are mostly
// read from the owning hero at the moment of action, so an entry whose owner index is invalid does
// less or is removed.
static void hammerStrikeImpact(Game& game, const WeaponStrike& strike);
namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kTotemBoltSpread = 0.13962634f;  // 8 degrees between a totem's bolts

// An ice spike's blow: a plain hit on every enemy whose body overlaps it; an evolved spike
// freezes the ordinary enemies it hurt.
struct StrikeDamage {
    Game& game;
    glm::vec2 centre;
    float radius;
    float damage;
    bool freezes;
    void operator()(int index) {
        EnemyState* touched = enemyTouching(game, index, centre, radius);
        if (touched == nullptr) return;
        EnemyState& e = *touched;
        // The damage call stands first in the condition, so every touched enemy is hit; the freeze
        // then needs its true result. The max keeps a longer stun already running: 0.3 s left
        // becomes 0.8 s, 1.2 s stays 1.2 s.
        if (game.damageEnemy(e, damage, glm::vec2(0.0f, 0.0f), 0.0f, false) && freezes && !isBossKind(e.kind))
            e.stunTime = std::max(0.8f, e.stunTime);
    }
};

// After a hammer's blow: every living enemy under it is stunned, a boss only slowed.
struct HammerStun {
    Game& game;
    glm::vec2 centre;
    float radius;
    float stun;
    void operator()(int index) {
        EnemyState* touched = enemyTouching(game, index, centre, radius);
        // The blow lands before this visitor runs, so enemies it has just killed can still be in
        // the list with no health left; they are passed over.
        if (touched == nullptr || touched->hp <= 0.0f) return;
        EnemyState& e = *touched;
        if (isBossKind(e.kind)) {
            // Twice the stun time as slow: 1.2 s for a plain hammer's 0.6 s, 1.8 s for an evolved
            // one's 0.9 s. A longer slow already running is kept.
            e.slowTime = std::max(2.0f * stun, e.slowTime);
        } else {
            e.stunTime = std::max(stun, e.stunTime);
        }
    }
};

// Draws the living ordinary enemies around a tornado toward its centre; none closer than 0.3 m,
// so nothing jitters across the centre.
struct TornadoPull {
    Game& game;
    glm::vec2 centre;
    float reach;
    float step;  // metres of pull in this step
    void operator()(int index) {
        if (index < 0 || static_cast<std::size_t>(index) >= game.sim.enemies.size()) return;
        EnemyState& e = game.sim.enemies[static_cast<std::size_t>(index)];
        if (e.hp <= 0.0f || isBossKind(e.kind)) return;
        const float dx = centre.x - e.position.x;
        const float dz = centre.y - e.position.y;
        const float d2 = dx * dx + dz * dz;
        // 0.09 is 0.3 m squared, compared without a square root. The lower bound also keeps the
        // division by d below away from zero.
        if (!(d2 > 0.09f && d2 < reach * reach)) return;
        const float d = std::sqrt(d2);
        // dx / d and dz / d form a unit vector, so the pull is the same length at any distance. At
        // 60 steps a second an evolved tornado's step is 4.0 / 60, about 0.07 m, which cannot
        // carry an enemy past the centre from 0.3 m away.
        e.position.x = e.position.x + dx / d * step;
        e.position.y = e.position.y + dz / d * step;
    }
};

void meteorImpact(Game& game, const WeaponStrike& s) {
    game.sim.currentWeapon = weapon::MeteorShower;
    // Null for an owner index outside the hero slots; the meteor then still does its plain damage,
    // without burn or pool.
    const HeroState* owner = ownerHero(game, s.owner);
    const bool comet = owner != nullptr && owner->unions[weapon_union::Comet] != 0;
    if (comet) {
        // Must be set before the damage call below. updateWeaponStrikes clears the context around
        // each strike, so the burn stays with this meteor. A strike of 40 damage sets burnDps to
        // 6.
        game.sim.hitContext.burnTime = 3.0f;
        game.sim.hitContext.burnDps = 0.15f * s.damage;
    }
    game.damageEnemiesInRadius(s.position, s.radius, s.damage, 1.0f);
    if (comet) {
        // The burn of the blow itself is lit whether or not the pool fits.
        FireZone pool;
        pool.position = s.position;
        pool.life = 3.0f;
        pool.maxLife = 3.0f;
        pool.radius = 0.75f * s.radius;
        // Hellfire at level 0 counts as level 1, so the pool never falls below its base of 5. At
        // level 4, a is 3 and the base is 5 + 6 = 11, before the hero's damage factor.
        const float a = static_cast<float>(std::max(owner->weapons[weapon::Hellfire].level - 1, 0));
        pool.damage = heroDamageFactor(*owner) * (5.0f + 2.0f * a);
        pool.tickTimer = 0.0f;
        pool.owner = s.owner;
        addFireZone(game, pool);
    }
    addCombatEffect(game, combat_effect::Ring, s.position, s.position, 0.4f, s.radius);
    game.spawnParticles(glm::vec3(s.position.x, game.groundHeight(s.position) + 0.4f, s.position.y), 10,
                        glm::vec3(1.0f, 0.3f, 0.12f), 6.0f, 0.2f);
    game.playSfxAt(engine::SfxId::Fire, s.position.x, s.position.y, 0.6f, 0.15f);
    game.addCameraShake(s.owner, 0.08f);
}

void iceSpikeImpact(Game& game, const WeaponStrike& s) {
    game.sim.currentWeapon = weapon::IceSpikes;
    game.sim.hitContext.slowTime = 1.5f;
    StrikeDamage visitor{game, s.position, s.radius, s.damage, s.evolved != 0};
    // The search is wider than the strike by kEnemyReachMargin, since a body can overlap the
    // circle while its centre lies outside; the visitor makes the exact test.
    game.sim.grid.enemyGrid.forEachNear(s.position, s.radius + kEnemyReachMargin, visitor);
    addCombatEffect(game, combat_effect::IceBurst, s.position, s.position, 0.5f, s.radius);
}

// The totem's volley: n bolts 8 degrees apart at the nearest enemy within 10 m.
void totemVolley(Game& game, std::size_t index, const HeroState& owner, int level) {
    Totem& t = game.sim.totems[index];
    const std::int32_t target = nearestEnemyIndex(game, t.position, 10.0f);
    if (target < 0) {
        // With nothing in range the totem looks again after 0.2 s instead of spending a whole
        // cool-down.
        t.fireTimer = 0.2f;
        return;
    }
    const glm::vec2 at = t.position;
    const glm::vec2 toward = dirOr(at, game.sim.enemies[static_cast<std::size_t>(target)].position, glm::vec2(1.0f, 0.0f));
    // One bolt at levels 1 and 2, two at 3 and 4, three from 5 on.
    const int n = (level > 2 ? 1 : 0) + (level > 4 ? 1 : 0) + 1;
    // Level 3 gives 7 + 5 = 12 before the hero's factor. The caller only comes here with a level
    // of at least 1, so the bonus is never negative.
    const float damage = heroDamageFactor(owner) * (7.0f + 2.5f * static_cast<float>(level - 1));
    for (int l = 0; l < n; ++l) {
        // Centres the fan on the target: three bolts turn by -8, 0 and 8 degrees, two by -4 and 4,
        // so an even volley has no bolt aimed straight at it.
        const float turn = (static_cast<float>(l) - static_cast<float>(n - 1) / 2.0f) * kTotemBoltSpread;
        const glm::vec2 dir = rotate2d(toward, turn);
        PlayerProjectile bolt;
        bolt.position = at + dir * 0.5f;
        bolt.prevPosition = bolt.position;
        bolt.dir = dir;
        bolt.speed = 15.0f;
        bolt.damage = damage;
        bolt.life = 0.8f;
        bolt.pierce = t.evolved != 0 ? 2 : 0;
        bolt.radius = 0.25f;
        bolt.owner = t.owner;
        bolt.kind = projectile::TotemBolt;
        spawnPlayerProjectile(game, bolt);
    }
    t.fireTimer = owner.weaponCooldownFactor() * 0.7f;
}

// The StormTotem union: every 2.2 s a lightning blast on a random enemy within 9 m.
void totemLightning(Game& game, std::size_t index, const HeroState& owner, float dt) {
    Totem& t = game.sim.totems[index];
    t.lightningTimer = t.lightningTimer - dt;
    if (t.lightningTimer > 0.0f) return;
    // Reset before the search, so a try that finds no enemy or no room for the blast still costs
    // the full 2.2 s, unlike the volley's short retry.
    t.lightningTimer = 2.2f;
    const std::int32_t target = game.randomEnemyNear(t.position, 9.0f);
    if (target < 0 || !pendingBlastRoom(game)) return;
    const glm::vec2 at = game.sim.enemies[static_cast<std::size_t>(target)].position;
    // Storm's Wrath at level 0 counts as level 1. At level 3, a3 is 2 and the blast does (18 + 14)
    // * 0.8 = 25.6 times the hero's damage factor.
    const float a3 = static_cast<float>(std::max(owner.weapons[weapon::StormsWrath].level - 1, 0));
    addPendingBlast(game,
                    makePendingBlast(at, 1.3f, heroDamageFactor(owner) * (18.0f + 7.0f * a3) * 0.8f, t.owner, 0.2f,
                                     {.detonates = true, .weapon = static_cast<std::int8_t>(weapon::StormsWrath)}));
    addCombatEffect(game, combat_effect::LightningBolt, at, at, 0.25f, 1.3f);
    game.playSfxAt(engine::SfxId::Lightning, at.x, at.y, 0.4f, 0.08f);
}

}  // namespace

// Checks the index only, not whether the hero is alive. Callers must handle null; the pointer
// refers to the hero's slot in the simulation, not to a copy.
const HeroState* ownerHero(const Game& game, std::int32_t owner) {
    return owner >= 0 && owner < kHeroSlots ? &game.sim.heroes[owner] : nullptr;
}

// The cap depends on the new strike's kind but is held against the whole list, so hammers and ice
// spikes also use up room for meteors. A strike that does not fit is dropped and false returned.
bool addWeaponStrike(Game& game, const WeaponStrike& strike) {
    const std::size_t cap = strike.kind == strike::Meteor ? kMaxMeteorStrikes : kMaxStrikes;
    if (game.sim.weaponStrikes.size() >= cap) return false;
    game.sim.weaponStrikes.push_back(strike);
    return true;
}

bool addTornado(Game& game, const Tornado& tornado) {
    if (game.sim.tornadoes.size() >= kMaxTornadoes) return false;
    game.sim.tornadoes.push_back(tornado);
    return true;
}

void Game::updateWeaponObjects(float dt) {
    updateWeaponStrikes(*this, dt);
    updateTotems(*this, dt);
    updateTornadoes(*this, dt);
    updateRuneMines(*this, dt);
    updateDreadWaves(*this, dt);
    // Spent mines go last: a wave of this step may have set one off.
    for (std::size_t i = 0; i < sim.runeMines.size();) {
        // The last mine fills the gap, so the list's order is not kept. The index stays put
        // because the mine moved in has yet to be checked.
        if (sim.runeMines[i].life <= 0.0f) {
            sim.runeMines[i] = sim.runeMines.back();
            sim.runeMines.pop_back();
        } else {
            ++i;
        }
    }
    sim.currentWeapon = -1;
}

void updateWeaponStrikes(Game& game, float dt) {
    // The walk's end is fixed before the first entry, so a strike appended meanwhile waits for the
    // next step.
    std::size_t end = game.sim.weaponStrikes.size();
    for (std::size_t i = 0; i < end;) {
        WeaponStrike& strike = game.sim.weaponStrikes[i];
        strike.timer = strike.timer - dt;
        if (strike.timer > 0.0f) {
            ++i;
            continue;
        }
        // The impact works on a copy, so it does not depend on the list's storage staying where it
        // is.
        const WeaponStrike s = strike;
        game.sim.hitContext = HitContext{};
        game.sim.attackingHero = s.owner;
        switch (s.kind) {
            case strike::Hammer: hammerStrikeImpact(game, s); break;
            case strike::IceSpike: iceSpikeImpact(game, s); break;
            // Any kind other than hammer or ice spike lands as a meteor.
            default: meteorImpact(game, s); break;
        }
        // Cleared again so that a burn or slow does not carry over to the next strike, or to the
        // tornado hits later in the step, which set no context of their own.
        game.sim.hitContext = HitContext{};
        removeWalked(game.sim.weaponStrikes, i, end);
    }
}

static void hammerStrikeImpact(Game& game, const WeaponStrike& strike) {
    const WeaponStrike s = strike;  // a copy: nothing below may move the strike under us
    game.sim.currentWeapon = weapon::HammerOfJudgment;
    game.damageEnemiesInRadius(s.position, s.radius, s.damage, 0.7f);
    // Built and run after the damage, so that only survivors are stunned.
    HammerStun stun{game, s.position, s.radius, s.evolved != 0 ? 0.9f : 0.6f};
    game.sim.grid.enemyGrid.forEachNear(s.position, s.radius + kEnemyReachMargin, stun);
    if (const HeroState* owner = ownerHero(game, s.owner);
        owner != nullptr && owner->unions[weapon_union::HeavensVerdict]) {
        const WeaponSlot& ground = owner->weapons[weapon::ConsecratedGround];
        // Consecrated Ground at level 0 counts as level 1. At level 3, a is 2 and the zone's base
        // damage is 6 + 5 = 11.
        const float a = static_cast<float>(std::max(ground.level - 1, 0));
        game.spawnGroundZone(s.position, s.owner, ground_zone::Consecrated, 0.9f * s.radius,
                             heroDamageFactor(*owner) * (6.0f + 2.5f * a), 3.0f, ground.evolved);
    }
    addCombatEffect(game, combat_effect::Ring, s.position, s.position, 0.4f, s.radius);
    game.spawnParticles(glm::vec3(s.position.x, game.groundHeight(s.position) + 0.3f, s.position.y), 12,
                        glm::vec3(1.0f, 0.9f, 0.55f), 6.0f, 0.2f);
    game.playSfxAt(engine::SfxId::Land, s.position.x, s.position.y, 0.7f, 0.1f);
    game.addCameraShake(s.owner, 0.1f);
}

void updateTotems(Game& game, float dt) {
    std::size_t end = game.sim.totems.size();
    for (std::size_t i = 0; i < end;) {
        Totem& t = game.sim.totems[i];
        t.life = t.life - dt;
        t.fireTimer = t.fireTimer - dt;
        const HeroState* owner = ownerHero(game, t.owner);
        // A missing owner reads as level 0. Either case removes the totem below, as does a hero
        // who no longer has the weapon.
        const int level = owner != nullptr ? owner->weapons[weapon::BoneTotem].level : 0;
        if (owner != nullptr && level > 0 && t.fireTimer <= 0.0f) totemVolley(game, i, *owner, level);
        if (owner != nullptr && owner->unions[weapon_union::StormTotem] != 0) totemLightning(game, i, *owner, dt);
        // Tested last, so a totem whose life ends in this step can still fire in it.
        if (game.sim.totems[i].life <= 0.0f || owner == nullptr || level < 1) {
            removeWalked(game.sim.totems, i, end);
        } else {
            ++i;
        }
    }
}

void updateTornadoes(Game& game, float dt) {
    std::size_t end = game.sim.tornadoes.size();
    for (std::size_t i = 0; i < end;) {
        Tornado& t = game.sim.tornadoes[i];
        t.prevPosition = t.position;
        t.life = t.life - dt;
        t.wanderTimer = t.wanderTimer - dt;
        const HeroState* owner = ownerHero(game, t.owner);
        if (t.wanderTimer <= 0.0f) {
            t.wanderTimer = 0.6f;
            const float u = randomUnit(game.sim.combatRng);
            // With u between 0 and 1 the heading turns by at most 0.9 radians, about 52 degrees,
            // to either side; the speed is unchanged.
            t.velocity = rotate2d(t.velocity, (u - 0.5f) * 1.8f);
            if (owner != nullptr) {
                const float dx = owner->position.x - t.position.x;
                const float dz = owner->position.y - t.position.y;
                const float d = std::sqrt(dx * dx + dz * dz);
                // Replaces the random turn with a straight course to the owner at 2.4 m/s. It is
                // tested only when the wander timer runs out, so a tornado can drift past 9 m for
                // up to 0.6 s first.
                if (d > 9.0f) t.velocity = glm::vec2(dx / d, dz / d) * 2.4f;
            }
        }
        t.position = t.position + t.velocity * dt;
        game.keepInWalkable(t.position, 4.0f);

        const float pullReach = 1.8f * t.radius;
        // The pull speed in metres per second times dt. It acts every step, while the damage below
        // comes every 0.4 s.
        TornadoPull pull{game, t.position, pullReach, (t.evolved != 0 ? 4.0f : 2.6f) * dt};
        game.sim.grid.enemyGrid.forEachNear(t.position, pullReach + kEnemyReachMargin, pull);

        t.damageTimer = t.damageTimer - dt;
        if (t.damageTimer <= 0.0f) {
            t.damageTimer = 0.4f;
            game.sim.attackingHero = t.owner;
            game.sim.currentWeapon = weapon::ShadowTwister;
            const Tornado copy = t;
            game.damageEnemiesInRadius(copy.position, copy.radius, copy.damage, 0.0f);
        }

        // Looked up afresh by index after the damage call instead of going on with t.
        Tornado& now = game.sim.tornadoes[i];
        if (owner != nullptr && owner->unions[weapon_union::SoulStorm] != 0) {
            now.wispTimer = now.wispTimer - dt;
            if (now.wispTimer <= 0.0f) {
                now.wispTimer = 0.9f;
                // Draws from the same random stream as the wander above, so adding or reordering
                // draws changes every later result from it.
                const float a = kTwoPi * randomUnit(game.sim.combatRng);
                const glm::vec2 from = now.position;
                spawnWisp(game, now.owner, from, glm::vec2(engine::detCosf(a), engine::detSinf(a)),
                          owner->weapons[weapon::WillOWisps].evolved);
            }
        }
        if (game.sim.tornadoes[i].life <= 0.0f) {
            removeWalked(game.sim.tornadoes, i, end);
        } else {
            ++i;
        }
    }
}

}  // namespace game
