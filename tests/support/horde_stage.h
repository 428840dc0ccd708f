#pragma once
// A hand-made stage for the horde: an island of radius 150 with gentle relief, a few pads, three
// graveyards with their graves, and tall cover (prop colliders) for the squads' ambushes. It
// stands in for a generated stage, so that the spawn director, the enemies, the squads and the
// graves can run together headless, in tests and benchmarks alike.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/math/det_math.h"
#include "game/core/game.h"

namespace testsupport {

// A run of stage 1 started with the given seed and party size (classes 0, 1, 2, 3 in slot order),
// on the hand-made stage, before its first step.
inline std::unique_ptr<game::Game> makeHordeStage(std::int32_t seed, int heroCount) {
    auto g = std::make_unique<game::Game>();
    g->sim.world.terrain.reset(seed);
    g->sim.world.terrain.mainRadius = 150.0f;
    g->sim.world.terrain.reliefAmplitude = 0.6f;
    std::vector<game::Hill> hills;
    for (int i = 0; i < 6; ++i) {
        const float x = -90.0f + 36.0f * static_cast<float>(i);
        hills.push_back({x, 55.0f - 20.0f * static_cast<float>(i % 3), 7.0f, 0.5f, 0.0f});
    }
    g->sim.world.terrain.setHills(std::move(hills));

    g->sim.requestedSeed = seed;
    for (int p = 0; p < game::kHeroSlots; ++p) g->menus.menuHeroClass[p] = static_cast<std::uint8_t>(p);
    g->startRun();
    for (int p = 1; p < heroCount && p < game::kHeroSlots; ++p) {
        g->sim.heroClasses[p] = static_cast<std::uint8_t>(p);
        g->spawnHero(p);
    }

    // Graveyards of 3 by 4 graves, 1.6 m apart, each starting its cool-down as the stage
    // decoration would (2 s per index, in fours).
    const glm::vec2 centres[3] = {{30.0f, 10.0f}, {-25.0f, -35.0f}, {60.0f, -60.0f}};
    for (int k = 0; k < 3; ++k) {
        game::GraveSite site;
        site.centre = centres[k];
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 4; ++col) {
                site.graveFronts.push_back({centres[k].x + 1.6f * static_cast<float>(col) - 2.4f,
                                            centres[k].y + 2.2f * static_cast<float>(row) - 2.2f});
            }
        }
        site.cooldown = static_cast<float>((k & 3) * 2);
        g->sim.world.graveSites.push_back(site);
    }

    // Tall cover: crypt-like blocks in a ring 20 to 40 m out, standing 3 m above the ground.
    for (int i = 0; i < 16; ++i) {
        const float a = 0.3927f * static_cast<float>(i);
        const float r = 20.0f + 5.0f * static_cast<float>(i % 5);
        game::PropCollider c;
        c.x = engine::detCosf(a) * r;  // the same bits in every build
        c.z = engine::detSinf(a) * r;
        c.radius = 1.2f + 0.2f * static_cast<float>(i % 3);
        c.top = g->groundHeight({c.x, c.z}) + 3.0f;
        g->sim.world.propColliders.push_back(c);
    }
    g->buildColliderGrid(g->sim.world.terrain.mainRadius);
    g->resetEnemyTactics();
    return g;
}

}  // namespace testsupport
