// Presence in the shared town: each player's last reported position, and the lists of the others
// sent to every player in the town about ten times a second.
#include <algorithm>
#include <cstring>

#include "engine/wire/message.h"
#include "engine/wire/message_types.h"
#include "server/hub/hub.h"

namespace server {

namespace wire = engine::wire;
using SM = wire::ServerMessage;

void Hub::onTownPosition(Client& c, const std::uint8_t* p, int n) {
    wire::MessageReader r(p, n);
    const bool inTown = r.readFlag();
    if (!r.ok) return;
    if (!inTown) return leaveTown(c);
    TownPresence t;
    t.hero = r.readU8();
    const std::uint8_t lookLength = r.readU8();
    if (!r.ok || lookLength > t.look.size() || r.left < lookLength) return;
    std::memcpy(t.look.data(), r.p, lookLength);
    r.p += lookLength;
    r.left -= lookLength;
    t.lookLength = lookLength;
    t.x = r.readI16();
    t.y = r.readI16();
    t.heading = r.readU8();
    t.flags = r.readU8();
    if (!r.ok) return;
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
        scratch_.clear();
        scratch_.push_back(0);
        for (const Other& o : others) {
            const TownPresence& t = *o.town;
            const std::size_t size = 4 + 1 + o.nick->size() + 2 + t.lookLength + 7;
            if (scratch_.size() + size + 1 > static_cast<std::size_t>(wire::kMaxMessageLength)) break;
            wire::appendU32LE(scratch_, o.townId);
            wire::appendLenString(scratch_, *o.nick);
            scratch_.push_back(t.hero);
            scratch_.push_back(t.lookLength);
            scratch_.insert(scratch_.end(), t.look.begin(), t.look.begin() + t.lookLength);
            wire::appendU16LE(scratch_, static_cast<std::uint16_t>(t.x));
            wire::appendU16LE(scratch_, static_cast<std::uint16_t>(t.y));
            scratch_.push_back(t.heading);
            scratch_.push_back(t.flags);
            scratch_.push_back(ownSession != 0 && ownSession == o.session ? 1 : 0);
            ++scratch_[0];
        }
        receiver->link->send(wire::type(SM::TownPlayers), scratch_.data(), scratch_.size(), nullptr, 0);
    }
}

}  // namespace server
