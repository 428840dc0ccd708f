// The ground mask: its noise, the arena edge, the worn paths, clearings, bare spots and moss
// stamped into it, the texel boxes of the stamps and the lookups the foliage makes. Thread-count
// independence and the pinned bytes are in tests/determinism.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/world/ground_mask.h"
#include "game/world/ground_render.h"
#include "game/world/terrain.h"

namespace {

using game::GroundExclusion;
using game::GroundRender;
using game::Terrain;

constexpr float kTexel = 600.0f / 1024.0f;

// The four bytes of the texel holding (x, z).
struct Texel {
    int r, g, b, a;
};
Texel texelAt(const GroundRender& ground, float x, float z) {
    const glm::vec4 v = ground.sampleMask(x, z) * 255.0f;
    return {int(std::lround(v.r)), int(std::lround(v.g)), int(std::lround(v.b)), int(std::lround(v.a))};
}

Terrain island(float radius) {
    Terrain t;
    t.reset(4711);
    t.mainRadius = radius;
    return t;
}

// One mask build shared by the tests that only read it.
class GroundMaskBuild : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        terrain_ = new Terrain(island(100.0f));
        GroundExclusion e;
        e.seed = 99;
        e.pathEnds = {{60.0f, 0.0f}, {2.0f, 3.0f}};  // the second lies within 4 units: no path
        e.clearings = {{0.0f, 0.0f}, {2.0f, 3.0f}, {-40.0f, 40.0f}};
        e.clearingRadii = {4.5f, 3.0f, 6.0f};
        e.bareSpots = {{-30.0f, -30.0f}};
        e.mossDiscs = {{20.0f, -50.0f, 7.5f, 1.0f}, {200.0f, 0.0f, 6.0f, 1.0f}};  // the second beyond the arena
        exclusion_ = new GroundExclusion(e);
        ground_ = new GroundRender;
        game::buildGroundMask(*ground_, *terrain_, e, 2);
    }
    static void TearDownTestSuite() {
        delete ground_;
        delete exclusion_;
        delete terrain_;
    }
    static Terrain* terrain_;
    static GroundExclusion* exclusion_;
    static GroundRender* ground_;
};
Terrain* GroundMaskBuild::terrain_ = nullptr;
GroundExclusion* GroundMaskBuild::exclusion_ = nullptr;
GroundRender* GroundMaskBuild::ground_ = nullptr;

TEST(GroundNoise, IsTheCornerHashOnTheLatticeAndSmoothBetween) {
    for (const int seed : {1, -7, 2000000000}) {
        for (const auto& [x, z] : std::vector<std::pair<int, int>>{{0, 0}, {-3, 5}, {120, -77}}) {
            EXPECT_EQ(game::groundNoise({float(x), float(z)}, seed), game::groundCornerHash(x, z, seed));
        }
        float previous = game::groundNoise({10.0f, 3.25f}, seed);
        for (int i = 1; i <= 100; ++i) {
            const float v = game::groundNoise({10.0f + 0.01f * float(i), 3.25f}, seed);
            EXPECT_GE(v, 0.0f);
            EXPECT_LE(v, 1.0f);
            EXPECT_LT(std::fabs(v - previous), 0.05f) << i;
            previous = v;
        }
    }
    EXPECT_NE(game::groundNoise({0.5f, 0.5f}, 1), game::groundNoise({0.5f, 0.5f}, 2));
}

TEST(GroundMaskTexelBox, LastIsOneBeyondTheTexelOfTheUpperEdgeAndBothClamp) {
    const struct {
        float lo, hi;
        int first, last;
    } cases[] = {
        {-300.0f, -300.0f + 0.5f * kTexel, 0, 1},
        {-1.0f, 1.0f, 510, 514},
        {250.0f, 400.0f, 938, 1023},
        {-900.0f, -800.0f, 0, 0},      // wholly below: the border column
        {700.0f, 800.0f, 1023, 1023},  // wholly above
        {1e30f, 1e31f, 1023, 1023},    // far coordinates saturate
        {2.0f, 1.0f, 515, 514},        // an empty range visits nothing
    };
    for (const auto& c : cases) {
        int first = -1, last = -1;
        game::maskTexelRange(c.lo, c.hi, first, last);
        EXPECT_EQ(first, c.first) << c.lo;
        EXPECT_EQ(last, c.last) << c.hi;
    }
}

TEST_F(GroundMaskBuild, OutsideTheArenaIsBareDirtUnlessAStampReachesIt) {
    ASSERT_EQ(ground_->mask.size(), 1024u * 1024u * 4u);
    // The arena ends at 1.07 x 100 + 40 = 147.
    const Texel outside = texelAt(*ground_, 0.0f, 160.0f);
    EXPECT_EQ(outside.r, 0);
    EXPECT_EQ(outside.g, 0);
    EXPECT_EQ(outside.b, 204);
    EXPECT_EQ(outside.a, 0);
    EXPECT_NE(texelAt(*ground_, 0.0f, 140.0f).b, 204);
    // The moss disc beyond the arena still marks it.
    EXPECT_GT(texelAt(*ground_, 200.0f, 0.0f).a, 200);
    EXPECT_EQ(texelAt(*ground_, 200.0f, 0.0f).b, 204);
}

TEST_F(GroundMaskBuild, PathsRunFromTheOriginToTheirEndsAndClearingsAreWorn) {
    // The path to (60, 0) is worn at both ends and across every part of its way (the noise moves
    // its edge, so the most worn texel near each point counts).
    const auto mostWorn = [](float x, float z, float reach) {
        int best = 0;
        for (float dz = -reach; dz <= reach; dz += 0.25f)
            for (float dx = -1.0f; dx <= 1.0f; dx += 0.25f) best = std::max(best, texelAt(*ground_, x + dx, z + dz).g);
        return best;
    };
    EXPECT_GT(mostWorn(60.0f, 0.0f, 1.0f), 150);
    EXPECT_EQ(texelAt(*ground_, 0.0f, 0.0f).g, 255);
    for (float x = 6.0f; x < 58.0f; x += 4.0f) EXPECT_GT(mostWorn(x, 0.0f, 9.0f), 150) << x;
    // Worn ground shows no grass.
    const Texel worn = texelAt(*ground_, -40.0f, 40.0f);
    EXPECT_EQ(worn.g, 255);
    EXPECT_EQ(worn.r, 0);
    // The short path end makes no path, but its clearing of 3 is stamped.
    EXPECT_GT(texelAt(*ground_, 2.0f, 3.0f).g, 200);
    // Well away from every path and clearing nothing is worn.
    EXPECT_EQ(texelAt(*ground_, -60.0f, -70.0f).g, 0);
}

TEST_F(GroundMaskBuild, BareSpotsLoseTheirGrassAndMossDiscsFadeOut) {
    // Within a few tenths of the spot at most a trace of grass is left (the noise shifts the edge).
    EXPECT_LT(texelAt(*ground_, -30.0f, -30.0f).r, 25);
    EXPECT_GT(texelAt(*ground_, 20.0f, -50.0f).a, 200);
    EXPECT_EQ(texelAt(*ground_, 20.0f + 8.0f, -50.0f).a, 0);
    const int half = texelAt(*ground_, 20.0f + 3.75f, -50.0f).a;
    EXPECT_GT(half, 40);
    EXPECT_LT(half, 90);
}

TEST_F(GroundMaskBuild, LookupsTakeTheTexelHoldingThePointAndTheBorderOutside) {
    const std::uint8_t* first = ground_->mask.data();
    const Texel corner = texelAt(*ground_, -1000.0f, -1000.0f);
    EXPECT_EQ(corner.r, first[0]);
    EXPECT_EQ(corner.b, first[2]);
    const std::size_t last = (1023u * 1024u + 1023u) * 4u;
    EXPECT_EQ(texelAt(*ground_, 5000.0f, 300.0f).b, ground_->mask[last + 2]);
    // Texel (xi, zi) is stored at (zi x 1024 + xi) x 4.
    const std::size_t i = (600u * 1024u + 300u) * 4u;
    const Texel t = texelAt(*ground_, (300.5f * kTexel) - 300.0f, (600.5f * kTexel) - 300.0f);
    EXPECT_EQ(t.r, ground_->mask[i]);
    EXPECT_EQ(t.g, ground_->mask[i + 1]);
    EXPECT_EQ(t.b, ground_->mask[i + 2]);
    EXPECT_EQ(t.a, ground_->mask[i + 3]);

    const GroundRender empty;
    EXPECT_EQ(empty.sampleMask(0.0f, 0.0f), glm::vec4(0.0f));
}

TEST(GroundMask, WithoutACoastTheArenaCoversEverything) {
    Terrain t = island(1e6f);
    GroundRender ground;
    game::buildGroundMask(ground, t, GroundExclusion{}, 1);
    // Every texel was computed from the noise: none has the plain outside values.
    std::size_t outside = 0;
    for (std::size_t i = 0; i < ground.mask.size(); i += 4)
        outside += ground.mask[i] == 0 && ground.mask[i + 1] == 0 && ground.mask[i + 2] == 204 ? 1 : 0;
    EXPECT_LT(outside, ground.mask.size() / 4 / 100);
    EXPECT_GT(ground.mask[0] + ground.mask[2], 0);
}

}  // namespace
