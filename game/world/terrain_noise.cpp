// Value noise and the relief built from it.

#include "engine/math/det_math.h"
#include "game/world/terrain.h"
#include "game/world/terrain_detail.h"

namespace game {

using namespace terrain_detail;

namespace {

// The four corner values of the lattice square a channel was last asked about on this thread.
// The ground is asked at points a few centimetres to a few metres apart (a normal, the slope under
// a prop, its base), which mostly share their squares: the corners are pure functions of the
// seed, the channel and the square, so reusing them gives the same bits.
struct NoiseSquare {
    std::uint32_t seed = 0;
    std::uint32_t channel = 0;
    std::uint32_t ix = 0;
    std::uint32_t iz = 0;
    bool valid = false;
    float a00 = 0.0f, a10 = 0.0f, a01 = 0.0f, a11 = 0.0f;
};
constexpr std::uint32_t kNoiseSquareSlots = 64;  // every channel in use is below 64
thread_local NoiseSquare tNoiseSquares[kNoiseSquareSlots];

}  // namespace

float Terrain::valueNoise(glm::vec2 p, std::uint32_t channel) const {
    const float flx = std::floor(p.x);
    const float flz = std::floor(p.y);
    const std::uint32_t ix = latticeIndex(flx);
    const std::uint32_t iz = latticeIndex(flz);
    const float fx = p.x - flx;
    const float fz = p.y - flz;

    NoiseSquare& sq = tNoiseSquares[channel % kNoiseSquareSlots];
    if (!(sq.valid && sq.ix == ix && sq.iz == iz && sq.channel == channel && sq.seed == seed)) {
        const std::uint32_t hx0 = ix * kHashX;
        const std::uint32_t hx1 = hx0 + kHashX;
        const std::uint32_t hz0 = iz * kHashZ;
        const std::uint32_t hz1 = hz0 + kHashZ;
        const std::uint32_t sc = (seed * kHashSeed) ^ (channel * kHashChannel);
        sq.a00 = unitOf(finish(hz0 ^ hx0 ^ sc));
        sq.a10 = unitOf(finish(hz0 ^ hx1 ^ sc));
        sq.a01 = unitOf(finish(hz1 ^ hx0 ^ sc));
        sq.a11 = unitOf(finish(hz1 ^ hx1 ^ sc));
        sq.seed = seed;
        sq.channel = channel;
        sq.ix = ix;
        sq.iz = iz;
        sq.valid = true;
    }
    const float a00 = sq.a00;
    const float a10 = sq.a10;
    const float a01 = sq.a01;
    const float a11 = sq.a11;

    const float sx = ((6.0f * fx - 15.0f) * fx + 10.0f) * (fx * fx * fx);
    const float sz = ((6.0f * fz - 15.0f) * fz + 10.0f) * (fz * fz * fz);

    return ((a11 + ((a00 - a10) - a01)) * sx) * sz + ((((a10 - a00) * sx) + a00) + (a01 - a00) * sz);
}

float Terrain::baseRelief(glm::vec2 p) const {
    const float x = p.x;
    const float z = p.y;
    const float fade = smooth((engine::length2d(p) - 6.0f) / 18.0f);

    const float n1 = valueNoise({x / 38.0f, z / 38.0f}, 1);
    const float n2 = valueNoise({x * 0.0625f, z * 0.0625f}, 2);
    const float n3 = valueNoise({x / 46.0f + 13.7f, z / 46.0f + 5.1f}, 3);
    const float n4 = valueNoise({x / 18.0f, z / 18.0f}, 4);
    const float n5 = valueNoise({x / 42.0f - 7.3f, z / 42.0f + 21.9f}, 5);

    const float w = 0.16f * (n4 * n4) + 0.07f;
    const float lo1 = 0.6f - w / 2.0f;
    const float hi1 = 0.6f + w / 2.0f;
    const float t1 = smooth((n3 - lo1) / (hi1 - lo1));
    const float lo2 = 0.72f - 0.4f * w;
    const float hi2 = 0.72f + 0.4f * w;
    const float t2 = smooth((n3 - lo2) / (hi2 - lo2));
    const float t3 = smoothstep(0.4f, 0.24f, n5);

    const float sum = ((3.0f * t1 + 2.2f * t2) + (2.0f * (n2 - 0.5f) + 8.0f * (n1 - 0.5f))) - 3.2f * t3;
    return cellRelief(p) + (sum * reliefAmplitude) * fade;
}

namespace {

constexpr float kReliefCell = 26.0f;
// The drawn relief cells: kReliefCellsSide by kReliefCellsSide from cell -kReliefCellsSide / 2.
constexpr std::int32_t kReliefCellsSide = 32;
constexpr std::int32_t kReliefCellsLow = -kReliefCellsSide / 2;

}  // namespace

ReliefCell Terrain::drawReliefCell(std::uint32_t cellX, std::uint32_t cellZ) const {
    const std::uint32_t h = (seed * kHashSeed) ^ (cellZ * kHashZ) ^ (cellX * kHashX);
    const auto u = [h](std::uint32_t k) { return unitOf(finish(h ^ k)); };
    ReliefCell cell;
    const float v = u(0xb6261b05u);
    if (v > 0.7f) return cell;
    const float cellXf = static_cast<float>(static_cast<std::int32_t>(cellX));
    const float cellZf = static_cast<float>(static_cast<std::int32_t>(cellZ));
    // The foot lies in the middle 60 % of its cell.
    cell.footX = ((cellXf + 0.2f) + 0.6f * u(0xddfb0634u)) * kReliefCell;
    cell.footZ = ((cellZf + 0.2f) + 0.6f * u(0x05cff163u)) * kReliefCell;
    // Nothing rises right under the arrival point.
    if (cell.footX * cell.footX + cell.footZ * cell.footZ < 256.0f) return cell;
    if (v < 0.4f) {
        cell.kind = 1;
        cell.angle = u(0x2da4dc92u) * 6.2831855f;
        cell.amp = u(0x5579c7c1u) * 1.2f + 2.2f;
    } else {
        cell.kind = 2;
        cell.radius = u(0x7d4eb2f0u) * 4.0f + 8.5f;
        cell.amp = 2.0f * u(0xa5239e1fu) + 1.6f;
    }
    return cell;
}

void Terrain::drawReliefCells() {
    reliefCells.resize(static_cast<std::size_t>(kReliefCellsSide * kReliefCellsSide));
    for (std::int32_t row = 0; row < kReliefCellsSide; ++row) {
        for (std::int32_t column = 0; column < kReliefCellsSide; ++column) {
            const auto cellX = static_cast<std::uint32_t>(kReliefCellsLow + column);
            const auto cellZ = static_cast<std::uint32_t>(kReliefCellsLow + row);
            ReliefCell cell = drawReliefCell(cellX, cellZ);
            if (cell.kind == 1) {
                cell.sinA = engine::detSinf(cell.angle);
                cell.cosA = engine::detCosf(cell.angle);
            }
            reliefCells[static_cast<std::size_t>(column + row * kReliefCellsSide)] = cell;
        }
    }
    reliefCellsSeed = seed;
}

float Terrain::cellRelief(glm::vec2 p) const {
    const float x = p.x;
    const float z = p.y;
    const std::uint32_t cx = latticeIndex(std::floor(x / kReliefCell));
    const std::uint32_t cz = latticeIndex(std::floor(z / kReliefCell));
    // The nine cells around the point from the drawn ones when they hold them all.
    const ReliefCell* drawn = nullptr;
    if (reliefCellsSeed == seed && !reliefCells.empty()) {
        const std::int64_t column = static_cast<std::int64_t>(static_cast<std::int32_t>(cx)) - 1 - kReliefCellsLow;
        const std::int64_t row = static_cast<std::int64_t>(static_cast<std::int32_t>(cz)) - 1 - kReliefCellsLow;
        if (column >= 0 && column + 2 < kReliefCellsSide && row >= 0 && row + 2 < kReliefCellsSide) {
            drawn = &reliefCells[static_cast<std::size_t>(column + row * kReliefCellsSide)];
        }
    }
    // The warp (at most 1.5 along each axis) is taken only once a feature may reach the point.
    bool warped = false;
    float wx = 0.0f;
    float wz = 0.0f;

    float acc = 0.0f;
    for (std::uint32_t oz = 0; oz < 3; ++oz) {
        const std::uint32_t cellZ = cz + oz - 1u;
        for (std::uint32_t ox = 0; ox < 3; ++ox) {
            const std::uint32_t cellX = cx + ox - 1u;
            ReliefCell cell = drawn != nullptr ? drawn[ox + oz * kReliefCellsSide] : drawReliefCell(cellX, cellZ);
            if (cell.kind == 0) {
                continue;
            }
            const bool ridge = cell.kind == 1;
            const float cellXf = static_cast<float>(static_cast<std::int32_t>(cellX));
            const float cellZf = static_cast<float>(static_cast<std::int32_t>(cellZ));
            // The foot lies in the middle 60 % of its cell: when even the nearest such spot is
            // out of the feature's reach (warp and rounding allowed for; the rounding stays small
            // within 100 km of the origin), its position is not needed either. A drawn cell's
            // foot is at hand, and the test on the foot itself below is the tighter one.
            if (drawn == nullptr) {
                const float bx = std::max(std::max((cellXf + 0.2f) * kReliefCell - x, x - (cellXf + 0.8f) * kReliefCell) - 1.6f, 0.0f);
                const float bz = std::max(std::max((cellZf + 0.2f) * kReliefCell - z, z - (cellZf + 0.8f) * kReliefCell) - 1.6f, 0.0f);
                if (std::fabs(x) < 1e5f && std::fabs(z) < 1e5f && bx * bx + bz * bz > (ridge ? 196.0f : 157.0f)) {
                    continue;
                }
            }
            const float fx = cell.footX;
            const float fz = cell.footZ;
            // However the warp falls, the point stays this far from the foot: beyond a ridge's
            // 14 m or a mound's 12.5 m radius nothing of the feature reaches it.
            const float ax = std::max(std::fabs(x - fx) - 1.51f, 0.0f);
            const float az = std::max(std::fabs(z - fz) - 1.51f, 0.0f);
            if (ax * ax + az * az > (ridge ? 196.0f : 157.0f)) {
                continue;
            }
            if (!warped) {
                wx = (valueNoise({x / 9.0f, z / 9.0f}, 18) - 0.5f) * 3.0f;
                wz = (valueNoise({x / 9.0f + 9.3f, z / 9.0f + 9.3f}, 19) - 0.5f) * 3.0f;
                warped = true;
            }
            const float dx = (x - fx) + wx;
            const float dz = (z - fz) + wz;

            float g;
            if (ridge) {
                // A ridge: a long gentle back slope, a shorter steep face. Its box (along -11 to
                // 7.5, across up to 8.5) lies within 14 m of its foot (11^2 + 8.5^2 = 193.25,
                // below 196 with room for rounding), so a point farther away is outside it
                // whatever the angle: skip the angle's sine and cosine, the costly part.
                if (dx * dx + dz * dz > 196.0f) {
                    continue;
                }
                if (drawn == nullptr) {
                    cell.sinA = engine::detSinf(cell.angle);
                    cell.cosA = engine::detCosf(cell.angle);
                }
                const float s = cell.sinA;
                const float c = cell.cosA;
                const float along = dx * c + dz * s;
                if (along < -11.0f || along > 7.5f) {
                    continue;
                }
                const float across = std::fabs(dz * c - dx * s);
                if (across > 8.5f) {
                    continue;
                }
                const float amp = cell.amp;
                float profile;
                if (along <= 0.0f) {
                    const float q = (along + 11.0f) / 11.0f;
                    profile = (1.6f - 0.6f * q) * (q * q);
                } else {
                    const float q = along / 7.5f;
                    const float q2 = q * q;
                    const float q3 = q2 * q;
                    profile = ((2.0f * q3 - 3.0f * q2) + 1.0f) + 0.95454544f * ((q3 - 2.0f * q2) + q);
                }
                g = ((1.0f - smooth((across - 2.0f) / 6.5f)) * profile) * amp;
            } else {
                // A round mound with a cosine profile.
                const float r = cell.radius;
                const float d = std::sqrt(dx * dx + dz * dz);
                if (d > r) {
                    continue;
                }
                const float amp = cell.amp;
                g = (engine::detCosf(d / r * 3.1415927f) * 0.5f + 0.5f) * amp;
            }

            if (g > 0.0f) {
                // Smooth maximum, so that overlapping features blend without a crease.
                const float k = std::min(std::min(acc, g) * 0.5f, 1.0f);
                if (k < 1e-4f) {
                    acc = std::max(g, acc);
                } else {
                    const float t = clamp01(((g - acc) * 0.5f) / k + 0.5f);
                    acc = (k * t) * (1.0f - t) + (acc + t * (g - acc));
                }
            }
        }
    }
    return acc;
}

}  // namespace game
