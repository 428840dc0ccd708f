// The hub among other server processes: what this process publishes of its players, sessions and
// town, what it keeps of theirs, and the stand-ins through which a session owned here takes a
// member connected to another process. A session stays with the process of its host; a member
// elsewhere is a proxy client in it, whose messages travel over the bus both ways, so the session
// code never needs to know.
#include <algorithm>

#include "engine/wire/message.h"
#include "engine/wire/server_messages.h"
#include "server/base/log.h"
#include "server/hub/bus_messages.h"
#include "server/hub/hub.h"

namespace server {

namespace wire = engine::wire;
using CM = wire::ClientMessage;
using SM = wire::ServerMessage;
using SE = wire::ServerError;

// The link of a stand-in: what the session sends it goes over the bus to the real connection.
class Hub::ProxyLink final : public Link {
public:
    ProxyLink(Hub& hub, std::uint64_t id, std::uint16_t node, std::uint64_t conn)
        : hub_(hub), id_(id), node_(node), conn_(conn), remote_("wezel " + std::to_string(node)) {}
    bool send(std::uint8_t type, const std::uint8_t* head, std::size_t headSize, const std::uint8_t* body,
              std::size_t bodySize) override {
        hub_.sendToConnection(node_, conn_, id_, type, head, headSize, body, bodySize);
        return true;
    }
    // Only notes the id. Closing here would destroy this link and its client while the caller may
    // still be using them; sweepProxies does it later.
    void drop(const char*) override { hub_.droppedProxies_.push_back(id_); }
    const std::string& remote() const override { return remote_; }

private:
    Hub& hub_;
    std::uint64_t id_;
    std::uint16_t node_;
    std::uint64_t conn_;
    std::string remote_;
};

namespace {

// The field order is the format: readInfo must read exactly what is written here, in the same
// order.
void appendInfo(std::vector<std::uint8_t>& m, std::uint64_t conn, const std::string& profileId, const std::string& nick,
                const std::string& version, bool developer) {
    appendU64(m, conn);
    wire::appendLenString(m, profileId);
    wire::appendLenString(m, nick);
    wire::appendLenString(m, version);
    m.push_back(developer ? 1 : 0);
}

// What appendInfo wrote, into the hub's record of a player on another process.
template <class Info>
void readInfo(wire::MessageReader& r, Info& info) {
    info.conn = readU64(r);
    info.profileId = r.readString();
    info.nick = r.readString();
    info.version = r.readString();
    info.developer = r.readFlag();
}

// A block written by appendBlock: its bytes stay in the message being read.
std::pair<const std::uint8_t*, int> readBlock(wire::MessageReader& r) {
    const int size = r.readU16();
    // A block longer than what is left clears r.ok, so callers can do several reads and test once
    // at the end. On success the pointer and the remaining count must move together, or later
    // reads would run past the message.
    if (!r.ok || r.left < size) {
        r.ok = false;
        return {nullptr, 0};
    }
    const std::uint8_t* at = r.p;
    r.p += size;
    r.left -= size;
    return {at, size};
}

}  // namespace

void Hub::attachBus(Bus& bus) {
    bus_ = &bus;
    nextHeartbeat_ = 0;
    logLine("Szyna: wezel %u", bus.node());
}

// Does nothing without a bus or once leftCluster_ is set, so callers need no check of their own.
// They pass 0 as toNode for what is meant for all processes.
void Hub::publish(std::uint16_t toNode, std::vector<std::uint8_t> bytes) {
    if (bus_ && !leftCluster_) bus_->publish(toNode, std::move(bytes));
}

// Three bytes, the kind and the 16-bit node number, which busMessage takes off again before it
// looks at anything else.
std::vector<std::uint8_t> Hub::busHeader(std::uint8_t kind) const {
    std::vector<std::uint8_t> m{kind};
    wire::appendU16LE(m, node());
    return m;
}

void Hub::busMessage(const std::vector<std::uint8_t>& bytes) {
    if (!clustered() || leftCluster_) return;
    wire::MessageReader r(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    const std::uint8_t kind = r.readU8();
    const std::uint16_t from = r.readU16();
    // Messages carrying this node's own number are ignored, and so is 0, which stands for everyone
    // as a target and cannot name a sender.
    if (!r.ok || from == node() || from == 0) return;
    // Handled before heardFrom, so that a farewell does not count as hearing from a live node.
    if (kind == kBusBye) return nodeGone(from, "zatrzymany");
    const bool freshNode = heardFrom(from, clock_());
    // Taken after the header was read: handlers given p and n build their own reader on the
    // remaining bytes, while the cases written out below go on with r.
    const std::uint8_t* p = r.p;
    const int n = r.left;
    switch (kind) {
        case kBusHeartbeat: return;
        case kBusSnapshotAsk: return onBusSnapshotAsk(from, p, n, freshNode);
        case kBusPresence: return onBusPresence(from, p, n);
        case kBusPresenceAll: return onBusPresenceAll(from, p, n);
        case kBusRefreshList: {
            const std::string profileId = r.readString();
            if (r.ok) reloadFriendList(profileId);
            return;
        }
        case kBusToProfile: {
            const std::string profileId = r.readString();
            const std::uint8_t type = r.readU8();
            const auto [payload, size] = readBlock(r);
            // The profile is looked up only after all fields were read well. Null means it has no
            // connection here, which is normal, as sendToProfile addresses all processes at once.
            const auto* conns = r.ok ? connectionsOf(profileId) : nullptr;
            if (!conns) return;
            for (Client* c : *conns) c->link->send(type, payload, static_cast<std::size_t>(size), nullptr, 0);
            // Besides being shown to the player, invitations and their withdrawals are followed
            // here, so this process keeps track of offers whose inviter is on another one. The
            // withdrawal is decoded because the inviter's id is inside it.
            if (type == wire::type(SM::Invitation)) noteRemoteInvitation(from, profileId, payload, size);
            if (type == wire::type(SM::InvitationWithdrawn)) {
                wire::InvitationWithdrawn q;
                if (wire::decodePayload(payload, size, q)) forgetRemoteInvitations(q.inviterId, profileId);
            }
            return;
        }
        case kBusToConnection: return onBusToConnection(from, p, n);
        case kBusProxyMessage: return onBusProxyMessage(from, p, n);
        case kBusProxyClose: {
            const std::uint64_t proxy = readU64(r), conn = readU64(r);
            const auto it = clients_.find(proxy);
            if (!r.ok || it == clients_.end()) return;
            Client& c = it->second;
            if (c.proxy && c.proxyNode == from && c.proxyConn == conn) closeProxy(c);
            return;
        }
        case kBusProxyGone: {
            const std::uint64_t conn = readU64(r), proxy = readU64(r);
            const auto it = clients_.find(conn);
            if (!r.ok || it == clients_.end()) return;
            Client& c = it->second;
            if (!c.seat || c.seat->node != from || c.seat->proxy != proxy) return;
            // Cleared before the friends are told, so that a presence built from now on no longer
            // counts this seat as busy.
            c.seat.reset();
            send(c, wire::SessionEnded{});
            pushFriendsOf(c.profileId);
            return;
        }
        case kBusJoin: return onBusJoin(from, p, n);
        case kBusAnswer: return onBusAnswer(from, p, n);
        case kBusSessions: return onBusSessions(from, p, n);
        case kBusTown: return onBusTown(from, p, n);
        case kBusTownChat: {
            const auto [line, size] = readBlock(r);
            if (!r.ok) return;
            // Goes to local players only and is not published again; otherwise a line would circle
            // between the processes.
            for (Client* o : town_) o->link->send(wire::type(SM::Chat), line, static_cast<std::size_t>(size), nullptr, 0);
            return;
        }
        default: return;
    }
}

// ---- presence ------------------------------------------------------------------------------

void Hub::appendPresence(std::vector<std::uint8_t>& m, const std::string& profileId) const {
    wire::appendLenString(m, profileId);
    // The count is filled in as entries are added. Its place is kept as an index, not a pointer,
    // because push_back may move the vector's storage.
    const std::size_t countAt = m.size();
    m.push_back(0);
    if (const auto* conns = connectionsOf(profileId)) {
        for (const Client* c : *conns) {
            // The count is one byte. A 256th entry would wrap it to 0, and the reader would take
            // the entries for whatever follows.
            if (m[countAt] == 255) break;
            appendU64(m, c->id);
            wire::appendLenString(m, c->nick);
            wire::appendLenString(m, c->version);
            // A session of one does not count as busy. A host alone in a running session therefore
            // sends flags 2, and with a second member 3.
            const bool busy = (c->session && c->session->count() >= 2) || c->seat;
            const bool onRun = c->solo || (c->session && c->session->inRun);
            m.push_back(static_cast<std::uint8_t>((busy ? 1 : 0) | (onRun ? 2 : 0)));
            ++m[countAt];
        }
    }
}

// Sends the profile's whole list of connections, not a change. When the last one has gone the
// count is 0, which makes the receivers forget the profile.
void Hub::publishPresence(const std::string& profileId) {
    std::vector<std::uint8_t> m = busHeader(kBusPresence);
    appendPresence(m, profileId);
    publish(0, std::move(m));
}

namespace {

// What appendPresence wrote after the profile id (a template: the record is the hub's own).
template <class Conn>
std::vector<Conn> readConns(wire::MessageReader& r) {
    const int count = r.readU8();
    std::vector<Conn> conns;
    // Stops at the first failed read, so a false count cannot keep it looping over an exhausted
    // message. The last entry may then be half read; callers must test r.ok before using the list.
    for (int i = 0; i < count && r.ok; ++i) {
        Conn c;
        c.conn = readU64(r);
        c.nick = r.readString();
        c.version = r.readString();
        const std::uint8_t flags = r.readU8();
        c.busy = flags & 1;
        c.onRun = flags & 2;
        conns.push_back(std::move(c));
    }
    return conns;
}

}  // namespace

void Hub::onBusPresence(std::uint16_t from, const std::uint8_t* p, int n) {
    wire::MessageReader r(p, n);
    const std::string profileId = r.readString();
    std::vector<RemoteConn> conns = readConns<RemoteConn>(r);
    if (!r.ok || profileId.empty()) return;
    setRemotePresence(from, nodes_[from], profileId, std::move(conns));
    pushFriendsOfLocal(profileId);
}

void Hub::onBusPresenceAll(std::uint16_t from, const std::uint8_t* p, int n) {
    wire::MessageReader r(p, n);
    const std::uint32_t count = r.readU32();
    // The whole message is decoded before the node's record is touched, so one cut short changes
    // nothing.
    std::vector<std::pair<std::string, std::vector<RemoteConn>>> all;
    for (std::uint32_t i = 0; i < count && r.ok; ++i) {
        std::string profileId = r.readString();
        std::vector<RemoteConn> conns = readConns<RemoteConn>(r);
        if (!profileId.empty()) all.emplace_back(std::move(profileId), std::move(conns));
    }
    if (!r.ok) return;
    Node& node = nodes_[from];
    // Whoever that process no longer names has left it (a message saying so may have been lost).
    std::vector<std::string> changed;
    // Names are gathered first because erasing inside this loop would invalidate its iterator. If
    // A and B were known and the message names B and C, A is erased here and the friends of all
    // three are refreshed below.
    for (const auto& entry : node.presence) {
        const std::string& profileId = entry.first;
        if (std::none_of(all.begin(), all.end(), [&](const auto& e) { return e.first == profileId; }))
            changed.push_back(profileId);
    }
    for (const std::string& profileId : changed) node.presence.erase(profileId);
    for (auto& [profileId, conns] : all) {
        changed.push_back(profileId);
        setRemotePresence(from, node, profileId, std::move(conns));
    }
    // Comes after all updates, so each refreshed list is built from the complete new state.
    for (const std::string& profileId : changed) pushFriendsOfLocal(profileId);
}

void Hub::setRemotePresence(std::uint16_t from, Node& node, const std::string& profileId,
                            std::vector<RemoteConn> conns) {
    // The connections known until now. Presence is sent again whenever something changes, and
    // without this comparison each repeat would deliver the invitations again: from {5} to {5, 9},
    // only 9 gets them.
    std::vector<std::uint64_t> before;
    if (const auto it = node.presence.find(profileId); it != node.presence.end())
        for (const RemoteConn& c : it->second) before.push_back(c.conn);
    // A window that just logged in there gets the invitations waiting for it here.
    const double now = clock_();
    for (const RemoteConn& c : conns) {
        if (std::find(before.begin(), before.end(), c.conn) != before.end()) continue;
        for (const Invitation& inv : invitations_) {
            if (inv.inviteeProfile != profileId || inv.expires <= now) continue;
            const std::vector<std::uint8_t> i = wire::payloadOf(invitationFrom(*inv.inviter));
            sendToConnection(from, c.conn, 0, wire::type(SM::Invitation), i.data(), i.size(), nullptr, 0);
        }
    }
    // An empty list is never stored. presentElsewhere relies on this, as it tests only whether the
    // profile has an entry.
    if (conns.empty())
        node.presence.erase(profileId);
    else
        node.presence[profileId] = std::move(conns);
}

bool Hub::presentElsewhere(const std::string& profileId) const {
    for (const auto& [id, node] : nodes_)
        if (node.presence.count(profileId)) return true;
    return false;
}

std::string Hub::versionOf(const std::string& profileId) const {
    // A connection here takes precedence over other processes. front() needs connectionsOf to
    // return null rather than an empty list.
    if (const auto* conns = connectionsOf(profileId)) return conns->front()->version;
    for (const auto& [id, node] : nodes_)
        if (const auto it = node.presence.find(profileId); it != node.presence.end() && !it->second.empty())
            return it->second.front().version;
    return {};
}

void Hub::sendToProfile(const std::string& profileId, std::uint8_t type, const std::vector<std::uint8_t>& payload) {
    if (const auto* conns = connectionsOf(profileId))
        for (Client* c : *conns) send(*c, type, payload);
    // Saves the message when no other process has the profile. Otherwise it goes to all of them,
    // and those without a connection for it drop it.
    if (!presentElsewhere(profileId)) return;
    std::vector<std::uint8_t> m = busHeader(kBusToProfile);
    wire::appendLenString(m, profileId);
    m.push_back(type);
    appendBlock(m, payload.data(), payload.size());
    publish(0, std::move(m));
}

// ---- stand-ins and seats -------------------------------------------------------------------

void Hub::sendToConnection(std::uint16_t toNode, std::uint64_t conn, std::uint64_t proxy, std::uint8_t type,
                           const std::uint8_t* head, std::size_t headSize, const std::uint8_t* body,
                           std::size_t bodySize) {
    std::vector<std::uint8_t> m = busHeader(kBusToConnection);
    // 19 is the fixed part: two ids of 8 bytes, the type byte and the 2-byte block length.
    m.reserve(m.size() + 19 + headSize + bodySize);
    appendU64(m, conn);
    appendU64(m, proxy);
    m.push_back(type);
    appendBlock(m, head, headSize, body, bodySize);
    publish(toNode, std::move(m));
}

void Hub::onBusToConnection(std::uint16_t from, const std::uint8_t* p, int n) {
    wire::MessageReader r(p, n);
    // Initializers in one declaration run from left to right, so conn is read before proxy, as
    // sendToConnection wrote them. As arguments of a single call their order would not be certain.
    const std::uint64_t conn = readU64(r), proxy = readU64(r);
    const std::uint8_t type = r.readU8();
    const auto block = readBlock(r);
    const std::uint8_t* payload = block.first;
    const int size = block.second;
    const auto it = clients_.find(conn);
    if (!r.ok || it == clients_.end() || it->second.proxy) return;
    Client& c = it->second;
    const auto deliver = [&] { c.link->send(type, payload, static_cast<std::size_t>(size), nullptr, 0); };
    if (proxy == 0) {
        if (type == wire::type(SM::Invitation)) noteRemoteInvitation(from, c.profileId, payload, size);
        return deliver();
    }
    const bool current = c.seat && c.seat->node == from && c.seat->proxy == proxy;
    if (type == wire::type(SM::RelaySession)) {
        // The player asked for this session (from the list or by an invitation): a session held
        // until now is left as the player would leave it.
        wire::RelaySession j;
        if (!wire::decodePayload(payload, size, j)) return;
        const std::uint32_t sessionId = j.sessionId;
        if (!current && (c.session || c.seat)) leaveSession(c);
        c.seat = RemoteSeat{from, proxy, sessionId};
        deliver();
        pushFriendsOf(c.profileId);
        return;
    }
    if (type == wire::type(SM::Error)) return deliver();  // a refused join comes before any seat
    if (!current) return;                                 // a session this connection has left
    if (type == wire::type(SM::SessionEnded)) {
        c.seat.reset();
        deliver();
        pushFriendsOf(c.profileId);
        return;
    }
    deliver();
}

void Hub::forwardToSeat(Client& c, const std::uint8_t* bytes, int length) {
    std::vector<std::uint8_t> m = busHeader(kBusProxyMessage);
    appendU64(m, c.seat->proxy);
    appendU64(m, c.id);
    appendBlock(m, bytes, static_cast<std::size_t>(length));
    publish(c.seat->node, std::move(m));
}

void Hub::onBusProxyMessage(std::uint16_t from, const std::uint8_t* p, int n) {
    wire::MessageReader r(p, n);
    const std::uint64_t proxy = readU64(r), conn = readU64(r);
    const auto [bytes, size] = readBlock(r);
    const auto it = clients_.find(proxy);
    // The size test also protects the read of bytes[0] below.
    if (!r.ok || size < 1 || it == clients_.end()) return;
    const Client& c = it->second;
    if (!c.proxy || c.proxyNode != from || c.proxyConn != conn) return;
    // A stand-in takes only what a session member sends within the session.
    if (bytes[0] != wire::type(CM::Relay) && bytes[0] != wire::type(CM::Chat)) return;
    message(proxy, bytes, size);
}

// Adds a client that is logged in from the start, because no login message can reach it:
// onBusProxyMessage lets only Relay and Chat through. The client holds a plain pointer to its
// link, which proxyLinks_ owns under the same id, so the two entries must be removed together. The
// caller has to bring it into a session, or sweepProxies removes it.
Hub::Client& Hub::makeProxy(std::uint16_t from, const ConnInfo& info) {
    const std::uint64_t id = nextConnection_++;
    Client& p = clients_[id];
    p.id = id;
    p.stage = Stage::LoggedIn;
    p.proxy = true;
    p.proxyNode = from;
    p.proxyConn = info.conn;
    p.profileId = info.profileId;
    p.nick = info.nick;
    p.version = info.version;
    p.developer = info.developer;
    p.chatTokens = options_.chatBurst;
    p.chatStamp = clock_();
    auto link = std::make_unique<ProxyLink>(*this, id, from, info.conn);
    p.link = link.get();
    proxyLinks_[id] = std::move(link);
    return p;
}

// The ids are copied first because erasing the client destroys what the reference names. Leaving
// the session comes before that, while client and link still exist for anything the session sends.
// The caller's reference is dead on return.
void Hub::closeProxy(Client& proxy) {
    const std::uint64_t id = proxy.id;
    const std::uint16_t from = proxy.proxyNode;
    const std::uint64_t conn = proxy.proxyConn;
    leaveSession(proxy);
    std::vector<std::uint8_t> m = busHeader(kBusProxyGone);
    appendU64(m, conn);
    appendU64(m, id);
    publish(from, std::move(m));
    clients_.erase(id);
    proxyLinks_.erase(id);
}

void Hub::sweepProxies() {
    std::vector<std::uint64_t> done;
    done.swap(droppedProxies_);
    // Only collected here, since closeProxy erases from clients_ and would break this loop.
    for (const auto& [id, c] : clients_)
        if (c.proxy && !c.session) done.push_back(id);
    // Looked up again because an id can be listed twice, as dropped and as without a session; the
    // second time it is already gone.
    for (const std::uint64_t id : done)
        if (auto it = clients_.find(id); it != clients_.end() && it->second.proxy) closeProxy(it->second);
}

std::uint32_t Hub::globalSession(const Client& c) const {
    if (c.session) return c.session->id;
    return c.seat ? c.seat->session : 0;
}

// ---- joins and invitations across processes -------------------------------------------------

bool Hub::forwardJoin(Client& c, std::uint32_t sessionId) {
    // The upper 12 bits of a session id name its owner: 3145733 is 3 * 1048576 + 5, so node 3 owns
    // it.
    const std::uint16_t owner = static_cast<std::uint16_t>(sessionId >> 20);
    if (!clustered() || owner == 0 || owner == node() || !nodes_.count(owner)) return false;
    if (c.seat && c.seat->session == sessionId) return true;
    std::vector<std::uint8_t> m = busHeader(kBusJoin);
    wire::appendU32LE(m, sessionId);
    appendInfo(m, c.id, c.profileId, c.nick, c.version, c.developer);
    publish(owner, std::move(m));
    return true;
}

void Hub::onBusJoin(std::uint16_t from, const std::uint8_t* p, int n) {
    wire::MessageReader r(p, n);
    const std::uint32_t sessionId = r.readU32();
    ConnInfo info;
    readInfo(r, info);
    if (!r.ok || info.profileId.empty()) return;
    // The stand-in joins as the player would here; a refusal reaches the player through it, and a
    // stand-in left without a session goes at the next tick.
    joinById(makeProxy(from, info), sessionId);
}

bool Hub::forwardAnswer(Client& c, const std::string& inviterId, bool accept) {
    if (!clustered()) return false;
    // The inviter may have connections on several processes, and this one cannot tell which of
    // them holds the invitation, so each gets the answer. True means it was sent, not that the
    // invitation still stood.
    std::vector<std::uint16_t> holders;
    for (const auto& [id, node] : nodes_)
        if (node.presence.count(inviterId)) holders.push_back(id);
    if (holders.empty()) return false;
    for (const std::uint16_t holder : holders) {
        std::vector<std::uint8_t> m = busHeader(kBusAnswer);
        wire::appendLenString(m, inviterId);
        m.push_back(accept ? 1 : 0);
        // Only a process that is the inviter's one home answers that the invitation is gone.
        m.push_back(holders.size() == 1 ? 1 : 0);
        appendInfo(m, c.id, c.profileId, c.nick, c.version, c.developer);
        publish(holder, std::move(m));
    }
    return true;
}

void Hub::onBusAnswer(std::uint16_t from, const std::uint8_t* p, int n) {
    wire::MessageReader r(p, n);
    const std::string inviterId = r.readString();
    const bool accept = r.readFlag();
    const bool onlyHome = r.readFlag();
    ConnInfo info;
    readInfo(r, info);
    if (!r.ok || info.profileId.empty()) return;
    const double now = clock_();
    // The loop does not stop at a match, so with several valid invitations between the two the
    // last one counts.
    auto found = invitations_.end();
    for (auto it = invitations_.begin(); it != invitations_.end(); ++it)
        if (it->inviter->profileId == inviterId && it->inviteeProfile == info.profileId && it->expires > now) found = it;
    if (found == invitations_.end()) {
        // A declined invitation that is gone needs no message; only a player who accepted is
        // waiting for something to happen.
        if (accept && onlyHome) {
            const auto e = wire::payloadOf(wire::Error{static_cast<std::uint8_t>(SE::InvitationExpired)});
            sendToConnection(from, info.conn, 0, wire::type(SM::Error), e.data(), e.size(), nullptr, 0);
        }
        return;
    }
    // Taken before the erase, after which found may no longer be used.
    Client& inviter = *found->inviter;
    invitations_.erase(found);
    if (!accept) return send(inviter, wire::InvitationDeclined{info.nick});
    acceptInvitation(inviter, makeProxy(from, info));
}

// ---- server lists and the town ---------------------------------------------------------------

void Hub::publishSessions(std::uint16_t toNode) {
    std::vector<std::uint8_t> m = busHeader(kBusSessions);
    const std::vector<SessionSummary> own = ownSessions();
    wire::appendU32LE(m, static_cast<std::uint32_t>(own.size()));
    for (const SessionSummary& e : own) {
        wire::appendU32LE(m, e.id);
        wire::appendLenString(m, e.name);
        wire::appendLenString(m, e.hostProfile);
        wire::appendLenString(m, e.hostNick);
        wire::appendLenString(m, e.version);
        m.push_back(e.count);
        m.push_back(static_cast<std::uint8_t>((e.friendsOnly ? 1 : 0) | (e.inRun ? 2 : 0)));
    }
    publish(toNode, std::move(m));
}

void Hub::onBusSessions(std::uint16_t from, const std::uint8_t* p, int n) {
    wire::MessageReader r(p, n);
    const std::uint32_t count = r.readU32();
    std::vector<SessionSummary> list;
    for (std::uint32_t i = 0; i < count && r.ok; ++i) {
        SessionSummary e;
        e.id = r.readU32();
        e.name = r.readString();
        e.hostProfile = r.readString();
        e.hostNick = r.readString();
        e.version = r.readString();
        e.count = r.readU8();
        const std::uint8_t flags = r.readU8();
        e.friendsOnly = flags & 1;
        e.inRun = flags & 2;
        list.push_back(std::move(e));
    }
    // Replaced only when every entry was read; after a damaged message the former list stays.
    if (r.ok) nodes_[from].sessions = std::move(list);
}

void Hub::publishTown() {
    // After the last player leaves, one empty town must still go out so that the others clear
    // theirs. With one player townShared_ becomes true; the next call with none sends a count of 0
    // and resets it, and calls after that send nothing.
    if (town_.empty() && !townShared_) return;
    townShared_ = !town_.empty();
    std::vector<std::uint8_t> m = busHeader(kBusTown);
    wire::appendU16LE(m, static_cast<std::uint16_t>(town_.size()));
    for (const Client* c : town_) {
        const TownPresence& t = c->town;
        wire::appendU32LE(m, c->townId);
        // Uses the seat's session for a player whose session is on another process, so members
        // carry the same number wherever they are connected.
        wire::appendU32LE(m, globalSession(*c));
        wire::appendLenString(m, c->nick);
        m.push_back(t.hero);
        m.push_back(t.lookLength);
        m.insert(m.end(), t.look.begin(), t.look.begin() + t.lookLength);
        // The cast keeps the 16 bits of a negative position: -5 travels as 65531, and readI16
        // turns it back into -5.
        wire::appendU16LE(m, static_cast<std::uint16_t>(t.x));
        wire::appendU16LE(m, static_cast<std::uint16_t>(t.y));
        m.push_back(t.heading);
        m.push_back(t.flags);
    }
    publish(0, std::move(m));
}

void Hub::onBusTown(std::uint16_t from, const std::uint8_t* p, int n) {
    wire::MessageReader r(p, n);
    const int count = r.readU16();
    std::vector<RemoteTownEntry> town;
    for (int i = 0; i < count && r.ok; ++i) {
        RemoteTownEntry e;
        e.townId = r.readU32();
        e.session = r.readU32();
        e.nick = r.readString();
        e.town.hero = r.readU8();
        e.town.lookLength = r.readU8();
        // The length comes from the message, so it must fit both the fixed look array and the
        // bytes left before anything is copied. Otherwise the whole message is dropped and the
        // node's former town stays.
        if (e.town.lookLength > e.town.look.size() || r.left < e.town.lookLength) return;
        std::copy(r.p, r.p + e.town.lookLength, e.town.look.begin());
        r.p += e.town.lookLength;
        r.left -= e.town.lookLength;
        e.town.x = r.readI16();
        e.town.y = r.readI16();
        e.town.heading = r.readU8();
        e.town.flags = r.readU8();
        town.push_back(std::move(e));
    }
    if (r.ok) nodes_[from].town = std::move(town);
}

}  // namespace server
