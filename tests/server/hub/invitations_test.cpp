// Game invitations: who may be invited, what the answers do, and invitations that lapse or are
// taken back.
#include "server/support/player.h"

namespace servertest {
namespace {

using server::testing::read;

// Each refusal has its own number: 3 for someone who is not a friend, 8 for a friend on another
// version, 7 for a friend playing with someone, 6 for a friend who is offline. The order matters,
// because B has to be busy before it can be seen leaving.
TEST(ServerInvitations, OnlyAFriendInTheGameOnTheSameVersionAndFreeCanBeInvited) {
    RunningServer server;
    auto a = newPlayer(server, "Ala");
    auto b = newPlayer(server, "Bob");
    auto stranger = newPlayer(server, "Obcy");
    auto old = newPlayer(server, "Stary", "0.113.0");
    befriend(*a, *b);
    befriend(*a, *old);

    a->client.send(wire::InviteFriend{stranger->id});
    EXPECT_EQ(a->waitError(), 3);
    a->client.send(wire::InviteFriend{old->id});
    EXPECT_EQ(a->waitError(), 8);

    // B plays with someone else: busy.
    auto c = newPlayer(server, "Cez");
    b->client.send(wire::CreateServer{"Pokoj B", false});
    const auto j = b->client.waitFor(SM::RelaySession);
    ASSERT_TRUE(j);
    c->client.send(wire::JoinServer{read<server::testing::SessionOpened>(*j)->sessionId});
    // The room counts as play with someone else only once C is in it, so the invitation must not
    // go out before C's join is confirmed.
    ASSERT_TRUE(c->client.waitFor(SM::RelaySession));
    a->client.send(wire::InviteFriend{b->id});
    EXPECT_EQ(a->waitError(), 7);

    // B gone: not in the game.
    b->client.close();
    // B's close and A's next message travel on separate connections, with no order between them.
    // C's session ending shows that the server has handled the close; without this wait A could
    // still be told 7 instead of 6.
    c->client.waitFor(SM::SessionEnded);
    a->client.pump(0.1);
    a->client.send(wire::InviteFriend{b->id});
    EXPECT_EQ(a->waitError(), 6);
}

TEST(ServerInvitations, ADeclineReachesTheInviterAndEveryWindowOfTheFriendIsInvited) {
    RunningServer server;
    auto a = newPlayer(server, "Ala");
    auto b = newPlayer(server, "Bob");
    befriend(*a, *b);
    auto b2 = secondWindow(server, *b);
    a->client.send(wire::InviteFriend{b->id});
    const auto sent = a->client.waitFor(SM::Notice);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->payload, Payload().u8(3).str(b->nick).data());
    for (Player* p : {b.get(), b2.get()}) {
        const auto i = p->client.waitFor(SM::Invitation);
        ASSERT_TRUE(i);
        // The last string is the inviter's room name, empty here because A has opened no room.
        EXPECT_EQ(i->payload, Payload().str(a->id).str(a->nick).str("").data());
    }
    // A third window that logs in while the invitation is open gets it too.
    auto b3 = secondWindow(server, *b);
    EXPECT_TRUE(b3->client.waitFor(SM::Invitation));

    // The answer names the inviter, not one window's copy of the invitation, so a decline from one
    // window settles it for the others too.
    b->client.send(wire::AnswerInvitation{a->id, false});
    // Waiting here also fixes the order: the decline is handled before B's second window, on its
    // own connection, tries to accept.
    const auto declined = a->client.waitFor(SM::InvitationDeclined);
    ASSERT_TRUE(declined);
    EXPECT_EQ(declined->payload, Payload().str(b->nick).data());
    // The invitation is used up: accepting it afterwards finds nothing.
    b2->client.send(wire::AnswerInvitation{a->id, true});
    EXPECT_EQ(b2->waitError(), 12);
}

TEST(ServerInvitations, AnAcceptedInvitationJoinsTheInvitersOpenRoom) {
    RunningServer server;
    auto a = newPlayer(server, "Ala");
    auto b = newPlayer(server, "Bob");
    auto c = newPlayer(server, "Cez");
    befriend(*a, *b);
    befriend(*a, *c);
    a->client.send(wire::CreateServer{"Moj pokoj", false});
    const auto hostJ = a->client.waitFor(SM::RelaySession);
    ASSERT_TRUE(hostJ);
    // One friend goes through the whole exchange before the next is invited, which makes the slots
    // predictable: B takes 1, then C takes 2.
    for (Player* p : {b.get(), c.get()}) {
        a->client.send(wire::InviteFriend{p->id});
        const auto i = p->client.waitFor(SM::Invitation);
        ASSERT_TRUE(i);
        EXPECT_EQ(i->payload, Payload().str(a->id).str(a->nick).str("Moj pokoj").data());
        p->client.send(wire::AnswerInvitation{a->id, true});
        const auto j = p->client.waitFor(SM::RelaySession);
        ASSERT_TRUE(j);
        const auto opened = read<server::testing::SessionOpened>(*j);
        // The same session id as the host's proves that the friend entered the existing room and
        // was not given a new one.
        EXPECT_EQ(opened->sessionId, read<server::testing::SessionOpened>(*hostJ)->sessionId);
        EXPECT_EQ(opened->roomName, "Moj pokoj");
        EXPECT_EQ(opened->slot, p == b.get() ? 1 : 2);
    }
    // The host heard nothing new: its room simply grew.
    EXPECT_FALSE(a->client.waitFor(SM::RelaySession, 0.1));
}

TEST(ServerInvitations, AnInvitationLapsesAndOneWhoseInviterLeftIsTakenBack) {
    ServerSetup setup;
    setup.hub.invitationSeconds = 0.3;
    RunningServer server(setup);
    auto a = newPlayer(server, "Ala");
    auto b = newPlayer(server, "Bob");
    befriend(*a, *b);
    a->client.send(wire::InviteFriend{b->id});
    ASSERT_TRUE(b->client.waitFor(SM::Invitation));
    // Waits 0.5 s against a lifetime of 0.3 s, so the acceptance surely comes too late and gets
    // 12, the same error as for an invitation already used up.
    b->client.pump(0.5);
    b->client.send(wire::AnswerInvitation{a->id, true});
    EXPECT_EQ(b->waitError(), 12);

    // A lapsed invitation does not stop the same friend from being invited again.
    a->client.send(wire::InviteFriend{b->id});
    ASSERT_TRUE(b->client.waitFor(SM::Invitation));
    a->client.close();
    const auto q = b->client.waitFor(SM::InvitationWithdrawn);
    ASSERT_TRUE(q);
    EXPECT_EQ(q->payload, Payload().str(a->id).data());
}

}  // namespace
}  // namespace servertest
