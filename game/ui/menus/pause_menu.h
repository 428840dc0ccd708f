#pragma once
// The pause screen's rules, kept apart from its drawing: the entries, the leave button by
// situation, the layout widths and the hero whose panels are shown.
#include <cstdint>

namespace game {

// What the pause screen's last entry does.
enum class PauseLeaveAction : std::uint8_t {
    EndRunToTitle = 0,  // end the run, leave the room, the title screen
    EndRunToTown = 1,   // back to the town (in a network game this also leaves the room)
};

struct PauseLeaveButton {
    const char* label = "";  // Polish, shown translated
    PauseLeaveAction action = PauseLeaveAction::EndRunToTitle;
    // Leaving ends a run under way (everywhere but the starting town): the hero's level, gold and
    // weapons are lost, so the button asks for a second press first.
    bool endsRun = false;
};

// The leave button by network game, whether the party stands in the starting town (in the town
// at stage 0) and whether the run is a town run.
PauseLeaveButton pauseLeaveButton(bool network, bool startTown, bool townRun);

// The menu's entries: resume, settings, soundtrack, save and quit (only when the run can be
// saved), leave; the leave button is the last of them.
inline int pauseEntryCount(bool canSave) { return canSave ? 5 : 4; }
inline int pauseLeaveEntry(bool canSave) { return pauseEntryCount(canSave) - 1; }

// The leave button's label while it waits for the second press, and the line under the menu
// that says what leaving loses (a format of the hero's level and gold).
inline constexpr const char* kPauseLeaveConfirmLabel = "Na pewno? Kliknij jeszcze raz";
inline constexpr const char* kPauseLeaveLossText = "Wyprawa się skończy: stracisz poziom %d, %d złota i bronie.";

// The error line the pause keeps showing when saving the run and quitting failed (the run goes on).
inline constexpr const char* kPauseSaveFailedText = "Nie udało się zapisać wyprawy. Wyprawa trwa dalej.";

// The widths of the pause screen over a display width: the whole row E, the menu, the
// statistics panel, and the row's left edge.
struct PauseLayout {
    float row = 0.0f;
    float menu = 0.0f;
    float statistics = 0.0f;
    float left = 0.0f;
};
PauseLayout pauseLayout(float displayWidth);

// The hero whose panels are shown: the local player's in a network game; slot 0 when the choice
// is outside the slots or the hero has not joined.
std::int32_t pauseInventoryHero(std::int32_t current, bool network, std::int32_t localSlot, const bool (&joined)[4]);

}  // namespace game
