// The requests the online screens make of the game-server client.
#include "game/online/online_client.h"

#include <chrono>

namespace game {

void OnlineClient::requestReconnect() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    requestReconnectAt(static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
}

void OnlineClient::requestReconnectAt(std::uint64_t nowNs) {
    if (!enabled) return;
    autoReconnect = true;
    if (state != online_state::RetryWait) return;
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

}  // namespace game
