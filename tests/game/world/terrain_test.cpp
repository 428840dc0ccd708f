/*
 * Checks the numbers a Terrain gives for a seed and its lists of hills, chasms, isles and cave
 * areas, from raw value noise up to height, normal and the nearest-feature queries. Small worlds
 * with round coordinates let the expected arcs, distances and depths be worked out by hand. Hills,
 * chasms and cave areas enter through setters that fill derived fields (plateaus, lengths, boxes,
 * bridge heights) and bump version, so those fields mean something only after the setter ran;
 * isles and plain settings are written directly. Exact or bitwise comparison is used where a
 * result must be identical, tolerances where rounding is expected.
 */
#include "game/world/terrain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include "game/world/terrain_detail.h"

namespace {

using game::Bridge;
using game::CaveArea;
using game::CaveChamber;
using game::CaveHit;
using game::CaveTunnel;
using game::Chasm;
using game::ChasmHit;
using game::Hill;
using game::Isle;
using game::Terrain;

// Comparing bits is stricter than ==, since it tells 0.0 from -0.0, and a NaN equals itself when
// its pattern matches. The memcpy reads the representation without breaking the aliasing rules.
std::uint32_t bitsOf(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// A straight chasm along x from (40, 0) to (100, 0), half width 4, in four points like the
// generator's, optionally with one bridge across its middle.
Chasm straightChasm(bool withBridge) {
    Chasm c;
    c.points = {{40.0f, 0.0f}, {60.0f, 0.0f}, {80.0f, 0.0f}, {100.0f, 0.0f}};
    c.maxHalfWidth = 4.0f;
    if (withBridge) {
        Bridge b;
        // Arc 30 is the distance from the first point at x = 40 to the bridge centre at x = 70.
        // The deck runs along z, at right angles to the chasm, and its half length of 6.4 puts
        // each end 2.4 beyond the edge at 4. The end heights are left for setChasms to fill.
        b.arc = 30.0f;
        b.centre = {70.0f, 0.0f};
        b.along = {0.0f, 1.0f};
        b.across = {1.0f, 0.0f};
        b.halfWidth = 1.7f;
        b.halfLength = 6.4f;
        c.bridges.push_back(b);
    }
    return c;
}

// One cave interior: two chambers joined by a tunnel whose half width grows from 2 to 3.
CaveArea smallCave() {
    CaveArea a;
    a.chambers.push_back({3505.0f, 0.0f, 8.0f, 1});
    a.chambers.push_back({3545.0f, 0.0f, 6.0f, 0});
    CaveTunnel t;
    // Both ends are indices into chambers, and the first and last tunnel points coincide with
    // those chambers' centres, 40 apart.
    t.from = 0;
    t.to = 1;
    t.points = {{3505.0f, 0.0f}, {3525.0f, 0.0f}, {3545.0f, 0.0f}};
    // One half width per point, so the two lists run in step and pointAt can interpolate both with
    // the same fraction.
    t.widths = {2.0f, 2.5f, 3.0f};
    a.tunnels.push_back(t);
    return a;
}

// The town hub's ground: a 28-unit main island and four islets floating in the sky.
Terrain townTerrain() {
    Terrain t;
    // reset clears the isles, so it has to come before the list is assigned.
    t.reset(104729 + 77);
    t.flat = 1;
    t.islandMode = 1;
    t.mainRadius = 28.0f;
    // Each isle is x, z, radius and height. The nearest centre is about 76 from the origin, which
    // leaves some 33 units of open sky between that isle's radius of 15 and the main island's 28.
    t.isles = {{91.1f, 12.8f, 15.0f, 6.0f},
               {33.3f, 68.3f, 15.0f, -2.0f},
               {-58.2f, 86.2f, 15.0f, 9.0f},
               {-82.7f, -23.7f, 15.0f, 3.0f}};
    return t;
}

TEST(TerrainRecord, DefaultsAndResetKeepTheWorldSettings) {
    Terrain t;
    EXPECT_EQ(t.flatAll, 0);
    EXPECT_EQ(t.reliefAmplitude, 1.0f);
    EXPECT_EQ(t.seed, 1u);
    EXPECT_EQ(t.mainRadius, 1e6f);
    EXPECT_EQ(t.flat, 0);
    EXPECT_EQ(t.islandMode, 0);
    EXPECT_EQ(t.version, 1u);

    t.mainRadius = 210.0f;
    t.flat = 1;
    t.islandMode = 1;
    t.isles.push_back({50.0f, 0.0f, 10.0f, 2.0f});
    t.setHills({{10.0f, 0.0f, 5.0f, 0.0f, 0.0f}});
    std::vector<Chasm> ch{straightChasm(false)};
    t.setChasms(std::move(ch));
    std::vector<CaveArea> ca{smallCave()};
    t.setCaveAreas(std::move(ca));
    // Three setter calls take version from 1 to 4. The direct writes to mainRadius, the flags and
    // isles do not count, so anything cached by version does not notice them.
    EXPECT_EQ(t.version, 4u);

    // reset replaces the seed and empties all four lists but keeps the radius and both flags, and
    // it is itself one more version step.
    t.reset(0);
    EXPECT_EQ(t.seed, 1u) << "seed 0 is stored as 1";
    EXPECT_TRUE(t.hills.empty());
    EXPECT_TRUE(t.isles.empty());
    EXPECT_TRUE(t.chasms.empty());
    EXPECT_TRUE(t.caveAreas.empty());
    EXPECT_EQ(t.mainRadius, 210.0f);
    EXPECT_EQ(t.flat, 1);
    EXPECT_EQ(t.islandMode, 1);
    EXPECT_EQ(t.version, 5u);

    // Only 0 is remapped. A negative seed converts modulo 2^32, so -5 is stored as 4294967291.
    t.reset(-5);
    EXPECT_EQ(t.seed, static_cast<std::uint32_t>(-5)) << "the seed wraps like the hash that uses it";
}

TEST(TerrainRecord, SameSeedAndListsGiveTheSameBitsAndASeedChangesTheGround) {
    Terrain a;
    Terrain b;
    a.reset(4242);
    b.reset(4242);
    Terrain c;
    c.reset(4243);
    int differing = 0;
    for (int i = 0; i < 400; ++i) {
        const glm::vec2 p{-300.0f + 1.5f * static_cast<float>(i), 17.0f + 0.7f * static_cast<float>(i)};
        ASSERT_EQ(bitsOf(a.height(p)), bitsOf(b.height(p))) << i;
        // The third record differs only in its seed. The count may fall short of 400 because two
        // seeds can agree at single points.
        differing += a.height(p) != c.height(p) ? 1 : 0;
    }
    EXPECT_GT(differing, 300);
}

TEST(TerrainNoise, ValueNoiseStaysInTheUnitRangeAndIsContinuousAcrossCells) {
    Terrain t;
    t.reset(99);
    for (std::uint32_t channel : {1u, 5u, 18u, 33u, 42u}) {
        for (int i = 0; i < 2000; ++i) {
            // A step of 0.517 is not a divisor of the unit square, so the samples fall at many
            // different fractions inside the squares, with negative and positive coordinates.
            const glm::vec2 p{-500.0f + 0.517f * static_cast<float>(i), 300.0f - 0.291f * static_cast<float>(i)};
            const float n = t.valueNoise(p, channel);
            ASSERT_GE(n, 0.0f);
            ASSERT_LE(n, 1.0f);
        }
        // Approaching a lattice line from either side gives the same value.
        for (float k : {-3.0f, 0.0f, 7.0f}) {
            // nextafter gives the largest float below k, which belongs to the square on the left
            // at a fraction of almost 1, while k itself opens the next square at fraction 0. The
            // two results come from different corner sets and still have to meet.
            const float left = t.valueNoise({std::nextafter(k, -10.0f), 0.25f}, channel);
            const float right = t.valueNoise({k, 0.25f}, channel);
            EXPECT_NEAR(left, right, 1e-5f);
        }
    }
    EXPECT_NE(t.valueNoise({0.5f, 0.5f}, 1), t.valueNoise({0.5f, 0.5f}, 2)) << "channels differ";
}

TEST(TerrainNoise, CoordinatesBeyondTheIntegerRangeStayDefined) {
    Terrain t;
    // All four values lie outside the 32-bit signed range, and converting such a float straight to
    // that integer type is undefined in C++. The last one is close to the largest finite float, so
    // intermediate results could also overflow.
    for (float v : {3e9f, -3e9f, 1e30f, -3e38f}) {
        const float n = t.valueNoise({v, v}, 3);
        EXPECT_GE(n, 0.0f) << v;
        EXPECT_LE(n, 1.0f) << v;
    }
    EXPECT_EQ(bitsOf(t.valueNoise({3e9f, 1.0f}, 4)), bitsOf(t.valueNoise({3e9f, 1.0f}, 4)));
}

TEST(TerrainNoise, ReusedLatticeCornersNeverLeakBetweenSeedsChannelsOrSquares) {
    // Two worlds asked in turn, every channel, points in the same square, in neighbouring ones and
    // a square's whole lattice period away: each answer must have the bits that a thread which
    // never asked anything before gives.
    Terrain a;
    a.reset(7);
    Terrain b;
    b.reset(8);
    std::vector<glm::vec2> points;
    for (int i = 0; i < 40; ++i) {
        const float f = static_cast<float>(i);
        // The points creep from (-2, 0.5) to about (3.07, 3.23), so neighbours in the list often
        // share a square before crossing into the next one.
        points.push_back({0.13f * f - 2.0f, 0.07f * f + 0.5f});
    }
    // Floats near 2^32 are 512 apart, so the added 0.5 is rounded away and x is exactly
    // 4294967296, on a lattice line.
    points.push_back({0.5f + 4294967296.0f, 0.5f});  // the square index wraps to the first one's
    const std::uint32_t channels[] = {1u, 2u, 18u, 19u, 33u, 37u, 42u, 65u};
    const auto ask = [&](std::vector<std::uint32_t>& out) {
        for (const glm::vec2& p : points) {
            for (std::uint32_t channel : channels) {
                // The two worlds alternate for the same point and channel, so corners kept from
                // one would be offered to the other at once if the seed were not part of what
                // identifies them.
                out.push_back(bitsOf(a.valueNoise(p, channel)));
                out.push_back(bitsOf(b.valueNoise(p, channel)));
            }
        }
    };
    std::vector<std::uint32_t> here;
    ask(here);
    std::vector<std::uint32_t> fresh;
    for (std::size_t k = 0; k < points.size(); ++k) {
        // One new thread per point: nothing it answers can come from an earlier question.
        std::thread([&] {
            // The answers must be pushed in the same order as in ask, because the two vectors are
            // compared element by element. Each thread is joined before the next starts, so the
            // shared vector needs no lock.
            for (std::uint32_t channel : channels) {
                fresh.push_back(bitsOf(a.valueNoise(points[k], channel)));
                fresh.push_back(bitsOf(b.valueNoise(points[k], channel)));
            }
        }).join();
    }
    EXPECT_EQ(here, fresh);
}

TEST(TerrainNoise, UnitOfEqualsTheSinglePrecisionQuotientForEvery24BitValue) {
    // The xorshift is a bijection on 24-bit values, so these inputs reach every one of them.
    volatile float divisor = 16777215.0f;  // a real division, not one the compiler may fold
    std::uint32_t mismatches = 0;
    for (std::uint32_t m = 0; m < (1u << 24); ++m) {
        // This is the expected value spelled out: the input xored with itself shifted right by 15,
        // cut to 24 bits. For m = 32768 that is 32768 ^ 1 = 32769. Dividing by 16777215 maps the
        // largest value to exactly 1, so both ends of the unit range occur.
        const std::uint32_t low = (m ^ (m >> 15)) & 0xffffffu;
        mismatches += bitsOf(game::terrain_detail::unitOf(m)) != bitsOf(static_cast<float>(low) / divisor) ? 1u : 0u;
    }
    EXPECT_EQ(mismatches, 0u);
}

TEST(TerrainRelief, DrawnCellsAndTheHillIndexGiveTheBitsOfTheFullSums) {
    // The same world with and without its derived tables, over the drawn cells, their edges and
    // far beyond, with hills of every size, overlapping, near the edges of the index's squares.
    for (std::int32_t seed : {1, 77, -5, 2024}) {
        Terrain t;
        t.reset(seed);
        t.mainRadius = 250.0f;
        std::vector<Hill> hills;
        std::uint32_t s = static_cast<std::uint32_t>(seed) * 2654435761u + 1u;
        // A small linear congruential generator keeps the hills and sample points the same on
        // every run. Dropping the low 8 bits leaves 24, which a float holds exactly, so the
        // quotient lies in [0, 1) and never rounds up to 1.
        const auto next = [&s] {
            s = s * 1664525u + 1013904223u;
            return static_cast<float>(s >> 8) / 16777216.0f;
        };
        for (int i = 0; i < 60; ++i) {
            // Centres span -300 to 300, radii 1 to 15 and rises -1 to 2; the last field is the
            // plateau that setHills computes. The calls to next sit in a braced list, which C++
            // evaluates left to right, so the sequence does not depend on the compiler.
            hills.push_back({-300.0f + 600.0f * next(), -300.0f + 600.0f * next(), 1.0f + 14.0f * next(),
                             -1.0f + 3.0f * next(), 0.0f});
        }
        // A hill acts up to its radius plus 5, here 3 + 5 = 8, so this one covers x from 8 to 24.
        hills.push_back({16.0f, -16.0f, 3.0f, 1.0f, 0.0f});  // its reach ends on a square's edge
        t.setHills(std::move(hills));
        // Without these two checks the test could pass with empty tables, comparing the full sums
        // with themselves.
        ASSERT_FALSE(t.reliefCells.empty());
        ASSERT_GT(t.hillIndex.columns, 0);

        // The copy keeps the seed and hills but gives up the shortcuts. reset never stores seed 0,
        // so a table marked with 0 cannot match this world, and an index with no columns cannot be
        // used.
        Terrain full = t;
        full.reliefCellsSeed = 0;
        full.hillIndex.columns = 0;
        std::uint32_t differing = 0;
        const auto compare = [&](glm::vec2 p) {
            differing += bitsOf(t.height(p)) != bitsOf(full.height(p)) ? 1u : 0u;
            // cellRelief is compared on its own as well, since a tiny difference there could be
            // rounded away once it is added into the height. One point can therefore count twice.
            differing += bitsOf(t.cellRelief(p)) != bitsOf(full.cellRelief(p)) ? 1u : 0u;
        };
        // The range of 480 reaches past the drawn cells, which end at 416, so both the table and
        // the fallback are exercised.
        for (int i = 0; i < 40000; ++i) compare({-480.0f + 960.0f * next(), -480.0f + 960.0f * next()});
        // The edges of the drawn cells (26 m each, from -416) and points far outside them.
        for (float e : {-416.0f, -390.0f, -364.0f, 364.0f, 390.0f, 416.0f}) {
            for (float d : {-0.001f, 0.0f, 0.001f}) {
                compare({e + d, 10.0f});
                compare({10.0f, e + d});
                compare({e + d, e + d});
            }
        }
        for (float v : {1e4f, -2.5e5f, 3e9f}) compare({v, 0.5f * v});
        EXPECT_EQ(differing, 0u) << "seed " << seed;
    }
}

TEST(TerrainRelief, FreshRecordIsBaseReliefWithoutRimAndOnlyTheCellsNearTheOrigin) {
    Terrain t;
    float highestCell = 0.0f;
    for (int iz = -20; iz <= 20; ++iz) {
        for (int ix = -20; ix <= 20; ++ix) {
            const glm::vec2 p{static_cast<float>(ix) * 13.3f, static_cast<float>(iz) * 11.9f};
            // With no hills, chasms or caves and a coast about a million units away, nothing is
            // added to the base relief, so the values must be equal and not merely close.
            EXPECT_EQ(t.height(p), t.baseRelief(p));
            EXPECT_EQ(t.height(p, true), t.height(p)) << "underDeck only matters on a bridge";
            const float cell = t.cellRelief(p);
            EXPECT_GE(cell, 0.0f);
            highestCell = std::max(highestCell, cell);
            EXPECT_GT(t.landDepth(p), 1e5f) << "no coast on an endless island";
        }
    }
    EXPECT_GT(highestCell, 1.0f) << "mounds and ridges exist";

    // Within 6 units of the origin the rolling part is faded out entirely.
    for (const glm::vec2 p : {glm::vec2{0.0f, 0.0f}, glm::vec2{3.0f, -4.0f}, glm::vec2{-5.9f, 0.5f}}) {
        // Exact equality shows that the rolling part is a true zero here. The third point is about
        // 5.92 from the origin, just inside the limit.
        EXPECT_EQ(t.baseRelief(p), t.cellRelief(p));
    }
    // Farther out it is not.
    int differing = 0;
    for (int i = 0; i < 50; ++i) {
        const glm::vec2 p{30.0f + static_cast<float>(i) * 7.0f, 10.0f};
        differing += t.baseRelief(p) != t.cellRelief(p) ? 1 : 0;
    }
    EXPECT_GT(differing, 40);
}

TEST(TerrainRelief, ReliefAmplitudeScalesOnlyTheRollingPart) {
    Terrain t;
    Terrain still;
    still.reliefAmplitude = 0.0f;
    for (int i = 0; i < 100; ++i) {
        const glm::vec2 p{static_cast<float>(i) * 9.1f - 400.0f, static_cast<float>(i) * -3.7f + 90.0f};
        // Both records have the default seed, so their mounds and ridges are the same; with an
        // amplitude of 0 only those remain, and the other record's cellRelief serves as the
        // reference.
        EXPECT_EQ(still.baseRelief(p), t.cellRelief(p));
    }
}

TEST(TerrainHills, PlateauInsideTheRadiusAndNoEffectFromRadiusPlusFive) {
    Terrain t;
    t.reset(31337);
    const Hill hill{120.0f, -40.0f, 7.5f, 1.3f, 0.0f};
    t.setHills({hill});
    ASSERT_EQ(t.hills.size(), 1u);
    // The plateau is the base relief at the hill's centre plus its rise. It is one fixed height
    // for the whole pad, whatever the ground does underneath.
    const float plateau = t.baseRelief({120.0f, -40.0f}) + 1.3f;
    EXPECT_EQ(t.hills[0].plateau, plateau);

    struct Case {
        float distance;
        bool onPlateau;
    };
    // The two limits are tested on the spot: 7.5 is the radius and still plateau, 12.5 is the
    // radius plus 5 and already plain ground.
    for (const Case c : {Case{0.0f, true}, Case{3.0f, true}, Case{7.5f, true}, Case{12.5f, false}, Case{13.0f, false},
                         Case{40.0f, false}}) {
        for (int k = 0; k < 8; ++k) {
            const float a = static_cast<float>(k) * 0.785398f;
            const glm::vec2 p{120.0f + c.distance * std::cos(a), -40.0f + c.distance * std::sin(a)};
            if (c.onPlateau) {
                // h + (plateau - h) is the plateau up to the rounding of one subtraction.
                EXPECT_NEAR(t.height(p), plateau, 2e-6f * std::max(1.0f, std::fabs(plateau))) << c.distance;
            } else {
                EXPECT_EQ(t.height(p), t.baseRelief(p)) << c.distance;
            }
        }
    }
    // In between the pad blends monotonically towards the surrounding ground.
    const glm::vec2 mid{120.0f + 10.0f, -40.0f};
    // The point is 10 from the centre, half-way through the belt from 7.5 to 12.5. Either the base
    // or the plateau may be the higher one here, hence the min and max below.
    const float h = t.height(mid);
    const float base = t.baseRelief(mid);
    EXPECT_GE(h, std::min(base, plateau) - 1e-4f);
    EXPECT_LE(h, std::max(base, plateau) + 1e-4f);
}

TEST(TerrainHills, LaterHillsWinWhereTheyOverlap) {
    Terrain t;
    t.setHills({{60.0f, 0.0f, 6.0f, 5.0f, 0.0f}, {64.0f, 0.0f, 6.0f, -5.0f, 0.0f}});
    // The point is 2 from both centres, inside both plateaus. The rises are +5 and -5, so the
    // wrong order would be far outside the tolerance.
    EXPECT_NEAR(t.height({62.0f, 0.0f}), t.hills[1].plateau, 1e-4f);
}

TEST(TerrainChasms, SetChasmsComputesLengthBoxAndWidthProfile) {
    Terrain t;
    std::vector<Chasm> list{straightChasm(false)};
    // Moving the third point makes two 15-20-25 triangles, so the segment lengths are 20, 25 and
    // 25 and the total is a whole 70.
    list[0].points[2] = {80.0f, 15.0f};
    t.setChasms(std::move(list));
    const Chasm& c = t.chasms[0];
    EXPECT_FLOAT_EQ(c.length, 20.0f + 25.0f + 25.0f);
    EXPECT_EQ(c.minX, 40.0f);
    EXPECT_EQ(c.maxX, 100.0f);
    // The box holds the bare centre line: it is not grown by the half width of 4, so code that
    // tests against it has to add its own reach.
    EXPECT_EQ(c.minZ, 0.0f);
    EXPECT_EQ(c.maxZ, 15.0f);

    struct Case {
        float arc;
        float width;
    };
    const float w = 4.0f;
    // The width opens over the first 7 units and closes over the last 7, so it is full from 7 to
    // 70 - 7 = 63. Half-way through the opening it is 4 * sqrt(0.75), about 3.46, and 66.5 mirrors
    // 3.5. Outside the arc range it is 0.
    for (const Case k :
         {Case{-1.0f, 0.0f}, Case{0.0f, 0.0f}, Case{3.5f, w * std::sqrt(0.75f)}, Case{7.0f, w}, Case{35.0f, w},
          Case{63.0f, w}, Case{66.5f, w * std::sqrt(0.75f)}, Case{70.0f, 0.0f}, Case{80.0f, 0.0f}}) {
        EXPECT_NEAR(c.widthAt(k.arc), k.width, 1e-5f) << k.arc;
    }
}

TEST(TerrainChasms, PointAtWalksTheSegmentsAndClampsAtTheEnds) {
    Chasm c = straightChasm(false);
    // The segments are now 20, 30 and 50 long. Arc 35 is thus 15 into the second one, at (60, 15).
    // The chasm never passes through setChasms, so pointAt has to work from the points and not
    // from a stored length.
    c.points[2] = {60.0f, 30.0f};  // second segment turns to +z
    glm::vec2 dir;
    glm::vec2 p = c.pointAt(10.0f, &dir);
    EXPECT_EQ(p, glm::vec2(50.0f, 0.0f));
    EXPECT_EQ(dir, glm::vec2(1.0f, 0.0f));
    p = c.pointAt(35.0f, &dir);
    EXPECT_EQ(p, glm::vec2(60.0f, 15.0f));
    EXPECT_EQ(dir, glm::vec2(0.0f, 1.0f));
    EXPECT_EQ(c.pointAt(-5.0f), glm::vec2(40.0f, 0.0f));
    p = c.pointAt(1000.0f, &dir);
    EXPECT_NEAR(p.x, 100.0f, 1e-4f) << "past the end: the last point";
    EXPECT_NEAR(p.y, 0.0f, 1e-4f);

    // With one point there is no segment to take a direction from, so the fallback is (1, 0), and
    // with none the position is the origin. The direction argument may be left out.
    Chasm one;
    one.points = {{3.0f, 4.0f}};
    p = one.pointAt(2.0f, &dir);
    EXPECT_EQ(p, glm::vec2(3.0f, 4.0f));
    EXPECT_EQ(dir, glm::vec2(1.0f, 0.0f));
    EXPECT_EQ(Chasm{}.pointAt(2.0f), glm::vec2(0.0f, 0.0f));
}

TEST(TerrainChasms, NearestPointHandlesShortAndDegeneratePolylines) {
    Chasm one;
    one.points = {{3.0f, 4.0f}};
    // Starting values that no query would produce show whether the outputs were touched. Callers
    // must check for the distance 1e9 before using them.
    float arc = -7.0f;
    glm::vec2 point{-7.0f, -7.0f};
    glm::vec2 dir{-7.0f, -7.0f};
    EXPECT_EQ(one.nearestPoint({0.0f, 0.0f}, arc, point, dir), 1e9f);
    EXPECT_EQ(arc, -7.0f) << "outputs left unwritten";

    Chasm dup;
    dup.points = {{10.0f, 0.0f}, {10.0f, 0.0f}, {20.0f, 0.0f}};
    const float d = dup.nearestPoint({15.0f, 3.0f}, arc, point, dir);
    EXPECT_FLOAT_EQ(d, 3.0f);
    // The arc is 0.001 for the doubled point plus 5 along the real segment.
    EXPECT_NEAR(arc, 5.001f, 1e-6f) << "a zero-length segment counts as 0.001 long";
    EXPECT_EQ(point, glm::vec2(15.0f, 0.0f));
    EXPECT_EQ(dir, glm::vec2(1.0f, 0.0f));
    // The query sits on the doubled point itself, where dividing by a segment length of zero would
    // give NaN.
    EXPECT_FALSE(std::isnan(dup.nearestPoint({10.0f, 0.0f}, arc, point, dir)));
}

TEST(TerrainChasms, CarvingGivesTheBedInTheMiddleAndLeavesTheRimAlone) {
    Terrain plain;
    plain.reset(555);
    // The copy is taken before the chasm is added, so any difference in height comes from the
    // carving alone.
    Terrain t = plain;
    std::vector<Chasm> list{straightChasm(false)};
    t.setChasms(std::move(list));

    // x from 50 to 90 is arc 10 to 50 of 60, clear of the narrowing ends, so the full half width
    // applies throughout.
    for (float x = 50.0f; x <= 90.0f; x += 2.5f) {
        const float h = t.height({x, 0.0f});
        EXPECT_GE(h, -26.0f) << x;
        EXPECT_LE(h, -22.0f) << x;
    }
    // Beyond half width + 1 from the centre line, and outside the grown box, nothing changes.
    for (const glm::vec2 p : {glm::vec2{70.0f, 5.01f}, glm::vec2{70.0f, -6.0f}, glm::vec2{55.0f, 9.0f},
                              glm::vec2{30.0f, 0.0f}, glm::vec2{110.0f, 0.0f}, glm::vec2{-70.0f, 0.0f}}) {
        EXPECT_EQ(t.height(p), plain.height(p)) << p.x << "," << p.y;
    }
    // The ends narrow to nothing: at the very end the ground is untouched.
    EXPECT_EQ(t.height({40.0f, 0.0f}), plain.height({40.0f, 0.0f}));
    EXPECT_EQ(t.height({100.0f, 0.0f}), plain.height({100.0f, 0.0f}));
    // Near an end the carved strip is narrower than in the middle.
    EXPECT_EQ(t.height({42.0f, 4.5f}), plain.height({42.0f, 4.5f}));
    // At arc 30 the half width is the full 4, so a point 2 from the centre line is deep in the
    // cut. At arc 2, by contrast, 4.5 from the line is already beyond the narrower strip.
    EXPECT_LT(t.height({70.0f, 2.0f}), plain.height({70.0f, 2.0f}) - 5.0f);
}

TEST(TerrainChasms, BridgeDeckSpansTheChasmAndDropsUnderDeck) {
    Terrain t;
    t.reset(2024);
    std::vector<Chasm> list{straightChasm(true)};
    t.setChasms(std::move(list));
    const Bridge& b = t.chasms[0].bridges[0];
    // The bridge runs along +z, so its start is the end at z = -6.4. Both ends rest on the
    // uncarved relief and not on the chasm bed.
    EXPECT_EQ(b.startHeight, t.baseRelief({70.0f, -6.4f}));
    EXPECT_EQ(b.endHeight, t.baseRelief({70.0f, 6.4f}));

    for (const glm::vec2 p : {glm::vec2{70.0f, 0.5f}, glm::vec2{71.75f, -1.0f}, glm::vec2{68.3f, 2.0f}}) {
        // This turns z from -6.4..6.4 into a fraction 0..1 along the deck; z = 2 gives (0.3125 +
        // 1) / 2, about 0.656. The deck is a straight slope between the two end heights.
        const float u = (p.y / 6.4f + 1.0f) * 0.5f;
        const float deck = b.startHeight + (b.endHeight - b.startHeight) * u;
        EXPECT_NEAR(t.height(p), deck, 1e-4f) << p.x << "," << p.y;
        EXPECT_NEAR(t.height(p, true), deck - 0.35f, 1e-4f) << p.x << "," << p.y;
    }
    // Beside the deck the chasm is open again.
    EXPECT_LT(t.height({73.0f, 0.0f}), -21.0f);
    EXPECT_EQ(t.height({73.0f, 0.0f}, true), t.height({73.0f, 0.0f}));

    const Chasm& c = t.chasms[0];
    EXPECT_EQ(c.bridgeAt({70.0f, 0.0f}, 0.0f), 0);
    // The deck reaches 6.4 + 2 = 8.4 lengthwise, so 8 is on it and 8.5 below is not.
    EXPECT_EQ(c.bridgeAt({71.5f, 8.0f}, 0.0f), 0) << "the ends reach 2 past the half length";
    // The usable half width is 1.7 - 0.5 = 1.2, less than the offset of 1.5. The result -1 means
    // no bridge, otherwise it is an index into bridges.
    EXPECT_EQ(c.bridgeAt({71.5f, 0.0f}, 0.5f), -1) << "a margin narrows the deck";
    EXPECT_EQ(c.bridgeAt({70.0f, 8.5f}, 0.0f), -1);
    EXPECT_EQ(straightChasm(false).bridgeAt({70.0f, 0.0f}, 0.0f), -1);
}

TEST(TerrainChasms, ReapplyingTheOwnListSeesTheHills) {
    Terrain t;
    t.reset(8);
    std::vector<Chasm> list{straightChasm(true)};
    t.setChasms(std::move(list));
    // The hill is centred on the bridge's far end. Bridge heights are worked out in setChasms, so
    // after a change of hills the chasms have to be applied again for the deck to follow.
    t.setHills({{70.0f, 6.4f, 3.0f, 2.0f, 0.0f}});
    const std::uint32_t before = t.version;
    t.setChasms(std::move(t.chasms));  // moving the record's own list onto itself keeps it
    ASSERT_EQ(t.chasms.size(), 1u);
    ASSERT_EQ(t.chasms[0].points.size(), 4u);
    EXPECT_EQ(t.version, before + 1);
    EXPECT_NEAR(t.chasms[0].bridges[0].endHeight, t.hills[0].plateau, 1e-5f);
    // The near end is 12.8 from the hill, beyond its reach of 3 + 5 = 8, so it still rests on the
    // plain relief.
    EXPECT_EQ(t.chasms[0].bridges[0].startHeight, t.baseRelief({70.0f, -6.4f}));
}

TEST(TerrainChasms, NearestChasmPrefersTheNearerEdgeWithinTheMargin) {
    Terrain t;
    Chasm wide = straightChasm(false);
    Chasm narrow = straightChasm(false);
    narrow.maxHalfWidth = 1.0f;
    // The y of a 2D point is the world's z. The narrow chasm now covers z from 7 to 9 and the wide
    // one -4 to 4, leaving a gap of 3.
    for (glm::vec2& q : narrow.points) q.y = 8.0f;
    std::vector<Chasm> list{wide, narrow};
    t.setChasms(std::move(list));

    ChasmHit hit = t.nearestChasm({70.0f, 0.0f}, 0.0f);
    EXPECT_EQ(hit.chasm, 0);
    EXPECT_EQ(hit.distance, 0.0f);
    EXPECT_EQ(hit.halfWidth, 4.0f);
    EXPECT_EQ(hit.arc, 30.0f);
    EXPECT_EQ(hit.point, glm::vec2(70.0f, 0.0f));
    EXPECT_EQ(hit.dir, glm::vec2(1.0f, 0.0f));

    // 4.5 from the wide one (0.5 past its edge), 3.5 from the narrow one (2.5 past its edge).
    hit = t.nearestChasm({70.0f, 4.5f}, 3.0f);
    EXPECT_EQ(hit.chasm, 0);
    // 6.5 from the wide one (2.5 past), 1.5 from the narrow one (0.5 past).
    hit = t.nearestChasm({70.0f, 6.5f}, 3.0f);
    EXPECT_EQ(hit.chasm, 1);
    EXPECT_FLOAT_EQ(hit.distance, 1.5f);

    hit = t.nearestChasm({70.0f, -5.0f}, 0.5f);
    EXPECT_EQ(hit.chasm, -1) << "1 past the edge is beyond a margin of 0.5";
    // A miss is marked by index -1 together with a huge distance, and the direction stays a valid
    // unit vector.
    EXPECT_EQ(hit.distance, 1e9f);
    EXPECT_EQ(hit.dir, glm::vec2(1.0f, 0.0f));
    // The margin is inclusive: exactly 1 past the edge counts with a margin of 1.
    EXPECT_EQ(t.nearestChasm({70.0f, -5.0f}, 1.0f).chasm, 0);
    EXPECT_EQ(Terrain{}.nearestChasm({70.0f, 0.0f}, 5.0f).chasm, -1);
}

TEST(TerrainCaves, SetCaveAreasComputesLengthsAndGrownBoxes) {
    Terrain t;
    std::vector<CaveArea> list{smallCave()};
    t.setCaveAreas(std::move(list));
    const CaveArea& a = t.caveAreas[0];
    EXPECT_EQ(a.tunnels[0].length, 40.0f);
    // Each side is the outermost chamber edge plus 4. That extra strip takes in the ground just
    // outside the walls, where the floor falls away.
    EXPECT_EQ(a.minX, 3505.0f - 8.0f - 4.0f);
    EXPECT_EQ(a.maxX, 3545.0f + 6.0f + 4.0f);
    EXPECT_EQ(a.minZ, -8.0f - 4.0f);
    EXPECT_EQ(a.maxZ, 8.0f + 4.0f);
}

TEST(TerrainCaves, CaveZoneFloorIsZeroInsideAndFallsToMinus26Outside) {
    Terrain plain;
    plain.reset(71);
    Terrain t = plain;
    std::vector<CaveArea> list{smallCave()};
    t.setCaveAreas(std::move(list));

    struct Case {
        glm::vec2 p;
        float height;
    };
    // The tunnel is 2.5 half wide at x = 3525, so z = 3.3 is 0.8 outside it and 5.2 is 2.7
    // outside.
    for (const Case c : {Case{{3500.5f, 0.0f}, 0.0f},      // inside the entrance chamber
                         Case{{3525.0f, 1.9f}, 0.0f},      // in the tunnel
                         Case{{3525.0f, 3.3f}, 0.0f},      // 0.8 outside the tunnel: still floor
                         Case{{3525.0f, 5.2f}, -26.0f},    // 2.7 outside: the bottom
                         Case{{3525.0f, 20.0f}, -26.0f},   // inside the grown box, far from all
                         Case{{3500.5f, 200.0f}, -26.0f},  // outside every box
                         Case{{9000.0f, 0.0f}, -26.0f}}) {
        EXPECT_EQ(t.height(c.p), c.height) << c.p.x << "," << c.p.y;
    }
    // 4.25 - 2.5 = 1.75 outside the wall lies on the slope between the floor and the bottom.
    const float mid = t.height({3525.0f, 4.25f});
    EXPECT_LT(mid, 0.0f);
    EXPECT_GT(mid, -26.0f);
    // West of the zone, and without caves, it is the ordinary ground.
    EXPECT_EQ(t.height({3500.0f, 0.0f}), plain.height({3500.0f, 0.0f}));
    // The ground east of x = 3500 changes only when there are cave areas. With them the zone's
    // border decides and not the box: x = 3500 is inside the grown box, which starts at 3493, and
    // is still ordinary ground.
    EXPECT_EQ(plain.height({3505.0f, 0.0f}), plain.baseRelief({3505.0f, 0.0f}));
}

TEST(TerrainCaves, NearestCaveFeatureReportsTheClosestChamberOrTunnel) {
    Terrain t;
    EXPECT_EQ(t.nearestCaveFeature({3505.0f, 0.0f}).area, -1);
    std::vector<CaveArea> list{smallCave(), smallCave()};
    // Chambers and tunnel points have to be shifted together, and before setCaveAreas, which
    // derives the boxes from them.
    for (CaveChamber& c : list[1].chambers) c.z += 100.0f;
    for (glm::vec2& q : list[1].tunnels[0].points) q.y += 100.0f;
    t.setCaveAreas(std::move(list));

    CaveHit hit = t.nearestCaveFeature({3506.0f, 1.0f});
    EXPECT_EQ(hit.area, 0);
    EXPECT_EQ(hit.chamber, 0);
    EXPECT_EQ(hit.tunnel, -1);
    // The distance is measured to the wall and is negative inside: about 1.41 - 8 = -6.59. The
    // tunnel also contains this point, but only by about 1, so the chamber wins.
    EXPECT_FLOAT_EQ(hit.signedDistance, std::sqrt(2.0f) - 8.0f);
    EXPECT_EQ(hit.point, glm::vec2(3505.0f, 0.0f));
    EXPECT_EQ(hit.radius, 8.0f);

    hit = t.nearestCaveFeature({3530.0f, 104.0f});
    EXPECT_EQ(hit.area, 1);
    EXPECT_EQ(hit.tunnel, 0);
    EXPECT_EQ(hit.chamber, -1);
    EXPECT_FLOAT_EQ(hit.arc, 25.0f);
    // x = 3530 is 5 of 20 units into the second segment, so the half width is 2.5 + 0.25 * 0.5 =
    // 2.625. The point is 4 from the centre line, hence 1.375 outside the wall.
    EXPECT_FLOAT_EQ(hit.radius, 2.625f);
    EXPECT_FLOAT_EQ(hit.signedDistance, 4.0f - 2.625f);
    EXPECT_EQ(hit.point, glm::vec2(3530.0f, 100.0f));

    // The first box ends at z = 12 and the second starts at 88, so no feature is considered at z =
    // 50, however near the closest one is.
    EXPECT_EQ(t.nearestCaveFeature({3525.0f, 50.0f}).area, -1) << "outside both grown boxes";
}

TEST(TerrainCaves, TunnelPointAtInterpolatesPointAndWidth) {
    CaveTunnel tn = smallCave().tunnels[0];
    float w = 0.0f;
    EXPECT_EQ(tn.pointAt(5.0f, &w), glm::vec2(3510.0f, 0.0f));
    // A quarter of the first segment: 2 + 0.25 * 0.5 = 2.125.
    EXPECT_FLOAT_EQ(w, 2.125f);
    EXPECT_EQ(tn.pointAt(30.0f, &w), glm::vec2(3535.0f, 0.0f));
    EXPECT_FLOAT_EQ(w, 2.75f);
    EXPECT_EQ(tn.pointAt(99.0f, &w), glm::vec2(3545.0f, 0.0f));
    EXPECT_EQ(w, 3.0f);
    EXPECT_EQ(tn.pointAt(-3.0f), glm::vec2(3505.0f, 0.0f));

    // An empty tunnel still writes a usable half width of 2 instead of leaving the caller's
    // variable as it was.
    CaveTunnel none;
    EXPECT_EQ(none.pointAt(1.0f, &w), glm::vec2(0.0f, 0.0f));
    EXPECT_EQ(w, 2.0f);
    none.points = {{1.0f, 2.0f}};
    none.widths = {1.5f};
    EXPECT_EQ(none.pointAt(1.0f, &w), glm::vec2(1.0f, 2.0f));
    EXPECT_EQ(w, 1.5f);

    // A width list that falls short repeats its last width instead of reading past its end.
    CaveTunnel shortWidths = smallCave().tunnels[0];
    shortWidths.widths = {2.0f};
    EXPECT_EQ(shortWidths.pointAt(30.0f, &w), glm::vec2(3535.0f, 0.0f));
    EXPECT_EQ(w, 2.0f);
}

TEST(TerrainCoast, RimRisesOutsideTheMainCoastOnly) {
    Terrain t;
    t.reset(77);
    t.mainRadius = 210.0f;
    for (int k = 0; k < 16; ++k) {
        const float a = static_cast<float>(k) * 0.3926991f;
        const glm::vec2 dir{std::cos(a), std::sin(a)};
        const float coast = t.mainCoastRadius(dir);
        // For a radius of 210 the coast wanders between 192.3 and 227.7.
        EXPECT_GE(coast, 0.93f * 210.0f - 3.0f);
        EXPECT_LE(coast, 1.07f * 210.0f + 3.0f);
        // Depth is the coast radius towards the point minus its distance from the origin, positive
        // on land. Both calls get the same point, so the coast noise is the same on both sides.
        EXPECT_NEAR(t.mainIslandDepth(dir * 100.0f), t.mainCoastRadius(dir * 100.0f) - 100.0f, 1e-4f);

        const glm::vec2 inland = dir * (coast - 10.0f);
        EXPECT_EQ(t.height(inland), t.baseRelief(inland)) << "6 or more inside: no rim";
        const glm::vec2 far = dir * (coast + 40.0f);
        const float rim = t.height(far) - t.baseRelief(far);
        // Well out at sea the rim is 34 above the base relief, give or take 3.5; the extra 0.001
        // allows for the subtraction of two rounded heights.
        EXPECT_GE(rim, 34.0f - 3.5f - 1e-3f);
        EXPECT_LE(rim, 34.0f + 3.5f + 1e-3f);
    }
    // The flat flags keep the rim and drop everything else.
    t.flat = 1;
    EXPECT_EQ(t.height({10.0f, 20.0f}), 0.0f);
    // x = 400 is far past the largest coast radius of 227.7, so the full rim stands there although
    // the interior is flat.
    EXPECT_GT(t.height({400.0f, 0.0f}), 30.0f);
    t.flat = 0;
    t.flatAll = 1;
    EXPECT_EQ(t.height({10.0f, 20.0f}), 0.0f);

    // A radius of 100000 or more switches the coast off, island mode included.
    Terrain endless;
    endless.islandMode = 1;
    // The limit itself already counts as endless, so exactly 100000 is used.
    endless.mainRadius = 100000.0f;
    EXPECT_EQ(endless.height({400.0f, 0.0f}), endless.baseRelief({400.0f, 0.0f}));
}

TEST(TerrainCoast, NormalIsUnitAndLeansAwayFromRisingGround) {
    Terrain t;
    t.reset(5);
    t.mainRadius = 210.0f;
    // Flat ground leaves the rim as the only slope, so the normal at the origin is exactly
    // vertical and the lean near the coast comes from the rim alone.
    t.flat = 1;
    const glm::vec3 up = t.normal({0.0f, 0.0f});
    EXPECT_EQ(up.x, 0.0f);
    EXPECT_EQ(up.z, 0.0f);
    EXPECT_NEAR(up.y, 1.0f, 1e-6f);
    for (int k = 0; k < 8; ++k) {
        const float a = static_cast<float>(k) * 0.785398f;
        const glm::vec2 dir{std::cos(a), std::sin(a)};
        const glm::vec2 p = dir * (t.mainCoastRadius(dir) - 1.5f);  // on the rising rim
        const glm::vec3 n = t.normal(p);
        EXPECT_NEAR(n.x * n.x + n.y * n.y + n.z * n.z, 1.0f, 1e-5f);
        // dir.y holds the z part, so this is the dot product of the horizontal normal with the
        // outward direction.
        EXPECT_LT(n.x * dir.x + n.z * dir.y, -0.2f) << "the rim rises outward, so the normal leans inward";
    }
}

// For a radius of 15 the coast lies between 12.8 and 16.9, and the cheap estimate takes over
// beyond 1.3 * 15 + 8 = 27.5. At distance 28 it gives 16.9 - 28 = -11.1. It uses the largest
// possible coast, so it never puts a point farther out to sea than the exact value would.
TEST(TerrainIsles, DepthsAndTheCheapFarEstimate) {
    Terrain t = townTerrain();
    const Isle& is = t.isles[2];
    const glm::vec2 c{is.x, is.z};
    for (int k = 0; k < 12; ++k) {
        const float a = static_cast<float>(k) * 0.5235988f;
        const glm::vec2 dir{std::cos(a), std::sin(a)};
        const float coast = t.isleCoastRadius(2, c + dir);
        EXPECT_GE(coast, 0.92f * 15.0f - 1.0f);
        EXPECT_LE(coast, 1.06f * 15.0f + 1.0f);
        EXPECT_NEAR(t.isleDepth(2, c + dir * 5.0f), t.isleCoastRadius(2, c + dir * 5.0f) - 5.0f, 1e-4f);
        // Beyond 1.3 r + 8 no noise is evaluated.
        EXPECT_NEAR(t.isleDepth(2, c + dir * 28.0f), 1.06f * 15.0f + 1.0f - 28.0f, 1e-4f);
    }
    EXPECT_EQ(t.isleAt(c), 2);
    EXPECT_EQ(t.isleAt({0.0f, 0.0f}), -1);
    EXPECT_FLOAT_EQ(t.landDepth(c), t.isleDepth(2, c));
    EXPECT_EQ(t.isleDepth(7, c), -1e9f) << "an index past the list is never land";
    // A bad index gives a coast radius of 0 here and a hugely negative depth above, so callers get
    // "no land" instead of a read outside the list.
    EXPECT_EQ(t.isleCoastRadius(-1, c), 0.0f);
}

TEST(TerrainIsles, IsleAtGivesTheMainIslandATie) {
    Terrain t;
    t.mainRadius = 28.0f;
    const glm::vec2 p{0.0f, -100.0f};
    const float m = t.mainIslandDepth(p);  // about -74
    // A zero-radius isle far away reports 1 - distance; find a centre where that equals m exactly.
    t.isles.push_back({0.0f, 0.0f, 0.0f, 5.0f});
    // The isle's depth is 1 minus its distance, so the distance must be 1 - m, about 75, measured
    // along +z from the point. This puts the centre near z = -25.
    float cz = p.y + (1.0f - m);
    bool tied = false;
    for (int i = 0; i < 64 && !tied; ++i) {
        t.isles[0].z = cz;
        const float d = t.isleDepth(0, p);
        if (d == m) {
            tied = true;
        } else {
            // Rounding can miss the exact tie, so the centre moves one float at a time: farther
            // from the point when the isle is too deep, nearer when it is not deep enough.
            cz = std::nextafter(cz, d > m ? 1e9f : -1e9f);
        }
    }
    ASSERT_TRUE(tied);
    EXPECT_EQ(t.isleAt(p), -1);
    t.isles[0].z = cz - 0.001f;
    EXPECT_EQ(t.isleAt(p), 0) << "one step closer the isle wins";
    // Equal isles: the earlier one keeps the point.
    t.isles.push_back(t.isles[0]);
    // Both isles have the same depth, so a later one must be strictly deeper to replace an earlier
    // one.
    EXPECT_EQ(t.isleAt(p), 0);
}

TEST(TerrainIsles, IslandModeIsFlatOnTheIslesAndFalls90AtSea) {
    Terrain t = townTerrain();
    EXPECT_EQ(t.height({0.0f, 0.0f}), 0.0f);
    for (std::size_t i = 0; i < t.isles.size(); ++i) {
        const Isle& is = t.isles[i];
        // The offset is about 3.6 from the centre, well inside the smallest coast of 12.8, so the
        // isle's height applies without any blending.
        EXPECT_EQ(t.height({is.x + 3.0f, is.z - 2.0f}), is.height) << i;
    }
    int seen = 0;
    for (int iz = -30; iz <= 30; ++iz) {
        for (int ix = -30; ix <= 30; ++ix) {
            const glm::vec2 p{static_cast<float>(ix) * 5.0f, static_cast<float>(iz) * 5.0f};
            std::int32_t best = -1;
            float depth = t.mainIslandDepth(p);
            for (std::int32_t k = 0; k < 4; ++k) {
                // A plain search serves as the reference for isleAt and landDepth. It starts with
                // the main island and uses a strict comparison, so ties resolve the same way as in
                // the code under test.
                if (t.isleDepth(k, p) > depth) {
                    depth = t.isleDepth(k, p);
                    best = k;
                }
            }
            ASSERT_EQ(t.isleAt(p), best);
            ASSERT_EQ(t.landDepth(p), depth);
            // Land and the first 5 units off the coast are skipped, because the full fall is
            // expected only beyond them.
            if (depth > -5.0f) continue;
            const float base = best >= 0 ? t.isles[static_cast<std::size_t>(best)].height : 0.0f;
            const float h = t.height(p);
            // The fall is measured from the nearest isle's own height, so around the isle at 9 the
            // bottom is near -81 and not -90.
            ASSERT_GE(h, base - 90.0f - 0.25f) << p.x << "," << p.y;
            ASSERT_LE(h, base - 90.0f + 0.25f) << p.x << "," << p.y;
            ++seen;
        }
    }
    // The grid has 61 * 61 = 3721 points. The count makes sure the skip above did not leave the
    // height check almost unused.
    EXPECT_GT(seen, 2000);
    // Hills and chasms do not reach the island world.
    const float before = t.height({5.0f, 5.0f});
    t.setHills({{5.0f, 5.0f, 4.0f, 10.0f, 0.0f}});
    EXPECT_EQ(t.height({5.0f, 5.0f}), before);
}

TEST(TerrainConcurrency, ParallelReadersSeeTheSequentialBits) {
    Terrain t;
    t.reset(123456);
    t.mainRadius = 220.0f;
    std::vector<Chasm> ch{straightChasm(true)};
    t.setChasms(std::move(ch));
    std::vector<CaveArea> ca{smallCave()};
    t.setCaveAreas(std::move(ca));
    t.setHills({{70.0f, 6.4f, 3.0f, 2.0f, 0.0f}, {-30.0f, 50.0f, 6.0f, 0.0f, 0.0f}});

    constexpr int kSide = 64;
    const auto sample = [&](int i) {
        const float x = -250.0f + 500.0f * static_cast<float>(i % kSide) / kSide;
        const float z = -250.0f + 500.0f * static_cast<float>(i / kSide) / kSide;
        // One word per point mixes the height, the normal and the land depth. The odd multipliers
        // keep equal bit patterns in two of them from cancelling under xor.
        return bitsOf(t.height({x, z})) ^ (bitsOf(t.normal({x, z}).x) * 3u) ^ (bitsOf(t.landDepth({x, z})) * 7u);
    };
    std::vector<std::uint32_t> expected(kSide * kSide);
    for (int i = 0; i < kSide * kSide; ++i) expected[static_cast<std::size_t>(i)] = sample(i);

    // Every thread writes only to its own vector, sized in advance, so the results need no lock.
    // The terrain is only read while the threads run; calling a setter then would be a data race.
    std::vector<std::vector<std::uint32_t>> got(6, std::vector<std::uint32_t>(kSide * kSide));
    std::vector<std::thread> threads;
    for (int w = 0; w < 6; ++w) {
        threads.emplace_back([&, w] {
            for (int i = 0; i < kSide * kSide; ++i) {
                // The offset modulo 4096 still visits each index once, so every vector ends up
                // complete while the threads work on different places at the same time.
                const int k = (i + w * 677) % (kSide * kSide);  // each in its own order
                got[static_cast<std::size_t>(w)][static_cast<std::size_t>(k)] = sample(k);
            }
        });
    }
    // All threads must be joined before the comparison reads their results, and before the locals
    // they hold by reference go out of scope.
    for (std::thread& th : threads) th.join();
    for (int w = 0; w < 6; ++w) EXPECT_EQ(got[static_cast<std::size_t>(w)], expected) << w;
}

}  // namespace
