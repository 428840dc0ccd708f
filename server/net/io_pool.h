#pragma once
// The threads that carry the connections: one io_context per thread, and each connection stays on
// the one it was given for its whole life, so that its reads, writes and timers never race. The
// first context is the hub's own (the caller runs it); with one thread everything runs there, as in
// a server of one thread.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

namespace server {

// Runs `io` until it runs out of work or is stopped, as io_context::run() does, except that a busy
// context handles what became ready in rounds at most `round` apart: the events that arrive
// meanwhile are gathered, so that a thread is woken once per round rather than once per packet,
// and each receiver's packets of a round go out in one write. An idle context waits as run() does.
void runInRounds(boost::asio::io_context& io,
                 std::chrono::steady_clock::duration round = std::chrono::microseconds(500));

class IoPool {
public:
    IoPool(boost::asio::io_context& hub, int threads);
    ~IoPool();
    IoPool(const IoPool&) = delete;
    IoPool& operator=(const IoPool&) = delete;

    // Starts the threads of the contexts after the hub's.
    void start();
    // The threads end once their connections are gone; the hub's context is kept running until the
    // last of them has ended, so that what they hand the hub on their way out is still handled.
    void stop();
    // Waits for the threads (after stop()).
    void join();

    std::size_t size() const { return contexts_.size(); }
    boost::asio::io_context& context(std::size_t index) { return *contexts_[index]; }
    boost::asio::io_context& hub() { return *contexts_[0]; }
    // The context for the next connection, in turn.
    std::size_t nextIndex();

private:
    using Guard = boost::asio::executor_work_guard<boost::asio::io_context::executor_type>;

    std::vector<boost::asio::io_context*> contexts_;
    std::vector<std::unique_ptr<boost::asio::io_context>> own_;
    std::vector<Guard> guards_;
    std::optional<Guard> hubGuard_;
    std::vector<std::thread> threads_;
    std::size_t next_ = 0;
    std::atomic<std::size_t> running_{0};
};

}  // namespace server
