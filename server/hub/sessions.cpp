// Relay sessions: rooms made from the server list or by an invitation, their list, joining and
// leaving, and the relay of co-op packets between the members of one session.
#include <algorithm>
#include <unordered_set>

#include "engine/wire/client_messages.h"
#include "engine/wire/server_messages.h"
#include "server/hub/bus_messages.h"
#include "server/hub/hub.h"
#include "server/hub/text.h"

namespace server {

namespace wire = engine::wire;
using SM = wire::ServerMessage;
using SE = wire::ServerError;

namespace {
constexpr int kMaxSlots = 4;
}

std::uint32_t Hub::newSessionId() {
    // With other processes the node number stands in the top bits, so that an id names its owner.
    const std::uint32_t top = static_cast<std::uint32_t>(node()) << 20;
    const std::uint32_t mask = clustered() ? 0xFFFFF : 0xFFFFFFFF;
    for (;;) {
        const std::uint32_t low = nextSession_++ & mask;
        if (low != 0 && !sessions_.count(top | low)) return top | low;
    }
}

Hub::Session& Hub::openSession(Client& host, std::string name, bool friendsOnly) {
    const std::uint32_t id = newSessionId();
    sessionsDirty_ = true;
    Session& s = sessions_[id];
    s.id = id;
    s.name = std::move(name);
    s.version = host.version;
    s.friendsOnly = friendsOnly;
    s.members[0] = &host;
    host.session = &s;
    host.slot = 0;
    return s;
}

void Hub::sendSessionOpened(Client& c) {
    const Session& s = *c.session;
    send(c, wire::RelaySession{c.slot != 0, s.members[0]->nick, c.slot, s.id, s.name,
                               static_cast<std::uint8_t>(s.friendsOnly ? 1 : 0)});
    // Only now may the transport relay to this member: its 'j' is queued ahead of any packet.
    publishMembers(s);
}

void Hub::publishMembers(const Session& s) {
    if (!relayPath_) return;
    std::array<Link*, kMaxSlots> links{};
    // Every member is added right before its 'j' goes out, so all of them have theirs by now.
    for (std::size_t slot = 0; slot < links.size(); ++slot)
        if (const Client* m = s.members[slot]) links[slot] = m->link;
    relayPath_->sessionMembers(s.id, links);
}

bool Hub::joinSession(Client& c, Session& s) {
    for (int slot = 1; slot < kMaxSlots; ++slot) {
        if (s.members[static_cast<std::size_t>(slot)]) continue;
        s.members[static_cast<std::size_t>(slot)] = &c;
        c.session = &s;
        sessionsDirty_ = true;
        c.slot = static_cast<std::uint8_t>(slot);
        sendSessionOpened(c);
        statusChanged(s);
        return true;
    }
    sendError(c, SE::ServerFull);
    return false;
}

void Hub::statusChanged(const Session& s) {
    std::unordered_set<std::string> done;
    for (const Client* m : s.members)
        if (m && done.insert(m->profileId).second) pushFriendsOf(m->profileId);
}

void Hub::leaveSession(Client& c) {
    if (c.seat) {
        // A seat in another process's session: its stand-in there leaves as a lost client would.
        std::vector<std::uint8_t> m = busHeader(kBusProxyClose);
        appendU64(m, c.seat->proxy);
        appendU64(m, c.id);
        publish(c.seat->node, std::move(m));
        c.seat.reset();
        pushFriendsOf(c.profileId);
        return;
    }
    Session* s = c.session;
    if (!s) return;
    sessionsDirty_ = true;
    const std::uint8_t slot = c.slot;
    c.session = nullptr;
    c.slot = 0;
    std::vector<std::string> affected{c.profileId};
    if (slot == 0) {
        // The host went: the session ends for everyone in it, first for the transport's relay, so
        // that no packet can follow the 'l'.
        if (relayPath_) relayPath_->sessionEnded(s->id);
        for (Client* m : s->members) {
            if (!m || m == &c) continue;
            m->session = nullptr;
            m->slot = 0;
            send(*m, wire::SessionEnded{});
            affected.push_back(m->profileId);
        }
        sessions_.erase(s->id);
    } else {
        s->members[slot] = nullptr;
        publishMembers(*s);
        for (const Client* m : s->members)
            if (m) affected.push_back(m->profileId);
        send(*s->members[0], wire::PlayerLeft{slot});
    }
    std::sort(affected.begin(), affected.end());
    affected.erase(std::unique(affected.begin(), affected.end()), affected.end());
    for (const std::string& id : affected) pushFriendsOf(id);
}

void Hub::onCreateServer(Client& c, const std::uint8_t* p, int n) {
    wire::CreateServer m;
    if (!wire::decodePayload(p, n, m)) return;
    std::string name = cleanText(m.name, 32);
    const bool friendsOnly = m.friendsOnly;
    if (name.empty()) name = c.nick;
    leaveSession(c);
    openSession(c, std::move(name), friendsOnly);
    sendSessionOpened(c);
    pushFriendsOf(c.profileId);
}

std::vector<Hub::SessionSummary> Hub::ownSessions() const {
    std::vector<SessionSummary> own;
    for (const auto& [id, s] : sessions_) {
        SessionSummary e;
        e.id = s.id;
        e.name = s.name;
        e.hostProfile = s.members[0]->profileId;
        e.hostNick = s.members[0]->nick;
        e.version = s.version;
        e.count = static_cast<std::uint8_t>(s.count());
        e.friendsOnly = s.friendsOnly;
        e.inRun = s.inRun;
        own.push_back(std::move(e));
    }
    return own;
}

std::vector<Hub::SessionSummary> Hub::visibleSessions() const {
    std::vector<SessionSummary> all = ownSessions();
    for (const auto& [id, n] : nodes_) all.insert(all.end(), n.sessions.begin(), n.sessions.end());
    return all;
}

void Hub::onServerList(Client& c) {
    std::unordered_set<std::string> friends;
    if (const FriendCache::Entry* own = friends_.find(c.profileId))
        for (const ProfileRecord& f : own->lists.friends) friends.insert(f.id);
    struct Entry {
        SessionSummary session;
        bool hostIsFriend;
    };
    std::vector<Entry> visible;
    for (SessionSummary& s : visibleSessions()) {
        const bool hostIsFriend = friends.count(s.hostProfile) > 0;
        // A friends-only room is shown only to the host's friends.
        if (s.friendsOnly && !hostIsFriend && s.hostProfile != c.profileId) continue;
        visible.push_back({std::move(s), hostIsFriend});
    }
    // The order the client shows them in, so that a cut keeps the ones it would show first.
    std::sort(visible.begin(), visible.end(), [](const Entry& a, const Entry& b) {
        if (a.hostIsFriend != b.hostIsFriend) return a.hostIsFriend;
        if (a.session.inRun != b.session.inRun) return !a.session.inRun;
        if (a.session.name != b.session.name) return a.session.name < b.session.name;
        return a.session.id < b.session.id;
    });
    // As many as one message holds (the encoder cuts the rest).
    wire::ServerList list;
    for (const Entry& e : visible) {
        if (list.servers.size() == 255) break;
        const SessionSummary& s = e.session;
        list.servers.push_back({s.id, s.name, s.hostNick, s.count, kMaxSlots,
                                static_cast<std::uint8_t>(s.friendsOnly ? 1 : 0), s.inRun, s.version, e.hostIsFriend});
    }
    send(c, list);
}

void Hub::onJoinServer(Client& c, const std::uint8_t* p, int n) {
    wire::JoinServer m;
    if (!wire::decodePayload(p, n, m)) return;
    if (!sessions_.count(m.serverId) && forwardJoin(c, m.serverId)) return;
    joinById(c, m.serverId);
}

void Hub::joinById(Client& c, std::uint32_t id) {
    const auto it = sessions_.find(id);
    if (it == sessions_.end()) return sendError(c, SE::ServerGone);
    Session& s = it->second;
    if (c.session == &s) return;
    if (s.friendsOnly && !friends_.areFriends(s.members[0]->profileId, c.profileId))
        return sendError(c, SE::FriendsOnlyServer);
    if (s.count() >= kMaxSlots) return sendError(c, SE::ServerFull);
    if (s.version != c.version) return sendError(c, SE::FriendOtherVersion);
    // Leaving first cannot end `s`: this connection hosts no other session than its own.
    leaveSession(c);
    joinSession(c, s);
}

void Hub::onRelay(Client& c, const std::uint8_t* p, int n) {
    // Only within the sender's own session, never back to the sender, never an empty packet.
    Session* s = c.session;
    wire::Relay relay;
    if (!s || !wire::decodePayload(p, n, relay)) return;
    // The same rule as the transport's direct path. The packet goes out as it came, after its head:
    // nothing is copied on the way.
    const auto head = wire::relayedPacketHead(c.slot);
    relayWithinSession(s->members, &c, p, n, [&](Client& m) {
        m.link->send(wire::type(SM::RelayedPacket), head.data(), head.size(), relay.packet.data(), relay.packet.size());
    });
}

void Hub::onLeave(Client& c) { leaveSession(c); }

void Hub::onRoomInRun(Client& c, const std::uint8_t* p, int n) {
    wire::RoomInRun m;
    // The host sends this every frame; only a change is news.
    if (!wire::decodePayload(p, n, m) || !c.session || c.slot != 0 || c.session->inRun == m.inRun) return;
    c.session->inRun = m.inRun;
    sessionsDirty_ = true;
    statusChanged(*c.session);
}

}  // namespace server
