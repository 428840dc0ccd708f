// The flying ship: where it waits, boarding and leaving, its speeds and their limits, climbing to
// its ceiling and its floor over the sea, the town's range, what a network game does with it, the
// pilot's camera and the build mode, the drawn pose between two steps, the angle wrap that must
// end on any yaw, and a flight that every run repeats to the bit.
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include "engine/math/det_math.h"
#include "game/core/game.h"
#include "game/town/island/island.h"
#include "game/town/island/island_place.h"
#include "game/town/town_helpers.h"
#include "support/island_town.h"
#include "support/language_scope.h"
#include "support/progress_save_switch.h"
#include "support/temp_folders.h"

namespace {

using game::CommandButton;
using game::Game;
using game::InputCommand;
using game::ShipState;

// One step lasts a sixtieth of a second, so the loops of 300, 600 and 1200 steps below stand for
// 5, 10 and 20 seconds of flight.
constexpr float kDt = 1.0f / 60.0f;
constexpr float kPi = 3.14159265f;

float length(glm::vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// Everything but the press keeps its default. The same command boards when nobody flies and asks
// to leave when the hero is aboard.
InputCommand use() {
    InputCommand c;
    c.set(CommandButton::Use, true);
    return c;
}

// Forward along the aim: the stick's y at 1 flies along (sin a, -cos a).
InputCommand fly(float aim, bool up = false, bool down = false) {
    InputCommand c;
    c.aimAngle = aim;
    c.moveY = 1.0f;
    c.set(CommandButton::JumpHeld, up);
    c.set(CommandButton::SlideHeld, down);
    return c;
}

// The aim that flies toward a direction d.
float aimAlong(glm::vec2 d) { return engine::detAtan2(d.x, -d.y); }

class Ship : public ::testing::Test {
protected:
    void SetUp() override {
        g = std::make_unique<Game>();
        testsupport::startIslandTown(*g, 77);
        g->island.loaded = true;
        // Entry 0 is the ship itself: at zero no ship is ever placed. Entry 1 is the engine level
        // that sets its top speed.
        g->sim.islandRun.upgradesInEffect[0] = 1;
        const glm::vec2 pier = game::shipHomePosition();
        // Two metres from the pier is inside the 4 m boarding reach, so board() works at once
        // without any walking.
        testsupport::placeHero(*g, pier + glm::vec2(2.0f, 0.0f), g->groundHeight(pier));
    }
    // One step of hero 0's ship control; true while he is aboard.
    bool step(const InputCommand& c) { return g->updateShip(0, c, kDt); }
    // The first step of a fresh town both places the ship and handles the press, so no empty step
    // is needed before this. A fatal assertion here ends only this helper; the calling test runs
    // on with the failure recorded.
    void board() {
        ASSERT_TRUE(step(use()));
        ASSERT_EQ(g->sim.islandRun.ship.pilot, 0);
    }

    // Members are built in this order and destroyed in reverse, so the folder, the save switch and
    // the language are in place before SetUp makes the game and outlast it.
    testsupport::TempPreferenceFolder prefs;
    testsupport::ProgressSaveSwitch saving{false};
    testsupport::PolishScope polish;  // the texts as written
    std::unique_ptr<Game> g;
};

TEST_F(Ship, WaitsAtThePierAndOnePressBoardsWithoutLeaving) {
    EXPECT_FALSE(step(InputCommand{}));
    // A reference, so the checks after boarding read the live ship and not the state it had while
    // waiting.
    const ShipState& ship = g->sim.islandRun.ship;
    ASSERT_TRUE(ship.spawned);
    EXPECT_LT(length(ship.position - game::shipHomePosition()), 1e-4f);
    EXPECT_NEAR(ship.height, g->groundHeight(game::shipHomePosition()) + 1.6f, 1e-4f);
    EXPECT_FLOAT_EQ(ship.yaw, game::shipHomeYaw());
    EXPECT_EQ(ship.pilot, -1);

    board();
    const game::HeroState& hero = g->sim.heroes[0];
    EXPECT_EQ(hero.position, ship.position) << "carried on the deck";
    EXPECT_NEAR(hero.height, ship.height + 0.32f, 1e-5f);
    // Being aboard is kept in the ship's pilot field, so it holds on a step without any press.
    EXPECT_TRUE(step(InputCommand{})) << "still aboard";
    EXPECT_FLOAT_EQ(g->shipCameraPullback(0), 6.0f);
    EXPECT_FLOAT_EQ(g->shipCameraPullback(1), 0.0f);
    EXPECT_FALSE(g->canUseBuildMode()) << "the pilot does not build";
}

TEST_F(Ship, BoardingNeedsTheHeroCloseAndFreeToMove) {
    struct Case {
        const char* what;
        glm::vec2 offset;
        float lift;
        bool down;
        bool boards;
    };
    // The reach includes 4 m and ends before 4.1 m. The third hero is only 1 m off sideways, so
    // his 4.5 m height difference alone refuses him; the fourth stands well placed, so being down
    // alone does.
    for (const Case c : {Case{"4 m away", {4.0f, 0.0f}, 0.0f, false, true},
                         Case{"4.1 m away", {4.1f, 0.0f}, 0.0f, false, false},
                         Case{"far below", {1.0f, 0.0f}, -4.5f, false, false},
                         Case{"downed", {1.0f, 0.0f}, 0.0f, true, false}}) {
        SCOPED_TRACE(c.what);
        // The first case leaves hero 0 as the pilot. A fresh state removes him, so that each case
        // starts with an empty ship at home.
        g->sim.islandRun.ship = ShipState{};
        // This empty step places the ship; until then it has no position from which the hero's
        // offset could be measured.
        step(InputCommand{});
        const ShipState& ship = g->sim.islandRun.ship;
        testsupport::placeHero(*g, ship.position + c.offset, ship.height + c.lift);
        g->sim.heroes[0].down = c.down;
        EXPECT_EQ(step(use()), c.boards);
        EXPECT_EQ(ship.pilot, c.boards ? 0 : -1);
        g->sim.heroes[0].down = false;
    }
}

TEST_F(Ship, ReachesTheEngineSpeedWithinItsAccelerationLimits) {
    for (const std::uint8_t engine : {std::uint8_t{0}, std::uint8_t{1}, std::uint8_t{2}}) {
        SCOPED_TRACE(static_cast<int>(engine));
        // The fresh state also takes the hero off the ship and brings it home at rest, so each
        // engine starts from zero speed.
        g->sim.islandRun.ship = ShipState{};
        g->sim.islandRun.upgradesInEffect[1] = engine;
        testsupport::placeHero(*g, game::shipHomePosition() + glm::vec2(2.0f, 0.0f), 0.0f);
        board();
        // The island direction points from the town outward, so its negative flies away from the
        // range limit, which would otherwise cut the speed.
        const float aim = aimAlong(-game::islandDirection());  // toward the town
        glm::vec2 before = g->sim.islandRun.ship.velocity;
        for (int i = 0; i < 300; ++i) {
            step(fly(aim, true));
            // At 14 m/s² a step may add about 0.233 m/s, so even 30 m/s is reachable in 129 steps
            // of the 300. The velocity is horizontal; the climb held here is kept apart in
            // climbSpeed.
            EXPECT_LE(length(g->sim.islandRun.ship.velocity - before), 14.0f * kDt + 1e-4f);
            before = g->sim.islandRun.ship.velocity;
        }
        const float wanted = engine == 0 ? 12.0f : engine == 1 ? 20.0f : 30.0f;
        EXPECT_NEAR(length(g->sim.islandRun.ship.velocity), wanted, 1e-3f);
        for (int i = 0; i < 60; ++i) {
            step(InputCommand{});
            // Letting go of the stick brakes by at most 0.15 m/s a step. A second takes off 9 m/s
            // at most, so the check after the loop asks only for a lower speed, not for a
            // standstill.
            EXPECT_LE(length(g->sim.islandRun.ship.velocity - before), 9.0f * kDt + 1e-4f) << "braking";
            before = g->sim.islandRun.ship.velocity;
        }
        EXPECT_LT(length(g->sim.islandRun.ship.velocity), wanted);
    }
}

TEST_F(Ship, ClimbsToItsCeilingAndNeverSinksBelowTheSeaFloor) {
    board();
    for (int i = 0; i < 600; ++i) step(fly(0.0f, true) /* stick forward too */);
    EXPECT_FLOAT_EQ(g->sim.islandRun.ship.height, 48.0f);
    // The ceiling must take away the upward speed as well as hold the height.
    EXPECT_LE(g->sim.islandRun.ship.climbSpeed, 0.0f);

    // Out over the sea beyond the island, sinking all the way.
    const glm::vec2 sea = game::islandCentre() + 60.0f * game::islandSideDirection();
    // Ship and hero are moved together, because a pilot found away from his ship is dropped and
    // the ship goes home.
    g->sim.islandRun.ship.position = sea;
    g->sim.heroes[0].position = sea;
    // From 48 m down to -4.9 m is 52.9 m, so 20 seconds suffice if the ship sinks at 2.7 m/s or
    // faster on average.
    for (int i = 0; i < 1200; ++i) step(fly(0.0f, false, true));
    const float ground = g->groundHeight(g->sim.islandRun.ship.position);
    // The stick was forward all the way, so the ground is read where the flight ended. Over land
    // or shallows the ground would hold the ship higher, and the next check would say nothing
    // about the sea.
    ASSERT_LT(ground, -6.0f) << "over open sea";
    EXPECT_NEAR(g->sim.islandRun.ship.height, -4.9f, 1e-4f);
}

TEST_F(Ship, KeepsWithinTheTownsRangeAndSlidesAlongIt) {
    board();
    const glm::vec2 out = game::islandDirection();
    // One metre inside the 230 m circle around the town's origin, so the limit is met early in the
    // flight.
    g->sim.islandRun.ship.position = 229.0f * out;
    g->sim.heroes[0].position = g->sim.islandRun.ship.position;
    g->sim.islandRun.ship.height = 30.0f;
    // Outward and a little sideways: the outward part goes, the sideways part stays.
    const float aim = aimAlong(out + 0.3f * game::islandSideDirection());
    for (int i = 0; i < 240; ++i) {
        step(fly(aim));
        EXPECT_LE(length(g->sim.islandRun.ship.position), 230.0f + 1e-3f);
    }
    EXPECT_NEAR(length(g->sim.islandRun.ship.position), 230.0f, 1e-3f);
    const glm::vec2 v = g->sim.islandRun.ship.velocity;
    // The position is 230 m long by the check above, so this division gives the unit outward
    // normal, and its dot product with the velocity is the outward speed.
    const glm::vec2 n = g->sim.islandRun.ship.position / 230.0f;
    EXPECT_LT(n.x * v.x + n.y * v.y, 1e-3f) << "nothing outward";
    // A ship stopped dead at the limit would pass the outward check too; this one tells sliding
    // from standing.
    EXPECT_GT(length(v), 1.0f) << "slides along the circle";
}

TEST_F(Ship, LeavesOnlyLowOverLand) {
    board();
    game::HeroState& hero = g->sim.heroes[0];
    ShipState& ship = g->sim.islandRun.ship;
    const glm::vec2 land = game::islandCentre() + glm::vec2(18.0f, 18.0f);
    const float ground = g->groundHeight(land);
    ship.position = ship.prevPosition = land;
    hero.position = hero.prevPosition = land;  // carried there aboard

    ship.height = ground + 10.0f;
    // Emptied first, so the text found below can only come from this press.
    g->frameState.noticeText.clear();
    EXPECT_TRUE(step(use()));
    EXPECT_EQ(ship.pilot, 0) << "10 m up: still aboard";
    EXPECT_EQ(g->frameState.noticeText, "Zniż lot nad lądem, żeby wysiąść");

    ship.height = ground + 5.0f;
    // The step that lets him off still counts as aboard and returns true; the next one returns
    // false.
    EXPECT_TRUE(step(use()));
    EXPECT_EQ(ship.pilot, -1);
    // Leaving also lowers the ship from 5 m to its waiting height of 1.6 m in the same step.
    EXPECT_NEAR(ship.height, g->groundHeight(ship.position) + 1.6f, 1e-4f) << "parked";
    EXPECT_NEAR(length(hero.position - ship.position), 2.4f, 1e-3f);
    // The hero stands 2.4 m to the side, so his height comes from the ground under him, not under
    // the ship.
    EXPECT_NEAR(hero.height, g->groundHeight(hero.position), 1e-5f);
    EXPECT_TRUE(hero.grounded);
    EXPECT_FALSE(step(InputCommand{}));
    EXPECT_FLOAT_EQ(g->shipCameraPullback(0), 0.0f);
}

TEST_F(Ship, APilotSeparatedFromTheShipSendsItHome) {
    board();
    // Two seconds of flight take the ship off the pier; without them the last check could pass
    // with a ship that never moved.
    for (int i = 0; i < 120; ++i) step(fly(aimAlong(-game::islandDirection())));
    g->sim.heroes[0].position += glm::vec2(10.0f, 0.0f);  // carried away by a teleport
    // Going home takes two steps: this one drops the pilot and unplaces the ship, and the next
    // places it at the pier.
    EXPECT_FALSE(step(InputCommand{}));
    EXPECT_EQ(g->sim.islandRun.ship.pilot, -1);
    EXPECT_FALSE(g->sim.islandRun.ship.spawned);
    step(InputCommand{});
    EXPECT_LT(length(g->sim.islandRun.ship.position - game::shipHomePosition()), 1e-4f);
}

TEST_F(Ship, NetworkGamesAndUnboughtShipsHaveNone) {
    board();
    g->netSession.netMode = game::NetMode::Host;
    EXPECT_FALSE(step(InputCommand{}));
    EXPECT_EQ(g->sim.islandRun.ship.pilot, -1) << "the pilot is dropped";
    g->sim.islandRun.ship = ShipState{};
    EXPECT_FALSE(step(use()));
    EXPECT_FALSE(g->sim.islandRun.ship.spawned) << "never placed";
    // Back to a game without a network, so that the refusal below comes from the missing upgrade
    // alone.
    g->netSession.netMode = game::NetMode::None;

    g->sim.islandRun.upgradesInEffect[0] = 0;
    EXPECT_FALSE(step(use()));
    EXPECT_FALSE(g->sim.islandRun.ship.spawned);
}

TEST_F(Ship, AFlightRepeatsToTheBit) {
    const auto flight = [](Game& game) {
        game.updateShip(0, use(), kDt);
        for (int i = 0; i < 900; ++i) {
            // The division is between integers, so the aim holds for 90 steps and then jumps by
            // 0.37 rad. It ends at 9 * 0.37 = 3.33, past the half turn, so the yaw wrap is flown
            // as well.
            const float aim = 0.37f * static_cast<float>(i / 90);
            // Of every 200 steps, 0 to 79 climb, 80 to 150 do neither and 151 to 199 sink. Against
            // the 90-step turns this mixes climbing, sinking and turning differently each time.
            game.updateShip(0, fly(aim, i % 200 < 80, i % 200 > 150), kDt);
        }
        return game.sim.islandRun.ship;
    };
    const ShipState a = flight(*g);
    auto other = std::make_unique<Game>();
    testsupport::startIslandTown(*other, 77);
    other->island.loaded = true;
    other->sim.islandRun.upgradesInEffect[0] = 1;
    testsupport::placeHero(*other, game::shipHomePosition() + glm::vec2(2.0f, 0.0f),
                           other->groundHeight(game::shipHomePosition()));
    const ShipState b = flight(*other);
    // Comparing bytes catches a difference in the last bit and even 0 against -0. The fields are
    // taken one by one, since padding in the whole struct could differ without meaning.
    EXPECT_EQ(std::memcmp(&a.position, &b.position, sizeof a.position), 0);
    EXPECT_EQ(std::memcmp(&a.velocity, &b.velocity, sizeof a.velocity), 0);
    EXPECT_EQ(std::memcmp(&a.height, &b.height, sizeof a.height), 0);
    EXPECT_EQ(std::memcmp(&a.yaw, &b.yaw, sizeof a.yaw), 0);
    EXPECT_EQ(std::memcmp(&a.roll, &b.roll, sizeof a.roll), 0);
    // Still piloted at the end: two ships that never left the pier would match just as well.
    EXPECT_EQ(a.pilot, 0);
}

TEST(ShipAngles, WrapEndsOnAnyYawAndKeepsOrdinaryOnes) {
    EXPECT_FLOAT_EQ(game::wrapAngle(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(game::wrapAngle(-3.0f), -3.0f);
    EXPECT_NEAR(game::wrapAngle(3.5f), 3.5f - 2.0f * kPi, 1e-6f);
    EXPECT_NEAR(game::wrapAngle(-7.0f), -7.0f + 2.0f * kPi, 1e-5f);
    // Near 1e30 adjacent floats lie far more than a turn apart, so subtracting 2 pi changes
    // nothing and a loop doing so would never end. Infinity and NaN cannot be brought into range
    // by subtraction either.
    for (const float huge : {1e30f, -1e30f, 3.4e38f, std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        const float w = game::wrapAngle(huge);
        // A NaN result fails both comparisons, so it is caught here too. Only the range matters,
        // not which angle comes out.
        EXPECT_TRUE(w >= -kPi - 1e-5f && w <= kPi + 1e-5f) << huge << " -> " << w;
    }
}

TEST(ShipPose, DrawnBetweenTheStepsTurningTheShorterWay) {
    ShipState s;
    s.prevPosition = {1.0f, 2.0f};
    s.position = {3.0f, 6.0f};
    s.prevHeight = 4.0f;
    s.height = 8.0f;
    s.prevYaw = 3.0f;
    s.yaw = -3.0f;  // 0.28 rad on across the half turn, not 6 rad back
    const game::ShipPose a = game::shipPoseAt(s, 0.0f);
    EXPECT_EQ(a.position, s.prevPosition);
    EXPECT_FLOAT_EQ(a.height, 4.0f);
    EXPECT_FLOAT_EQ(a.yaw, 3.0f);
    const game::ShipPose b = game::shipPoseAt(s, 1.0f);
    EXPECT_EQ(b.position, s.position);
    EXPECT_FLOAT_EQ(b.height, 8.0f);
    // The yaw ends at 3.283, the same heading as -3 but not wrapped back.
    EXPECT_NEAR(b.yaw, 3.0f + (2.0f * kPi - 6.0f), 1e-5f);
    const game::ShipPose half = game::shipPoseAt(s, 0.5f);
    // A plain blend of 3 and -3 would give 0, facing the opposite way; the right answer is about
    // 3.14.
    EXPECT_GT(half.yaw, 3.0f) << "through pi, the shorter way";
}

}  // namespace
