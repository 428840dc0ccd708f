// Logins, new profiles, and what a profile reports about itself (statistics, playing alone).
#include <algorithm>

#include "engine/wire/message.h"
#include "engine/wire/message_types.h"
#include "server/app/log.h"
#include "server/hub/hub.h"
#include "server/hub/text.h"
#include "server/store/secrets.h"

namespace server {

namespace wire = engine::wire;
using SM = wire::ServerMessage;
using SE = wire::ServerError;

void Hub::onLogin(Client& c, const std::uint8_t* p, int n) {
    wire::MessageReader r(p, n);
    r.readU8();  // the login layout's own number, always 2
    const std::string version = r.readString();
    const std::string id = r.readString();
    const std::string token = r.readString();
    if (!r.ok) return refuse(c);
    c.version = cleanText(version, 16);
    if (versionOlderThan(c.version, options_.minimumClientVersion)) {
        c.stage = Stage::Refused;
        sendError(c, SE::NewerServerVersion);
        logLine("Odrzucony klient %s: stara wersja gry %s", c.link->remote().c_str(), c.version.c_str());
        return;
    }
    if (!id.empty() && !token.empty()) {
        if (const auto profile = store_.findProfile(id); profile && tokenMatches(profile->tokenHash, token)) {
            // The client keeps the token it has: the answer carries none.
            return bindProfile(c, *profile, {});
        }
    }
    c.stage = Stage::NoProfile;
    send(c, wire::type(SM::NoProfile), {});
}

void Hub::onCreateProfile(Client& c, const std::uint8_t* p, int n) {
    wire::MessageReader r(p, n);
    const std::string nick = r.readString();
    if (!r.ok) return refuse(c);
    if (!validNick(nick)) return sendError(c, SE::NickInvalid);
    if (store_.findByNick(nick)) return sendError(c, SE::NickTaken);
    // A drawn code (or id) that is already taken is drawn again.
    for (int attempt = 0; attempt < 8; ++attempt) {
        ProfileRecord profile;
        profile.id = newProfileId();
        profile.nick = nick;
        profile.code = newFriendCode();
        const std::string token = newToken();
        if (profile.id.empty() || profile.code.empty() || token.empty()) break;
        profile.tokenHash = hashToken(token);
        profile.lastSeen = wallClock_();
        switch (store_.createProfile(profile)) {
            case CreateOutcome::Created:
                logLine("Nowy profil %s", nick.c_str());
                return bindProfile(c, profile, token);
            case CreateOutcome::NickTaken:
                return sendError(c, SE::NickTaken);
            case CreateOutcome::CodeTaken:
                continue;
            case CreateOutcome::Failed:
                attempt = 8;
                break;
        }
    }
    logLine("Nie udalo sie zapisac nowego profilu");
    sendError(c, SE::ServerBusy);
}

void Hub::bindProfile(Client& c, const ProfileRecord& profile, std::string_view token) {
    c.stage = Stage::LoggedIn;
    c.profileId = profile.id;
    c.nick = profile.nick;
    c.developer = profile.developer;
    // Every window of one profile stays logged in; none pushes another out.
    online_[profile.id].push_back(&c);
    store_.saveLastSeen(profile.id, wallClock_());

    std::vector<std::uint8_t> e;
    wire::appendLenString(e, profile.id);
    wire::appendLenString(e, token);
    wire::appendLenString(e, profile.nick);
    wire::appendLenString(e, profile.code);
    send(c, wire::type(SM::LoginAccepted), e);

    pushFriendList(profile.id);
    pushFriendsOf(profile.id);
    const double now = clock_();
    for (const Invitation& inv : invitations_)
        if (inv.inviteeProfile == profile.id && inv.expires > now) sendInvitation(c, inv);
}

void Hub::unbindProfile(Client& c) {
    if (c.profileId.empty()) return;
    if (auto it = online_.find(c.profileId); it != online_.end()) {
        auto& list = it->second;
        list.erase(std::remove(list.begin(), list.end(), &c), list.end());
        if (list.empty()) online_.erase(it);
    }
    store_.saveLastSeen(c.profileId, wallClock_());
    const std::string id = std::move(c.profileId);
    c.profileId.clear();
    c.stage = Stage::NoProfile;
    pushFriendsOf(id);
}

void Hub::onStats(Client& c, const std::uint8_t* p, int n) {
    wire::MessageReader r(p, n);
    ProfileStats stats;
    stats.runs = r.readU32();
    stats.bestTimeSeconds = r.readU32();
    stats.bestStage = r.readU8();
    stats.bestKills = r.readU32();
    stats.hero = r.readU8();
    if (!r.ok) return;
    const auto stored = store_.findProfile(c.profileId);
    if (!stored || stored->stats == stats) return;
    store_.saveStats(c.profileId, stats);
    pushFriendsOf(c.profileId);
}

void Hub::onSolo(Client& c, const std::uint8_t* p, int n) {
    wire::MessageReader r(p, n);
    const bool solo = r.readFlag();
    if (!r.ok || solo == c.solo) return;
    c.solo = solo;
    pushFriendsOf(c.profileId);
}

}  // namespace server
