// The island's place in the town.
#include "game/town/island_place.h"

#include "engine/math/det_math.h"
#include "game/core/game.h"
#include "game/town/islet_table.h"

namespace game {
namespace {

// 300 degrees in radians, rounded to single precision; the deterministic sine takes it as a double.
constexpr float kIslandAngle = 5.235987663269043f;
constexpr float kIslandDistance = 150.0f;
constexpr float kIslandRadius = 34.0f;

}  // namespace

glm::vec2 islandDirection() { return {engine::detCosf(kIslandAngle), engine::detSinf(kIslandAngle)}; }

glm::vec2 islandCentre() { return kIslandDistance * islandDirection(); }

void addPlayerIslandIsle(std::vector<Isle>& isles) {
    const glm::vec2 c = islandCentre();
    isles.push_back({c.x, c.y, kIslandRadius, 0.0f});
}

bool heroOnIsland(const Game& game, int hero) {
    if (hero < 0 || hero >= kHeroSlots) return false;
    const Terrain& terrain = game.sim.world.terrain;
    if (playerIslandIslet(terrain) < 0) return false;
    const HeroState& h = game.sim.heroes[hero];
    if (!h.joined || h.cloudRise || h.cloudLanding) return false;
    return terrain.isleAt(h.position) == kPlayerIslandIsle;
}

}  // namespace game
