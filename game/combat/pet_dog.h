#pragma once
// The pet dog's tables and rules that need no game object: its talents and perks, the look
// palettes, its own generator, the experience curve, the armour tiers and the bite numbers.
// The behaviour, combat and progress are methods of the game object (pet_dog*.cpp,
// game/core/pet_progress.cpp).
#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/gfx/look_tables.h"
#include "game/combat/pet_record.h"

namespace game {

struct HeroState;

inline constexpr std::int32_t kPetMaxLevel = 50;

// Indices of HeroDog::talents; the six need the dog in the run.
namespace pet_talent {
enum PetTalent : std::uint8_t { Fangs = 0, Hunt = 1, Rend = 2, Howl = 3, Guard = 4, Marrow = 5 };
}  // namespace pet_talent
// Indices of HeroDog::perks; the four act on the hero even when the dog stays home.
namespace pet_perk {
enum PetPerk : std::uint8_t { Bond = 0, Hide = 1, Nose = 2, Paws = 3 };
}  // namespace pet_perk
inline constexpr int kPetTalentCount = 6;
inline constexpr int kPetPerkCount = 4;
// PetRecord::levels holds the four perks first, then the six talents.
inline constexpr int kPetRecordTalentOffset = kPetPerkCount;

// The dog's town behaviours (HeroDog::behaviour).
namespace pet_behaviour {
enum PetBehaviour : std::uint8_t {
    Follow = 0,
    Stroll = 1,  // to a near point
    Walk = 2,    // to a far point
    Sniff = 3,
    Circle = 4,  // around the owner
    Pounce = 5,
    RollOver = 6,
    ChaseTail = 7,
};
}  // namespace pet_behaviour

// One talent or perk as the pets screen shows it, in the order of PetRecord::levels.
struct PetSkillInfo {
    const char* key;  // progress key
    const char* name;
    const char* description;
    std::int32_t maxLevel;
};
extern const PetSkillInfo kPetSkills[PetRecord::kLevelCount];

// One named colour of a look palette; entry 0 of each palette keeps the model's own colour.
using PetColour = engine::LookColourOption;
// The palette of a colour part (0 fur, 1 scarf, 2 leather, 3 metal, 4 eyes); count receives its
// size (kPetColourLimits). Scarf and leather share the heroes' cloth palette.
const PetColour* petPalette(int part, int& count);
// The colour a look draws a part with: the custom bytes / 255 for choice 255, else the palette
// entry (the choice held to the palette).
glm::vec3 petLookColour(const std::uint8_t (&look)[20], int part);
// A look whose colour choices are all usable: each becomes 0 unless it is in its palette or 255.
void cleanPetLook(std::uint8_t (&look)[20]);

// One step of the dog's linear congruential generator, then ((x >> 8) mod 65536) / 65535 in
// [0, 1] (both ends included).
float petRandomUnit(std::uint32_t& state);
// The generator state of slot's dog at a reset: (slot + 1) x 2654435761 modulo 2^32.
std::uint32_t petRandomSeed(int slot);

// Experience the dog needs at level L for the next one: L (4L + 35) + 60.
std::int32_t petXpNeed(std::int32_t level);
// 0 below level 5, 1 at levels 5 to 11, 2 from level 12.
int petArmourTier(std::int32_t level);

// The bite of the owner's dog from the owner's might, damage items and the dog's level and talents.
float petBiteDamage(const HeroState& owner);
// Seconds between bites at the dog's level with that "Zew łowów" level.
float petBiteCooldown(std::int32_t level, std::int32_t hunt);

}  // namespace game
