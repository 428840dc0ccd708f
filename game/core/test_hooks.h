#pragma once
// The only way the game reaches the test tools that drive it. The tools sit above the game: when
// a test mode is on, main builds them and they fill these entries; the game calls an entry only
// when it is set, and never includes the tools.
#include <functional>

#include "engine/runner/input.h"
#include "game/core/input_command.h"

namespace game {

struct TestHooks {
    // Once per frame, at the end of the frame update, with the frame time.
    std::function<void(float dt)> frame;
    // Once per step for each hero while its command is taken: the test's bot may replace the live
    // command; true when it did.
    std::function<bool(int slot, InputCommand& command)> botCommand;
    // A line the game writes into the test's log (already formatted).
    std::function<void(const char* line)> logLine;
    // Presses a scripted test adds to this frame's input before the fountain panel reads it.
    std::function<void(engine::Input& input)> addPresses;
    // The level-up card a test picks for the hero on the card screen with count cards, -1 none;
    // and the word that a pick closed the choice for every hero.
    std::function<int(int slot, int count)> levelUpPick;
    std::function<void()> levelUpClosed;
    // Once per frame in the online update, after the client's own update and before its events
    // are handled, with the online clock's time (a headless run's real time).
    std::function<void(float onlineDt)> onlineFrame;
    // Once per lockstep step, when the step is decided and counted, before it runs: what a test
    // does here every peer does at the same step.
    std::function<void()> lockstepStep;
    // Once per step where hero 0's ship control runs, with the step's time; and, where it reads
    // his command, a test may fly the ship in his place (the command replaced).
    std::function<void(float dt)> shipStep;
    std::function<void(InputCommand& command)> shipCommand;
};

}  // namespace game
