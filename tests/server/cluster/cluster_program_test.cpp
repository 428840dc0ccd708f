// The server program as several processes of one game: two on one PostgreSQL database and one
// Redis bus. Players on either befriend, invite and relay to each other; one process killed
// outright ends its sessions for the other, which keeps serving; a restarted process knows every
// stored profile. Neither ever logs a password.
#include <signal.h>

#include <cstdlib>
#include <regex>

#include "engine/wire/message.h"
#include "server/support/cluster_play.h"
#include "server/support/pg_database.h"
#include "server/support/server_process.h"

namespace servertest {
namespace {

bool connectTo(Player& p, ServerProcess& server) { return p.client.connect(Transport::Plain, server.port()); }

TEST(ServerClusterProgram, TwoProcessesShareOneGameAndTheOneLeftKeepsServingWhenTheOtherIsKilled) {
    const char* redis = std::getenv("QV_TEST_REDIS_URL");
    if (!PgDatabase::available() || !redis || !*redis)
        GTEST_SKIP() << "QV_TEST_POSTGRES_URL and QV_TEST_REDIS_URL are not both set: these tests need PostgreSQL "
                        "and Redis (scripts/test.sh starts them)";
    PgDatabase db;
    ScratchFolder data;  // the folder every process is given
    const std::string bus = std::string(redis) + "/" + std::to_string(800 + getpid() % 100);
    // The first process gets the password in its URL, the second from PGPASSWORD.
    const char* password = std::getenv("PGPASSWORD");
    std::string urlWithPassword = db.url();
    if (password && *password) urlWithPassword.replace(urlWithPassword.find("://") + 3, 2, std::string("qv:") + password);
    const std::vector<std::string> argsA{"--store", urlWithPassword, "--bus", bus};
    const std::vector<std::string> argsB{"--store", db.url(), "--bus", bus};

    ServerProcess a(data.path(), argsA);
    auto b = std::make_unique<ServerProcess>(data.path(), argsB);
    ASSERT_NE(a.port(), 0) << a.output();
    ASSERT_NE(b->port(), 0) << b->output();
    ASSERT_TRUE(a.joinedCluster()) << a.output();
    ASSERT_TRUE(b->joinedCluster()) << b->output();

    // Friends across the processes, and a room of each process with a member from the other.
    Player onA, onB, hostB, guestA;
    ASSERT_TRUE(connectTo(onA, a) && connectTo(onB, *b) && connectTo(hostB, *b) && connectTo(guestA, a));
    ASSERT_TRUE(onA.createProfile(uniqueNick("Proc")));
    ASSERT_TRUE(onB.createProfile(uniqueNick("Proc")));
    ASSERT_TRUE(hostB.createProfile(uniqueNick("Proc")));
    ASSERT_TRUE(guestA.createProfile(uniqueNick("Proc")));
    befriend(onA, onB);
    onA.client.send(wire::InviteFriend{onB.id});
    ASSERT_TRUE(onB.client.waitFor(SM::Invitation));
    onB.client.send(wire::AnswerInvitation{onA.id, true});
    const auto roomA = opened(onA, 5), seatB = opened(onB, 5);
    ASSERT_TRUE(roomA && seatB);
    EXPECT_EQ(seatB->sessionId, roomA->sessionId);
    for (int i = 0; i < 100; ++i) onB.client.send(wire::Relay{0, Payload().u32(static_cast<std::uint32_t>(i)).data()});
    for (int i = 0; i < 100; ++i) {
        const auto k = onA.client.waitFor(SM::RelayedPacket, 3);
        ASSERT_TRUE(k) << "packet " << i;
        engine::wire::MessageReader r(k->payload.data() + 1, 4);
        ASSERT_EQ(r.readU32(), static_cast<std::uint32_t>(i));
    }
    hostB.client.send(wire::CreateServer{"B", false});
    const auto roomB = opened(hostB, 5);
    ASSERT_TRUE(roomB);
    guestA.client.send(wire::JoinServer{roomB->sessionId});
    ASSERT_TRUE(opened(guestA, 5));

    // B is killed outright: its member leaves A's room as a lost client, B's room ends for A's player.
    const auto killedAt = std::chrono::steady_clock::now();
    EXPECT_NE(b->signalAndWait(SIGKILL, 5), -1);
    const auto left = onA.client.waitFor(SM::PlayerLeft, 8);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->payload, std::vector<std::uint8_t>{1});
    EXPECT_TRUE(guestA.client.waitFor(SM::SessionEnded, 3));
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - killedAt).count(), 6.0);

    // A keeps serving.
    Player fresh;
    ASSERT_TRUE(connectTo(fresh, a));
    ASSERT_TRUE(fresh.createProfile(uniqueNick("Po")));
    guestA.client.send(wire::CreateServer{"Dalej", false});
    ASSERT_TRUE(opened(guestA, 5));

    // A restarted B knows every stored profile, those made on A included, and sees A's players.
    b = std::make_unique<ServerProcess>(data.path(), argsB);
    ASSERT_NE(b->port(), 0) << b->output();
    ASSERT_TRUE(b->joinedCluster()) << b->output();
    Player back, freshOnB;
    ASSERT_TRUE(connectTo(back, *b));
    ASSERT_TRUE(back.login(onB.id, onB.token));
    // A tells the newcomer its players within about a second of seeing it join, which may come
    // after this login's first friend list.
    ASSERT_TRUE(findFriend(back.friends, onA.id));
    EXPECT_TRUE(back.waitFriends([&](const FriendList& l) {
        const auto* friendA = findFriend(l, onA.id);
        return friendA && friendA->status == 1;
    })) << "the friend on the other process shows in the menu";
    ASSERT_TRUE(connectTo(freshOnB, *b));
    ASSERT_TRUE(freshOnB.login(fresh.id, fresh.token));

    // Stopped as an operator stops it: cleanly. No password in either log.
    EXPECT_EQ(a.signalAndWait(SIGTERM, 10), 0) << a.output();
    if (password && *password) {
        EXPECT_EQ(a.output().find(password), std::string::npos);
        EXPECT_EQ(b->output().find(password), std::string::npos);
        EXPECT_NE(a.output().find("qv:***@"), std::string::npos) << a.output();
    }
}

}  // namespace
}  // namespace servertest
