#pragma once
#include <cstdint>

// Key names and limits of "save.txt", shared by its reader, its writer and the cleaners.
namespace game::progress_keys {

inline constexpr const char* kTalentKeys[6] = {"vitality", "might", "agility", "greed", "wisdom", "second_chance"};
inline constexpr std::int32_t kTalentMaxLevels[6] = {5, 5, 5, 5, 5, 2};

inline constexpr const char* kAchievementKeys[4] = {"rogue_kills", "ambushes_won", "necro_kills", "wins"};

inline constexpr const char* kDogSkillKeys[10] = {"pet_bond", "pet_hide", "pet_nose", "pet_paws",  "pet_fangs",
                                                  "pet_hunt", "pet_rend", "pet_howl", "pet_guard", "pet_marrow"};
inline constexpr std::int32_t kDogSkillMaxLevels[10] = {5, 5, 5, 5, 5, 4, 3, 3, 3, 3};

// The dog's level as the file keeps it.
inline constexpr std::int32_t kDogLevelMin = 1;
inline constexpr std::int32_t kDogLevelMax = 50;

// Palette sizes of the dog's five parts; a choice at or above its size (and not 255) is reset.
inline constexpr int kDogColourLimits[5] = {9, 12, 12, 8, 7};

// Parts of a hero look as the file names them.
inline constexpr const char* kLookColourParts[6] = {"cloth", "leather", "metal", "hair", "skin", "weapon"};
inline constexpr const char* kLookSliderParts[6] = {"height",     "build",         "head",
                                                    "arm_length", "arm_thickness", "leg_length"};
inline constexpr const char* kLookGearParts[3] = {"headgear", "hair", "beard"};

inline constexpr std::uint8_t kCustomColour = 255;

// Old numeric music choices 1..8 name these tracks; 0 and anything else mean automatic.
inline constexpr const char* kOldMusicTracks[8] = {"menu",  "stage1", "stage2", "stage3",
                                                   "final", "boss",   "boss2",  "shop"};

}  // namespace game::progress_keys
