/*
 * Runs the hub's context on the caller's thread and each further one on a thread of its own. Work
 * guards keep those contexts going while they have no connections, until stop() drops them. The
 * hub must still be run while they end, and stop() must precede join().
 */
#include "server/net/io_pool.h"

#include <boost/asio/post.hpp>

namespace server {

namespace asio = boost::asio;

void runInRounds(asio::io_context& io, std::chrono::steady_clock::duration round) {
    for (;;) {
        const auto start = std::chrono::steady_clock::now();
        const std::size_t handled = io.poll();
        if (io.stopped()) return;
        if (handled == 0) {
            // Nothing ready: wait for the next event however long it takes.
            if (io.run_one() == 0 && io.stopped()) return;
            continue;
        }
        // Measured from the start of the round: after 200 µs of work the thread sleeps 300 µs,
        // after 500 µs or more not at all.
        std::this_thread::sleep_until(start + round);
    }
}

IoPool::IoPool(asio::io_context& hub, int threads) {
    contexts_.push_back(&hub);
    for (int i = 1; i < threads; ++i) {
        // Each of these is run by exactly one thread.
        own_.push_back(std::make_unique<asio::io_context>(1));
        contexts_.push_back(own_.back().get());
        guards_.push_back(asio::make_work_guard(*own_.back()));
    }
}

IoPool::~IoPool() {
    stop();
    join();
}

void IoPool::start() {
    if (!threads_.empty() || own_.empty()) return;
    running_ = own_.size();
    for (auto& io : own_) {
        threads_.emplace_back([this, &context = *io] {
            runInRounds(context);
            // Everything this thread handed the hub was posted before this.
            asio::post(hub(), [this] {
                if (--running_ == 0) hubGuard_.reset();
            });
        });
    }
}

void IoPool::stop() {
    if (guards_.empty()) return;
    // Taken only while threads run, since the last one's post to the hub is what releases it.
    if (!threads_.empty() && running_ > 0) hubGuard_.emplace(asio::make_work_guard(hub()));
    for (Guard& g : guards_) g.reset();
    guards_.clear();
}

void IoPool::join() {
    for (std::thread& t : threads_)
        if (t.joinable()) t.join();
}

std::size_t IoPool::nextIndex() {
    const std::size_t index = next_;
    next_ = (next_ + 1) % contexts_.size();
    return index;
}

}  // namespace server
