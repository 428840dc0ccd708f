// The fire rules of the arcane weapons 14 to 18: ice spikes, the cursed rune, rune mines, the
// dread wave and the spear of light; and the helpers all fire rules of weapons 14 to 27 share.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/math/det_math.h"
#include "game/combat/combat_helpers.h"
#include "game/combat/enemy_damage.h"
#include "game/combat/player_projectiles.h"
#include "game/combat/weapon_objects.h"
#include "game/combat/weapon_table.h"
#include "game/combat/weapons_two_shared.h"
#include "game/core/game.h"
#include "game/core/run_random.h"

namespace game {
namespace weapons_two {

// The fire rules turn a hero and one weapon slot into objects in the simulation: they take a
// FireStats snapshot, work out counts, sizes and damage from it, fill a record and hand it to an
// add or spawn helper until the count is met or there is no more room. What they place is owned by
// game.sim.attackingHero, so that has to name the firing hero before they run. Rules that find
// nothing to do set a short retry cool-down in the slot and place nothing. The spear of light
// never writes the cool-down, so its caller has to.
FireStats fireStats(const HeroState& hero, const WeaponSlot& slot) {
    FireStats s;
    s.level = slot.level;
    s.a = static_cast<float>(std::max(slot.level - 1, 0));
    s.evolved = slot.evolved;
    s.multitude = hero.stats[stat::Multitude];
    s.hdf = heroDamageFactor(hero);
    s.af = areaFactor(hero);
    s.cf = hero.weaponCooldownFactor();
    return s;
}

glm::vec2 unitAt(float angle) { return glm::vec2(engine::detCosf(angle), engine::detSinf(angle)); }

glm::vec2 fanDirection(glm::vec2 dir, std::int32_t i, std::int32_t n, float spacingDegrees) {
    // Centres the fan on dir: three members get the offsets -1, 0 and 1, two get -0.5 and 0.5. At
    // a spacing of 35 degrees a pair therefore leaves at -17.5 and +17.5, and a single member
    // keeps dir unchanged.
    const float offset = static_cast<float>(i) - static_cast<float>(n - 1) / 2.0f;
    return rotate2d(dir, offset * (spacingDegrees * kDegree));
}

PlayerProjectile thrownProjectile(glm::vec2 from, glm::vec2 dir, float offset, std::int32_t owner, std::uint8_t kind,
                                  bool evolved) {
    PlayerProjectile p;
    p.position = from + dir * offset;
    // Both positions start at the same offset point, so a new projectile has no travelled distance
    // behind it yet.
    p.prevPosition = p.position;
    p.dir = dir;
    p.owner = owner;
    p.kind = kind;
    p.evolved = evolved ? 1 : 0;
    return p;
}

}  // namespace weapons_two

using namespace weapons_two;

void fireIceSpikes(Game& game, HeroState& hero, WeaponSlot& slot) {
    const std::int32_t target = nearestEnemyIndex(game, hero.position, 12.0f);
    // Without an enemy within 12 the slot retries after 0.2 instead of paying the full cool-down,
    // and the negative index never reaches the enemy list below.
    if (target < 0) {
        slot.cooldown = 0.2f;
        return;
    }
    const FireStats s = fireStats(hero, slot);
    const glm::vec2 toward =
        dirOr(hero.position, game.sim.enemies[static_cast<std::size_t>(target)].position, hero.facing);
    const std::int32_t rows = s.multitude + (s.evolved ? 3 : 1);
    const std::int32_t spikes = s.level + (s.evolved ? 8 : 5);
    // The spacing grows with the root of the area factor but the spike radius with the whole
    // factor, so a larger area makes the spikes overlap more. A factor of 1.44 stretches the
    // spacing by 1.2 and the radius by 1.44.
    const float spacing = std::sqrt(s.af);

    WeaponStrike spike;
    spike.radius = s.af * 0.75f;
    spike.damage = ifEvolved(s, s.hdf * (10.0f + 4.0f * s.a), 1.3f);
    spike.owner = game.sim.attackingHero;
    spike.kind = strike::IceSpike;
    spike.evolved = s.evolved ? 1 : 0;
    for (std::int32_t i = 0; i < rows; ++i) {
        const glm::vec2 row = fanDirection(toward, i, rows, 35.0f);
        for (std::int32_t j = 0; j < spikes; ++j) {
            const float step = static_cast<float>(j);
            // The first spike stands 1.0 from the hero and the rest follow 0.9 apart, times the
            // spacing. With a spacing of 1 the fifth spike stands at 4.6 and has a timer of 0.25.
            spike.position = hero.position + row * (1.0f + 0.9f * spacing * step);
            spike.timer = 0.01f + 0.06f * step;  // the row grows outward
            spike.delay = spike.timer;
            // A refused strike ends only this row; the next row still tries its own first spike.
            if (!addWeaponStrike(game, spike)) break;
        }
    }
    slot.cooldown = 2.0f * s.cf;
}

void fireCursedRune(Game& game, HeroState& hero, WeaponSlot& slot) {
    const FireStats s = fireStats(hero, slot);
    const std::int32_t n = countIf(s.level > 3) + s.multitude + (s.evolved ? 2 : 1);
    const float size = std::sqrt(s.af);
    // The room test comes before the draw, so a full projectile list takes nothing from combatRng.
    for (std::int32_t i = 0; i < n && game.sim.playerProjectiles.size() < kMaxPlayerProjectiles; ++i) {
        const float u = randomUnit(game.sim.combatRng);
        PlayerProjectile rune = thrownProjectile(hero.position, unitAt(kFullTurn * u), 0.6f, game.sim.attackingHero,
                                                 projectile::Rune, s.evolved);
        rune.speed = 10.0f;
        rune.damage = ifEvolved(s, s.hdf * (12.0f + 4.5f * s.a), 1.3f);
        // Level 1 gives a life of 4.0 and level 6 gives 6.0, which evolving raises to 9.0.
        rune.life = ifEvolved(s, 4.0f + 0.4f * s.a, 1.5f);
        rune.pierce = 999;
        rune.param = size * (s.evolved ? 10.0f : 8.5f);  // the circle it keeps to around its hero
        rune.radius = size * (s.evolved ? 0.55f : 0.38f);
        spawnPlayerProjectile(game, rune);
    }
    slot.cooldown = s.cf * 3.0f;
}

void fireRuneMines(Game& game, HeroState& hero, WeaponSlot& slot) {
    const FireStats s = fireStats(hero, slot);
    const std::int32_t owner = game.sim.attackingHero;
    // The limit below is per hero, so only this owner's mines are counted, while kMaxRuneMines
    // bounds the list that all heroes share.
    const auto owned = static_cast<std::int32_t>(std::count_if(
        game.sim.runeMines.begin(), game.sim.runeMines.end(), [owner](const RuneMine& m) { return m.owner == owner; }));
    // A level 3 slot with one Multitude level may keep 3 + 3 + 4 = 10 mines lying, or 14 once
    // evolved.
    const std::int32_t limit = s.level + 3 * s.multitude + (s.evolved ? 8 : 4);
    if (owned >= limit || game.sim.runeMines.size() >= kMaxRuneMines) {
        slot.cooldown = 0.3f;
        return;
    }
    // One volley never goes past the limit: with 9 of 10 mines laid and two Multitude levels,
    // min(1, 3) leaves one mine to place.
    const std::int32_t count = std::min(limit - owned, s.multitude + 1);
    RuneMine mine;
    mine.armTimer = 0.6f;
    mine.life = 20.0f;
    mine.radius = ifEvolved(s, s.af * (2.0f + 0.15f * s.a), 1.3f);
    mine.damage = ifEvolved(s, s.hdf * (22.0f + 8.0f * s.a), 1.3f);
    mine.owner = owner;
    mine.evolved = s.evolved ? 1 : 0;
    for (std::int32_t i = 0; i < count; ++i) {
        mine.position = hero.position;
        if (i > 0) {
            // The first mine lies at the hero's feet and takes the place of angle 0, so the circle
            // starts at i = 1. A volley of three puts the other two at 120 and 240 degrees, 1.6
            // away.
            const float angle = static_cast<float>(i) * kFullTurn / static_cast<float>(count);
            mine.position = hero.position + unitAt(angle) * 1.6f;
        }
        if (!addRuneMine(game, mine)) break;
    }
    slot.cooldown = ifEvolved(s, s.cf * 1.2f, 0.7f);
}

void fireDreadWave(Game& game, HeroState& hero, WeaponSlot& slot) {
    const FireStats s = fireStats(hero, slot);
    const std::int32_t n = countIf(s.evolved) + s.multitude + 1;
    DreadWave wave;
    wave.origin = hero.position;
    wave.maxRadius = s.af * (5.5f + 0.4f * s.a);
    wave.speed = s.evolved ? 16.0f : 14.0f;
    wave.damage = ifEvolved(s, s.hdf * (9.0f + 4.0f * s.a), 1.3f);
    wave.knockback = 1.3f;
    wave.owner = game.sim.attackingHero;
    wave.evolved = s.evolved ? 1 : 0;
    wave.fromMine = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        // The start radii are 0, -2.5, -5 and so on. A negative radius is a wave that has not yet
        // left the origin, so code that reads it has to accept values below zero.
        wave.radius = -2.5f * static_cast<float>(i);  // the later waves follow the first
        if (!addDreadWave(game, wave)) break;
    }
    game.playSfxAt(engine::SfxId::Land, hero.position.x, hero.position.y, 0.6f, 0.1f);
    slot.cooldown = s.cf * 3.0f;
}

// The target search and the cool-down of the normal throw are the dispatch's; the moon beam's
// union throws one half-damage spear through here too, silently.
void fireSpearOfLight(Game& game, HeroState& hero, WeaponSlot& slot, glm::vec2 dir, bool fromUnion) {
    const FireStats s = fireStats(hero, slot);
    // Level 0 counts as level 1 here, so the base damage is 26 rather than the 16 that c - 1 = -1
    // would give.
    const std::int32_t c = std::max(s.level, 1);
    // The union's throw ignores level, Multitude and evolution for its count, and a fan of one
    // flies exactly along dir.
    const std::int32_t count = fromUnion ? 1 : countIf(c > 3) + s.multitude + (s.evolved ? 3 : 1);
    float damage = ifEvolved(s, s.hdf * (26.0f + 10.0f * static_cast<float>(c - 1)), 1.4f);
    // The halving comes after the evolved factor, so an evolved level 1 spear with a hero factor
    // of 1 does 36.4 from the slot and 18.2 from the union.
    if (fromUnion) damage = damage * 0.5f;
    for (std::int32_t i = 0; i < count && game.sim.playerProjectiles.size() < kMaxPlayerProjectiles; ++i) {
        PlayerProjectile spear = thrownProjectile(hero.position, fanDirection(dir, i, count, 12.0f), 0.8f,
                                                  game.sim.attackingHero, projectile::Spear, s.evolved);
        spear.speed = 24.0f;
        spear.life = 0.7f;
        spear.pierce = 999;
        spear.radius = s.evolved ? 0.65f : 0.5f;
        spear.damage = damage;
        spawnPlayerProjectile(game, spear);
    }
    if (!fromUnion) game.playSfxAt(engine::SfxId::Shoot, hero.position.x, hero.position.y, 0.5f, 0.05f);
}

}  // namespace game
