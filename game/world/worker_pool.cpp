#include "game/world/worker_pool.h"

#include <SDL3/SDL_log.h>

#include <array>
#include <exception>

namespace game {

namespace {

// Everything one call shares with its workers; it lives in the caller's frame.
struct ClaimShare {
    std::atomic<std::int64_t> counter{0};
    std::int32_t count = 0;
    const IndexBody* body = nullptr;
};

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
    const auto refused = [&](const char* reason) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Watki robocze: nie mozna uruchomic watku (%s), pracuje %d z %d",
                    reason, started + 1, threads);
    };
    for (int w = 0; w < threads - 1; ++w) {
        // A refused start leaves fewer hands, not less work: every index is still claimed from the
        // counter, by the workers that did start and by this thread.
        try {
            workers[started] = start(work);
        } catch (const std::exception& e) {
            refused(e.what());
            break;
        } catch (...) {
            refused("?");
            break;
        }
        if (!workers[started].joinable()) {
            refused("brak watku");
            break;
        }
        ++started;
    }

    runClaimLoop(share.counter, share.count, body);

    for (int w = 0; w < started; ++w) workers[w].join();
}

void parallelRows(std::int32_t count, const IndexBody& rowBody) { parallelFor(count, rowBody, poolThreadCount()); }

void parallelJobs(std::int32_t count, const IndexBody& jobBody) { parallelFor(count, jobBody, poolThreadCount()); }

}  // namespace game
