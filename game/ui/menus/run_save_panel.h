#pragma once
// The rules of the saved-run panel and the resume screen that do not need a frame.
#include <cstdint>

namespace game {

// The resume screen's bar: the share of the saved steps played so far, full for a save of 0 steps.
float resumeProgressFraction(std::uint32_t playedSteps, std::uint32_t targetSteps);

// The abandon button's confirmation lasts only while the menu cursor stays on that button.
inline bool keepAbandonConfirm(bool confirm, int menuIndex, int abandonEntry) {
    return confirm && menuIndex == abandonEntry;
}

}  // namespace game
