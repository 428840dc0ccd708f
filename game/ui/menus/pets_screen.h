#pragma once
// The pets screen's rows and texts: which upgrade each entry holds, the effect of an upgrade at
// a level, the armour names, and one upgrade button.
#include <cstddef>
#include <cstdint>

#include "game/draw/widgets/menu_nav.h"

namespace game {

class Game;

// One upgrade entry of the pets screen (entries 2 to 11): a talent of the dog or a perk for the
// hero, its number among those, and the screen's own icon for it.
struct DogUpgradeEntry {
    bool perk;
    int number;
    int icon;
};
inline constexpr int kDogUpgradeFirstEntry = 2;
inline constexpr int kDogUpgradeEntryCount = 10;
inline constexpr DogUpgradeEntry kDogUpgradeEntries[kDogUpgradeEntryCount] = {
    {false, 0, 16}, {false, 1, 17}, {false, 2, 2}, {false, 3, 43}, {false, 4, 20},
    {false, 5, 18}, {true, 0, 6},   {true, 1, 29}, {true, 2, 14},  {true, 3, 13},
};

// The cursor after a left or right press: the screen's entries stand in two columns (the dog or
// no dog, the dog's talents beside the perks for the hero, the look editor beside "Wstecz"), and
// left and right move to the entry of the same row in the other column (to the last one when that
// column is shorter). Presses toward the outside leave the cursor where it is.
int petsColumnMove(int index, bool left, bool right);

// The row of kPetSkills and of Progress::petSkills that holds an upgrade: the four perks come
// first, then the six talents.
int dogUpgradeSkillRow(const DogUpgradeEntry& upgrade);

// The effect of a talent or perk at a level as translated text; empty for an unknown number.
void dogUpgradeEffectText(bool perk, int upgrade, int level, char* out, std::size_t size);

// The Polish name of the armour tier the dog wears at a level.
const char* petArmourName(std::int32_t level);
// The level of the next armour tier, or 0 when the dog wears the last one.
std::int32_t petNextArmourLevel(std::int32_t level);

// One upgrade button of entry e with icon k, the translated name and level v of highest m; it is
// enabled below the highest level while dog points are free. True when activated.
bool dogUpgradeRow(Game& game, const MenuNav& nav, int entry, int icon, const char* name, int level, int highest);

}  // namespace game
