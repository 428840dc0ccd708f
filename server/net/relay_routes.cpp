/*
 * Keeps a shared route for each session and swaps its member table whenever the hub reports a new
 * line-up or the session's end. The swap happens under the route's mutex; the connections
 * concerned are told to leave or enter only after the lock is released, from copies of the old and
 * new tables.
 */
#include "server/net/relay_routes.h"

#include <algorithm>

#include "server/net/connection.h"

namespace server {

void RelayRoutes::sessionMembers(std::uint32_t session, const std::array<Link*, 4>& links) {
    std::shared_ptr<RelayRoute>& route = routes_[session];
    if (!route) route = std::make_shared<RelayRoute>();
    std::array<ConnectionBase*, 4> members{};
    bool viaHub = false;
    for (std::size_t slot = 0; slot < links.size(); ++slot) {
        if (!links[slot]) continue;
        members[slot] = dynamic_cast<ConnectionBase*>(links[slot]);
        // A link that is set but is no ConnectionBase marks the whole session for the hub; an
        // empty slot does not.
        if (!members[slot]) viaHub = true;
    }
    std::array<ConnectionBase*, 4> before;
    {
        std::lock_guard lock(route->mutex);
        before = route->members;
        route->members = members;
        route->viaHub = viaHub;
    }
    // Each member learns which route it sends into; the route itself stays the authority.
    for (ConnectionBase* c : before)
        if (c && std::find(members.begin(), members.end(), c) == members.end()) c->leaveRoute(route.get());
    // Members that stay are entered again too, since their slot may have changed.
    for (std::size_t slot = 0; slot < members.size(); ++slot)
        if (members[slot]) members[slot]->enterRoute(route, static_cast<std::uint8_t>(slot));
}

void RelayRoutes::sessionEnded(std::uint32_t session) {
    const auto it = routes_.find(session);
    if (it == routes_.end()) return;
    // Keeps the route alive past the erase, for the lock and the leaveRoute calls below.
    const std::shared_ptr<RelayRoute> route = std::move(it->second);
    routes_.erase(it);
    std::array<ConnectionBase*, 4> before;
    {
        std::lock_guard lock(route->mutex);
        before = route->members;
        route->members = {};
    }
    for (ConnectionBase* c : before)
        if (c) c->leaveRoute(route.get());
}

}  // namespace server
