#pragma once
// Every message the game server sends to a game, one record each, with its encoder and decoder
// (the same conventions as client_messages.h). The list messages hold at most what fits one
// message: their encoders write entries while the message stays within kMaxMessageLength and
// the count within 255, and leave out the rest, so a sender orders a list by what matters most.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/wire/message_codec.h"
#include "engine/wire/message_types.h"

namespace engine::wire {

// 'e'. The token is empty when the game logged in with the one it has.
struct LoginAccepted {
    static constexpr ServerMessage kType = ServerMessage::LoginAccepted;
    std::string id;
    std::string token;
    std::string nick;
    std::string code;
};

// 'f'.
struct NoProfile {
    static constexpr ServerMessage kType = ServerMessage::NoProfile;
};

// 'g'. The code as a byte: a reader also meets codes it does not know.
struct Error {
    static constexpr ServerMessage kType = ServerMessage::Error;
    std::uint8_t code = 0;
};

// One friend in a friend list.
struct FriendRecord {
    std::string id;
    std::string nick;
    std::string code;
    std::uint8_t status = 0;  // 0 offline, 1 in the menu, 2 playing with a friend, 3 on a run
    std::string version;
    std::uint32_t runs = 0;
    std::uint32_t bestTimeSeconds = 0;
    std::uint8_t bestStage = 0;
    std::uint32_t bestKills = 0;
    std::uint8_t hero = 0;
    std::uint32_t minutesSinceSeen = 0;
};

// Another profile in a request list.
struct ProfileRef {
    std::string id;
    std::string nick;
};

// The bytes each request list of 'h' may take at most, so that friends always find room.
constexpr std::size_t kRequestListBudget = 700;

// 'h'. The request lists are written first within their budget each; the friends, in the order
// given, take the room that is left.
struct Friends {
    static constexpr ServerMessage kType = ServerMessage::Friends;
    std::vector<FriendRecord> friends;
    std::vector<ProfileRef> incoming;
    std::vector<ProfileRef> outgoing;
};

// 'i'. The room text is not shown by the game.
struct Invitation {
    static constexpr ServerMessage kType = ServerMessage::Invitation;
    std::string inviterId;
    std::string inviterNick;
    std::string room;
};

// 'j'. The friends-only byte as sent (any non-zero byte means friends only).
struct RelaySession {
    static constexpr ServerMessage kType = ServerMessage::RelaySession;
    bool guest = false;
    std::string hostNick;
    std::uint8_t slot = 0;
    std::uint32_t sessionId = 0;
    std::string roomName;
    std::uint8_t friendsOnly = 0;
};

// 'k'.
struct RelayedPacket {
    static constexpr ServerMessage kType = ServerMessage::RelayedPacket;
    std::uint8_t fromSlot = 0;
    std::span<const std::uint8_t> packet;
};

// What comes before the packet's own bytes in 'k', for a relay that hands a connection the head
// and the packet apart and never copies the packet.
inline std::array<std::uint8_t, 1> relayedPacketHead(std::uint8_t fromSlot) { return {fromSlot}; }

// 'l'.
struct SessionEnded {
    static constexpr ServerMessage kType = ServerMessage::SessionEnded;
};

// 'm'.
struct InvitationDeclined {
    static constexpr ServerMessage kType = ServerMessage::InvitationDeclined;
    std::string nick;
};

// 'n'.
struct Pong {
    static constexpr ServerMessage kType = ServerMessage::Pong;
};

// 'o'. The kind as a byte (NoticeKind; a reader also meets kinds it does not know).
struct Notice {
    static constexpr ServerMessage kType = ServerMessage::Notice;
    std::uint8_t kind = 0;
    std::string text;
};

// 'p'.
struct PlayerLeft {
    static constexpr ServerMessage kType = ServerMessage::PlayerLeft;
    std::uint8_t slot = 0;
};

// 'q'.
struct InvitationWithdrawn {
    static constexpr ServerMessage kType = ServerMessage::InvitationWithdrawn;
    std::string inviterId;
};

// One game of the server list.
struct ServerEntry {
    std::uint32_t id = 0;
    std::string name;
    std::string hostNick;
    std::uint8_t players = 0;
    std::uint8_t maxPlayers = 0;
    std::uint8_t visibility = 0;  // 1 friends of the host only
    bool inRun = false;
    std::string version;
    bool hostIsFriend = false;
};

// 'r'.
struct ServerList {
    static constexpr ServerMessage kType = ServerMessage::ServerList;
    std::vector<ServerEntry> servers;
};

// One other player in the town, as read. Positions in centimetres, the heading a 256th of a turn.
struct TownPlayer {
    std::uint32_t id = 0;
    std::string name;
    std::uint8_t hero = 0;
    std::vector<std::uint8_t> look;
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::uint8_t heading = 0;
    std::uint8_t flags = 0;
    bool inMySession = false;
};

// The same entry as written, over texts and bytes its sender keeps (the town lists go out ten
// times a second to every player in the town).
struct TownPlayerView {
    std::uint32_t id = 0;
    std::string_view name;
    std::uint8_t hero = 0;
    std::span<const std::uint8_t> look;  // at most 255 bytes
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::uint8_t heading = 0;
    std::uint8_t flags = 0;
    bool inMySession = false;
};

// 's'.
struct TownPlayers {
    static constexpr ServerMessage kType = ServerMessage::TownPlayers;
    std::vector<TownPlayer> players;
};

// 't'.
struct ChatLine {
    static constexpr ServerMessage kType = ServerMessage::Chat;
    bool team = false;  // the room's chat, else the town's
    std::string name;
    std::string text;
};

// 'u'.
struct UploadStored {
    static constexpr ServerMessage kType = ServerMessage::UploadStored;
    std::string name;
};

// One stored replay. The last text is not shown by the game.
struct ReplayEntry {
    std::string name;
    std::string nick;
    std::string version;
    std::string heroClass;
    std::uint8_t stage = 0;
    std::string result;
    std::uint32_t durationSeconds = 0;
    std::uint32_t recordedAt = 0;
    std::string extra;
};

// 'v'. Without access the list is empty.
struct StoredReplays {
    static constexpr ServerMessage kType = ServerMessage::StoredReplays;
    bool access = false;
    std::vector<ReplayEntry> replays;
};

// 'w'. Total 0: the replay is not on the server.
struct ReplayChunk {
    static constexpr ServerMessage kType = ServerMessage::ReplayChunk;
    std::string name;
    std::uint16_t index = 0;
    std::uint16_t total = 0;
    std::span<const std::uint8_t> bytes;
};

// 'x'.
struct Translation {
    static constexpr ServerMessage kType = ServerMessage::Translation;
    std::uint32_t requestId = 0;
    bool ok = false;
    std::string text;
    std::string sourceLanguage;
};

// A list whose first byte counts its entries, written entry by entry: an entry goes in while the
// count stays within 255 and the written bytes within `limit` (by default those of one payload).
class CountedList {
public:
    explicit CountedList(std::vector<std::uint8_t>& out, std::size_t limit = kMaxPayloadLength);
    // False, with nothing written, when the entry does not fit.
    bool add(const FriendRecord& e);
    bool add(const ProfileRef& e);
    bool add(const ServerEntry& e);
    bool add(const TownPlayerView& e);
    bool add(const ReplayEntry& e);
    std::uint8_t count() const { return out_[countAt_]; }

private:
    bool fits(std::size_t size) const;
    std::vector<std::uint8_t>& out_;
    std::size_t countAt_;
    std::size_t limit_;
};

void encode(std::vector<std::uint8_t>& out, const LoginAccepted& m);
inline void encode(std::vector<std::uint8_t>&, const NoProfile&) {}
void encode(std::vector<std::uint8_t>& out, const Error& m);
void encode(std::vector<std::uint8_t>& out, const Friends& m);
void encode(std::vector<std::uint8_t>& out, const Invitation& m);
void encode(std::vector<std::uint8_t>& out, const RelaySession& m);
void encode(std::vector<std::uint8_t>& out, const RelayedPacket& m);
inline void encode(std::vector<std::uint8_t>&, const SessionEnded&) {}
void encode(std::vector<std::uint8_t>& out, const InvitationDeclined& m);
inline void encode(std::vector<std::uint8_t>&, const Pong&) {}
void encode(std::vector<std::uint8_t>& out, const Notice& m);
void encode(std::vector<std::uint8_t>& out, const PlayerLeft& m);
void encode(std::vector<std::uint8_t>& out, const InvitationWithdrawn& m);
void encode(std::vector<std::uint8_t>& out, const ServerList& m);
void encode(std::vector<std::uint8_t>& out, const TownPlayers& m);
void encode(std::vector<std::uint8_t>& out, const ChatLine& m);
void encode(std::vector<std::uint8_t>& out, const UploadStored& m);
void encode(std::vector<std::uint8_t>& out, const StoredReplays& m);
void encode(std::vector<std::uint8_t>& out, const ReplayChunk& m);
void encode(std::vector<std::uint8_t>& out, const Translation& m);

bool decode(MessageReader& in, LoginAccepted& m);
inline bool decode(MessageReader& in, NoProfile&) { return in.ok; }
bool decode(MessageReader& in, Error& m);
bool decode(MessageReader& in, Friends& m);
bool decode(MessageReader& in, Invitation& m);
bool decode(MessageReader& in, RelaySession& m);
bool decode(MessageReader& in, RelayedPacket& m);
inline bool decode(MessageReader& in, SessionEnded&) { return in.ok; }
bool decode(MessageReader& in, InvitationDeclined& m);
inline bool decode(MessageReader& in, Pong&) { return in.ok; }
bool decode(MessageReader& in, Notice& m);
bool decode(MessageReader& in, PlayerLeft& m);
bool decode(MessageReader& in, InvitationWithdrawn& m);
bool decode(MessageReader& in, ServerList& m);
bool decode(MessageReader& in, TownPlayers& m);
bool decode(MessageReader& in, ChatLine& m);
bool decode(MessageReader& in, UploadStored& m);
// The entries before a cut stay in `replays`.
bool decode(MessageReader& in, StoredReplays& m);
bool decode(MessageReader& in, ReplayChunk& m);
bool decode(MessageReader& in, Translation& m);

}  // namespace engine::wire
