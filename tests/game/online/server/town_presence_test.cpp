// The other players in the shared town: how far behind the lists they are shown, the snap over a
// portal jump, the idle blend, the cap of 40, the cleaning of what the server reports, and the
// own reports going to the server at most every 0.05 s and once more on leaving.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/wire/message_types.h"
#include "game/core/game.h"
#include "game/online/server/town_presence.h"
#include "support/online_harness.h"

namespace {

using game::OnlineTownPlayer;
using game::TownPresence;

OnlineTownPlayer entry(std::uint32_t id, float x, float y, std::uint8_t flags = 0) {
    OnlineTownPlayer p;
    p.id = id;
    p.name = "Gracz" + std::to_string(id);
    p.x = x;
    p.y = y;
    p.flags = flags;
    return p;
}

// Lists every interval seconds, with frames of dt between them, for the time given.
void feed(TownPresence& town, float interval, float seconds, const std::vector<OnlineTownPlayer>& list,
          float dt = 0.005f) {
    float untilNext = 0.0f;
    const long frames = std::lround(seconds / dt);
    for (long i = 0; i < frames; ++i) {
        town.clock += dt;
        if (untilNext <= 1e-5f) {
            game::mergeTownList(town, list, false);
            untilNext += interval;
        }
        untilNext -= dt;
        game::advanceTownPlayers(town, dt);
    }
}

TEST(TownPresence, TheDelayFollowsTheListRateWithinItsBounds) {
    struct Case {
        float interval;
        float delay;
    };
    // Every 0.1 s settles at 0.18 s; 0.5 s reaches the cap; bursts count as 0.02 s and the
    // delay keeps its floor.
    const Case cases[] = {{0.1f, 0.18f}, {0.5f, 0.5f}, {1.5f, 0.5f}, {0.01f, 0.1f}};
    for (const Case& c : cases) {
        TownPresence town;
        feed(town, c.interval, 120.0f * c.interval + 1.0f, {entry(1, 0.0f, 0.0f)});
        EXPECT_NEAR(game::townRenderDelay(town), c.delay, 0.002f) << c.interval;
    }
    TownPresence bursts;
    feed(bursts, 0.005f, 2.0f, {entry(1, 0.0f, 0.0f)});  // faster than the frames: one list a frame
    EXPECT_NEAR(bursts.averageInterval, 0.02f, 0.001f);
}

TEST(TownPresence, APortalJumpAppearsAtTheNewPlaceOnceTheMidpointIsPassed) {
    TownPresence town;  // delay 0.18 s with the starting interval of 0.1 s
    game::mergeTownList(town, {entry(1, 0.0f, 0.0f, game::kTownFlagMoving)}, false);
    town.clock = 0.1f;
    game::mergeTownList(town, {entry(1, 30.0f, 0.0f, game::kTownFlagMoving)}, false);
    const float delay = game::townRenderDelay(town);
    ASSERT_NEAR(delay, 0.18f, 1e-5f);
    const float dt = 0.01f;
    // Render times before the midpoint (0.05 s) keep the old place, after it the new one, at once.
    for (float f : {0.0f, 0.03f, 0.045f}) {
        town.clock = f + delay;
        game::advanceTownPlayers(town, dt);
        EXPECT_LT(town.players[0].position.x, 0.01f) << f;
    }
    town.clock = 0.055f + delay;
    game::advanceTownPlayers(town, dt);
    EXPECT_FLOAT_EQ(town.players[0].position.x, 30.0f);
}

TEST(TownPresence, WalkingBetweenSamplesIsSmoothAndStandingStillIdles) {
    TownPresence town;
    std::vector<OnlineTownPlayer> list{entry(1, 0.0f, 0.0f, game::kTownFlagMoving)};
    float x = 0.0f;
    float lastShown = 0.0f;
    float biggestStep = 0.0f;
    for (int i = 0; i < 100; ++i) {  // 5 m/s for 10 s, lists every 0.1 s, frames every 0.02 s
        x += 0.5f;
        list[0].x = x;
        feed(town, 0.1f, 0.1f, list, 0.02f);
        biggestStep = std::max(biggestStep, town.players[0].position.x - lastShown);
        lastShown = town.players[0].position.x;
    }
    const game::TownPlayer& walker = town.players[0];
    EXPECT_LT(biggestStep, 0.6f);  // no jumps from sample to sample
    EXPECT_NEAR(walker.position.x, x - 5.0f * game::townRenderDelay(town), 0.5f);
    EXPECT_GT(walker.walkBlend, 0.95f);
    EXPECT_NEAR(walker.speed, 5.0f, 0.5f);

    list[0].flags = 0;  // he stops where he is
    feed(town, 0.1f, 3.0f, list, 0.02f);
    EXPECT_LT(town.players[0].walkBlend, 0.01f);
    EXPECT_NEAR(town.players[0].position.x, x, 0.01f);
}

TEST(TownPresence, ReportsAreCleanedAndHeroesAboveThreeDrawAsThree) {
    TownPresence town;
    OnlineTownPlayer odd = entry(5, 1.0f, 2.0f);
    odd.hero = 7;
    odd.name = "Ko\x01t%s\x7F";
    odd.look = {12, 3, 255, 0, 0, 0, 100, static_cast<std::uint8_t>(-4)};  // sliders 3..5 missing
    OnlineTownPlayer mine = entry(6, 0.0f, 0.0f);
    mine.inMySession = true;
    game::mergeTownList(town, {odd, mine}, true);  // own session's players are heroes on the field
    ASSERT_EQ(town.players.size(), 1u);
    const game::TownPlayer& p = town.players[0];
    EXPECT_EQ(p.hero, 3);
    EXPECT_EQ(p.name, "Kot%s");
    EXPECT_EQ(p.look.colour[0], 0);  // out of the channel's range
    EXPECT_EQ(p.look.colour[1], 3);
    EXPECT_EQ(p.look.colour[2], 255);  // the custom colour stays
    EXPECT_EQ(p.look.slider[0], 10);
    EXPECT_EQ(p.look.slider[1], -4);
    EXPECT_EQ(p.look.slider[2], 0);
    EXPECT_EQ(p.pose.size(), 48u);

    game::mergeTownList(town, {odd, mine}, false);  // out of the session they are shown
    EXPECT_EQ(town.players.size(), 2u);
}

TEST(TownPresence, AFortyFirstPlayerWaitsUntilAnotherHasFadedOut) {
    TownPresence town;
    std::vector<OnlineTownPlayer> all;
    for (std::uint32_t id = 1; id <= 41; ++id) all.push_back(entry(id, float(id), 0.0f));
    feed(town, 0.1f, 0.5f, all);
    ASSERT_EQ(town.players.size(), 40u);
    EXPECT_EQ(town.players.back().id, 40u);

    const std::vector<OnlineTownPlayer> withoutFirst(all.begin() + 1, all.end());
    feed(town, 0.1f, 0.2f, withoutFirst);  // player 1 fades, still holding his place
    EXPECT_EQ(town.players.front().id, 1u);
    EXPECT_EQ(town.players.size(), 40u);
    feed(town, 0.1f, 0.5f, withoutFirst);
    EXPECT_EQ(town.players.front().id, 2u);
    EXPECT_EQ(town.players.back().id, 41u);
    EXPECT_EQ(town.players.size(), 40u);
}

class TownReports : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(testsupport::logInClient(server, g.online)); }

    void frames(int count, float dt = 0.01f) {
        for (int i = 0; i < count; ++i) {
            g.online.tick(dt);
            g.syncTownPlayers(dt);
            server.poll();
        }
    }
    std::vector<testsupport::ReceivedMessage> reports() const {
        return server.ofType(engine::wire::type(engine::wire::ClientMessage::TownPosition));
    }

    testsupport::FakeGameServer server{testsupport::ServerTransport::Plain};
    game::Game g;
};

TEST_F(TownReports, AtMostOneEveryFiftiethOfASecondInTownAndOneMoreOnLeaving) {
    frames(20);
    EXPECT_TRUE(reports().empty());  // on the title screen nobody is told anything

    g.screen = game::Screen::InRun;
    g.sim.world.inTown = true;
    game::HeroState& hero = g.sim.heroes[0];
    hero.joined = true;
    hero.heroClass = 2;
    hero.position = {1.5f, -2.25f};
    hero.velocity = {3.0f, 0.0f};
    hero.grounded = false;
    frames(100);  // one second
    const auto inTown = reports();
    EXPECT_GE(inTown.size(), 16u);
    EXPECT_LE(inTown.size(), 21u);
    const std::vector<std::uint8_t>& first = inTown.front().payload;
    ASSERT_EQ(first.size(), 3u + 12u + 6u);
    EXPECT_EQ(first[0], 1);   // in town
    EXPECT_EQ(first[1], 2);   // hero class
    EXPECT_EQ(first[2], 12);  // look bytes
    EXPECT_EQ(std::int16_t(first[15] | first[16] << 8), 150);
    EXPECT_EQ(std::int16_t(first[17] | first[18] << 8), -225);
    EXPECT_EQ(first[20], game::kTownFlagMoving | game::kTownFlagAirborne);

    g.sim.world.inTown = false;  // through the portal to a stage
    frames(50);
    const auto after = reports();
    ASSERT_EQ(after.size(), inTown.size() + 1);
    EXPECT_EQ(after.back().payload, std::vector<std::uint8_t>{0});
}

TEST_F(TownReports, TheServersListIsShownAndForgottenWhenItGrowsOld) {
    g.screen = game::Screen::InRun;
    g.sim.world.inTown = true;
    g.sim.heroes[0].joined = true;
    frames(2);
    const auto list = testsupport::Payload()
                          .u8(1)
                          .u32(9)
                          .str("Kuba")
                          .u8(1)
                          .u8(0)
                          .i16(500)
                          .i16(-300)
                          .u8(64)
                          .u8(0)
                          .u8(0);
    server.sendMessage(engine::wire::type(engine::wire::ServerMessage::TownPlayers), list);
    frames(60);
    ASSERT_EQ(g.townPresence.players.size(), 1u);
    EXPECT_EQ(g.townPlayerNames(), " Kuba");
    EXPECT_NEAR(g.townPresence.players[0].position.x, 5.0f, 1e-4f);
    EXPECT_NEAR(g.townPresence.players[0].position.y, -3.0f, 1e-4f);
    EXPECT_GT(g.townPresence.players[0].fade, 0.99f);

    frames(260);  // no list for more than 3 s
    EXPECT_TRUE(g.townPresence.players.empty());
    EXPECT_EQ(g.townPlayerNames(), "");
}

}  // namespace
