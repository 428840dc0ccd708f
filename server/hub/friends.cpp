// Friend requests, answers and removals, and the friend lists ('h') pushed whenever something in
// them changes: the server has no message that asks for them.
#include <algorithm>
#include <optional>

#include "engine/wire/message.h"
#include "engine/wire/message_types.h"
#include "server/hub/bus_messages.h"
#include "server/hub/hub.h"
#include "server/hub/text.h"
#include "server/store/secrets.h"

namespace server {

namespace wire = engine::wire;
using SM = wire::ServerMessage;
using SE = wire::ServerError;
using NK = wire::NoticeKind;

namespace {

// Statuses of a friend list entry.
constexpr std::uint8_t kOffline = 0, kInMenu = 1, kWithFriend = 2, kOnRun = 3;

// Bytes of the friend list kept for each of the two request lists.
constexpr std::size_t kRequestBudget = 700;

void appendBriefs(std::vector<std::uint8_t>& out, const std::vector<ProfileBrief>& list) {
    const std::size_t countAt = out.size();
    out.push_back(0);
    const std::size_t limit = out.size() + kRequestBudget;
    for (const ProfileBrief& b : list) {
        if (out[countAt] == 255 || out.size() + 2 + b.id.size() + b.nick.size() > limit) break;
        wire::appendLenString(out, b.id);
        wire::appendLenString(out, b.nick);
        ++out[countAt];
    }
}

}  // namespace

const std::vector<Hub::Client*>* Hub::connectionsOf(const std::string& profileId) const {
    const auto it = online_.find(profileId);
    return it == online_.end() ? nullptr : &it->second;
}

std::uint8_t Hub::statusOf(const std::string& profileId) const {
    const auto* conns = connectionsOf(profileId);
    bool online = false, withFriend = false, onRun = false;
    if (conns) {
        online = true;
        for (const Client* c : *conns) {
            if ((c->session && c->session->count() >= 2) || c->seat) withFriend = true;
            if (c->solo || (c->session && c->session->inRun)) onRun = true;
        }
    }
    // The profile's windows in the other processes, as they last told.
    for (const auto& [id, node] : nodes_) {
        const auto found = node.presence.find(profileId);
        if (found == node.presence.end()) continue;
        for (const RemoteConn& c : found->second) {
            online = true;
            withFriend = withFriend || c.busy;
            onRun = onRun || c.onRun;
        }
    }
    if (!online) return kOffline;
    // Playing with others comes first: such a friend cannot be invited; one on a run alone can.
    return withFriend ? kWithFriend : onRun ? kOnRun : kInMenu;
}

void Hub::pushFriendList(const std::string& profileId) {
    pushFriendListLocal(profileId);
    if (!clustered()) return;
    // Told to every process even when none is known to hold the player: one that has just logged
    // in there may not have been announced here yet, and would never see the change.
    std::vector<std::uint8_t> m = busHeader(kBusRefreshList);
    wire::appendLenString(m, profileId);
    publish(0, std::move(m));
}

void Hub::pushFriendListLocal(const std::string& profileId) {
    const auto* conns = connectionsOf(profileId);
    if (!conns) return;
    std::vector<ProfileRecord> friends = store_.friendsOf(profileId);
    std::vector<std::uint8_t> incoming, outgoing;
    appendBriefs(incoming, store_.incomingRequests(profileId));
    appendBriefs(outgoing, store_.outgoingRequests(profileId));

    struct Entry {
        const ProfileRecord* profile;
        std::uint8_t status;
    };
    std::vector<Entry> entries;
    entries.reserve(friends.size());
    for (const ProfileRecord& f : friends) entries.push_back({&f, statusOf(f.id)});
    // Online friends first, so that they are the ones kept when the list must be cut to fit.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if ((a.status != kOffline) != (b.status != kOffline)) return a.status != kOffline;
        return a.profile->nick < b.profile->nick;
    });

    const std::int64_t now = wallClock_();
    std::vector<std::uint8_t> h;
    h.reserve(wire::kMaxMessageLength);
    h.push_back(0);
    const std::size_t limit = static_cast<std::size_t>(wire::kMaxMessageLength) - 1 - incoming.size() - outgoing.size();
    for (const Entry& e : entries) {
        const ProfileRecord& f = *e.profile;
        const std::string version = versionOf(f.id);
        const std::size_t size = 4 + f.id.size() + f.nick.size() + f.code.size() + version.size() + 1 + 4 + 4 + 1 + 4 +
                                 1 + 4;
        if (h[0] == 255 || h.size() + size > limit) break;
        wire::appendLenString(h, f.id);
        wire::appendLenString(h, f.nick);
        wire::appendLenString(h, f.code);
        h.push_back(e.status);
        wire::appendLenString(h, version);
        wire::appendU32LE(h, f.stats.runs);
        wire::appendU32LE(h, f.stats.bestTimeSeconds);
        h.push_back(f.stats.bestStage);
        wire::appendU32LE(h, f.stats.bestKills);
        h.push_back(f.stats.hero);
        const std::int64_t minutes = e.status != kOffline ? 0 : std::max<std::int64_t>(0, (now - f.lastSeen) / 60);
        wire::appendU32LE(h, static_cast<std::uint32_t>(std::min<std::int64_t>(minutes, 0xFFFFFFFF)));
        ++h[0];
    }
    h.insert(h.end(), incoming.begin(), incoming.end());
    h.insert(h.end(), outgoing.begin(), outgoing.end());
    for (Client* c : *conns) send(*c, wire::type(SM::Friends), h);
}

void Hub::pushFriendsOf(const std::string& profileId) {
    if (profileId.empty()) return;
    // The other processes learn this profile's windows here, then refresh their own players' lists.
    if (clustered()) publishPresence(profileId);
    pushFriendsOfLocal(profileId);
}

void Hub::pushFriendsOfLocal(const std::string& profileId) {
    if (profileId.empty() || online_.empty()) return;
    for (const ProfileRecord& f : store_.friendsOf(profileId))
        if (connectionsOf(f.id)) pushFriendListLocal(f.id);
}

void Hub::befriend(const std::string& a, const std::string& aNick, const std::string& b, const std::string& bNick) {
    if (!store_.addFriendship(a, b)) return;
    const auto notice = [](std::string_view nick) {
        std::vector<std::uint8_t> p{static_cast<std::uint8_t>(NK::NewFriend)};
        wire::appendLenString(p, nick);
        return p;
    };
    sendToProfile(a, wire::type(SM::Notice), notice(bNick));
    sendToProfile(b, wire::type(SM::Notice), notice(aNick));
    pushFriendList(a);
    pushFriendList(b);
}

void Hub::onFriendRequest(Client& c, const std::uint8_t* p, int n) {
    wire::MessageReader r(p, n);
    const std::string typed = cleanText(r.readString(), 64);
    if (!r.ok) return;
    // The code as shown ("K7Q2-9XMP") or typed in any case; else a nick.
    std::optional<ProfileRecord> target;
    if (const std::string code = normalizeFriendCode(typed); code.size() == 8) target = store_.findByCode(code);
    if (!target && validNick(typed)) target = store_.findByNick(typed);
    if (!target) return sendError(c, SE::PlayerNotFound);
    if (target->id == c.profileId) return sendError(c, SE::OwnCode);
    if (store_.areFriends(c.profileId, target->id)) return sendError(c, SE::AlreadyFriends);
    if (store_.friendCount(c.profileId) >= options_.maxFriends || store_.friendCount(target->id) >= options_.maxFriends)
        return sendError(c, SE::TooManyFriends);
    // Two players who asked for each other are friends at once.
    if (store_.hasRequest(target->id, c.profileId)) return befriend(c.profileId, c.nick, target->id, target->nick);
    if (!store_.hasRequest(c.profileId, target->id)) {
        const bool full = static_cast<int>(store_.outgoingRequests(c.profileId).size()) >= options_.maxRequests ||
                          static_cast<int>(store_.incomingRequests(target->id).size()) >= options_.maxRequests;
        if (full) return sendError(c, SE::TooManyFriends);
        if (!store_.addRequest(c.profileId, target->id)) return sendError(c, SE::ServerBusy);
    }
    sendNotice(c, NK::FriendRequestSent, target->nick);
    pushFriendList(c.profileId);
    pushFriendList(target->id);
}

void Hub::onAnswerFriendRequest(Client& c, const std::uint8_t* p, int n) {
    wire::MessageReader r(p, n);
    const std::string requester = r.readString();
    const bool accept = r.readFlag();
    if (!r.ok) return;
    if (!store_.hasRequest(requester, c.profileId)) return pushFriendList(c.profileId);
    if (!accept) {
        store_.removeRequest(requester, c.profileId);
        pushFriendList(c.profileId);
        pushFriendList(requester);
        return;
    }
    if (store_.friendCount(c.profileId) >= options_.maxFriends || store_.friendCount(requester) >= options_.maxFriends)
        return sendError(c, SE::TooManyFriends);
    const auto other = store_.findProfile(requester);
    if (!other) return;
    befriend(c.profileId, c.nick, other->id, other->nick);
}

void Hub::onRemoveFriend(Client& c, const std::uint8_t* p, int n) {
    wire::MessageReader r(p, n);
    const std::string friendId = r.readString();
    if (!r.ok || !store_.areFriends(c.profileId, friendId)) return;
    store_.removeFriendship(c.profileId, friendId);
    pushFriendList(c.profileId);
    pushFriendList(friendId);
}

}  // namespace server
