// The chat's lines and their travel: a line said on the local network goes out as the session's
// chat packet, and lines from other players arrive the same way; the list keeps the newest lines.
#include <string>

#include "engine/text/translate.h"
#include "game/online/online_helpers.h"

namespace game {
namespace {

constexpr float kOtherLineVolume = 0.45f;

bool inSession(const NetSession& session) {
    return session.netMode == NetMode::Host || session.netMode == NetMode::Client;
}

}  // namespace

void Game::addChatLine(std::uint8_t kind, const std::string& name, const std::string& text) {
    std::vector<ChatLine>& lines = netSession.chat.lines;
    ChatLine line;
    line.kind = kind;
    line.name = name;
    line.text = text;
    lines.push_back(std::move(line));
    if (lines.size() > kChatLineLimit) lines.erase(lines.begin());
    if (kind == kChatTownLine || kind == kChatTeamLine) playSfx(engine::SfxId::UiMove, kOtherLineVolume, 1.0f);
}

bool Game::isChatAvailable() const {
    if (screen != Screen::InRun) return false;
    const bool loggedIn = online.enabled && online.state == online_state::LoggedIn;
    if (inSession(netSession)) return !netSession.relayMode || online.state == online_state::LoggedIn;
    return isPlayingInTown() && loggedIn;
}

void Game::pumpChat(float dt) {
    for (ChatLine& line : netSession.chat.lines) line.age += dt;
    if (menus.chatOpen && !isChatAvailable()) {
        menus.chatOpen = false;
        netSession.chat.input[0] = '\0';
    }
}

void Game::sendChatMessage(const std::string& text) {
    if (text.empty() || !isChatAvailable()) return;
    const std::string name = inSession(netSession) ? localPlayerName(*this) : online.profile.nick;
    if (inSession(netSession) && !netSession.relayMode) {
        sendLanChat(*this, name, text, -1);
        addChatLine(kChatOwnLine, name, text);
        return;
    }
    // Team chat through the relay and town chat travel over the game-server connection, which
    // does not carry chat yet: the line is not sent, and the player is told so.
    addChatLine(kChatSystemLine, std::string(),
                engine::tr("Brak połączenia z serwerem gry. Wiadomość nie została wysłana."));
}

}  // namespace game
