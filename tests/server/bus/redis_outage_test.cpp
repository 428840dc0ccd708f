// The bus through Redis's own faults, on a Redis of each test's own: messages wait while it is
// down and arrive once and in order when it is back; what cannot arrive (a full queue, a node that
// takes nothing) is reported, never dropped in silence; node numbers stay distinct after a
// restart that forgot them; a node says when its own link breaks or falls quiet, and when it
// works again.
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include <gtest/gtest.h>

#include "server/hub/peer_silence.h"
#include "server/support/bus_listener.h"
#include "server/support/redis_process.h"

namespace servertest {
namespace {

constexpr std::uint8_t kDirected = 'd', kToAll = 'a';

// A message numbered `i`, marked with the way it was sent, `size` bytes long.
std::vector<std::uint8_t> numbered(int i, std::uint8_t way, std::size_t size = 8) {
    std::vector<std::uint8_t> m(size, way);
    m[0] = static_cast<std::uint8_t>(i);
    m[1] = static_cast<std::uint8_t>(i >> 8);
    return m;
}

// The numbers of the messages that came the given way, in the order they came.
std::vector<int> numbersOf(BusListener& to, std::uint8_t way) {
    std::vector<int> n;
    for (const auto& m : to.got())
        if (m.size() >= 3 && m[2] == way) n.push_back(m[0] | (m[1] << 8));
    return n;
}

bool contains(const std::vector<std::uint16_t>& list, std::uint16_t node) {
    return std::find(list.begin(), list.end(), node) != list.end();
}

TEST(RedisBusOutage, MessagesWaitForARestartedRedisAndArriveOnceAndInOrder) {
    if (!RedisProcess::available()) GTEST_SKIP() << kNoRedis;
    RedisProcess redis;
    BusListener a(redis.address(3)), b(redis.address(3));
    ASSERT_TRUE(a.bus && b.bus);
    const std::uint16_t toB = b.bus->node();
    int directed = 0, toAll = 0;
    const auto send = [&](int directedCount, int toAllCount) {
        for (int end = directed + directedCount; directed < end; ++directed) a.bus->publish(toB, numbered(directed, kDirected));
        for (int end = toAll + toAllCount; toAll < end; ++toAll) a.bus->publish(0, numbered(toAll, kToAll));
    };
    send(100, 5);
    ASSERT_TRUE(b.waitFor(105, 5));

    // Redis dies: what is sent meanwhile waits; it comes back empty on the same port.
    redis.stop(SIGKILL);
    send(200, 5);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    ASSERT_TRUE(redis.start());
    send(100, 0);
    ASSERT_TRUE(b.waitUntil([&] { return numbersOf(b, kDirected).size() >= 400; }, 10)) << numbersOf(b, kDirected).size();
    // Once both are surely back, messages to all reach b again.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    send(0, 5);
    ASSERT_TRUE(b.waitUntil([&] { return !numbersOf(b, kToAll).empty() && numbersOf(b, kToAll).back() == 14; }, 5));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    std::vector<int> expected(400);
    for (int i = 0; i < 400; ++i) expected[static_cast<std::size_t>(i)] = i;
    EXPECT_EQ(numbersOf(b, kDirected), expected) << "a message for b was lost, doubled or reordered";
    EXPECT_TRUE(b.lost().empty()) << "nothing was lost, yet a loss was reported";
    // Messages to all that went out while b's subscription was away are lost for b: it is told.
    const std::vector<int> seen = numbersOf(b, kToAll);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()) && std::adjacent_find(seen.begin(), seen.end()) == seen.end());
    if (seen.size() < 15) {
        EXPECT_TRUE(contains(b.missed(), a.bus->node())) << seen.size() << " of 15 came, no report";
    }

    // The restarted Redis forgot the node counter; a process starting now still gets a new number.
    ASSERT_TRUE(a.waitUntil([&] {
        b.bus->publish(0, numbered(0, 'x'));
        return a.count() > 0;
    }, 5));
    BusListener c(redis.address(3));
    ASSERT_TRUE(c.bus);
    EXPECT_NE(c.bus->node(), a.bus->node());
    EXPECT_NE(c.bus->node(), b.bus->node());
}

// The hub counts the others' silence only while its own link works: the bus tells it when Redis
// goes away (when the connection breaks, or when Redis has been quiet two seconds, saying how long)
// and when it is back, before what the others sent meanwhile. What the hub relies on is that the
// word comes before it would end what it shares for the outage, and that the link is counted down
// from Redis's last word however late the word comes: a busy machine may delay it, never move it.
TEST(RedisBusOutage, ALinkThatBreaksOrHangsIsReportedDownAndThenUpBeforeWhatWaited) {
    if (!RedisProcess::available()) GTEST_SKIP() << kNoRedis;
    using Change = BusListener::LinkChange;
    using Clock = std::chrono::steady_clock;
    const auto secondsSince = [](Clock::time_point t) {
        return std::chrono::duration<double>(Clock::now() - t).count();
    };
    constexpr double kOutageLimit = server::PeerSilence::kLongestOutageSeconds;
    RedisProcess redis;
    BusListener a(redis.address(5)), b(redis.address(5));
    ASSERT_TRUE(a.bus && b.bus);
    a.bus->publish(b.bus->node(), numbered(0, kDirected));
    ASSERT_TRUE(b.waitFor(1, 5));
    EXPECT_TRUE(b.links().empty()) << "a working link is not reported";

    // Killed: the link is down, from the moment it broke; the message sent meanwhile comes after
    // the link is back.
    redis.stop(SIGKILL);
    EXPECT_TRUE(b.waitUntil([&] { return b.links() == std::vector<Change>{{false, 1}}; }, kOutageLimit));
    a.bus->publish(b.bus->node(), numbered(1, kDirected));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(redis.start());
    ASSERT_TRUE(b.waitFor(2, 5));
    EXPECT_EQ(b.links(), (std::vector<Change>{{false, 1}, {true, 1}}));

    // Hung right after a message reached b: taken for down once Redis has been quiet two seconds,
    // counted from its last word, which came no earlier than that message was sent; up again as
    // soon as it answers.
    const Clock::time_point sent = Clock::now();
    a.bus->publish(b.bus->node(), numbered(2, kDirected));
    ASSERT_TRUE(b.waitFor(3, 5));
    redis.signal(SIGSTOP);
    const Clock::time_point stopped = Clock::now();
    EXPECT_TRUE(b.waitUntil([&] { return b.links().size() == 3; }, kOutageLimit));
    const double down = secondsSince(stopped);
    const double sentBeforeStop = std::chrono::duration<double>(stopped - sent).count();
    std::printf("Zawieszony Redis: lacze zgloszone jako zerwane po %.2f s, Redis milczal %.2f s\n", down,
                b.linkQuiet().size() > 2 ? b.linkQuiet()[2] : -1.0);
    EXPECT_GE(b.bus->quietSeconds(), 2.0) << "the bus says how long it has heard nothing";
    a.bus->publish(b.bus->node(), numbered(3, kDirected));
    redis.signal(SIGCONT);
    ASSERT_TRUE(b.waitFor(4, 5));
    EXPECT_EQ(b.links(), (std::vector<Change>{{false, 1}, {true, 1}, {false, 3}, {true, 3}}));
    EXPECT_EQ(numbersOf(b, kDirected), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_LT(b.bus->quietSeconds(), 2.0);
    const std::vector<double> quiet = b.linkQuiet();
    ASSERT_EQ(quiet.size(), 4u);
    EXPECT_EQ(quiet[0], 0.0);
    EXPECT_GE(quiet[2], 2.0);
    EXPECT_LE(quiet[2], down + sentBeforeStop);
}

TEST(RedisBusOutage, AMessageForANodeThatTakesNoneIsGivenUpAndReportedWhileOthersFlow) {
    if (!RedisProcess::available()) GTEST_SKIP() << kNoRedis;
    RedisProcess redis;
    server::RedisBusLimits limits;
    limits.holdSeconds = 0.5;
    BusListener a(redis.address(4), limits), c(redis.address(4));
    ASSERT_TRUE(a.bus && c.bus);
    std::uint16_t gone = 0;
    {
        BusListener b(redis.address(4));
        ASSERT_TRUE(b.bus);
        gone = b.bus->node();
        a.bus->publish(gone, numbered(0, kDirected));
        ASSERT_TRUE(b.waitFor(1, 5));
    }
    // b has stopped: its messages are offered again for half a second, then b is given up, once;
    // c's messages flow all the while.
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 40; ++i) {
        a.bus->publish(gone, numbered(i, kDirected));
        a.bus->publish(c.bus->node(), numbered(i, kDirected));
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    ASSERT_TRUE(a.waitUntil([&] { return contains(a.lost(), gone); }, 3));
    const double after = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(after, 0.5);
    EXPECT_LT(after, 2.5);
    ASSERT_TRUE(c.waitFor(40, 3));
    std::vector<int> expected(40);
    for (int i = 0; i < 40; ++i) expected[static_cast<std::size_t>(i)] = i;
    EXPECT_EQ(numbersOf(c, kDirected), expected);
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_EQ(a.lost(), std::vector<std::uint16_t>{gone}) << "a node given up is reported once";
}

TEST(RedisBusOutage, MessagesAFullQueueDropsAreReportedByTheirReceiver) {
    if (!RedisProcess::available()) GTEST_SKIP() << kNoRedis;
    RedisProcess redis;
    server::RedisBusLimits limits;
    limits.maxQueuedBytes = 20000;
    BusListener a(redis.address(5), limits), b(redis.address(5));
    ASSERT_TRUE(a.bus && b.bus);
    a.bus->publish(b.bus->node(), numbered(0, kDirected));
    ASSERT_TRUE(b.waitFor(1, 5));
    redis.stop(SIGKILL);
    // About twenty of these fit; the rest do not.
    for (int i = 1; i <= 100; ++i) a.bus->publish(b.bus->node(), numbered(i, kDirected, 1000));
    ASSERT_TRUE(redis.start());
    a.bus->publish(b.bus->node(), numbered(101, kDirected));
    ASSERT_TRUE(b.waitUntil([&] { return !numbersOf(b, kDirected).empty() && numbersOf(b, kDirected).back() == 101; }, 10));
    const std::vector<int> seen = numbersOf(b, kDirected);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_GE(seen.size(), 10u);
    EXPECT_LT(seen.size(), 40u);
    EXPECT_EQ(seen[1], 1) << "the messages that fitted come first, in order";
    EXPECT_EQ(b.lost(), std::vector<std::uint16_t>{a.bus->node()}) << "the gap went unreported";
}

}  // namespace
}  // namespace servertest
