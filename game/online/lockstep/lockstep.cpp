// The lockstep: each peer samples its own input a command delay ahead and sends it at once; a
// step runs only when the commands of every taking-part player are present. The delay rises
// quickly when steps stall and falls slowly when there is margin; a peer that fell behind gains
// one step now and then.
#include <algorithm>
#include <cmath>

#include <SDL3/SDL_log.h>

#include "game/online/online_helpers.h"

namespace game {
namespace {

constexpr std::uint32_t kHashInterval = 30;
constexpr std::uint32_t kNoRaiseBefore = 120;
constexpr std::uint32_t kRaiseSpacing = 45;
constexpr std::uint32_t kLongWindow = 240;
constexpr std::uint32_t kShortWindow = 60;
constexpr std::uint32_t kCatchUpSpacing = 75;
constexpr std::uint32_t kMinCatchUpMargin = 3;
constexpr std::uint32_t kMaxDelay = 20;

std::uint32_t lowDelay(const NetSession& session) { return session.relayMode ? 4u : 3u; }

// A peer that reports fewer than 24 frames per second, or frames of 160 ms and more.
bool slowPeerPresent(const NetSession& session) {
    for (int p = 0; p < kHeroSlots; ++p) {
        if (p == session.localSlot || !slotPresent(session, p)) continue;
        if ((session.peerFps[p] >= 1 && session.peerFps[p] <= 23) || session.peerFrameTime4[p] >= 40) return true;
    }
    return false;
}

// Takes the own commands sampled for the steps up to the command delay ahead, in order.
void takeOwnCommands(Game& game, const std::vector<InputCommand>& ownCommands) {
    NetSession& session = game.netSession;
    const int own = session.localSlot;
    bool sampled = false;
    for (InputCommand command : ownCommands) {
        if (session.nextOwnStep >= session.lockstepStep + session.commandDelay) break;
        // With the menu open the hero stands still; a choice made there still goes out.
        if (session.netMenuOpen) {
            const float aim = command.aimAngle;
            const std::uint8_t extra = command.extra;
            command = InputCommand{};
            command.aimAngle = aim;
            command.extra = extra;
        }
        // The simulation uses the command exactly as the peers decode it; its bytes are kept for
        // the step packets that repeat it.
        const int row = static_cast<int>(session.nextOwnStep % kLockstepRing);
        encodeCommandBytes(command, session.ownCommandBytes[row]);
        session.ownCommandStepEnd[row] = session.nextOwnStep + 1;
        session.lockstepInputs[row][own] = decodeCommandBytes(session.ownCommandBytes[row]);
        session.lockstepReceived[row][own] = true;
        session.nextOwnStep += 1;
        sampled = true;
    }
    session.inputsUpTo[own] = session.nextOwnStep;
    if (sampled) sendStepPacket(game);
}

// Sends what the network update held back once the step is decided, whichever way it returns.
struct HeldSendsRelease {
    Game& game;
    ~HeldSendsRelease() { game.releaseNetSends(); }
};

}  // namespace

bool slotPresent(const NetSession& session, int slot) {
    return slot >= 0 && slot < kHeroSlots && (session.playerMask & (1u << slot)) != 0 &&
           session.leftAtStep[slot] == kStillPresent;
}

std::uint32_t slotMargin(const NetSession& session, int slot) {
    const std::uint32_t held = session.inputsUpTo[slot];
    return held > session.lockstepStep ? held - session.lockstepStep : 0;
}

std::uint32_t maxCommandDelay(const Game& game) {
    const NetSession& session = game.netSession;
    const std::uint32_t base = session.relayMode ? 7u : 4u;
    float latency = 0.0f;
    if (session.relayMode) {
        float peerPing = 0.0f;
        for (int p = 0; p < kHeroSlots; ++p)
            if (p != session.localSlot && slotPresent(session, p))
                peerPing = std::max(peerPing, static_cast<float>(session.peerPing4[p]) * 4.0f);
        latency = (peerPing + game.online.pingMs) * 0.5f;
    }
    const float steps = std::ceil(latency / 16.666666f);
    const std::uint32_t wanted = static_cast<std::uint32_t>(std::max(0.0f, steps)) + 6u;
    return std::min(std::max(wanted, base + 5u), kMaxDelay);
}

void adaptCommandDelay(Game& game, bool stalled) {
    NetSession& session = game.netSession;
    const std::uint32_t low = lowDelay(session);
    if (session.fixedCommandDelay) {
        if (stalled && !session.stopStepping) session.stallCount += 1;
        return;
    }
    if (stalled && !session.stopStepping) {
        session.stallCount += 1;
        session.windowStalled = true;
        const std::uint32_t cap = slowPeerPresent(session) ? (session.relayMode ? 10u : 7u) : maxCommandDelay(game);
        const bool spaced = !session.raisedDelay || session.lockstepStep >= session.lastRaiseStep + kRaiseSpacing;
        if (session.lockstepStep > kNoRaiseBefore && session.wantedDelay < cap && spaced) {
            session.raisedDelay = true;
            session.lastRaiseStep = session.lockstepStep;
            session.wantedDelay = std::min(std::max(session.wantedDelay, session.commandDelay) + 1, cap);
        }
    } else if (!stalled) {
        for (int p = 0; p < kHeroSlots; ++p) {
            if (p == session.localSlot || !slotPresent(session, p)) continue;
            const std::uint32_t margin = slotMargin(session, p);
            session.windowMinMargin = std::min(session.windowMinMargin, margin);
            session.shortWindowMinMargin = std::min(session.shortWindowMinMargin, margin);
        }
        if (++session.shortWindowSteps >= kShortWindow) {
            session.recentMinMargin =
                session.shortWindowMinMargin == 0xFFFF ? 0 : std::min<std::uint32_t>(session.shortWindowMinMargin, 250);
            session.shortWindowMinMargin = 0xFFFF;
            session.shortWindowSteps = 0;
        }
        if (++session.windowSteps >= kLongWindow) {
            if (!session.windowStalled && session.windowMinMargin != 0xFFFF && session.windowMinMargin >= 3 &&
                session.wantedDelay > low)
                session.wantedDelay -= 1;
            session.windowMinMargin = 0xFFFF;
            session.windowStalled = false;
            session.windowSteps = 0;
        }
    }
    session.wantedDelay = std::clamp(session.wantedDelay, low, std::max(low, maxCommandDelay(game)));
    std::uint32_t delay = session.wantedDelay;
    for (int p = 0; p < kHeroSlots; ++p)
        if (p != session.localSlot && slotPresent(session, p)) delay = std::max(delay, session.peerDelay[p]);
    if (delay != session.commandDelay) {
        SDL_Log("Siec: opoznienie komend %u -> %u krokow", session.commandDelay, delay);
        session.commandDelay = delay;
    }
}

bool Game::stepLockstep(const std::vector<InputCommand>& ownCommands) {
    NetSession& session = netSession;
    if (session.netMode == NetMode::ReplayPlayback) return playNetReplayStep();

    // The own step packet, the host's forwards and what the network update held back leave
    // together when the step is decided.
    const HeldSendsRelease release{*this};
    engine::net::UdpSendBatch sends(session.roomSocket);
    takeOwnCommands(*this, ownCommands);
    receiveNetPackets(*this);
    if (session.netMode == NetMode::None) {
        session.stopStepping = false;
        return false;
    }

    const int row = static_cast<int>(session.lockstepStep % kLockstepRing);
    for (int p = 0; p < kHeroSlots; ++p) {
        if ((session.playerMask & (1u << p)) == 0) continue;
        if (session.lockstepStep >= session.leftAtStep[p]) {
            session.lockstepInputs[row][p] = leftPlayerCommand();
            if (p == session.localSlot) session.ownCommandStepEnd[row] = 0;
        } else if (!session.lockstepReceived[row][p]) {
            adaptCommandDelay(*this, true);
            session.stopStepping = true;
            return false;
        }
    }
    session.stopStepping = false;
    adaptCommandDelay(*this, false);

    if (session.lockstepStep > 0 && session.lockstepStep % kHashInterval == 0) {
        // Over the state after steps 0 .. step - 1: the hash is taken before the step runs.
        const std::uint32_t hash = stateHash();
        session.lastHashStep = session.lockstepStep;
        session.lastHash = hash;
        session.hashRing[(session.lockstepStep / kHashInterval) % kHashRingSize] = {session.lockstepStep, hash};
    }

    for (int p = 0; p < kHeroSlots; ++p) {
        sim.stepInputs[p] = session.lockstepInputs[row][p];
        session.lockstepReceived[row][p] = false;
    }
    session.netStallTime = 0.0f;
    session.lockstepStep += 1;
    // A test may act on the step now decided (it sees the step counted, before the step runs).
    if (testHooks.lockstepStep) testHooks.lockstepStep();
    return true;
}

bool Game::canCatchUp() {
    NetSession& session = netSession;
    if ((session.netMode != NetMode::Host && session.netMode != NetMode::Client) || session.fixedCommandDelay) return false;
    if (session.lockstepStep < session.nextCatchUpStep) return false;
    const int row = static_cast<int>(session.lockstepStep % kLockstepRing);
    std::uint32_t margin = 0xFFFFFFFFu;
    std::uint32_t peerMargin = 0xFFFFFFFFu;
    bool anyOther = false;
    for (int p = 0; p < kHeroSlots; ++p) {
        if (!slotPresent(session, p)) continue;
        if (!session.lockstepReceived[row][p]) return false;
        if (p == session.localSlot) continue;
        anyOther = true;
        margin = std::min(margin, slotMargin(session, p));
        peerMargin = std::min(peerMargin, session.peerMargin[p]);
    }
    if (!anyOther || margin < kMinCatchUpMargin || session.recentMinMargin < peerMargin + kMinCatchUpMargin) return false;
    session.nextCatchUpStep = session.lockstepStep + kCatchUpSpacing;
    return true;
}

}  // namespace game
