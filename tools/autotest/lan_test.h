#pragma once
// The LAN test ("--test-lan"): game processes on one computer meet in a room of the local network
// and play one run together, the autotest's bot steering each one's own hero. One process hosts
// and starts the run once the room holds the players it waits for; the others join the first room
// they hear, or a typed address. During the run two players say a line in the chat. After two
// minutes of game time each logs the state hash of that step and its chat lines, so that the
// processes can be compared; a join that fails logs why. With a window, the room list, the full
// lobby and the open chat are photographed on the way, and the host ends the test after the chat.
// Every ten seconds of steps a line tells the game time, the stage, the own hero's level, the
// level-up windows so far and the time played on a stage, and a player who left the run is logged
// with the step and the game time at which the others learnt it. Each step that opens a level-up
// window is logged, and so is each departure the step takes, with whether the party's pending
// levels waited for that player alone. Each game's bot draws from a generator seeded by its slot.
// The departure case (",odejscie" after the switch, in every game of the room): from step 3000 on,
// every hero but the last slot's gains a level whenever it has none, so that those
// levels wait for the last slot's hero alone, and that hero's game goes silent there as a killed
// game does, and says so in its log.
// In its relay form the room is one of the game server's, gathered by the invitation test, and
// the run is played through the server's relay the same way.
#include <cstdint>
#include <string>

#include "engine/net/address.h"

namespace game {

struct LanTestState {
    std::uint8_t active = 0;
    std::uint8_t windowed = 0;
    std::uint8_t hosting = 0;            // "zaloz:N": host and start with N players
    std::int32_t players = 2;            // players the host waits for, itself included
    std::uint8_t typedAddressGiven = 0;  // "dolacz:a.b.c.d[:port]": join the typed address
    engine::net::Address typedAddress;
    std::uint8_t relay = 0;  // "przekaznik": the room comes through the game server, not the LAN
    std::uint8_t departureCase = 0;  // ",odejscie": the departure case above
    std::uint32_t targetStep = 7200;  // two minutes of game time
    std::uint64_t startNs = 0;
    std::uint64_t joinNs = 0;       // when the room was entered
    std::uint64_t waitNs = 0;       // when a moment worth a picture began (0 = none yet)
    std::uint64_t fullSinceNs = 0;  // when the host's room last became full (0 = not full)
    std::uint8_t entered = 0;       // the room was hosted or joined
    std::uint8_t runStarted = 0;
    std::uint8_t hashLogged = 0;
    std::uint8_t wasInTown = 0;
    std::int32_t lastStage = -1;
    std::uint32_t lastStep = 0;  // the lockstep step when the last frame ended (0 outside the run)
    std::uint32_t nextProgressStep = 0;  // the step from which the next progress line is due
    std::uint8_t departuresLogged = 0;   // bit p: the departure of slot p's player was logged
    std::uint8_t choosing = 0;           // a level-up window was open when the last frame ended
    std::int32_t levelUpWindows = 0;     // level-up windows seen open in this run
    std::uint64_t frameNs = 0;           // when the last paced headless frame of the run ended
    std::uint8_t botSeeded = 0;          // the bot's generator was seeded for the run botRunId
    std::uint32_t botRunId = 0;
    std::uint8_t windowAtStep = 0;       // a level-up window was open before the last decided step
    std::uint32_t stageSteps = 0;        // steps of the run played on a stage, not in the town
};

// "zaloz:N" (N from 2 to 4), "dolacz", "dolacz:" and a host address, or "przekaznik", each with
// ",odejscie" after it or not; false for anything else.
bool parseLanTestArg(const std::string& arg, LanTestState& out);

}  // namespace game
