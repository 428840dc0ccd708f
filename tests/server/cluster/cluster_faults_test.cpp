// Two server processes of one game through the faults of what joins them: a process that falls
// silent or stops takes its players out of the other's town and friend lists and its invitations
// back; messages lost between the two end what spans them on both sides; after an outage of the
// bus, or messages missed by one side, each tells the other its state again.
#include <chrono>

#include "engine/wire/message.h"
#include "server/support/cluster_play.h"
#include "server/support/loopback_bus.h"

namespace servertest {
namespace {

using server::testing::townPosition;
using Clock = std::chrono::steady_clock;

constexpr int kInvitationExpired = static_cast<int>(engine::wire::ServerError::InvitationExpired);

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The invited player is told that `inviter`'s invitation is gone, as if it had run out.
void expectWithdrawn(Player& invited, const Player& inviter, double seconds) {
    const auto q = invited.client.waitFor(SM::InvitationWithdrawn, seconds);
    ASSERT_TRUE(q) << "the invitation stayed";
    const auto withdrawn = server::testing::read<wire::InvitationWithdrawn>(*q);
    ASSERT_TRUE(withdrawn);
    EXPECT_EQ(withdrawn->inviterId, inviter.id);
    EXPECT_EQ(invited.waitError(1), kInvitationExpired);
}

TEST(ServerClusterFaults, AProcessThatFallsSilentLeavesTheOthersTownFriendListsAndInvitations) {
    TwoServers servers;
    ASSERT_TRUE(servers.joined());
    auto here = newPlayer(*servers.first, "Tu");
    auto there = newPlayer(*servers.second, "Tam");
    befriend(*here, *there);
    here->client.send(CM::TownPosition, townPosition(0, {}, 1, 1, 0, 0));
    there->client.send(CM::TownPosition, townPosition(1, {}, 2, 2, 0, 0));
    ASSERT_TRUE(townShows(*here, there->nick));
    there->client.send(wire::InviteFriend{here->id});
    ASSERT_TRUE(here->client.waitFor(SM::Invitation));

    servers.cut(2);
    const auto start = Clock::now();
    expectWithdrawn(*here, *there, 5);
    EXPECT_TRUE(statusIs(*here, *there, kOffline, 2));
    EXPECT_TRUE(townShows(*here, there->nick, false));
    // The silence rule: three seconds, and a heartbeat's beat.
    EXPECT_LT(secondsSince(start), 4.5);
}

TEST(ServerClusterFaults, InvitationsOfAProcessThatStopsAreWithdrawnAtOnceButNotOnesAnswered) {
    TwoServers servers;
    ASSERT_TRUE(servers.joined());
    auto inviter = newPlayer(*servers.first, "Zapr");
    auto waiting = newPlayer(*servers.second, "Czeka");
    auto declined = newPlayer(*servers.second, "Odmow");
    befriend(*inviter, *waiting);
    befriend(*inviter, *declined);
    inviter->client.send(wire::InviteFriend{waiting->id});
    inviter->client.send(wire::InviteFriend{declined->id});
    ASSERT_TRUE(waiting->client.waitFor(SM::Invitation));
    ASSERT_TRUE(declined->client.waitFor(SM::Invitation));
    declined->client.send(wire::AnswerInvitation{inviter->id, false});
    ASSERT_TRUE(inviter->client.waitFor(SM::InvitationDeclined));

    const auto start = Clock::now();
    servers.first->onServerThread([&] {
        servers.first->hub().leaveCluster();
        return 0;
    });
    expectWithdrawn(*waiting, *inviter, 2);
    EXPECT_LT(secondsSince(start), 1.0) << "a stop said aloud is not waited out as silence";
    EXPECT_FALSE(declined->client.waitFor(SM::InvitationWithdrawn, 0.3)) << "an answered invitation came back";
    EXPECT_FALSE(declined->client.waitFor(SM::Error, 0.1));
}

TEST(ServerClusterFaults, LostMessagesEndTheSessionsJoiningTwoProcessesOnBothSidesAndTheyStartAfresh) {
    TwoServers servers;
    ASSERT_TRUE(servers.joined());
    CrossedRooms rooms(*servers.first, *servers.second);
    ASSERT_TRUE(rooms.ready);
    Player &hostA = *rooms.hostA, &guestB = *rooms.guestB, &hostB = *rooms.hostB, &guestA = *rooms.guestA;

    // The first process learns that messages from the second were lost: no packet between the two
    // can be trusted to be whole, so every session joining them ends, there as well as here.
    servers.first->onServerThread([&] {
        servers.first->hub().busLost(2);
        return 0;
    });
    const auto left = hostA.client.waitFor(SM::PlayerLeft, 2);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->payload, std::vector<std::uint8_t>{1});
    EXPECT_TRUE(guestA.client.waitFor(SM::SessionEnded, 2));
    const auto leftB = hostB.client.waitFor(SM::PlayerLeft, 2);
    ASSERT_TRUE(leftB) << "the member from the first process stayed in the room of the second";
    EXPECT_EQ(leftB->payload, std::vector<std::uint8_t>{1});
    EXPECT_TRUE(guestB.client.waitFor(SM::SessionEnded, 2));

    // The two hear each other again and join up as before.
    ASSERT_TRUE(servers.joined());
    guestB.client.send(wire::JoinServer{rooms.roomA});
    ASSERT_TRUE(opened(guestB));
    relayInOrder(guestB, hostA, 0, 1, 50);
    relayInOrder(hostA, guestB, 1, 0, 50);
}

TEST(ServerClusterFaults, AfterAnOutageOfTheBusStatusesTheServerListAndTheTownComeBack) {
    TwoServers servers;
    ASSERT_TRUE(servers.joined());
    auto ana = newPlayer(*servers.first, "Ana");
    auto bob = newPlayer(*servers.second, "Bob");
    auto later = newPlayer(*servers.second, "Potem");
    befriend(*ana, *bob);
    befriend(*ana, *later);
    later->client.close();
    ASSERT_TRUE(statusIs(*ana, *later, kOffline));
    bob->client.send(wire::CreateServer{"Pokoj Boba", false});
    ASSERT_TRUE(opened(*bob));
    ana->client.send(CM::TownPosition, townPosition(0, {}, 1, 1, 0, 0));
    bob->client.send(CM::TownPosition, townPosition(1, {}, 2, 2, 0, 0));
    ASSERT_TRUE(townShows(*ana, bob->nick));
    ASSERT_TRUE(serverListShows(*ana, "Pokoj Boba"));

    // Neither hears the other for longer than the silence rule: each drops the other's players.
    servers.cut(1);
    servers.cut(2);
    ASSERT_TRUE(statusIs(*ana, *bob, kOffline, 5));
    EXPECT_TRUE(serverListShows(*ana, "Pokoj Boba", false));
    EXPECT_TRUE(townShows(*ana, bob->nick, false));
    // Meanwhile a friend logs in on the second process.
    Player back;
    ASSERT_TRUE(back.connect(*servers.second));
    ASSERT_TRUE(back.login(later->id, later->token));

    // The bus returns: everything the two hold is told again, on both sides.
    servers.rejoin(1);
    servers.rejoin(2);
    const auto start = Clock::now();
    EXPECT_TRUE(statusIs(*ana, *bob, kInMenu, 3));
    EXPECT_TRUE(statusIs(*ana, *later, kInMenu, 3));
    EXPECT_TRUE(statusIs(back, *ana, kInMenu, 3));
    EXPECT_TRUE(serverListShows(*ana, "Pokoj Boba"));
    EXPECT_TRUE(townShows(*ana, bob->nick));
    EXPECT_TRUE(townShows(*bob, ana->nick));
    EXPECT_LT(secondsSince(start), 5.0);
}

TEST(ServerClusterFaults, WhatOneSideMissedIsToldAgainAndReplacesWhatItKnew) {
    TwoServers servers;
    ASSERT_TRUE(servers.joined());
    auto ana = newPlayer(*servers.first, "Ana");
    auto bob = newPlayer(*servers.second, "Bob");
    befriend(*ana, *bob);
    ASSERT_TRUE(statusIs(*ana, *bob, kInMenu));

    // The first process misses the second's news for a moment (shorter than the silence rule):
    // Bob's leaving never reaches it, and Ana's list still shows him.
    servers.block(2, 1);
    bob->client.close();
    EXPECT_FALSE(statusIs(*ana, *bob, kOffline, 0.7));
    servers.block(2, 1, false);
    // The bus notices the gap and the first process asks again: Bob is gone from what it knows.
    servers.first->onServerThread([&] {
        servers.first->hub().busMissed(2);
        return 0;
    });
    EXPECT_TRUE(statusIs(*ana, *bob, kOffline, 2));
}

TEST(ServerClusterFaults, AFriendRequestReachesAPlayerWhoseArrivalTheAskingProcessHasNotHeardOf) {
    TwoServers servers;
    ASSERT_TRUE(servers.joined());
    auto asker = newPlayer(*servers.first, "Pyta");
    // The first process has not yet heard that a player logged in on the second (well within the
    // silence rule) when it is asked to befriend her: she must still see the request.
    servers.block(2, 1);
    auto newcomer = newPlayer(*servers.second, "Nowa");
    asker->client.send(wire::FriendRequest{newcomer->code});
    EXPECT_TRUE(newcomer->waitFriends(
        [&](const FriendList& l) {
            return std::any_of(l.incoming.begin(), l.incoming.end(), [&](const auto& r) { return r.id == asker->id; });
        },
        2))
        << "the request never reached her list";
    servers.block(2, 1, false);
}

}  // namespace
}  // namespace servertest
