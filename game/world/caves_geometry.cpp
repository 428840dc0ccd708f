// The drawn interior of the caves, generated from each cave area's signed distance on a 0.6-unit
// grid: a rippled floor over every cell near the walkable area, rock walls along the level-0.1
// contour (marching squares) with a rim over them, rocks and crystals along the walls, and a door
// frame with steps in every entrance chamber. Built once per stage on the first frame that draws
// a cave. Only presentation, but built with the deterministic functions so that one cave area
// gives the same interior on every machine.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "engine/math/det_math.h"
#include "engine/math/vec2_math.h"
#include "game/core/game.h"
#include "game/world/caves.h"
#include "game/world/world_helpers.h"

namespace game {
namespace {

constexpr float kGridStep = 0.6f;
constexpr float kWallLevel = 0.1f;    // the contour the walls stand on
constexpr float kFloorReach = 0.35f;  // cells with a corner at most this far out get floor
constexpr float kRimHeight = 3.75f;
constexpr float kRimWidth = 3.5f;

struct WallRing {
    float height;
    float offset;
    float jitter;
};
constexpr WallRing kWallRings[5] = {
    {-0.3f, 0.0f, 0.08f}, {0.9f, 0.18f, 0.35f}, {2.0f, 0.55f, 0.45f}, {3.0f, 1.15f, 0.4f}, {3.7f, 2.1f, 0.25f},
};

float signedDistance(const Terrain& terrain, glm::vec2 p) { return terrain.nearestCaveFeature(p).signedDistance; }

glm::vec2 unit2d(glm::vec2 v) { return v / engine::length2d(v); }

float floorHeight(float x, float z) {
    const float ripple = engine::detSinf(0.71f * z + 0.4f) * engine::detSinf(0.83f * x + 1.3f);
    return 0.02f + 0.05f * ripple + 0.03f * (caveNoise({x, z}, 71) - 0.5f);
}

glm::vec3 floorVertex(float x, float z) { return {x, floorHeight(x, z), z}; }

glm::vec2 crossing(glm::vec2 pa, float a, glm::vec2 pb, float b, float level) {
    const float t = (level - a) / (b - a);
    return pa + (pb - pa) * t;
}

void uploadChunks(const MeshChunks& chunks, std::vector<engine::Mesh>& meshes) {
    for (std::size_t i = 0; i < chunks.vertices.size(); ++i) {
        if (chunks.indices[i].empty()) continue;
        engine::Mesh mesh;
        mesh.upload(chunks.vertices[i], chunks.indices[i]);
        meshes.push_back(mesh);
    }
}

}  // namespace

float caveNoise(glm::vec2 point, std::uint32_t channel) {
    const auto ix = static_cast<std::int32_t>(std::floor(8.0f * point.x + 0.5f));
    const auto iz = static_cast<std::int32_t>(std::floor(8.0f * point.y + 0.5f));
    std::uint32_t h = (static_cast<std::uint32_t>(ix) * 73856093u) ^ (static_cast<std::uint32_t>(iz) * 19349663u) ^
                      (channel * 83492791u);
    h ^= h >> 16;
    h *= 2146121005u;
    h ^= h >> 15;
    h *= 2221713035u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffffffu) / 16777215.0f;
}

void MeshChunks::reserve(std::size_t n) {
    if (vertices.back().size() + n > kMeshChunkVertices) {
        vertices.emplace_back();
        indices.emplace_back();
    }
}

void MeshChunks::addTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 hint) {
    reserve(3);
    const glm::vec3 u = b - a;
    const glm::vec3 v = c - a;
    glm::vec3 normal{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    const float length2 = normal.x * normal.x + normal.y * normal.y + normal.z * normal.z;
    if (length2 < 1e-10f) return;
    if (normal.x * hint.x + normal.y * hint.y + normal.z * hint.z < 0.0f) {
        std::swap(b, c);
        normal = -normal;
    }
    normal = normal / std::sqrt(length2);
    std::vector<engine::MeshVertex>& vs = vertices.back();
    std::vector<std::uint16_t>& is = indices.back();
    const auto first = static_cast<std::uint16_t>(vs.size());
    vs.push_back({a, normal});
    vs.push_back({b, normal});
    vs.push_back({c, normal});
    is.push_back(first);
    is.push_back(static_cast<std::uint16_t>(first + 1));
    is.push_back(static_cast<std::uint16_t>(first + 2));
}

void MeshChunks::addBox(glm::vec3 centre, glm::vec3 halfExtents, float yaw) {
    reserve(24);
    const float cs = engine::detCosf(yaw);
    const float sn = engine::detSinf(yaw);
    const auto turn = [&](glm::vec3 p) { return glm::vec3{p.x * cs + p.z * sn, p.y, p.z * cs - p.x * sn}; };
    // Each face: its outward axis and two in-face axes whose cross product is that axis, so the
    // corners -u-v, +u-v, +u+v, -u+v run counter-clockwise seen from outside.
    struct Face {
        glm::vec3 normal;
        glm::vec3 u;
        glm::vec3 v;
    };
    static const Face kFaces[6] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    };
    std::vector<engine::MeshVertex>& vs = vertices.back();
    std::vector<std::uint16_t>& is = indices.back();
    for (const Face& face : kFaces) {
        const glm::vec3 n = turn(face.normal);
        const glm::vec3 mid = face.normal * halfExtents;
        const glm::vec3 u = face.u * halfExtents;
        const glm::vec3 v = face.v * halfExtents;
        const auto first = static_cast<std::uint16_t>(vs.size());
        vs.push_back({centre + turn(mid - u - v), n});
        vs.push_back({centre + turn(mid + u - v), n});
        vs.push_back({centre + turn(mid + u + v), n});
        vs.push_back({centre + turn(mid - u + v), n});
        for (const int k : {0, 1, 2, 0, 2, 3}) is.push_back(static_cast<std::uint16_t>(first + k));
    }
}

glm::vec2 caveWallNormal(const Terrain& terrain, glm::vec2 point) {
    const float gx =
        signedDistance(terrain, {point.x + 0.3f, point.y}) - signedDistance(terrain, {point.x - 0.3f, point.y});
    const float gz =
        signedDistance(terrain, {point.x, point.y + 0.3f}) - signedDistance(terrain, {point.x, point.y - 0.3f});
    const glm::vec2 g{gx, gz};
    if (engine::dot2d(g, g) <= 1e-8f) return {1.0f, 0.0f};
    return unit2d(g);
}

glm::vec3 caveWallVertex(glm::vec2 point, glm::vec2 normal, int ring) {
    const WallRing& r = kWallRings[ring];
    const float out = r.offset + (caveNoise(point, 11u + static_cast<std::uint32_t>(ring)) - 0.5f) * 2.0f * r.jitter;
    const glm::vec2 p = point + normal * out;
    float height = r.height;
    if (ring > 0) height = height + (caveNoise(point, 37u + static_cast<std::uint32_t>(ring)) - 0.5f) * 0.5f;
    return {p.x, height, p.y};
}

void buildCaveWallSegment(const Terrain& terrain, glm::vec2 a, glm::vec2 b, CaveDecorGeometry& out) {
    const glm::vec2 na = caveWallNormal(terrain, a);
    const glm::vec2 nb = caveWallNormal(terrain, b);
    const glm::vec2 n = unit2d(na + nb + glm::vec2(1e-5f, 1e-5f));

    for (int r = 0; r < 4; ++r) {
        const glm::vec3 a0 = caveWallVertex(a, na, r);
        const glm::vec3 b0 = caveWallVertex(b, nb, r);
        const glm::vec3 a1 = caveWallVertex(a, na, r + 1);
        const glm::vec3 b1 = caveWallVertex(b, nb, r + 1);
        const glm::vec3 hint{-n.x, 0.35f + 0.2f * static_cast<float>(r), -n.y};
        out.walls.addTriangle(a0, b0, b1, hint);
        out.walls.addTriangle(a0, b1, a1, hint);
    }

    // The rim reaches out over the rock, each end along its own normal: a wall point gets the
    // same outer point from both segments that meet there, so the rim has no gaps on curved walls.
    const glm::vec3 a4 = caveWallVertex(a, na, 4);
    const glm::vec3 b4 = caveWallVertex(b, nb, 4);
    const glm::vec3 bOut{b4.x + kRimWidth * nb.x, kRimHeight, b4.z + kRimWidth * nb.y};
    const glm::vec3 aOut{a4.x + kRimWidth * na.x, kRimHeight, a4.z + kRimWidth * na.y};
    out.wallTops.addTriangle(a4, b4, bOut, {0.0f, 1.0f, 0.0f});
    out.wallTops.addTriangle(a4, bOut, aOut, {0.0f, 1.0f, 0.0f});

    const glm::vec2 m = (a + b) * 0.5f;
    const float length = engine::distance2d(b, a);
    if (length / 3.0f > caveNoise(m, 5)) {
        CaveDecorItem rock;
        rock.position = m + n * (0.55f + 0.5f * caveNoise(m, 6));
        rock.yaw = caveNoise(m, 7) * 6.2831855f;
        rock.large = caveNoise(m, 8) < 0.55f ? 1 : 0;
        rock.scale = rock.large ? 1.5f + 1.3f * caveNoise(m, 9) : 1.6f + 1.2f * caveNoise(m, 9);
        out.rocks.push_back(rock);
    }

    if (length * 0.125f > caveNoise(m, 13)) {
        const glm::vec2 q = m - n * 0.25f;
        for (std::uint32_t k = 0; k < 3; ++k) {
            out.crystals.reserve(24);
            const float h = 0.35f + 0.6f * caveNoise(q, 20 + k);
            const glm::vec3 centre{q.x + 0.6f * (caveNoise(q, 30 + k) - 0.5f), h,
                                   q.y + 0.6f * (caveNoise(q, 40 + k) - 0.5f)};
            const glm::vec3 half{0.09f + 0.05f * caveNoise(q, 50 + k), h, 0.09f};
            out.crystals.addBox(centre, half, caveNoise(q, 60 + k) * 3.14f);
        }
    }
}

int caveCellSegments(float e, float f, float c, float d, glm::vec2 min, glm::vec2 max, float level, glm::vec2 out[4]) {
    const float values[4] = {e, f, c, d};
    const glm::vec2 corners[4] = {{min.x, min.y}, {max.x, min.y}, {max.x, max.y}, {min.x, max.y}};
    glm::vec2 hits[4];
    int count = 0;
    for (int k = 0; k < 4; ++k) {
        const int next = (k + 1) % 4;
        if ((values[k] < level) != (values[next] < level))
            hits[count++] = crossing(corners[k], values[k], corners[next], values[next], level);
    }
    if (count == 2) {
        out[0] = hits[0];
        out[1] = hits[1];
        return 1;
    }
    if (count != 4) return 0;
    // A saddle: two opposite corners on each side. The mean of the corners stands for the cell's
    // centre; the corners on the other side from it are the ones cut off. When e is one of them
    // the walls cut off e and c (crossings 1-4 and 2-3), else f and d (crossings 1-2 and 3-4), so
    // the walls never close a passage that the centre says is open.
    const float mean = (e + f + c + d) / 4.0f;
    out[0] = hits[0];
    if ((e < level) != (mean < level)) {
        out[1] = hits[3];
        out[2] = hits[1];
        out[3] = hits[2];
    } else {
        out[1] = hits[1];
        out[2] = hits[2];
        out[3] = hits[3];
    }
    return 2;
}

CaveDecorGeometry buildCaveDecorGeometry(const Game& game, std::size_t areaIndex) {
    CaveDecorGeometry out;
    const Terrain& terrain = game.sim.world.terrain;
    if (areaIndex >= terrain.caveAreas.size()) return out;
    const CaveArea& area = terrain.caveAreas[areaIndex];

    const auto columns = static_cast<std::size_t>(2 + static_cast<std::int32_t>((area.maxX - area.minX) / kGridStep));
    const auto rows = static_cast<std::size_t>(2 + static_cast<std::int32_t>((area.maxZ - area.minZ) / kGridStep));
    std::vector<float> samples(rows * columns);
    for (std::size_t i = 0; i < rows; ++i)
        for (std::size_t j = 0; j < columns; ++j)
            samples[i * columns + j] = signedDistance(terrain, {area.minX + kGridStep * static_cast<float>(j),
                                                                area.minZ + kGridStep * static_cast<float>(i)});
    const auto at = [&](std::size_t i, std::size_t j) { return samples[i * columns + j]; };
    const auto cellMin = [&](std::size_t i, std::size_t j) {
        return glm::vec2{area.minX + kGridStep * static_cast<float>(j - 1),
                         area.minZ + kGridStep * static_cast<float>(i - 1)};
    };

    for (std::size_t i = 1; i < rows; ++i) {
        for (std::size_t j = 1; j < columns; ++j) {
            const float nearest = std::min(std::min(at(i - 1, j - 1), at(i - 1, j)), std::min(at(i, j), at(i, j - 1)));
            if (nearest > kFloorReach) continue;
            const glm::vec2 lo = cellMin(i, j);
            const float x1 = lo.x + kGridStep;
            const float z1 = lo.y + kGridStep;
            const glm::vec3 up{0.0f, 1.0f, 0.0f};
            out.floor.addTriangle(floorVertex(lo.x, lo.y), floorVertex(x1, lo.y), floorVertex(x1, z1), up);
            out.floor.addTriangle(floorVertex(lo.x, lo.y), floorVertex(x1, z1), floorVertex(lo.x, z1), up);
        }
    }

    for (std::size_t i = 1; i < rows; ++i) {
        for (std::size_t j = 1; j < columns; ++j) {
            const glm::vec2 lo = cellMin(i, j);
            const glm::vec2 hi{lo.x + kGridStep, lo.y + kGridStep};
            glm::vec2 segments[4];
            const int count =
                caveCellSegments(at(i - 1, j - 1), at(i - 1, j), at(i, j), at(i, j - 1), lo, hi, kWallLevel, segments);
            for (int s = 0; s < count; ++s) buildCaveWallSegment(terrain, segments[2 * s], segments[2 * s + 1], out);
        }
    }

    // A door frame on the far side of every entrance chamber from its tunnel, with steps up to it.
    for (std::size_t c = 0; c < area.chambers.size(); ++c) {
        const CaveChamber& chamber = area.chambers[c];
        if (!chamber.entrance) continue;
        const glm::vec2 dir = caveExitDirection(area, static_cast<std::int32_t>(c));
        const float yaw = engine::detAtan2(dir.x, dir.y);
        out.doorFrames.addBox({chamber.x - 2.6f * dir.x, 1.5f, chamber.z - 2.6f * dir.y}, {1.0f, 1.5f, 0.12f}, yaw);
        for (int k = 0; k < 4; ++k) {
            const float rise = 0.09f * static_cast<float>(k + 1);
            const float back = 0.6f + 0.5f * static_cast<float>(k);
            out.walls.addBox({chamber.x - back * dir.x, rise, chamber.z - back * dir.y}, {1.3f, rise, 0.28f}, yaw);
        }
    }
    return out;
}

void releaseCaveDecor(std::vector<CaveDecor>& decor) {
    for (CaveDecor& record : decor)
        for (std::vector<engine::Mesh>* list :
             {&record.walls, &record.wallTops, &record.floor, &record.crystals, &record.doorFrames})
            for (engine::Mesh& mesh : *list) mesh.destroy();
    decor.clear();
}

void rebuildCaveDecor(Game& game) {
    game.sim.world.caveDecorDirty = false;
    releaseCaveDecor(game.sim.world.caveDecor);
    for (std::size_t area = 0; area < game.sim.world.terrain.caveAreas.size(); ++area) {
        const CaveDecorGeometry geometry = buildCaveDecorGeometry(game, area);
        CaveDecor record;
        uploadChunks(geometry.walls, record.walls);
        uploadChunks(geometry.wallTops, record.wallTops);
        uploadChunks(geometry.floor, record.floor);
        uploadChunks(geometry.crystals, record.crystals);
        uploadChunks(geometry.doorFrames, record.doorFrames);
        record.rocks = geometry.rocks;
        game.sim.world.caveDecor.push_back(std::move(record));
    }
}

}  // namespace game
