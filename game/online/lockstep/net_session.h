#pragma once
// The network session: the mode and the local slot, the room's socket, the peers' slots and what
// they brought (classes, looks, talents, pets), the lockstep's command ring with its delay,
// catch-up and hash records, the session's clocks, statistics and status, the LAN rooms heard and
// the chat.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/net/udp_socket.h"
#include "game/combat/pet_record.h"
#include "game/core/hero_state.h"
#include "game/core/input_command.h"
#include "game/online/game_server_host.h"
#include "game/online/lockstep/lan_rooms.h"
#include "game/online/lockstep/session.h"
#include "game/core/look.h"

namespace game {

// Rows of the command ring: one per step, step mod 256.
inline constexpr int kLockstepRing = 256;
// Entries of the own state-hash ring, one per hashed step.
inline constexpr int kHashRingSize = 16;
// leftAtStep of a player who is still present.
inline constexpr std::uint32_t kStillPresent = 0xFFFFFFFFu;

struct HashRingEntry {
    std::uint32_t step = 0;
    std::uint32_t hash = 0;
};

struct NetSession {
    // Command-line switches.
    bool customServer = false;       // a server address was given
    bool fixedCommandDelay = false;  // the lockstep command delay is not adapted
    // The network session.
    NetMode netMode = NetMode::None;
    bool relayMode = false;  // session packets travel through the game server
    std::int32_t localSlot = 0;
    NetSlot netSlots[kHeroSlots];
    std::uint8_t playerMask = 1;
    std::uint32_t netRunId = 0;  // 0 = no run yet
    std::uint32_t netSeed = 0;
    bool netRunActive = false;
    bool netJoined = false;  // a client has received its first room state
    engine::net::UdpSocket roomSocket;
    std::uint8_t netClasses[kHeroSlots] = {};
    Look netLooks[kHeroSlots];
    std::uint8_t netTalents[kHeroSlots][6] = {};
    PetRecord netPets[kHeroSlots];
    // The command ring: row = step mod 256, column = slot.
    InputCommand lockstepInputs[kLockstepRing][kHeroSlots];
    bool lockstepReceived[kLockstepRing][kHeroSlots] = {};
    // The wire form of each own command as it was sampled, and one past the step it was sampled
    // for (0 = none): a step packet repeats the unconfirmed ones without encoding them again.
    std::uint8_t ownCommandBytes[kLockstepRing][kCommandBytes] = {};
    std::uint32_t ownCommandStepEnd[kLockstepRing] = {};
    std::uint32_t lockstepStep = 0;                       // the next step to simulate
    std::uint32_t nextOwnStep = 0;                        // the next step whose local input is to be sampled
    std::uint32_t inputsUpTo[kHeroSlots] = {};            // per slot, the first step not yet held
    std::uint32_t peerInputsUpTo[kHeroSlots][kHeroSlots] = {};  // [reporting slot][player slot]
    std::uint32_t leftAtStep[kHeroSlots] = {kStillPresent, kStillPresent, kStillPresent, kStillPresent};
    // The command delay and its adaptation.
    std::uint32_t commandDelay = 4;  // steps between sampling and simulating the local input
    std::uint32_t wantedDelay = 4;
    std::uint32_t peerDelay[kHeroSlots] = {};
    std::uint32_t stallCount = 0;
    std::uint32_t peerMargin[kHeroSlots] = {};
    std::uint32_t recentMinMargin = 0;  // own smallest margin over the last 60 running steps
    std::uint32_t windowMinMargin = 0xFFFF;      // over the 240-step window
    std::uint32_t shortWindowMinMargin = 0xFFFF;  // over the 60-step window
    std::uint32_t windowSteps = 0;
    std::uint32_t shortWindowSteps = 0;
    bool windowStalled = false;
    bool raisedDelay = false;  // the delay was raised in this run
    std::uint32_t lastRaiseStep = 0;
    std::uint32_t nextCatchUpStep = 0;
    std::int32_t catchUpSteps = 0;  // extra steps taken to catch up with the other peers
    // State hashes.
    HashRingEntry hashRing[kHashRingSize];
    std::uint32_t lastHashStep = 0;  // 0 = none yet
    std::uint32_t lastHash = 0;
    bool desyncDetected = false;
    // Stepping.
    bool stopStepping = false;
    // The network update's packets wait in the room socket's send batch for the frame's lockstep
    // step, so that both leave with one system call; the frame releases them in any case.
    bool sendsHeld = false;
    bool cardPickPending = false;  // the own card pick waits in the latch or travels in a command
    bool netMenuOpen = false;   // the pause menu is open over a session that keeps running
    float netStallTime = 0.0f;  // seconds the lockstep has waited for a missing command
    float sessionTime = 0.0f;   // seconds played in the current session
    float netClock = 0.0f;      // seconds, advanced every frame by the network update
    float sessionTimer = 0.0f;  // the hello, room state and run start repeat when it runs out
    // Statistics: own and reported frames per second, longest frames (4 ms units) and pings.
    std::uint8_t ownFps = 0;
    std::uint8_t ownFrameTime4 = 0;
    std::uint8_t peerFps[kHeroSlots] = {};
    std::uint8_t peerFrameTime4[kHeroSlots] = {};
    std::uint8_t peerPing4[kHeroSlots] = {};
    float statSeconds = 0.0f;  // the running second
    std::uint32_t statFrames = 0;
    float statLongestFrame = 0.0f;
    float statPeriod = 0.0f;  // the running 5-second period
    float statWaiting = 0.0f;
    std::uint32_t statStallsLogged = 0;
    std::uint32_t lastSentStepEnd = 0;
    float lastStepPacketTime = 0.0f;
    std::string netStatus;  // a message of the session code and its remaining seconds
    float netStatusTimer = 0.0f;
    std::string serverAddress = std::string("wss://") + kGameServerHost + "/siec";  // "--serwer" replaces it
    std::string profileName;                                                        // "--profil"
    // The LAN rooms heard, the discovery socket and the LAN screen's address field.
    LanDiscovery lan;
    // A headless run counts the network clock in real seconds: its frames are as long as their
    // work, not 1/60 s, and the other computers' timers run in real time.
    bool realTimeClock = false;
    std::uint64_t lastClockNs = 0;
    ChatState chat;
};

}  // namespace game
