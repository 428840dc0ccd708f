/*
 * One mutex guards the queue and the stop flag: submit() adds a job and wakes one thread, which
 * runs it in loop(), and stop() sets the flag, wakes them all and joins them.
 */
#include "server/base/job_threads.h"

#include <utility>

namespace server {

JobThreads::JobThreads(int threads, Post post) : post_(std::move(post)) {
    for (int i = 0; i < (threads < 1 ? 1 : threads); ++i) threads_.emplace_back([this] { loop(); });
}

JobThreads::~JobThreads() { stop(); }

void JobThreads::submit(Job job) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void JobThreads::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_)
        if (t.joinable()) t.join();
    threads_.clear();
}

void JobThreads::loop() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // Tests the queue, not the flag, so jobs queued before stop() still run.
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Runs unlocked, so a long job holds up neither submit() nor the other threads.
        if (std::function<void()> done = job()) post_(std::move(done));
    }
}

}  // namespace server
