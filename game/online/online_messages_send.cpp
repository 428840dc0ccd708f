// The game-server client's messages to the server, each sent only while its condition holds, and
// the queues through which the rest of the game takes what arrived.
#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/wire/message_types.h"
#include "game/online/online_client.h"

namespace game {
namespace {

namespace wire = engine::wire;
using wire::ClientMessage;

constexpr float kTownSendInterval = 0.05f;
// The look's length is sent as a single byte, so this limit must not go above 255.
constexpr std::size_t kTownLookBytes = 32;
constexpr double kTwoPi = 6.283185307179586;

std::uint8_t flagByte(bool on) { return on ? 1 : 0; }

// A float as a whole number clamped into [low, high], truncated toward zero; NaN gives 0.
double clampedWhole(double value, double low, double high) {
    // NaN has to be caught first, since clamp would hand it through and converting it to an
    // integer is undefined. Infinities need no such test: clamp turns them into the bounds.
    if (std::isnan(value)) return 0.0;
    return std::trunc(std::clamp(value, low, high));
}

void appendI16LE(std::vector<std::uint8_t>& out, std::int16_t value) {
    // The cast keeps the bit pattern, so a negative number travels as two's complement: -200 goes
    // out as 0xFF38.
    wire::appendU16LE(out, static_cast<std::uint16_t>(value));
}

// A town coordinate in centimetres, kept within what 16 bits carry.
std::int16_t townCoordinate(float metres) {
    // Clamping comes before the narrowing, so a far position sticks to the edge instead of
    // wrapping round: 400 m would be 40000 and is sent as 32000, which the receiver reads as 320
    // m.
    return static_cast<std::int16_t>(clampedWhole(static_cast<double>(metres) * 100.0, -32000.0, 32000.0));
}

std::uint8_t headingByte(float heading) {
    double h = static_cast<double>(heading);
    if (!std::isfinite(h)) return 0;
    // fmod keeps the sign, so a negative angle needs one more full turn. -1.0 becomes about 5.283,
    // which is step 215 of 256.
    h = std::fmod(h, kTwoPi);
    if (h < 0.0) h += kTwoPi;
    // A tiny negative angle can round up to a full turn when the turn is added, which gives 256;
    // the mask brings that back to 0, the same direction.
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(h * 256.0 / kTwoPi) & 0xFFu);
}

// Takes the oldest element. With an empty queue it leaves out untouched, which popEvent relies on
// to return a default event.
template <class Queue, class Element>
bool popFront(Queue& queue, Element& out) {
    if (queue.empty()) return false;
    out = std::move(queue.front());
    queue.pop_front();
    return true;
}

}  // namespace

// Changes nothing in the client itself; the request shows up among outgoingRequests with a later
// friend list from the server.
void OnlineClient::sendFriendRequest(const std::string& codeOrNick) {
    if (state != online_state::LoggedIn) return;
    std::vector<std::uint8_t> payload;
    wire::appendLenString(payload, codeOrNick);
    sendMessage(wire::type(ClientMessage::FriendRequest), payload);
}

void OnlineClient::answerFriendRequest(const std::string& requesterIdIn, bool accept) {
    // The id is often one of the list's own entries, which the removal below moves and destroys.
    const std::string requesterId = requesterIdIn;
    if (state != online_state::LoggedIn) return;
    std::vector<std::uint8_t> payload;
    wire::appendLenString(payload, requesterId);
    payload.push_back(flagByte(accept));
    sendMessage(wire::type(ClientMessage::AnswerFriendRequest), payload);
    // The request disappears at once rather than with the server's next friend list. When not
    // logged in the method has returned above, so an unanswered request stays visible.
    std::erase_if(incomingRequests, [&](const FriendRequest& r) { return r.id == requesterId; });
}

// The friend stays in the local list until the server sends a new one.
void OnlineClient::removeFriend(const std::string& friendId) {
    if (state != online_state::LoggedIn) return;
    std::vector<std::uint8_t> payload;
    wire::appendLenString(payload, friendId);
    sendMessage(wire::type(ClientMessage::RemoveFriend), payload);
}

void OnlineClient::inviteFriend(const std::string& friendId) {
    if (state != online_state::LoggedIn) return;
    std::vector<std::uint8_t> payload;
    wire::appendLenString(payload, friendId);
    sendMessage(wire::type(ClientMessage::InviteFriend), payload);
}

void OnlineClient::answerInvitation(const std::string& inviterIdIn, bool accept) {
    // The id is often the invitation's own, which the removal destroys before it is sent.
    const std::string inviterId = inviterIdIn;
    // Answered is answered: the invitation goes even when the answer cannot be sent.
    std::erase_if(invitations, [&](const GameInvitation& i) { return i.inviterId == inviterId; });
    if (state != online_state::LoggedIn) return;
    std::vector<std::uint8_t> payload;
    wire::appendLenString(payload, inviterId);
    payload.push_back(flagByte(accept));
    sendMessage(wire::type(ClientMessage::AnswerInvitation), payload);
}

bool OnlineClient::sendRelay(int targetSlot, const std::uint8_t* bytes, int length) {
    if (state != online_state::LoggedIn || relaySession == 0 || bytes == nullptr || length < 1) return false;
    // Tested before the narrowing below, as 256 would turn into 0, which is the host's slot.
    if (targetSlot < 0 || targetSlot > 255) return false;
    const auto target = static_cast<std::uint8_t>(targetSlot);
    // The sink, if there is one, gets the target and the bare bytes; the message to the server
    // carries the target as its first byte.
    if (requestSink != nullptr) requestSink->relay(target, bytes, length);
    std::vector<std::uint8_t> payload;
    payload.reserve(static_cast<std::size_t>(length) + 1);
    payload.push_back(target);
    payload.insert(payload.end(), bytes, bytes + length);
    sendMessage(wire::type(ClientMessage::Relay), payload);
    // True means that the packet was handed to sendMessage, not that anyone received it.
    return true;
}

// The session ends locally first, whatever the connection's state, and the server is told only
// while logged in. No event is raised, because the caller knows that it left.
void OnlineClient::leaveSession() {
    if (relaySession == 0) return;
    relaySession = 0;
    relayQueue.clear();
    if (state == online_state::LoggedIn) sendMessage(wire::type(ClientMessage::LeaveSession), {});
}

void OnlineClient::sendProfileStats(std::int32_t runs, float bestTimeSeconds, std::int32_t bestStage,
                                    std::int32_t bestKills, std::int32_t hero) {
    if (state != online_state::LoggedIn) return;
    std::vector<std::uint8_t> payload;
    wire::appendU32LE(payload, static_cast<std::uint32_t>(std::max(runs, 0)));
    // Whole seconds, cut downwards: 83.7 is sent as 83. The upper bound is the largest number the
    // four bytes hold, so the conversion cannot overflow.
    wire::appendU32LE(payload, static_cast<std::uint32_t>(clampedWhole(bestTimeSeconds, 0.0, 4294967295.0)));
    payload.push_back(static_cast<std::uint8_t>(std::clamp(bestStage, 1, 255)));
    wire::appendU32LE(payload, static_cast<std::uint32_t>(std::max(bestKills, 0)));
    payload.push_back(static_cast<std::uint8_t>(std::clamp(hero, 0, 255)));
    // The finished bytes are compared, not the arguments, so a change that clamping or truncation
    // removes is not sent: best times of 83.2 and 83.9 make the same payload.
    if (payload == lastStatsPayload) return;
    sendMessage(wire::type(ClientMessage::ProfileStats), payload);
    lastStatsPayload = std::move(payload);
}

void OnlineClient::setPlayingSolo(std::int32_t value) {
    // Remembered even while logged out, because loginAccepted passes this value back in once the
    // login is through.
    soloWanted = value;
    if (state != online_state::LoggedIn) {
        // -1 stands for nothing sent, so the next call made while logged in does not mistake an
        // old value for one the server knows.
        soloSent = -1;
        return;
    }
    if (value == soloSent) return;
    sendMessage(wire::type(ClientMessage::PlayingSolo), {static_cast<std::uint8_t>(value)});
    soloSent = value;
}

// Only asks for a room: relaySession changes when the server's RelaySession message arrives, not
// here. The same holds for joinServer.
void OnlineClient::createServer(const std::string& name, bool friendsOnly) {
    if (state != online_state::LoggedIn) return;
    if (requestSink != nullptr) requestSink->create(name, friendsOnly);
    std::vector<std::uint8_t> payload;
    wire::appendLenString(payload, name);
    payload.push_back(flagByte(friendsOnly));
    sendMessage(wire::type(ClientMessage::CreateServer), payload);
}

// The old list and its age stay in place until a whole new list arrives.
void OnlineClient::requestServerList() {
    if (state != online_state::LoggedIn) return;
    if (requestSink != nullptr) requestSink->serverList();
    sendMessage(wire::type(ClientMessage::AskServerList), {});
}

void OnlineClient::joinServer(std::uint32_t serverId) {
    if (state != online_state::LoggedIn) return;
    if (requestSink != nullptr) requestSink->join(serverId);
    std::vector<std::uint8_t> payload;
    wire::appendU32LE(payload, serverId);
    sendMessage(wire::type(ClientMessage::JoinServer), payload);
}

void OnlineClient::sendRoomInRun(bool inRun) {
    // Only the host, relaySession 1, reports on the room; a guest's call does nothing.
    if (state != online_state::LoggedIn || relaySession != 1) return;
    sendMessage(wire::type(ClientMessage::RoomInRun), {flagByte(inRun)});
}

void OnlineClient::sendTownPosition(bool inTownNow, std::uint8_t hero, const std::uint8_t* look, std::size_t lookSize,
                                    float x, float y, float heading, std::uint8_t flags) {
    if (state != online_state::LoggedIn) {
        // Forgetting the town while logged out lets the first position after the next login go at
        // once, without waiting for the timer.
        inTown = false;
        return;
    }
    if (!inTownNow) {
        // Leaving is a message of the single byte 0, sent once: inTown is false afterwards, so
        // further calls from outside the town stay silent.
        if (inTown) sendMessage(wire::type(ClientMessage::TownPosition), {0});
        inTown = false;
        // Cleared on each call from outside the town, so a player list that arrives late does not
        // linger.
        townPlayers.clear();
        return;
    }
    // At most one position per interval; the first after entering goes at once.
    if (townSendTimer > 0.0f && inTown) return;
    townSendTimer = kTownSendInterval;
    inTown = true;
    // A missing look counts as empty whatever lookSize says, and a longer one is cut to its first
    // 32 bytes.
    const std::size_t n = look == nullptr ? 0 : std::min(lookSize, kTownLookBytes);
    // The leading 1 means being in town. The length sent is the cut one and so matches the bytes
    // that follow. A look of 3 bytes makes 12 in total: 3 here, 3 of look, 4 of coordinates, then
    // heading and flags.
    std::vector<std::uint8_t> payload{1, hero, static_cast<std::uint8_t>(n)};
    if (n > 0) payload.insert(payload.end(), look, look + n);
    appendI16LE(payload, townCoordinate(x));
    appendI16LE(payload, townCoordinate(y));
    payload.push_back(headingByte(heading));
    payload.push_back(flags);
    sendMessage(wire::type(ClientMessage::TownPosition), payload);
}

// False means that nothing was sent, so the caller can keep the text. The line is not put into
// chatQueue here; that queue is filled from the server's messages.
bool OnlineClient::sendChat(const std::string& text) {
    if (state != online_state::LoggedIn || text.empty()) return false;
    std::vector<std::uint8_t> payload;
    wire::appendLenString(payload, text);
    sendMessage(wire::type(ClientMessage::Chat), payload);
    return true;
}

void OnlineClient::uploadChunk(const std::string& name, std::uint16_t index, std::uint16_t count,
                               const std::uint8_t* bytes, std::size_t size) {
    // Uploading works without a profile too, unlike the other requests here, which need a login.
    if (state != online_state::NoProfile && state != online_state::LoggedIn) return;
    std::vector<std::uint8_t> payload;
    wire::appendLenString(payload, name);
    wire::appendU16LE(payload, index);
    wire::appendU16LE(payload, count);
    // With no bytes the chunk still goes out with its name, index and count.
    if (bytes != nullptr && size > 0) payload.insert(payload.end(), bytes, bytes + size);
    sendMessage(wire::type(ClientMessage::UploadChunk), payload);
}

void OnlineClient::requestReplayList() {
    if (state != online_state::LoggedIn) {
        // Takes back an earlier Loading state, which would otherwise wait for an answer to a
        // request that is not sent.
        replayListState = replay_list_state::None;
        return;
    }
    // Set before the request goes out; storedReplays replaces it with Loaded or NoAccess, even
    // when the list arrives cut short.
    replayListState = replay_list_state::Loading;
    if (requestSink != nullptr) requestSink->replayList();
    sendMessage(wire::type(ClientMessage::AskReplayList), {});
}

void OnlineClient::requestReplay(const std::string& name) {
    // The downloaded replay is stored under its name, so only a plain file name is asked for.
    if (state != online_state::LoggedIn || !pendingReplay.empty() || !isSafeServerFileName(name)) return;
    // From here on replayChunk accepts chunks of this name. Since a second request is refused
    // while the field is filled, one download runs at a time, and the counters below can start
    // from 0.
    pendingReplay = name;
    replayChunks.clear();
    replayChunkTotal = 0;
    replayNextChunk = 0;
    if (requestSink != nullptr) requestSink->replay(name);
    std::vector<std::uint8_t> payload;
    wire::appendLenString(payload, name);
    sendMessage(wire::type(ClientMessage::DownloadReplay), payload);
}

// The requestId comes back in the TranslationResult, so the caller should pick one it can match to
// the text. False means that no answer will follow.
bool OnlineClient::requestTranslation(std::uint32_t requestId, const std::string& text, const std::string& language) {
    if (state != online_state::LoggedIn || text.empty()) return false;
    std::vector<std::uint8_t> payload;
    wire::appendU32LE(payload, requestId);
    wire::appendLenString(payload, text);
    wire::appendLenString(payload, language);
    sendMessage(wire::type(ClientMessage::Translate), payload);
    return true;
}

// With no event waiting the result is a default OnlineEvent, so the caller has to tell by its
// content whether there was one.
OnlineEvent OnlineClient::popEvent() {
    OnlineEvent event;
    popFront(events, event);
    return event;
}

bool OnlineClient::popRelay(std::vector<std::uint8_t>& bytes, int& fromSlot) {
    // An empty queue pumps the connection once, so a packet that has just arrived is not left
    // for the next frame.
    if (relayQueue.empty() && enabled && state == online_state::LoggedIn) tick(0.0f);
    std::vector<std::uint8_t> entry;
    while (popFront(relayQueue, entry)) {
        if (entry.empty()) continue;  // not even a sender: nothing to hand on
        // The first byte is the sender's slot and the rest is the packet itself, which may be
        // empty. When the method returns false, bytes and fromSlot keep their old values.
        fromSlot = entry[0];
        bytes.assign(entry.begin() + 1, entry.end());
        return true;
    }
    return false;
}

bool OnlineClient::popChat(ChatQueueEntry& entry) { return popFront(chatQueue, entry); }

bool OnlineClient::popTranslation(TranslationResult& result) { return popFront(translationQueue, result); }

bool OnlineClient::popUploadAck(std::string& name) { return popFront(uploadAcks, name); }

// Hands over each finished download once, because the flag is cleared on the way. True with empty
// bytes means that the server does not have the replay, so the caller must check before storing a
// file.
bool OnlineClient::takeReplayDownload(std::string& name, std::vector<std::uint8_t>& bytes) {
    if (!replayDone) return false;
    replayDone = false;
    name = finishedReplayName;
    bytes = finishedReplayBytes;
    return true;
}

int OnlineClient::replayDownloadPercent() const {
    // The total is 0 before the first chunk and again after the download has finished or been
    // given up, so this also avoids a division by zero. A finished download shows in
    // takeReplayDownload, not as 100 here.
    if (replayChunkTotal <= 0) return 0;
    // Rounded down, so 3 of 8 chunks give 37.
    return static_cast<int>(static_cast<std::int64_t>(replayNextChunk) * 100 / replayChunkTotal);
}

}  // namespace game
