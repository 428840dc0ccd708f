// An io thread that handles its events in rounds keeps the contract of io_context::run(): every
// handler runs, in the order posted, it returns once the work is gone, and a stop ends it at once
// even while it waits for an event.
#include <algorithm>
#include <atomic>
#include <functional>
#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include "server/net/io_pool.h"

namespace {

namespace asio = boost::asio;

TEST(IoRounds, RunsEveryHandlerInOrderIncludingThoseFromOtherThreadsAndReturnsWhenTheWorkIsGone) {
    asio::io_context io(1);
    auto guard = asio::make_work_guard(io);
    std::vector<int> order;
    asio::steady_timer timer(io);
    // A chain that posts its next link, a timer, and a burst from another thread while it runs.
    std::function<void(int)> link = [&](int i) {
        order.push_back(i);
        if (i < 99) asio::post(io, [&link, i] { link(i + 1); });
    };
    asio::post(io, [&] { link(0); });
    timer.expires_after(std::chrono::milliseconds(20));
    timer.async_wait([&](const boost::system::error_code& ec) { order.push_back(ec ? -1 : 1000); });
    std::thread other([&] {
        for (int i = 0; i < 100; ++i) asio::post(io, [&order, i] { order.push_back(2000 + i); });
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        guard.reset();
    });
    server::runInRounds(io, std::chrono::milliseconds(1));
    other.join();
    ASSERT_EQ(order.size(), 201u);
    int chain = 0, burst = 2000;
    for (int v : order) {
        if (v < 1000) {
            EXPECT_EQ(v, chain++);
        } else if (v >= 2000) {
            EXPECT_EQ(v, burst++);
        }
    }
    EXPECT_EQ(chain, 100);
    EXPECT_EQ(burst, 2100);
    EXPECT_NE(std::find(order.begin(), order.end(), 1000), order.end()) << "the timer never fired";
}

TEST(IoRounds, AStopFromAnotherThreadEndsItWhileItWaitsForWork) {
    asio::io_context io(1);
    auto guard = asio::make_work_guard(io);
    std::atomic<bool> returned{false};
    std::thread runner([&] {
        server::runInRounds(io);
        returned = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(returned);
    io.stop();
    runner.join();
    EXPECT_TRUE(returned);
}

}  // namespace
