// The game-server client's messages to the server, each sent only while its condition holds, and
// the queues through which the rest of the game takes what arrived.
#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/wire/client_messages.h"
#include "game/online/server/online_send.h"
#include "game/online/server/online_client.h"

namespace game {
namespace {

namespace wire = engine::wire;

// Seconds between two town positions, so at most about 20 a second.
constexpr float kTownSendInterval = 0.05f;
constexpr double kTwoPi = 6.283185307179586;

// A float as a whole number clamped into [low, high], truncated toward zero; NaN gives 0.
double clampedWhole(double value, double low, double high) {
    // NaN has to be caught first: clamp would hand it through, and converting it to an integer is
    // undefined.
    if (std::isnan(value)) return 0.0;
    return std::trunc(std::clamp(value, low, high));
}

// A town coordinate in centimetres, kept within what 16 bits carry.
std::int16_t townCoordinate(float metres) {
    // The clamp comes before the cast, which could not hold larger values. 12.5 gives 1250, while
    // 400 metres is held at 32000, that is 320 metres.
    return static_cast<std::int16_t>(clampedWhole(static_cast<double>(metres) * 100.0, -32000.0, 32000.0));
}

std::uint8_t headingByte(float heading) {
    double h = static_cast<double>(heading);
    if (!std::isfinite(h)) return 0;
    // fmod keeps the sign, so a negative heading is moved up by one turn: -1.5 becomes about 4.783
    // and is sent as 194.
    h = std::fmod(h, kTwoPi);
    if (h < 0.0) h += kTwoPi;
    // The mask covers the edge of the circle: a tiny negative heading plus a full turn can round
    // to exactly one turn, giving 256, which must wrap to 0.
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(h * 256.0 / kTwoPi) & 0xFFu);
}

// Leaves the output untouched when the queue is empty; popEvent relies on this to return its
// default event.
template <class Queue, class Element>
bool popFront(Queue& queue, Element& out) {
    if (queue.empty()) return false;
    out = std::move(queue.front());
    queue.pop_front();
    return true;
}

}  // namespace

void OnlineClient::sendFriendRequest(const std::string& codeOrNick) {
    if (state != online_state::LoggedIn) return;
    sendToServer(*this, wire::FriendRequest{codeOrNick});
}

void OnlineClient::answerFriendRequest(const std::string& requesterIdIn, bool accept) {
    // The id is often one of the list's own entries, which the removal below moves and destroys.
    const std::string requesterId = requesterIdIn;
    if (state != online_state::LoggedIn) return;
    sendToServer(*this, wire::AnswerFriendRequest{requesterId, accept});
    std::erase_if(incomingRequests, [&](const FriendRequest& r) { return r.id == requesterId; });
}

void OnlineClient::removeFriend(const std::string& friendId) {
    if (state != online_state::LoggedIn) return;
    sendToServer(*this, wire::RemoveFriend{friendId});
}

void OnlineClient::inviteFriend(const std::string& friendId) {
    if (state != online_state::LoggedIn) return;
    sendToServer(*this, wire::InviteFriend{friendId});
}

void OnlineClient::answerInvitation(const std::string& inviterIdIn, bool accept) {
    // The id is often the invitation's own, which the removal destroys before it is sent.
    const std::string inviterId = inviterIdIn;
    // Answered is answered: the invitation goes even when the answer cannot be sent.
    std::erase_if(invitations, [&](const GameInvitation& i) { return i.inviterId == inviterId; });
    if (state != online_state::LoggedIn) return;
    sendToServer(*this, wire::AnswerInvitation{inviterId, accept});
}

bool OnlineClient::sendRelay(int targetSlot, const std::uint8_t* bytes, int length) {
    if (state != online_state::LoggedIn || relaySession == 0 || bytes == nullptr || length < 1) return false;
    // The slot travels as one byte. Without this check 256 would wrap to 0 and the packet would go
    // to the host.
    if (targetSlot < 0 || targetSlot > 255) return false;
    const auto target = static_cast<std::uint8_t>(targetSlot);
    if (requestSink != nullptr) requestSink->relay(target, bytes, length);
    sendToServer(*this, wire::Relay{target, {bytes, static_cast<std::size_t>(length)}});
    return true;
}

// The session ends locally even when the server cannot be told. As relaySession is 0 from here on,
// late packets are dropped and a later SessionEnded message raises no event.
void OnlineClient::leaveSession() {
    if (relaySession == 0) return;
    relaySession = 0;
    relayQueue.clear();
    if (state == online_state::LoggedIn) sendToServer(*this, wire::LeaveSession{});
}

void OnlineClient::sendProfileStats(std::int32_t runs, float bestTimeSeconds, std::int32_t bestStage,
                                    std::int32_t bestKills, std::int32_t hero) {
    if (state != online_state::LoggedIn) return;
    // Each value is brought into the range of its field before the cast, so that a negative number
    // does not turn into a huge one. Runs of -3, a time of 92.7 and stage 0 go out as 0, 92 and 1.
    const wire::ProfileStats stats{static_cast<std::uint32_t>(std::max(runs, 0)),
                                   static_cast<std::uint32_t>(clampedWhole(bestTimeSeconds, 0.0, 4294967295.0)),
                                   static_cast<std::uint8_t>(std::clamp(bestStage, 1, 255)),
                                   static_cast<std::uint32_t>(std::max(bestKills, 0)),
                                   static_cast<std::uint8_t>(std::clamp(hero, 0, 255))};
    std::vector<std::uint8_t> payload = wire::payloadOf(stats);
    // The encoded bytes are compared, not the arguments, so a change too small to be sent does not
    // count: 92.2 and 92.9 seconds are both 92.
    if (payload == lastStatsPayload) return;
    sendMessage(wire::typeOf(stats), payload);
    lastStatsPayload = std::move(payload);
}

void OnlineClient::setPlayingSolo(std::int32_t value) {
    // The wish is kept even while logged out; loginAccepted passes it in again once the server can
    // be told.
    soloWanted = value;
    if (state != online_state::LoggedIn) {
        soloSent = -1;
        return;
    }
    if (value == soloSent) return;
    sendToServer(*this, wire::PlayingSolo{static_cast<std::uint8_t>(value)});
    soloSent = value;
}

void OnlineClient::createServer(const std::string& name, bool friendsOnly) {
    if (state != online_state::LoggedIn) return;
    // The sink is optional. Here and in the other requests it hears only of those that pass the
    // checks above, just before they are sent.
    if (requestSink != nullptr) requestSink->create(name, friendsOnly);
    sendToServer(*this, wire::CreateServer{name, friendsOnly});
}

void OnlineClient::requestServerList() {
    if (state != online_state::LoggedIn) return;
    if (requestSink != nullptr) requestSink->serverList();
    sendToServer(*this, wire::AskServerList{});
}

void OnlineClient::joinServer(std::uint32_t serverId) {
    if (state != online_state::LoggedIn) return;
    if (requestSink != nullptr) requestSink->join(serverId);
    sendToServer(*this, wire::JoinServer{serverId});
}

void OnlineClient::sendRoomInRun(bool inRun) {
    // Only the host, relaySession 1, reports whether the room is in a run; a guest's call does
    // nothing.
    if (state != online_state::LoggedIn || relaySession != 1) return;
    sendToServer(*this, wire::RoomInRun{inRun});
}

void OnlineClient::sendTownPosition(bool inTownNow, std::uint8_t hero, const std::uint8_t* look, std::size_t lookSize,
                                    float x, float y, float heading, std::uint8_t flags) {
    if (state != online_state::LoggedIn) {
        // Forgotten here so that the first position after the next login goes at once instead of
        // waiting for the timer.
        inTown = false;
        return;
    }
    if (!inTownNow) {
        // A position with nothing filled in tells the server that the player has left. It is sent
        // once, on the way out, as inTown is false on the following calls.
        if (inTown) sendToServer(*this, wire::TownPosition{});
        inTown = false;
        townPlayers.clear();
        return;
    }
    // At most one position per interval; the first after entering goes at once.
    if (townSendTimer > 0.0f && inTown) return;
    townSendTimer = kTownSendInterval;
    inTown = true;
    wire::TownPosition position;
    position.inTown = true;
    position.hero = hero;
    if (look != nullptr) position.look = {look, lookSize};
    position.x = townCoordinate(x);
    position.y = townCoordinate(y);
    position.heading = headingByte(heading);
    position.flags = flags;
    sendToServer(*this, position);
}

bool OnlineClient::sendChat(const std::string& text) {
    if (state != online_state::LoggedIn || text.empty()) return false;
    sendToServer(*this, wire::ChatText{text});
    return true;
}

void OnlineClient::uploadChunk(const std::string& name, std::uint16_t index, std::uint16_t count,
                               const std::uint8_t* bytes, std::size_t size) {
    // Unlike the other requests, uploads are also accepted before a profile exists, so runs played
    // without one can be stored too.
    if (state != online_state::NoProfile && state != online_state::LoggedIn) return;
    wire::UploadChunk chunk{name, index, count, {}};
    if (bytes != nullptr) chunk.bytes = {bytes, size};
    sendToServer(*this, chunk);
}

void OnlineClient::requestReplayList() {
    if (state != online_state::LoggedIn) {
        replayListState = replay_list_state::None;
        return;
    }
    replayListState = replay_list_state::Loading;
    if (requestSink != nullptr) requestSink->replayList();
    sendToServer(*this, wire::AskReplayList{});
}

void OnlineClient::requestReplay(const std::string& name) {
    // The downloaded replay is stored under its name, so only a plain file name is asked for.
    if (state != online_state::LoggedIn || !pendingReplay.empty() || !isSafeServerFileName(name)) return;
    pendingReplay = name;
    replayChunks.clear();
    replayChunkTotal = 0;
    replayNextChunk = 0;
    if (requestSink != nullptr) requestSink->replay(name);
    sendToServer(*this, wire::DownloadReplay{name});
}

bool OnlineClient::requestTranslation(std::uint32_t requestId, const std::string& text, const std::string& language) {
    if (state != online_state::LoggedIn || text.empty()) return false;
    sendToServer(*this, wire::Translate{requestId, text, language});
    return true;
}

OnlineEvent OnlineClient::popEvent() {
    // Starts as kind None, which is what the caller gets when nothing is waiting.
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
        // Undoes the layout made by relayedPacket: the first byte is the sender's slot, the rest
        // the packet. A stored 2, 7, 9 gives slot 2 and the bytes 7, 9.
        fromSlot = entry[0];
        bytes.assign(entry.begin() + 1, entry.end());
        return true;
    }
    return false;
}

bool OnlineClient::popChat(ChatQueueEntry& entry) { return popFront(chatQueue, entry); }

bool OnlineClient::popTranslation(TranslationResult& result) { return popFront(translationQueue, result); }

bool OnlineClient::popUploadAck(std::string& name) { return popFront(uploadAcks, name); }

bool OnlineClient::takeReplayDownload(std::string& name, std::vector<std::uint8_t>& bytes) {
    // The flag is cleared on the way out, so each finished download is handed over once. Empty
    // bytes mean that the server had no such replay.
    if (!replayDone) return false;
    replayDone = false;
    name = finishedReplayName;
    bytes = finishedReplayBytes;
    return true;
}

int OnlineClient::replayDownloadPercent() const {
    // Until the first chunk arrives the total is unknown and still 0, which would otherwise divide
    // by zero.
    if (replayChunkTotal <= 0) return 0;
    // Rounded down: 3 chunks of 8 give 37. The product is formed in 64 bits so that it cannot
    // overflow.
    return static_cast<int>(static_cast<std::int64_t>(replayNextChunk) * 100 / replayChunkTotal);
}

}  // namespace game
