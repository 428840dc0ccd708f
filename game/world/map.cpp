// The map grids and the fog of war. The grids are rebuilt with every world; the fog is uncovered
// by the fixed step around every joined hero and only grows until the next build. Neither feeds
// back into the simulation.
#include "game/world/map.h"

#include <algorithm>
#include <cmath>

#include "game/core/game.h"
#include "game/world/worker_pool.h"
#include "game/world/world_helpers.h"

namespace game {
namespace {

std::int32_t truncSaturated(float v) {
    if (!(v >= -1e9f)) return -1000000000;
    if (v >= 1e9f) return 1000000000;
    return static_cast<std::int32_t>(v);
}

}  // namespace

MapCell mapCellOf(float halfSize, glm::vec2 point) {
    const float cell = 2.0f * halfSize / static_cast<float>(kMapGridSize);
    return {truncSaturated((halfSize + point.x) / cell), truncSaturated((halfSize + point.y) / cell)};
}

glm::vec2 MapView::toScreen(glm::vec2 world) const {
    const float dx = world.x - worldCentreX;
    const float dz = world.y - worldCentreZ;
    return {centreX + (dx * rightX + dz * rightZ) * scale, centreY - (dx * upX + dz * upZ) * scale};
}

bool MapView::contains(glm::vec2 screen, float margin) const {
    const float m = halfSize - margin;
    const float ox = screen.x - centreX;
    const float oy = screen.y - centreY;
    if (square) return m > std::fabs(ox) && m > std::fabs(oy);
    return m * m > ox * ox + oy * oy;
}

void Game::buildMapImage() {
    float half = sim.world.terrain.mainRadius + 6.0f;
    for (const Isle& isle : sim.world.terrain.isles)
        half = std::max(half, std::sqrt(isle.x * isle.x + isle.z * isle.z) + 1.15f * isle.radius + 6.0f);
    sim.world.mapHalfSize = half;
    sim.world.fogOfWar.fill(0);
    // Sixteen thousand terrain samples are too many for the step that changes the world; only
    // the drawn map shows them, so they wait for it.
    sim.world.mapGridsStale = true;
}

void buildMapGrids(Game& game) {
    WorldState& world = game.sim.world;
    if (!world.mapGridsStale) return;
    world.mapGridsStale = false;

    const float half = world.mapHalfSize;
    const float cell = 2.0f * half / static_cast<float>(kMapGridSize);
    const Terrain& terrain = world.terrain;
    // Each row writes only its own cells and reads the terrain, which nothing changes meanwhile.
    parallelRows(kMapGridSize, [&world, &terrain, half, cell](std::int32_t r) {
        const float z = (static_cast<float>(r) + 0.5f) * cell - half;
        for (int c = 0; c < kMapGridSize; ++c) {
            const glm::vec2 p((static_cast<float>(c) + 0.5f) * cell - half, z);
            float height = terrain.height(p);
            const bool chasm = terrain.nearestChasm(p, 0.0f).chasm >= 0;
            if (chasm) height = kMapChasmHeight;
            const std::size_t i = static_cast<std::size_t>(r * kMapGridSize + c);
            world.mapHeights[i] = height;
            world.mapLandDepth[i] = terrain.landDepth(p);
        }
    });

    float lowest = 1e9f;
    float highest = -1e9f;
    for (std::size_t i = 0; i < world.mapHeights.size(); ++i) {
        if (world.mapLandDepth[i] > 0.0f && world.mapHeights[i] != kMapChasmHeight) {
            lowest = std::min(lowest, world.mapHeights[i]);
            highest = std::max(highest, world.mapHeights[i]);
        }
    }
    world.mapMinHeight = lowest;
    world.mapMaxHeight = std::max(lowest + 0.5f, highest);
}

void Game::revealFog() {
    const float half = sim.world.mapHalfSize;
    if (half <= 0.0f) return;
    const float cell = 2.0f * half / static_cast<float>(kMapGridSize);
    const float reach = cell + 28.0f;
    const std::int32_t span = static_cast<std::int32_t>(reach / cell) + 1;
    for (const HeroState& hero : sim.heroes) {
        if (!hero.joined) continue;  // downed heroes see too
        const glm::vec2 p = hero.position;
        const MapCell at = mapCellOf(half, p);
        const std::int32_t r0 = std::max(0, at.row - span), r1 = std::min(at.row + span, kMapGridSize - 1);
        const std::int32_t c0 = std::max(0, at.column - span), c1 = std::min(at.column + span, kMapGridSize - 1);
        for (std::int32_t r = r0; r <= r1; ++r) {
            const float dz = (static_cast<float>(r) + 0.5f) * cell - half - p.y;
            for (std::int32_t c = c0; c <= c1; ++c) {
                const float dx = (static_cast<float>(c) + 0.5f) * cell - half - p.x;
                const float d = std::sqrt(dx * dx + dz * dz);
                if (!(d < reach)) continue;
                const auto v = static_cast<std::uint8_t>(
                    static_cast<std::int32_t>(std::clamp((reach - d) / (2.0f * cell), 0.0f, 1.0f) * 255.0f + 0.5f));
                std::uint8_t& fog = sim.world.fogOfWar[static_cast<std::size_t>(r * kMapGridSize + c)];
                fog = std::max(fog, v);
            }
        }
    }
}

bool Game::isExplored(glm::vec2 point) const {
    if (sim.world.mapHalfSize <= 0.0f) return false;
    const MapCell cell = mapCellOf(sim.world.mapHalfSize, point);
    return cell.exists() && sim.world.fogOfWar[static_cast<std::size_t>(cell.index())] >= kMapExplored;
}

glm::vec2 mapPoint(const Game& game, glm::vec2 position) {
    // A cave lies 5000 units east of its mouths; the map shows it above ground.
    if (position.x > kCaveZoneX && !game.sim.world.terrain.caveAreas.empty()) return {position.x - 5000.0f, position.y};
    return position;
}

}  // namespace game
