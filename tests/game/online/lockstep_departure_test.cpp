// A player who leaves a co-op run never holds the others. Three game objects play one run over a
// faulty loopback network; the third (a client) goes at a moment when the party waits for every
// hero (before a level-up window, with his card still to pick, while the others fall through the
// clouds, at the teleporter, while the others lie down without a life), and the two who stay play
// on from the step at which he left: their game time and their stages go on, and they agree.
// His hero, standing, travels with the party; fallen without a life, it stays down where it fell
// through every travel after he left (the town reached by the teleporter or through its portal,
// and the clouds on to the next stage).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "game/core/game.h"
#include "game/core/stage_flow.h"
#include "game/core/step_commands.h"
#include "game/online/online_helpers.h"
#include "support/net_peers.h"

namespace {

using testsupport::Carrier;
using testsupport::NetFaults;
using testsupport::NetPeers;

constexpr int kLeaver = 2;                    // the peer that leaves: a client
constexpr std::uint32_t kSceneStep = 240;     // the step at which the scene is set on every peer
constexpr std::uint32_t kLeaveStep = 300;     // the earliest step at which he leaves
constexpr std::uint32_t kLaterWindow = 900;   // a level-up window after he left
constexpr std::uint32_t kPlayedAfter = 1500;  // steps the others play after he left

// TownArrival and PortalCrossing: once he is gone the teleporter opens under the others, who use
// it before its portal stands open (the town is entered at once) or through the open portal; then
// they jump into the clouds, as in CloudTravel.
enum class Moment { BeforeLevelUp, CardPending, CloudTravel, AtTeleporter, OthersDown, TownArrival, PortalCrossing };

struct DepartureCase {
    const char* name;
    Moment moment;
    bool fallen = false;  // his hero lies down without a life from the scene's step on
};

// Where his hero falls, from hero 0: on the first stage's ground, off the town's isle.
constexpr glm::vec2 kFallOnStage{-40.0f, 0.0f};
// In the town: on the isle, away from the row the party stands in.
constexpr glm::vec2 kFallInTown{0.0f, 8.0f};

// Every peer plays the same scene: its player's bot, its card picks, and what the test sets on
// the decided steps (the same on every peer, so the peers stay in step).
struct Scene {
    NetPeers peers;
    Moment moment;
    bool fallen;
    int leaverSlot = -1;
    // The leaver picks no card of a window that opens after the scene is set.
    bool leaverStopsPicking = false;
    bool pressUse = false;  // the players who stay press "use"
    std::vector<std::uint32_t> taken;

    Scene(const DepartureCase& c, const NetFaults& faults)
        : peers(3, Carrier::Udp, faults),
          moment(c.moment),
          fallen(c.fallen),
          leaverStopsPicking(c.moment == Moment::CardPending),
          taken(3, 0) {
        const Moment m = c.moment;
        const bool walk = m == Moment::BeforeLevelUp || m == Moment::CardPending || m == Moment::OthersDown;
        for (std::size_t i = 0; i < peers.games.size(); ++i) {
            game::Game& g = *peers.games[i];
            g.heroesInvulnerable = true;
            g.testHooks.botCommand = [this, &g, i, walk](int, game::InputCommand& c) {
                // Walking ahead while the aim turns: a small circle around the spot, never as
                // far as a stage gate.
                const std::uint32_t n = taken[i]++;
                c = game::InputCommand{};
                c.aimAngle = 0.05f * static_cast<float>(n % 126u) + 1.7f * static_cast<float>(i);
                if (walk) c.moveY = 1.0f;
                c.set(game::CommandButton::Use, pressUse && static_cast<int>(i) != kLeaver && usesNow(g));
                return true;
            };
            g.testHooks.lockstepStep = [this, &g] { setScene(g); };
        }
        // Every case but the cloud travel plays on the first stage, with a small crowd to fight
        // and no stage gate that could take the party to the town on the way.
        peers.onRunBegun = [m](int, game::Game& g) {
            if (m == Moment::CloudTravel) return;
            g.nextStage();
            g.sim.world.stageGates.clear();
            g.stressMode = true;
            g.stressEnemyCount = 40;
        };
        peers.beforeStep = [this](int peer, game::Game& g) {
            // The run's end counts on the clock of the drawn frames (the next run starts 10 s later).
            g.frameState.renderTime += testsupport::kPeerFrame;
            game::NetSession& s = g.netSession;
            const game::LevelUpOffers& offers = g.sim.levelUp.levelUpOffers[s.localSlot];
            if (peer == kLeaver && leaverStopsPicking && s.lockstepStep > kSceneStep) return;
            if (offers.open && !s.cardPickPending && offers.count > 0) game::handOverCardPick(g, s.localSlot, 0);
        };
    }

    bool stays(int slot) const { return slot != leaverSlot; }

    // Through the portal, the others use the teleporter only once its portal stands open.
    bool usesNow(const game::Game& g) const {
        return moment != Moment::PortalCrossing || g.sim.travel.portalTransition.open >= 1.0f;
    }

    // The teleporter stands all but charged in the middle of those who stay (and of his hero,
    // unless it lies where it fell): its exit portal opens a few steps later.
    void teleporterUnderTheParty(game::SimRun& sim) const {
        const glm::vec2 at = sim.heroes[0].position;
        sim.world.teleporterHidden = false;
        sim.world.revealTime = 0.0f;
        sim.world.teleporterPos = at;
        sim.world.teleporterState = static_cast<std::uint8_t>(game::TeleporterState::Charging);
        sim.world.teleporterCharge = 0.99f;
        sim.boss.bossId = 0;
        for (int p = 0; p < game::kHeroSlots; ++p) {
            game::HeroState& hero = sim.heroes[p];
            if (!hero.joined || (fallen && !stays(p))) continue;
            hero.position = at + glm::vec2(static_cast<float>(p) - 1.0f, 1.0f);
            hero.prevPosition = hero.position;
        }
    }

    // His hero lies down without a life away from hero 0 (kFallOnStage, or kFallInTown).
    void knockDownTheLeaver(game::SimRun& sim) const {
        game::HeroState& hero = sim.heroes[leaverSlot];
        hero.position = sim.heroes[0].position + (sim.world.inTown ? kFallInTown : kFallOnStage);
        hero.prevPosition = hero.position;
        hero.hp = 0.0f;
        hero.down = true;
        hero.downTime = 0.0f;
        hero.lives = 0;
    }

    // What the test does on a decided step, before it runs; every peer does it at the same step.
    void setScene(game::Game& g) {
        const std::uint32_t step = g.netSession.lockstepStep;
        game::SimRun& sim = g.sim;
        if (fallen && step == kSceneStep) knockDownTheLeaver(sim);
        switch (moment) {
            case Moment::BeforeLevelUp:
                if (step == kLaterWindow)
                    for (game::HeroState& hero : sim.heroes) hero.pendingLevelUps += hero.joined ? 1 : 0;
                break;
            case Moment::CardPending:
                if (step == kSceneStep)
                    for (game::HeroState& hero : sim.heroes) hero.pendingLevelUps += hero.joined ? 1 : 0;
                break;
            case Moment::AtTeleporter:
            case Moment::TownArrival:
            case Moment::PortalCrossing: {
                // At the teleporter before he goes, or once he is gone on the way to the town.
                const bool gone = leaverSlot >= 0 && sim.heroes[leaverSlot].departed;
                const bool dormant =
                    sim.world.teleporterState == static_cast<std::uint8_t>(game::TeleporterState::Dormant);
                const bool onTheWay = gone && dormant && !sim.world.inTown && sim.world.stage == 1;
                if (moment == Moment::AtTeleporter ? step == kSceneStep : onTheWay)
                    teleporterUnderTheParty(sim);
            }
                [[fallthrough]];
            case Moment::CloudTravel:
                // In the town the players who stay jump off its edge into the clouds.
                if (step >= kSceneStep && sim.world.inTown)
                    for (int p = 0; p < game::kHeroSlots; ++p) {
                        game::HeroState& hero = sim.heroes[p];
                        if (!hero.joined || !stays(p) || hero.cloudRise) continue;
                        hero.cloudRise = true;
                        hero.cloudTime = 0.0f;
                    }
                break;
            case Moment::OthersDown:
                if (step == kSceneStep)
                    for (int p = 0; p < game::kHeroSlots; ++p) {
                        game::HeroState& hero = sim.heroes[p];
                        if (!hero.joined || !stays(p)) continue;
                        hero.hp = 0.0f;
                        hero.down = true;
                        hero.downTime = 0.0f;
                        hero.lives = 0;
                    }
                break;
        }
    }

    bool runUntil(std::uint32_t step, int maxFrames) {
        for (int f = 0; f < maxFrames && peers.minStep() < step; ++f) peers.runFrame();
        return peers.minStep() >= step;
    }
};

// How far the world may move a body that lies still at one spot: out of its widest rock and out
// of its widest chasm, and back once more where a rock stands at a chasm's edge. A fallen hero who
// stays behind keeps his coordinates from world to world, and in the next one they may lie in a
// rock or a chasm; being carried along with the party moves him some 40 m.
float pushReach(const game::WorldState& world, float bodyRadius) {
    float rock = 0.0f;
    for (const game::PropCollider& c : world.propColliders) rock = std::max(rock, c.radius);
    float chasm = 0.0f;
    for (const game::Chasm& c : world.terrain.chasms) chasm = std::max(chasm, c.maxHalfWidth);
    constexpr float kChasmMargin = 1.0f;  // the clearance movers keep from a chasm's edge
    return 2.0f * (rock + bodyRadius) + 2.0f * (chasm + kChasmMargin);
}

std::string caseName(const ::testing::TestParamInfo<DepartureCase>& info) { return info.param.name; }

class PlayerLeaves : public ::testing::TestWithParam<DepartureCase> {};

TEST_P(PlayerLeaves, TheOthersPlayOnFromTheStepAtWhichHeLeft) {
    const Moment moment = GetParam().moment;
    const bool fallen = GetParam().fallen;
    Scene scene(GetParam(), NetFaults{.loss = 0.05, .duplicate = 0.03, .reorder = 0.05, .maxDelay = 2, .seed = 4242});
    NetPeers& peers = scene.peers;
    ASSERT_TRUE(peers.waitForRoom());
    scene.leaverSlot = peers.games[kLeaver]->netSession.localSlot;
    ASSERT_NE(scene.leaverSlot, 0);
    peers.host().startNetRun();
    ASSERT_TRUE(scene.runUntil(kSceneStep, 3000)) << "the run began on every peer";
    ASSERT_TRUE(scene.runUntil(kLeaveStep, 3000));

    game::Game& host = peers.host();
    game::Game& stayer = *peers.games[1];
    const int slot = scene.leaverSlot;
    game::Game& leaver = *peers.games[kLeaver];
    if (moment == Moment::BeforeLevelUp) {
        // He goes while no choice is open.
        for (int f = 0; f < 3000 && leaver.sim.simMode != game::SimMode::Running; ++f) peers.runFrame();
        ASSERT_EQ(leaver.sim.simMode, game::SimMode::Running);
    }
    if (moment == Moment::CardPending) {
        // The others have picked: the world stands still for his card alone.
        auto waitsForHim = [&] {
            const game::LevelUpOffers* offers = host.sim.levelUp.levelUpOffers;
            bool othersOpen = false;
            for (int p = 0; p < game::kHeroSlots; ++p) othersOpen = othersOpen || (p != slot && offers[p].open);
            return host.sim.simMode == game::SimMode::LevelUpChoice && offers[slot].open && !othersOpen;
        };
        for (int f = 0; f < 3000 && !waitsForHim(); ++f) peers.runFrame();
        ASSERT_TRUE(waitsForHim()) << "the party waits for his card";
    }
    if (moment == Moment::CloudTravel || moment == Moment::AtTeleporter) {
        ASSERT_FALSE(host.sim.heroes[slot].cloudRise) << "he has not jumped";
        if (moment == Moment::AtTeleporter) {
            ASSERT_EQ(host.sim.world.teleporterState, static_cast<std::uint8_t>(game::TeleporterState::PortalOpen));
            ASSERT_EQ(host.sim.world.stage, 1);
        } else {
            ASSERT_TRUE(host.sim.world.inTown);
            for (int p = 0; p < game::kHeroSlots; ++p) {
                if (p != slot && host.sim.heroes[p].joined) {
                    ASSERT_TRUE(host.sim.heroes[p].cloudRise) << p;
                }
            }
        }
    }
    if (moment == Moment::OthersDown) {
        ASSERT_TRUE(host.sim.heroes[0].down);
        ASSERT_NE(host.sim.simMode, game::SimMode::RunOver) << "his hero still stands";
    }
    if (fallen) {
        ASSERT_TRUE(host.sim.heroes[slot].down);
        ASSERT_EQ(host.sim.heroes[slot].lives, 0);
    }
    const glm::vec2 fellAt = host.sim.heroes[slot].position;
    const std::int32_t townVisitsBefore = host.sim.travel.townVisits;
    const std::int32_t crossingsBefore = host.sim.travel.portalTransitions;

    const float timeBefore = host.sim.runTime;
    const std::int32_t stageBefore = host.sim.world.stage;
    const std::uint32_t runBefore = host.netSession.netRunId;
    const std::uint32_t leftAround = host.netSession.lockstepStep;
    leaver.leaveRoom(nullptr);
    peers.active[kLeaver] = false;
    scene.pressUse = true;
    const std::uint32_t until = leftAround + kPlayedAfter;
    if (moment == Moment::OthersDown) {
        // The run is over for those who stay, at the same step for both...
        auto over = [](const game::Game& g) { return g.sim.simMode == game::SimMode::RunOver; };
        for (int f = 0; f < 3000 && !(over(host) && over(stayer)); ++f) peers.runFrame();
        ASSERT_TRUE(over(host) && over(stayer)) << "the fallen party was held up by the hero of the player who left";
        std::size_t compared = 0;
        EXPECT_EQ(peers.hashMismatches(compared), 0);
        // ...and the host starts the next one with them.
        for (int f = 0; f < 8000; ++f) {
            peers.runFrame();
            if (host.netSession.netRunId != runBefore && stayer.netSession.netRunId == host.netSession.netRunId &&
                peers.minStep() >= 600)
                break;
        }
        ASSERT_NE(host.netSession.netRunId, runBefore) << "the host never started the next run";
        EXPECT_EQ(stayer.netSession.netRunId, host.netSession.netRunId) << "the other player joined it";
        EXPECT_EQ(host.netSession.playerMask & (1u << slot), 0u) << "without the player who left";
        EXPECT_GE(peers.minStep(), 600u) << "the next run plays on";
        for (game::Game* g : {&host, &stayer}) EXPECT_FALSE(g->netSession.desyncDetected);
        return;
    }

    ASSERT_TRUE(scene.runUntil(until, 12000));
    const std::uint32_t left = host.netSession.leftAtStep[slot];
    ASSERT_NE(left, game::kStillPresent);
    EXPECT_EQ(stayer.netSession.leftAtStep[slot], left) << "the client took the host's step";
    if (moment == Moment::BeforeLevelUp) {
        EXPECT_LT(left, kLaterWindow);
    }
    for (game::Game* g : {&host, &stayer}) {
        SCOPED_TRACE(g == &host ? "host" : "client");
        EXPECT_FALSE(g->sim.levelUp.levelUpOffers[slot].open) << "no cards for the player who left";
        if (moment == Moment::BeforeLevelUp || moment == Moment::CardPending) {
            EXPECT_EQ(g->sim.heroes[slot].pendingLevelUps, 0) << "his levels healed, as with nothing to offer";
        }
        EXPECT_TRUE(g->sim.heroes[slot].joined) << "his hero stays in the world";
        EXPECT_FALSE(g->netSession.desyncDetected);
    }
    // About 25 s of game time were played after he left; standing still for his card or in the
    // town costs the whole of it.
    if (moment == Moment::TownArrival || moment == Moment::PortalCrossing) {
        EXPECT_EQ(host.sim.travel.townVisits, townVisitsBefore + 1) << "the party reached the town";
        EXPECT_EQ(host.sim.travel.portalTransitions - crossingsBefore, moment == Moment::PortalCrossing ? 1 : 0)
            << "through the portal, or by the teleporter at once";
    }
    for (game::Game* g : {&host, &stayer}) {
        SCOPED_TRACE(g == &host ? "host" : "client");
        const game::HeroState& body = g->sim.heroes[slot];
        if (fallen) {
            // Not stood up, not carried along, not thrown down from the clouds.
            EXPECT_TRUE(body.down) << "his fallen hero was stood up";
            EXPECT_EQ(body.lives, 0);
            // Where he fell, or pushed out of what stands at that spot in this world.
            const float reach = pushReach(g->sim.world, body.radius);
            EXPECT_LE(glm::length(body.position - fellAt), reach)
                << "his fallen hero was carried off (" << glm::length(body.position - fellAt) << " m, the world "
                << "pushes a body at most " << reach << " m)";
            EXPECT_FALSE(body.cloudRise || body.cloudLanding) << "his fallen hero went through the clouds";
        } else if (moment == Moment::CloudTravel || moment == Moment::AtTeleporter) {
            // Standing, it comes along to the next stage's row.
            EXPECT_LT(glm::length(body.position - g->sim.heroes[0].position), 8.0f) << "his hero stayed behind";
        }
    }
    if (moment == Moment::CloudTravel || moment == Moment::AtTeleporter || moment == Moment::TownArrival ||
        moment == Moment::PortalCrossing) {
        EXPECT_EQ(host.sim.world.stage, stageBefore + 1) << "the party left the town for the next stage";
        EXPECT_FALSE(host.sim.world.inTown);
        EXPECT_GT(host.sim.runTime, timeBefore + 10.0f) << "game time goes on on the next stage";
    } else {
        EXPECT_EQ(host.sim.world.stage, stageBefore);
        EXPECT_GT(host.sim.runTime, timeBefore + 15.0f) << "game time goes on";
    }
    EXPECT_EQ(stayer.sim.world.stage, host.sim.world.stage);
    std::size_t compared = 0;
    EXPECT_EQ(peers.hashMismatches(compared), 0);
    EXPECT_GT(compared, 40u);
}

INSTANTIATE_TEST_SUITE_P(Moments, PlayerLeaves,
                         ::testing::Values(DepartureCase{"BeforeALevelUpWindow", Moment::BeforeLevelUp},
                                           DepartureCase{"WhileHisCardIsPending", Moment::CardPending},
                                           DepartureCase{"DuringTheCloudTravel", Moment::CloudTravel},
                                           DepartureCase{"AtTheTeleporter", Moment::AtTeleporter},
                                           DepartureCase{"WhileTheOthersAreDown", Moment::OthersDown},
                                           DepartureCase{"FallenBeforeATownArrival", Moment::TownArrival, true},
                                           DepartureCase{"FallenBeforeAPortalCrossing", Moment::PortalCrossing, true},
                                           DepartureCase{"FallenBeforeTheCloudTravel", Moment::CloudTravel, true}),
                         caseName);

}  // namespace
