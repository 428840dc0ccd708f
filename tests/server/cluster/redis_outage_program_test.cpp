// Two server processes of one game whose Redis (one of the test's own) is killed and started again
// while a relay session joins them: an outage shorter than a game waits for commands costs the
// session nothing (every packet arrives once and in order), as neither process counts the other's
// silence while its own bus is away; a longer one ends it for both members with the notice of a
// lost client, never with a gap. Meanwhile each process serves its own players, and once Redis is back the friend
// statuses and the server lists show the other process's players again.
#include <signal.h>

#include <chrono>
#include <regex>

#include "engine/wire/message.h"
#include "server/support/cluster_play.h"
#include "server/support/pg_database.h"
#include "server/support/redis_process.h"
#include "server/support/server_process.h"

namespace servertest {
namespace {

using Clock = std::chrono::steady_clock;

// Packets numbered from 0 relayed both ways, one each way every 16 ms, and what came of them.
struct RelayTraffic {
    RelayTraffic(Player& h, Player& g) : host(h), guest(g) {}
    Player& host;
    Player& guest;
    std::uint32_t toHost = 0, toGuest = 0;  // sent so far
    std::vector<std::uint32_t> hostGot, guestGot;
    bool hostTold = false, guestTold = false;  // the player left / the session ended

    void run(double seconds) {
        for (const auto end = Clock::now() + std::chrono::duration<double>(seconds); Clock::now() < end;) {
            guest.client.send(wire::Relay{0, Payload().u32(toHost++).data()});
            host.client.send(wire::Relay{1, Payload().u32(toGuest++).data()});
            host.client.pump(0.008);
            guest.client.pump(0.008);
            take();
        }
    }
    void take() {
        while (const auto k = host.client.waitFor(SM::RelayedPacket, 0)) hostGot.push_back(number(*k));
        while (const auto k = guest.client.waitFor(SM::RelayedPacket, 0)) guestGot.push_back(number(*k));
        hostTold = hostTold || host.client.waitFor(SM::PlayerLeft, 0).has_value();
        guestTold = guestTold || guest.client.waitFor(SM::SessionEnded, 0).has_value();
    }
    static std::uint32_t number(const server::testing::Message& m) {
        engine::wire::MessageReader r(m.payload.data() + 1, static_cast<std::int32_t>(m.payload.size()) - 1);
        return r.readU32();
    }
};

// 0, 1, 2 ... with nothing missing, doubled or out of place.
bool inOrderFromZero(const std::vector<std::uint32_t>& got) {
    for (std::size_t i = 0; i < got.size(); ++i)
        if (got[i] != i) return false;
    return true;
}

TEST(RedisOutageProgram, ARelayBetweenProcessesOutlivesAShortRedisRestartAndEndsAloudInALongOne) {
    if (!PgDatabase::available() || !RedisProcess::available())
        GTEST_SKIP() << "QV_TEST_POSTGRES_URL and QV_TEST_REDIS_URL are not both set: this test needs PostgreSQL "
                        "and Redis (scripts/test.sh starts them)";
    PgDatabase db;
    ScratchFolder data;
    RedisProcess redis;
    const std::vector<std::string> args{"--store", db.url(), "--bus", redis.url(10)};
    ServerProcess a(data.path(), args), b(data.path(), args);
    ASSERT_NE(a.port(), 0) << a.output();
    ASSERT_NE(b.port(), 0) << b.output();
    std::smatch m;
    const std::regex joined(R"(Szyna: wezel \d+ dolaczyl)");
    ASSERT_TRUE(a.waitForLine(joined, m, 10) && b.waitForLine(joined, m, 10)) << a.output() << b.output();

    Player host, guest;
    ASSERT_TRUE(host.client.connect(Transport::Plain, a.port()) && guest.client.connect(Transport::Plain, b.port()));
    ASSERT_TRUE(host.createProfile(uniqueNick("Host")) && guest.createProfile(uniqueNick("Gosc")));
    befriend(host, guest);
    host.client.send(wire::CreateServer{"Przez Redis", false});
    const auto room = opened(host, 5);
    ASSERT_TRUE(room);
    guest.client.send(wire::JoinServer{room->sessionId});
    ASSERT_TRUE(opened(guest, 5));

    // Redis away for 3 s, as long as the silence that takes a process for gone: everything sent
    // meanwhile arrives, once and in order.
    RelayTraffic traffic(host, guest);
    traffic.run(1.0);
    redis.stop(SIGKILL);
    traffic.run(3.0);
    ASSERT_TRUE(redis.start());
    traffic.run(2.5);
    host.client.pump(1.0);
    guest.client.pump(0.2);
    traffic.take();
    EXPECT_FALSE(traffic.hostTold || traffic.guestTold) << "a short outage ended the session";
    EXPECT_EQ(traffic.hostGot.size(), traffic.toHost);
    EXPECT_EQ(traffic.guestGot.size(), traffic.toGuest);
    EXPECT_TRUE(inOrderFromZero(traffic.hostGot) && inOrderFromZero(traffic.guestGot)) << "a gap or a copy in the relay";

    // A long outage: the session ends for both once the bus has been away for 5 s, and never
    // with a gap before its end. Each process goes on serving its own players.
    RelayTraffic cut(host, guest);
    redis.stop(SIGKILL);
    const auto start = Clock::now();
    while (!(cut.hostTold && cut.guestTold) && Clock::now() - start < std::chrono::seconds(8)) cut.run(0.1);
    const double after = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_TRUE(cut.hostTold) << "the host was not told its guest is gone";
    EXPECT_TRUE(cut.guestTold) << "the guest was not told its session ended";
    EXPECT_GT(after, 4.5);
    EXPECT_LT(after, 6.5);
    EXPECT_TRUE(inOrderFromZero(cut.hostGot) && inOrderFromZero(cut.guestGot));
    Player own, ownGuest;
    ASSERT_TRUE(own.client.connect(Transport::Plain, a.port()) && ownGuest.client.connect(Transport::Plain, a.port()));
    ASSERT_TRUE(own.createProfile(uniqueNick("Sam")) && ownGuest.createProfile(uniqueNick("Sam")));
    own.client.send(wire::CreateServer{"Tutaj", false});
    const auto local = opened(own, 5);
    ASSERT_TRUE(local);
    ownGuest.client.send(wire::JoinServer{local->sessionId});
    ASSERT_TRUE(opened(ownGuest, 5));
    relayInOrder(ownGuest, own, 0, 1, 30);

    // Redis is back: each process hears the other again and tells it everything it holds.
    ASSERT_TRUE(redis.start());
    EXPECT_TRUE(statusIs(host, guest, kInMenu, 6));
    EXPECT_TRUE(statusIs(guest, host, kInMenu, 6));
    EXPECT_TRUE(serverListShows(guest, "Tutaj"));
    EXPECT_EQ(a.signalAndWait(SIGTERM, 10), 0) << a.output();
    EXPECT_EQ(b.signalAndWait(SIGTERM, 10), 0) << b.output();
}

}  // namespace
}  // namespace servertest
