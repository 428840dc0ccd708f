// The islet table's geometry.
#include "game/town/islet_table.h"

#include "engine/math/det_math.h"

namespace game {
namespace {

// Turns the table's polar entries, an angle in degrees and a distance, into points on the ground
// plane; the centre uses the islet's own distance, while gates and the portal share one ring.
constexpr float kRadiansPerDegree = 3.14159265f / 180.0f;

glm::vec2 directionOf(float angle) { return {engine::detCosf(angle), engine::detSinf(angle)}; }

}  // namespace

// The index goes unchecked into the table, so filter out the -1 that playerIslandIslet gives
// first.
float isletAngle(std::int32_t islet) {
    return kIslets[static_cast<std::size_t>(islet)].angleDegrees * kRadiansPerDegree;
}

glm::vec2 isletDirection(std::int32_t islet) { return directionOf(isletAngle(islet)); }

glm::vec2 isletCentre(std::int32_t islet) {
    return kIslets[static_cast<std::size_t>(islet)].distance * isletDirection(islet);
}

glm::vec2 isletGatePosition(std::int32_t islet) { return kTownGateRing * isletDirection(islet); }

glm::vec2 townIslandPortalPosition() { return kTownGateRing * directionOf(kIslandPortalDegrees * kRadiansPerDegree); }

std::int32_t playerIslandIslet(const Terrain& terrain) {
    return terrain.isles.size() > static_cast<std::size_t>(kPlayerIslandIsle) ? kPlayerIslandIsle : -1;
}

}  // namespace game
