#pragma once
// What the tests of several server processes check again and again: a friend's status as a
// player's list shows it, a relay session opened, packets relayed whole, once and in order, rooms
// that join two processes, and who a player sees in the town or the server list.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/wire/message.h"
#include "server/support/player.h"

namespace servertest {

constexpr std::uint8_t kOffline = 0, kInMenu = 1, kWithFriend = 2;

inline bool statusIs(Player& p, const Player& of, std::uint8_t status, double seconds = 5) {
    return p
        .waitFriends(
            [&](const FriendList& l) {
                const auto* f = findFriend(l, of.id);
                return f && f->status == status;
            },
            seconds)
        .has_value();
}

inline std::optional<server::testing::SessionOpened> opened(Player& p, double seconds = 3) {
    const auto j = p.client.waitFor(SM::RelaySession, seconds);
    return j ? server::testing::read<server::testing::SessionOpened>(*j) : std::nullopt;
}

// `count` numbered packets from `from` to `slot`; `to` must get them all, once and in order.
inline void relayInOrder(Player& from, Player& to, std::uint8_t slot, std::uint8_t fromSlot, int count) {
    for (int i = 0; i < count; ++i) {
        Payload packet;
        packet.u32(static_cast<std::uint32_t>(i));
        for (int b = 0; b < 40; ++b) packet.u8(static_cast<std::uint8_t>(i + b));
        from.client.send(wire::Relay{slot, packet.data()});
    }
    for (int i = 0; i < count; ++i) {
        const auto k = to.client.waitFor(SM::RelayedPacket, 3);
        ASSERT_TRUE(k) << "packet " << i << " of " << count << " missing";
        ASSERT_EQ(k->payload.size(), 1u + 4u + 40u);
        EXPECT_EQ(k->payload[0], fromSlot);
        engine::wire::MessageReader r(k->payload.data() + 1, 4);
        ASSERT_EQ(r.readU32(), static_cast<std::uint32_t>(i)) << "out of order";
        EXPECT_EQ(k->payload.back(), static_cast<std::uint8_t>(i + 39));
    }
    EXPECT_FALSE(to.client.waitFor(SM::RelayedPacket, 0.2)) << "a packet arrived twice";
}

// A room owned by each of two servers, each with a member from the other: hostA's room on the
// first holds guestB from the second, hostB's room on the second holds guestA from the first.
struct CrossedRooms {
    std::unique_ptr<Player> hostA, guestB, hostB, guestA;
    std::uint32_t roomA = 0, roomB = 0;
    bool ready = false;

    CrossedRooms(RunningServer& first, RunningServer& second)
        : hostA(newPlayer(first, "HostA")), guestB(newPlayer(second, "GoscB")), hostB(newPlayer(second, "HostB")),
          guestA(newPlayer(first, "GoscA")) {
        hostA->client.send(wire::CreateServer{"A", false});
        hostB->client.send(wire::CreateServer{"B", false});
        const auto a = opened(*hostA), b = opened(*hostB);
        if (!a || !b) return;
        roomA = a->sessionId;
        roomB = b->sessionId;
        guestB->client.send(wire::JoinServer{roomA});
        guestA->client.send(wire::JoinServer{roomB});
        ready = opened(*guestB).has_value() && opened(*guestA).has_value();
    }
};

// True once a town list of `p` names `nick` (marked as a session mate or not), or no longer names
// it when `present` is false; each list waited for up to a second, 40 of them at most.
inline bool townShows(Player& p, const std::string& nick, bool present = true, std::optional<bool> mate = {}) {
    for (int tries = 0; tries < 40; ++tries) {
        p.client.discard(SM::TownPlayers);
        const auto s = p.client.waitFor(SM::TownPlayers, 1);
        const auto entries = s ? server::testing::readTownList(*s) : std::nullopt;
        if (!entries) continue;
        const bool named = std::any_of(entries->begin(), entries->end(), [&](const auto& e) {
            return e.name == nick && (!mate || e.inMySession == *mate);
        });
        if (named == present) return true;
    }
    return false;
}

// The list of servers `p` is shown, asked for until it holds a server named `name` (or, with
// `present` false, until it holds none of that name).
inline bool serverListShows(Player& p, const std::string& name, bool present = true) {
    for (int tries = 0; tries < 50; ++tries) {
        p.client.send(wire::AskServerList{});
        const auto r = p.client.waitFor(SM::ServerList);
        const auto list = r ? server::testing::readServerList(*r) : std::nullopt;
        if (list && std::any_of(list->begin(), list->end(), [&](const auto& e) { return e.name == name; }) == present)
            return true;
        p.client.pump(0.1);
    }
    return false;
}

}  // namespace servertest
