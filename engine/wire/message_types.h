#pragma once
// The type byte of every game-server message, both ways, and the server's error codes.
#include <cstdint>

namespace engine::wire {

// Client to server. 12 and 13 are not used.
enum class ClientMessage : std::uint8_t {
    Login = 1,
    CreateProfile = 2,
    FriendRequest = 3,
    AnswerFriendRequest = 4,
    RemoveFriend = 5,
    InviteFriend = 6,
    AnswerInvitation = 7,
    Relay = 8,
    LeaveSession = 9,
    ProfileStats = 10,
    Ping = 11,
    PlayingSolo = 14,
    CreateServer = 15,
    AskServerList = 16,
    JoinServer = 17,
    RoomInRun = 18,
    TownPosition = 19,
    Chat = 20,
    UploadChunk = 21,
    AskReplayList = 22,
    DownloadReplay = 23,
    Translate = 24,
};

// Server to client.
enum class ServerMessage : std::uint8_t {
    LoginAccepted = 'e',
    NoProfile = 'f',
    Error = 'g',
    Friends = 'h',
    Invitation = 'i',
    RelaySession = 'j',
    RelayedPacket = 'k',
    SessionEnded = 'l',
    InvitationDeclined = 'm',
    Pong = 'n',
    Notice = 'o',
    PlayerLeft = 'p',
    InvitationWithdrawn = 'q',
    ServerList = 'r',
    TownPlayers = 's',
    Chat = 't',
    UploadStored = 'u',
    StoredReplays = 'v',
    ReplayChunk = 'w',
    Translation = 'x',
};

// The byte of an error message ('g').
enum class ServerError : std::uint8_t {
    NickTaken = 1,
    NickInvalid = 2,
    PlayerNotFound = 3,
    AlreadyFriends = 4,
    OwnCode = 5,
    FriendNotInGame = 6,
    FriendBusy = 7,
    FriendOtherVersion = 8,
    Silent = 9,  // the client shows nothing
    TooManyFriends = 10,
    NewerServerVersion = 11,
    InvitationExpired = 12,
    ServerBusy = 13,
    ServerFull = 14,
    FriendsOnlyServer = 15,
    ServerGone = 16,
};

// The notice kinds of message 'o'.
enum class NoticeKind : std::uint8_t {
    FriendRequestSent = 1,
    NewFriend = 2,
    InvitedToGame = 3,
};

// The relay's "every other member of the session" target slot.
constexpr std::uint8_t kRelayToAll = 255;

constexpr std::uint8_t type(ClientMessage m) { return static_cast<std::uint8_t>(m); }
constexpr std::uint8_t type(ServerMessage m) { return static_cast<std::uint8_t>(m); }

}  // namespace engine::wire
