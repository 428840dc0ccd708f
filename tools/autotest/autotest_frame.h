#pragma once
// The parts of the autotest's frame driver that live in their own files.
#include <cstdint>

namespace game {

class Game;

// Sets up the screen of menu-tour step 1..11 (screen and the step's sample state).
void applyMenuTourStep(Game& game, std::int32_t step);
// One frame of play on the in-run screen while the autotest is Playing.
void autotestRunStep(Game& game, float dt);
// The windowed screenshots of notable moments (none headless).
void autotestEventShots(Game& game, float dt);
// The headless level-up pick of every hero with open offers, in slot order.
void autotestPickCards(Game& game);
// Writes the status and HASH lines and folds the step-time statistics of the period.
void autotestStatusLines(Game& game);
// The time-out: the run-end and summary lines, then the log closed and the program asked to quit.
void finishAutotest(Game& game);

}  // namespace game
