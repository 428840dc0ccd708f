#pragma once
// Every message a game sends to the game server, one record each, with its encoder and decoder.
// The game's client, the server and the server's test client all read and write these messages
// through this file and nowhere else, so a layout is written once.
//
// `encode` appends the payload (the bytes after the type byte) to `out`. `decode` reads a
// payload: it returns false when the message is cut short, and the fields read until then keep
// what was read (missing ones read as 0 or empty). A trailing surplus is left in the reader.
// Fields that carry "the rest of the message" are views into the bytes being decoded: they are
// valid only while those bytes are.
#include <cstdint>
#include <span>
#include <string>

#include "engine/wire/message_codec.h"
#include "engine/wire/message_types.h"

namespace engine::wire {

// 1. The first payload byte names the login's layout and is always 2; a reader ignores it.
struct Login {
    static constexpr ClientMessage kType = ClientMessage::Login;
    std::string version;
    std::string profileId;  // empty, with the token, when the game has no profile
    std::string token;
};

// 2.
struct CreateProfile {
    static constexpr ClientMessage kType = ClientMessage::CreateProfile;
    std::string nick;
};

// 3. A friend code (in any form the player typed it) or a nick.
struct FriendRequest {
    static constexpr ClientMessage kType = ClientMessage::FriendRequest;
    std::string codeOrNick;
};

// 4.
struct AnswerFriendRequest {
    static constexpr ClientMessage kType = ClientMessage::AnswerFriendRequest;
    std::string requesterId;
    bool accept = false;
};

// 5.
struct RemoveFriend {
    static constexpr ClientMessage kType = ClientMessage::RemoveFriend;
    std::string friendId;
};

// 6.
struct InviteFriend {
    static constexpr ClientMessage kType = ClientMessage::InviteFriend;
    std::string friendId;
};

// 7.
struct AnswerInvitation {
    static constexpr ClientMessage kType = ClientMessage::AnswerInvitation;
    std::string inviterId;
    bool accept = false;
};

// 8. A packet for one slot of the sender's session, or for every other member (kRelayToAll).
struct Relay {
    static constexpr ClientMessage kType = ClientMessage::Relay;
    std::uint8_t target = 0;
    std::span<const std::uint8_t> packet;
};

// 9.
struct LeaveSession {
    static constexpr ClientMessage kType = ClientMessage::LeaveSession;
};

// 10.
struct ProfileStats {
    static constexpr ClientMessage kType = ClientMessage::ProfileStats;
    std::uint32_t runs = 0;
    std::uint32_t bestTimeSeconds = 0;
    std::uint8_t bestStage = 0;
    std::uint32_t bestKills = 0;
    std::uint8_t hero = 0;
};

// 11.
struct Ping {
    static constexpr ClientMessage kType = ClientMessage::Ping;
};

// 14. The byte as the game sends it: 1 while it plays a run alone, else 0 (any other byte reads as 1).
struct PlayingSolo {
    static constexpr ClientMessage kType = ClientMessage::PlayingSolo;
    std::uint8_t playing = 0;
};

// 15.
struct CreateServer {
    static constexpr ClientMessage kType = ClientMessage::CreateServer;
    std::string name;
    bool friendsOnly = false;
};

// 16.
struct AskServerList {
    static constexpr ClientMessage kType = ClientMessage::AskServerList;
};

// 17.
struct JoinServer {
    static constexpr ClientMessage kType = ClientMessage::JoinServer;
    std::uint32_t serverId = 0;
};

// 18. Sent by a room's host.
struct RoomInRun {
    static constexpr ClientMessage kType = ClientMessage::RoomInRun;
    bool inRun = false;
};

// The most look bytes a town position carries.
constexpr std::size_t kTownLookBytes = 32;

// 19. Out of the town the payload is the one byte 0; in the town the rest follows. Positions are
// centimetres on the ground plane, the heading a 256th of a turn. A look longer than
// kTownLookBytes is cut when written and refused when read.
struct TownPosition {
    static constexpr ClientMessage kType = ClientMessage::TownPosition;
    bool inTown = false;
    std::uint8_t hero = 0;
    std::span<const std::uint8_t> look;
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::uint8_t heading = 0;
    std::uint8_t flags = 0;
};

// 20. Room chat and town chat alike.
struct ChatText {
    static constexpr ClientMessage kType = ClientMessage::Chat;
    std::string text;
};

// 21. One chunk of a telemetry report or a replay copy.
struct UploadChunk {
    static constexpr ClientMessage kType = ClientMessage::UploadChunk;
    std::string name;
    std::uint16_t index = 0;
    std::uint16_t count = 0;
    std::span<const std::uint8_t> bytes;
};

// 22.
struct AskReplayList {
    static constexpr ClientMessage kType = ClientMessage::AskReplayList;
};

// 23.
struct DownloadReplay {
    static constexpr ClientMessage kType = ClientMessage::DownloadReplay;
    std::string name;
};

// 24.
struct Translate {
    static constexpr ClientMessage kType = ClientMessage::Translate;
    std::uint32_t requestId = 0;
    std::string text;
    std::string language;  // the code of the language wanted
};

void encode(std::vector<std::uint8_t>& out, const Login& m);
void encode(std::vector<std::uint8_t>& out, const CreateProfile& m);
void encode(std::vector<std::uint8_t>& out, const FriendRequest& m);
void encode(std::vector<std::uint8_t>& out, const AnswerFriendRequest& m);
void encode(std::vector<std::uint8_t>& out, const RemoveFriend& m);
void encode(std::vector<std::uint8_t>& out, const InviteFriend& m);
void encode(std::vector<std::uint8_t>& out, const AnswerInvitation& m);
void encode(std::vector<std::uint8_t>& out, const Relay& m);
inline void encode(std::vector<std::uint8_t>&, const LeaveSession&) {}
void encode(std::vector<std::uint8_t>& out, const ProfileStats& m);
inline void encode(std::vector<std::uint8_t>&, const Ping&) {}
void encode(std::vector<std::uint8_t>& out, const PlayingSolo& m);
void encode(std::vector<std::uint8_t>& out, const CreateServer& m);
inline void encode(std::vector<std::uint8_t>&, const AskServerList&) {}
void encode(std::vector<std::uint8_t>& out, const JoinServer& m);
void encode(std::vector<std::uint8_t>& out, const RoomInRun& m);
void encode(std::vector<std::uint8_t>& out, const TownPosition& m);
void encode(std::vector<std::uint8_t>& out, const ChatText& m);
void encode(std::vector<std::uint8_t>& out, const UploadChunk& m);
inline void encode(std::vector<std::uint8_t>&, const AskReplayList&) {}
void encode(std::vector<std::uint8_t>& out, const DownloadReplay& m);
void encode(std::vector<std::uint8_t>& out, const Translate& m);

bool decode(MessageReader& in, Login& m);
bool decode(MessageReader& in, CreateProfile& m);
bool decode(MessageReader& in, FriendRequest& m);
bool decode(MessageReader& in, AnswerFriendRequest& m);
bool decode(MessageReader& in, RemoveFriend& m);
bool decode(MessageReader& in, InviteFriend& m);
bool decode(MessageReader& in, AnswerInvitation& m);
bool decode(MessageReader& in, Relay& m);
inline bool decode(MessageReader& in, LeaveSession&) { return in.ok; }
bool decode(MessageReader& in, ProfileStats& m);
inline bool decode(MessageReader& in, Ping&) { return in.ok; }
bool decode(MessageReader& in, PlayingSolo& m);
bool decode(MessageReader& in, CreateServer& m);
inline bool decode(MessageReader& in, AskServerList&) { return in.ok; }
bool decode(MessageReader& in, JoinServer& m);
bool decode(MessageReader& in, RoomInRun& m);
bool decode(MessageReader& in, TownPosition& m);
bool decode(MessageReader& in, ChatText& m);
bool decode(MessageReader& in, UploadChunk& m);
inline bool decode(MessageReader& in, AskReplayList&) { return in.ok; }
bool decode(MessageReader& in, DownloadReplay& m);
bool decode(MessageReader& in, Translate& m);

}  // namespace engine::wire
