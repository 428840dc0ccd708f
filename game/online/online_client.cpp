// The requests the online screens make of the game-server client, and the stored replays' list
// and download.
#include "game/online/online_client.h"

#include <chrono>
#include <utility>

namespace game {

void OnlineClient::requestReconnect() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    requestReconnectAt(static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
}

// Switching on autoReconnect comes before the state check, so a call in another state still allows
// later attempts; only RetryWait has a timer to cut short.
void OnlineClient::requestReconnectAt(std::uint64_t nowNs) {
    if (!enabled) return;
    autoReconnect = true;
    if (state != online_state::RetryWait) return;
    // With a retry forced at 10 s, a call at 12.9 s returns here and one at 13 s passes. A clock
    // reading before the last forced one skips the subtraction, which would wrap in unsigned
    // arithmetic.
    if (forcedRetry_ && nowNs >= forcedRetryAtNs_ && nowNs - forcedRetryAtNs_ < kForcedRetryIntervalNs) return;
    forcedRetry_ = true;
    forcedRetryAtNs_ = nowNs;
    retryTimer = 0.0f;
}

void OnlineClient::requestServerList() {
    if (state != online_state::LoggedIn) return;
    if (requestSink != nullptr) requestSink->serverList();
}

void OnlineClient::joinServer(std::uint32_t serverId) {
    if (state != online_state::LoggedIn) return;
    if (requestSink != nullptr) requestSink->join(serverId);
}

void OnlineClient::createServer(const std::string& name, bool friendsOnly) {
    if (state != online_state::LoggedIn) return;
    if (requestSink != nullptr) requestSink->create(name, friendsOnly);
}

void OnlineClient::allowReconnect() {
    if (!enabled || autoReconnect || state == online_state::Refused) return;
    autoReconnect = true;
}

void OnlineClient::requestReplayList() {
    if (state != online_state::LoggedIn) {
        replayListState = replay_list_state::None;
        return;
    }
    // Set before the sink is called, so an answer given during that call is not overwritten by
    // Loading.
    replayListState = replay_list_state::Loading;
    if (requestSink != nullptr) requestSink->replayList();
}

void OnlineClient::requestReplay(const std::string& name) {
    if (state != online_state::LoggedIn || !pendingReplay.empty()) return;
    pendingReplay = name;
    // Chunks left from an earlier download would otherwise count towards this one. A finished
    // download not yet taken stays available.
    replayChunks.clear();
    replayChunkTotal = 0;
    replayNextChunk = 0;
    if (requestSink != nullptr) requestSink->replay(name);
}

bool OnlineClient::takeReplayDownload(std::string& name, std::vector<std::uint8_t>& bytes) {
    if (!replayDone) return false;
    replayDone = false;
    name = finishedReplayName;
    bytes = finishedReplayBytes;
    return true;
}

int OnlineClient::replayDownloadPercent() const {
    if (replayChunkTotal <= 0) return 0;
    // The product is 64-bit because chunk counts above 21,474,836 times 100 overflow 32 bits.
    // Division rounds down: 2 of 3 chunks give 66.
    return static_cast<int>(static_cast<std::int64_t>(replayNextChunk) * 100 / replayChunkTotal);
}

bool OnlineClient::sendRelay(int targetSlot, const std::uint8_t* bytes, int length) {
    if (state != online_state::LoggedIn || relaySession == 0 || bytes == nullptr || length < 1) return false;
    // The slot travels as one byte, so 256 would otherwise wrap to slot 0, the host.
    if (targetSlot < 0 || targetSlot > 255) return false;
    if (requestSink != nullptr) requestSink->relay(static_cast<std::uint8_t>(targetSlot), bytes, length);
    return true;
}

bool OnlineClient::popRelay(std::vector<std::uint8_t>& bytes, int& fromSlot) {
    while (!relayQueue.empty()) {
        std::vector<std::uint8_t> entry = std::move(relayQueue.front());
        relayQueue.pop_front();
        if (entry.empty()) continue;  // not even a sender: nothing to hand on
        // An entry {2, 7, 9} gives slot 2 and bytes {7, 9}; a lone slot byte gives true with empty
        // bytes, which receiveNetPackets skips.
        fromSlot = entry[0];
        bytes.assign(entry.begin() + 1, entry.end());
        return true;
    }
    return false;
}

void OnlineClient::leaveSession() {
    if (relaySession == 0) return;
    // Zero also ends the loop in receiveNetPackets, which checks it before each pop.
    relaySession = 0;
    relayQueue.clear();
}

}  // namespace game
