// The ways into a session: hosting or joining a room on the local network, and the host's or a
// client's side of a relay session that the game server opened.

#include "engine/text/translate.h"
#include "game/online/online_helpers.h"

namespace game {
namespace {

constexpr float kRoomStatusSeconds = 6.0f;
constexpr std::uint32_t kLanDelay = 4;
constexpr std::uint32_t kRelayDelay = 7;

void enterRoom(Game& game, NetMode mode, bool relay, std::uint32_t delay, std::int32_t localSlot) {
    NetSession& session = game.netSession;
    session.relayMode = relay;
    session.commandDelay = delay;
    session.netMode = mode;
    session.localSlot = localSlot;
    resetNetSlots(game);
    session.netRunActive = false;
    session.netRunId = 0;
    session.netJoined = false;
    game.screen = Screen::Lobby;  // written directly: entering a room skips the screen change's side effects
    game.menus.menuIndex = 0;
}

void greetHost(Game& game, const engine::net::Address& host) {
    NetSession& session = game.netSession;
    session.netSlots[0].address = host;
    session.netSlots[0].lastHeard = session.netClock;
    sendSessionState(game);
}

}  // namespace

bool hostLanRoomOnFreePort(Game& game, std::span<const std::uint16_t> ports) {
    closeLanDiscovery(game);
    game.leaveRoom(nullptr);
    NetSession& session = game.netSession;
    bool opened = false;
    for (const std::uint16_t port : ports) {
        // Broadcast on, no address reuse: a second host on this computer takes the next port.
        opened = session.roomSocket.open(port, true, false);
        if (opened) break;
    }
    if (!opened) {
        session.netStatus = engine::tr("Nie udało się otworzyć portu sieciowego");
        session.netStatusTimer = kRoomStatusSeconds;
        return false;
    }
    enterRoom(game, NetMode::Host, false, kLanDelay, 0);
    return true;
}

bool joinLanRoom(Game& game, const engine::net::Address& host) {
    game.leaveRoom(nullptr);
    NetSession& session = game.netSession;
    if (!session.roomSocket.open(0, false, false)) {
        session.netStatus = engine::tr("Nie udało się otworzyć gniazda sieciowego");
        session.netStatusTimer = kRoomStatusSeconds;
        return false;
    }
    enterRoom(game, NetMode::Client, false, kLanDelay, 1);
    greetHost(game, host);
    return true;
}

bool joinLanRoomFromScreen(Game& game, const engine::net::Address& host) {
    closeLanDiscovery(game);
    return joinLanRoom(game, host);
}

void hostOnlineRoom(Game& game) {
    NetSession& session = game.netSession;
    if (session.netMode == NetMode::Host && session.relayMode) return;
    if (session.netMode != NetMode::None) {
        session.relayMode = false;
        game.leaveRoom(nullptr);
    }
    closeLanDiscovery(game);
    enterRoom(game, NetMode::Host, true, kRelayDelay, 0);
}

void joinOnlineRoom(Game& game, int slot) {
    NetSession& session = game.netSession;
    if (session.netMode != NetMode::None) {
        session.relayMode = false;
        game.leaveRoom(nullptr);
    }
    closeLanDiscovery(game);
    enterRoom(game, NetMode::Client, true, kRelayDelay, slot);
    greetHost(game, relayAddress(0));
}

}  // namespace game
