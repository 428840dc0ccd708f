// The bus over Redis: its address, distinct node numbers, and messages that reach one node or all
// others whole, once and in the order they were sent; nothing comes back to its sender.
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>
#include <unistd.h>

#include "server/bus/redis_bus.h"
#include "server/support/bus_listener.h"

namespace {

using servertest::BusListener;

TEST(RedisAddress, UrlsReadAsTheyShouldAndBadOnesAreRefused) {
    struct Case {
        const char* url;
        bool ok;
        const char* host;
        int port;
        const char* user;
        const char* password;
        int database;
    };
    const Case cases[] = {
        {"redis://127.0.0.1:6380/3", true, "127.0.0.1", 6380, "", "", 3},
        {"redis://localhost", true, "localhost", 6379, "", "", 0},
        {"redis://:tajne@10.0.0.5:7000", true, "10.0.0.5", 7000, "", "tajne", 0},
        {"redis://gra:tajne@redis.lan/12", true, "redis.lan", 6379, "gra", "tajne", 12},
        {"redis://", true, "127.0.0.1", 6379, "", "", 0},
        {"http://127.0.0.1:6379", false, "", 0, "", "", 0},
        {"redis://127.0.0.1:0", false, "", 0, "", "", 0},
        {"redis://127.0.0.1:70000", false, "", 0, "", "", 0},
        {"redis://127.0.0.1:6379/x", false, "", 0, "", "", 0},
    };
    for (const Case& c : cases) {
        server::RedisAddress a;
        std::string error;
        const bool ok = server::parseRedisUrl(c.url, a, error);
        EXPECT_EQ(ok, c.ok) << c.url << " " << error;
        if (!ok || !c.ok) continue;
        EXPECT_EQ(a.host, c.host) << c.url;
        EXPECT_EQ(a.port, c.port) << c.url;
        EXPECT_EQ(a.user, c.user) << c.url;
        if (*c.password) {
            EXPECT_EQ(a.password, c.password) << c.url;
        }
        EXPECT_EQ(a.database, c.database) << c.url;
    }
}

TEST(RedisBus, MessagesReachOneNodeOrAllOthersWholeOnceAndInOrder) {
    const char* url = std::getenv("QV_TEST_REDIS_URL");
    if (!url || !*url) GTEST_SKIP() << "QV_TEST_REDIS_URL is not set: the Redis tests need a server (scripts/test.sh starts one)";
    server::RedisAddress address;
    std::string error;
    ASSERT_TRUE(server::parseRedisUrl(url, address, error)) << error;
    // A database number of this test's own keeps its channels apart from other tests'.
    address.database = 900 + static_cast<int>(getpid() % 100);
    BusListener a(address), b(address), c(address);
    ASSERT_TRUE(a.bus && b.bus && c.bus);
    EXPECT_NE(a.bus->node(), b.bus->node());
    EXPECT_NE(b.bus->node(), c.bus->node());

    constexpr int kCount = 5000;
    for (int i = 0; i < kCount; ++i) {
        std::vector<std::uint8_t> m(4 + i % 300, static_cast<std::uint8_t>(i));
        m[0] = static_cast<std::uint8_t>(i);
        m[1] = static_cast<std::uint8_t>(i >> 8);
        m[2] = 0;  // a zero byte inside is part of the message
        a.bus->publish(i % 2 == 0 ? 0 : b.bus->node(), std::move(m));
    }
    ASSERT_TRUE(b.waitFor(kCount, 20)) << b.count();
    ASSERT_TRUE(c.waitFor(kCount / 2, 20)) << c.count();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(b.count(), static_cast<std::size_t>(kCount));
    EXPECT_EQ(c.count(), static_cast<std::size_t>(kCount / 2)) << "a message for one node reached another";
    EXPECT_EQ(a.count(), 0u) << "a message came back to its sender";
    EXPECT_TRUE(b.lost().empty() && b.missed().empty() && c.lost().empty()) << "a healthy bus reported a loss";
    const auto got = b.got();
    for (int i = 0; i < kCount; ++i) {
        const auto& m = got[static_cast<std::size_t>(i)];
        ASSERT_EQ(m.size(), static_cast<std::size_t>(4 + i % 300)) << i;
        ASSERT_EQ(m[0] | (m[1] << 8), i & 0xFFFF) << "out of order at " << i;
        EXPECT_EQ(m.back(), static_cast<std::uint8_t>(i));
    }
}

}  // namespace
