// Graveyard risings: on the undead stages the dead climb out of their graves near the heroes (as
// part of the spawn director's budget), far from them (as distant packs) and in bulk for the
// "Horda!" event. Every random number comes from the spawn stream.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "engine/audio/sound_tables.h"
#include "game/combat/combat_helpers.h"
#include "game/combat/spawn_director.h"
#include "game/core/game.h"
#include "game/core/run_random.h"

namespace game {
namespace {

// A graveyard holds at most 15 graves; the candidate list has room for the 16 fronts a site may
// record.
constexpr int kGraveCandidates = 16;

float distanceSquared(glm::vec2 a, glm::vec2 b) {
    const float dx = a.x - b.x;
    const float dz = a.y - b.y;
    return dx * dx + dz * dz;
}

// Graves open only on the undead stages below the final lair, outside the town and the boss
// fight.
bool graveyardsActive(const Game& game) {
    return !game.sim.world.graveSites.empty() && !game.sim.world.inTown && game.sim.world.stage < 4 &&
           !game.sim.world.finalStage && !bossArenaRunning(game.sim.boss) && game.worldStyle() == 0;
}

// Is a joined, living hero outside the caves within reach of the point?
bool livingHeroOutsideCavesNear(const Game& game, glm::vec2 point, float reach) {
    for (const HeroState& hero : game.sim.heroes) {
        if (hero.joined && !hero.down && game.caveNumberAt(hero.position) == 0 &&
            distanceSquared(hero.position, point) < reach * reach)
            return true;
    }
    return false;
}

}  // namespace

std::int32_t raiseUndeadAtGrave(Game& game, GraveSite& site, std::int32_t count, float minDistance,
                                const DifficultyScales& scales, bool distant) {
    if (site.graveFronts.empty() || count <= 0) return 0;

    // The graves with no living hero standing closer than the minimum distance, in order.
    std::int32_t candidates[kGraveCandidates];
    std::int32_t n = 0;
    const float limit = minDistance * minDistance;
    for (std::size_t g = 0; g < site.graveFronts.size() && n < kGraveCandidates; ++g) {
        bool blocked = false;
        for (const HeroState& hero : game.sim.heroes) {
            if (hero.joined && !hero.down && distanceSquared(hero.position, site.graveFronts[g]) < limit)
                blocked = true;
        }
        if (!blocked) candidates[n++] = static_cast<std::int32_t>(g);
    }
    for (std::int32_t i = n - 1; i >= 1; --i) {
        const std::uint32_t raw = static_cast<std::uint32_t>(game.sim.spawnRng());
        std::swap(candidates[i], candidates[raw % static_cast<std::uint32_t>(i + 1)]);
    }

    bool recruits = false;
    if (!distant) {
        const float u = randomUnit(game.sim.spawnRng);
        recruits = u < std::min(0.25f + 0.1f * static_cast<float>(game.sim.world.stage - 1), 0.55f);
    }

    const float w3 = (scales.slotWeights[0] + scales.slotWeights[1]) + scales.slotWeights[2];
    const std::int32_t wanted = std::min(count, n);
    std::int32_t risen = 0;
    for (std::int32_t j = 0; j < wanted; ++j) {
        const float u = randomUnit(game.sim.spawnRng);
        const int slot = chooseSpawnSlot(scales.slotWeights, 3, u * w3);
        const std::size_t before = game.sim.enemies.size();
        game.spawnEnemy(slot, site.graveFronts[static_cast<std::size_t>(candidates[j])]);
        if (game.sim.enemies.size() == before) break;
        EnemyState& e = game.sim.enemies.back();
        // They climb out one after another, and attack no sooner than 2 s after they are up.
        e.riseTimer = 0.7f + 0.22f * static_cast<float>(j);
        e.attackTimer = std::max(e.attackTimer, 2.0f);
        if (distant) e.farTime = 0.01f;
        if (recruits) e.squad = 255;
        ++risen;
    }
    if (risen > 0) {
        game.playSfxAt(engine::SfxId::Trap, site.centre.x, site.centre.y, 0.45f, 0.2f);
        if (game.testSwitches.autotest) {
            game.runStats.graveQuarterAwakenings += 1;
            game.runStats.graveSkeletons += risen;
        }
    }
    return risen;
}

bool tryGraveRising(Game& game, const DifficultyScales& scales, float minDistance, std::int32_t count) {
    if (!graveyardsActive(game)) return false;
    const float u = randomUnit(game.sim.spawnRng);
    if (u >= 0.4f) return false;
    const std::uint32_t raw = static_cast<std::uint32_t>(game.sim.spawnRng());
    GraveSite& site = game.sim.world.graveSites[raw % static_cast<std::uint32_t>(game.sim.world.graveSites.size())];
    // The whole graveyard stays out of every joined hero's sight, down or not.
    for (const HeroState& hero : game.sim.heroes) {
        if (hero.joined && distanceSquared(hero.position, site.centre) < minDistance * minDistance) return false;
    }
    const std::int32_t risen = raiseUndeadAtGrave(game, site, count, 0.0f, scales, true);
    game.sim.director.farEnemyCount += risen;
    return risen > 0;
}

std::int32_t updateGraveyardRisings(Game& game, const DifficultyScales& scales, float budget, std::int32_t nearCount) {
    if (!graveyardsActive(game)) return 0;
    for (GraveSite& site : game.sim.world.graveSites) site.cooldown = std::max(site.cooldown - kSpawnPassPeriod, 0.0f);
    if ((game.sim.world.stage == 1 && game.sim.runTime < 15.0f) || static_cast<float>(nearCount) >= 1.15f * budget)
        return 0;

    // The ready graveyard nearest to a living hero outside the caves, within 24 m.
    GraveSite* chosen = nullptr;
    float best = 576.0f;
    for (GraveSite& site : game.sim.world.graveSites) {
        if (site.cooldown > 0.0f) continue;
        for (const HeroState& hero : game.sim.heroes) {
            if (!hero.joined || hero.down || game.caveNumberAt(hero.position) != 0) continue;
            const float d = distanceSquared(hero.position, site.centre);
            if (d < best) {
                best = d;
                chosen = &site;
            }
        }
    }
    if (chosen == nullptr) return 0;

    chosen->cooldown = 9.0f + 6.0f * randomUnit(game.sim.spawnRng);
    const std::uint32_t raw = static_cast<std::uint32_t>(game.sim.spawnRng());
    const float party = std::min(1.0f + 0.6f * static_cast<float>(std::max(game.joinedHeroCount() - 1, 0)), 2.0f);
    const auto base = static_cast<std::int32_t>(raw & 3u) + std::min(game.sim.world.stage + 3, 6);
    std::int32_t count = static_cast<std::int32_t>(static_cast<float>(base) * party + 0.5f);
    count = std::min(count, static_cast<std::int32_t>(1.15f * budget) - nearCount);

    const std::int32_t risen = raiseUndeadAtGrave(game, *chosen, count, 4.5f, scales, false);
    if (risen > 0 && game.sim.director.graveNoticeShown == 0 && game.frameState.noticeTimer <= 0.0f) {
        game.sim.director.graveNoticeShown = 1;
        game.showNotice("Umarli wstają z grobów!");
    }
    return risen;
}

void raiseGravesForHorde(Game& game) {
    if (!graveyardsActive(game)) return;
    const DifficultyScales scales = game.enemyDifficulty();
    int raised = 0;
    for (GraveSite& site : game.sim.world.graveSites) {
        if (raised >= 3) break;
        if (!livingHeroOutsideCavesNear(game, site.centre, 40.0f)) continue;
        site.cooldown = 9.0f + 6.0f * randomUnit(game.sim.spawnRng);
        const std::uint32_t raw = static_cast<std::uint32_t>(game.sim.spawnRng());
        if (raiseUndeadAtGrave(game, site, static_cast<std::int32_t>(raw % 3u + 4u), 4.5f, scales, false) > 0) ++raised;
    }
}

}  // namespace game
