// The server's command line.
#include "server/app/options.h"

namespace {

// The calls mix both spellings of a switch, the value as the next argument or after an equals
// sign, so either form has to reach the same field.
TEST(ServerOptions, PortsFoldersAndTlsFiles) {
    server::ServerOptions o;
    std::string error;
    ASSERT_TRUE(server::parseServerOptions({"--port", "0", "--data=/tmp/x"}, o, error)) << error;
    EXPECT_EQ(o.listen.port, 0);
    EXPECT_EQ(o.dataFolder, "/tmp/x");
    // Without a certificate the TLS ports stay closed, whatever was asked.
    server::ServerOptions closed;
    ASSERT_TRUE(server::parseServerOptions({"--tls-port", "9000"}, closed, error));
    // Asking for a TLS port without a certificate is not an error: the parse succeeds, the 9000 is
    // dropped and -1 marks the port as closed.
    EXPECT_EQ(closed.listen.tlsPort, -1);
    EXPECT_EQ(closed.listen.httpsPort, -1);
    server::ServerOptions tls;
    ASSERT_TRUE(server::parseServerOptions({"--cert", "c.pem", "--key", "k.pem", "--https-port=8443"}, tls, error));
    // No --tls-port was given here, so 7443 is the default that takes effect once certificate and
    // key are both present.
    EXPECT_EQ(tls.listen.tlsPort, 7443);
    EXPECT_EQ(tls.listen.httpsPort, 8443);
    // The shared store and the bus of several processes; without them, SQLite and no bus.
    EXPECT_TRUE(o.storeUrl.empty());
    EXPECT_TRUE(o.busUrl.empty());
    server::ServerOptions many;
    ASSERT_TRUE(server::parseServerOptions(
        {"--store", "postgresql://qv@db:5432/gra", "--bus=redis://:x@redis:6379/2"}, many, error)) << error;
    EXPECT_EQ(many.storeUrl, "postgresql://qv@db:5432/gra");
    EXPECT_EQ(many.busUrl, "redis://:x@redis:6379/2");
}

TEST(ServerOptions, ThreadsAndLimitsInTheirUnits) {
    server::ServerOptions o;
    std::string error;
    ASSERT_TRUE(server::parseServerOptions({"--io-threads", "4", "--max-connections=500", "--max-connections-per-address",
                                            "0", "--idle-seconds", "90", "--max-send-queue-mb", "64",
                                            "--upload-quota-address-mb", "30", "--upload-quota-profile-mb=10",
                                            "--data-quota-mb", "2048"},
                                           o, error))
        << error;
    EXPECT_EQ(server::ioThreadsFor(o), 4);
    EXPECT_EQ(o.limits.maxConnections, 500u);
    // Zero is accepted for the per-address limit, while --max-connections refuses it in the last
    // test.
    EXPECT_EQ(o.limits.maxConnectionsPerAddress, 0u);
    EXPECT_EQ(o.limits.idleSeconds, 90.0);
    // Megabytes are decimal: 64 becomes 64 * 1,000,000 bytes, not 64 * 1,048,576 = 67,108,864. The
    // upload and data quotas below scale the same way.
    EXPECT_EQ(o.limits.maxQueuedBytesTotal, 64'000'000u);
    EXPECT_EQ(o.files.uploadBytesPerHourPerAddress, 30'000'000u);
    EXPECT_EQ(o.files.uploadBytesPerHourPerProfile, 10'000'000u);
    EXPECT_EQ(o.files.maxStoredBytes, 2'048'000'000u);
    // Without the switch, one thread per core.
    server::ServerOptions plain;
    ASSERT_TRUE(server::parseServerOptions({}, plain, error));
    // The core count differs between machines, so only the lower bound can be checked.
    EXPECT_GE(server::ioThreadsFor(plain), 1);
}

TEST(ServerOptions, RefusesWhatItCannotUse) {
    // Each row is a whole command line that must fail by itself: a value missing, empty, out of
    // range, fractional or with trailing characters, a certificate or key without its partner, an
    // unknown switch, or a store or bus address of an unsupported form.
    const std::vector<std::vector<std::string>> bad = {
        {"--port"}, {"--port", "70000"}, {"--port", "-1"}, {"--port", "12x"}, {"--cert", "c.pem"},
        {"--key", "k.pem"}, {"--bogus"}, {"--data="}, {"--store", "mysql://db/gra"}, {"--store", "serwer.db"},
        {"--bus", "http://redis:6379"}, {"--bus"}, {"--io-threads", "0"}, {"--io-threads", "65"},
        {"--max-connections", "0"}, {"--idle-seconds", "1"}, {"--max-send-queue-mb", "-5"},
        {"--data-quota-mb", "1.5"}, {"--upload-quota-address-mb"},
    };
    for (const auto& args : bad) {
        // Fresh options and a fresh error for each row, so a message left by an earlier row cannot
        // satisfy the check that this refusal explains itself.
        server::ServerOptions o;
        std::string error;
        EXPECT_FALSE(server::parseServerOptions(args, o, error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
