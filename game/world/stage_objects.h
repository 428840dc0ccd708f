#pragma once
// Objects a stage generator places besides props: shrines, caves, fire barrels, landmarks and the
// graveyards graves rise from.
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

namespace game {

struct Shrine {
    glm::vec2 position{0.0f, 0.0f};
    std::uint8_t kind = 0;  // 0 blood, 1 combat, 2 challenge
    std::int32_t uses = 0;
    bool depleted = false;
    float glow = 0.0f;
};

struct CaveEntrance {
    glm::vec2 position{0.0f, 0.0f};
    float angle = 0.0f;
    std::int32_t chamber = 0;
};

// One per cave area of the terrain, in the same order.
struct Cave {
    std::vector<CaveEntrance> entrances;
    std::int32_t treasureChamber = 0;
    std::uint8_t populated = 0;
    std::uint8_t visited = 0;
};

struct Barrel {
    glm::vec2 position{0.0f, 0.0f};
    float yaw = 0.0f;
    float baseHeight = 0.0f;
    float fuse = -1.0f;     // seconds left once lit, -1 unlit
    std::int32_t owner = -1;
    std::uint8_t exploded = 0;
};

struct Landmark {
    glm::vec2 position{0.0f, 0.0f};
    float yaw = 0.0f;
    float baseHeight = 0.0f;
    std::uint8_t kind = 0;
    std::uint8_t discovered = 0;
};

struct GraveSite {
    glm::vec2 position{0.0f, 0.0f};
    std::vector<glm::vec2> graveFronts;
    float cooldown = 0.0f;
};

}  // namespace game
