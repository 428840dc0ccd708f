#pragma once
// Logins and friend requests beside the relay load, so that the store works while packets are
// relayed. Each step is a connection of its own: it logs in (every other step with a new profile,
// the rest with a profile an earlier step made), asks the newest profile for friendship, waits for
// the server's answer and leaves. Steps start at a steady rate on a thread of their own and take
// turns between the servers they are given.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

namespace server::load {

struct SideSettings {
    std::vector<std::uint16_t> ports;          // plain ports on 127.0.0.1, taken in turn
    // The first loopback address the steps connect from; they take the next 255 in turn, so that
    // slow answers never pile up past the server's cap of connections from one address.
    std::uint32_t sourceAddress = 0x7F000001;
    std::string version;
    std::string nickPrefix;  // a few characters that set this run's nicks apart
    double perSecond = 0;
    double answerSeconds = 10;  // a step not answered within this counts as failed
};

struct SideReport {
    std::uint64_t started = 0;
    std::uint64_t answered = 0;  // a friend request answered (sent, friends now, or refused by a limit)
    std::uint64_t failed = 0;    // refused otherwise, cut off, or not answered in time
    std::uint32_t p50 = 0, p99 = 0, highest = 0;  // microseconds from connecting to the answer
    std::string firstError;
};

class SideStream {
public:
    explicit SideStream(SideSettings settings);
    ~SideStream();
    SideStream(const SideStream&) = delete;
    SideStream& operator=(const SideStream&) = delete;

    // Starts a step every 1/perSecond seconds from now until `stop`.
    void run(std::chrono::steady_clock::time_point stop);
    // Waits up to `seconds` for the steps under way, closes the rest and reports.
    SideReport finish(double seconds);

    struct State;

private:
    boost::asio::io_context io_{1};
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> guard_;
    std::shared_ptr<State> state_;
    std::thread thread_;
};

}  // namespace server::load
