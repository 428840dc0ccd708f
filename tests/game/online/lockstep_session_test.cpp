// Two to four game objects play one co-op run over loopback UDP and through an in-process relay,
// with delayed, lost, duplicated and reordered packets: every peer computes the same state at every
// exchanged hash, the command delay adapts to the latency, a player who leaves is replaced by
// neutral commands on every peer at the same step, and a peer whose state is pushed off is found
// out at the next hash exchange.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "game/core/game.h"
#include "game/core/step_commands.h"
#include "game/online/online_helpers.h"
#include "support/net_peers.h"

namespace {

using testsupport::Carrier;
using testsupport::NetFaults;
using testsupport::NetPeers;

constexpr std::uint32_t kRunSteps = 3000;

// Each peer's player walks in its own loops, turns, jumps now and then, and picks its level-up
// cards itself; the run leaves the town for the first stage before its first step on every peer,
// and a horde stands there.
struct Players {
    std::vector<int> cardsPicked;
    std::vector<std::uint32_t> commandsTaken;

    explicit Players(NetPeers& peers) : cardsPicked(peers.games.size(), 0), commandsTaken(peers.games.size(), 0) {
        for (std::size_t i = 0; i < peers.games.size(); ++i) {
            game::Game& g = *peers.games[i];
            g.heroesInvulnerable = true;  // the party lives through the whole run
            g.testHooks.botCommand = [this, i](int, game::InputCommand& c) {
                const std::uint32_t n = commandsTaken[i]++;
                const float phase = 0.004f * static_cast<float>(n) + 1.7f * static_cast<float>(i);
                c.moveX = std::sin(phase * 3.0f);
                c.moveY = std::cos(phase * 2.0f);
                c.aimAngle = phase * 5.0f;
                c.set(game::CommandButton::JumpPressed, n % 97 == 0);
                c.set(game::CommandButton::JumpHeld, n % 97 < 10);
                return true;
            };
        }
        // A crowd held at 200 enemies keeps the fight going whatever the stage's layout.
        peers.onRunBegun = [](int, game::Game& g) {
            g.nextStage();
            g.stressMode = true;
            g.stressEnemyCount = 200;
        };
        peers.beforeStep = [this](int peer, game::Game& g) {
            game::NetSession& s = g.netSession;
            const game::LevelUpOffers& offers = g.sim.levelUp.levelUpOffers[s.localSlot];
            if (!offers.open || s.cardPickPending || offers.count <= 0) return;
            game::handOverCardPick(g, s.localSlot, (peer + cardsPicked[static_cast<std::size_t>(peer)]) % offers.count);
            ++cardsPicked[static_cast<std::size_t>(peer)];
        };
    }
};

bool runUntil(NetPeers& peers, std::uint32_t step, int maxFrames) {
    for (int f = 0; f < maxFrames && peers.minStep() < step; ++f) peers.runFrame();
    return peers.minStep() >= step;
}

void startRun(NetPeers& peers) {
    ASSERT_TRUE(peers.waitForRoom()) << "every client joined the host's room";
    peers.host().startNetRun();
    ASSERT_TRUE(runUntil(peers, 1, 240)) << "every peer began the run";
    for (const auto& g : peers.games) {
        ASSERT_EQ(g->netSession.netRunId, peers.host().netSession.netRunId);
        ASSERT_FALSE(g->sim.world.inTown) << "the run left the town before its first step";
    }
}

struct SessionCase {
    int peers;
    Carrier carrier;
};

std::string caseName(const ::testing::TestParamInfo<SessionCase>& info) {
    return std::to_string(info.param.peers) + (info.param.carrier == Carrier::Udp ? "PeersUdp" : "PeersRelay");
}

class LockstepSession : public ::testing::TestWithParam<SessionCase> {};

TEST_P(LockstepSession, EveryPeerAgreesAtEveryExchangedHashThroughAFaultyNetwork) {
    const SessionCase param = GetParam();
    NetFaults faults;
    faults.loss = 0.10;
    faults.duplicate = 0.05;
    faults.reorder = 0.10;
    faults.minDelay = 1;
    faults.maxDelay = 3;
    faults.seed = 1000u + static_cast<std::uint32_t>(param.peers);
    NetPeers peers(param.peers, param.carrier, faults);
    Players players(peers);
    ASSERT_NO_FATAL_FAILURE(startRun(peers));

    std::uint32_t lowestDelay = 99, highestDelay = 0;
    for (int f = 0; f < 6 * static_cast<int>(kRunSteps) && peers.minStep() < kRunSteps; ++f) {
        peers.runFrame();
        for (const auto& g : peers.games) {
            lowestDelay = std::min(lowestDelay, g->netSession.commandDelay);
            highestDelay = std::max(highestDelay, g->netSession.commandDelay);
        }
    }
    ASSERT_GE(peers.minStep(), kRunSteps);

    std::size_t compared = 0;
    EXPECT_EQ(peers.hashMismatches(compared), 0);
    EXPECT_GE(compared, static_cast<std::size_t>(param.peers - 1) * (kRunSteps / 30 - 2));
    for (std::size_t i = 0; i < peers.games.size(); ++i) {
        const game::Game& g = *peers.games[i];
        SCOPED_TRACE(i);
        EXPECT_FALSE(g.netSession.desyncDetected);
        EXPECT_GT(players.cardsPicked[i], 0) << "each player picked cards";
        EXPECT_GT(g.sim.kills, 0);
        EXPECT_GT(g.sim.world.stage, 0);
    }
    EXPECT_GE(lowestDelay, param.carrier == Carrier::Udp ? 3u : 4u);
    EXPECT_LE(highestDelay, param.carrier == Carrier::Udp ? 9u : 20u);
    EXPECT_GT(peers.link.duplicated, 0u);
    EXPECT_GT(peers.link.reordered, 0u);
    if (param.carrier == Carrier::Udp) {
        EXPECT_GT(peers.link.lost, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Peers, LockstepSession,
                         ::testing::Values(SessionCase{2, Carrier::Udp}, SessionCase{3, Carrier::Udp},
                                           SessionCase{4, Carrier::Udp}, SessionCase{2, Carrier::Relay},
                                           SessionCase{3, Carrier::Relay}, SessionCase{4, Carrier::Relay}),
                         caseName);

TEST(LockstepSessionDelay, TheDelayRisesOnStallsAndFallsSlowlyOnceThereIsMargin) {
    NetFaults late;
    late.minDelay = late.maxDelay = 6;  // 100 ms each way
    NetPeers peers(2, Carrier::Udp, late);
    Players players(peers);
    ASSERT_NO_FATAL_FAILURE(startRun(peers));

    // Each peer's own wish, change by change, and the delay the host plays with.
    struct Change {
        std::uint32_t step;
        std::uint32_t from, to;
    };
    std::vector<std::vector<Change>> wishes(2);
    std::vector<std::uint32_t> wanted = {4, 4};
    std::uint32_t lowest = 99, highest = 0;
    auto watch = [&] {
        for (int i = 0; i < 2; ++i) {
            const game::NetSession& s = peers.games[static_cast<std::size_t>(i)]->netSession;
            if (s.wantedDelay != wanted[static_cast<std::size_t>(i)])
                wishes[static_cast<std::size_t>(i)].push_back({s.lockstepStep, wanted[static_cast<std::size_t>(i)], s.wantedDelay});
            wanted[static_cast<std::size_t>(i)] = s.wantedDelay;
            lowest = std::min(lowest, s.commandDelay);
            highest = std::max(highest, s.commandDelay);
        }
    };
    for (int f = 0; f < 8000 && peers.minStep() < 1500; ++f) {
        peers.runFrame();
        watch();
    }
    ASSERT_GE(peers.minStep(), 1500u);
    for (const std::vector<Change>& changes : wishes) {
        ASSERT_FALSE(changes.empty());
        EXPECT_GT(changes.front().step, 120u) << "no raise in the first 120 steps";
        for (std::size_t k = 0; k < changes.size(); ++k) {
            EXPECT_GT(changes[k].to, changes[k].from);
            if (k > 0) {
                EXPECT_GE(changes[k].step, changes[k - 1].step + 45) << "at most one raise per 45 steps";
            }
        }
    }
    EXPECT_GE(highest, 7u) << "100 ms each way needs more than the starting delay";
    EXPECT_LE(highest, 9u) << "the local network's bound";
    EXPECT_EQ(peers.games[1]->netSession.commandDelay, peers.host().netSession.commandDelay) << "both peers converge";

    // The latency goes: each wish comes down one step per quiet 240-step window, to the floor.
    peers.link.faults.minDelay = peers.link.faults.maxDelay = 0;
    for (auto& changes : wishes) changes.clear();
    for (int f = 0; f < 8000 && peers.minStep() < 1500 + 240 * 9; ++f) {
        peers.runFrame();
        watch();
    }
    for (const std::vector<Change>& changes : wishes) {
        ASSERT_FALSE(changes.empty());
        for (std::size_t k = 0; k < changes.size(); ++k) {
            EXPECT_EQ(changes[k].to + 1, changes[k].from) << "one step per fall";
            if (k > 0) {
                EXPECT_GE(changes[k].step, changes[k - 1].step + 240);
            }
        }
    }
    EXPECT_EQ(peers.host().netSession.commandDelay, 3u);
    EXPECT_EQ(peers.games[1]->netSession.commandDelay, 3u);
    EXPECT_GE(lowest, 3u);
    std::size_t compared = 0;
    EXPECT_EQ(peers.hashMismatches(compared), 0);
}

TEST(LockstepSessionLeave, APlayerWhoLeavesIsPlayedNeutralFromTheSameStepEverywhere) {
    NetFaults faults;
    faults.loss = 0.10;
    faults.duplicate = 0.05;
    faults.reorder = 0.10;
    faults.maxDelay = 2;
    faults.seed = 23757;  // a draw where a forward of his last commands is lost
    NetPeers peers(3, Carrier::Udp, faults);
    Players players(peers);
    ASSERT_NO_FATAL_FAILURE(startRun(peers));
    ASSERT_TRUE(runUntil(peers, 600, 3000));

    game::Game& leaver = *peers.games[2];
    const int slot = leaver.netSession.localSlot;  // the host gave the slots in the order the hellos came
    const std::uint32_t sampled = leaver.netSession.nextOwnStep;
    leaver.leaveRoom(nullptr);
    peers.active[2] = false;
    ASSERT_TRUE(runUntil(peers, 1500, 6000)) << "the others go on without him";

    const std::uint32_t left = peers.host().netSession.leftAtStep[slot];
    EXPECT_NE(left, game::kStillPresent);
    EXPECT_LE(left, sampled) << "no later than the last command he sampled";
    EXPECT_GE(left, 600u - 20u);
    EXPECT_EQ(peers.games[1]->netSession.leftAtStep[slot], left) << "the client took the host's step";
    EXPECT_TRUE(peers.host().sim.heroes[slot].joined) << "his hero stays where it stands";
    for (int i = 0; i < 2; ++i) EXPECT_FALSE(peers.games[i]->netSession.desyncDetected);
    std::size_t compared = 0;
    EXPECT_EQ(peers.hashMismatches(compared), 0);
    EXPECT_GT(compared, 40u);
}

TEST(LockstepSessionDesync, APeerPushedOffIsFoundAtTheNextHashExchange) {
    NetFaults faults;
    faults.loss = 0.10;
    faults.maxDelay = 2;
    faults.seed = 5;
    NetPeers peers(2, Carrier::Udp, faults);
    Players players(peers);
    ASSERT_NO_FATAL_FAILURE(startRun(peers));
    ASSERT_TRUE(runUntil(peers, 400, 3000));
    for (const auto& g : peers.games) ASSERT_FALSE(g->netSession.desyncDetected);

    // The client counts one kill the host never saw, outside any command. The count is read by
    // the hash at every exchange and nothing but a new run sets it, so from here on every hash the
    // client takes differs from the host's. (A hero pushed a little is no sure divergence: when
    // another hero walks through a stage gate in the next steps, the pushed one comes out at the
    // same spot on both peers, and the enemies that went after it wait in the stage left behind,
    // unhashed until the party goes back, so such a push is seen late or never.)
    game::Game& client = *peers.games[1];
    client.sim.kills += 1;
    const std::uint32_t pushedAt = client.netSession.lockstepStep;
    const std::uint32_t nextHash = (pushedAt + 29) / 30 * 30;

    // Each peer must find it as soon as it holds both hashes of that step: the other's hash rides
    // in every step packet until the sender's next hashed step, and a lost packet is repeated by
    // the next frame's, so the newest hash either peer took when it is found is at most one
    // exchange later. Frames are only a budget here: the bound is counted in hashed steps.
    std::uint32_t hashedWhenFound[2] = {0, 0};
    for (int f = 0; f < 3000 && (hashedWhenFound[0] == 0 || hashedWhenFound[1] == 0); ++f) {
        peers.runFrame();
        const std::uint32_t newest = std::max(peers.host().netSession.lastHashStep, client.netSession.lastHashStep);
        for (int i = 0; i < 2; ++i)
            if (hashedWhenFound[i] == 0 && peers.games[static_cast<std::size_t>(i)]->netSession.desyncDetected)
                hashedWhenFound[i] = newest;
    }
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(hashedWhenFound[i], 0u) << "the divergence was found (pushed at step " << pushedAt << "; now host "
                                          << peers.host().netSession.lockstepStep << ", client "
                                          << client.netSession.lockstepStep << ")";
        EXPECT_GE(hashedWhenFound[i], nextHash);
        EXPECT_LE(hashedWhenFound[i], nextHash + 30) << "within one hash exchange";
    }
    // The hashes the peers took agree up to the push and differ from the first hash after it.
    std::size_t before = 0;
    for (const auto& [step, hash] : peers.hashes[0]) {
        const auto other = peers.hashes[1].find(step);
        if (other == peers.hashes[1].end()) continue;
        if (step < nextHash) {
            EXPECT_EQ(other->second, hash) << "step " << step;
            ++before;
        } else {
            EXPECT_NE(other->second, hash) << "step " << step;
        }
    }
    EXPECT_GE(before, 10u);
}

}  // namespace
