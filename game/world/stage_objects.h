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
    float fuse = -1.0f;  // seconds left once lit, -1 unlit
    std::int32_t owner = -1;
    std::uint8_t exploded = 0;
};

// Large named models a hero discovers by coming near. Kinds 0 to 3 stand on stages of world
// style 0, kinds 4 to 7 on world style 1.
enum class LandmarkKind : std::uint8_t {
    BellTower,
    WeepingAngel,
    GhostlyObelisk,
    HangingTree,
    BurntWatchtower,
    DemonSkull,
    ObsidianSpire,
    GreatBrazier,
};
inline constexpr int kLandmarkKindCount = 8;

struct LandmarkKindInfo {
    const char* name;  // Polish, shown through the translation table
    const char* model;
    float colliderRadius;  // the blocking circle
    float clearRadius;     // keeps other placed things away
    float glow[3];
};

inline constexpr LandmarkKindInfo kLandmarkKinds[kLandmarkKindCount] = {
    {"Dzwonnica", "models/props/lm_bell_tower.glb", 3.4f, 6.0f, {0.45f, 1.0f, 0.85f}},
    {"Płaczący anioł", "models/props/lm_angel.glb", 3.4f, 6.0f, {0.45f, 1.0f, 0.85f}},
    {"Upiorny obelisk", "models/props/lm_obelisk.glb", 3.3f, 5.5f, {0.45f, 1.0f, 0.85f}},
    {"Wisielcze drzewo", "models/props/lm_hanging_tree.glb", 1.5f, 6.0f, {1.0f, 0.75f, 0.35f}},
    {"Spalona strażnica", "models/props/lm_watchtower.glb", 3.1f, 5.0f, {1.0f, 0.55f, 0.18f}},
    {"Czaszka demona", "models/props/lm_skull_rock.glb", 5.6f, 8.0f, {1.0f, 0.5f, 0.15f}},
    {"Obsydianowa iglica", "models/props/lm_obsidian_spire.glb", 3.6f, 6.0f, {1.0f, 0.5f, 0.15f}},
    {"Wielkie palenisko", "models/props/lm_brazier.glb", 3.0f, 5.0f, {1.0f, 0.55f, 0.18f}},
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
