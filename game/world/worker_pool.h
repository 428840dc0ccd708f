#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace game {

// Runs a body once for every index in [0, count) over a short-lived group of threads and returns
// when all of them are done. There is no persistent pool: each call starts its workers, the
// calling thread works through the indices with them, and every worker is joined before the call
// returns, so all that the bodies wrote is visible to the caller.
//
// Indices are claimed in batches of 8 from one atomic counter, in increasing order of batch, each
// batch by whichever thread asks first. A body must therefore be safe to run concurrently for
// different indices: it writes only what its own index owns and reads only what nobody writes
// during the call. Bodies must not throw.

// The per-index operation.
using IndexBody = std::function<void(std::int32_t)>;

// Starts one worker thread running work, exactly as std::thread's constructor does: it throws
// std::system_error when the system refuses a new thread. Tests replace it to simulate refusals.
using ThreadStart = std::function<std::thread(std::function<void()> work)>;

// Indices claimed by one fetch-and-add.
inline constexpr std::int32_t kClaimBatch = 8;
// Most threads that work on one call, the caller included.
inline constexpr int kMostPoolThreads = 6;

// clamp(hardwareThreads - 1, 1, 6), compared signed, so an unreported count (0) gives 1.
// The result counts the calling thread.
int poolThreadCount(unsigned hardwareThreads);
// poolThreadCount of what the standard library reports for this machine.
int poolThreadCount();

// The default ThreadStart: a plain std::thread.
std::thread startWorkerThread(std::function<void()> work);

// One thread's share of a call: claims batches of 8 from counter and runs body for each claimed
// index below count, until a claim lands at or beyond count. The counter is 64-bit so that the
// final claims past a count near the 32-bit limit cannot wrap around to negative indices.
void runClaimLoop(std::atomic<std::int64_t>& counter, const std::int32_t& count, const IndexBody& body);

// The generic operation with the thread count given (clamped to [1, 6]; it counts the caller).
// When a worker cannot be started the call goes on with the workers that did start, or with the
// calling thread alone; since all work is claimed through the counter, the result is the same.
void parallelFor(std::int32_t count, const IndexBody& body, int threads, const ThreadStart& start = startWorkerThread);

// Worker threads kept for a series of jobs posted by one thread that goes on with its own work
// meanwhile (the prop scatter answers its coming spot tests ahead this way). A job's indices are
// claimed one at a time from its counter, in increasing order; posting a job replaces the one
// before, whose workers move on after the index in hand; a cancelled job ends the same way. The
// poster never waits for a job: it must not need a given index done (it does that index itself
// when it finds it undone), and what the body reads must outlive the crew's work on it. The
// crew joins its workers when destroyed; all calls come from the thread that made it.
struct WorkerCrew {
    // threads counts the poster, so threads - 1 workers are started (clamped to [0, 5]); a
    // refused start leaves fewer.
    explicit WorkerCrew(int threads, const ThreadStart& start = startWorkerThread);
    ~WorkerCrew();
    WorkerCrew(const WorkerCrew&) = delete;
    WorkerCrew& operator=(const WorkerCrew&) = delete;

    // The job that a worker works through; shared with the workers that took it.
    struct Job {
        std::atomic<std::int64_t> next{0};
        std::atomic<bool> cancelled{false};
        std::int32_t count = 0;
        IndexBody body;
    };

    // Starts a job and returns it at once (cancel it through the result).
    std::shared_ptr<Job> post(std::int32_t count, IndexBody body);
    // Blocks until the last job posted is finished or cancelled and no worker is inside a job;
    // after it, no body runs until the next post.
    void wait();
    int workerCount() const { return static_cast<int>(workers_.size()); }

private:
    void workerLoop();
    // No worker is inside a job, and the last job posted is finished or cancelled.
    bool jobSettled() const;

    std::mutex mutex_;              // only for sleeping on the two conditions below
    std::condition_variable wake_;  // a new job, or the end
    std::condition_variable idle_;  // a worker finished the current job
    // How long a worker that finished a job keeps watching for the next before it sleeps.
    static constexpr std::chrono::microseconds kWatchForNextJob{300};

    // The current job, read and replaced under a spin lock held only for the pointer's copy.
    std::shared_ptr<Job> currentJob() const;
    std::shared_ptr<Job> replaceJob(std::shared_ptr<Job> job);
    mutable std::atomic_flag jobLock_;
    std::shared_ptr<Job> job_;
    std::atomic<std::uint64_t> posted_{0};  // counts the jobs; a worker waits for the next one
    std::atomic<int> active_{0};            // workers inside a job's loop
    std::atomic<int> sleeping_{0};          // workers waiting on wake_
    std::atomic<int> waiting_{0};           // callers of wait()
    std::atomic<bool> stopping_{false};
    std::vector<std::thread> workers_;
};

// A short breath in a spin loop that keeps the processor (a yield could hand it to another
// program for a whole time slice).
inline void spinPause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// The ground-mask rows and the foliage scatter jobs: parallelFor with poolThreadCount() threads.
void parallelRows(std::int32_t count, const IndexBody& rowBody);
void parallelJobs(std::int32_t count, const IndexBody& jobBody);

}  // namespace game
