// The islet table's geometry.
#include "game/town/island/islet_table.h"

#include "engine/math/det_math.h"

namespace game {
namespace {

// Turns the table's angles and distances into points around the town's centre, which is the
// origin. Sine, cosine and arctangent are the deterministic ones, as the world is built from these
// results. The functions that take an islet do not check it, so it must lie from 0 to kIsletCount
// - 1; the -1 of trainingIsletIndex has to be caught first.
constexpr float kRadiansPerDegree = 3.14159265f / 180.0f;

constexpr float kLandingInset = 10.5f;

// Name and subtitle of each row of the table.
constexpr const char* kIsletTexts[kIsletCount][2] = {
    {"Kuźnia Bromira", "Kowal: przedmioty do broni"},
    {"Ogród Alchemiczki", "Mikstury i przedmioty do przetrwania"},
    {"Wyspa treningowa", "Manekin i pomiar DPS twoich broni"},
    {"Wieża Zaklinacza", "Rzadkie, legendarne i przeklęte przedmioty"},
};

glm::vec2 directionOf(float angle) { return {engine::detCosf(angle), engine::detSinf(angle)}; }

}  // namespace

float isletAngle(std::int32_t islet) {
    return kIslets[static_cast<std::size_t>(islet)].angleDegrees * kRadiansPerDegree;
}

glm::vec2 isletDirection(std::int32_t islet) { return directionOf(isletAngle(islet)); }

glm::vec2 isletCentre(std::int32_t islet) {
    return kIslets[static_cast<std::size_t>(islet)].distance * isletDirection(islet);
}

glm::vec2 isletGatePosition(std::int32_t islet) { return kTownGateRing * isletDirection(islet); }

// The inset is taken back toward the town: an islet at distance 100 would have its landing at
// 89.5.
glm::vec2 isletLandingPosition(std::int32_t islet) {
    return isletCentre(islet) - kLandingInset * isletDirection(islet);
}

// x comes first, so yaw 0 looks along +y and a quarter turn along +x.
float yawToward(glm::vec2 p, glm::vec2 q) { return engine::detAtan2(q.x - p.x, q.y - p.y); }

std::int32_t trainingIsletIndex() {
    for (std::int32_t i = 0; i < kIsletCount; ++i)
        if (kIslets[static_cast<std::size_t>(i)].kind == IsletKind::TrainingIslet) return i;
    return -1;
}

const char* isletName(std::int32_t islet) { return kIsletTexts[static_cast<std::size_t>(islet)][0]; }

const char* isletSubtitle(std::int32_t islet) { return kIsletTexts[static_cast<std::size_t>(islet)][1]; }

glm::vec2 townIslandPortalPosition() { return kTownGateRing * directionOf(kIslandPortalDegrees * kRadiansPerDegree); }

// The player's island has a fixed place in the list, so the list's length tells whether it was
// added.
std::int32_t playerIslandIslet(const Terrain& terrain) {
    return terrain.isles.size() > static_cast<std::size_t>(kPlayerIslandIsle) ? kPlayerIslandIsle : -1;
}

}  // namespace game
