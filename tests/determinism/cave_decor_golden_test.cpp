// The interior of one fixed cave, pinned bit for bit: every vertex position and normal, every index
// and every rock of its walls, rims, floor, crystals and door frames. The interior is built with
// the deterministic functions only, so the hash is the same in Debug and Release and on every
// machine; a compiler that fuses or reorders a step, or a change of the geometry, moves it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

#include "game/world/caves.h"
#include "support/cave_world.h"
#include "support/flat_world.h"
#include "support/fnv_hash.h"

namespace {

using testsupport::Fnv;

void addChunks(Fnv& h, const game::MeshChunks& chunks) {
    h.add(static_cast<std::uint64_t>(chunks.vertices.size()));
    for (std::size_t k = 0; k < chunks.vertices.size(); ++k) {
        for (const engine::MeshVertex& v : chunks.vertices[k]) h.add(&v, sizeof v);
        for (const std::uint16_t i : chunks.indices[k]) h.add(&i, sizeof i);
    }
}

TEST(CaveDecorGolden, FixedCaveInteriorIsPinned) {
    auto game = testsupport::makeFlatWorldGame();
    testsupport::addTestCave(*game);
    const game::CaveDecorGeometry g = game::buildCaveDecorGeometry(*game, 0);

    struct Hashed {
        const char* name;
        std::uint64_t hash;
        std::uint64_t pinned;
    };
    Fnv walls, tops, floor, crystals, frames, rocks;
    addChunks(walls, g.walls);
    addChunks(tops, g.wallTops);
    addChunks(floor, g.floor);
    addChunks(crystals, g.crystals);
    addChunks(frames, g.doorFrames);
    for (const game::CaveDecorItem& rock : g.rocks) {
        rocks.add(rock.position.x);
        rocks.add(rock.position.y);
        rocks.add(rock.yaw);
        rocks.add(rock.scale);
        rocks.add(&rock.large, 1);
    }
    const Hashed parts[] = {
        {"walls", walls.value(), 0xe427488b109afb9cULL},        {"wall tops", tops.value(), 0x607b840ffa00c517ULL},
        {"floor", floor.value(), 0x80bef7f5bf1ece7fULL},        {"crystals", crystals.value(), 0xc322b92fae0582b8ULL},
        {"door frames", frames.value(), 0x5c555c351b3b8a1cULL}, {"rocks", rocks.value(), 0xd18de3fafb1db479ULL},
    };
    // What the hashes cover, so that a change of the cave shows as a count first.
    std::size_t wallVertices = 0;
    for (const auto& chunk : g.walls.vertices) wallVertices += chunk.size();
    EXPECT_EQ(g.walls.vertices.size(), 1u);
    EXPECT_EQ(wallVertices, 16896u);
    EXPECT_EQ(g.floor.vertices[0].size(), 18792u);
    EXPECT_EQ(g.rocks.size(), 112u);
    for (const Hashed& p : parts) {
        EXPECT_EQ(p.hash, p.pinned) << p.name;
        if (p.hash != p.pinned) std::printf("%s: 0x%016llxULL\n", p.name, static_cast<unsigned long long>(p.hash));
    }
}

}  // namespace
