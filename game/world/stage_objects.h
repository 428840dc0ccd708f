#pragma once
// Objects a stage generator places besides props: shrines, caves, fire barrels, landmarks and the
// graveyards graves rise from.
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

namespace game {

// Blood trades health for gold, combat summons a ring of elites, challenge starts a kill
// challenge.
enum class ShrineKind : std::uint8_t {
    Blood,
    Combat,
    Challenge,
};
inline constexpr int kShrineKindCount = 3;

struct ShrineKindInfo {
    const char* name;  // Polish, shown through the translation table (telemetry keeps it as it is)
    float colour[3];
};

inline constexpr ShrineKindInfo kShrineKinds[kShrineKindCount] = {
    {"Kapliczka krwi", {0.95f, 0.18f, 0.22f}},
    {"Kapliczka walki", {1.0f, 0.45f, 0.15f}},
    {"Kapliczka wyzwania", {0.45f, 0.75f, 1.0f}},
};

// The row of a shrine kind; a value outside the table reads row 0.
inline const ShrineKindInfo& shrineKindInfo(std::uint8_t kind) {
    return kShrineKinds[kind < kShrineKindCount ? kind : 0];
}

struct Shrine {
    glm::vec2 position{0.0f, 0.0f};
    std::uint8_t kind = 0;  // ShrineKind
    std::int32_t uses = 0;  // blood-shrine uses so far
    std::uint8_t depleted = 0;
    float glow = 0.0f;  // 1 at each use, falling by 1 per second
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

// A fire barrel. An exploded barrel stays in the list (it still keeps placement away) but is no
// longer drawn or lit.
struct Barrel {
    glm::vec2 position{0.0f, 0.0f};
    float yaw = 0.0f;
    float fuse = -1.0f;       // seconds left once lit, -1 unlit
    std::int32_t owner = -1;  // the hero who lit it, -1 none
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

// The row of a landmark kind; a value outside the table reads row 0.
inline const LandmarkKindInfo& landmarkKindInfo(std::uint8_t kind) {
    return kLandmarkKinds[kind < kLandmarkKindCount ? kind : 0];
}

struct Landmark {
    glm::vec2 position{0.0f, 0.0f};
    float yaw = 0.0f;
    float baseY = 0.0f;  // the height the model stands on
    std::uint8_t kind = 0;
    std::uint8_t discovered = 0;
};

// A graveyard the dead rise from.
struct GraveSite {
    glm::vec2 centre{0.0f, 0.0f};        // the middle of the block of graves
    std::vector<glm::vec2> graveFronts;  // 1 unit in front of each grave placed, at most 16
    float cooldown = 0.0f;               // seconds before it may raise the dead again
};

}  // namespace game
