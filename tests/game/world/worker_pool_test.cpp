#include <gtest/gtest.h>

#include "game/world/worker_pool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

namespace {

using game::IndexBody;
using game::parallelFor;
using game::poolThreadCount;
using game::ThreadStart;

// A real thread start that also counts how often it was asked.
ThreadStart countingStart(std::atomic<int>& starts) {
    return [&starts](std::function<void()> work) {
        starts.fetch_add(1);
        return game::startWorkerThread(std::move(work));
    };
}

// Starts `allowed` real threads, then refuses the way std::thread does.
ThreadStart refusingAfter(int allowed, std::atomic<int>& starts) {
    return [allowed, &starts](std::function<void()> work) {
        if (starts.fetch_add(1) >= allowed)
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        return game::startWorkerThread(std::move(work));
    };
}

// How often each index of [0, count) ran; indices outside the range are counted in `stray`.
struct HitCounter {
    explicit HitCounter(std::int32_t count) : hits(count > 0 ? count : 0) {}
    IndexBody body() {
        return [this](std::int32_t i) {
            if (i < 0 || i >= static_cast<std::int32_t>(hits.size())) {
                stray.fetch_add(1);
                return;
            }
            hits[i].fetch_add(1);
        };
    }
    void expectEachOnce() const {
        EXPECT_EQ(stray.load(), 0);
        for (std::size_t i = 0; i < hits.size(); ++i) {
            if (hits[i].load() != 1) {
                ADD_FAILURE() << "index " << i << " ran " << hits[i].load() << " times";
                return;
            }
        }
    }
    std::vector<std::atomic<int>> hits;
    std::atomic<int> stray{0};
};

// A deterministic, somewhat costly value per row and column.
std::uint32_t cellValue(std::int32_t row, std::int32_t col) {
    std::uint32_t h = static_cast<std::uint32_t>(row) * 0x9E3779B1u ^ static_cast<std::uint32_t>(col) * 0x85EBCA77u;
    for (int k = 0; k < 16; ++k) {
        h ^= h >> 15;
        h *= 0x2C1B3C6Du;
        h ^= h >> 12;
    }
    return h;
}

TEST(WorkerPool, ThreadCountIsHardwareThreadsMinusOneClampedToOneAndSix) {
    const struct {
        unsigned hardware;
        int threads;
    } cases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 2}, {4, 3}, {6, 5}, {7, 6}, {8, 6}, {64, 6}, {UINT_MAX, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hardware);
        EXPECT_EQ(poolThreadCount(c.hardware), c.threads);
    }
    const int here = poolThreadCount();
    EXPECT_GE(here, 1);
    EXPECT_LE(here, 6);
}

TEST(WorkerPool, EveryIndexRunsExactlyOnceForEveryThreadCount) {
    const std::int32_t counts[] = {0, 1, 7, 8, 9, 16, 17, 100, 1024, 1027, -1, -8, INT32_MIN};
    for (int threads = 1; threads <= 6; ++threads) {
        for (const std::int32_t count : counts) {
            SCOPED_TRACE(::testing::Message() << threads << " threads, count " << count);
            HitCounter counter(count);
            std::atomic<int> starts{0};
            parallelFor(count, counter.body(), threads, countingStart(starts));
            counter.expectEachOnce();
            // The caller is one of the threads; the others are started even when there is
            // nothing to claim, and simply find the counter past the end.
            EXPECT_EQ(starts.load(), threads - 1);
        }
    }
}

TEST(WorkerPool, ThreadCountOutsideOneToSixIsClamped) {
    const struct {
        int asked;
        int started;
    } cases[] = {{-5, 0}, {0, 0}, {7, 5}, {100, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        HitCounter counter(200);
        std::atomic<int> starts{0};
        parallelFor(200, counter.body(), c.asked, countingStart(starts));
        counter.expectEachOnce();
        EXPECT_EQ(starts.load(), c.started);
    }
}

TEST(WorkerPool, OneThreadRunsEveryIndexInOrderOnTheCaller) {
    std::vector<std::int32_t> order;
    std::vector<std::thread::id> ranOn;
    std::atomic<int> starts{0};
    parallelFor(
        45,
        [&](std::int32_t i) {
            order.push_back(i);
            ranOn.push_back(std::this_thread::get_id());
        },
        1, countingStart(starts));
    EXPECT_EQ(starts.load(), 0);
    ASSERT_EQ(order.size(), 45u);
    for (std::int32_t i = 0; i < 45; ++i) {
        EXPECT_EQ(order[i], i);
        EXPECT_EQ(ranOn[i], std::this_thread::get_id());
    }
}

TEST(WorkerPool, IndicesAreClaimedInWholeBatchesOfEight) {
    // Every index of one aligned batch of 8 runs on the same thread, and in increasing order there.
    constexpr std::int32_t kCount = 1027;
    for (int threads = 2; threads <= 6; ++threads) {
        SCOPED_TRACE(threads);
        std::vector<std::thread::id> ranOn(kCount);
        std::vector<std::uint64_t> ticket(kCount);
        std::atomic<std::uint64_t> clock{0};
        parallelFor(
            kCount,
            [&](std::int32_t i) {
                ranOn[i] = std::this_thread::get_id();
                ticket[i] = clock.fetch_add(1);
            },
            threads);
        for (std::int32_t i = 0; i < kCount; ++i) {
            if (i % 8 == 0) continue;
            ASSERT_EQ(ranOn[i], ranOn[i - 1]) << "index " << i;
            ASSERT_GT(ticket[i], ticket[i - 1]) << "index " << i;
        }
    }
}

TEST(WorkerPool, OutputIsIdenticalForEveryThreadCount) {
    constexpr std::int32_t kRows = 1000;
    constexpr std::int32_t kCols = 64;
    const auto build = [](int threads) {
        std::vector<std::uint32_t> out(static_cast<std::size_t>(kRows) * kCols);
        parallelFor(
            kRows,
            [&out](std::int32_t row) {
                for (std::int32_t c = 0; c < kCols; ++c)
                    out[static_cast<std::size_t>(row) * kCols + c] = cellValue(row, c);
            },
            threads);
        return out;
    };
    const std::vector<std::uint32_t> reference = build(1);
    for (int threads = 2; threads <= 6; ++threads) {
        SCOPED_TRACE(threads);
        EXPECT_EQ(build(threads), reference);
    }
}

TEST(WorkerPool, RowsAndJobsCoverTheirCountsWithTheDefaultThreads) {
    HitCounter rows(1024);
    game::parallelRows(1024, rows.body());
    rows.expectEachOnce();
    HitCounter jobs(16);
    game::parallelJobs(16, jobs.body());
    jobs.expectEachOnce();
}

TEST(WorkerPool, RefusedThreadStartsLeaveTheWorkToTheThreadsThatStarted) {
    constexpr std::int32_t kCount = 1027;
    for (int allowed = 0; allowed <= 4; ++allowed) {
        SCOPED_TRACE(::testing::Message() << allowed << " starts allowed");
        HitCounter counter(kCount);
        std::atomic<int> starts{0};
        std::vector<std::thread::id> ranOn(kCount);
        const IndexBody count = counter.body();
        parallelFor(
            kCount,
            [&](std::int32_t i) {
                ranOn[i] = std::this_thread::get_id();
                count(i);
            },
            6, refusingAfter(allowed, starts));
        counter.expectEachOnce();
        // The first refusal ends the starting: no further start is tried.
        EXPECT_EQ(starts.load(), allowed + 1);
        std::vector<std::thread::id> distinct;
        for (const auto& id : ranOn)
            if (std::find(distinct.begin(), distinct.end(), id) == distinct.end()) distinct.push_back(id);
        EXPECT_LE(static_cast<int>(distinct.size()), allowed + 1);
    }
}

TEST(WorkerPool, AStartThatYieldsNoThreadIsTreatedAsRefused) {
    std::vector<std::int32_t> order;
    parallelFor(
        30, [&](std::int32_t i) { order.push_back(i); }, 4, [](std::function<void()>) { return std::thread(); });
    ASSERT_EQ(order.size(), 30u);
    for (std::int32_t i = 0; i < 30; ++i) EXPECT_EQ(order[i], i);
}

TEST(WorkerPool, ClaimsPastANearMaximalCountDoNotWrapToNegativeIndices) {
    // The last claims go beyond INT32_MAX; they must end the loop, not run index INT32_MIN.
    std::atomic<std::int64_t> counter{INT32_MAX - 10};
    const std::int32_t count = INT32_MAX;
    std::vector<std::int32_t> ran;
    game::runClaimLoop(counter, count, [&](std::int32_t i) { ran.push_back(i); });
    ASSERT_EQ(ran.size(), 10u);
    for (std::int32_t k = 0; k < 10; ++k) EXPECT_EQ(ran[k], INT32_MAX - 10 + k);
}

// A crew starts its workers once and keeps them for a series of posted jobs; the poster goes on
// meanwhile. Each job's indices are claimed one by one, so a finished job has run every index
// exactly once, whatever the counts in between (none, a few, many).
TEST(WorkerCrew, KeepsItsThreadsAcrossJobsAndRunsEveryIndexOnceInEach) {
    const std::int32_t counts[] = {1027, 0, 3, 8, 9, -4, 200, 1, 64, 1024};
    for (int threads = 2; threads <= 6; ++threads) {
        SCOPED_TRACE(::testing::Message() << threads << " threads");
        std::atomic<int> starts{0};
        game::WorkerCrew crew(threads, countingStart(starts));
        EXPECT_EQ(crew.workerCount(), threads - 1);
        for (int round = 0; round < 3; ++round) {
            for (const std::int32_t count : counts) {
                SCOPED_TRACE(count);
                HitCounter counter(count);
                crew.post(count, counter.body());
                crew.wait();
                counter.expectEachOnce();
            }
        }
        EXPECT_EQ(starts.load(), threads - 1);
    }
}

// A job posted over one still running, or cancelled, ends at the index in hand: no index runs
// twice, and the new job still runs every index once. A crew whose starts were all refused has
// no workers, and its poster does the work itself.
TEST(WorkerCrew, ReplacedOrCancelledJobsStopAndRefusedStartsLeaveNoWorkers) {
    std::atomic<int> starts{0};
    game::WorkerCrew crew(4, countingStart(starts));
    HitCounter first(100000);
    HitCounter second(500);
    const IndexBody firstBody = first.body();
    crew.post(100000, [&](std::int32_t i) {
        firstBody(i);
        std::this_thread::yield();
    });
    crew.post(500, second.body());
    crew.wait();
    second.expectEachOnce();
    EXPECT_EQ(first.stray.load(), 0);
    for (const auto& h : first.hits) ASSERT_LE(h.load(), 1);

    HitCounter cancelled(1000);
    const IndexBody cancelledBody = cancelled.body();
    std::atomic<bool> release{false};
    const auto held = crew.post(1000, [&](std::int32_t i) {
        while (!release.load()) std::this_thread::yield();
        cancelledBody(i);
    });
    held->cancelled.store(true);
    release.store(true);
    crew.wait();
    int ran = 0;
    for (const auto& h : cancelled.hits) ran += h.load();
    EXPECT_LE(ran, crew.workerCount()) << "each worker ends after the index in hand";

    for (int allowed = 0; allowed <= 2; ++allowed) {
        std::atomic<int> tries{0};
        game::WorkerCrew few(6, refusingAfter(allowed, tries));
        EXPECT_EQ(few.workerCount(), allowed);
        HitCounter counter(300);
        few.post(300, counter.body());
        few.wait();
        if (allowed > 0) {
            counter.expectEachOnce();
        } else {
            for (const auto& h : counter.hits) ASSERT_EQ(h.load(), 0);
        }
    }
}

// The poster's way in the scatter: jobs posted in quick succession, each replacing the last, a
// wait now and then, and pauses long enough for the workers to fall asleep. After every wait no
// body may still be running or start, and no index of any job runs twice.
TEST(WorkerCrew, RapidPostsWaitsAndSleepsNeverLeaveABodyRunningAfterAWait) {
    game::WorkerCrew crew(4);
    std::atomic<int> inside{0};
    std::atomic<bool> afterWait{false};
    std::atomic<int> lateBodies{0};
    for (int round = 0; round < 300; ++round) {
        // Owned by the job too: a replaced job's worker may finish its index after this round.
        auto counter = std::make_shared<HitCounter>(64);
        crew.post(64, [&, counter](std::int32_t i) {
            inside.fetch_add(1);
            if (afterWait.load()) lateBodies.fetch_add(1);
            counter->hits[i].fetch_add(1);
            inside.fetch_sub(1);
        });
        if (round % 3 == 0) {
            crew.wait();
            afterWait.store(true);
            EXPECT_EQ(inside.load(), 0);
            if (round % 30 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));  // workers sleep
            afterWait.store(false);
            counter->expectEachOnce();
        } else {
            for (const auto& h : counter->hits) ASSERT_LE(h.load(), 1);
        }
    }
    crew.wait();
    EXPECT_EQ(lateBodies.load(), 0);
}

}  // namespace
