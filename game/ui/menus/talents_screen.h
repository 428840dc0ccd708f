#pragma once
// The talents screen's table and the rules of spending points, apart from drawing: what each
// talent gives, how far it goes, what a level costs, and when a level or the reset can be had.
#include <cstdint>

#include "game/records/progress.h"

namespace game {

// One talent; the texts are Polish, shown through the translation.
struct TalentInfo {
    const char* key;       // the progress key after "talent_"
    const char* name;      // "Sila" is stored without its diacritic
    const char* perLevel;  // what each level gives
    std::int32_t maxLevel;
    std::int32_t cost;  // points per level
    std::int32_t icon;  // UI atlas icon
};

// By the order of Progress::talents: vitality, might, agility, greed, wisdom, second_chance.
inline constexpr TalentInfo kTalentTable[Progress::kTalentCount] = {
    {"vitality", "Wytrzymałość", "+10 maksymalnego zdrowia", 5, 1, 12},
    {"might", "Sila", "+6% obrażeń", 5, 1, 6},
    {"agility", "Zwinność", "+4% prędkości ruchu", 5, 1, 10},
    {"greed", "Chciwość", "+15 złota na start", 5, 1, 22},
    {"wisdom", "Mądrość", "+6% doświadczenia", 5, 1, 14},
    {"second_chance", "Druga szansa", "+1 odrodzenie (serce feniksa na start)", 2, 3, 27},
};

// The points the talent levels hold: each level at its talent's cost.
std::int32_t spentTalentPoints(const Progress& progress);
// A level of the talent can be bought: it is below its highest level and the free points cover
// its cost. False for a number outside the table.
bool talentBuyable(const Progress& progress, int talent);
// The reset is offered only when something was spent.
inline bool talentResetEnabled(const Progress& progress) { return spentTalentPoints(progress) > 0; }

}  // namespace game
