/*
 * Pure functions of their arguments: they read no game state and keep none, so the caller passes
 * in everything they decide on.
 */
#include "game/ui/hud/chat_window_rules.h"

#include <algorithm>

namespace game {
namespace {

constexpr int kOpenLines = 14;
constexpr int kClosedLines = 7;
constexpr float kFadeStart = 12.0f;
constexpr float kFadeRate = 0.5f;  // per second: gone 2 s after the fade starts

}  // namespace

int chatLinesShown(bool open) { return open ? kOpenLines : kClosedLines; }

float chatLineAlpha(float age, bool open) {
    if (open) return 1.0f;
    // The clamp keeps the line whole before the fade and at zero after it; age 13 gives 1 - 0.5 =
    // 0.5.
    return 1.0f - std::clamp((age - kFadeStart) * kFadeRate, 0.0f, 1.0f);
}

bool chatMayOpen(bool available, bool running, bool sessionMenuOpen, bool mapOpen, bool bossIntro, bool typing,
                 bool pressesTaken) {
    return available && running && !sessionMenuOpen && !mapOpen && !bossIntro && !typing && !pressesTaken;
}

}  // namespace game
