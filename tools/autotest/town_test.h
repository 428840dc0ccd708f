#pragma once
// The town test ("--test-miasta"): instances meet in the shared town. Its clock and what it has
// read of the chat, and its frame.
#include <cstddef>

namespace game {

class Game;

struct TownTestState {
    bool active = false;
    float clock = 0.0f;          // seconds in the town; a little above 0 once the profile was asked for
    std::size_t chatLogged = 0;  // chat lines already looked at
};

// One frame of the online update, with the online clock's time.
void townTestFrame(Game& game, TownTestState& state, float dt);

}  // namespace game
