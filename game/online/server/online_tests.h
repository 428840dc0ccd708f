#pragma once
// What the online update keeps from frame to frame: the statistics timer, and the state of the
// online test drivers that run inside the game (the town test and the invitation test).
#include <cstddef>
#include <cstdint>

namespace game {

struct OnlineUpdateState {
    float statsTimer = 0.0f;        // seconds until the records may be reported again
    std::uint64_t lastClockNs = 0;  // a headless run's clock: the previous frame, 0 before the first

    // "--test-miasta": instances meet in the shared town.
    float townTestClock = 0.0f;
    std::size_t townTestChatLogged = 0;  // chat lines already looked at

    // "--test-zaproszenie": instances befriend and invite each other and play one run.
    float inviteTestTimer = 0.0f;        // seconds until the next step
    std::int32_t inviteTestPhase = 0;    // 0 to 4: the screenshot tour
    float inviteTestInviteTimer = 0.0f;  // seconds until the leader invites again
    bool inviteTestStarted = false;      // the leader has started the shared run
    std::uint32_t returnTestRunId = 0;   // the first network run stepped, where the party falls
    std::int32_t inviteTestFrames = 0;   // frames since the last run line
    float inviteTestWaiting = 0.0f;      // seconds waited for commands since the last run line
    std::uint64_t inviteTestFrameNs = 0; // when the last headless frame of the test ended
};

}  // namespace game
