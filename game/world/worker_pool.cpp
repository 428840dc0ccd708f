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
        if (const std::shared_ptr<Job> job = currentJob()) job->cancelled.store(true);
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

std::shared_ptr<WorkerCrew::Job> WorkerCrew::currentJob() const {
    while (jobLock_.test_and_set(std::memory_order_acquire)) spinPause();
    std::shared_ptr<Job> job = job_;
    jobLock_.clear(std::memory_order_release);
    return job;
}

std::shared_ptr<WorkerCrew::Job> WorkerCrew::replaceJob(std::shared_ptr<Job> job) {
    while (jobLock_.test_and_set(std::memory_order_acquire)) spinPause();
    job_.swap(job);
    jobLock_.clear(std::memory_order_release);
    return job;  // the one before, released outside the lock
}

// The hand-over takes no mutex: the scatter posts every few dozen microseconds, and a mutex that
// the poster and every worker took for each job made them queue on it in the kernel. The mutex is
// taken only to sleep or to wake a sleeper. The counters are sequentially consistent: a poster
// that counts its job and then reads the sleepers, against a worker that counts itself a sleeper
// and then reads the jobs, cannot both miss the other (the same for wait() against a worker
// leaving a job).
std::shared_ptr<WorkerCrew::Job> WorkerCrew::post(std::int32_t count, IndexBody body) {
    auto job = std::make_shared<Job>();
    job->count = count;
    job->body = std::move(body);
    if (workers_.empty()) return job;
    if (const std::shared_ptr<Job> before = replaceJob(job)) before->cancelled.store(true);
    posted_.fetch_add(1);
    // Waking a sleeping thread is a system call; workers still watching for the next job see it
    // without one. Taking the mutex first makes sure a worker between its last look and its
    // sleep is asleep before the call.
    if (sleeping_.load() > 0) {
        { const std::lock_guard<std::mutex> lock(mutex_); }
        wake_.notify_all();
    }
    return job;
}

bool WorkerCrew::jobSettled() const {
    const std::shared_ptr<Job> job = currentJob();
    return active_.load() == 0 && (!job || job->cancelled.load() || job->next.load() >= job->count);
}

void WorkerCrew::wait() {
    waiting_.fetch_add(1);
    if (!jobSettled()) {
        std::unique_lock<std::mutex> lock(mutex_);
        idle_.wait(lock, [this] { return jobSettled(); });
    }
    waiting_.fetch_sub(1);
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
        if (posted_.load() == seen && !stopping_.load()) {
            std::unique_lock<std::mutex> lock(mutex_);
            sleeping_.fetch_add(1);
            wake_.wait(lock, [&] { return stopping_.load() || posted_.load() != seen; });
            sleeping_.fetch_sub(1);
        }
        if (stopping_.load()) return;
        // Counted inside before the job is read, so that wait() never finds a settled job while
        // a worker is about to run one of its indices.
        active_.fetch_add(1);
        seen = posted_.load();
        const std::shared_ptr<Job> job = currentJob();
        // One index at a time: the poster is working through the same indices from the front.
        while (job && !job->cancelled.load(std::memory_order_relaxed)) {
            const std::int64_t i = job->next.fetch_add(1);
            if (i >= job->count) break;
            job->body(static_cast<std::int32_t>(i));
        }
        if (active_.fetch_sub(1) == 1 && waiting_.load() > 0) {
            { const std::lock_guard<std::mutex> lock(mutex_); }
            idle_.notify_all();
        }
    }
}

void parallelRows(std::int32_t count, const IndexBody& rowBody) { parallelFor(count, rowBody, poolThreadCount()); }

void parallelJobs(std::int32_t count, const IndexBody& jobBody) { parallelFor(count, jobBody, poolThreadCount()); }

}  // namespace game
