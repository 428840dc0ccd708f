// Burning and poison ticks, the fire that spreads from enemy to enemy, and the scorch marks.
// The ticks and the spread draw no random number: the spread rolls a hash of the two ids and the
// pass counter, so every peer, replay and resumed run lights the same enemies. The arcs and marks
// are presentation only and never made in a headless autotest.
#include "game/combat/burning.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "game/combat/combat_helpers.h"
#include "game/combat/enemy_grid.h"
#include "game/combat/enemy_table.h"
#include "game/core/game.h"

namespace game {
namespace {

std::uint8_t creditOf(std::int32_t hero) {
    return hero >= 0 && hero < kHeroSlots ? static_cast<std::uint8_t>(hero) : std::uint8_t{255};
}

}  // namespace

void mergeBurn(EnemyState& e, float time, float dps, std::int32_t hero) {
    if (dps >= e.burnDps || e.burnTime <= 0.0f) {
        e.burnDps = dps;
        e.burnSource = creditOf(hero);
    }
    e.burnGeneration = 0;
    e.burnTime = std::max(time, e.burnTime);
}

void mergePoison(EnemyState& e, float time, float dps, std::int32_t hero) {
    if (dps >= e.poisonDps || e.poisonTime <= 0.0f) {
        e.poisonDps = dps;
        e.poisonSource = creditOf(hero);
    }
    e.poisonTime = std::max(time, e.poisonTime);
}

void mergeSlow(EnemyState& e, float time) { e.slowTime = std::max(time, e.slowTime); }

void tickEnemyBurnPoison(Game& game, EnemyState& e, float dt) {
    e.slowTime = std::max(e.slowTime - dt, 0.0f);
    e.vulnerableTime = std::max(e.vulnerableTime - dt, 0.0f);
    if (e.burnTime <= 0.0f && e.poisonTime <= 0.0f) return;

    e.dotTick = e.dotTick - dt;
    const std::int32_t savedHero = game.sim.attackingHero;
    if (e.dotTick <= 0.0f) {
        e.dotTick = e.dotTick + 0.5f;
        // Ticks never crit, steal life or roll item effects: no hero attacks.
        game.sim.attackingHero = -1;
        // A tick on an enemy that is already dead does nothing at all, not even move the credit
        // of the kill.
        if (e.burnTime > 0.0f) {
            game.sim.hitContext.source = HitSource::BurnTick;
            if (e.burnSource < kHeroSlots && e.hp > 0.0f) e.lastHitter = static_cast<std::int8_t>(e.burnSource);
            game.damageEnemy(e, e.burnDps * 0.5f, glm::vec2(0.0f, 0.0f), 0.0f, false);
            if (game.testSwitches.autotest && e.id != kTrainingDummyId) game.runStats.burns += 1;
        }
        // Read after the burn damage: a burn tick that kills leaves the poison nothing to do.
        if (e.poisonTime > 0.0f) {
            game.sim.hitContext.source = HitSource::PoisonTick;
            if (e.poisonSource < kHeroSlots && e.hp > 0.0f) e.lastHitter = static_cast<std::int8_t>(e.poisonSource);
            game.damageEnemy(e, e.poisonDps * 0.5f, glm::vec2(0.0f, 0.0f), 0.0f, false);
            if (game.testSwitches.autotest && e.id != kTrainingDummyId) game.runStats.poisonings += 1;
        }
    }
    game.sim.hitContext.source = HitSource::Weapon;
    game.sim.attackingHero = savedHero;

    e.burnTime = std::max(e.burnTime - dt, 0.0f);
    e.poisonTime = std::max(e.poisonTime - dt, 0.0f);
}

void spreadBurning(Game& game, float dt) {
    game.sim.fireSpreadTimer += dt;
    if (game.sim.fireSpreadTimer < kFireSpreadPeriod) return;
    game.sim.fireSpreadTick += 1;
    game.sim.fireSpreadTimer -= kFireSpreadPeriod;

    // Sources in list order; an enemy lit earlier in this pass is a source once it is reached, so
    // the fire can run several jumps along the list, each a generation further.
    for (std::size_t i = 0; i < game.sim.enemies.size(); ++i) {
        const EnemyState& e = game.sim.enemies[i];
        // Not tested: hp. An enemy killed earlier in the step spreads until it is removed.
        if (e.burnTime < 0.3f || e.burnGeneration >= kFireGenerationLimit || e.stunTime > 0.0f || e.riseTimer > 0.0f)
            continue;
        const EnemyKindInfo& info = enemyKindInfo(e.kind);
        FireSpreadSource source;
        source.index = static_cast<std::int32_t>(i);
        source.id = e.id;
        source.position = e.position;
        source.height = e.height;
        source.radius = info.radius;
        source.kindHeight = info.height;
        source.generation = static_cast<std::uint8_t>(e.burnGeneration + 1);
        source.dps = e.burnDps * 0.8f;
        source.burnSource = e.burnSource;
        // Around the point the grid was built from (the same as the position right after the
        // rebuild); an enemy the grid does not know yet queries from where it stands.
        const glm::vec2 centre =
            i < game.sim.grid.enemyGridPoints.size() ? game.sim.grid.enemyGridPoints[i] : e.position;
        FireSpread visitor{game, source};
        game.sim.grid.enemyGrid.forEachNear(centre, source.radius + kEnemyReachMargin + 0.45f, visitor);
    }
}

void spreadFireToEnemy(Game& game, const FireSpreadSource& source, int candidate) {
    if (candidate < 0 || static_cast<std::size_t>(candidate) >= game.sim.enemies.size()) return;
    if (candidate == source.index) return;
    EnemyState& target = game.sim.enemies[static_cast<std::size_t>(candidate)];
    const bool wasBurning = target.burnTime > 0.0f;
    // A burning enemy is relit only by fire of a lower generation than its own.
    if (wasBurning && target.burnGeneration <= source.generation) return;
    if (target.stunTime > 0.0f || target.riseTimer > 0.0f || target.hp <= 0.0f) return;
    if (std::fabs(target.height - source.height) > 1.0f) return;
    const EnemyKindInfo& info = enemyKindInfo(target.kind);
    const float dx = target.position.x - source.position.x;
    const float dz = target.position.y - source.position.y;
    const float reach = info.radius + source.radius + 0.45f;
    if (dx * dx + dz * dz > reach * reach) return;
    if (fireSpreadRoll(source.id, target.id, game.sim.fireSpreadTick) >= 0.3f) return;

    if (!wasBurning || source.dps >= target.burnDps) {
        target.burnDps = source.dps;
        target.burnSource = source.burnSource;
    }
    target.burnTime = std::max(2.5f, target.burnTime);
    target.burnGeneration = source.generation;
    if (game.testSwitches.autotest) game.runStats.fireSpreads += 1;

    if (wasBurning || game.testSwitches.autotestHeadless || game.frameState.fireJumpArcs.size() >= kFireJumpArcCap)
        return;
    FireJumpArc arc;
    arc.from =
        glm::vec3(source.position.x, game.groundHeight(source.position) + source.height + 0.7f * source.kindHeight,
                  source.position.y);
    arc.to = glm::vec3(target.position.x, game.groundHeight(target.position) + target.height + 0.6f * info.height,
                       target.position.y);
    arc.age = 0.0f;
    game.frameState.fireJumpArcs.push_back(arc);
}

void Game::addGroundMark(glm::vec2 position, float size) {
    if (testSwitches.autotestHeadless) return;
    if (frameState.groundMarks.size() >= kGroundMarkCap) frameState.groundMarks.erase(frameState.groundMarks.begin());
    GroundMark mark;
    mark.position = position;
    mark.age = 0.0f;
    mark.size = size;
    mark.flames = 1;
    frameState.groundMarks.push_back(mark);
}

}  // namespace game
