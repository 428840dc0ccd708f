#include "game/world/worker_pool.h"

#include <SDL3/SDL_log.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <exception>

namespace game {

namespace {

// Everything one call shares with its workers; it lives in the caller's frame.
struct ClaimShare {
    std::atomic<std::int64_t> counter{0};
    std::int32_t count = 0;
    const IndexBody* body = nullptr;
};

// Starts one worker, or logs why it could not and returns a thread that is not joinable; the
// caller then goes on with the workers it has (`running` counts the calling thread too).
std::thread startOrWarn(const ThreadStart& start, std::function<void()> work, int running, int threads) {
    const auto refused = [&](const char* reason) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Watki robocze: nie mozna uruchomic watku (%s), pracuje %d z %d",
                    reason, running, threads);
    };
    std::thread worker;
    try {
        worker = start(std::move(work));
    } catch (const std::exception& e) {
        refused(e.what());
        return std::thread();
    } catch (...) {
        refused("?");
        return std::thread();
    }
    if (!worker.joinable()) refused("brak watku");
    return worker;
}

}  // namespace

int poolThreadCount(unsigned hardwareThreads) {
    const std::int64_t t = static_cast<std::int64_t>(hardwareThreads) - 1;
    if (t < 1) return 1;
    if (t > kMostPoolThreads) return kMostPoolThreads;
    return static_cast<int>(t);
}

int poolThreadCount() { return poolThreadCount(std::thread::hardware_concurrency()); }

std::thread startWorkerThread(std::function<void()> work) { return std::thread(std::move(work)); }

void runClaimLoop(std::atomic<std::int64_t>& counter, const std::int32_t& count, const IndexBody& body) {
    std::int64_t start = counter.fetch_add(kClaimBatch, std::memory_order_seq_cst);
    while (start < count) {
        const std::int64_t end = start + kClaimBatch < count ? start + kClaimBatch : count;
        for (std::int64_t i = start; i < end; ++i) body(static_cast<std::int32_t>(i));
        start = counter.fetch_add(kClaimBatch, std::memory_order_seq_cst);
    }
}

void parallelFor(std::int32_t count, const IndexBody& body, int threads, const ThreadStart& start) {
    if (threads < 1) threads = 1;
    if (threads > kMostPoolThreads) threads = kMostPoolThreads;

    ClaimShare share;
    share.count = count;
    share.body = &body;

    // Only one pointer is captured, so the work fits std::function's inline storage.
    ClaimShare* shared = &share;
    const std::function<void()> work = [shared] { runClaimLoop(shared->counter, shared->count, *shared->body); };

    std::array<std::thread, kMostPoolThreads - 1> workers;
    int started = 0;
    for (int w = 0; w < threads - 1; ++w) {
        // A refused start leaves fewer hands, not less work: every index is still claimed from the
        // counter, by the workers that did start and by this thread.
        workers[started] = startOrWarn(start, work, started + 1, threads);
        if (!workers[started].joinable()) break;
        ++started;
    }

    runClaimLoop(share.counter, share.count, body);

    for (int w = 0; w < started; ++w) workers[w].join();
}

WorkerCrew::WorkerCrew(int threads, const ThreadStart& start) {
    threads = std::clamp(threads, 1, kMostPoolThreads);
    workers_.reserve(static_cast<std::size_t>(threads - 1));
    for (int w = 0; w < threads - 1; ++w) {
        std::thread worker = startOrWarn(start, [this] { workerLoop(); }, static_cast<int>(workers_.size()) + 1, threads);
        if (!worker.joinable()) break;
        workers_.push_back(std::move(worker));
    }
}

WorkerCrew::~WorkerCrew() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_.store(true);
        if (job_) job_->cancelled.store(true);
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

std::shared_ptr<WorkerCrew::Job> WorkerCrew::post(std::int32_t count, IndexBody body) {
    auto job = std::make_shared<Job>();
    job->count = count;
    job->body = std::move(body);
    if (workers_.empty()) return job;
    bool sleepers = false;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (job_) job_->cancelled.store(true);
        job_ = job;
        posted_.fetch_add(1, std::memory_order_release);
        sleepers = sleeping_ > 0;
    }
    // Waking a sleeping thread is a system call; workers still watching for the next job see it
    // without one.
    if (sleepers) wake_.notify_all();
    return job;
}

void WorkerCrew::wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    waiting_ += 1;
    idle_.wait(lock, [this] {
        return !job_ || (active_ == 0 && (job_->cancelled.load() || job_->next.load() >= job_->count));
    });
    waiting_ -= 1;
}

void WorkerCrew::workerLoop() {
    std::uint64_t seen = 0;
    for (;;) {
        // A poster that posts again soon (the scatter posts every few dozen microseconds) finds
        // the worker still watching: only a longer pause puts it to sleep.
        const auto until = std::chrono::steady_clock::now() + kWatchForNextJob;
        for (int spin = 0; posted_.load(std::memory_order_acquire) == seen && !stopping_.load(); ++spin) {
            // The clock only now and then: reading it can cost a system call.
            if ((spin & 4095) == 4095 && std::chrono::steady_clock::now() >= until) break;
            spinPause();
        }
        std::unique_lock<std::mutex> lock(mutex_);
        if (posted_.load() == seen && !stopping_.load()) {
            sleeping_ += 1;
            wake_.wait(lock, [&] { return stopping_.load() || posted_.load() != seen; });
            sleeping_ -= 1;
        }
        if (stopping_.load()) return;
        seen = posted_.load();
        const std::shared_ptr<Job> job = job_;
        active_ += 1;
        lock.unlock();
        // One index at a time: the poster is working through the same indices from the front.
        while (!job->cancelled.load(std::memory_order_relaxed)) {
            const std::int64_t i = job->next.fetch_add(1);
            if (i >= job->count) break;
            job->body(static_cast<std::int32_t>(i));
        }
        lock.lock();
        active_ -= 1;
        if (active_ == 0 && waiting_ > 0) idle_.notify_all();
    }
}

void parallelRows(std::int32_t count, const IndexBody& rowBody) { parallelFor(count, rowBody, poolThreadCount()); }

void parallelJobs(std::int32_t count, const IndexBody& jobBody) { parallelFor(count, jobBody, poolThreadCount()); }

}  // namespace game
