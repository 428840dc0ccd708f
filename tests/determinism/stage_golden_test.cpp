// Every peer generates and furnishes each stage itself, from the stage number and the run seed,
// so the generated worlds are pinned here bit for bit: for stages 1 to 4 of one run, the
// generator's records (landmarks, chasms with bridges, cave areas with their chambers and tunnels,
// caves, barrels), the ground they leave, and the scatter's props, colliders, collider grid and
// grave sites. This file is built in Debug and Release alike; a compiler that fuses, reorders or
// widens any step, or a changed draw order, changes these hashes. Generating twice must agree, and
// the scatter runs on the game's own number of worker threads. A mismatch prints the new hashes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "game/core/game.h"
#include "game/world/prop_scatter.h"
#include "support/fnv_hash.h"
#include "support/stage_world.h"

namespace {

using game::Game;

constexpr std::uint32_t kRunSeed = 20240611u;

using testsupport::Fnv;

// The generator's records and the ground they leave (heights on a 64 x 64 grid over the stage).
std::uint64_t generatorHash(const Game& g) {
    Fnv h;
    for (const game::Landmark& lm : g.sim.world.landmarks) {
        h.add(lm.position);
        h.add(lm.yaw);
        h.add(lm.kind);
    }
    for (const game::Chasm& c : g.sim.world.terrain.chasms) {
        for (const glm::vec2& p : c.points) h.add(p);
        h.add(c.maxHalfWidth);
        h.add(c.length);
        for (const game::Bridge& b : c.bridges) {
            h.add(b.arc);
            h.add(b.centre);
            h.add(b.along);
            h.add(b.across);
            h.add(b.halfLength);
            h.add(b.startHeight);
            h.add(b.endHeight);
        }
    }
    for (const game::CaveArea& a : g.sim.world.terrain.caveAreas) {
        for (const game::CaveChamber& ch : a.chambers) {
            h.add(ch.x);
            h.add(ch.z);
            h.add(ch.radius);
            h.add(ch.entrance);
        }
        for (const game::CaveTunnel& t : a.tunnels) {
            h.add(t.from);
            h.add(t.to);
            for (const glm::vec2& p : t.points) h.add(p);
            for (const float w : t.widths) h.add(w);
            h.add(t.length);
        }
    }
    for (const game::Cave& cave : g.sim.world.caves) {
        for (const game::CaveEntrance& e : cave.entrances) {
            h.add(e.position);
            h.add(e.angle);
            h.add(e.chamber);
        }
        h.add(cave.treasureChamber);
    }
    for (const game::Barrel& b : g.sim.world.barrels) {
        h.add(b.position);
        h.add(b.yaw);
    }
    const float R = game::stageWorldRadius(g.sim.world.stage);
    for (int i = 0; i < 64; ++i)
        for (int j = 0; j < 64; ++j)
            h.add(g.sim.world.terrain.height({(static_cast<float>(i) / 63.0f * 2.0f - 1.0f) * R,
                                    (static_cast<float>(j) / 63.0f * 2.0f - 1.0f) * R}));
    return h.value();
}

std::uint64_t scatterHash(const Game& g) {
    Fnv h;
    for (const game::PropInstance& p : g.sim.world.props) {
        h.add(p.position);
        h.add(p.y);
        h.add(p.rotation);
        h.add(p.scale);
        h.add(p.kind);
    }
    for (const game::PropCollider& c : g.sim.world.propColliders) {
        h.add(c.x);
        h.add(c.z);
        h.add(c.radius);
        h.add(c.top);
        h.add(c.dirX);
        h.add(c.dirZ);
        h.add(c.roofSlope);
    }
    for (const auto& cell : g.sim.world.colliderGrid.cells) {
        h.add(static_cast<std::int32_t>(cell.size()));
        for (const std::uint32_t i : cell) h.add(static_cast<std::int32_t>(i));
    }
    for (const game::GraveSite& s : g.sim.world.graveSites) {
        h.add(s.centre);
        h.add(s.cooldown);
        for (const glm::vec2& f : s.graveFronts) h.add(f);
    }
    return h.value();
}

struct StageHashes {
    std::uint64_t generator;
    std::uint64_t scatter;
    std::size_t props;
};

StageHashes generate(std::int32_t stage) {
    auto g = testsupport::makeStageGame(stage, kRunSeed);
    g->generateStageWorld();
    g->scatterStageProps();
    return {generatorHash(*g), scatterHash(*g), g->sim.world.props.size()};
}

struct Pinned {
    std::int32_t stage;
    std::uint64_t generator;
    std::uint64_t scatter;
};

TEST(StageGolden, StagesOneToFourArePinned) {
    const Pinned pinned[] = {
        {1, 0x3da6950897382ed9ULL, 0x0c3bbc8796843c13ULL},  // 2105 props
        {2, 0xac736f661ebe8eb6ULL, 0x7505ce689e264261ULL},  // 1009 props
        {3, 0xb2890a4698367868ULL, 0x868c5b245a7c3675ULL},  // 2203 props
        {4, 0x9bd239d514417567ULL, 0xa00357d1a2759195ULL},  // 528 props
    };
    for (const Pinned& p : pinned) {
        const StageHashes first = generate(p.stage);
        const StageHashes second = generate(p.stage);
        EXPECT_EQ(first.generator, second.generator) << "stage " << p.stage;
        EXPECT_EQ(first.scatter, second.scatter) << "stage " << p.stage;
        EXPECT_GT(first.props, 0u);
        EXPECT_EQ(first.generator, p.generator) << "stage " << p.stage;
        EXPECT_EQ(first.scatter, p.scatter) << "stage " << p.stage;
        if (first.generator != p.generator || first.scatter != p.scatter)
            std::printf("        {%d, 0x%016llxULL, 0x%016llxULL},  // %zu props\n", p.stage,
                        static_cast<unsigned long long>(first.generator),
                        static_cast<unsigned long long>(first.scatter), first.props);
    }
}

}  // namespace
