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
};

}  // namespace game
