// The game-server connection: the address, connecting and reconnecting with growing waits, the
// WebSocket handshake and frames (over TLS for "wss://"), the login, pings, silence, and the
// splitting of the received stream into messages.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <iterator>

#include <SDL3/SDL_timer.h>

#include "engine/net/websocket_client.h"
#include "engine/wire/client_messages.h"
#include "game/online/server/online_send.h"
#include "game/online/server/online_client.h"

namespace game {
namespace {

using engine::net::TcpState;
namespace wire = engine::wire;

// Drives the link as a state machine, one step per tick: connect, wait, shake hands, log in, then
// receive. WebSocket bytes collect in frameBuffer and readWebSocket moves their payloads to
// messageBuffer; plain TCP bytes go there directly, and splitMessages feeds handleMessage from it.
// A failed or lost link goes through reset, after which retryTimer is set and the Idle branch of
// tick connects again when it runs out, provided autoReconnect is set. configure has to come
// first, since tick does not connect while host is empty.
constexpr float kConnectTimeout = 6.0f;
constexpr float kHandshakeLimit = 10.0f;
constexpr float kSilenceLimit = 35.0f;
constexpr float kKeepalive = 10.0f;
constexpr float kSessionKeepalive = 2.0f;
constexpr float kFirstRetryDelay = 3.0f;
constexpr float kLongestRetryDelay = 60.0f;
constexpr float kRetryAfterLoss = 1.0f;
constexpr float kNoticeSeconds = 6.0f;
constexpr float kInvitationLifetime = 85.0f;
constexpr int kHandshakeChunk = 2048;
constexpr int kReceiveChunk = 4096;

bool startsWith(const std::string& text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

std::uint16_t portNumber(const std::string& digits) {
    // strtol leaves errno alone on success, so an old error would otherwise turn a good port into
    // 0.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(digits.c_str(), &end, 10);
    if (errno != 0 || value < 0 || value > 65535) return 0;
    return static_cast<std::uint16_t>(value);
}

}  // namespace

ServerAddress parseServerAddress(const std::string& address) {
    ServerAddress parsed;
    std::string rest = address;
    const bool secure = startsWith(address, "wss://");
    if (secure || startsWith(address, "ws://")) {
        parsed.useWebSocket = true;
        parsed.useTls = secure;
        parsed.port = secure ? 443 : 80;
        rest = address.substr(secure ? 6 : 5);
        const std::size_t slash = rest.find('/');
        if (slash != std::string::npos) {
            // A lone trailing '/' keeps the default path.
            if (slash + 1 < rest.size()) parsed.path = rest.substr(slash);
            rest.resize(slash);
        }
    }
    const std::size_t colon = rest.rfind(':');
    if (colon != std::string::npos) {
        parsed.port = portNumber(rest.substr(colon + 1));
        rest.resize(colon);
    }
    parsed.host = rest;
    return parsed;
}

void OnlineClient::configure(const std::string& serverAddress, const std::string& profileFile,
                             const std::string& gameVersion) {
    address = serverAddress;
    profilePath = profileFile;
    version = gameVersion;
    const ServerAddress parsed = parseServerAddress(serverAddress);
    host = parsed.host;
    port = parsed.port;
    useWebSocket = parsed.useWebSocket;
    useTls = parsed.useTls;
    path = parsed.path;
    loadProfile();
}

// Turning on only sets the flag that tick acts on. Turning off leaves autoReconnect as it was; the
// enabled check in tick is what stops new attempts.
void OnlineClient::setEnabled(bool on) {
    if (enabled == on) return;
    enabled = on;
    if (!on)
        reset(online_state::Idle);
    else if (profile.isComplete())
        autoReconnect = true;
}

void OnlineClient::requestReconnect() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    requestReconnectAt(static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
}

void OnlineClient::requestReconnectAt(std::uint64_t nowNs) {
    if (!enabled) return;
    autoReconnect = true;
    if (state != online_state::RetryWait) return;
    // The first comparison keeps the unsigned subtraction from wrapping when the given time lies
    // before the last one. After a forced retry at 10 s, a request at 12 s is ignored and one at
    // 13 s passes.
    if (forcedRetry_ && nowNs >= forcedRetryAtNs_ && nowNs - forcedRetryAtNs_ < kForcedRetryIntervalNs) return;
    forcedRetry_ = true;
    forcedRetryAtNs_ = nowNs;
    retryTimer = 0.0f;
}

void OnlineClient::allowReconnect() {
    // A refusal is respected here, whereas requestReconnect sets autoReconnect even then.
    if (!enabled || autoReconnect || state == online_state::Refused) return;
    autoReconnect = true;
}

void OnlineClient::setNotice(const std::string& text, bool isError) {
    notice = text;
    noticeIsError = isError;
    noticeTimer = kNoticeSeconds;
}

// What lives only as long as one connection goes with it; the profile, friends and requests,
// the replay list and download, the upload acknowledgements, the notice and a pending nick stay.
void OnlineClient::reset(std::uint8_t newState) {
    tcp.close();
    tls.end();
    messageBuffer.clear();
    frameBuffer.clear();
    handshakeStage = 0;
    webSocketKey.clear();
    pingSentAt = 0;
    pingMs = 0.0f;
    std::fill(std::begin(pingSamples), std::end(pingSamples), 0.0f);
    // This must come before relaySession is cleared, as the old value decides whether a session
    // ended. The events queue is not emptied here, so the news outlives the connection.
    if (relaySession != 0) events.push_back({online_event::SessionEnded, 0});
    relaySession = 0;
    relayQueue.clear();
    invitations.clear();
    servers.clear();
    townPlayers.clear();
    chatQueue.clear();
    translationQueue.clear();
    // The retry timers are left alone: a caller that wants a certain wait sets retryTimer after
    // this call.
    state = newState;
    inTown = false;
}

engine::net::TcpState OnlineClient::linkState() { return tls.state(tcp); }

int OnlineClient::linkReceive(char* buffer, int size) { return tls.receive(tcp, buffer, size); }

bool OnlineClient::linkSend(const std::uint8_t* bytes, std::size_t size) {
    // The length is passed on as an int, so a larger size is turned away before the cast.
    if (size == 0 || size > static_cast<std::size_t>(0x7FFFFFFF)) return false;
    return tls.send(tcp, reinterpret_cast<const char*>(bytes), static_cast<int>(size));
}

void OnlineClient::startConnect() {
    tcp.connect(host, port, kConnectTimeout);
    state = online_state::Connecting;
    handshakeStage = 0;
    silenceTimer = 0.0f;
    // This comes last because failAttempt sets RetryWait; setting Connecting afterwards would hide
    // the failure.
    if (useTls && !tls.begin(host, trustFile)) failAttempt();
}

// Failures in a row wait 3, 6, 12, 24, 48 and then 60 seconds. The current delay is used first and
// doubled for the next failure.
void OnlineClient::failAttempt() {
    reset(online_state::RetryWait);
    retryTimer = retryDelay;
    retryDelay = std::min(2.0f * retryDelay, kLongestRetryDelay);
}

void OnlineClient::sendLogin() {
    // Leaving Connecting keeps tick from sending the login again on the next frame. From here on a
    // closed link counts as a lost connection, not as a failed attempt.
    state = online_state::NoProfile;
    keepaliveTimer = kKeepalive;
    silenceTimer = 0.0f;
    lastStatsPayload.clear();  // the statistics go out again after every login
    sendToServer(*this, wire::Login{version, profile.id, profile.token});
}

void OnlineClient::tick(float dt) {
    noticeTimer = std::max(noticeTimer - dt, 0.0f);
    serverListAge += dt;
    for (GameInvitation& invitation : invitations) invitation.age += dt;
    std::erase_if(invitations, [](const GameInvitation& i) { return i.age > kInvitationLifetime; });
    if (!enabled || host.empty()) return;

    switch (linkState()) {
        case TcpState::Idle:
            // The wait runs down even while autoReconnect is clear, so setting the flag later
            // connects at the next tick if the time is already over.
            retryTimer -= dt;
            if (autoReconnect && retryTimer <= 0.0f) startConnect();
            return;
        case TcpState::Connecting:
            // A TLS handshake that never ends is given up like a WebSocket one.
            if (tls.active() && tcp.currentState == TcpState::Connected) {
                // TCP is up here and only TLS is unfinished, so this times the TLS handshake
                // alone; the TCP part has its own kConnectTimeout.
                silenceTimer += dt;
                if (silenceTimer > kHandshakeLimit) failAttempt();
            }
            return;
        case TcpState::Closed:
            if (state == online_state::NoProfile || state == online_state::LoggedIn) {
                // A working connection was lost: try again soon.
                reset(online_state::RetryWait);
                // The first new attempt comes after 1 second, and if it fails the waits start
                // again from 3 seconds.
                retryTimer = kRetryAfterLoss;
                retryDelay = kFirstRetryDelay;
            } else if (state == online_state::Refused) {
                // Keeping Refused instead of RetryWait stops requestReconnectAt from cutting this
                // wait short. With autoReconnect cleared, no attempt follows until something sets
                // it again.
                reset(online_state::Refused);
                retryTimer = retryDelay;
                retryDelay = std::min(2.0f * retryDelay, kLongestRetryDelay);
                autoReconnect = false;
            } else {
                failAttempt();
            }
            return;
        case TcpState::Connected: break;
    }

    char chunk[kReceiveChunk];
    if (useWebSocket && handshakeStage < 2) {
        if (handshakeStage == 0) {
            // The key is kept because readWebSocket checks the server's reply against it.
            webSocketKey = engine::net::makeWebSocketKey();
            const std::string request = engine::net::webSocketUpgradeRequest(path, host, webSocketKey, version);
            if (webSocketKey.empty() ||
                !linkSend(reinterpret_cast<const std::uint8_t*>(request.data()), request.size())) {
                failAttempt();
                return;
            }
            handshakeStage = 1;
            silenceTimer = 0.0f;
        }
        int got = 0;
        while ((got = linkReceive(chunk, kHandshakeChunk)) > 0)
            frameBuffer.insert(frameBuffer.end(), chunk, chunk + got);
        // Arriving bytes do not set the timer back here, so a server that trickles its reply still
        // has only 10 seconds in all.
        silenceTimer += dt;
        if (got < 0 || !readWebSocket() || (handshakeStage < 2 && silenceTimer > kHandshakeLimit)) {
            failAttempt();
            return;
        }
        if (handshakeStage < 2) {
            tls.flush(tcp);
            return;
        }
    }

    // Plain TCP gets here on its first connected frame, a WebSocket only once its handshake is
    // through.
    if (state == online_state::Connecting) sendLogin();

    int got = 0;
    while ((got = linkReceive(chunk, kReceiveChunk)) > 0) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(chunk);
        if (useWebSocket)
            frameBuffer.insert(frameBuffer.end(), bytes, bytes + got);
        else
            messageBuffer.append(bytes, static_cast<std::size_t>(got));
        silenceTimer = 0.0f;
    }
    // A stream the client cannot follow any more is dropped and connected afresh.
    if ((useWebSocket && !readWebSocket()) || !splitMessages()) {
        reset(online_state::RetryWait);
        retryTimer = kRetryAfterLoss;
        return;
    }
    // A message's handler may have closed the connection.
    if (tcp.currentState != TcpState::Connected) return;

    silenceTimer += dt;
    townListAge += dt;
    townSendTimer -= dt;
    keepaliveTimer -= dt;
    if (keepaliveTimer <= 0.0f) {
        // The interval is picked when a ping is due: 2 seconds with a relay session, otherwise 10.
        keepaliveTimer = relaySession != 0 ? kSessionKeepalive : kKeepalive;
        // An unanswered ping keeps its first send time.
        if (pingSentAt == 0) pingSentAt = SDL_GetTicksNS();
        sendToServer(*this, wire::Ping{});
    }
    // At one ping every 10 seconds, about three go without any bytes in return before the link is
    // given up. TCP alone may take far longer to report a dead peer.
    if (silenceTimer > kSilenceLimit) {
        reset(online_state::RetryWait);
        retryTimer = kRetryAfterLoss;
        return;
    }
    tls.flush(tcp);
}

bool OnlineClient::readWebSocket() {
    if (handshakeStage == 1) {
        switch (engine::net::readWebSocketReply(frameBuffer, webSocketKey)) {
            case engine::net::WebSocketReply::Incomplete: return true;
            case engine::net::WebSocketReply::Refused: return false;
            case engine::net::WebSocketReply::Open: handshakeStage = 2; break;
        }
    }
    // Once the reply is accepted the code carries on to here, so frames that arrived right behind
    // it are decoded in the same call.
    if (handshakeStage < 2) return true;
    std::vector<std::uint8_t> payloads;
    std::vector<std::uint8_t> replies;
    const bool alive = engine::net::decodeWebSocketFrames(frameBuffer, payloads, replies);
    // The replies are finished frames and bypass writeFrame, which would wrap them a second time.
    if (!replies.empty()) linkSend(replies.data(), replies.size());
    if (!payloads.empty()) messageBuffer.append(payloads.data(), payloads.size());
    return alive;
}

bool OnlineClient::splitMessages() {
    const std::uint8_t* message = nullptr;
    int length = 0;
    // The splitter hands out one message at a time, so a handler that resets the connection
    // (and with it the splitter) cannot make this loop read past what is left.
    while (messageBuffer.next(message, length)) {
        handleMessage(message, length);
        // Returning true tells tick that the stream is not broken; false would make it reset again
        // and overwrite the state and wait the handler left.
        if (tcp.currentState != TcpState::Connected) return true;
    }
    return !messageBuffer.broken();
}

void OnlineClient::sendMessage(std::uint8_t type, const std::vector<std::uint8_t>& payload) {
    std::vector<std::uint8_t> bytes;
    if (!wire::appendMessage(bytes, type, payload)) return;
    writeFrame(bytes);
}

// Each message leaves as one binary frame. Incoming payloads are joined in messageBuffer instead,
// so a received message need not match a frame.
void OnlineClient::writeFrame(const std::vector<std::uint8_t>& bytes) {
    if (!useWebSocket) {
        linkSend(bytes.data(), bytes.size());
        return;
    }
    std::vector<std::uint8_t> frame;
    if (engine::net::appendClientFrame(frame, engine::net::kWsBinary, bytes.data(), bytes.size()))
        linkSend(frame.data(), frame.size());
}

}  // namespace game
