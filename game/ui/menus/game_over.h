#pragma once
// The run-over screen's rules, kept apart from its drawing: the way on from a finished run by
// network game and town run, the networked countdown and the input delay; and the two small
// drawing helpers the game-over and pause screens share.
#include <cstdint>

#include <imgui.h>

namespace game {

// A filled rect over the whole display on the background draw list, red 5, green 4, blue 10,
// with the given alpha 0..255.
void dimScreen(int alpha);

// Text centred in the current window: the cursor x becomes max((window width - text width) / 2,
// 0) before the text is printed as it is.
void centredText(const ImVec4& colour, const char* text);

// What the first game-over button does.
enum class GameOverAction : std::uint8_t {
    PlayAgain = 0,  // a new run from stage 1
    ToTown = 1,     // back to the town
    ToLobby = 2,    // back to the room
    PartyTown = 3,  // the host starts the next networked run, or the party returns to the town
};

struct GameOverButton {
    const char* label = "";      // Polish, shown translated
    const char* countdown = "";  // Polish format of the countdown line ("%d" seconds); empty for none
    bool enabled = true;
    GameOverAction action = GameOverAction::PlayAgain;
};

// The first button by network game, town run and whether this player hosts the session.
GameOverButton gameOverFirstButton(bool network, bool townRun, bool host);

// The seconds to the host's automatic return, shown by the countdown: ceil(10 - elapsed), never
// below 0.
int gameOverCountdown(float secondsSinceEnd);

// The screen ignores the menu keys during the first second after the run ended.
bool gameOverInputDelayed(float secondsSinceEnd);

}  // namespace game
