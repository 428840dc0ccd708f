// Game invitations between friends: an invitation reaches every window of the friend, lives as long
// as the client shows it (85 s), and its acceptance puts both in one relay session.
#include <algorithm>

#include "engine/wire/message.h"
#include "engine/wire/message_types.h"
#include "server/hub/hub.h"

namespace server {

namespace wire = engine::wire;
using SM = wire::ServerMessage;
using SE = wire::ServerError;
using NK = wire::NoticeKind;

namespace {

std::vector<std::uint8_t> invitationPayload(const std::string& id, const std::string& nick, const std::string& room) {
    std::vector<std::uint8_t> p;
    wire::appendLenString(p, id);
    wire::appendLenString(p, nick);
    wire::appendLenString(p, room);
    return p;
}

}  // namespace

void Hub::sendInvitation(Client& invitee, const Invitation& inv) {
    send(invitee, wire::type(SM::Invitation),
         invitationPayload(inv.inviter->profileId, inv.inviter->nick,
                           inv.inviter->session ? inv.inviter->session->name : std::string()));
}

void Hub::onInvite(Client& c, const std::uint8_t* p, int n) {
    wire::MessageReader r(p, n);
    const std::string friendId = r.readString();
    if (!r.ok) return;
    if (friendId == c.profileId || !store_.areFriends(c.profileId, friendId))
        return sendError(c, SE::PlayerNotFound);
    // The friend's windows here and in the other processes.
    const auto* conns = connectionsOf(friendId);
    std::string friendNick;
    bool any = false, sameVersion = false, free = false;
    if (conns) {
        any = true;
        friendNick = conns->front()->nick;
        for (const Client* f : *conns) {
            if (f->version != c.version) continue;
            sameVersion = true;
            if (!(f->session && f->session->count() >= 2) && !f->seat) free = true;
        }
    }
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
    auto existing = std::find_if(invitations_.begin(), invitations_.end(), [&](const Invitation& inv) {
        return inv.inviter == &c && inv.inviteeProfile == friendId;
    });
    if (existing == invitations_.end()) {
        const auto open = std::count_if(invitations_.begin(), invitations_.end(),
                                        [&](const Invitation& inv) { return inv.inviter == &c; });
        if (open >= options_.maxInvitationsOut) return sendError(c, SE::TooManyFriends);
        invitations_.push_back({&c, friendId, now + options_.invitationSeconds});
        existing = invitations_.end() - 1;
    } else {
        existing->expires = now + options_.invitationSeconds;
    }
    sendToProfile(friendId, wire::type(SM::Invitation),
                  invitationPayload(c.profileId, c.nick, c.session ? c.session->name : std::string()));
    sendNotice(c, NK::InvitedToGame, friendNick);
}

void Hub::onAnswerInvitation(Client& c, const std::uint8_t* p, int n) {
    wire::MessageReader r(p, n);
    const std::string inviterId = r.readString();
    const bool accept = r.readFlag();
    if (!r.ok) return;
    const double now = clock_();
    // The newest invitation from that profile (two of its windows may both have invited).
    auto found = invitations_.end();
    for (auto it = invitations_.begin(); it != invitations_.end(); ++it)
        if (it->inviter->profileId == inviterId && it->inviteeProfile == c.profileId && it->expires > now) found = it;
    if (found == invitations_.end()) {
        // The inviter may be a player of another process, which holds the invitation.
        forgetRemoteInvitations(inviterId, c.profileId);
        if (forwardAnswer(c, inviterId, accept)) return;
        if (accept) sendError(c, SE::InvitationExpired);
        return;
    }
    Client& inviter = *found->inviter;
    invitations_.erase(found);
    if (!accept) {
        std::vector<std::uint8_t> m;
        wire::appendLenString(m, c.nick);
        return send(inviter, wire::type(SM::InvitationDeclined), m);
    }
    acceptInvitation(inviter, c);
}

void Hub::acceptInvitation(Client& inviter, Client& c) {
    Session* s = inviter.session;
    if (s && s == c.session) return;
    if (s && s->count() >= 4) return sendError(c, SE::ServerFull);
    if (c.session || c.seat) leaveSession(c);
    if (!s) {
        // The inviter's room is opened for friends only: it was made by an invitation.
        s = &openSession(inviter, inviter.nick, true);
        sendSessionOpened(inviter);
    }
    joinSession(c, *s);
}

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
    if (invitees.empty() || inviter.profileId.empty()) return;
    std::vector<std::uint8_t> q;
    wire::appendLenString(q, inviter.profileId);
    for (const std::string& invitee : invitees) {
        // Another window of the same profile may still invite this friend; then nothing is withdrawn.
        const bool stillInvited = std::any_of(invitations_.begin(), invitations_.end(), [&](const Invitation& inv) {
            return inv.inviteeProfile == invitee && inv.inviter->profileId == inviter.profileId;
        });
        if (stillInvited) continue;
        sendToProfile(invitee, wire::type(SM::InvitationWithdrawn), q);
    }
}

void Hub::expireInvitations(double now) {
    invitations_.erase(std::remove_if(invitations_.begin(), invitations_.end(),
                                      [now](const Invitation& inv) { return inv.expires <= now; }),
                       invitations_.end());
}

}  // namespace server
