// The memory bound the load tool holds a started server to is the README's, read from the limits
// the server is started with; a server whose memory has no bound cannot be held to one.
#include "server/tools/load/memory_bound.h"

#include <gtest/gtest.h>

namespace {

using server::load::MemoryBound;

TEST(LoadMemoryBound, TheReadmesSumForTheServersOwnLimits) {
    constexpr std::uint64_t kMiB = 1u << 20;
    struct Case {
        const char* args;
        bool bus;
        std::size_t connections;
        bool ok;
        std::uint64_t total;
    };
    const Case cases[] = {
        {"", false, 4000, true, 256'000'000 + 20'000'000 + 100'000'000 + 64 * kMiB + 4000 * 16'384},
        {"--max-send-queue-mb 100 --io-threads 1", true, 1000, true,
         100'000'000 + 20'000'000 + 25'000'000 + 128 * kMiB + 1000 * 16'384},
        {"--max-send-queue-mb=0", false, 10, false, 0},
        {"--max-send-queue", false, 10, false, 0},
    };
    for (const Case& c : cases) {
        MemoryBound bound;
        std::string error;
        ASSERT_EQ(server::load::memoryBoundOf(c.args, c.bus, bound, error), c.ok) << c.args;
        if (c.ok) {
            EXPECT_EQ(bound.total(c.connections), c.total) << c.args;
        } else {
            EXPECT_FALSE(error.empty()) << c.args;
        }
    }
}

}  // namespace
