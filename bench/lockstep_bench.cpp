#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "game/core/game.h"
#include "game/core/step_commands.h"
#include "game/records/progress.h"
#include "tests/support/net_peers.h"

// A whole co-op session in one process: four game objects on loopback UDP, each with its own
// horde of 700 enemies, one frame of every peer per iteration (one lockstep step each), so the
// rate is the session's steps per second.

namespace {

// Four peers met in one room, their run begun and the horde gathered; false when they did not meet.
bool startSession(testsupport::NetPeers& peers) {
    for (auto& g : peers.games) {
        g->heroesInvulnerable = true;
        g->testHooks.botCommand = [](int slot, game::InputCommand& c) {
            c.moveX = 0.3f;
            c.moveY = 1.0f;
            c.aimAngle = 1.5f * static_cast<float>(slot);
            return true;
        };
    }
    // The first stage, with the stress crowd held at 700 enemies (every kill is replaced).
    peers.onRunBegun = [](int, game::Game& g) {
        g.nextStage();
        g.stressMode = true;
        g.stressEnemyCount = 700;
    };
    // Each hero takes the first card of every level-up.
    peers.beforeStep = [](int, game::Game& g) {
        game::NetSession& s = g.netSession;
        if (g.sim.levelUp.levelUpOffers[s.localSlot].open && !s.cardPickPending)
            game::handOverCardPick(g, s.localSlot, 0);
    };
    if (!peers.waitForRoom()) return false;
    peers.host().startNetRun();
    for (int f = 0; f < 600; ++f) peers.runFrame();
    return true;
}

// The benchmark's peers with their session under way, or none (the benchmark then reports why).
std::unique_ptr<testsupport::NetPeers> openSession(benchmark::State& state) {
    game::setProgressSaveEnabled(false);
    const int peerCount = static_cast<int>(state.range(0));
    auto peers = std::make_unique<testsupport::NetPeers>(peerCount, testsupport::Carrier::Udp, testsupport::NetFaults{}, false);
    if (startSession(*peers)) return peers;
    state.SkipWithError("the peers did not meet");
    return nullptr;
}

void BM_LockstepStep(benchmark::State& state) {
    const auto session = openSession(state);
    if (!session) return;
    testsupport::NetPeers& peers = *session;
    const std::uint32_t firstStep = peers.minStep();
    for (auto _ : state) peers.runFrame();
    state.SetItemsProcessed(state.iterations());  // session steps per second
    state.counters["enemies"] = static_cast<double>(peers.host().sim.enemies.size());
    state.counters["steps"] = static_cast<double>(peers.minStep() - firstStep);
    state.counters["stalls"] = static_cast<double>(peers.host().netSession.stallCount);
}
BENCHMARK(BM_LockstepStep)->Arg(4)->Unit(benchmark::kMicrosecond);

// The lockstep layer alone, per peer and step: the network update (packets in, the step packet
// out), then the lockstep's step (sampling, the ring, the state hash every 30 steps over the 700
// enemies) without the simulation that would follow it. Set it against a BM_HordeStep/700 step.
void BM_LockstepLayer(benchmark::State& state) {
    const auto session = openSession(state);
    if (!session) return;
    testsupport::NetPeers& peers = *session;
    const int peerCount = static_cast<int>(peers.games.size());
    std::int64_t ran = 0, waited = 0;
    for (auto _ : state) {
        for (auto& g : peers.games) {
            g->updateNet(testsupport::kPeerFrame);
            if (g->stepLockstep(game::sampleOwnCommands(*g)))
                ++ran;
            else
                ++waited;
        }
    }
    state.SetItemsProcessed(state.iterations() * peerCount);  // peer steps per second
    state.counters["us_per_peer_step"] =
        benchmark::Counter(static_cast<double>(state.iterations() * peerCount), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["steps_run"] = static_cast<double>(ran);
    state.counters["steps_waited"] = static_cast<double>(waited);
    state.counters["enemies"] = static_cast<double>(peers.host().sim.enemies.size());
}
BENCHMARK(BM_LockstepLayer)->Arg(4)->Unit(benchmark::kMicrosecond);


}  // namespace
