#pragma once
// The replay download test ("--test-pobierz-powtorke"): it fetches a replay of this version from
// the game server and plays it in check mode. Its progress, and its frame.
#include <cstdint>

namespace game {

class Game;

struct ReplayDownloadTestState {
    bool active = false;
    double startSeconds = -1.0;        // program time of the test's first frame
    std::int32_t loggedState = -1;     // the connection state last logged; -1 none yet
    bool nickSent = false;             // the test profile was asked for
    bool replayRequested = false;      // a replay of the list was asked for
    double listRequestSeconds = -1e9;  // program time of the last repeated list request
};

// One frame of the online update while no replay plays.
void runReplayDownloadTest(Game& game, ReplayDownloadTestState& test);

}  // namespace game
