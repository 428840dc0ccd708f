// The collider grid and pushing circles out of props. Simulation code: heroes, enemies, the dog
// and placed weapon objects resolve against it every step, so the order of the colliders and of
// every float operation is fixed.
#include <algorithm>
#include <cmath>

#include "engine/math/vec2_math.h"
#include "game/core/game.h"
#include "game/world/props.h"

namespace game {
namespace {

// A collider low enough that the feet are within this of its top is stepped onto, not pushed.
constexpr float kStepUp = 0.4f;
constexpr float kStandReach = 0.05f;   // how far past touching a top still carries the circle
constexpr float kBlockReach = 0.15f;   // how far past touching a blocking top is still reported
constexpr float kGridPadding = 20.0f;  // the grid reaches this far beyond the world's half extent
constexpr float kNoFoot = -1e9f;

// The cell coordinate trunc(v), clamped to [-1, n] first so that no float outside the int range
// (or NaN, which becomes -1) is converted.
int truncatedCell(float v, int n) {
    if (!(v > -1.0f)) return -1;
    if (!(v < static_cast<float>(n))) return n;
    return static_cast<int>(v);
}

// The colliders of the grid cell under a position, or none when the grid is empty or the position
// lies outside it.
const std::vector<std::uint32_t>* colliderCellAt(const ColliderGrid& grid, glm::vec2 position) {
    if (grid.cells.empty()) return nullptr;
    const int n = grid.cellsPerSide;
    const int column = truncatedCell((position.x - grid.origin) / kColliderCellSize, n);
    const int row = truncatedCell((position.y - grid.origin) / kColliderCellSize, n);
    if (column < 0 || column >= n || row < 0 || row >= n) return nullptr;
    return &grid.cells[static_cast<std::size_t>(column + row * n)];
}

}  // namespace

void Game::buildColliderGrid(float halfExtent) {
    ColliderGrid& grid = sim.world.colliderGrid;
    const float reach = halfExtent + kGridPadding;
    const int n = static_cast<int>(std::ceil(reach * 2.0f / kColliderCellSize));
    grid.cellsPerSide = n;
    grid.origin = -reach;
    grid.cells.assign(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), {});

    for (std::size_t i = 0; i < sim.world.propColliders.size(); ++i) {
        const PropCollider& c = sim.world.propColliders[i];
        const float r = c.radius + kColliderGridMargin;
        const int column0 = std::max(truncatedCell((c.x - r - grid.origin) / kColliderCellSize, n), 0);
        const int column1 = std::min(truncatedCell((c.x + r - grid.origin) / kColliderCellSize, n), n - 1);
        const int row0 = std::max(truncatedCell((c.z - r - grid.origin) / kColliderCellSize, n), 0);
        const int row1 = std::min(truncatedCell((c.z + r - grid.origin) / kColliderCellSize, n), n - 1);
        for (int row = row0; row <= row1; ++row)
            for (int column = column0; column <= column1; ++column)
                grid.cells[static_cast<std::size_t>(column + row * n)].push_back(static_cast<std::uint32_t>(i));
    }
}

PropContact Game::collideProps(glm::vec2& position, float radius, float footHeight) {
    PropContact contact;
    // The player's house is not made of props: it is resolved first, with the same contact.
    collideHouse(position, radius, footHeight, contact);
    const std::vector<std::uint32_t>* cell = colliderCellAt(sim.world.colliderGrid, position);
    if (!cell) return contact;

    for (const std::uint32_t index : *cell) {
        const PropCollider& c = sim.world.propColliders[index];
        const glm::vec2 centre(c.x, c.z);
        const glm::vec2 offset = position - centre;
        float top = c.top;
        if (c.roofSlope > 0.0f) {
            const float along = std::fabs(offset.x * c.dirX + offset.y * c.dirZ);
            top = c.top - std::min(along, c.radius) * c.roofSlope;
        }
        const float d2 = engine::dot2d(offset, offset);
        const float reach = c.radius + radius;

        if (footHeight + kStepUp >= top) {
            const float stand = reach + kStandReach;
            if (d2 < stand * stand) contact.standTop = std::max(contact.standTop, top);
            continue;
        }
        const float block = reach + kBlockReach;
        if (d2 >= block * block) continue;
        contact.blockingTop = std::max(contact.blockingTop, top);
        if (d2 < reach * reach) {
            const float d = std::sqrt(d2);
            const glm::vec2 away = d > 1e-4f ? offset / d : glm::vec2(1.0f, 0.0f);
            position = centre + reach * away;
            contact.pushed = 1;
        }
    }
    return contact;
}

bool propsWithinReach(const Game& game, glm::vec2 position, float radius) {
    // The house on the player's island (the town's fifth isle) is not in the collider grid: while
    // one stands, every circle counts as within reach of something.
    if (game.sim.islandRun.hasHouse != 0 && game.sim.world.terrain.isles.size() > 4) return true;
    // The same cell and the same reach tests as collideProps, less the foot height.
    const std::vector<std::uint32_t>* cell = colliderCellAt(game.sim.world.colliderGrid, position);
    if (!cell) return false;
    for (const std::uint32_t index : *cell) {
        const PropCollider& c = game.sim.world.propColliders[index];
        const glm::vec2 offset = position - glm::vec2(c.x, c.z);
        const float d2 = engine::dot2d(offset, offset);
        const float reach = c.radius + radius;
        const float stand = reach + kStandReach;
        const float block = reach + kBlockReach;
        if (d2 < stand * stand || d2 < block * block) return true;
    }
    return false;
}

bool Game::propBlocks(glm::vec2& position, float radius) { return collideProps(position, radius, kNoFoot).pushed != 0; }

}  // namespace game
