// Every hit on an enemy. The order of the steps in Game::damageEnemy decides which numbers are
// drawn from the combat stream, so it is part of the lockstep simulation; only the feedback at
// the end draws from the effect source.
#include "game/combat/enemy_damage.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "engine/math/det_math.h"
#include "engine/math/vec2_math.h"
#include "game/combat/burning.h"
#include "game/combat/combat_helpers.h"
#include "game/combat/enemy_grid.h"
#include "game/combat/enemy_table.h"
#include "game/combat/weapon_objects.h"
#include "game/combat/weapon_table.h"
#include "game/core/game.h"
#include "game/core/run_random.h"

namespace game {
namespace {

bool isHeroSlot(std::int32_t slot) { return slot >= 0 && slot < kHeroSlots; }

// Whether the hero credited with a burn or a poison (255 none) owns the union.
bool creditedHeroOwns(const Game& game, std::uint8_t slot, UnionId which) {
    return slot < kHeroSlots && game.sim.heroes[slot].unions[which] != 0;
}

}  // namespace

bool Game::damageEnemy(EnemyState& e, float damage, glm::vec2 dir, float knockback, bool directional) {
    if (e.hp <= 0.0f) return false;
    // A slot outside the four heroes credits nobody: nothing below indexes a hero with it.
    const std::int32_t h = isHeroSlot(sim.attackingHero) ? sim.attackingHero : -1;
    const EnemyKindInfo& info = enemyKindInfo(e.kind);

    // A warrior's shield stops a directional hit from the front unless he is stunned.
    bool blocked = false;
    if (directional && e.kind == static_cast<std::uint8_t>(EnemyKind::SkeletonWarrior) && e.stunTime <= 0.0f &&
        engine::dot2d(dir, e.facing) < -0.5f) {
        blocked = true;
        if (testSwitches.autotest) runStats.shieldBlocks += 1;
        damage = damage * 0.3f;
        knockback = knockback * 0.3f;
    }

    bool critical = false;
    if (h >= 0) {
        HeroState& hero = sim.heroes[h];
        e.lastHitter = static_cast<std::int8_t>(h);
        // Every ten fangs double the hit for sure, the rest is a chance; one draw per pass, also
        // for a sure doubling.
        float c = 0.1f * static_cast<float>(hero.items[item::WolfFang]);
        while (c > 0.0f) {
            const float u = randomUnit(sim.combatRng);
            if (c > u) {
                damage = damage * 2.0f;
                critical = true;
                frameState.itemFlash[h][item::WolfFang] = 1.0f;
            }
            c = c - 1.0f;
        }
        const std::int32_t chalices = hero.items[item::BloodChalice];
        if (chalices >= 1 && hero.joined && !hero.down) {
            const float heal = std::min(damage * 0.01f * static_cast<float>(chalices), hero.lifestealBudget);
            hero.lifestealBudget = hero.lifestealBudget - heal;
            hero.hp = std::min(hero.hp + heal, hero.maxHp);
            if (heal > 0.05f) frameState.itemFlash[h][item::BloodChalice] = 1.0f;
        }
    }

    if (sim.hitContext.burnTime > 0.0f) mergeBurn(e, sim.hitContext.burnTime, sim.hitContext.burnDps, h);
    if (sim.hitContext.poisonTime > 0.0f) mergePoison(e, sim.hitContext.poisonTime, sim.hitContext.poisonDps, h);
    if (sim.hitContext.slowTime > 0.0f) mergeSlow(e, sim.hitContext.slowTime);

    // A burning enemy hit with a detonating attack explodes at the end of the heroes' phase.
    if (sim.hitContext.detonateBurning != 0 && e.burnTime > 0.0f &&
        addPendingBlast(*this, makePendingBlast(e.position, 2.2f, damage * 0.6f, h, 0.5f, {.fiery = true}))) {
        e.burnTime = 0.0f;
        if (testSwitches.autotest) runStats.burningExplosions += 1;
    }

    if (h >= 0 && sim.hitContext.source == HitSource::Weapon && sim.heroes[h].items[item::Ember] >= 1) {
        const float u = randomUnit(sim.combatRng);
        if (0.05f * static_cast<float>(sim.heroes[h].items[item::Ember]) > u) {
            // The burn rule, with at least 3 s of burning.
            mergeBurn(e, 3.0f, 4.0f * heroDamageFactor(sim.heroes[h]), h);
            frameState.itemFlash[h][item::Ember] = 1.0f;
        }
    }

    if (e.burnTime > 0.0f && e.poisonTime > 0.0f &&
        (creditedHeroOwns(*this, e.burnSource, weapon_union::BlazingPlague) ||
         creditedHeroOwns(*this, e.poisonSource, weapon_union::BlazingPlague))) {
        damage = damage * 1.5f;
    }
    if (e.vulnerableTime > 0.0f) damage = damage * e.vulnerableMult;
    if (e.stunTime > 0.0f && (sim.currentWeapon == weapon::Sword || sim.currentWeapon == weapon::IceSpikes) && h >= 0 &&
        sim.heroes[h].unions[weapon_union::FrostHarvest] != 0) {
        damage = damage * 1.5f;
    }

    // The style of the floating number: the tick's own, else critical or plain; a blocked plain
    // hit shows grey.
    FloatingNumberKind numberKind = FloatingNumberKind::Hit;
    if (sim.hitContext.source == HitSource::BurnTick) {
        numberKind = FloatingNumberKind::BurnTick;
    } else if (sim.hitContext.source == HitSource::PoisonTick) {
        numberKind = FloatingNumberKind::PoisonTick;
    } else if (critical) {
        numberKind = FloatingNumberKind::Critical;
    } else if (blocked) {
        numberKind = FloatingNumberKind::Blocked;
    }

    // Statistics count what the hit took, not the overkill, before the boss scaling.
    const float counted = std::min(e.hp, damage);
    if (e.id == kTrainingDummyId) {
        // The training meter books the hit for the attacking hero, or for the last hitter of a
        // tick (no hero attacks then); the meter itself ignores a slot outside 0..3.
        const std::int32_t meterHero = h >= 0 ? h : e.lastHitter;
        std::int32_t source = kTrainingSourceOther;
        if (sim.hitContext.source == HitSource::BurnTick) {
            source = kTrainingSourceBurn;
        } else if (sim.hitContext.source == HitSource::PoisonTick) {
            source = kTrainingSourcePoison;
        } else if (sim.currentWeapon == kNonWeaponSource) {
            source = kTrainingSourcePet;
        } else if (sim.currentWeapon >= 0 && sim.currentWeapon < kWeaponCount) {
            source = sim.currentWeapon;
        }
        recordTrainingDamage(meterHero, source, damage);
    } else if (sim.hitContext.source == HitSource::Weapon) {
        const std::int32_t w = sim.currentWeapon;
        if (w >= 0 && w < kWeaponCount) {
            if (testSwitches.autotest && h >= 0 && h < kHeroSlots)
                runStats.weaponDamage[w] += static_cast<double>(counted);
            telemetry.weaponDamage(h, w, counted);
            e.lastWeapon = static_cast<std::uint8_t>(w);
        } else if (w == kNonWeaponSource) {
            telemetry.weaponDamage(e.lastHitter, kNonWeaponSource, counted);
            e.lastWeapon = kLastWeaponNonWeapon;
        }
    }

    if (sim.boss.bossId != 0 && e.id == sim.boss.bossId) {
        sim.boss.bossDamageTaken += damage;
        damage = damage * bossArenaDamageScale(*this);
    }

    e.hp = e.hp - damage;
    if (sim.hitContext.source == HitSource::Weapon) {
        e.hitFlash = 0.12f;
    } else {
        e.hitFlash = std::max(e.hitFlash, 0.04f);
    }

    if (isBossKind(e.kind)) knockback = knockback * 0.1f;
    e.position.x = e.position.x + dir.x * knockback;
    e.position.y = e.position.y + dir.y * knockback;

    // Feedback; none of it feeds back into the simulation.
    if (blocked && fxRandomUnit(frameState.fxRandom) < 0.5f) {
        const glm::vec3 shield(e.position.x + e.facing.x * info.radius, groundHeight(e.position) + info.height * 0.5f,
                               e.position.y + e.facing.y * info.radius);
        spawnParticles(shield, 3, glm::vec3(0.85f, 0.9f, 1.0f), 5.0f, 0.12f);
    }
    addFloatingNumber(e.position, e.height + info.height + 0.3f, damage, numberKind, e.id);
    playSfxAt(engine::SfxId::Hit, e.position.x, e.position.y, blocked ? 0.2f : 0.3f, 0.15f);
    if (knockback > 0.2f && fxRandomUnit(frameState.fxRandom) < 0.35f) {
        const glm::vec3 at(e.position.x, groundHeight(e.position) + e.height + 0.6f * info.height, e.position.y);
        spawnParticles(at, 2, glm::vec3(1.0f, 0.85f, 0.55f), 3.0f, 0.15f);
    }
    return true;
}

std::int32_t Game::damageEnemiesInRadius(glm::vec2 centre, float radius, float damage, float knockback) {
    if (sim.attackingHero >= 0 && !sim.world.barrels.empty()) igniteBarrels(centre, radius, sim.attackingHero, 0.5f);
    AreaDamage visitor{*this, centre, radius, damage, knockback};
    sim.grid.enemyGrid.forEachNear(centre, radius + kEnemyReachMargin, visitor);
    return visitor.hits;
}

std::int32_t Game::randomEnemyNear(glm::vec2 point, float radius) {
    // Reservoir sampling in list order: the k-th candidate replaces the choice with chance 1/k.
    const float reach = radius * radius;
    std::int32_t choice = -1;
    std::int32_t candidates = 0;
    for (std::size_t i = 0; i < sim.enemies.size(); ++i) {
        const EnemyState& e = sim.enemies[i];
        if (e.hp <= 0.0f) continue;
        const float dx = e.position.x - point.x;
        const float dz = e.position.y - point.y;
        if (dx * dx + dz * dz > reach) continue;
        ++candidates;
        const float u = randomUnit(sim.combatRng);
        if (u * static_cast<float>(candidates) < 1.0f) choice = static_cast<std::int32_t>(i);
    }
    return choice;
}

std::int32_t nearestEnemyIndex(const Game& game, glm::vec2 point, float radius) {
    NearestEnemy visitor{game, point, radius * radius};
    game.sim.grid.enemyGrid.forEachNear(point, radius, visitor);
    return visitor.result;
}

glm::vec2 rotate2d(glm::vec2 v, float angle) {
    const float s = engine::detSinf(angle);
    const float c = engine::detCosf(angle);
    return glm::vec2(c * v.x - s * v.y, c * v.y + s * v.x);
}

glm::vec2 dirOr(glm::vec2 from, glm::vec2 to, glm::vec2 fallback) {
    const float dx = to.x - from.x;
    const float dz = to.y - from.y;
    const float d2 = dx * dx + dz * dz;
    if (d2 > 0.0001f) {
        const float d = std::sqrt(d2);
        return glm::vec2(dx / d, dz / d);
    }
    return fallback;
}

}  // namespace game
