#include "server/hub/hub.h"

#include <chrono>
#include <ctime>

#include "server/base/log.h"
#include "engine/wire/server_messages.h"

namespace server {

namespace wire = engine::wire;
using CM = wire::ClientMessage;
using SM = wire::ServerMessage;

int Hub::Session::count() const {
    int n = 0;
    for (const Client* m : members) n += m != nullptr;
    return n;
}

namespace {

// The most messages a connection may have waiting behind a store job: a game sends a few at a
// time; a client that floods while its answers wait is dropped.
constexpr std::size_t kMaxHeldMessages = 256;

// A failing store is logged at most this often.
constexpr double kStoreFailureLogSeconds = 10;

}  // namespace

Hub::Hub(StoreWorker& store, FileWorker& files, HubOptions options)
    : store_(store), files_(files), options_(std::move(options)) {
    setClocks({}, {});
    scratch_.reserve(wire::kMaxMessageLength);
}

void Hub::setClocks(Clock steady, WallClock wall) {
    clock_ = steady ? std::move(steady) : Clock([] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    });
    wallClock_ = wall ? std::move(wall) : WallClock([] { return static_cast<std::int64_t>(std::time(nullptr)); });
}

std::uint64_t Hub::connectionOpened(Link& link) {
    const std::uint64_t id = nextConnection_++;
    Client& c = clients_[id];
    c.id = id;
    // The town names players by connection, so that two windows of one profile tell each other apart;
    // the process's node number keeps the names apart from those of the other processes.
    c.townId = clustered() ? (static_cast<std::uint32_t>(node()) << 20) | static_cast<std::uint32_t>(id & 0xFFFFF)
                           : static_cast<std::uint32_t>(id);
    c.link = &link;
    c.chatTokens = options_.chatBurst;
    c.chatStamp = clock_();
    return id;
}

void Hub::send(Client& c, std::uint8_t type, const std::vector<std::uint8_t>& payload) {
    // Every list is cut to fit when it is built; this only guards the frame's bound.
    if (payload.size() + 1 > static_cast<std::size_t>(wire::kMaxMessageLength)) return;
    c.link->send(type, payload.data(), payload.size(), nullptr, 0);
}

void Hub::sendError(Client& c, wire::ServerError code) { send(c, wire::Error{static_cast<std::uint8_t>(code)}); }

void Hub::sendNotice(Client& c, wire::NoticeKind kind, std::string_view text) {
    send(c, wire::Notice{static_cast<std::uint8_t>(kind), std::string(text)});
}

void Hub::storeFailed(Client& c) {
    const double now = clock_();
    if (now >= nextStoreFailureLog_) {
        logLine("Baza danych nie odpowiada: prosby o profile i znajomych dostaja odmowe");
        nextStoreFailureLog_ = now + kStoreFailureLogSeconds;
    }
    sendError(c, wire::ServerError::ServerBusy);
}

void Hub::refuse(Client& c) {
    if (++c.refused == options_.maxRefusedMessages) c.link->drop("za duzo wiadomosci w zlym stanie");
}

void Hub::message(std::uint64_t connection, const std::uint8_t* bytes, int length) {
    auto it = clients_.find(connection);
    if (it == clients_.end() || length < 1) return;
    Client& c = it->second;
    const std::uint8_t type = bytes[0];

    // A ping is answered in every state, before anything else is looked at.
    if (type == wire::type(CM::Ping)) {
        send(c, wire::Pong{});
        return;
    }
    if (mustWait(c, type)) {
        if (c.held.size() >= kMaxHeldMessages) return c.link->drop("za duzo wiadomosci czekajacych na baze");
        c.held.emplace_back(bytes, bytes + length);
        return;
    }
    dispatch(c, bytes, length);
}

bool Hub::mustWait(const Client& c, std::uint8_t type) const {
    if (c.proxy) return false;
    // What a running game sends every frame never waits for the store.
    if (c.stage == Stage::LoggedIn &&
        (type == wire::type(CM::Relay) || type == wire::type(CM::TownPosition) || type == wire::type(CM::RoomInRun)))
        return false;
    if (c.waiting || !c.held.empty() || waitsForFiles(c, type)) return true;
    const FriendCache::Entry* lists = c.profileId.empty() ? nullptr : friends_.find(c.profileId);
    return lists && lists->loading > 0;
}

void Hub::resume(Client& c) {
    while (!c.held.empty() && !c.waiting) {
        const FriendCache::Entry* lists = c.profileId.empty() ? nullptr : friends_.find(c.profileId);
        if (lists && lists->loading > 0) return;
        if (waitsForFiles(c, c.held.front()[0])) return;
        const std::vector<std::uint8_t> next = std::move(c.held.front());
        c.held.pop_front();
        dispatch(c, next.data(), static_cast<int>(next.size()));
    }
}

void Hub::resumeProfile(const std::string& profileId) {
    const auto* conns = connectionsOf(profileId);
    if (!conns) return;
    // A copy: a message handled here may log a window of the profile in or out.
    const std::vector<Client*> windows = *conns;
    for (Client* c : windows)
        if (connectionsOf(profileId) && std::find(connectionsOf(profileId)->begin(), connectionsOf(profileId)->end(), c) !=
                                             connectionsOf(profileId)->end())
            resume(*c);
}

void Hub::dispatch(Client& c, const std::uint8_t* bytes, int length) {
    const std::uint8_t type = bytes[0];
    const std::uint8_t* p = bytes + 1;
    const int n = length - 1;
    switch (c.stage) {
        case Stage::AwaitLogin:
            // Before the login only the login, a new profile and the ping are taken.
            if (type == wire::type(CM::Login)) return onLogin(c, p, n);
            if (type == wire::type(CM::CreateProfile)) return onCreateProfile(c, p, n);
            return refuse(c);
        case Stage::Refused:
            return refuse(c);
        case Stage::NoProfile:
            if (type == wire::type(CM::CreateProfile)) return onCreateProfile(c, p, n);
            // A player without a profile still sends telemetry.
            if (type == wire::type(CM::UploadChunk)) return onFileMessage(c, type, p, n);
            return refuse(c);
        case Stage::LoggedIn:
            break;
    }
    // A seat in another process's session: what the session takes goes to the stand-in there.
    if (c.seat && (type == wire::type(CM::Relay) || type == wire::type(CM::Chat))) return forwardToSeat(c, bytes, length);
    switch (static_cast<CM>(type)) {
        case CM::FriendRequest: return onFriendRequest(c, p, n);
        case CM::AnswerFriendRequest: return onAnswerFriendRequest(c, p, n);
        case CM::RemoveFriend: return onRemoveFriend(c, p, n);
        case CM::InviteFriend: return onInvite(c, p, n);
        case CM::AnswerInvitation: return onAnswerInvitation(c, p, n);
        case CM::Relay: return onRelay(c, p, n);
        case CM::LeaveSession: return onLeave(c);
        case CM::ProfileStats: return onStats(c, p, n);
        case CM::PlayingSolo: return onSolo(c, p, n);
        case CM::CreateServer: return onCreateServer(c, p, n);
        case CM::AskServerList: return onServerList(c);
        case CM::JoinServer: return onJoinServer(c, p, n);
        case CM::RoomInRun: return onRoomInRun(c, p, n);
        case CM::TownPosition: return onTownPosition(c, p, n);
        case CM::Chat: return onChat(c, p, n);
        case CM::UploadChunk:
        case CM::AskReplayList:
        case CM::DownloadReplay: return onFileMessage(c, type, p, n);
        case CM::Translate: return onTranslate(c, p, n);
        default: return refuse(c);  // a second login, a profile made twice, unknown types
    }
}

void Hub::connectionClosed(std::uint64_t connection) {
    auto it = clients_.find(connection);
    if (it == clients_.end()) return;
    Client& c = it->second;
    if (c.proxy) return closeProxy(c);
    // A lost client leaves like one that said so: its session ends or shrinks for the others.
    leaveSession(c);
    leaveTown(c);
    withdrawInvitations(c);
    unbindProfile(c);
    filesClosed(connection);
    clients_.erase(it);
}

void Hub::tick() {
    const double now = clock_();
    expireInvitations(now);
    if (now >= nextTownList_) {
        // Keep the beat when a tick comes a little late, without a burst of lists to catch up.
        nextTownList_ += options_.townListSeconds;
        if (nextTownList_ <= now) nextTownList_ = now + options_.townListSeconds;
        sendTownLists();
        if (clustered()) publishTown();
    }
    if (clustered()) clusterTick(now);
}

}  // namespace server
