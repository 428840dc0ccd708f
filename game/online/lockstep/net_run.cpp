// The session's runs and players: a network run starts on every peer from the same run id and
// seed, in the town; a player who goes is replaced by neutral commands from the same step on every
// peer; leaving ends the session.
#include <algorithm>
#include <cstdio>
#include <random>

#include <SDL3/SDL_log.h>

#include "engine/net/local_host.h"
#include "engine/text/translate.h"
#include "game/online/online_helpers.h"

namespace game {
namespace {

constexpr float kStartPitch = 0.42f;
constexpr float kLeftNoticeSeconds = 4.0f;
constexpr float kRemovedStatusSeconds = 6.0f;
constexpr float kLeaveStatusSeconds = 8.0f;
// Leave goes out several times because the sender closes its socket right afterwards and cannot
// repeat a lost datagram; a peer that gets none of the copies notices only through its silence
// limit.
constexpr int kLeavePacketCopies = 3;

int maskBits(std::uint8_t mask) {
    int bits = 0;
    for (int p = 0; p < kHeroSlots; ++p) bits += (mask >> p) & 1;
    return bits;
}

// Either part being nonzero is enough, so the relay pseudo-addresses (ip 1, port slot + 1) count
// as set.
bool hasAddress(const engine::net::Address& address) { return address.ip != 0 || address.port != 0; }

}  // namespace

// Clears the stored addresses too, so a host address must be written after this call, as joining a
// room does.
void resetNetSlots(Game& game) {
    for (NetSlot& slot : game.netSession.netSlots) slot = NetSlot{};
}

// IP and port must both match, which keeps two games on one computer apart. The own slot and
// unused slots never match; -1 means an unknown sender.
int findNetSlot(const Game& game, const engine::net::Address& address) {
    const NetSession& session = game.netSession;
    for (int p = 0; p < kHeroSlots; ++p) {
        if (p == session.localSlot || !session.netSlots[p].used) continue;
        const engine::net::Address& known = session.netSlots[p].address;
        if (known.ip == address.ip && known.port == address.port) return p;
    }
    return -1;
}

std::string localPlayerName(const Game& game) {
    const OnlineProfile& profile = game.online.profile;
    if (!profile.id.empty() && !profile.token.empty()) return profile.nick;
    return engine::net::defaultPlayerName();
}

// Starts at one for the local player, whose own used flag is not consulted.
std::int32_t Game::netPlayerCount() const {
    std::int32_t count = 1;
    for (int p = 0; p < kHeroSlots; ++p)
        if (p != netSession.localSlot && netSession.netSlots[p].used) ++count;
    return count;
}

void showPlayerLeftRun(Game& game, int slot) {
    if (game.screen != Screen::InRun) return;
    char text[160];
    std::snprintf(text, sizeof text, engine::tr("Gracz %d opuścił grę, jego postać zostaje na miejscu"), slot + 1);
    game.frameState.noticeText = text;
    game.frameState.noticeTimer = kLeftNoticeSeconds;
}

// Host only. A second call for the same slot does nothing, since used is already false. The format
// must take exactly one string, the player's name; null leaves the status alone.
void removeNetPlayer(Game& game, int slot, const char* format) {
    NetSession& session = game.netSession;
    if (session.netMode != NetMode::Host || slot < 0 || slot >= kHeroSlots || !session.netSlots[slot].used) return;
    const bool inRun = game.screen == Screen::InRun && session.netRunActive;
    NetSlot& removed = session.netSlots[slot];
    // The slot's playerMask bit stays set: repeatDepartedCommands finds a departed player by that
    // bit together with leftAtStep.
    removed.used = false;
    removed.address = session.relayMode ? relayAddress(slot) : engine::net::Address{};
    // With inputsUpTo at 500, the commands through step 499 still play and leftAtStep becomes 500,
    // which is also where the host's resending for this player ends.
    if (inRun && slotPresent(session, slot)) {
        // The hero plays neutral commands from the first step whose command never came.
        session.leftAtStep[slot] = session.inputsUpTo[slot];
        showPlayerLeftRun(game, slot);
    }
    if (!removed.name.empty() && format != nullptr) {
        char text[128];
        std::snprintf(text, sizeof text, engine::tr(format), removed.name.c_str());
        session.netStatus = text;
        session.netStatusTimer = kRemovedStatusSeconds;
    }
    removed.name.clear();
}

// The caller fills playerMask and netClasses first: the mask is counted for the log and the
// classes are copied into the simulation here.
void Game::beginNetRun(std::uint32_t runId, std::uint32_t seed) {
    NetSession& session = netSession;
    session.netRunId = runId;
    session.netSeed = seed;
    sim.requestedSeed = static_cast<std::int32_t>(seed);
    SDL_Log("Siec: start wyprawy %u, seed %u, gracz %d, graczy %d", runId, seed, session.localSlot + 1,
            maskBits(session.playerMask));

    // Rows are reused by step mod 256 and steps restart at 0, so a received flag left from the
    // previous run would pass an old command off as a new one.
    for (int row = 0; row < kLockstepRing; ++row) {
        for (int p = 0; p < kHeroSlots; ++p) {
            session.lockstepInputs[row][p] = InputCommand{};
            session.lockstepReceived[row][p] = false;
        }
        session.ownCommandStepEnd[row] = 0;
    }

    // Starts again from the carrier's base delay, dropping whatever adaptation the previous run
    // reached.
    const std::uint32_t delay = session.relayMode ? 7u : 4u;
    session.commandDelay = delay;
    session.wantedDelay = delay;
    std::fill(std::begin(session.peerDelay), std::end(session.peerDelay), delay);
    // The minimum trackers start high so that the first smaller margin replaces them.
    session.windowMinMargin = 0xFFFF;
    session.shortWindowMinMargin = 0xFFFF;
    session.windowSteps = 0;
    session.shortWindowSteps = 0;
    session.raisedDelay = false;
    session.lastRaiseStep = 0;
    session.stopStepping = false;
    session.windowStalled = false;
    session.stallCount = 0;
    std::fill(std::begin(session.peerMargin), std::end(session.peerMargin), 0u);
    session.recentMinMargin = 0;
    session.nextCatchUpStep = 0;
    session.catchUpSteps = 0;
    session.ownFps = 0;
    session.ownFrameTime4 = 0;
    std::fill(std::begin(session.peerFps), std::end(session.peerFps), std::uint8_t{0});
    std::fill(std::begin(session.peerFrameTime4), std::end(session.peerFrameTime4), std::uint8_t{0});
    std::fill(std::begin(session.peerPing4), std::end(session.peerPing4), std::uint8_t{0});
    session.statSeconds = 0.0f;
    session.statFrames = 0;
    session.statLongestFrame = 0.0f;
    session.statPeriod = 0.0f;
    session.statWaiting = 0.0f;
    session.statStallsLogged = 0;
    session.lastSentStepEnd = 0;

    // The first delay steps need no packets: every peer plays them neutral.
    for (std::uint32_t step = 0; step < delay; ++step)
        for (int p = 0; p < kHeroSlots; ++p) session.lockstepReceived[step][p] = true;
    // These counters must agree with the neutral steps above. With a delay of 4, steps 0 to 3 are
    // already held, local input is first sampled for step 4, and each inputsUpTo names 4 as the
    // first step missing. A gap between them would leave a step waiting for a command nobody
    // samples.
    session.lockstepStep = 0;
    session.nextOwnStep = delay;
    std::fill(std::begin(session.inputsUpTo), std::end(session.inputsUpTo), delay);
    for (auto& reported : session.peerInputsUpTo) std::fill(std::begin(reported), std::end(reported), delay);
    std::fill(std::begin(session.leftAtStep), std::end(session.leftAtStep), kStillPresent);

    commandLatch.dropExtras();
    session.cardPickPending = false;
    session.netMenuOpen = false;
    session.desyncDetected = false;
    session.netStallTime = 0.0f;
    // Step numbers repeat from run to run, so old hashes could be mistaken for those of the new
    // run.
    std::fill(std::begin(session.hashRing), std::end(session.hashRing), HashRingEntry{});
    session.lastHashStep = 0;
    session.lastHash = 0;

    session.netRunActive = true;
    std::copy(std::begin(session.netClasses), std::end(session.netClasses), sim.heroClasses);
    screen = Screen::InRun;  // written directly: a network run skips the screen change's side effects
    for (HeroCamera& camera : frameState.heroCameras) {
        camera.yaw = 0.0f;
        camera.pitch = kStartPitch;
        camera.topView = 0;
    }

    // A network run is never saved; the offline run save that may wait must outlive its end.
    runSaveState.runSavable = false;
    // Every network run begins in the town.
    resetRun(false);
    sim.world.stage = 0;
    sim.startedInTown = true;
    enterTown();
    playSfx(engine::SfxId::Teleport, 0.8f, 1.0f);
}

// Also starts the automatic next run from updateNet. Does nothing on a client or with fewer than
// two players.
void Game::startNetRun() {
    NetSession& session = netSession;
    if (session.netMode != NetMode::Host || netPlayerCount() < 2) return;
    session.netClasses[0] = menus.menuHeroClass[0];
    session.netLooks[0] = heroLook(session.netClasses[0]);
    // Only the low byte of each talent value is kept, so 256 would become 0.
    for (int t = 0; t < Progress::kTalentCount; ++t)
        session.netTalents[0][t] = static_cast<std::uint8_t>(progress.talents[static_cast<std::size_t>(t)] & 0xFF);
    session.netPets[0] = buildPetRecord();

    // Rebuilt from the slots in use now, so players who left during the last run drop out. Slots 1
    // and 3 in use give 1 + 2 + 8 = 11. Clearing startAcked makes updateNet repeat the run start
    // until that player confirms it.
    session.playerMask = 1;
    for (int p = 1; p < kHeroSlots; ++p) {
        if (!session.netSlots[p].used) continue;
        session.playerMask = static_cast<std::uint8_t>(session.playerMask | (1u << p));
        session.netSlots[p].startAcked = false;
    }

    std::random_device device;
    const std::uint32_t r2 = device();
    const std::uint32_t r1 = device();
    // The id moves on by 1 to 1000, so it differs from the previous run's: from 0, a draw of 2345
    // gives 346.
    const std::uint32_t runId = session.netRunId + (r1 % 1000u) + 1u;
    // Zero is replaced because leaveRoom writes 0 to requestedSeed when no network seed applies.
    const std::uint32_t seed = r2 != 0 ? r2 : 1u;
    beginNetRun(runId, seed);
    for (int p = 1; p < kHeroSlots; ++p)
        if (session.playerMask & (1u << p)) sendRunStart(*this, p);
}

// Leaves the screen to the caller. Null keeps the current status text. The order matters: Leave
// packets need the mode, slots and socket that the later lines clear.
void Game::leaveRoom(const char* statusText) {
    NetSession& session = netSession;
    // A choice that never went out belongs to the session: the game after it starts without one.
    if (session.netMode != NetMode::None) commandLatch.dropExtras();
    if (session.netMode == NetMode::Host || session.netMode == NetMode::Client) {
        for (int copy = 0; copy < kLeavePacketCopies; ++copy) {
            for (int p = 0; p < kHeroSlots; ++p) {
                // A client tells only the host in slot 0; the host tells each used slot but its
                // own.
                const bool peer = session.netMode == NetMode::Client ? p == 0 : p != session.localSlot && session.netSlots[p].used;
                if (peer && hasAddress(session.netSlots[p].address))
                    sendBarePacket(*this, session.netSlots[p].address, NetPacketKind::Leave);
            }
        }
    }
    // updateNet may have left a send batch open, with the Leave packets waiting in it; it has to
    // end before the socket closes.
    releaseNetSends();
    session.roomSocket.close();
    // hostOnlineRoom and joinOnlineRoom clear relayMode before leaving an old room, which skips
    // this call and keeps the game-server session they are about to use.
    if (session.relayMode) online.leaveSession();

    session.relayMode = false;
    session.commandDelay = 4;
    if (screen == Screen::InRun)
        for (int p = 1; p < kHeroSlots; ++p) sim.heroes[p].joined = false;

    // updateNet and receiveNetPackets check for None after calls that may end the session, and
    // stop there.
    session.netMode = NetMode::None;
    resetNetSlots(*this);
    session.netMenuOpen = false;
    session.netRunActive = false;
    session.localSlot = 0;
    sim.requestedSeed = 0;
    if (statusText != nullptr) {
        session.netStatus = statusText;
        session.netStatusTimer = kLeaveStatusSeconds;
    }
}

}  // namespace game
