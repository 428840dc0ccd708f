#include "game/ui/menus/lobby_rules.h"

namespace game {

int lobbyClassAfterStep(const std::array<std::uint8_t, 4>& unlocked, int current, int step) {
    constexpr int kClasses = 4;
    int chosen = ((current % kClasses) + kClasses) % kClasses;
    if (step != 0) {
        for (int tries = 0; tries < kClasses; ++tries) {
            chosen = ((chosen + step) % kClasses + kClasses) % kClasses;
            if (unlocked[static_cast<std::size_t>(chosen)] != 0) break;
        }
    }
    return unlocked[static_cast<std::size_t>(chosen)] != 0 ? chosen : 0;
}

}  // namespace game
