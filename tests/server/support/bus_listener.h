#pragma once
// One node of the Redis bus in a test: the bus with an io_context of its own on a thread, which
// collects what arrives and what the bus reports (messages lost, or missed from a node, and the
// changes of its own link, each with the number of messages that had come before it).
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <gtest/gtest.h>

#include "server/bus/redis_bus.h"

namespace servertest {

class BusListener {
public:
    explicit BusListener(const server::RedisAddress& address, server::RedisBusLimits limits = {}) {
        std::string error;
        bus = server::RedisBus::connect(address, error, limits);
        EXPECT_TRUE(bus) << error;
        if (!bus) return;
        server::RedisBus::Handlers handlers;
        handlers.message = [this](std::vector<std::uint8_t> bytes) {
            std::lock_guard lock(mutex_);
            got_.push_back(std::move(bytes));
        };
        handlers.lost = [this](std::uint16_t node) {
            std::lock_guard lock(mutex_);
            lost_.push_back(node);
        };
        handlers.missed = [this](std::uint16_t node) {
            std::lock_guard lock(mutex_);
            missed_.push_back(node);
        };
        handlers.link = [this](bool works) {
            std::lock_guard lock(mutex_);
            links_.push_back({works, got_.size()});
        };
        bus->start([this](std::function<void()> f) { boost::asio::post(io_, std::move(f)); }, std::move(handlers));
        thread_ = std::thread([this] { io_.run(); });
    }
    ~BusListener() {
        if (bus) bus->stop();
        guard_.reset();
        io_.stop();
        if (thread_.joinable()) thread_.join();
    }
    BusListener(const BusListener&) = delete;
    BusListener& operator=(const BusListener&) = delete;

    std::vector<std::vector<std::uint8_t>> got() {
        std::lock_guard lock(mutex_);
        return got_;
    }
    std::size_t count() {
        std::lock_guard lock(mutex_);
        return got_.size();
    }
    std::vector<std::uint16_t> lost() {
        std::lock_guard lock(mutex_);
        return lost_;
    }
    std::vector<std::uint16_t> missed() {
        std::lock_guard lock(mutex_);
        return missed_;
    }
    struct LinkChange {
        bool works;
        std::size_t messagesBefore;
        bool operator==(const LinkChange&) const = default;
    };
    std::vector<LinkChange> links() {
        std::lock_guard lock(mutex_);
        return links_;
    }
    // True once `done` holds (checked every 10 ms), within the time.
    template <class Done>
    bool waitUntil(Done done, double seconds) {
        for (auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
             std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(std::chrono::milliseconds(10)))
            if (done()) return true;
        return done();
    }
    bool waitFor(std::size_t n, double seconds) {
        return waitUntil([&] { return count() >= n; }, seconds);
    }

    std::unique_ptr<server::RedisBus> bus;

private:
    boost::asio::io_context io_{1};
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> guard_ = boost::asio::make_work_guard(io_);
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::vector<std::uint8_t>> got_;
    std::vector<std::uint16_t> lost_, missed_;
    std::vector<LinkChange> links_;
};

}  // namespace servertest
