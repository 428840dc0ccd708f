// The shared database going away and coming back while players are on: logins and friend changes
// are answered with the busy error (no hang, and a login is never told its profile is gone), a
// running relay session goes on, and once the database is back it all works again without a
// restart of the server.
#include "server/support/pg_database.h"
#include "server/support/player.h"
#include "server/testing/tcp_proxy.h"

namespace servertest {
namespace {

using server::testing::read;
using server::testing::TcpProxy;

constexpr auto kBusy = static_cast<int>(wire::ServerError::ServerBusy);

std::uint32_t hostRoom(Player& host) {
    host.client.send(wire::CreateServer{"Pokoj", false});
    const auto j = host.client.waitFor(SM::RelaySession);
    const auto opened = j ? read<server::testing::SessionOpened>(*j) : std::nullopt;
    return opened ? opened->sessionId : 0;
}

bool relayOnce(Player& from, Player& to, std::uint8_t value) {
    from.client.send(wire::Relay{255, std::vector<std::uint8_t>{value}});
    const auto k = to.client.waitFor(SM::RelayedPacket, 2);
    return k && k->payload.size() == 2 && k->payload[1] == value;
}

TEST(ServerDatabaseOutage, WhileTheDatabaseIsAwayLoginsAndFriendChangesAreBusyAndTheRelayGoesOn) {
    if (!PgDatabase::available()) GTEST_SKIP() << kNoPostgres;
    PgDatabase db;
    TcpProxy proxy(server::testing::portOf(db.url()));
    ASSERT_TRUE(proxy.listening());
    ServerSetup setup;
    setup.storeUrl = server::testing::withPort(db.url(), proxy.port());
    // Two io threads: the busy answer must reach a client whether or not it is on the hub's thread.
    setup.ioThreads = 2;
    RunningServer server(setup);
    auto host = newPlayer(server, "Host");
    auto guest = newPlayer(server, "Gosc");
    auto asker = newPlayer(server, "Pyta");
    auto target = newPlayer(server, "Cel");
    const std::uint32_t room = hostRoom(*host);
    guest->client.send(wire::JoinServer{room});
    ASSERT_TRUE(guest->client.waitFor(SM::RelaySession));
    ASSERT_TRUE(relayOnce(*host, *guest, 1));

    proxy.cut();
    // A friend change is answered busy, and the asker's later messages are still handled.
    asker->client.send(wire::FriendRequest{target->code});
    EXPECT_EQ(asker->waitError(10), kBusy);
    // A login is answered busy and the connection ends, so that the game connects again; it is
    // never told that its profile does not exist.
    // Connections take the io threads in turn: two of them meet both.
    for (int thread = 0; thread < 2; ++thread) {
        Player late;
        ASSERT_TRUE(late.connect(server));
        late.client.send(wire::Login{"test", host->id, host->token});
        EXPECT_EQ(late.waitError(10), kBusy) << "connection " << thread;
        EXPECT_TRUE(late.client.waitClosed(10));
        EXPECT_FALSE(late.client.waitFor(SM::NoProfile, 0));
    }
    // The session already running never noticed.
    EXPECT_TRUE(relayOnce(*host, *guest, 2));
    EXPECT_TRUE(relayOnce(*guest, *host, 3));

    ASSERT_TRUE(proxy.open());
    // Back without a restart: after the store's pause between attempts, the same asks succeed.
    bool sent = false;
    for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         !sent && std::chrono::steady_clock::now() < deadline;) {
        asker->client.discard(SM::Error);
        asker->client.send(wire::FriendRequest{target->code});
        const auto n = asker->client.waitFor(SM::Notice, 1);
        sent = n && read<wire::Notice>(*n) && read<wire::Notice>(*n)->text == target->nick;
    }
    EXPECT_TRUE(sent) << "friend requests did not work again once the database was back";
    Player back;
    ASSERT_TRUE(back.connect(server));
    EXPECT_TRUE(back.login(host->id, host->token));
    EXPECT_TRUE(relayOnce(*host, *guest, 4));
}

}  // namespace
}  // namespace servertest
