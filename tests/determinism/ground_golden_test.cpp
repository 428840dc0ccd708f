#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "game/world/ground_mask.h"
#include "game/world/ground_render.h"
#include "game/world/terrain.h"
#include "support/fnv_hash.h"

// The ground mask and the foliage are decoration, yet every peer and every replay must see the
// same ground: both are pure functions of their inputs, whatever the number of worker threads.
// Each is built with one to six threads and the bytes compared, then pinned by hash; this file is
// built in Debug and Release alike. A mismatch prints the new hash.

namespace {

using game::Bridge;
using game::Chasm;
using game::GroundExclusion;
using game::GroundRender;
using game::Hill;
using game::Terrain;

using testsupport::Fnv;

std::uint64_t fnv(const void* data, std::size_t size) {
    Fnv h;
    h.add(data, size);
    return h.value();
}

// A stage-like world: a coast at 120, a chasm with a bridge, pads under a few sites.
Terrain stage() {
    Terrain t;
    t.reset(3 * 7919 + 2024);
    t.mainRadius = 120.0f;
    t.setHills({{0.0f, 5.0f, 5.5f, 0.0f, 0.0f}, {70.0f, -30.0f, 6.0f, 0.0f, 0.0f}, {-60.0f, 55.0f, 6.0f, 1.0f, 0.0f}});
    Chasm c;
    c.points = {{-80.0f, -20.0f}, {-40.0f, -35.0f}, {0.0f, -45.0f}, {30.0f, -70.0f}};
    c.maxHalfWidth = 4.5f;
    Bridge b;
    b.centre = {-40.0f, -35.0f};
    b.across = {0.936329f, -0.351123f};
    b.along = {0.351123f, 0.936329f};
    b.halfWidth = 1.7f;
    b.halfLength = 6.8f;
    c.bridges.push_back(b);
    t.setChasms({c});
    return t;
}

GroundExclusion exclusion() {
    GroundExclusion e;
    e.seed = -123456789;
    e.pathEnds = {{70.0f, -30.0f}, {-60.0f, 55.0f}, {12.0f, 80.0f}};
    e.clearings = {{0.0f, 0.0f}, {70.0f, -30.0f}, {-60.0f, 55.0f}, {0.0f, 5.0f}};
    e.clearingRadii = {4.5f, 6.0f, 3.0f, 4.9975004f};
    e.bareSpots = {{20.0f, 20.0f}, {21.5f, 20.0f}, {-15.0f, 40.0f}};
    e.mossDiscs = {{-25.0f, -5.0f, 7.5f, 1.0f}, {35.0f, 35.0f, 3.8f, 0.75f}};
    return e;
}

std::uint64_t foliageHash(const game::Foliage& f) {
    Fnv h;
    for (const game::FoliageKind& k : f.kinds) {
        h.add(k.instances.data(), k.instances.size() * sizeof(engine::Instance));
        for (const std::vector<std::uint32_t>& chunk : k.chunks) {
            h.add(std::uint64_t{chunk.size()});
            h.add(chunk.data(), chunk.size() * sizeof(std::uint32_t));
        }
    }
    return h.value();
}

constexpr std::uint64_t kMaskHash = 0x3BC54D9897F1B5A0ULL;
constexpr std::uint64_t kFoliageHash = 0x417AEC2A27C0FB3DULL;
constexpr std::uint64_t kBurntFoliageHash = 0x79EB77C4786A1E5BULL;

TEST(GroundGolden, MaskAndFoliageAreTheSameForOneToSixThreadsAndPinned) {
    const Terrain terrain = stage();
    const GroundExclusion e = exclusion();
    const std::vector<glm::vec2> obstacles = {{70.0f, -30.0f}, {0.0f, 5.0f}, {-40.0f, -35.0f}, {10.0f, 10.0f}};
    const std::vector<float> radii = {2.5f, 3.0f, 5.3f, 0.6f};

    GroundRender first;
    game::buildGroundMask(first, terrain, e, 1);
    first.foliage.scatter(terrain, first, obstacles, radii, e.seed, false, 1);
    const std::uint64_t maskHash = fnv(first.mask.data(), first.mask.size());
    const std::uint64_t foliageHashValue = foliageHash(first.foliage);
    EXPECT_GT(first.foliage.kinds[0].instances.size(), 1000u);

    for (int threads = 2; threads <= 6; ++threads) {
        SCOPED_TRACE(threads);
        GroundRender other;
        game::buildGroundMask(other, terrain, e, threads);
        EXPECT_TRUE(other.mask == first.mask);
        // The foliage reads the mask: scatter over the first build's so that only the threads differ.
        other.foliage.scatter(terrain, first, obstacles, radii, e.seed, false, threads);
        EXPECT_EQ(foliageHash(other.foliage), foliageHashValue);
    }
    // A second build on the same record gives the same bytes.
    game::buildGroundMask(first, terrain, e, 4);
    EXPECT_EQ(fnv(first.mask.data(), first.mask.size()), maskHash);

    GroundRender burnt;
    burnt.foliage.scatter(terrain, first, obstacles, radii, e.seed, true, 3);
    const std::uint64_t burntHash = foliageHash(burnt.foliage);

    char message[160];
    std::snprintf(message, sizeof message, "mask 0x%016llXULL foliage 0x%016llXULL burnt 0x%016llXULL",
                  static_cast<unsigned long long>(maskHash), static_cast<unsigned long long>(foliageHashValue),
                  static_cast<unsigned long long>(burntHash));
    EXPECT_EQ(maskHash, kMaskHash) << message;
    EXPECT_EQ(foliageHashValue, kFoliageHash) << message;
    EXPECT_EQ(burntHash, kBurntFoliageHash) << message;
}

}  // namespace
