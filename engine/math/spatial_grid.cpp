/*
 * Builds the grid by counting the points of each bucket, turning the counts into start offsets,
 * then placing each index in its bucket's next slot. A bad cell size, a missing array or an
 * excessive count is logged and replaced, and the build goes on.
 */
#include "engine/math/spatial_grid.h"

#include <climits>

#include <SDL3/SDL_log.h>

namespace engine {

void SpatialGrid::build(const glm::vec2* points, unsigned count, float cellSize) {
    const float inv = cellSize > 0.0f ? 1.0f / cellSize : 0.0f;
    if (inv > 0.0f && std::isfinite(inv)) {
        invCellSize = inv;
    } else {
        // A zero scale puts every point into cell (0, 0): queries stay correct, only slower.
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Siatka przestrzenna: zly rozmiar komorki %g",
                     static_cast<double>(cellSize));
        invCellSize = 0.0f;
    }
    if (points == nullptr && count > 0) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Siatka przestrzenna: brak punktow (%u)", count);
        count = 0;
    }
    if (count > static_cast<unsigned>(INT_MAX)) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Siatka przestrzenna: za duzo punktow (%u)", count);
        count = static_cast<unsigned>(INT_MAX);
    }

    const int n = static_cast<int>(count);
    cellStart.assign(kBucketCount + 1, 0);
    pointBucket.resize(count);
    items.resize(count);

    for (int i = 0; i < n; ++i) {
        const int b = bucketOf(cellCoord(points[i].x * invCellSize), cellCoord(points[i].y * invCellSize));
        pointBucket[i] = b;
        // Counting one place to the right lets the running sum leave cellStart[b] at bucket b's
        // first item: counts 2, 0, 3 become 0, 2, 2, 5.
        ++cellStart[b + 1];
    }
    for (int b = 0; b < kBucketCount; ++b) cellStart[b + 1] += cellStart[b];
    fillCursor.assign(cellStart.begin(), cellStart.begin() + kBucketCount);
    // Walking i upwards keeps indices ascending within a bucket.
    for (int i = 0; i < n; ++i) items[fillCursor[pointBucket[i]]++] = i;
}

}  // namespace engine
