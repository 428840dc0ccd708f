// Foliage scatter and drawing. The scatter is rejection sampling over the island disc from
// seeded Mersenne Twister streams: the main stream for everything but the grass, and one stream
// per grass job, so that the result is the same whichever thread runs a job. A skipped candidate
// consumes exactly the draws made before the test that skipped it. Plain single-precision sin,
// cos, sqrt and asin are used: foliage is decoration, not simulation state.
#include "game/world/foliage.h"

#include <algorithm>
#include <cmath>
#include <random>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/gfx/shader.h"
#include "game/world/ground_mask.h"
#include "game/world/ground_render.h"
#include "game/world/terrain.h"
#include "game/world/worker_pool.h"

namespace game {
namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.1415927f;
constexpr int kObstacleCells = 101;
constexpr float kObstacleCell = 6.0f;
// Chunks are 16 units wide. Even with the focus on the edge of its own chunk, five more chunks
// cover 80 units on that side, beyond the 58 needed.
constexpr int kChunkReach = 5;  // ceil(58 / 16) + 1

// One draw of a scatter stream, in [0, 1].
float unit(std::mt19937& stream) { return static_cast<float>(stream() & 0xffffffu) / 16777215.0f; }

// A point uniform over the disc of the given radius: the angle first, then the distance.
glm::vec2 candidate(std::mt19937& stream, float radius) {
    const float angle = unit(stream) * kTwoPi;
    // The square root evens out the density: the inner half of the radius holds a quarter of the
    // area, and a draw of 0.25 gives exactly half the radius.
    const float r = std::sqrt(unit(stream)) * radius;
    return {std::cos(angle) * r, std::sin(angle) * r};
}

// trunc(area x factor) as a signed 32-bit count; a value outside that range places nothing
// (converting it would be undefined).
std::int32_t scatterCount(float area, float factor) {
    const float v = area * factor;
    // Written as a negated range so that NaN, which fails both comparisons, also returns 0.
    if (!(v >= -2147483648.0f && v < 2147483648.0f)) return 0;
    return static_cast<std::int32_t>(v);
}

// Both bounds are tested before the cast, so values too large for an integer are never converted.
// NaN fails the first test and gives lo.
std::int32_t clampedTrunc(float v, std::int32_t lo, std::int32_t hi) {
    if (!(v >= static_cast<float>(lo))) return lo;
    if (v >= static_cast<float>(hi)) return hi;
    return static_cast<std::int32_t>(v);
}

// Maps a coordinate to a grid row or column: -300 gives 0, 0 gives 50, and 303 gives 100. Anything
// farther out falls into the border cells, so the result is always a valid index.
std::int32_t obstacleCell(float v) { return clampedTrunc((v + 300.0f) / kObstacleCell, 0, kObstacleCells - 1); }

// The tests every kind makes of a spot: on land, not too steep, clear of the obstacles.
struct SpotTest {
    // Held by reference: both objects must outlive the test.
    const Terrain& terrain;
    const FoliageObstacles& obstacles;

    bool operator()(glm::vec2 p, float margin) const {
        // For a unit normal, y above 0.82 means a slope of less than about 35 degrees. The
        // obstacle search runs only for spots that pass the land and slope tests.
        return terrain.landDepth(p) > 1.5f && terrain.normal(p).y > 0.82f && !obstacles.blocks(p, margin);
    }
};

// What a grass job hands over for the merge: the instance, and the point that add needs to choose
// its chunk.
struct Placed {
    glm::vec2 p;
    engine::Instance instance;
};

}  // namespace

// Index of the 16-unit chunk holding p, row by row in z from -300. For example x = 8 gives 308 /
// 16 = 19.25, column 19 before clamping. Points off the grid go to the border chunks, so they are
// still stored and found.
std::int32_t foliageChunk(glm::vec2 p) {
    const std::int32_t cx = clampedTrunc((p.x + 300.0f) * 0.0625f, 0, kFoliageChunkSide - 1);
    const std::int32_t cz = clampedTrunc((p.y + 300.0f) * 0.0625f, 0, kFoliageChunkSide - 1);
    return cz * kFoliageChunkSide + cx;
}

// Leaves the chunk table empty, which the other methods accept: add sizes it again and
// visibleInstances returns an empty list.
void FoliageKind::destroy() {
    for (engine::InstancedMesh& view : views) view.destroy();
    mesh.destroy();
    instances.clear();
    instances.shrink_to_fit();
    chunks.clear();
    chunks.shrink_to_fit();
}

FoliageObstacles::FoliageObstacles(const std::vector<glm::vec2>& obstaclePoints,
                                   const std::vector<float>& obstacleRadii)
    : points(obstaclePoints), radii(obstacleRadii) {
    // Lists of unequal length are cut to the shorter one, so each index stored in a cell is valid
    // in both.
    const std::size_t count = std::min(points.size(), radii.size());
    points.resize(count);
    radii.resize(count);
    cells.resize(static_cast<std::size_t>(kObstacleCells * kObstacleCells));
    for (std::size_t i = 0; i < count; ++i) {
        // An obstacle is filed only under the cell of its centre, however wide it is. The largest
        // radius tells blocks how far to look for centres.
        largestRadius = std::max(largestRadius, radii[i]);
        const std::int32_t cell = obstacleCell(points[i].y) * kObstacleCells + obstacleCell(points[i].x);
        cells[static_cast<std::size_t>(cell)].push_back(static_cast<std::uint32_t>(i));
    }
}

bool FoliageObstacles::blocks(glm::vec2 p, float margin) const {
    // The search must reach the widest obstacle whose centre lies in another cell. With margin
    // 0.3, largest radius 2 and p.x = 0, it spans -2.3 to 2.3, which is columns 49 and 50.
    const float reach = margin + largestRadius;
    const std::int32_t r0 = obstacleCell(p.y - reach), r1 = obstacleCell(p.y + reach);
    const std::int32_t c0 = obstacleCell(p.x - reach), c1 = obstacleCell(p.x + reach);
    for (std::int32_t row = r0; row <= r1; ++row)
        for (std::int32_t column = c0; column <= c1; ++column)
            for (const std::uint32_t i : cells[static_cast<std::size_t>(row * kObstacleCells + column)]) {
                const float dx = p.x - points[i].x;
                const float dz = p.y - points[i].y;
                const float reachOf = margin + radii[i];
                // Each obstacle is then tested with its own radius. A spot exactly at the limit is
                // not blocked.
                if (dx * dx + dz * dz < reachOf * reachOf) return true;
            }
    return false;
}

// The matrix applies to a vertex in the reverse of the order written: scale, yaw about the
// instance's own up axis, tilt, lean onto the ground normal, then the move to the ground point.
// Changing the order would, for example, make the yaw swing the lean away from the slope.
engine::Instance foliageInstance(const Terrain& terrain, glm::vec2 p, float yOffset, float yaw, const glm::vec3& scale,
                                 const glm::vec3& colour, float glow, float tilt) {
    const float y = terrain.height(p) + yOffset;
    const glm::vec3 n = terrain.normal(p);
    glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(p.x, y, p.y));
    // Turn the instance's up axis onto the ground normal.
    const glm::vec3 axis(n.z, 0.0f, -n.x);
    // The axis is up cross normal, so for a unit normal its length is the sine of the slope angle.
    // A normal of (0.6, 0.8, 0) gives s = 0.6 and a lean of about 0.64 radians towards +x.
    const float s = std::sqrt(axis.x * axis.x + axis.z * axis.z);
    // Rounding may push s just above 1, where asin would return NaN.
    const float a = std::asin(std::min(s, 1.0f));
    // On flat ground s is 0 and axis / s would divide by zero, so tiny angles are skipped.
    if (a > 0.001f) m = glm::rotate(m, a, axis / s);
    if (tilt != 0.0f) m = glm::rotate(m, tilt, glm::vec3(1.0f, 0.0f, 0.0f));
    m = glm::rotate(m, yaw, glm::vec3(0.0f, 1.0f, 0.0f));
    m = glm::scale(m, scale);
    return engine::Instance{m, glm::vec4(colour, glow)};
}

void Foliage::add(std::int32_t kind, glm::vec2 p, const engine::Instance& instance) {
    FoliageKind& k = kinds[kind];
    // Sizes the table on first use; after scatter it already has its full size.
    if (k.chunks.size() != static_cast<std::size_t>(kFoliageChunkCount)) k.chunks.resize(kFoliageChunkCount);
    // The index is the list's size before the push below, so these two steps must stay in this
    // order.
    k.chunks[static_cast<std::size_t>(foliageChunk(p))].push_back(static_cast<std::uint32_t>(k.instances.size()));
    k.instances.push_back(instance);
}

std::size_t Foliage::instanceCount() const {
    std::size_t total = 0;
    for (const FoliageKind& k : kinds) total += k.instances.size();
    return total;
}

// Replaces the whole layout. Every draw sits in its own place in the stream, so adding, removing
// or reordering one moves everything drawn after it on that stream. Kinds are addressed by index:
// 0 grass, 1 bushes, 2 bones, 3 mushroom stems, 4 caps, 5 leaves.
void Foliage::scatter(const Terrain& terrain, const GroundRender& ground, const std::vector<glm::vec2>& obstaclePoints,
                      const std::vector<float>& obstacleRadii, std::int32_t seed, bool burnt, int threads) {
    for (FoliageKind& k : kinds) {
        k.instances.clear();
        k.chunks.assign(kFoliageChunkCount, {});
    }
    // Makes the visible lists of all view slots stale, so each is rebuilt at its next draw.
    ++changeCounter;

    // Seeds are mixed in unsigned arithmetic, which wraps, so negative seeds and large products
    // are well defined.
    const auto useed = static_cast<std::uint32_t>(seed);
    std::mt19937 stream(useed * 747796405u - 1403630843u);
    const FoliageObstacles obstacles(obstaclePoints, obstacleRadii);
    const SpotTest spotFree{terrain, obstacles};

    // Candidates may fall up to 4 units beyond the main radius; the spot test drops those not on
    // land.
    const float radius = terrain.mainRadius + 4.0f;
    const float area = radius * kPi * radius;
    const auto mask = [&ground](glm::vec2 p) { return ground.sampleMask(p.x, p.y); };
    const auto U = [&stream] { return unit(stream); };

    if (!burnt) {
        // Grass over sixteen jobs, each with its own stream and output list, merged in job order.
        const std::int32_t grassCount = scatterCount(area, 0.35f);
        // One list per job, so that jobs running at the same time never write to the same vector.
        std::vector<Placed> outputs[kFoliageGrassJobs];
        const IndexBody job = [&](std::int32_t j) {
            std::mt19937 own(static_cast<std::uint32_t>(j) * 977u - useed * 1640531535u + 12345u);
            const auto u = [&own] { return unit(own); };
            std::vector<Placed>& out = outputs[j];
            // Job j takes every sixteenth candidate: of 40, job 3 takes 3, 19 and 35. The 64-bit
            // counter cannot overflow when the last step passes a count near the 32-bit limit.
            for (std::int64_t i = j; i < grassCount; i += kFoliageGrassJobs) {
                const glm::vec2 p = candidate(own, radius);
                const glm::vec4 m = mask(p);
                // The right side is the chance of keeping the spot. Full grass (r = 1) gives 0.94,
                // while full path (g = 1) gives -1.46, which rejects every draw.
                if (u() > m.r * 0.9f + m.b * 0.25f + 0.04f - m.g * 1.5f) continue;
                if (!spotFree(p, 0.2f)) continue;
                const float w = u();
                const float s = u() * 0.7f + 0.8f;
                const float yaw = u() * 6.283f;
                const float h = u();
                glm::vec3 colour((1.0f - w) * 0.2f + w * 0.36f, (1.0f - w) * 0.33f + w * 0.42f,
                                 w * 0.15f + (1.0f - w) * 0.11f);
                // Where dirt outweighs grass the blades lose mostly red and turn a duller, cooler
                // green.
                if (m.b > m.r) colour *= glm::vec3(0.75f, 0.95f, 0.85f);
                out.push_back({p, foliageInstance(terrain, p, -0.03f, yaw, glm::vec3(s, (h * 0.5f + 0.8f) * s, s),
                                                  colour, 0.0f, 0.0f)});
            }
        };
        // The choice affects only how the jobs are run, not their output. All jobs must be
        // finished on return, because the merge reads every list and the jobs use locals of this
        // method.
        if (threads > 0)
            parallelFor(kFoliageGrassJobs, job, threads);
        else
            parallelJobs(kFoliageGrassJobs, job);
        // Merging in job order fixes each instance's index, on which the density thinning depends.
        for (const std::vector<Placed>& out : outputs)
            for (const Placed& placed : out) add(0, placed.p, placed.instance);

        // Bushes, which favour the edges of paths.
        for (std::int32_t i = 0, n = scatterCount(area, 0.03f); i < n; ++i) {
            const glm::vec2 p = candidate(stream, radius);
            const glm::vec4 m = mask(p);
            // The product g(1 - g) x 4 peaks at 1 for g = 0.5, so every candidate on a path's edge
            // is kept, against a quarter where g is 0 or 1.
            if (U() > (1.0f - m.g) * m.g * 4.0f * 0.75f + 0.25f) continue;
            if (!spotFree(p, 0.3f)) continue;
            const float a = U();
            const float b = U();
            // The product of two draws favours small bushes: the size runs from 0.12 to 0.37 but
            // averages about 0.18.
            const float d = b * (a * 0.25f) + 0.12f;
            const float t = U() * 0.14f + 0.28f;
            const float sx = (U() * 0.5f + 0.8f) * d;
            const float yaw = U() * 6.283f;
            add(1, p,
                foliageInstance(terrain, p, 0.0f, yaw, glm::vec3(sx, d, d), glm::vec3(t, 0.97f * t, 1.08f * t), 0.0f,
                                0.0f));
        }

        // Mushroom clusters: a stem and a cap per mushroom.
        for (std::int32_t i = 0, n = scatterCount(area, 0.0035f); i < n; ++i) {
            // q is only the centre of the cluster. It is not tested for land or obstacles itself;
            // each mushroom around it is.
            const glm::vec2 q = candidate(stream, radius);
            const glm::vec4 m = mask(q);
            if (m.g > 0.3f) continue;
            if (U() > m.b + 0.35f) continue;
            // One draw settles both colour and glow: 45% red, 35% orange, and 20% violet, the only
            // caps that glow.
            const float v = U();
            const glm::vec3 cap = v < 0.45f  ? glm::vec3(0.62f, 0.14f, 0.1f)
                                  : v < 0.8f ? glm::vec3(0.75f, 0.4f, 0.14f)
                                             : glm::vec3(0.55f, 0.25f, 0.95f);
            const float glow = v >= 0.8f ? 0.55f : 0.0f;
            // Gives 2 to 5 mushrooms, or 6 in the rare case that the draw is exactly 1.
            const std::int32_t count = 2 + static_cast<std::int32_t>(4.0f * U());
            for (std::int32_t k = 0; k < count; ++k) {
                // Offsets reach 0.45 to each side. z is drawn before x, and swapping the two would
                // change the layout for a given seed.
                const float dz = (U() - 0.5f) * 0.9f;
                const float dx = (U() - 0.5f) * 0.9f;
                const glm::vec2 p = q + glm::vec2(dx, dz);
                if (!spotFree(p, 0.1f)) continue;
                const float s = U() * 0.9f + 0.7f;
                const float yaw = U() * 6.283f;
                const float tilt = (U() - 0.5f) * 0.4f;
                // Stem and cap get the same point, yaw, scale and tilt, so that the two meshes
                // line up. The stem takes 0.3 of the cap's glow, 0.165 under a violet one.
                add(3, p,
                    foliageInstance(terrain, p, 0.0f, yaw, glm::vec3(s), glm::vec3(0.78f, 0.72f, 0.62f), 0.3f * glow,
                                    tilt));
                add(4, p, foliageInstance(terrain, p, 0.0f, yaw, glm::vec3(s), cap, glow, tilt));
            }
        }

        // Bones, on ground that is neither grass, path nor dirt.
        for (std::int32_t i = 0, n = scatterCount(area, 0.006f); i < n; ++i) {
            const glm::vec2 p = candidate(stream, radius);
            const glm::vec4 m = mask(p);
            // What the three mask channels leave over counts as bare ground, held at 0 when they
            // add up to more than 1. Fully bare ground keeps 80% of the candidates, fully covered
            // ground 20%.
            if (U() > std::max(0.0f, 1.0f - m.r - m.g - m.b) * 0.6f + 0.2f) continue;
            if (!spotFree(p, 0.25f)) continue;
            const float s = U() * 0.6f + 0.8f;
            const float w = U() * 0.15f + 0.7f;
            const float yaw = U() * 6.283f;
            add(2, p,
                foliageInstance(terrain, p, -0.01f, yaw, glm::vec3(s), glm::vec3(w, 0.95f * w, 0.82f * w), 0.0f, 0.0f));
        }

        // Fallen leaves, lying in patches.
        const auto leafSeed = static_cast<std::int32_t>(useed + 50u);
        for (std::int32_t i = 0, n = scatterCount(area, 0.05f); i < n; ++i) {
            const glm::vec2 p = candidate(stream, radius);
            // Dividing by 9 stretches the noise into broad patches. The test takes no draw from
            // the stream, so a candidate rejected here has used only the two of its position.
            if (groundNoise(p / 9.0f, leafSeed) < 0.55f) continue;
            if (!spotFree(p, 0.05f)) continue;
            const float v = U();
            const glm::vec3 colour = v < 0.4f    ? glm::vec3(0.62f, 0.24f, 0.08f)
                                     : v < 0.75f ? glm::vec3(0.72f, 0.45f, 0.12f)
                                                 : glm::vec3(0.45f, 0.12f, 0.1f);
            const float s = U() * 0.8f + 0.8f;
            const float yaw = U() * 6.283f;
            // Raised by 0.02 so that the leaves do not lie in the same plane as the ground.
            add(5, p, foliageInstance(terrain, p, 0.02f, yaw, glm::vec3(s), colour, 0.0f, 0.0f));
        }
        return;
    }

    // The burnt stage, all on the main stream.
    for (std::int32_t i = 0, n = scatterCount(area, 0.08f); i < n; ++i) {
        const glm::vec2 p = candidate(stream, radius);
        const glm::vec4 m = mask(p);
        // Keeps half the candidates off the paths, and none once g passes about 0.83, where the
        // limit turns negative.
        if (U() > 0.5f - m.g * 0.6f) continue;
        if (!spotFree(p, 0.2f)) continue;
        const float t = U() * 0.06f + 0.07f;
        const float s = U() * 0.5f + 0.6f;
        // Height factor of 0.4 to 0.7, so this grass is shorter than it is wide, unlike much of
        // the unburnt grass.
        const float h = U() * 0.3f + 0.4f;
        const float yaw = U() * 6.283f;
        add(0, p,
            foliageInstance(terrain, p, -0.05f, yaw, glm::vec3(s, h * s, s), glm::vec3(t, 0.9f * t, 0.85f * t), 0.0f,
                            0.0f));
    }
    for (std::int32_t i = 0, n = scatterCount(area, 0.045f); i < n; ++i) {
        const glm::vec2 p = candidate(stream, radius);
        const glm::vec4 m = mask(p);
        // The same favouring of path edges as for the unburnt bushes, from 30% at g = 0 or 1 up to
        // all at g = 0.5.
        if (U() > (1.0f - m.g) * m.g * 4.0f * 0.7f + 0.3f) continue;
        if (!spotFree(p, 0.3f)) continue;
        const float a = U();
        const float b = U();
        const float d = b * (a * 0.3f) + 0.12f;
        const float t = U() * 0.08f + 0.09f;
        const float sx = (U() * 0.5f + 0.8f) * d;
        const float yaw = U() * 6.283f;
        add(1, p,
            foliageInstance(terrain, p, 0.0f, yaw, glm::vec3(sx, d, d), glm::vec3(1.1f * t, t, 0.95f * t), 0.0f, 0.0f));
    }
    for (std::int32_t i = 0, n = scatterCount(area, 0.006f); i < n; ++i) {
        const glm::vec2 p = candidate(stream, radius);
        // Here the mask plays no part: a flat 35% of the candidates go on to the spot test.
        if (U() > 0.35f) continue;
        if (!spotFree(p, 0.25f)) continue;
        const float s = U() * 0.6f + 0.8f;
        const float t = U() * 0.15f + 0.45f;
        const float yaw = U() * 6.283f;
        add(2, p,
            foliageInstance(terrain, p, -0.01f, yaw, glm::vec3(s), glm::vec3(t, 0.92f * t, 0.82f * t), 0.0f, 0.0f));
    }
    for (std::int32_t i = 0, n = scatterCount(area, 0.004f); i < n; ++i) {
        const glm::vec2 q = candidate(stream, radius);
        // 2 to 6 pieces per cluster, or 7 when the draw is exactly 1.
        const std::int32_t count = 2 + static_cast<std::int32_t>(5.0f * U());
        for (std::int32_t k = 0; k < count; ++k) {
            const float dz = (U() - 0.5f) * 1.4f;
            const float dx = (U() - 0.5f) * 1.4f;
            const glm::vec2 p = q + glm::vec2(dx, dz);
            if (!spotFree(p, 0.1f)) continue;
            const float o = U() * 0.6f + 0.5f;
            const glm::vec3 colour = U() < 0.7f ? glm::vec3(1.0f, 0.38f, 0.08f) : glm::vec3(1.0f, 0.62f, 0.15f);
            const float yaw = U() * 6.283f;
            // Reuses the cap mesh, flattened to half height, sunk in proportion to its size and
            // glowing strongly. Kinds 3 and 5 stay empty on the burnt stage.
            add(4, p, foliageInstance(terrain, p, -0.11f * o, yaw, glm::vec3(o, 0.5f * o, o), colour, 0.9f, 0.0f));
        }
    }
}

bool Foliage::visibleListsStale(std::int32_t slot, glm::vec2 focus) const {
    const float dx = focus.x - lastCamera[slot].x;
    const float dz = focus.y - lastCamera[slot].y;
    // A list is kept until its view has moved more than 4 units (16 is the square) from where it
    // was built, or the layout or density has changed.
    return builtCounter[slot] != changeCounter || dx * dx + dz * dz > 16.0f;
}

std::int32_t Foliage::draw(std::int32_t view, const engine::Shader& shader, glm::vec2 focus) {
    // Returns before any rebuild. Raising the density later changes the counter, so the lists are
    // then brought up to date.
    if (density <= 0.0f) return 0;
    const std::int32_t slot = std::clamp(view, 0, kFoliageViewSlots - 1);
    if (visibleListsStale(slot, focus)) rebuildVisible(slot, focus);
    for (const FoliageKind& k : kinds) {
        shader.setFloat("uSway", k.sway);
        shader.setFloat("uFoliage", k.foliage);
        k.views[slot].drawStatic();
    }
    // Uniforms keep their values in the shader program, so they are reset or whatever it draws
    // next would sway as foliage too.
    shader.setFloat("uSway", 0.0f);
    shader.setFloat("uFoliage", 0.0f);
    return kFoliageKindCount;
}

void Foliage::visibleInstances(std::int32_t kind, glm::vec2 focus, std::vector<engine::Instance>& out) const {
    out.clear();
    const FoliageKind& k = kinds[kind];
    // Nothing has been placed yet, or the kind was destroyed; indexing the table below would run
    // past its end.
    if (k.chunks.empty()) return;
    const std::int32_t chunk = foliageChunk(focus);
    const std::int32_t cz = chunk / kFoliageChunkSide;
    const std::int32_t cx = chunk % kFoliageChunkSide;
    // The thinning keeps the same instances at every rebuild for a given density.
    const auto t = static_cast<std::uint32_t>(static_cast<std::int32_t>(density * 256.0f + 0.5f));
    for (std::int32_t row = std::max(cz - kChunkReach, 0); row <= std::min(cz + kChunkReach, kFoliageChunkSide - 1);
         ++row)
        for (std::int32_t column = std::max(cx - kChunkReach, 0);
             column <= std::min(cx + kChunkReach, kFoliageChunkSide - 1); ++column)
            for (const std::uint32_t o : k.chunks[static_cast<std::size_t>(row * kFoliageChunkSide + column)]) {
                // The top byte of the multiplied index acts as a fixed pseudo-random rank. At
                // density 0.5 the threshold is 128: index 1 has rank 158 and is dropped, index 2
                // has rank 60 and stays. Raising the density only adds instances, so none already
                // shown disappears.
                if (t <= 255u && ((o * 0x9e3779b1u) >> 24) >= t) continue;
                const engine::Instance& instance = k.instances[o];
                const float dx = instance.model[3][0] - focus.x;
                const float dz = instance.model[3][2] - focus.y;
                // The chunks cover a square larger than the view, so the exact distance is tested
                // here.
                if (dx * dx + dz * dz < kFoliageViewRange * kFoliageViewRange) out.push_back(instance);
            }
}

void Foliage::rebuildVisible(std::int32_t slot, glm::vec2 focus) {
    lastCamera[slot] = focus;
    builtCounter[slot] = changeCounter;
    std::vector<engine::Instance> list;
    for (std::int32_t kind = 0; kind < kFoliageKindCount; ++kind) {
        visibleInstances(kind, focus, list);
        // Uploaded even when the list is empty, so that instances from an earlier build do not
        // linger. One vector serves all kinds because visibleInstances clears it first.
        kinds[kind].views[slot].uploadStatic(list);
    }
}

void Foliage::setDensity(float value) {
    // NaN would never equal the stored density, so each call would make every list stale; it is
    // taken as full density.
    const float v = std::isnan(value) ? 1.0f : std::clamp(value, 0.0f, 1.0f);
    // Setting the same value again must not change the counter, or a caller doing so each frame
    // would force a rebuild each frame.
    if (v == density) return;
    ++changeCounter;
    density = v;
}

}  // namespace game
