#pragma once
// The hero fountain at the town's spring: the entries of its panel, the presses the fountain test
// injects into it.
#include <cstdint>
#include <vector>

#include "game/core/hero_change_extra.h"

namespace game {

// The entries of the fountain panel. The ids 0 to 3 choose that hero class; the others are the
// named entries below.
enum class FountainAction : std::int32_t {
    ConfirmClass = 100,
    ChangeLook = 101,
    AbandonRun = 102,
    ConfirmAbandon = 103,
    CancelAbandon = 104,
    Close = 105,
};

inline constexpr int kFountainClassCount = kHeroChangeClassCount;

constexpr FountainAction fountainClassEntry(int heroClass) { return static_cast<FountainAction>(heroClass); }
constexpr bool isFountainClassEntry(FountainAction id) {
    return static_cast<std::int32_t>(id) >= 0 && static_cast<std::int32_t>(id) < kFountainClassCount;
}

// The panel's entry list: the four classes and "choose" while the fountain is free, then the look,
// then the abandon entry (or its confirmation), then "close".
std::vector<FountainAction> fountainEntryList(bool locked, bool confirmShown);

}  // namespace game
