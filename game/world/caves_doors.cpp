// Cave doors in the fixed step: a hero pressing use at a mouth is moved into the interior next to
// the chamber that mouth leads to, and from that chamber back out in front of the mouth. These run
// inside the simulation: only the deterministic functions, and no random draws but the guards'.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/math/det_math.h"
#include "engine/math/vec2_math.h"
#include "game/core/game.h"
#include "game/world/caves.h"
#include "game/world/world_helpers.h"

namespace game {

// Moves a hero through a cave door to the target, facing the given direction.
static void placeHeroAtCaveDoor(Game& game, std::int32_t hero, glm::vec2 target, glm::vec2 facing);
namespace {

constexpr float kRescueDepth = 0.3f;  // this far below the floor a hero counts as fallen through

glm::vec2 mouthFacing(const CaveEntrance& entrance) {
    return {engine::detSinf(entrance.angle), engine::detCosf(entrance.angle)};
}

bool withinReach(glm::vec2 a, glm::vec2 b) {
    const float dx = a.x - b.x;
    const float dz = a.y - b.y;
    return dx * dx + dz * dz < kCaveDoorReach * kCaveDoorReach;
}

// Wakes the guards of a cave on its first visit.
void raiseCaveGuards(Game& game, std::size_t cave) {
    const std::vector<CaveGuard> guards =
        caveGuardPlan(game.sim.world.terrain.caveAreas[cave], game.sim.world.caves[cave].treasureChamber, game.sim.world.stage);
    for (const CaveGuard& guard : guards) {
        const std::size_t before = game.sim.enemies.size();
        game.spawnEnemy(static_cast<int>(guard.kind), guard.position);  // one spawn-stream value per enemy
        if (game.sim.enemies.size() == before) continue;                    // refused at the enemy cap
        game.sim.enemies.back().riseTimer = guard.riseTimer;
        // The elite draw follows the enemy's own draw of the same stream.
        if (guard.elite)
            game.applyElite(game.sim.enemies.back(),
                            static_cast<EliteKind>(static_cast<std::uint32_t>(game.sim.spawnRng()) % 3u + 1u));
    }
}

// Uses the first door within reach of the hero; true when one was used.
bool useCaveDoor(Game& game, int slot) {
    const HeroState& hero = game.sim.heroes[slot];
    const std::int32_t current = game.caveIndexAt(hero.position);
    const std::size_t caveCount = std::min(game.sim.world.caves.size(), game.sim.world.terrain.caveAreas.size());
    for (std::size_t i = 0; i < caveCount; ++i) {
        Cave& cave = game.sim.world.caves[i];
        const CaveArea& area = game.sim.world.terrain.caveAreas[i];
        for (const CaveEntrance& entrance : cave.entrances) {
            if (entrance.chamber < 0 || static_cast<std::size_t>(entrance.chamber) >= area.chambers.size()) continue;
            const CaveChamber& chamber = area.chambers[static_cast<std::size_t>(entrance.chamber)];
            const glm::vec2 centre{chamber.x, chamber.z};
            const glm::vec2 facing = mouthFacing(entrance);
            if (current < 0 && withinReach(hero.position, entrance.position + 1.2f * facing)) {
                const glm::vec2 dir = caveExitDirection(area, entrance.chamber);
                placeHeroAtCaveDoor(game, slot, centre + kCaveDoorStandOff * dir, dir);
                if (game.testSwitches.autotest) game.runStats.caveEntries += 1;
                if (!cave.visited)
                    game.showNotice("Jaskinia: w największej komnacie czeka skarb pod strażą. Wyjść jest kilka");
                cave.visited = 1;
                if (!cave.populated) {
                    cave.populated = 1;
                    raiseCaveGuards(game, i);
                }
                return true;
            }
            if (current == static_cast<std::int32_t>(i) && withinReach(hero.position, centre)) {
                placeHeroAtCaveDoor(game, slot, entrance.position + kCaveDoorStandOff * facing, facing);
                if (game.testSwitches.autotest) game.runStats.caveExits += 1;
                return true;
            }
        }
    }
    return false;
}

}  // namespace

void updateCaves(Game& game, float dt) {
    for (float& cooldown : game.sim.caveDoorCooldown) cooldown = std::max(cooldown - dt, 0.0f);

    // A hero who slipped below the cave floor is put back onto it.
    for (HeroState& hero : game.sim.heroes) {
        if (!hero.joined || hero.position.x <= kCaveZoneX) continue;
        if (hero.height >= game.groundHeight(hero.position) - kRescueDepth) continue;
        keepInsideCave(game, hero.position);
        hero.height = game.groundHeight(hero.position);
        hero.prevHeight = hero.height;
    }

    for (int slot = 0; slot < kHeroSlots; ++slot) {
        const HeroState& hero = game.sim.heroes[slot];
        if (!hero.joined || hero.down || !game.sim.stepInputs[slot].pressed(CommandButton::Use)) continue;
        if (game.sim.caveDoorCooldown[slot] > 0.0f || game.sim.world.caves.empty()) continue;
        if (useCaveDoor(game, slot)) game.sim.caveDoorCooldown[slot] = kCaveDoorCooldown;
    }
}

std::vector<CaveGuard> caveGuardPlan(const CaveArea& area, std::int32_t treasureChamber, std::int32_t stage) {
    std::vector<CaveGuard> guards;
    for (std::size_t c = 0; c < area.chambers.size(); ++c) {
        const CaveChamber& chamber = area.chambers[c];
        if (chamber.entrance) continue;
        const bool treasure = static_cast<std::int32_t>(c) == treasureChamber;
        const int count = treasure ? stage + 5 : 3;
        for (int g = 0; g < count; ++g) {
            CaveGuard guard;
            const bool leader = treasure && g == 0;
            guard.kind =
                leader ? EnemyKind::SkeletonWarrior : (g % 3 == 0 ? EnemyKind::SkeletonArcher : EnemyKind::Skeleton);
            const float reach = leader ? 0.5f : std::min(chamber.radius - 1.2f, 3.6f);
            const float phi = static_cast<float>(g) * 6.2831855f / static_cast<float>(count);
            guard.position = {chamber.x + reach * engine::detCosf(phi), chamber.z + reach * engine::detSinf(phi)};
            guard.riseTimer = 1.0f + 0.15f * static_cast<float>(g);
            guard.elite = leader;
            guards.push_back(guard);
        }
    }
    return guards;
}

glm::vec2 caveExitDirection(const CaveArea& area, std::int32_t chamber) {
    if (chamber < 0 || static_cast<std::size_t>(chamber) >= area.chambers.size()) return {0.0f, 1.0f};
    const CaveChamber& c = area.chambers[static_cast<std::size_t>(chamber)];
    for (const CaveTunnel& tunnel : area.tunnels) {
        float s;
        if (tunnel.from == chamber) {
            s = 4.0f;
        } else if (tunnel.to == chamber) {
            s = tunnel.length - 4.0f;
        } else {
            continue;
        }
        const glm::vec2 p = tunnel.pointAt(s);
        const glm::vec2 d{p.x - c.x, p.y - c.z};
        if (engine::dot2d(d, d) > 1e-4f) return d / engine::length2d(d);
    }
    return {0.0f, 1.0f};
}

static void placeHeroAtCaveDoor(Game& game, std::int32_t hero, glm::vec2 target, glm::vec2 facing) {
    if (hero < 0 || hero >= kHeroSlots) return;
    HeroState& h = game.sim.heroes[hero];
    const float ground = game.groundHeight(target);
    h.position = target;
    h.prevPosition = target;
    h.velocity = {0.0f, 0.0f};
    h.height = ground;
    h.prevHeight = ground;
    h.invulnerable = std::max(h.invulnerable, 1.0f);
    const bool faced = engine::dot2d(facing, facing) > 1e-6f;
    if (faced) h.facing = facing;

    HeroCamera& camera = game.frameState.heroCameras[hero];
    camera.focus = {target.x, ground + 1.4f, target.y};
    if (faced) camera.yaw = engine::detAtan2(facing.x, -facing.y);

    if (h.dog.active) {
        h.dog.position = target - 1.5f * facing;
        h.dog.prevPosition = h.dog.position;
        game.keepInWalkable(h.dog.position, 4.0f);
    }

    game.frameState.caveFade[hero] = 1.0f;
    game.playSfxAt(engine::SfxId::Teleport, target.x, target.y, 1.0f, 0.0f);
}

}  // namespace game
