// The other processes coming and going: the heartbeat, what each side tells the other when it
// hears of it (or hears it again after messages between them were lost), and what ends when a
// process stops, falls silent or loses messages: the sessions that join it to this one, its
// players in the lists here, and the invitations its players sent to players here.
#include <algorithm>

#include "engine/wire/message.h"
#include "engine/wire/server_messages.h"
#include "server/base/log.h"
#include "server/hub/bus_messages.h"
#include "server/hub/hub.h"

namespace server {

namespace wire = engine::wire;
using SE = wire::ServerError;

namespace {

constexpr double kHeartbeatSeconds = 0.5;

}  // namespace

void Hub::leaveCluster() {
    if (!clustered()) return;
    publish(0, busHeader(kBusBye));
    // The others have ended what this process held; the connections closing after this say nothing.
    leftCluster_ = true;
}

void Hub::busLost(std::uint16_t node) {
    if (!clustered() || leftCluster_) return;
    nodeGone(node, "zgubione wiadomosci");
}

void Hub::busMissed(std::uint16_t node) {
    if (!clustered() || leftCluster_) return;
    askSnapshot(node, false);
}

void Hub::busLink(bool works, double quietSeconds) {
    if (works)
        silence_.linkUp(clock_());
    else
        silence_.linkDown(clock_() - quietSeconds);
}

void Hub::clusterTick(double now) {
    if (now >= nextHeartbeat_) {
        publish(0, busHeader(kBusHeartbeat));
        nextHeartbeat_ = now + kHeartbeatSeconds;
    }
    // A process silent while this one hears the bus is gone: its players go offline and its
    // sessions end; so is every process once the bus has been away too long.
    bool outage = false;
    for (const std::uint16_t id : silence_.gone(now, bus_->quietSeconds(), outage))
        nodeGone(id, outage ? "szyna nie dziala" : "cisza");
    if (sessionsDirty_) {
        sessionsDirty_ = false;
        publishSessions();
    }
    sweepProxies();
    remoteInvitations_.erase(std::remove_if(remoteInvitations_.begin(), remoteInvitations_.end(),
                                            [now](const RemoteInvitation& i) { return i.expires <= now; }),
                             remoteInvitations_.end());
}

bool Hub::heardFrom(std::uint16_t from, double now) {
    silence_.heard(from, now);
    const auto [it, added] = nodes_.try_emplace(from);
    if (!added) return false;
    logLine("Szyna: wezel %u dolaczyl", from);
    // Each side tells the other everything it has once it hears of it, and asks for the same. The
    // ask also says that nothing the two shared before is held here any more (this side may have
    // ended it while the other went on), so that the other ends its part too.
    sendSnapshot(from);
    askSnapshot(from, true);
    return true;
}

void Hub::askSnapshot(std::uint16_t node, bool fresh) {
    std::vector<std::uint8_t> m = busHeader(kBusSnapshotAsk);
    m.push_back(fresh ? 1 : 0);
    publish(node, std::move(m));
}

void Hub::onBusSnapshotAsk(std::uint16_t from, const std::uint8_t* p, int n, bool freshNode) {
    wire::MessageReader r(p, n);
    if (r.readFlag()) endSpanning(from);
    // A node heard of just now has had everything already.
    if (!freshNode) sendSnapshot(from);
}

void Hub::sendSnapshot(std::uint16_t toNode) {
    std::vector<std::uint8_t> m = busHeader(kBusPresenceAll);
    wire::appendU32LE(m, static_cast<std::uint32_t>(online_.size()));
    for (const auto& [profileId, conns] : online_) appendPresence(m, profileId);
    publish(toNode, std::move(m));
    publishSessions(toNode);
}

void Hub::nodeGone(std::uint16_t from, const char* why) {
    const auto it = nodes_.find(from);
    if (it == nodes_.end()) return;
    Node gone = std::move(it->second);
    nodes_.erase(it);
    silence_.forget(from);
    logLine("Szyna: wezel %u odszedl (%s)", from, why);
    // Its players go offline in the lists here, and out of the town with the node's record.
    for (const auto& [profileId, conns] : gone.presence) pushFriendsOfLocal(profileId);
    endSpanning(from);
    withdrawRemoteInvitations(from);
}

void Hub::endSpanning(std::uint16_t node) {
    // Its connections leave the sessions owned here as lost clients; the sessions it owned end for
    // the players here as a lost host's do.
    std::vector<std::uint64_t> proxies, seated;
    for (const auto& [id, c] : clients_) {
        if (c.proxy && c.proxyNode == node) proxies.push_back(id);
        if (c.seat && c.seat->node == node) seated.push_back(id);
    }
    for (const std::uint64_t id : proxies)
        if (auto found = clients_.find(id); found != clients_.end()) closeProxy(found->second);
    for (const std::uint64_t id : seated) {
        auto found = clients_.find(id);
        if (found == clients_.end()) continue;
        Client& c = found->second;
        c.seat.reset();
        send(c, wire::SessionEnded{});
        pushFriendsOf(c.profileId);
    }
}

// ---- invitations from the players of other processes --------------------------------------------

void Hub::noteRemoteInvitation(std::uint16_t from, const std::string& inviteeProfile, const std::uint8_t* payload,
                               int size) {
    wire::Invitation invitation;
    if (!wire::decodePayload(payload, size, invitation)) return;
    const std::string& inviterId = invitation.inviterId;
    if (inviterId.empty() || inviteeProfile.empty()) return;
    const double expires = clock_() + options_.invitationSeconds;
    for (RemoteInvitation& i : remoteInvitations_) {
        if (i.node == from && i.inviterId == inviterId && i.inviteeProfile == inviteeProfile) {
            i.expires = expires;
            return;
        }
    }
    remoteInvitations_.push_back({from, inviteeProfile, inviterId, expires});
}

void Hub::forgetRemoteInvitations(const std::string& inviterId, const std::string& inviteeProfile) {
    remoteInvitations_.erase(std::remove_if(remoteInvitations_.begin(), remoteInvitations_.end(),
                                            [&](const RemoteInvitation& i) {
                                                return i.inviterId == inviterId && i.inviteeProfile == inviteeProfile;
                                            }),
                             remoteInvitations_.end());
}

void Hub::withdrawRemoteInvitations(std::uint16_t node) {
    const double now = clock_();
    std::vector<RemoteInvitation> ended;
    for (auto it = remoteInvitations_.begin(); it != remoteInvitations_.end();) {
        if (it->node == node) {
            if (it->expires > now) ended.push_back(std::move(*it));
            it = remoteInvitations_.erase(it);
        } else {
            ++it;
        }
    }
    for (const RemoteInvitation& e : ended) {
        // Another window of the inviter, here or on a process still heard, may still invite.
        const bool stillInvited =
            std::any_of(invitations_.begin(), invitations_.end(),
                        [&](const Invitation& i) {
                            return i.inviter->profileId == e.inviterId && i.inviteeProfile == e.inviteeProfile &&
                                   i.expires > now;
                        }) ||
            std::any_of(remoteInvitations_.begin(), remoteInvitations_.end(), [&](const RemoteInvitation& i) {
                return i.inviterId == e.inviterId && i.inviteeProfile == e.inviteeProfile;
            });
        if (stillInvited) continue;
        const auto* conns = connectionsOf(e.inviteeProfile);
        if (!conns) continue;
        // The popup closes, and the player reads why as if the invitation had run out.
        const wire::InvitationWithdrawn q{e.inviterId};
        for (Client* c : *conns) {
            send(*c, q);
            sendError(*c, SE::InvitationExpired);
        }
    }
}

}  // namespace server
