#pragma once
// The four islets floating around the market town and the fixed places on the town's ring that
// lead to them: the table and the pure geometry every islet feature shares. Part of the simulated
// world, so the directions go through the deterministic sine.
#include <array>
#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "game/world/terrain.h"

namespace game {

// What an islet is for; not its index in the table (the training islet is row 2, kind 3).
enum class IsletKind : std::uint8_t {
    Forge = 0,
    AlchemistGarden = 1,
    EnchanterTower = 2,
    TrainingIslet = 3,
};

// One row of the islet table. The centre is distance x (cos angle, sin angle).
struct IsletInfo {
    float angleDegrees;
    IsletKind kind;
    std::uint8_t stallProp;    // PropKind; 26 for an islet without a stall
    std::uint8_t traderModel;  // the figure drawn at the stall
    glm::vec3 colour;
    float distance;  // of the centre from the town centre
    float height;    // of the islet's land
};

inline constexpr int kIsletCount = 4;
inline constexpr std::array<IsletInfo, kIsletCount> kIslets = {{
    {8.0f, IsletKind::Forge, 20, 0, {1.0f, 0.62f, 0.3f}, 92.0f, 6.0f},
    {64.0f, IsletKind::AlchemistGarden, 21, 1, {0.45f, 1.0f, 0.55f}, 76.0f, -2.0f},
    {124.0f, IsletKind::TrainingIslet, 26, 4, {0.55f, 0.8f, 1.0f}, 104.0f, 9.0f},
    {196.0f, IsletKind::EnchanterTower, 22, 2, {0.78f, 0.5f, 1.0f}, 86.0f, 3.0f},
}};

// The town-side gates and the portal to the player's island stand on this ring around the centre.
inline constexpr float kTownGateRing = 19.5f;
inline constexpr float kIslandPortalDegrees = 300.0f;
// The terrain holds the player's island as its fifth isle, after the four islets.
inline constexpr std::int32_t kPlayerIslandIsle = 4;

// The angle in radians of the islet's row.
float isletAngle(std::int32_t islet);
// (cos a, sin a) of the islet's angle a.
glm::vec2 isletDirection(std::int32_t islet);
glm::vec2 isletCentre(std::int32_t islet);
// The islet's gate on the town square, on the ring towards it.
glm::vec2 isletGatePosition(std::int32_t islet);
// The islet's own gate, 10.5 m before its centre on the side that faces the town.
glm::vec2 isletLandingPosition(std::int32_t islet);
// The yaw that looks from p to q.
float yawToward(glm::vec2 p, glm::vec2 q);
// The row of the training islet (the first of its kind), -1 when the table has none.
std::int32_t trainingIsletIndex();
// The islet's name and subtitle (Polish, shown through tr).
const char* isletName(std::int32_t islet);
const char* isletSubtitle(std::int32_t islet);
// The portal to the player's island, on the same ring at 300 degrees.
glm::vec2 townIslandPortalPosition();
// 4 (the isle of the player's island) when the terrain holds at least five isles, else -1.
std::int32_t playerIslandIslet(const Terrain& terrain);

}  // namespace game
