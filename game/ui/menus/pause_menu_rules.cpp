// The pause screen's rules: its leave button, its layout and the hero its panels show.
#include <algorithm>

#include "game/ui/menus/pause_menu.h"

namespace game {

PauseLeaveButton pauseLeaveButton(bool network, bool startTown, bool townRun) {
    // A network game always counts as a town run, so it always returns to the town.
    // Only the starting town has no run under way to lose.
    if (network)
        return startTown ? PauseLeaveButton{"Opuść pokój", PauseLeaveAction::EndRunToTown, false}
                         : PauseLeaveButton{"Opuść grę i wróć do miasta", PauseLeaveAction::EndRunToTown, true};
    if (startTown) return {"Menu główne", PauseLeaveAction::EndRunToTitle, false};
    if (townRun) return {"Wróć do miasta", PauseLeaveAction::EndRunToTown, true};
    return {"Porzuć wyprawę", PauseLeaveAction::EndRunToTitle, true};
}

PauseLayout pauseLayout(float displayWidth) {
    PauseLayout l;
    l.row = std::min(displayWidth - 48.0f, 1500.0f);
    l.menu = std::clamp(0.24f * l.row, 280.0f, 380.0f);
    l.statistics = std::clamp(0.27f * l.row, 300.0f, 400.0f);
    l.left = (displayWidth - l.row) / 2.0f;
    return l;
}

std::int32_t pauseInventoryHero(std::int32_t current, bool network, std::int32_t localSlot, const bool (&joined)[4]) {
    std::int32_t hero = network ? localSlot : current;
    if (hero < 0 || hero > 3 || !joined[hero]) hero = 0;
    return hero;
}

}  // namespace game
