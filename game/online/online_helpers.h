#pragma once

// The online folder's own helpers: functions of the co-op session that only this folder (and its
// tests) call, each defined in the file its heading names.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/net/address.h"
#include "game/core/game.h"
#include "game/online/lockstep/command_codec.h"
#include "game/online/lockstep/lan_rooms.h"
#include "game/online/lockstep/net_packets.h"
#include "game/online/lockstep/packet.h"

namespace game {

// ---- net_transport.cpp ----
// In a relay session the pseudo-address {1, slot + 1} stands for the player of a slot.
engine::net::Address relayAddress(int slot);
// One packet to one peer: a relay message in a relay session, else a datagram from the room
// socket. The result is not checked: what is lost is sent again by the packets' own repeats.
void sendNetBytes(Game& game, const engine::net::Address& to, const std::uint8_t* bytes, int length);
// Every waiting packet into handleNetPacket: the relay's queue, or the room socket drained until
// nothing waits (empty and oversized datagrams are skipped, not taken for the end). Stops as soon
// as a packet ends the session.
void receiveNetPackets(Game& game);

// ---- net_packets.cpp ----
void writePacketHeader(PacketWriter& writer, NetPacketKind kind);
// Announce: room port (2), in play (1), full (1), host name, version.
void buildAnnounce(const Game& game, PacketWriter& writer, std::uint16_t roomPort);
// Hello: version, build code, player name, class, look, six talents, dog.
void buildHello(const Game& game, PacketWriter& writer);
// RoomState for the client of slot: version, build code, slot, in run, occupied mask, then name,
// class and look of each occupied slot.
void buildRoomState(const Game& game, PacketWriter& writer, int slot);
// RunStart for the client of slot: run id, seed, mask, slot, classes, looks, talents, dogs.
void buildRunStart(const Game& game, PacketWriter& writer, int slot);
void buildRunStartAck(PacketWriter& writer, std::uint32_t runId);
// Step: run id, slot, first step, count, the commands, acknowledgements, hash pair, left-at
// steps, wanted delay, margin, frame rate, frame time, ping (59 + 6n bytes).
void buildStepPacket(const Game& game, PacketWriter& writer);
void buildChat(PacketWriter& writer, std::string_view name, std::string_view text);
void buildVersionReject(PacketWriter& writer);
// The first step of the commands a step packet repeats.
std::uint32_t stepPacketFirstStep(const Game& game);

void sendStepPacket(Game& game);
void sendSessionState(Game& game);
void sendRunStart(Game& game, int slot);
void sendVersionReject(Game& game, const engine::net::Address& to);
void sendLanChat(Game& game, std::string_view name, std::string_view text, int sourceSlot);
// A header-only packet (RoomFull, Leave) to one address.
void sendBarePacket(Game& game, const engine::net::Address& to, NetPacketKind kind);

// ---- net_receive.cpp ----
void handleNetPacket(Game& game, const engine::net::Address& from, const std::uint8_t* bytes, int length);

// ---- lockstep.cpp ----
// A slot takes part in the run and has not left it.
bool slotPresent(const NetSession& session, int slot);
// Commands of the slot held beyond the step to run (0 when not ahead).
std::uint32_t slotMargin(const NetSession& session, int slot);
std::uint32_t maxCommandDelay(const Game& game);
void adaptCommandDelay(Game& game, bool stalled);

// ---- net_run.cpp ----
void resetNetSlots(Game& game);
// The used slot other than the own one with exactly this address and port; -1 none.
int findNetSlot(const Game& game, const engine::net::Address& address);
// The online nick when the profile has an id and a token, else the computer's name.
std::string localPlayerName(const Game& game);
// Host only: frees the slot; a player of the running run is replaced by neutral commands from
// the first step whose command never came. format (or null) gets the name for the status line.
void removeNetPlayer(Game& game, int slot, const char* format);
void showPlayerLeftRun(Game& game, int slot);

// ---- net_rooms.cpp (the LAN rooms' entry points are in lan_rooms.h) ----
// Host and client of a relay session (the server named the slot).
void hostOnlineRoom(Game& game);
void joinOnlineRoom(Game& game, int slot);

// ---- net_update.cpp ----
// The real seconds since this clock's last reading (0 at the first), at most 0.25 s. A headless
// run's frames carry the step's time, not the time that passed: the clocks that must follow real
// time (the network's, the game-server client's) read this instead, each with its own reading.
float realSecondsSince(std::uint64_t& lastClockNs);

// ---- chat_text.cpp ----
// Control bytes become spaces; leading and trailing spaces go.
std::string sanitizeChatText(std::string_view text);

// ---- game/online/server/chat.cpp ----
// The language chat lines are translated into: "pl", "en" or "hr".
std::string chatTranslationLanguage(const Game& game);

}  // namespace game
