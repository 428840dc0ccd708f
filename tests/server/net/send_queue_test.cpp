// A connection's send queue: bytes come out whole and in order however appends and writes
// interleave, the usual trickle stays in the connection's own buffer, what the store counts is
// exactly the blocks the queues hold, and no block is given past the store's bound.
#include "server/net/send_queue.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace servertest {
namespace {

using server::SendBlocks;
using server::SendQueue;
constexpr std::size_t kBlock = SendBlocks::kBlockSize;

// The queue's front, up to `limit` bytes, as one run of bytes.
std::vector<std::uint8_t> frontBytes(const SendQueue& queue, std::size_t limit) {
    std::array<SendQueue::Run, 8> runs;
    std::vector<std::uint8_t> out;
    const std::size_t count = queue.front(runs, limit);
    for (std::size_t i = 0; i < count; ++i) out.insert(out.end(), runs[i].data, runs[i].data + runs[i].size);
    return out;
}

TEST(SendQueue, BytesComeOutInOrderAndTheStoreCountsExactlyTheBlocksHeld) {
    auto store = std::make_shared<SendBlocks>();
    // Two queues on one store, as two connections of a server.
    SendQueue first(store), second(store);
    std::vector<std::uint8_t> expected;
    std::mt19937 random(7);
    std::uint8_t next = 0;
    // A trickle of small messages, then a receiver falling behind by messages of every size, then
    // catching up: writes take what the socket would, a run at a time.
    for (int step = 0; step < 600; ++step) {
        const bool behind = step >= 100 && step < 400;
        const std::size_t size = behind ? 1 + random() % 70'000 : 1 + random() % 300;
        std::vector<std::uint8_t> head(size / 3), body(size - size / 3);
        for (auto& b : head) b = next++;
        for (auto& b : body) b = next++;
        ASSERT_TRUE(first.append({std::span<const std::uint8_t>(head), std::span<const std::uint8_t>(body)}));
        expected.insert(expected.end(), head.begin(), head.end());
        expected.insert(expected.end(), body.begin(), body.end());
        ASSERT_TRUE(second.append({std::span<const std::uint8_t>(body)}));
        second.consume(body.size());

        const std::size_t limit = 1 + random() % (behind ? 100'000 : 400'000);
        const std::vector<std::uint8_t> out = frontBytes(first, limit);
        ASSERT_LE(out.size(), std::min(limit, expected.size()));
        ASSERT_TRUE(!out.empty() || expected.empty());
        ASSERT_TRUE(std::equal(out.begin(), out.end(), expected.begin())) << "step " << step;
        const std::size_t written = behind ? out.size() / 2 : out.size();
        first.consume(written);
        expected.erase(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(written));

        ASSERT_EQ(first.size(), expected.size());
        ASSERT_EQ(store->held(), first.held() + second.held());
        ASSERT_EQ(second.held(), 0u) << "a queue written out holds no block";
        // Blocks hold the waiting bytes, with at most the unwritten part of the first one and the
        // unfilled part of the last one on top.
        ASSERT_LE(first.held(), first.size() + 2 * kBlock);
        if (first.size() > SendQueue::kOwnBytes) {
            ASSERT_GE(first.held() + SendQueue::kOwnBytes, first.size());
        }
        if (step < 100) {
            ASSERT_EQ(first.held(), 0u) << "the trickle takes no block";
        }
    }
    while (!first.empty()) first.consume(frontBytes(first, SIZE_MAX).size());
    EXPECT_EQ(first.held(), 0u);
    EXPECT_EQ(store->held(), 0u);
    EXPECT_LE(store->mapped(), SendBlocks::kSpareBlocks * kBlock) << "blocks beyond the spare ones go back";
}

TEST(SendQueue, AQueueLetsGoOfItsBlocksWhenClearedOrDestroyed) {
    auto store = std::make_shared<SendBlocks>();
    const std::vector<std::uint8_t> big(5 * kBlock + 10, 3);
    {
        SendQueue queue(store);
        ASSERT_TRUE(queue.append({std::span<const std::uint8_t>(big)}));
        EXPECT_EQ(queue.held(), 6 * kBlock);
        EXPECT_EQ(store->held(), 6 * kBlock);
        queue.clear();
        EXPECT_EQ(store->held(), 0u);
        ASSERT_TRUE(queue.append({std::span<const std::uint8_t>(big)}));
        queue.consume(kBlock + 5);  // one block written out, the next begun
        EXPECT_EQ(store->held(), 5 * kBlock);
    }
    EXPECT_EQ(store->held(), 0u);
}

TEST(SendQueue, NoBlockIsGivenPastTheBoundEvenToQueuesTakingOnSeveralThreadsAtOnce) {
    constexpr std::size_t kBound = 40 * kBlock;
    auto store = std::make_shared<SendBlocks>(kBound);
    constexpr int kThreads = 8;
    std::vector<std::unique_ptr<SendQueue>> queues;
    for (int t = 0; t < kThreads; ++t) queues.push_back(std::make_unique<SendQueue>(store));
    std::vector<std::size_t> appended(kThreads, 0), highest(kThreads, 0);
    std::vector<int> refusedIntact(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            const std::vector<std::uint8_t> piece(10'000, static_cast<std::uint8_t>(t));
            SendQueue& queue = *queues[static_cast<std::size_t>(t)];
            // Each appends until refused a few times, giving a little back now and then, as
            // receivers that drain slowly would.
            for (int refused = 0, i = 0; refused < 20 && i < 5000; ++i) {
                const std::size_t before = queue.size();
                if (queue.append({std::span<const std::uint8_t>(piece)})) {
                    appended[static_cast<std::size_t>(t)] += piece.size();
                } else {
                    ++refused;
                    refusedIntact[static_cast<std::size_t>(t)] += queue.size() == before ? 1 : 0;
                }
                highest[static_cast<std::size_t>(t)] = std::max(highest[static_cast<std::size_t>(t)], store->held());
                if (i % 7 == 6) {
                    queue.consume(piece.size());
                    appended[static_cast<std::size_t>(t)] -=
                        std::min(appended[static_cast<std::size_t>(t)], piece.size());
                }
            }
        });
    }
    for (auto& thread : threads) thread.join();
    std::size_t held = 0;
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_LE(highest[static_cast<std::size_t>(t)], kBound);
        EXPECT_EQ(refusedIntact[static_cast<std::size_t>(t)], 20) << "a refused append leaves its queue as it was";
        const SendQueue& queue = *queues[static_cast<std::size_t>(t)];
        EXPECT_EQ(queue.size(), appended[static_cast<std::size_t>(t)]);
        const std::vector<std::uint8_t> out = frontBytes(queue, SIZE_MAX);
        EXPECT_TRUE(std::all_of(out.begin(), out.end(), [t](std::uint8_t b) { return b == t; }));
        held += queue.held();
    }
    EXPECT_EQ(store->held(), held);
    EXPECT_GE(*std::max_element(highest.begin(), highest.end()), kBound - kBlock)
        << "the queues filled up to the bound";
    // What is given back may be taken again.
    for (int t = 0; t + 1 < kThreads; ++t) queues[static_cast<std::size_t>(t)]->clear();
    EXPECT_TRUE(queues.back()->append({std::span<const std::uint8_t>(std::vector<std::uint8_t>(kBlock, 1))}));
}

}  // namespace
}  // namespace servertest
