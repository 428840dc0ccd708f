/*
 * Checks a 2D point grid that hashes square cells into 4096 buckets and, for a query square,
 * passes point indices to a visitor. The answers are candidates rather than exact hits, so the
 * tests fix which indices come back and in what order: by ascending bucket, then by index. Data
 * flows from a point list through build into forEachNear, whose output query gathers into a
 * vector. Random clouds are compared with a separate brute-force model, while small hand-computed
 * tables cover rounding, shared buckets, broken coordinates and odd cell sizes. A build must come
 * before a query that expects points, and expectWellFormed checks the arrays which that build
 * leaves behind.
 */
#include "engine/math/spatial_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

using engine::SpatialGrid;
using glm::vec2;

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Holds a reference, so the indices reach the caller's vector and that vector must outlive the
// visitor.
struct Record {
    std::vector<int>& out;
    void operator()(int i) { out.push_back(i); }
};

// Returns the candidates in visit order, unsorted and with any repeats kept, because many tests
// compare the order itself.
std::vector<int> query(const SpatialGrid& grid, vec2 centre, float radius) {
    std::vector<int> out;
    Record rec{out};
    grid.forEachNear(centre, radius, rec);
    return out;
}

std::vector<int> indicesUpTo(int n) {
    std::vector<int> v(n);
    for (int i = 0; i < n; ++i) v[i] = i;
    return v;
}

// Reference model, written apart from the grid: a plain scan over all points. Valid for finite
// coordinates whose cells fit an int.
int modelBucket(long long cx, long long cy) {
    // Unsigned arithmetic makes negative cells wrap without undefined behaviour. Only the low 12
    // bits survive the modulo, so 64-bit products give the same bucket as 32-bit ones: cell (-1,
    // 0) gives 4096 - 1117 = 2979.
    const std::uint64_t h = (static_cast<std::uint64_t>(cy) * 159u) ^ (static_cast<std::uint64_t>(cx) * 1117u);
    return static_cast<int>(h % 4096u);
}

// Floor, not truncation, keeps -0.1 out of cell 0. Multiplying by the reciprocal can round
// differently from dividing, so swapping one for the other may move a border point to the next
// cell.
long long modelCell(float x, float inv) { return static_cast<long long>(std::floor(x * inv)); }

struct ModelAnswer {
    std::vector<int> order;
    bool visitsAll = false;
};

ModelAnswer modelQuery(const std::vector<vec2>& pts, float cellSize, vec2 c, float r) {
    const float inv = 1.0f / cellSize;
    const long long x0 = modelCell(c.x - r, inv), x1 = modelCell(c.x + r, inv);
    const long long y0 = modelCell(c.y - r, inv), y1 = modelCell(c.y + r, inv);
    ModelAnswer a;
    // Up to 64 cells the answer is limited to the touched buckets; from 65 on it is the whole
    // point list.
    a.visitsAll = (x1 - x0 + 1) * (y1 - y0 + 1) >= 65;
    // A set, because two cells of one square can hash to the same bucket.
    std::set<int> touched;
    if (!a.visitsAll)
        for (long long y = y0; y <= y1; ++y)
            for (long long x = x0; x <= x1; ++x) touched.insert(modelBucket(x, y));
    std::vector<std::pair<int, int>> hits;  // (bucket, index)
    for (int i = 0; i < static_cast<int>(pts.size()); ++i) {
        // Points are matched by bucket, not by cell, so a distant point that shares a bucket with
        // a covered cell belongs to the expected answer.
        const int b = modelBucket(modelCell(pts[i].x, inv), modelCell(pts[i].y, inv));
        if (a.visitsAll || touched.count(b)) hits.emplace_back(b, i);
    }
    // Pairs sort by bucket first and index second, which is the visit order the grid has to
    // reproduce.
    std::sort(hits.begin(), hits.end());
    for (const auto& h : hits) a.order.push_back(h.second);
    return a;
}

// Portable uniform float in [0, 1) from raw generator output.
float unit(std::mt19937& g) { return static_cast<float>(g() >> 8) * (1.0f / 16777216.0f); }

// Random points around the origin, a quarter of them placed exactly on cell borders.
std::vector<vec2> makeCloud(std::mt19937& g, int count, float extent, float cellSize) {
    std::vector<vec2> pts(count);
    for (auto& p : pts) {
        // A braced list is evaluated left to right, so x takes the first random number and y the
        // second, whatever the compiler.
        p = {(unit(g) * 2.0f - 1.0f) * extent, (unit(g) * 2.0f - 1.0f) * extent};
        // Snaps x down to its cell's lower border and leaves y alone: with a cell size of 2, x =
        // -0.3 becomes -2.
        if (g() % 4 == 0) p.x = std::floor(p.x / cellSize) * cellSize;
    }
    return pts;
}

// The grid's invariants: a counting sort of the point indices by bucket.
void expectWellFormed(const SpatialGrid& grid, int count) {
    // The sizes are asserted because the loops below index by them. A failed ASSERT leaves just
    // this helper; the calling test carries on.
    ASSERT_EQ(grid.cellStart.size(), 4097u);
    ASSERT_EQ(grid.items.size(), static_cast<std::size_t>(count));
    EXPECT_EQ(grid.cellStart[0], 0);
    EXPECT_EQ(grid.cellStart[4096], count);
    std::vector<int> seen(count, 0);
    for (int b = 0; b < 4096; ++b) {
        ASSERT_LE(grid.cellStart[b], grid.cellStart[b + 1]);
        // After a build each bucket's cursor rests on the start of the next bucket, as if it had
        // moved one slot for each point placed.
        EXPECT_EQ(grid.fillCursor[b], grid.cellStart[b + 1]);
        for (int k = grid.cellStart[b]; k < grid.cellStart[b + 1]; ++k) {
            const int i = grid.items[k];
            ASSERT_GE(i, 0);
            ASSERT_LT(i, count);
            ++seen[i];
            EXPECT_EQ(grid.pointBucket[i], b);
            // Strictly rising indices within a bucket make the visit order independent of where
            // the points lie inside their cells.
            if (k > grid.cellStart[b]) {
                EXPECT_LT(grid.items[k - 1], i);
            }
        }
    }
    // With exactly count slots, each index seen once means that items is a permutation: no point
    // is lost or stored twice.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), count);
}

TEST(SpatialGrid, MatchesBruteForceModelOnRandomClouds) {
    // Count how often each query path is taken, so that a change to the radii or extents cannot
    // quietly leave one of them untested.
    int perCellQueries = 0;
    int allPointQueries = 0;
    for (std::uint32_t seed : {1u, 7u, 20240611u}) {
        for (float cellSize : {2.0f, 0.5f, 3.7f}) {
            for (int count : {1, 40, 600}) {
                for (float extent : {6.0f, 60.0f}) {
                    // A fresh generator for each combination keeps its points and queries
                    // independent of the combinations run before it.
                    std::mt19937 g(seed);
                    const std::vector<vec2> pts = makeCloud(g, count, extent, cellSize);
                    SpatialGrid grid;
                    grid.build(pts.data(), static_cast<unsigned>(pts.size()), cellSize);
                    expectWellFormed(grid, count);

                    for (int q = 0; q < 60; ++q) {
                        vec2 c = {(unit(g) * 2.0f - 1.0f) * extent, (unit(g) * 2.0f - 1.0f) * extent};
                        if (q % 5 == 0) c = pts[g() % pts.size()];
                        // A radius of up to six cells gives squares from 1 to about 13 cells wide,
                        // which falls on both sides of the 64-cell limit. The special cases below
                        // may override it, the last match winning.
                        float r = unit(g) * cellSize * 6.0f;
                        if (q % 7 == 0) r = 0.0f;
                        if (q % 11 == 0)  // square edge exactly on a cell border
                            r = c.x - std::floor(c.x / cellSize) * cellSize;

                        const ModelAnswer want = modelQuery(pts, cellSize, c, r);
                        const std::vector<int> got = query(grid, c, r);
                        ASSERT_EQ(got, want.order) << "seed " << seed << " cell " << cellSize << " count " << count
                                                   << " centre " << c.x << "," << c.y << " r " << r;
                        (want.visitsAll ? allPointQueries : perCellQueries)++;

                        // The candidates never miss a point inside the square.
                        const std::set<int> gotSet(got.begin(), got.end());
                        // Compares coordinates directly, without cells or buckets, so it would
                        // also expose a mistake that the model and the grid had in common.
                        for (int i = 0; i < count; ++i) {
                            if (std::fabs(pts[i].x - c.x) <= r && std::fabs(pts[i].y - c.y) <= r) {
                                EXPECT_TRUE(gotSet.count(i)) << "missed point " << i;
                            }
                        }

                        int n = 0;
                        engine::CountCandidates counter{n};
                        grid.forEachNear(c, r, counter);
                        EXPECT_EQ(n, static_cast<int>(got.size()));
                    }
                }
            }
        }
    }
    // The loops make 3240 queries in total, so each path must get a fair share of them.
    EXPECT_GT(perCellQueries, 500);
    EXPECT_GT(allPointQueries, 500);
}

TEST(SpatialGrid, CellCoordFloorsAndSaturates) {
    // The pairs sit where conversions tend to slip: -0.1 would truncate to 0, 0.99999994 is the
    // last float below 1, and 8388607.5 is the last positive float with a fraction. 2147483520 is
    // the largest float that fits an int; beyond it results stick at the int limits, and NaN maps
    // to INT_MIN.
    const struct {
        float in;
        int want;
    } cases[] = {
        {-0.1f, -1},
        {-0.0f, 0},
        {0.0f, 0},
        {0.99999994f, 0},
        {1.0f, 1},
        {-1.0f, -1},
        {-1.0000001f, -2},
        {-2.5f, -3},
        {-1e-30f, -1},
        // Around 2^23, where the conversion without the library floor ends.
        {8388607.5f, 8388607},
        {-8388607.5f, -8388608},
        {8388608.0f, 8388608},
        {-8388608.0f, -8388608},
        {-8388609.0f, -8388609},
        {2147483520.0f, 2147483520},
        {-2147483648.0f, INT_MIN},
        {1e20f, INT_MAX},
        {-1e20f, INT_MIN},
        {kInf, INT_MAX},
        {-kInf, INT_MIN},
        {kNaN, INT_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(SpatialGrid::cellCoord(c.in), c.want) << c.in;
}

TEST(SpatialGrid, BucketOfWrapsThirtyTwoBitProducts) {
    // Worked case (-3, 7): 7 * 159 = 1113, and -3 * 1117 = -3351 is 745 modulo 4096; 1113 xor 745
    // = 1712. The rows with INT_MIN and INT_MAX have products far outside the int range.
    const struct {
        int cx, cy, want;
    } cases[] = {
        {0, 0, 0},
        {1, 0, 1117},
        {0, 1, 159},
        {-1, 0, 2979},
        {0, -1, 3937},
        {-1, -1, 1218},
        {1, 1, 1218},
        {4096, 0, 0},
        {-3, 7, 1712},
        {INT_MAX, INT_MIN, 2979},
        {INT_MIN, INT_MIN, 0},
        {INT_MAX, INT_MAX, 1218},
    };
    for (const auto& c : cases) EXPECT_EQ(SpatialGrid::bucketOf(c.cx, c.cy), c.want) << c.cx << "," << c.cy;
}

// Radius 1 around (0.5, 0.5) with 2 m cells covers cells -1..0 on both axes: buckets 0, 1218,
// 2979 and 3937. Cell (1, 1) is far away but shares bucket 1218 with (-1, -1).
TEST(SpatialGrid, GoldenVisitOrderAscendingBucketThenIndex) {
    const std::vector<vec2> pts = {
        {2.5f, 0.5f},    // 0: cell (1, 0), bucket 1117, outside
        {-0.5f, -0.5f},  // 1: cell (-1, -1), bucket 1218
        {0.5f, 0.5f},    // 2: cell (0, 0), bucket 0
        {-0.5f, 0.5f},   // 3: cell (-1, 0), bucket 2979
        {1.0f, 1.9f},    // 4: cell (0, 0), bucket 0
        {0.5f, -0.1f},   // 5: cell (0, -1), bucket 3937
        {-1.9f, -1.9f},  // 6: cell (-1, -1), bucket 1218
        {2.5f, 2.5f},    // 7: cell (1, 1), bucket 1218 too
    };
    SpatialGrid grid;
    grid.build(pts.data(), static_cast<unsigned>(pts.size()), 2.0f);
    // Point 7 is about 2.8 away yet is visited, since its bucket is; point 0 is nearer, but bucket
    // 1117 is not touched.
    EXPECT_EQ(query(grid, {0.5f, 0.5f}, 1.0f), (std::vector<int>{2, 4, 1, 6, 7, 3, 5}));

    // The visitor's own distance test is what rejects the far candidates.
    int within = 0;
    // The comparison is strict, so point 3, at a distance of exactly 1, is not counted.
    auto nearOnly = [&](int i) {
        const vec2 d = pts[i] - vec2(0.5f, 0.5f);
        if (d.x * d.x + d.y * d.y < 1.0f) ++within;
    };
    grid.forEachNear(vec2(0.5f, 0.5f), 1.0f, nearOnly);
    EXPECT_EQ(within, 2);  // points 2 and 5
}

TEST(SpatialGrid, EmptyGridCallsNoVisitor) {
    SpatialGrid neverBuilt;
    SpatialGrid builtEmpty;
    builtEmpty.build(nullptr, 0, 2.0f);
    // Goes from one point to none, so the index stored by the first build must not show up in
    // later queries.
    SpatialGrid shrunk;
    const vec2 one{1.0f, 1.0f};
    shrunk.build(&one, 1, 2.0f);
    shrunk.build(&one, 0, 2.0f);
    for (const SpatialGrid* g : {&neverBuilt, &builtEmpty, &shrunk})
        for (float r : {0.0f, 1.0f, 1e30f, kInf, kNaN}) EXPECT_TRUE(query(*g, {0.0f, 0.0f}, r).empty()) << r;
}

TEST(SpatialGrid, FloorPicksCellsForNegativesBordersAndRadiusZero) {
    const std::vector<vec2> pts = {
        {2.0f, 0.0f},        // 0: on the border, cell (1, 0), bucket 1117
        {1.9999999f, 0.0f},  // 1: cell (0, 0), bucket 0
        {-0.1f, 0.5f},       // 2: cell (-1, 0), bucket 2979, not cell 0
    };
    SpatialGrid grid;
    grid.build(pts.data(), static_cast<unsigned>(pts.size()), 2.0f);
    // The want lists hold whole cells, not exact hits: around (0.5, 0.5) with radius 0.3, point 1
    // is returned although its x is almost 2.
    const struct {
        vec2 centre;
        float r;
        std::vector<int> want;
    } cases[] = {
        {{2.0f, 0.0f}, 0.0f, {0}},      {{1.9999999f, 0.0f}, 0.0f, {1}},
        {{1.0f, 0.0f}, 1.0f, {1, 0}},  // both cells; bucket 0 comes before bucket 1117
        {{-0.5f, 0.5f}, 0.3f, {2}},     {{0.5f, 0.5f}, 0.3f, {1}},
        {{-0.0f, 0.5f}, 0.0f, {1}},  // -0 is cell 0
        {{-0.0f, 0.5f}, 0.05f, {1, 2}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(query(grid, c.centre, c.r), c.want) << c.centre.x << "," << c.centre.y << " r " << c.r;
}

// A square never covers exactly 65 cells (its cell counts per axis differ by at most one),
// so the edge is 8 x 8 = 64 against 8 x 9 = 72.
TEST(SpatialGrid, SixtyFourCellsStayPerCellLargerSquaresVisitAll) {
    // One point at the centre of each cell from (0, 0) to (9, 9), so the number of points returned
    // tells how many cells were visited.
    std::vector<vec2> pts;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) pts.push_back({x * 2.0f + 1.0f, y * 2.0f + 1.0f});
    pts.push_back({1000.5f, 1000.5f});  // cell (500, 500), bucket 808
    const int far = static_cast<int>(pts.size()) - 1;
    SpatialGrid grid;
    grid.build(pts.data(), static_cast<unsigned>(pts.size()), 2.0f);
    // Precondition for the check on far: if its bucket matched one of these 64, the per-cell query
    // would return it too.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_NE(SpatialGrid::bucketOf(x, y), SpatialGrid::bucketOf(500, 500));

    const std::vector<int> grid64 = query(grid, {8.0f, 8.0f}, 7.9f);  // cells 0..7 x 0..7
    EXPECT_EQ(grid64.size(), 64u);
    EXPECT_EQ(std::count(grid64.begin(), grid64.end(), far), 0);

    // From 9 - 7.9 = 1.1 to 16.9 is cells 0 to 8, nine on that axis. Comparing with items checks
    // the order as well as the completeness.
    for (const vec2 c : {vec2(8.0f, 9.0f), vec2(9.0f, 8.0f)})  // 8 x 9 cells
        EXPECT_EQ(query(grid, c, 7.9f), grid.items);
    // The upper edge, 16, lies on a border and already counts as cell 8.
    EXPECT_EQ(query(grid, {8.0f, 8.0f}, 8.0f), grid.items);  // 9 x 9
    // Radius 9 spans ten cells per axis at each of these centres, so even points far from the
    // square are returned.
    for (const vec2 c : {vec2(0.0f, 0.0f), vec2(-13.3f, 7.1f), vec2(1000.5f, 1000.5f)})
        EXPECT_EQ(query(grid, c, 9.0f), grid.items);
}

// Cells (-1, -1) and (1, 1) share a bucket, as do (1, -1) and (-1, 1); one query over all four
// visits each of their points once. Cell (4096, 0) shares bucket 0 with (0, 0).
TEST(SpatialGrid, SharedBucketsVisitTheirPointsOnce) {
    const std::vector<vec2> pts = {{-0.5f, -0.5f}, {1.5f, 1.5f}, {1.5f, -0.5f},
                                   {-0.5f, 1.5f},  {0.5f, 0.5f}, {4096.5f, 0.5f}};
    SpatialGrid grid;
    grid.build(pts.data(), static_cast<unsigned>(pts.size()), 1.0f);
    // Sorted because only completeness matters here; an index visited twice would make the list
    // longer than six.
    std::vector<int> got = query(grid, {0.5f, 0.5f}, 1.2f);  // cells -1..1 x -1..1
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, indicesUpTo(6));

    // One cell is covered, but its bucket also holds the point 4096 cells away; the next query
    // shows the same from the other side.
    EXPECT_EQ(query(grid, {0.5f, 0.5f}, 0.2f), (std::vector<int>{4, 5}));
    EXPECT_EQ(query(grid, {4096.5f, 0.5f}, 0.2f), (std::vector<int>{4, 5}));
}

TEST(SpatialGrid, BrokenInputsStayDefined) {
    std::mt19937 g(99);
    std::vector<vec2> pts = makeCloud(g, 200, 30.0f, 2.0f);
    // Copied before the damage, since the model can only convert finite coordinates.
    const std::vector<vec2> finite = pts;
    pts[3] = {kNaN, 1.0f};
    pts[50] = {1e20f, 1e20f};
    pts[51] = {-kInf, 2.0f};
    pts[52] = {5.0f, kInf};
    SpatialGrid grid;
    grid.build(pts.data(), static_cast<unsigned>(pts.size()), 2.0f);
    expectWellFormed(grid, 200);

    // Queries far from the broken points agree with the model over the finite points.
    for (const vec2 c : {vec2(3.0f, -4.0f), vec2(-20.0f, 11.5f)}) {
        std::vector<int> got = query(grid, c, 2.5f);
        std::vector<int> want = modelQuery(finite, 2.0f, c, 2.5f).order;
        // Removed from both lists: a broken point may share a bucket with a covered cell, and its
        // original position may lie in the square the model scans.
        for (int broken : {3, 50, 51, 52}) {
            got.erase(std::remove(got.begin(), got.end(), broken), got.end());
            want.erase(std::remove(want.begin(), want.end(), broken), want.end());
        }
        EXPECT_EQ(got, want);
    }
    // Point and query both saturate to the same cell, so the point is still found, and once only.
    const std::vector<int> huge = query(grid, {1e20f, 1e20f}, 1.0f);
    EXPECT_EQ(std::count(huge.begin(), huge.end(), 50), 1);

    // The corner cells saturate at INT_MIN and INT_MAX, a span of 2^32 cells per axis that no int
    // can hold; the result must still be the complete list.
    EXPECT_EQ(query(grid, {0.0f, 0.0f}, 1e30f), grid.items);
    EXPECT_EQ(query(grid, {0.0f, 0.0f}, kInf), grid.items);
    // With -20 the cells run from 10 down to -10, a width of -19 per axis. The product, 361, is
    // positive and above 64, so the cell count alone would not reveal the inversion.
    for (float r : {-3.0f, -20.0f})  // inverted square, also one spanning "more than 64" cells
        EXPECT_TRUE(query(grid, {0.0f, 0.0f}, r).empty()) << r;
    const std::vector<int> nanQuery = query(grid, {kNaN, 0.0f}, 1.0f);
    // No particular answer is required for a NaN centre; the query just has to finish without
    // visiting more entries than there are points.
    EXPECT_LE(nanQuery.size(), 200u);
}

TEST(SpatialGrid, UnusableCellSizeKeepsEveryPointACandidate) {
    std::mt19937 g(5);
    const std::vector<vec2> pts = makeCloud(g, 100, 40.0f, 2.0f);
    // Zero and 1e-45 both have an infinite reciprocal, the latter because the quotient exceeds the
    // float range.
    for (float cellSize : {0.0f, -2.0f, kNaN, 1e-45f}) {
        SpatialGrid grid;
        grid.build(pts.data(), static_cast<unsigned>(pts.size()), cellSize);
        expectWellFormed(grid, 100);
        // The centres lie far apart and the radius is small, yet each query must return the full
        // list in plain index order, as when a single bucket holds it.
        for (const vec2 c : {vec2(0.0f, 0.0f), vec2(-35.0f, 12.0f), pts[17]})
            EXPECT_EQ(query(grid, c, 0.5f), indicesUpTo(100)) << cellSize;
    }
}

TEST(SpatialGrid, RebuildKeepsStorageOnceCountHasPeaked) {
    std::mt19937 g(3);
    const std::vector<vec2> pts = makeCloud(g, 5000, 80.0f, 2.0f);
    SpatialGrid grid;
    grid.build(pts.data(), 5000, 2.0f);
    // Taken after the largest build; a later change of address would mean that a vector had
    // allocated again.
    const int* storage[] = {grid.cellStart.data(), grid.items.data(), grid.pointBucket.data(), grid.fillCursor.data()};
    // Shrinks to nothing before growing back to the peak, so storage released on the way down
    // would be noticed.
    for (unsigned count : {100u, 0u, 4999u, 5000u}) {
        grid.build(pts.data(), count, 2.0f);
        expectWellFormed(grid, static_cast<int>(count));
        const int* now[] = {grid.cellStart.data(), grid.items.data(), grid.pointBucket.data(), grid.fillCursor.data()};
        for (int k = 0; k < 4; ++k) EXPECT_EQ(now[k], storage[k]) << "vector " << k << " after " << count;
    }
}

}  // namespace
