#pragma once
// The network session: the mode and the local slot, the room's sockets, the peers' slots and what
// they brought (classes, looks, talents, pets), the lockstep's command ring, the session's clocks and
// status, the town's other players and the chat.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/net/udp_socket.h"
#include "game/combat/pet_record.h"
#include "game/core/hero_state.h"
#include "game/online/input_command.h"
#include "game/online/online_client.h"
#include "game/online/session.h"
#include "game/records/look.h"

namespace game {

struct NetSession {
    // Command-line switches.
    bool customServer = false;       // a server address was given
    bool fixedCommandDelay = false;  // the lockstep command delay is not adapted
    // The network session.
    NetMode netMode = NetMode::None;
    std::int32_t localSlot = 0;
    NetSlot netSlots[kHeroSlots];
    std::uint8_t playerMask = 1;
    std::uint8_t netClasses[kHeroSlots] = {};
    Look netLooks[kHeroSlots];
    std::uint8_t netTalents[kHeroSlots][6] = {};
    PetRecord netPets[kHeroSlots];
    std::uint32_t lockstepStep = 0;
    bool stopStepping = false;
    std::int32_t catchUpSteps = 0;  // extra steps taken to catch up with the other peers
    std::int32_t pendingCommandExtra = -1;
    bool cardPickPending = false;
    bool netMenuOpen = false;  // the pause menu is open over a session that keeps running
    bool desyncDetected = false;
    float netStallTime = 0.0f;  // seconds the lockstep has waited for a missing command
    float sessionTime = 0.0f;   // seconds played in the current session
    std::uint8_t ownFps = 0;
    std::uint8_t peerFps[kHeroSlots] = {};
    std::string netStatus;  // a message of the session code and its remaining seconds
    float netStatusTimer = 0.0f;
    std::string serverAddress = std::string("ws://") + kGameServerHost + "/siec";  // "--serwer" replaces it
    std::string profileName;                                                       // "--profil"
    bool relayMode = false;          // session packets travel through the game server
    std::uint32_t commandDelay = 4;  // steps between sampling and simulating the local input
};

}  // namespace game
