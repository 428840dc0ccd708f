// How heroes walk in the house: its place on the island, the data derived from its grid, floors
// and ramps that carry, walls that push, and the rescue of heroes who fall off the island.
// Simulation code: a recorded solo run replays it, so the loops keep their order and every float
// operation stays as written.
#include <algorithm>
#include <cmath>

#include "engine/math/det_math.h"
#include "game/core/game.h"
#include "game/town/island/island_place.h"
#include "game/town/island/islet_table.h"
#include "game/town/town_helpers.h"
#include "game/world/props.h"

namespace game {
namespace {

constexpr int kLayerFloor = static_cast<int>(HouseLayer::Floor);
constexpr int kLayerWallX = static_cast<int>(HouseLayer::WallX);
constexpr int kLayerWallZ = static_cast<int>(HouseLayer::WallZ);
constexpr int kLayerStairs = static_cast<int>(HouseLayer::Stairs);

constexpr float kStepUp = 0.4f;      // a floor this far above the feet is stepped onto
constexpr float kBodyHeight = 1.7f;  // from the feet
constexpr float kDoorHeight = 2.3f;  // of the opening above the storey's base
constexpr float kRescueHeight = -7.0f;
constexpr float kRescueDistance = 130.5f;  // from the town centre along the island direction

std::uint8_t byteAt(const HouseGrid& house, int layer, int f, int a, int b) {
    const std::uint8_t* cell = house.cell(layer, f, a, b);
    return cell ? *cell : std::uint8_t{0};
}

// Pushes L to M from the segment when it is nearer than that.
void pushFromSegment(glm::vec2& l, glm::vec2 c, float m, glm::vec2 fallback, PropContact& contact) {
    const glm::vec2 d = l - c;
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    if (!(len < m)) return;
    const glm::vec2 n = len <= 1e-5f ? fallback : d / len;
    l = c + m * n;
    contact.pushed = 1;
}

}  // namespace

float islandGroundHeight(const Game& game) { return game.groundHeight(islandCentre()); }

glm::vec2 houseGridOrigin() { return islandCentre() - glm::vec2(16.0f, 16.0f); }

float Game::houseFloorHeight(int storey) const {
    return islandGroundHeight(*this) + 3.0f * static_cast<float>(storey) + 0.12f;
}

void Game::rebuildHouse() {
    const HouseGrid& house = sim.islandRun.liveHouse;
    sim.islandRun.houseStairs.clear();
    sim.islandRun.hasHouse = 0;
    glm::ivec2 lo{32, 32};
    glm::ivec2 hi{-1, -1};
    for (int f = 0; f < kHouseStoreys; ++f)
        for (int z = 0; z < kHouseCellsPerSide; ++z)
            for (int x = 0; x < kHouseCellsPerSide; ++x) {
                if (byteAt(house, kLayerFloor, f, x, z) != 0) {
                    sim.islandRun.hasHouse = 1;
                    lo = glm::min(lo, glm::ivec2(x, z));
                    hi = glm::max(hi, glm::ivec2(x + 1, z + 1));
                }
                const std::uint8_t v = byteAt(house, kLayerStairs, f, x, z);
                if (v == 0) continue;
                const int direction = (v - 1) & 3;
                sim.islandRun.houseStairs.push_back({f, x, z, v - 1});
                sim.islandRun.hasHouse = 1;
                // A byte above 4 (only from a hand-edited file) widens the box as direction & 3,
                // the way the ramp and the drawing read it.
                const int ex = x + 3 * kStairStepX[direction];
                const int ez = z + 3 * kStairStepZ[direction];
                lo = glm::min(lo, glm::ivec2(std::min(x, ex), std::min(z, ez)));
                hi = glm::max(hi, glm::ivec2(std::max(x, ex) + 1, std::max(z, ez) + 1));
            }
    for (int f = 0; f < kHouseStoreys; ++f)
        for (int a = 0; a < kHouseGridLines; ++a)
            for (int b = 0; b < kHouseCellsPerSide; ++b) {
                if (byteAt(house, kLayerWallX, f, a, b) != 0) {
                    sim.islandRun.hasHouse = 1;
                    lo = glm::min(lo, glm::ivec2(b, a));
                    hi = glm::max(hi, glm::ivec2(b + 1, a));
                }
                if (byteAt(house, kLayerWallZ, f, a, b) != 0) {
                    sim.islandRun.hasHouse = 1;
                    lo = glm::min(lo, glm::ivec2(a, b));
                    hi = glm::max(hi, glm::ivec2(a, b + 1));
                }
            }
    sim.islandRun.houseMin = lo;
    sim.islandRun.houseMax = hi;
}

bool isStairCell(const Game& game, int storey, int x, int z) {
    for (const HouseStair& run : game.sim.islandRun.houseStairs) {
        if (run.floor != storey) continue;
        const int d = run.direction & 3;
        for (int k = 0; k < 4; ++k)
            if (run.x + k * kStairStepX[d] == x && run.z + k * kStairStepZ[d] == z) return true;
    }
    return false;
}

void Game::collideHouse(glm::vec2& position, float radius, float footHeight, PropContact& contact) {
    if (sim.islandRun.hasHouse == 0 || playerIslandIslet(sim.world.terrain) < 0) return;
    const glm::vec2 origin = houseGridOrigin();
    glm::vec2 l = position - origin;
    const glm::vec2 lo(sim.islandRun.houseMin);
    const glm::vec2 hi(sim.islandRun.houseMax);
    // Not-less-than tests, so that a NaN position is rejected here too.
    if (!(l.x >= lo.x - 2.0f) || !(l.y >= lo.y - 2.0f) || !(l.x <= hi.x + 2.0f) || !(l.y <= hi.y + 2.0f)) return;
    const float g = islandGroundHeight(*this);
    float hf = footHeight;
    if (hf < -1e8f) hf = g + 0.12f;
    const HouseGrid& house = sim.islandRun.liveHouse;

    // Floors: one a storey up is ignored until the feet come within the step of it.
    const int cx = static_cast<int>(std::floor(l.x));
    const int cz = static_cast<int>(std::floor(l.y));
    for (int f = 0; f < kHouseStoreys; ++f) {
        const float top = houseFloorHeight(f);
        if (top <= hf + kStepUp && top > contact.standTop && byteAt(house, kLayerFloor, f, cx, cz) != 0)
            contact.standTop = top;
    }

    // Stairs: a straight ramp of 4 m rising 3 m, with a little slack at its edges.
    for (const HouseStair& run : sim.islandRun.houseStairs) {
        const float x0 = static_cast<float>(run.x);
        const float z0 = static_cast<float>(run.z);
        float u = 0.0f;
        float v = 0.0f;
        switch (run.direction & 3) {
            case 0:
                u = l.y - z0;
                v = l.x - x0;
                break;
            case 1:
                u = l.x - x0;
                v = l.y - z0;
                break;
            case 2:
                u = z0 + 1.0f - l.y;
                v = l.x - x0;
                break;
            default:
                u = x0 + 1.0f - l.x;
                v = l.y - z0;
                break;
        }
        if (u < -0.05f || u > 4.05f || v < -0.05f || v > 1.05f) continue;
        const float top = g + 3.0f * static_cast<float>(run.floor) + 0.12f + 3.0f * std::clamp(u / 4.0f, 0.0f, 1.0f);
        if (top <= hf + kStepUp && top > contact.standTop) contact.standTop = top;
    }

    // Walls, storey by storey, each against the position the walls before it left: along x
    // first, then along z. The searched cells come from the position before any push.
    const int reach = static_cast<int>(std::ceil(radius + 0.1f)) + 1;
    const float keep = 0.65f * radius + 0.1f;
    for (int f = 0; f < kHouseStoreys; ++f) {
        const float base = g + 3.0f * static_cast<float>(f);
        const float wallTop = g + 3.0f * static_cast<float>(f + 1) + 0.12f - 0.25f;
        if (!(hf < wallTop && base < hf + kBodyHeight)) continue;
        const bool underDoor = base + kDoorHeight >= hf + kBodyHeight;
        for (int a = cz - reach; a <= cz + 1 + reach; ++a)
            for (int b = cx - reach; b <= cx + reach; ++b) {
                const std::uint8_t w = byteAt(house, kLayerWallX, f, a, b);
                if (w == 0 || ((w >> 4) == 1 && underDoor)) continue;
                const glm::vec2 c(std::clamp(l.x, static_cast<float>(b), static_cast<float>(b + 1)),
                                  static_cast<float>(a));
                pushFromSegment(l, c, keep, {0.0f, 1.0f}, contact);
            }
        for (int a = cx - reach; a <= cx + 1 + reach; ++a)
            for (int b = cz - reach; b <= cz + reach; ++b) {
                const std::uint8_t w = byteAt(house, kLayerWallZ, f, a, b);
                if (w == 0 || ((w >> 4) == 1 && underDoor)) continue;
                const glm::vec2 c(static_cast<float>(a),
                                  std::clamp(l.y, static_cast<float>(b), static_cast<float>(b + 1)));
                pushFromSegment(l, c, keep, {1.0f, 0.0f}, contact);
            }
    }
    position = origin + l;
}

void rescueFallenFromIsland(Game& game) {
    // Nothing of the island is rescued while the town is only the menus' backdrop.
    if (game.sim.menuBackdrop != 0 || playerIslandIslet(game.sim.world.terrain) < 0) return;
    const glm::vec2 d = islandDirection();
    const glm::vec2 q = kRescueDistance * d;
    const glm::vec2 centre = islandCentre();
    for (int slot = 0; slot < kHeroSlots; ++slot) {
        const HeroState& h = game.sim.heroes[slot];
        if (!h.joined || h.down || h.cloudRise || h.cloudLanding) continue;
        if (!(h.height <= kRescueHeight)) continue;
        if (game.sim.world.terrain.isleAt(h.position) != kPlayerIslandIsle) continue;
        // Back on the island just inside its portal, facing its centre.
        teleportHero(game, slot, q, engine::detAtan2(centre.x - q.x, centre.y - q.y));
    }
}

}  // namespace game
