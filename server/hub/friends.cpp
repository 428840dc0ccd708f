// Friend requests, answers and removals, and the friend lists ('h') pushed whenever something in
// them changes: the server has no message that asks for them. The lists come from the hub's own
// copy (FriendCache); every change is made by the store worker inside one transaction that also
// checks the limits, and the copies of the profiles it touched are loaded again afterwards.
#include <algorithm>
#include <optional>

#include "engine/wire/client_messages.h"
#include "engine/wire/server_messages.h"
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

std::vector<wire::ProfileRef> refs(const std::vector<ProfileBrief>& list) {
    std::vector<wire::ProfileRef> out;
    out.reserve(list.size());
    for (const ProfileBrief& b : list) out.push_back({b.id, b.nick});
    return out;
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

void Hub::refreshFriendList(const std::string& profileId) {
    if (friends_.find(profileId)) reloadFriendList(profileId);
    if (!clustered()) return;
    // Told to every process even when none is known to hold the player: one that has just logged
    // in there may not have been announced here yet, and would never see the change.
    std::vector<std::uint8_t> m = busHeader(kBusRefreshList);
    wire::appendLenString(m, profileId);
    publish(0, std::move(m));
}

void Hub::reloadFriendList(const std::string& profileId) {
    FriendCache::Entry* entry = friends_.find(profileId);
    if (!entry) return;
    // The profile's windows wait with what they send until the new lists are here.
    ++entry->loading;
    store_.submit([this, profileId](Store& store) -> std::function<void()> {
        auto lists = std::make_shared<std::optional<FriendLists>>(store.friendLists(profileId));
        return [this, profileId, lists] {
            FriendCache::Entry* entry = friends_.find(profileId);
            if (!entry) return;
            --entry->loading;
            // A store away keeps the lists as they were: the next change loads them again.
            if (*lists) friends_.replaceLists(profileId, std::move(**lists));
            pushFriendListLocal(profileId);
            resumeProfile(profileId);
        };
    });
}

void Hub::pushFriendListLocal(const std::string& profileId) {
    const auto* conns = connectionsOf(profileId);
    const FriendCache::Entry* cached = friends_.find(profileId);
    if (!conns || !cached) return;
    const FriendLists& lists = cached->lists;

    struct Entry {
        const ProfileRecord* profile;
        std::uint8_t status;
    };
    std::vector<Entry> entries;
    entries.reserve(lists.friends.size());
    for (const ProfileRecord& f : lists.friends) entries.push_back({&f, statusOf(f.id)});
    // Online friends first, so that they are the ones kept when the list must be cut to fit.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if ((a.status != kOffline) != (b.status != kOffline)) return a.status != kOffline;
        if (a.profile->nick != b.profile->nick) return a.profile->nick < b.profile->nick;
        return a.profile->id < b.profile->id;
    });

    // At most what one message holds is sent (the encoder cuts the rest).
    wire::Friends h;
    h.incoming = refs(lists.incoming);
    h.outgoing = refs(lists.outgoing);
    const std::int64_t now = wallClock_();
    h.friends.reserve(std::min<std::size_t>(entries.size(), 255));
    for (const Entry& e : entries) {
        if (h.friends.size() == 255) break;
        const ProfileRecord& f = *e.profile;
        const std::int64_t minutes = e.status != kOffline ? 0 : std::max<std::int64_t>(0, (now - f.lastSeen) / 60);
        h.friends.push_back({f.id, f.nick, f.code, e.status, versionOf(f.id), f.stats.runs, f.stats.bestTimeSeconds,
                             f.stats.bestStage, f.stats.bestKills, f.stats.hero,
                             static_cast<std::uint32_t>(std::min<std::int64_t>(minutes, 0xFFFFFFFF))});
    }
    const std::vector<std::uint8_t> payload = wire::payloadOf(h);
    for (Client* c : *conns) send(*c, wire::typeOf(h), payload);
}

void Hub::pushFriendsOf(const std::string& profileId) {
    if (profileId.empty()) return;
    // The other processes learn this profile's windows here, then refresh their own players' lists.
    if (clustered()) publishPresence(profileId);
    pushFriendsOfLocal(profileId);
}

void Hub::pushFriendsOfLocal(const std::string& profileId) {
    if (profileId.empty() || online_.empty()) return;
    // A copy: pushing a list changes nothing in the cache, but the caller's list must not move.
    const std::vector<std::string> listing = friends_.listing(profileId);
    for (const std::string& id : listing) pushFriendListLocal(id);
}

// What a friend change came to: its outcome, the other profile, and the asker's lists after it.
struct Hub::FriendChange {
    enum Kind { Request, Accept, Decline, Remove } kind = Request;
    FriendOutcome outcome = FriendOutcome::Failed;
    bool notFound = false, ownCode = false;
    ProfileRecord other;
    std::optional<FriendLists> lists;
};

void Hub::onFriendRequest(Client& c, const std::uint8_t* p, int n) {
    wire::FriendRequest m;
    if (!wire::decodePayload(p, n, m)) return;
    const std::string typed = cleanText(m.codeOrNick, 64);
    const FriendLimits limits{options_.maxFriends, options_.maxRequests};
    ask(
        c,
        [me = c.profileId, typed, limits](Store& store) {
            FriendChange r;
            // The code as shown ("K7Q2-9XMP") or typed in any case; else a nick.
            ProfileLookup target;
            if (const std::string code = normalizeFriendCode(typed); code.size() == 8) target = store.findByCode(code);
            if (!target.failed && !target.profile && validNick(typed)) target = store.findByNick(typed);
            if (target.failed) return r;
            if (!target.profile) {
                r.notFound = true;
                return r;
            }
            r.other = std::move(*target.profile);
            if (r.other.id == me) {
                r.ownCode = true;
                return r;
            }
            r.outcome = store.requestFriendship(me, r.other.id, limits);
            r.lists = store.friendLists(me);
            return r;
        },
        [this, me = c.profileId, nick = c.nick](Client* c, FriendChange& r) { friendChanged(c, me, nick, r); });
}

void Hub::onAnswerFriendRequest(Client& c, const std::uint8_t* p, int n) {
    wire::AnswerFriendRequest m;
    if (!wire::decodePayload(p, n, m)) return;
    const FriendLimits limits{options_.maxFriends, options_.maxRequests};
    ask(
        c,
        [me = c.profileId, requester = m.requesterId, accept = m.accept, limits](Store& store) {
            FriendChange r;
            r.kind = accept ? FriendChange::Accept : FriendChange::Decline;
            r.other.id = requester;
            if (accept) {
                ProfileLookup other = store.findProfile(requester);
                if (other.failed) return r;
                if (other.profile) r.other = std::move(*other.profile);
                r.outcome = other.profile ? store.acceptRequest(requester, me, limits) : FriendOutcome::NoRequest;
            } else {
                r.outcome = store.declineRequest(requester, me) ? FriendOutcome::NoRequest : FriendOutcome::Failed;
            }
            r.lists = store.friendLists(me);
            return r;
        },
        [this, me = c.profileId, nick = c.nick](Client* c, FriendChange& r) { friendChanged(c, me, nick, r); });
}

void Hub::onRemoveFriend(Client& c, const std::uint8_t* p, int n) {
    wire::RemoveFriend m;
    if (!wire::decodePayload(p, n, m) || !friends_.areFriends(c.profileId, m.friendId)) return;
    ask(
        c,
        [me = c.profileId, friendId = m.friendId](Store& store) {
            FriendChange r;
            r.kind = FriendChange::Remove;
            r.other.id = friendId;
            r.outcome = store.removeFriendship(me, friendId) ? FriendOutcome::NoRequest : FriendOutcome::Failed;
            r.lists = store.friendLists(me);
            return r;
        },
        [this, me = c.profileId, nick = c.nick](Client* c, FriendChange& r) { friendChanged(c, me, nick, r); });
}

void Hub::friendChanged(Client* c, const std::string& me, const std::string& myNick, FriendChange& r) {
    const auto answer = [&](SE error) {
        if (c) sendError(*c, error);
    };
    if (r.notFound) return answer(SE::PlayerNotFound);
    if (r.ownCode) return answer(SE::OwnCode);
    switch (r.outcome) {
        case FriendOutcome::Failed:
            if (c) storeFailed(*c);
            // What did change is not known: the lists are read again.
            refreshFriendList(me);
            if (!r.other.id.empty()) refreshFriendList(r.other.id);
            return;
        case FriendOutcome::AlreadyFriends: return answer(SE::AlreadyFriends);
        case FriendOutcome::TooManyFriends:
        case FriendOutcome::TooManyRequests: return answer(SE::TooManyFriends);
        case FriendOutcome::RequestSent:
            if (c) sendNotice(*c, NK::FriendRequestSent, r.other.nick);
            break;
        case FriendOutcome::BecameFriends:
            sendToProfile(me, wire::Notice{static_cast<std::uint8_t>(NK::NewFriend), r.other.nick});
            sendToProfile(r.other.id, wire::Notice{static_cast<std::uint8_t>(NK::NewFriend), myNick});
            break;
        case FriendOutcome::NoRequest: break;  // declined, removed, or nothing left to accept
    }
    // The asker's lists came with the change; the other's are read again where it is online.
    if (r.lists && friends_.find(me)) {
        friends_.replaceLists(me, std::move(*r.lists));
        pushFriendListLocal(me);
        if (presentElsewhere(me)) {
            std::vector<std::uint8_t> m = busHeader(kBusRefreshList);
            wire::appendLenString(m, me);
            publish(0, std::move(m));
        }
    } else {
        refreshFriendList(me);
    }
    if (r.outcome != FriendOutcome::NoRequest || r.kind != FriendChange::Accept) refreshFriendList(r.other.id);
}

}  // namespace server
