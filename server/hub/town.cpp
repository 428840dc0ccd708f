// Presence in the shared town: each player's last reported position, and the lists of the others
// sent to every player in the town about ten times a second.
#include <algorithm>

#include "engine/wire/client_messages.h"
#include "engine/wire/server_messages.h"
#include "server/hub/hub.h"

namespace server {

namespace wire = engine::wire;
using SM = wire::ServerMessage;

void Hub::onTownPosition(Client& c, const std::uint8_t* p, int n) {
    wire::TownPosition m;
    if (!wire::decodePayload(p, n, m)) return;
    if (!m.inTown) return leaveTown(c);
    TownPresence t;
    t.hero = m.hero;
    t.lookLength = static_cast<std::uint8_t>(m.look.size());
    std::copy(m.look.begin(), m.look.end(), t.look.begin());
    t.x = m.x;
    t.y = m.y;
    t.heading = m.heading;
    t.flags = m.flags;
    c.town = t;
    if (!c.inTown) {
        c.inTown = true;
        town_.push_back(&c);
    }
}

void Hub::leaveTown(Client& c) {
    if (!c.inTown) return;
    c.inTown = false;
    const auto it = std::find(town_.begin(), town_.end(), &c);
    if (it != town_.end()) {
        *it = town_.back();
        town_.pop_back();
    }
}

void Hub::sendTownLists() {
    if (town_.empty()) return;
    const std::size_t maxEntries = static_cast<std::size_t>(options_.maxTownEntries);
    // The players of this process and those the other processes last published, alike.
    struct Other {
        std::int64_t distance;
        std::uint32_t townId, session;
        const std::string* nick;
        const TownPresence* town;
        const Client* local;
    };
    std::vector<Other> everyone, others;
    for (const Client* o : town_) everyone.push_back({0, o->townId, globalSession(*o), &o->nick, &o->town, o});
    for (const auto& [id, node] : nodes_)
        for (const RemoteTownEntry& e : node.town) everyone.push_back({0, e.townId, e.session, &e.nick, &e.town, nullptr});
    others.reserve(everyone.size());
    for (Client* receiver : town_) {
        // Everyone else in the town, the receiver's own other windows included; with more than the
        // client shows, the nearest ones.
        others.clear();
        const std::uint32_t ownSession = globalSession(*receiver);
        for (const Other& o : everyone) {
            if (o.local == receiver) continue;
            const std::int64_t dx = o.town->x - receiver->town.x, dy = o.town->y - receiver->town.y;
            others.push_back(o);
            others.back().distance = dx * dx + dy * dy;
        }
        if (others.size() > maxEntries) {
            std::nth_element(others.begin(), others.begin() + static_cast<std::ptrdiff_t>(maxEntries), others.end(),
                             [](const Other& a, const Other& b) { return a.distance < b.distance; });
            others.resize(maxEntries);
        }
        // Written entry by entry into the one buffer the hub keeps for it: ten lists a second to
        // every player in the town allocate nothing.
        scratch_.clear();
        wire::CountedList list(scratch_);
        for (const Other& o : others) {
            const TownPresence& t = *o.town;
            const wire::TownPlayerView entry{o.townId, *o.nick, t.hero, {t.look.data(), t.lookLength}, t.x, t.y,
                                             t.heading, t.flags, ownSession != 0 && ownSession == o.session};
            if (!list.add(entry)) break;
        }
        receiver->link->send(wire::type(SM::TownPlayers), scratch_.data(), scratch_.size(), nullptr, 0);
    }
}

}  // namespace server
