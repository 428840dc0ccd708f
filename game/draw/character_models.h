#pragma once
// The skinned models of the heroes, the enemies, the dogs and the town traders, with the clip and
// bone indexes looked up once after loading. Loaded by the game's start-up (the full-detail hero
// and enemy sets are required) and released by its shutdown while the GL context is current.
#include <cstdint>
#include <string>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/gfx/model.h"
#include "engine/gfx/skinned_instancer.h"
#include "game/core/hero_state.h"

namespace game {

// The hero model of each class, by hero class.
inline constexpr const char* kHeroModelPaths[kHeroClassCount] = {
    "models/player_rogue.glb", "models/player_knight.glb", "models/player_mage.glb", "models/player_barbarian.glb"};

// One hero class's model with what the posing and the look read of it; -1 = missing.
struct HeroModelSet {
    engine::Model model;
    std::int32_t idleClip = -1;
    std::int32_t runClip = -1;
    std::int32_t deathClip = -1;
    std::int32_t jumpClip = -1;
    std::int32_t sitClip = -1;
    std::int32_t headBone = -1;
    std::int32_t torsoBones[3] = {-1, -1, -1};    // hips, spine, chest
    std::int32_t armBones[4] = {-1, -1, -1, -1};  // upperarm.l, upperarm.r, lowerarm.l, lowerarm.r
    std::int32_t legBones[4] = {-1, -1, -1, -1};  // upperleg.l, upperleg.r, lowerleg.l, lowerleg.r
    float legHeight = 0.0f;                       // "upperleg.l" above "foot.l" in the bind pose
    std::int32_t attackClip = -1;
    std::int32_t throwClip = -1;
    std::int32_t surfClip = -1;
    std::int32_t surfHopClip = -1;
    std::int32_t boardBone = -1;
    float upperBodyWeights[engine::kMaxModelBones] = {};  // how much an attack pose moves each bone
};

// Fills a loaded hero model's record: its clips, head, torso, arm and leg bones (-1 where the
// model has none), the leg height and how much an attack pose moves each bone.
void lookUpHeroModel(HeroModelSet& record);

// Head data of one enemy kind's model, found after the enemy set loads, and the headwear models
// that the kind may wear, drawn through the kind's baked animation.
struct EnemyKindHead {
    std::int32_t headNode = -1;    // joint of the head, -1 = none
    glm::vec3 headPosition{0.0f};  // its bind-pose position
    glm::mat4 headBox{1.0f};       // places a part's head frame on the head's bounds
    engine::SkinnedInstancer headParts[8];
    bool headPartReady[8] = {};
};

// One model per enemy kind: the drawing's arrays by kind are sized by this count, which the
// enemies' own kind count matches.
inline constexpr int kEnemyModelKindCount = 10;

// The ten enemy kinds' models of one detail level, each with its baked instancer.
struct EnemyModelSet {
    engine::Model models[kEnemyModelKindCount];
    engine::SkinnedInstancer instancers[kEnemyModelKindCount];
    std::int32_t walkClip[kEnemyModelKindCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    std::int32_t deathClip[kEnemyModelKindCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    std::int32_t attackClip[kEnemyModelKindCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    EnemyKindHead heads[kEnemyModelKindCount];
    bool headPartsAttached = false;
};

// A town trader's model with its "Idle" and "Wave" clips.
struct TraderModel {
    engine::Model model;
    bool loaded = false;
    std::int32_t idleClip = -1;
    std::int32_t waveClip = -1;
};

// A pet dog model with its "Idle", "Run" and "Bite" clips.
struct DogModel {
    engine::Model model;
    bool loaded = false;
    std::int32_t idleClip = -1;
    std::int32_t runClip = -1;
    std::int32_t biteClip = -1;
};
inline constexpr int kDogModelCount = 3;

// Loads "models/pet_dog_0..2.glb" with their clips. A dog that is missing, or cannot stand
// still (no "Idle"), is left unloaded with a warning and is simply not drawn. Needs the GL context.
void loadDogModels(DogModel (&dogs)[kDogModelCount]);

// The low-detail file of a model: "_lod" before the last four characters (the extension); a
// path of four characters or fewer stays as it is.
std::string lodModelPath(const std::string& path);

}  // namespace game
