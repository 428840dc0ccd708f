// The session's share of every frame: its clock, the packets that came in, the repeats of the
// hello, room state and run start, the step packet, the automatic next run and the timeouts; and
// the statistics line that tells how the session runs.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_timer.h>

#include "engine/text/translate.h"
#include "game/online/online_helpers.h"

namespace game {
namespace {

constexpr float kSessionRepeat = 0.25f;
constexpr float kAnnounceInterval = 1.0f;
// Longest real frame the network clock counts: a run held up for longer (a debugger, a stopped
// process) must not drop every peer at once when it comes back.
constexpr float kLongestClockFrame = 0.25f;
constexpr float kRelayStepInterval = 0.1f;
constexpr float kSilenceLimit = 8.0f;
constexpr float kNextRunDelay = 10.0f;
constexpr float kStatPeriod = 5.0f;
constexpr std::size_t kStatLineLimit = 120;

// A player who left the running run may have sent his last commands to the host only: the host
// sent them on once, and a forward that was lost is never repeated by the player who is gone. The
// host therefore repeats them itself, in a step packet in that player's name, to every client that
// has not yet confirmed them all; without this a client would wait for them for ever.
void repeatDepartedCommands(Game& game) {
    NetSession& session = game.netSession;
    for (int gone = 1; gone < kHeroSlots; ++gone) {
        if ((session.playerMask & (1u << gone)) == 0 || session.leftAtStep[gone] == kStillPresent) continue;
        const std::uint32_t end = session.leftAtStep[gone];
        for (int p = 1; p < kHeroSlots; ++p) {
            if (p == gone || !slotPresent(session, p) || !session.netSlots[p].used) continue;
            const std::uint32_t held = session.peerInputsUpTo[p][gone];
            if (held >= end) continue;
            // Rows a step ran keep their command until the ring comes round again.
            const std::uint32_t first = std::max(held, end > kResendWindow ? end - kResendWindow : 0u);
            if (session.lockstepStep >= first + kLockstepRing) continue;
            PacketWriter writer;
            writePacketHeader(writer, NetPacketKind::Step);
            writer.writeU32(session.netRunId);
            writer.writeU8(static_cast<std::uint8_t>(gone));
            writer.writeU32(first);
            writer.writeU8(static_cast<std::uint8_t>(end - first));
            for (std::uint32_t step = first; step < end; ++step)
                encodeCommand(writer, session.lockstepInputs[step % kLockstepRing][gone]);
            for (int k = 0; k < kHeroSlots; ++k) writer.writeU32(k == gone ? end : session.peerInputsUpTo[gone][k]);
            for (int k = 0; k < 2; ++k) writer.writeU32(0);  // no hash pair
            for (std::uint32_t left : session.leftAtStep) writer.writeU32(left);
            for (int k = 0; k < 5; ++k) writer.writeU8(0);  // no delay wish, margin or statistics
            sendNetBytes(game, session.netSlots[p].address, writer.data(), writer.size());
        }
    }
}

}  // namespace

float realSecondsSince(std::uint64_t& lastClockNs) {
    const std::uint64_t now = SDL_GetTicksNS();
    const std::uint64_t before = std::exchange(lastClockNs, now);
    if (before == 0 || now < before) return 0.0f;
    return std::min(static_cast<float>(static_cast<double>(now - before) / 1e9), kLongestClockFrame);
}

namespace {

void dropSilentPeers(Game& game) {
    NetSession& session = game.netSession;
    if (session.netMode == NetMode::Host) {
        for (int p = 1; p < kHeroSlots; ++p)
            if (session.netSlots[p].used && session.netClock - session.netSlots[p].lastHeard > kSilenceLimit)
                removeNetPlayer(game, p, "Gracz %s stracił połączenie");
        return;
    }
    if (session.netClock - session.netSlots[0].lastHeard <= kSilenceLimit) return;
    const bool inPlay = game.screen == Screen::InRun;
    if (inPlay) game.endRun();
    game.leaveRoom(session.netJoined
                       ? engine::tr("Połączenie z hostem zostało zerwane")
                       : engine::tr("Nie udało się połączyć z pokojem (sprawdź adres i czy obie gry mają tę samą wersję)"));
    if (inPlay) {
        game.startTownRun();
        game.showNotice("Połączenie z hostem zostało zerwane. Wracasz do miasta.");
    } else {
        game.setScreen(Screen::Title);
    }
}

}  // namespace

void Game::updateNet(float frameDt) {
    NetSession& session = netSession;
    // What this update sends (its own packets and the host's forwards of what came in) leaves
    // together at its end.
    engine::net::UdpSendBatch sends(session.roomSocket);
    const float dt = session.realTimeClock ? realSecondsSince(session.lastClockNs) : frameDt;
    session.netClock += dt;
    session.netStatusTimer = std::max(session.netStatusTimer - dt, 0.0f);
    if (session.netMode == NetMode::ReplayPlayback) return;
    readLanAnnounces(*this);
    if (session.netMode != NetMode::Host && session.netMode != NetMode::Client) return;
    receiveNetPackets(*this);
    if (session.netMode == NetMode::None) return;

    const bool host = session.netMode == NetMode::Host;
    if (host && !session.relayMode) {
        session.lan.announceTimer -= dt;
        if (session.lan.announceTimer <= 0.0f) {
            session.lan.announceTimer = kAnnounceInterval;
            sendLanAnnounce(*this);
        }
    }
    const bool inPlay = screen == Screen::InRun;
    const bool runOver = sim.simMode == SimMode::RunOver;
    // The relay host tells the game server every frame whether its room is in a run.
    if (host && session.relayMode) online.sendRoomInRun(inPlay && !runOver);
    if (host && inPlay && runOver && menus.runEnded && isTownRun() &&
        frameState.renderTime - menus.runEndTime >= kNextRunDelay) {
        if (netPlayerCount() < 2)
            endRunToTown();
        else
            startNetRun();
        if (session.netMode == NetMode::None) return;
    }

    session.sessionTimer -= dt;
    if (session.sessionTimer <= 0.0f) {
        session.sessionTimer = kSessionRepeat;
        if (screen != Screen::InRun || sim.simMode == SimMode::RunOver) sendSessionState(*this);
        if (host) {
            for (int p = 1; p < kHeroSlots; ++p)
                if (session.netSlots[p].used && (session.playerMask & (1u << p)) && !session.netSlots[p].startAcked)
                    sendRunStart(*this, p);
        }
    }

    if (screen == Screen::InRun) {
        if (!session.relayMode || session.netClock - session.lastStepPacketTime >= kRelayStepInterval)
            sendStepPacket(*this);
        if (host && session.netRunActive) repeatDepartedCommands(*this);
    }
    dropSilentPeers(*this);
    // In play the frame's lockstep step comes next and sends its own packet: what this update
    // sent waits for it and leaves in the same system call, in the order it was given.
    if (screen == Screen::InRun && !session.relayMode && !session.sendsHeld &&
        (session.netMode == NetMode::Host || session.netMode == NetMode::Client)) {
        session.roomSocket.beginSendBatch();
        session.sendsHeld = true;
    }
}

void Game::releaseNetSends() {
    NetSession& session = netSession;
    if (!session.sendsHeld) return;
    session.sendsHeld = false;
    session.roomSocket.endSendBatch();
}

void Game::updateNetStats(float dt) {
    NetSession& session = netSession;
    session.statSeconds += dt;
    session.statFrames += 1;
    session.statLongestFrame = std::max(session.statLongestFrame, dt);
    if (session.stopStepping) session.statWaiting += dt;
    if (session.statSeconds >= 1.0f) {
        const float fps = std::round(static_cast<float>(session.statFrames) / session.statSeconds);
        session.ownFps = static_cast<std::uint8_t>(std::clamp(fps, 1.0f, 255.0f));
        session.ownFrameTime4 = static_cast<std::uint8_t>(std::clamp(std::round(session.statLongestFrame * 250.0f), 0.0f, 255.0f));
        session.statSeconds = 0.0f;
        session.statFrames = 0;
        session.statLongestFrame = 0.0f;
    }

    session.statPeriod += dt;
    if (session.statPeriod < kStatPeriod) return;
    const float ping = session.relayMode ? online.pingMs : 0.0f;
    std::string peers;
    for (int p = 0; p < kHeroSlots; ++p) {
        if (p == session.localSlot || (session.playerMask & (1u << p)) == 0) continue;
        char part[96];
        std::snprintf(part, sizeof part, ", gracz %d: ping %u ms, FPS %u, klatka %u ms, zapas %u", p + 1,
                      session.peerPing4[p] * 4u, static_cast<unsigned>(session.peerFps[p]),
                      session.peerFrameTime4[p] * 4u, slotMargin(session, p));
        if (peers.size() + std::char_traits<char>::length(part) >= kStatLineLimit) break;
        peers += part;
    }
    SDL_Log("Siec: opoznienie %u (maks. %u), zaciecia %u, czekanie %.0f ms / 5 s, ping %.0f ms, FPS %u, klatka %u ms%s",
            session.commandDelay, maxCommandDelay(*this), session.stallCount - session.statStallsLogged,
            static_cast<double>(session.statWaiting * 1000.0f), static_cast<double>(ping),
            static_cast<unsigned>(session.ownFps), session.ownFrameTime4 * 4u, peers.c_str());
    session.statStallsLogged = session.stallCount;
    session.statPeriod = 0.0f;
    session.statWaiting = 0.0f;
}

}  // namespace game
