#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

// Uniform grid of square cells folded into 4096 hash buckets, stored as a counting sort.
// A query hands the visitor every point of every bucket its square touches, in a fixed
// order (ascending bucket, then ascending point index): the simulation depends on that order.
// The grid does no distance test; far points that share a bucket reach the visitor too.
struct SpatialGrid {
    static constexpr int kBucketCount = 4096;
    // Larger query squares walk every point instead of gathering and sorting buckets.
    static constexpr int kMaxQueryCells = 64;

    float invCellSize = 1.0f;      // 1 / cell size of the last build
    std::vector<int> cellStart;    // kBucketCount + 1 prefix sums after a build
    std::vector<int> items;        // point indices grouped by bucket, ascending within a bucket
    std::vector<int> pointBucket;  // build scratch: bucket of each point
    std::vector<int> fillCursor;   // build scratch: next free slot per bucket

    // Reads points[0..count) during the call only; point i is known by index i afterwards.
    // The vectors keep their capacity, so rebuilding allocates nothing once the count has peaked.
    void build(const glm::vec2* points, unsigned count, float cellSize);

    // Calls visitor(int index) for each candidate near the square centre ± radius.
    template <class V>
    void forEachNear(glm::vec2 centre, float radius, V& visitor) const;

    // floor() of an already scaled coordinate as a cell number. Out-of-range values saturate
    // and NaN gives the lowest cell, so a broken position cannot make the conversion undefined.
    static int cellCoord(float scaled) noexcept {
        // Below 2^23 in size the truncation converts exactly, and the floor is it or one less:
        // no library call for the usual coordinates (NaN fails the test).
        if (scaled > -8388608.0f && scaled < 8388608.0f) {
            const int t = static_cast<int>(scaled);
            return t - static_cast<int>(scaled < static_cast<float>(t));  // no branch to mispredict
        }
        const float f = std::floor(scaled);
        if (f >= 2147483648.0f) return INT32_MAX;
        if (f >= -2147483648.0f) return static_cast<int>(f);
        return INT32_MIN;
    }

    // Products wrap in 32 bits; only the low 12 bits survive.
    static int bucketOf(int cx, int cy) noexcept {
        const std::uint32_t h = (static_cast<std::uint32_t>(cy) * 159u) ^ (static_cast<std::uint32_t>(cx) * 1117u);
        return static_cast<int>(h & 0xFFFu);
    }
};

// The counting visitor: one per candidate, no distance test.
struct CountCandidates {
    int& count;
    void operator()(int) { ++count; }
};

template <class V>
void SpatialGrid::forEachNear(glm::vec2 centre, float radius, V& visitor) const {
    if (items.empty()) return;
    // Subtract or add first, then scale, each in float.
    const int cx0 = cellCoord((centre.x - radius) * invCellSize);
    const int cx1 = cellCoord((centre.x + radius) * invCellSize);
    const int cy0 = cellCoord((centre.y - radius) * invCellSize);
    const int cy1 = cellCoord((centre.y + radius) * invCellSize);
    const std::int64_t cols = static_cast<std::int64_t>(cx1) - cx0 + 1;
    const std::int64_t rows = static_cast<std::int64_t>(cy1) - cy0 + 1;
    if (cols <= 0 || rows <= 0)  // negative radius: the square is empty
        return;

    // Index loops rather than iterators: a visitor may not rebuild the grid, but if one
    // does, the walk stays inside the vectors.
    if (cols > kMaxQueryCells || rows > kMaxQueryCells || cols * rows > kMaxQueryCells) {
        for (std::size_t k = 0; k < items.size(); ++k) visitor(items[k]);
        return;
    }

    // Sorted insertion with duplicates dropped: the same list as sort + unique.
    int buckets[kMaxQueryCells];
    int n = 0;
    for (std::int64_t j = 0; j < rows; ++j) {
        const int cy = static_cast<int>(static_cast<std::uint32_t>(cy0) + static_cast<std::uint32_t>(j));
        for (std::int64_t i = 0; i < cols; ++i) {
            const int cx = static_cast<int>(static_cast<std::uint32_t>(cx0) + static_cast<std::uint32_t>(i));
            const int b = bucketOf(cx, cy);
            int pos = n;
            while (pos > 0 && buckets[pos - 1] > b) --pos;
            if (pos > 0 && buckets[pos - 1] == b) continue;
            for (int m = n; m > pos; --m) buckets[m] = buckets[m - 1];
            buckets[pos] = b;
            ++n;
        }
    }
    for (int q = 0; q < n; ++q) {
        const int b = buckets[q];
        for (int k = cellStart[b]; k < cellStart[b + 1]; ++k) visitor(items[k]);
    }
}

}  // namespace engine
