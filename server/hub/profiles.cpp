// Logins, new profiles, and what a profile reports about itself (statistics, playing alone). The
// store is asked on its worker: a login's check, its friend lists and its last-seen time are one
// job, and the answer goes out when the job is done.
#include <algorithm>

#include "engine/wire/client_messages.h"
#include "engine/wire/server_messages.h"
#include "server/base/log.h"
#include "server/hub/hub.h"
#include "server/hub/text.h"
#include "server/store/secrets.h"

namespace server {

namespace wire = engine::wire;
using SE = wire::ServerError;

namespace {

struct LoginResult {
    bool failed = false;  // the store could not be asked
    std::optional<ProfileRecord> profile;
    FriendLists lists;
};

struct NewProfile {
    CreateOutcome outcome = CreateOutcome::Failed;
    ProfileRecord profile;
    std::string token;
};

}  // namespace

void Hub::onLogin(Client& c, const std::uint8_t* p, int n) {
    wire::Login m;
    if (!wire::decodePayload(p, n, m)) return refuse(c);
    c.version = cleanText(m.version, 16);
    if (versionOlderThan(c.version, options_.minimumClientVersion)) {
        c.stage = Stage::Refused;
        sendError(c, SE::NewerServerVersion);
        logLine("Odrzucony klient %s: stara wersja gry %s", c.link->remote().c_str(), c.version.c_str());
        return;
    }
    if (m.profileId.empty() || m.token.empty()) {
        c.stage = Stage::NoProfile;
        return send(c, wire::NoProfile{});
    }
    const std::int64_t now = wallClock_();
    ask(
        c,
        [id = m.profileId, token = m.token, now](Store& store) {
            LoginResult r;
            ProfileLookup found = store.findProfile(id);
            if (found.failed) {
                r.failed = true;
            } else if (found.profile && tokenMatches(found.profile->tokenHash, token)) {
                auto lists = store.friendLists(id);
                if (!lists) {
                    r.failed = true;
                    return r;
                }
                r.lists = std::move(*lists);
                found.profile->lastSeen = now;
                store.saveLastSeen(id, now);
                r.profile = std::move(found.profile);
            }
            return r;
        },
        [this](Client* c, LoginResult& r) {
            if (!c) return;
            if (r.failed) {
                // Not "no profile": that would make the game forget the profile it has. The game
                // hears why, and connects again once this connection has ended.
                storeFailed(*c);
                return c->link->endAfterSending("baza danych niedostepna");
            }
            if (!r.profile) {
                c->stage = Stage::NoProfile;
                return send(*c, wire::NoProfile{});
            }
            // The client keeps the token it has: the answer carries none.
            bindProfile(*c, std::move(*r.profile), {}, std::move(r.lists));
        });
}

void Hub::onCreateProfile(Client& c, const std::uint8_t* p, int n) {
    wire::CreateProfile m;
    if (!wire::decodePayload(p, n, m)) return refuse(c);
    if (!validNick(m.nick)) return sendError(c, SE::NickInvalid);
    ask(
        c,
        [nick = m.nick, now = wallClock_()](Store& store) {
            NewProfile r;
            const ProfileLookup taken = store.findByNick(nick);
            if (taken.failed) return r;
            if (taken.profile) {
                r.outcome = CreateOutcome::NickTaken;
                return r;
            }
            // A drawn code (or id) that is already taken is drawn again.
            for (int attempt = 0; attempt < 8; ++attempt) {
                r.profile = {};
                r.profile.id = newProfileId();
                r.profile.nick = nick;
                r.profile.code = newFriendCode();
                r.token = newToken();
                if (r.profile.id.empty() || r.profile.code.empty() || r.token.empty()) break;
                r.profile.tokenHash = hashToken(r.token);
                r.profile.lastSeen = now;
                r.outcome = store.createProfile(r.profile);
                if (r.outcome != CreateOutcome::CodeTaken) return r;
            }
            r.outcome = CreateOutcome::Failed;
            return r;
        },
        [this](Client* c, NewProfile& r) {
            switch (r.outcome) {
                case CreateOutcome::Created:
                    logLine("Nowy profil %s", r.profile.nick.c_str());
                    // A new profile has no friends and no requests yet.
                    if (c) bindProfile(*c, std::move(r.profile), r.token, {});
                    return;
                case CreateOutcome::NickTaken:
                    if (c) sendError(*c, SE::NickTaken);
                    return;
                case CreateOutcome::CodeTaken:
                case CreateOutcome::Failed:
                    logLine("Nie udalo sie zapisac nowego profilu");
                    if (c) sendError(*c, SE::ServerBusy);
                    return;
            }
        });
}

void Hub::bindProfile(Client& c, ProfileRecord profile, std::string_view token, FriendLists lists) {
    c.stage = Stage::LoggedIn;
    c.profileId = profile.id;
    c.nick = profile.nick;
    c.developer = profile.developer;
    // Every window of one profile stays logged in; none pushes another out.
    online_[profile.id].push_back(&c);
    const std::string id = profile.id;
    send(c, wire::LoginAccepted{profile.id, std::string(token), profile.nick, profile.code});
    friends_.put(std::move(profile), std::move(lists));

    pushFriendListLocal(id);
    pushFriendsOf(id);
    const double now = clock_();
    for (const Invitation& inv : invitations_)
        if (inv.inviteeProfile == id && inv.expires > now) sendInvitation(c, inv);
}

void Hub::unbindProfile(Client& c) {
    if (c.profileId.empty()) return;
    if (auto it = online_.find(c.profileId); it != online_.end()) {
        auto& list = it->second;
        list.erase(std::remove(list.begin(), list.end(), &c), list.end());
        if (list.empty()) online_.erase(it);
    }
    const std::string id = std::move(c.profileId);
    c.profileId.clear();
    c.stage = Stage::NoProfile;
    // The lists here that show this profile count its minutes away from now on.
    const std::int64_t now = wallClock_();
    store_.submit([id, now](Store& store) -> std::function<void()> {
        store.saveLastSeen(id, now);
        return nullptr;
    });
    if (!connectionsOf(id)) {
        friends_.friendSeen(id, now);
        friends_.erase(id);
    }
    pushFriendsOf(id);
}

void Hub::onStats(Client& c, const std::uint8_t* p, int n) {
    wire::ProfileStats m;
    if (!wire::decodePayload(p, n, m)) return;
    const ProfileStats stats{m.runs, m.bestTimeSeconds, m.bestStage, m.bestKills, m.hero};
    const FriendCache::Entry* own = friends_.find(c.profileId);
    if (!own || own->self.stats == stats) return;
    ask(
        c, [id = c.profileId, stats](Store& store) { return store.saveStats(id, stats); },
        [this, id = c.profileId, stats](Client*, bool saved) {
            if (!saved) return;
            // Friends here show the new figures at once; those of other processes read them again.
            friends_.friendStatsChanged(id, stats);
            if (const FriendCache::Entry* entry = friends_.find(id))
                for (const ProfileRecord& f : entry->lists.friends)
                    if (presentElsewhere(f.id)) refreshFriendList(f.id);
            pushFriendsOf(id);
        });
}

void Hub::onSolo(Client& c, const std::uint8_t* p, int n) {
    wire::PlayingSolo m;
    if (!wire::decodePayload(p, n, m)) return;
    const bool solo = m.playing != 0;
    if (solo == c.solo) return;
    c.solo = solo;
    pushFriendsOf(c.profileId);
}

}  // namespace server
