// The load tool's command line: the options of a run with a store and a side stream, and the
// combinations it must refuse rather than measure something else than asked.
#include "server/tools/load/load_options.h"

#include <gtest/gtest.h>

namespace {

using server::load::LoadOptions;
using server::load::parseLoadOptions;

TEST(LoadOptions, AStoreRunAcrossTwoProcessesWithLoginsBesideIt) {
    LoadOptions options;
    std::string error;
    ASSERT_TRUE(parseLoadOptions({"--start-server", "/bin/serwer", "--store", "postgresql://qv@127.0.0.1:5433/gra",
                                  "--store-delay-ms", "2", "--bus", "redis://127.0.0.1:6380/3", "--processes", "2",
                                  "--side-rate=20"},
                                 options, error))
        << error;
    EXPECT_EQ(options.store, "postgresql://qv@127.0.0.1:5433/gra");
    EXPECT_EQ(options.storeDelayMs, 2.0);
    EXPECT_EQ(options.bus, "redis://127.0.0.1:6380/3");
    EXPECT_EQ(options.processes, 2);
    EXPECT_EQ(options.sidePerSecond, 20.0);

    // Without them a run is what it always was: one server, its own store, nothing beside the relay.
    LoadOptions plain;
    ASSERT_TRUE(parseLoadOptions({"--clients", "20"}, plain, error)) << error;
    EXPECT_EQ(plain.processes, 1);
    EXPECT_EQ(plain.sidePerSecond, 0.0);
    EXPECT_TRUE(plain.store.empty() && plain.bus.empty());
    EXPECT_EQ(plain.storeDelayMs, 0.0);
    EXPECT_EQ(plain.stalledGuests, 0);

    // Sessions of a host and three guests that never read, on a server with a smaller send bound.
    LoadOptions stalled;
    ASSERT_TRUE(parseLoadOptions({"--stalled-guests", "3", "--clients", "120", "--start-server", "/bin/serwer",
                                  "--server-args", "--max-send-queue-mb 100 --io-threads 1"},
                                 stalled, error))
        << error;
    EXPECT_EQ(stalled.stalledGuests, 3);
    EXPECT_EQ(stalled.serverArgs, "--max-send-queue-mb 100 --io-threads 1");
}

TEST(LoadOptions, RefusesWhatItCouldNotRunAsAsked) {
    const std::vector<std::vector<std::string>> refused = {
        {"--processes", "2", "--store", "postgresql://qv@127.0.0.1/gra", "--bus", "redis://127.0.0.1"},  // none started
        {"--start-server", "/bin/serwer", "--processes", "2", "--bus", "redis://127.0.0.1"},  // no shared store
        {"--start-server", "/bin/serwer", "--processes", "2", "--store", "postgresql://qv@127.0.0.1/gra"},  // no bus
        {"--start-server", "/bin/serwer", "--processes", "3"},
        {"--store-delay-ms", "2"},                                  // a delay with no database to hold
        {"--store", "/tmp/serwer.db", "--store-delay-ms", "2"},  // SQLite has no connection to delay
        {"--side-rate", "-1"},
        {"--clients", "21"},                               // pairs
        {"--clients", "90", "--stalled-guests", "3"},      // sessions of four
        {"--stalled-guests", "4"},                         // a session has four places
    };
    for (const auto& args : refused) {
        LoadOptions options;
        std::string error;
        EXPECT_FALSE(parseLoadOptions(args, options, error)) << args[0] << " " << args[1];
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
