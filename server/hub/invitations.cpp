// Game invitations between friends: an invitation reaches every window of the friend, lives as long
// as the client shows it (85 s), and its acceptance puts both in one relay session.
#include <algorithm>

#include "engine/wire/client_messages.h"
#include "engine/wire/server_messages.h"
#include "server/hub/hub.h"

namespace server {

namespace wire = engine::wire;
using SM = wire::ServerMessage;
using SE = wire::ServerError;
using NK = wire::NoticeKind;

// The room name is read at the moment of sending and is empty while the inviter has no session, so
// an invitation sent again later carries the room the inviter is in by then.
wire::Invitation Hub::invitationFrom(const Client& inviter) {
    return {inviter.profileId, inviter.nick, inviter.session ? inviter.session->name : std::string()};
}

void Hub::sendInvitation(Client& invitee, const Invitation& inv) { send(invitee, invitationFrom(*inv.inviter)); }

void Hub::onInvite(Client& c, const std::uint8_t* p, int n) {
    wire::InviteFriend m;
    if (!wire::decodePayload(p, n, m)) return;
    const std::string& friendId = m.friendId;
    // Inviting oneself and inviting someone who is not a friend get the same answer.
    if (friendId == c.profileId || !friends_.areFriends(c.profileId, friendId))
        return sendError(c, SE::PlayerNotFound);
    // The friend's windows here and in the other processes.
    const auto* conns = connectionsOf(friendId);
    std::string friendNick;
    // Each flag is set only where the one before it holds, so the first still false names the
    // error. A friend with an idle window of another version and a same-version window in a
    // session of two gives any and sameVersion but not free: FriendBusy.
    bool any = false, sameVersion = false, free = false;
    if (conns) {
        any = true;
        friendNick = conns->front()->nick;
        for (const Client* f : *conns) {
            if (f->version != c.version) continue;
            sameVersion = true;
            // A window alone in its session still counts as free; a second player there, or a
            // seat, makes it busy. One free window of the right version is enough.
            if (!(f->session && f->session->count() >= 2) && !f->seat) free = true;
        }
    }
    // Windows in other processes widen the same flags, and give the nick only when no local window
    // has.
    for (const auto& [id, node] : nodes_) {
        const auto found = node.presence.find(friendId);
        if (found == node.presence.end()) continue;
        for (const RemoteConn& f : found->second) {
            any = true;
            if (friendNick.empty()) friendNick = f.nick;
            if (f.version != c.version) continue;
            sameVersion = true;
            if (!f.busy) free = true;
        }
    }
    if (!any) return sendError(c, SE::FriendNotInGame);
    if (!sameVersion) return sendError(c, SE::FriendOtherVersion);
    if (!free) return sendError(c, SE::FriendBusy);

    const double now = clock_();
    // Matched by connection, not by profile: each window of the inviter keeps its own entry, at
    // most one per friend.
    auto existing = std::find_if(invitations_.begin(), invitations_.end(), [&](const Invitation& inv) {
        return inv.inviter == &c && inv.inviteeProfile == friendId;
    });
    if (existing == invitations_.end()) {
        // Only a new entry is held to the limit; inviting the same friend again just renews the
        // time. Expired entries not yet swept still count.
        const auto open = std::count_if(invitations_.begin(), invitations_.end(),
                                        [&](const Invitation& inv) { return inv.inviter == &c; });
        if (open >= options_.maxInvitationsOut) return sendError(c, SE::TooManyFriends);
        invitations_.push_back({&c, friendId, now + options_.invitationSeconds});
        existing = invitations_.end() - 1;
    } else {
        existing->expires = now + options_.invitationSeconds;
    }
    sendToProfile(friendId, invitationFrom(c));
    sendNotice(c, NK::InvitedToGame, friendNick);
}

void Hub::onAnswerInvitation(Client& c, const std::uint8_t* p, int n) {
    wire::AnswerInvitation m;
    if (!wire::decodePayload(p, n, m)) return;
    const std::string& inviterId = m.inviterId;
    const bool accept = m.accept;
    const double now = clock_();
    // The newest invitation from that profile (two of its windows may both have invited).
    auto found = invitations_.end();
    // Entries are appended, so the last match wins. The expiry is tested here because an expired
    // entry stays in the list until expireInvitations runs.
    for (auto it = invitations_.begin(); it != invitations_.end(); ++it)
        if (it->inviter->profileId == inviterId && it->inviteeProfile == c.profileId && it->expires > now) found = it;
    if (found == invitations_.end()) {
        // The inviter may be a player of another process, which holds the invitation.
        forgetRemoteInvitations(inviterId, c.profileId);
        if (forwardAnswer(c, inviterId, accept)) return;
        // Declining an invitation that is no longer held needs no reply; only an acceptance is
        // told that it came too late.
        if (accept) sendError(c, SE::InvitationExpired);
        return;
    }
    Client& inviter = *found->inviter;
    // The inviter is taken out first, as erasing invalidates the iterator. With the entry gone
    // before the answer is acted on, it cannot be answered twice.
    invitations_.erase(found);
    if (!accept) return send(inviter, wire::InvitationDeclined{c.nick});
    acceptInvitation(inviter, c);
}

void Hub::acceptInvitation(Client& inviter, Client& c) {
    Session* s = inviter.session;
    // Already together: going on would make the player leave the very session being joined.
    if (s && s == c.session) return;
    // Tested before leaveSession, so a refused player keeps the present room. With three inside,
    // the newcomer becomes the fourth; with four, the answer is ServerFull.
    if (s && s->count() >= 4) return sendError(c, SE::ServerFull);
    if (c.session || c.seat) leaveSession(c);
    if (!s) {
        // The inviter's room is opened for friends only: it was made by an invitation.
        s = &openSession(inviter, inviter.nick, true);
        sendSessionOpened(inviter);
    }
    joinSession(c, *s);
}

// Entries hold a plain pointer to the inviter, so they must be removed before that Client goes
// away.
void Hub::withdrawInvitations(Client& inviter) {
    std::vector<std::string> invitees;
    for (auto it = invitations_.begin(); it != invitations_.end();) {
        if (it->inviter == &inviter) {
            invitees.push_back(it->inviteeProfile);
            it = invitations_.erase(it);
        } else {
            ++it;
        }
    }
    // Friends can be told only while the profile id is set, so this has to run before
    // unbindProfile, which clears it.
    if (invitees.empty() || inviter.profileId.empty()) return;
    const wire::InvitationWithdrawn q{inviter.profileId};
    // The message names the inviter's profile, not the window, so it would also cancel an
    // invitation from another window.
    for (const std::string& invitee : invitees) {
        // Another window of the same profile may still invite this friend; then nothing is withdrawn.
        const bool stillInvited = std::any_of(invitations_.begin(), invitations_.end(), [&](const Invitation& inv) {
            return inv.inviteeProfile == invitee && inv.inviter->profileId == inviter.profileId;
        });
        if (stillInvited) continue;
        sendToProfile(invitee, q);
    }
}

void Hub::expireInvitations(double now) {
    // An entry ends at the exact moment of expires, matching the "expires > now" tests elsewhere.
    // Nobody is sent a message about it.
    invitations_.erase(std::remove_if(invitations_.begin(), invitations_.end(),
                                      [now](const Invitation& inv) { return inv.expires <= now; }),
                       invitations_.end());
}

}  // namespace server
