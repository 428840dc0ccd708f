/*
 * Takes one raw message through a chain of decode, write, decode and write, then compares the two
 * written forms. The two check functions, one for each direction of travel, peel off the leading
 * type byte, choose the struct that belongs to it and hand the remaining bytes to rewriteSame.
 * Each direction reads that byte through its own enum, so a caller must pick the function that
 * matches the sender. Nothing is kept between calls, and a broken rule is reported through fail.
 */
#pragma once
// The message layer's own check for the game-server message targets: a message that reads whole
// is written again, and what is written must read back whole and be written the same once more, so
// a decoder and an encoder of one message can never drift apart on any input.
#include <cstdint>
#include <vector>

#include "engine/wire/client_messages.h"
#include "engine/wire/server_messages.h"
#include "fuzz_support.h"

namespace fuzzsupport {

// Works for an M that can be default constructed and that decodePayload and payloadOf accept. It
// compares written bytes rather than structs, so M needs no equality operator.
template <class M>
void rewriteSame(const std::uint8_t* payload, int length) {
    M first;
    // Arbitrary input is often no valid message, so a refusal here ends the check quietly and is
    // not a failure.
    if (!engine::wire::decodePayload(payload, length, first)) return;
    const std::vector<std::uint8_t> written = engine::wire::payloadOf(first);
    M second;
    // Unlike the first decode, a refusal here is a failure, because these bytes came from the
    // encoder and not from the input.
    if (!engine::wire::decodePayload(written.data(), static_cast<int>(written.size()), second))
        fuzzsupport::fail("wire: a written message does not read back");
    // The comparison is with the first written form, not with the input payload, so input that
    // decodes but is laid out differently from what the encoder writes still passes.
    if (engine::wire::payloadOf(second) != written) fuzzsupport::fail("wire: a message is written two ways");
}

// One whole message, type byte first, of the client's messages to the server.
inline void checkClientMessage(const std::uint8_t* message, int length) {
    namespace w = engine::wire;
    // Keeps message[0] from being read when there are no bytes. A length of 1 goes on with n = 0,
    // an empty payload for the decoder to judge; a length of 5 leaves n = 4.
    if (length < 1) return;
    const std::uint8_t* p = message + 1;
    const int n = length - 1;
    // A type byte that matches no case drops out of the switch and is ignored. Without a default,
    // a compiler that warns about unhandled enumerators can point out a newly added message.
    switch (static_cast<w::ClientMessage>(message[0])) {
        case w::ClientMessage::Login: return rewriteSame<w::Login>(p, n);
        case w::ClientMessage::CreateProfile: return rewriteSame<w::CreateProfile>(p, n);
        case w::ClientMessage::FriendRequest: return rewriteSame<w::FriendRequest>(p, n);
        case w::ClientMessage::AnswerFriendRequest: return rewriteSame<w::AnswerFriendRequest>(p, n);
        case w::ClientMessage::RemoveFriend: return rewriteSame<w::RemoveFriend>(p, n);
        case w::ClientMessage::InviteFriend: return rewriteSame<w::InviteFriend>(p, n);
        case w::ClientMessage::AnswerInvitation: return rewriteSame<w::AnswerInvitation>(p, n);
        case w::ClientMessage::Relay: return rewriteSame<w::Relay>(p, n);
        case w::ClientMessage::LeaveSession: return rewriteSame<w::LeaveSession>(p, n);
        case w::ClientMessage::ProfileStats: return rewriteSame<w::ProfileStats>(p, n);
        case w::ClientMessage::Ping: return rewriteSame<w::Ping>(p, n);
        case w::ClientMessage::PlayingSolo: return rewriteSame<w::PlayingSolo>(p, n);
        case w::ClientMessage::CreateServer: return rewriteSame<w::CreateServer>(p, n);
        case w::ClientMessage::AskServerList: return rewriteSame<w::AskServerList>(p, n);
        case w::ClientMessage::JoinServer: return rewriteSame<w::JoinServer>(p, n);
        case w::ClientMessage::RoomInRun: return rewriteSame<w::RoomInRun>(p, n);
        case w::ClientMessage::TownPosition: return rewriteSame<w::TownPosition>(p, n);
        // The struct is not named after its enumerator here: chat from a client is a ChatText,
        // while chat from the server is a ChatLine.
        case w::ClientMessage::Chat: return rewriteSame<w::ChatText>(p, n);
        case w::ClientMessage::UploadChunk: return rewriteSame<w::UploadChunk>(p, n);
        case w::ClientMessage::AskReplayList: return rewriteSame<w::AskReplayList>(p, n);
        case w::ClientMessage::DownloadReplay: return rewriteSame<w::DownloadReplay>(p, n);
        case w::ClientMessage::Translate: return rewriteSame<w::Translate>(p, n);
    }
}

// One whole message, type byte first, of the server's messages to a game.
inline void checkServerMessage(const std::uint8_t* message, int length) {
    namespace w = engine::wire;
    if (length < 1) return;
    const std::uint8_t* p = message + 1;
    const int n = length - 1;
    // The same byte value is looked up among the server's types here, so a new server message
    // needs its case in this switch to be checked at all.
    switch (static_cast<w::ServerMessage>(message[0])) {
        case w::ServerMessage::LoginAccepted: return rewriteSame<w::LoginAccepted>(p, n);
        case w::ServerMessage::NoProfile: return rewriteSame<w::NoProfile>(p, n);
        case w::ServerMessage::Error: return rewriteSame<w::Error>(p, n);
        case w::ServerMessage::Friends: return rewriteSame<w::Friends>(p, n);
        case w::ServerMessage::Invitation: return rewriteSame<w::Invitation>(p, n);
        case w::ServerMessage::RelaySession: return rewriteSame<w::RelaySession>(p, n);
        case w::ServerMessage::RelayedPacket: return rewriteSame<w::RelayedPacket>(p, n);
        case w::ServerMessage::SessionEnded: return rewriteSame<w::SessionEnded>(p, n);
        case w::ServerMessage::InvitationDeclined: return rewriteSame<w::InvitationDeclined>(p, n);
        case w::ServerMessage::Pong: return rewriteSame<w::Pong>(p, n);
        case w::ServerMessage::Notice: return rewriteSame<w::Notice>(p, n);
        case w::ServerMessage::PlayerLeft: return rewriteSame<w::PlayerLeft>(p, n);
        case w::ServerMessage::InvitationWithdrawn: return rewriteSame<w::InvitationWithdrawn>(p, n);
        case w::ServerMessage::ServerList: return rewriteSame<w::ServerList>(p, n);
        case w::ServerMessage::TownPlayers: return rewriteSame<w::TownPlayers>(p, n);
        case w::ServerMessage::Chat: return rewriteSame<w::ChatLine>(p, n);
        case w::ServerMessage::UploadStored: return rewriteSame<w::UploadStored>(p, n);
        case w::ServerMessage::StoredReplays: return rewriteSame<w::StoredReplays>(p, n);
        case w::ServerMessage::ReplayChunk: return rewriteSame<w::ReplayChunk>(p, n);
        case w::ServerMessage::Translation: return rewriteSame<w::Translation>(p, n);
    }
}

}  // namespace fuzzsupport
