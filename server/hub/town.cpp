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
    std::vector<std::pair<std::int64_t, Client*>> others;
    others.reserve(town_.size());
    for (Client* receiver : town_) {
        // Everyone else in the town, the receiver's own other windows included; with more than the
        // client shows, the nearest ones.
        others.clear();
        for (Client* o : town_) {
            if (o == receiver) continue;
            const std::int64_t dx = o->town.x - receiver->town.x, dy = o->town.y - receiver->town.y;
            others.push_back({dx * dx + dy * dy, o});
        }
        if (others.size() > maxEntries) {
            std::nth_element(others.begin(), others.begin() + static_cast<std::ptrdiff_t>(maxEntries), others.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            others.resize(maxEntries);
        }
        scratch_.clear();
        scratch_.push_back(0);
        for (const auto& [distance, o] : others) {
            const TownPresence& t = o->town;
            const std::size_t size = 4 + 1 + o->nick.size() + 2 + t.lookLength + 7;
            if (scratch_.size() + size + 1 > static_cast<std::size_t>(wire::kMaxMessageLength)) break;
            wire::appendU32LE(scratch_, o->townId);
            wire::appendLenString(scratch_, o->nick);
            scratch_.push_back(t.hero);
            scratch_.push_back(t.lookLength);
            scratch_.insert(scratch_.end(), t.look.begin(), t.look.begin() + t.lookLength);
            wire::appendU16LE(scratch_, static_cast<std::uint16_t>(t.x));
            wire::appendU16LE(scratch_, static_cast<std::uint16_t>(t.y));
            scratch_.push_back(t.heading);
            scratch_.push_back(t.flags);
            scratch_.push_back(receiver->session && receiver->session == o->session ? 1 : 0);
            ++scratch_[0];
        }
        receiver->link->send(wire::type(SM::TownPlayers), scratch_.data(), scratch_.size(), nullptr, 0);
    }
}

}  // namespace server
