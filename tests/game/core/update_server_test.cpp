// Where the updater sends its requests: the game server's host on the HTTPS port, unless the
// environment names another "https://" address.
#include <gtest/gtest.h>

#include <cstdlib>

#include "game/core/update_server.h"

namespace {

TEST(UpdateServer, TheGameServersHostOnTheHttpsPortOrTheNamedAddress) {
    unsetenv(game::kUpdateServerVariable);
    EXPECT_EQ(game::updateServerUrl("wss://serwer.quorranvesk.example/siec"), "https://serwer.quorranvesk.example");
    EXPECT_EQ(game::updateServerUrl("ws://127.0.0.1:7000/siec"), "https://127.0.0.1");
    EXPECT_EQ(game::updateServerUrl("127.0.0.1:7000"), "https://127.0.0.1");
    EXPECT_EQ(game::updateServerUrl("[::1]:7000"), "https://[::1]");
    EXPECT_EQ(game::updateServerUrl(""), "");

    setenv(game::kUpdateServerVariable, "https://127.0.0.1:8443/", 1);
    EXPECT_EQ(game::updateServerUrl("127.0.0.1:7000"), "https://127.0.0.1:8443");
    // Only an address over HTTPS replaces it.
    setenv(game::kUpdateServerVariable, "http://127.0.0.1:8080", 1);
    EXPECT_EQ(game::updateServerUrl("127.0.0.1:7000"), "https://127.0.0.1");
    unsetenv(game::kUpdateServerVariable);
}

}  // namespace
