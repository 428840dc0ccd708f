#pragma once
// The parts of the autotest's frame driver that live in their own files.
#include <cstdint>

namespace game {

class TestTools;

// Sets up the screen of menu-tour step 1..11 (screen and the step's sample state).
void applyMenuTourStep(TestTools& tools, std::int32_t step);
// One frame of play on the in-run screen while the autotest is Playing.
void autotestRunStep(TestTools& tools, float dt);
// The windowed screenshots of notable moments (none headless).
void autotestEventShots(TestTools& tools, float dt);
// The headless level-up pick of every hero with open offers, in slot order.
void autotestPickCards(TestTools& tools);
// Writes the status and HASH lines and folds the step-time statistics of the period.
void autotestStatusLines(TestTools& tools);
// The time-out: the run-end and summary lines, then the log closed and the program asked to quit.
void finishAutotest(TestTools& tools);

}  // namespace game
