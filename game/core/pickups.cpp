// Pickups in the fixed step: what a killed enemy drops, the schedule of the extra lives every
// run owes its heroes, and the flight of a pickup to the hero who comes near it. Every draw comes
// from the life stream, so drops replay exactly.
#include "game/core/pickups.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "engine/math/det_math.h"
#include "game/combat/enemy_table.h"
#include "game/core/core_helpers.h"
#include "game/core/game.h"
#include "game/core/run_random.h"
#include "game/world/stage_objects_update.h"

namespace game {
namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kDropCooldown = 30.0f;
constexpr float kEliteDropChance = 0.12f;
constexpr float kDropChance = 0.004f;
constexpr float kDueLifeReachSquared = 900.0f;  // a due life drops from a kill within 30 m of a hero
constexpr float kCollectDistance = 0.8f;
constexpr int kPickupRadiusStat = 5;

bool heroWants(const HeroState& hero, const Pickup& pickup) {
    if (!hero.joined || hero.down) return false;
    return pickup.kind != static_cast<std::uint8_t>(PickupKind::Heart) || hero.hp < hero.maxHp - 0.5f;
}

}  // namespace

void showNoticeFormatted(Game& game, std::size_t maxBytes, const char* translatedFormat, ...) {
    char text[256];
    const std::size_t size = std::min(maxBytes + 1, sizeof text);
    va_list args;
    va_start(args, translatedFormat);
    const int written = std::vsnprintf(text, size, translatedFormat, args);
    va_end(args);
    if (written < 0) return;
    std::size_t n = std::min(static_cast<std::size_t>(written), size - 1);
    // A cut text must not end in half a character.
    if (static_cast<std::size_t>(written) > n) {
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0u) == 0x80u) --n;
        text[n] = '\0';
    }
    showFormattedNotice(game, text);
}

void Game::spawnPickup(PickupKind kind, glm::vec2 position) {
    if (kind != PickupKind::ExtraLife && sim.pickups.size() >= kPickupGroundCap) return;
    keepInWalkable(position, 2.0f);
    Pickup pickup;
    pickup.position = position;
    pickup.prevPosition = position;
    pickup.kind = static_cast<std::uint8_t>(kind);
    pickup.life = kind == PickupKind::ExtraLife ? kExtraLifePickupLife : kPickupLife;
    pickup.age = 0.0f;
    pickup.owner = -1;
    sim.pickups.push_back(pickup);
    if (testSwitches.autotest) runStats.pickupsDropped[pickup.kind] += 1;
}

void Game::dropPickups(const EnemyState& enemy) {
    if (sim.world.inTown) return;
    // Copied: nothing below may write through the caller's reference.
    const glm::vec2 at = enemy.position;

    if (isBossKind(enemy.kind)) {
        // Every life still owed falls at once in a ring around the body, past the ground cap.
        const std::int32_t n = sim.drops.livesScheduled + sim.drops.livesPending;
        for (std::int32_t i = 0; i < n; ++i) {
            const float angle = static_cast<float>(i) * kTwoPi / static_cast<float>(n >= 2 ? n : 1);
            glm::vec2 p(at.x + 2.0f * engine::detCosf(angle), at.y + 2.0f * engine::detSinf(angle));
            keepInWalkable(p, 2.0f);
            Pickup life;
            life.position = p;
            life.prevPosition = p;
            life.kind = static_cast<std::uint8_t>(PickupKind::ExtraLife);
            life.life = kExtraLifePickupLife;
            sim.pickups.push_back(life);
            if (testSwitches.autotest) runStats.pickupsDropped[life.kind] += 1;
        }
        sim.drops.livesScheduled = 0;
        sim.drops.livesPending = 0;
        glm::vec2 p(at.x + 1.2f, at.y);
        if (sim.pickups.size() < kPickupGroundCap) {
            keepInWalkable(p, 2.0f);
            Pickup magnet;
            magnet.position = p;
            magnet.prevPosition = p;
            magnet.kind = static_cast<std::uint8_t>(PickupKind::Magnet);
            magnet.life = kPickupLife;
            sim.pickups.push_back(magnet);
            if (testSwitches.autotest) runStats.pickupsDropped[magnet.kind] += 1;
        }
        return;
    }

    // A life that fell due drops from the next kill near a living hero, even during a bomb.
    if (sim.drops.livesPending > 0) {
        const std::int32_t n = nearestHero(at, true);
        if (n >= 0) {
            const float dx = sim.heroes[n].position.x - at.x;
            const float dz = sim.heroes[n].position.y - at.y;
            if (dx * dx + dz * dz < kDueLifeReachSquared) {
                sim.drops.livesPending -= 1;
                spawnPickup(PickupKind::ExtraLife, at);
                showNotice("Wypadło dodatkowe życie!");
                return;
            }
        }
    }

    if (sim.drops.bombActive || sim.pickups.size() >= kPickupGroundCap) return;
    const bool elite = enemy.elite != static_cast<std::uint8_t>(EliteKind::None);
    // An ordinary enemy held back by the cooldown draws nothing.
    if (!elite && sim.drops.dropCooldown > 0.0f) return;
    const float d = randomUnit(sim.lifeRng);
    const float e = randomUnit(sim.lifeRng);
    if (d >= (elite ? kEliteDropChance : kDropChance)) return;
    if (!elite) sim.drops.dropCooldown = kDropCooldown;

    bool someoneHurt = false;
    for (const HeroState& hero : sim.heroes) {
        if (hero.joined && !hero.down && hero.hp < 0.45f * hero.maxHp) someoneHurt = true;
    }
    const float weights[kPickupKindCount] = {someoneHurt ? 60.0f : 28.0f, 22.0f, 16.0f, 14.0f, 20.0f, 0.0f};
    float total = 0.0f;
    for (const float w : weights) total += w;
    float v = total * e;
    int k = 0;
    while (k < 5 && v >= weights[k]) {
        v -= weights[k];
        k += 1;
    }
    spawnPickup(static_cast<PickupKind>(k), at);
}

void updateExtraLives(PickupDrops& drops, const HeroState (&heroes)[kHeroSlots], std::mt19937& lifeRng) {
    if (drops.extraLifeScheduled) {
        drops.extraLifeScheduled = false;
        drops.livesScheduled = 0;
        drops.livesPending = 0;
        for (const HeroState& hero : heroes) {
            if (!hero.joined) continue;
            drops.livesScheduled += 1;
            if (randomUnit(lifeRng) < 0.5f) drops.livesScheduled += 1;
        }
        const float u = randomUnit(lifeRng);
        drops.nextLifeTime = drops.extraLifeClock + 45.0f + u * 45.0f;
    }
    if (drops.livesScheduled < 1) return;
    if (drops.extraLifeClock >= drops.nextLifeTime) {
        drops.livesPending += 1;
        drops.livesScheduled -= 1;
        const float u = randomUnit(lifeRng);
        drops.nextLifeTime = u * 40.0f + (drops.extraLifeClock + 50.0f);
    }
}

void updatePickups(Game& game, float dt) {
    game.sim.drops.dropCooldown = std::max(game.sim.drops.dropCooldown - dt, 0.0f);

    for (std::size_t i = 0; i < game.sim.pickups.size();) {
        Pickup& pickup = game.sim.pickups[i];
        pickup.prevPosition = pickup.position;
        pickup.age += dt;
        pickup.life -= dt;
        if (pickup.life <= 0.0f) {
            game.sim.pickups[i] = game.sim.pickups.back();
            game.sim.pickups.pop_back();
            continue;
        }

        if (pickup.owner >= 0 && (pickup.owner >= kHeroSlots || !heroWants(game.sim.heroes[pickup.owner], pickup)))
            pickup.owner = -1;
        if (pickup.owner < 0) {
            for (int j = 0; j < kHeroSlots; ++j) {
                const HeroState& hero = game.sim.heroes[j];
                if (!heroWants(hero, pickup)) continue;
                const float r =
                    std::max((0.3f * static_cast<float>(hero.stats[kPickupRadiusStat]) + 1.0f) * 2.5f * 0.6f, 1.2f);
                const float dx = hero.position.x - pickup.position.x;
                const float dz = hero.position.y - pickup.position.y;
                if (dx * dx + dz * dz < r * r) {
                    pickup.owner = j;
                    break;
                }
            }
        }
        if (pickup.owner < 0) {
            ++i;
            continue;
        }

        const int owner = pickup.owner;
        const HeroState& hero = game.sim.heroes[owner];
        const float dx = hero.position.x - pickup.position.x;
        const float dz = hero.position.y - pickup.position.y;
        const float g = std::sqrt(dx * dx + dz * dz);
        if (g < kCollectDistance) {
            // The effect may drop further pickups (a bomb's kills): the list changes under it, so
            // it works on a copy, and the last pickup that took this place is looked at next.
            const Pickup taken = pickup;
            game.sim.pickups[i] = game.sim.pickups.back();
            game.sim.pickups.pop_back();
            applyPickup(game, taken, owner);
            continue;
        }
        const float step = std::min(heroRunSpeed(hero) * 2.5f * dt, g);
        pickup.position.x += dx / g * step;
        pickup.position.y += dz / g * step;
        ++i;
    }
}

}  // namespace game
