#pragma once
// The invitation test ("--test-zaproszenie") and its return check ("--test-powrotu"): what they
// keep from frame to frame, and their entries.
#include <cstdint>
#include <string>

namespace game {

class Game;

struct InviteTestState {
    std::string names;                // the other players' nicks, separated by commas; empty: no test
    bool returnTest = false;          // the party falls in the first run and must come back to the town
    bool runPlayedByLanTest = false;  // "--test-lan=przekaznik": the LAN test's bot plays the run and ends it
    float timer = 0.0f;               // seconds until the next step
    std::int32_t phase = 0;           // 0 to 4: the screenshot tour
    float inviteTimer = 0.0f;         // seconds until the leader invites again
    bool started = false;             // the leader has started the shared run
    std::uint32_t returnRunId = 0;    // the first network run stepped, where the party falls
    bool returnSeen = false;          // the party was seen back in the town after its fall
    std::int32_t frames = 0;          // frames since the last run line
    float waiting = 0.0f;             // seconds waited for commands since the last run line
    std::uint64_t frameNs = 0;        // when the last headless frame of the test ended
};

// One frame of the online update, with the online clock's time.
void inviteTestFrame(Game& game, InviteTestState& t, float dt);
// Once per lockstep step, once the step is decided and counted: the whole party falls at one step
// of the room's first run.
void returnTestStep(Game& game, InviteTestState& t);

}  // namespace game
