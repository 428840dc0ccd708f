// The LAN test's switch: hosting for two to four players, joining the first listed room, a typed
// address, or the run of a room through the game server, each also as the departure case; anything
// else is refused.
#include <gtest/gtest.h>

#include <string>

#include "tools/autotest/lan_test.h"

namespace {

// Each row of a table goes through game::parseLanTestArg into its own LanTestState, which is then
// compared with the row field by field. A refused argument only has to return false and leave
// active at zero, so the loop skips the other checks for it. An accepted one is checked for its
// role, player count, flags and time limit, and for the address only when one was typed.
TEST(LanTest, TheSwitchNamesHostingJoiningOrATypedAddress) {
    struct Case {
        const char* arg;
        bool accepted;
        bool hosting;
        int players;
        bool typed;
        std::uint16_t port;
        bool relay = false;
        bool departure = false;
    };
    const Case cases[] = {
        {"zaloz:2", true, true, 2, false, 0},
        {"zaloz:4", true, true, 4, false, 0},
        {"zaloz:1", false, false, 0, false, 0},
        {"zaloz:5", false, false, 0, false, 0},
        {"zaloz", false, false, 0, false, 0},
        {"dolacz", true, false, 2, false, 0},
        {"dolacz:127.0.0.1", true, false, 2, true, 47820},
        {"dolacz:127.0.0.1:47999", true, false, 2, true, 47999},
        {"dolacz:127.0.0.300", false, false, 0, false, 0},
        {"zaloz:3,odejscie", true, true, 3, false, 0, false, true},
        {"dolacz,odejscie", true, false, 2, false, 0, false, true},
        {"dolacz:127.0.0.1:47999,odejscie", true, false, 2, true, 47999, false, true},
        {",odejscie", false, false, 0, false, 0},
        {"dolacz,odejdz", false, false, 0, false, 0},
        {"przekaznik", true, false, 2, false, 0, true},
        {"przekaznik:2", false, false, 0, false, 0},
        {"graj", false, false, 0, false, 0},
    };
    for (const Case& c : cases) {
        // A new state for each row keeps flags set by an earlier argument from making a later one
        // pass.
        game::LanTestState t;
        EXPECT_EQ(game::parseLanTestArg(c.arg, t), c.accepted) << c.arg;
        EXPECT_EQ(t.active != 0, c.accepted) << c.arg;
        if (!c.accepted) continue;
        EXPECT_EQ(t.hosting != 0, c.hosting) << c.arg;
        EXPECT_EQ(t.players, c.players) << c.arg;
        EXPECT_EQ(t.typedAddressGiven != 0, c.typed) << c.arg;
        EXPECT_EQ(t.relay != 0, c.relay) << c.arg;
        EXPECT_EQ(t.departureCase != 0, c.departure) << c.arg;
        if (c.typed) {
            EXPECT_EQ(t.typedAddress.ip, 0x7F000001u) << c.arg;
            EXPECT_EQ(t.typedAddress.port, c.port) << c.arg;
        }
        EXPECT_EQ(t.targetStep, 7200u) << "two minutes of game time";
    }
}

}  // namespace
