#pragma once
// Props: the 26 kinds of static objects that furnish a world, the placed props and the collider
// circles heroes, enemies and the dog are pushed out of.
#include <cstdint>
#include <functional>
#include <vector>

#include <glm/vec2.hpp>

namespace game {

enum class PropKind : std::uint8_t {
    GravestoneRound = 0,
    GravestoneCross = 1,
    GravestoneBroken = 2,
    FenceSegment = 3,
    FencePost = 4,
    Crypt = 5,
    LanternPost = 6,
    DeadTree = 7,
    BonePile = 8,
    Candles = 9,
    Coffin = 10,
    Statue = 11,
    RockLarge = 12,
    RocksSmall = 13,
    BrokenColumn = 14,
    DeadBush = 15,
    BurntHouse = 16,
    BurntChapel = 17,
    CharredTree = 18,
    BrokenCart = 19,
    BlacksmithStall = 20,
    AlchemistStall = 21,
    WizardStall = 22,
    FoodStall = 23,
    Fountain = 24,
    TownTree = 25,
};
inline constexpr int kPropKindCount = 26;

struct PropInstance {
    glm::vec2 position{0.0f, 0.0f};
    float y = 0.0f;         // base height
    float rotation = 0.0f;  // yaw
    float scale = 1.0f;
    std::uint8_t kind = 0;  // PropKind
};

struct PropCollider {
    float x = 0.0f;
    float z = 0.0f;
    float radius = 0.0f;
    float top = 0.0f;
    float dirX = 1.0f;  // the prop's local x axis, for the roof slope
    float dirZ = 0.0f;
    float roofSlope = 0.0f;
};

// An 8-unit grid of collider indices over the furnished world.
struct ColliderGrid {
    std::vector<std::vector<std::uint32_t>> cells;  // row-major, columns along x
    std::int32_t cellsPerSide = 0;
    float origin = 0.0f;
};

// What pushing a circle out of the colliders found.
struct PropContact {
    std::uint8_t pushed = 0;
    float blockingTop = -1e9f;  // highest top among blocking colliders near the circle
    float standTop = -1e9f;     // highest top low enough to step onto under the circle
};

// Places one prop (kind, position, yaw, scale); the town hands its placer on to the islets.
using PropPlacer = std::function<void(PropKind, glm::vec2, float, float)>;

}  // namespace game
