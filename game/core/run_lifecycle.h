#pragma once
// Fixed tables and small helpers of the run lifecycle: the achievements whose unlocks a run
// carries, and the position of one command in a stream of 6-byte encoded commands.
#include <cstddef>
#include <cstdint>

#include "game/core/input_command.h"

namespace game {

// One achievement. Its counter lives in Progress and is stored in "save.txt" under the key; once
// the counter reaches the threshold, the unlock is in force for every later run.
struct AchievementInfo {
    const char* key;
    const char* title;  // Polish, shown through the translation
    const char* condition;
    const char* unlockText;
    std::int32_t threshold;
};

inline constexpr int kAchievementCount = 4;
inline constexpr AchievementInfo kAchievements[kAchievementCount] = {
    {"rogue_kills", "Łowca łotrów", "Pokonaj 500 szkieletów łotrów", "przedmiot Żar u handlarzy", 500},
    {"ambushes_won", "Przeklęty wędrowiec", "Zawrzyj 3 pakty", "czasem dodatkowy przeklęty przedmiot przy pakcie", 3},
    {"necro_kills", "Pogromca Nekromanty", "Pokonaj Nekromantę 5 razy", "przedmiot Kamienne czaszki u handlarzy", 5},
    {"wins", "Zwycięzca nocy", "Przejdź trzy etapy i pokonaj Króla Nekromantów",
     "częściej legendarny towar u handlarzy", 1},
};

// The i-th encoded command of a byte stream of 6-byte commands.
inline constexpr const std::uint8_t* commandAt(const std::uint8_t* streamStart, std::size_t index) {
    return streamStart + kCommandBytes * index;
}

}  // namespace game
