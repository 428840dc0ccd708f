// The chat's lines and their travel: a line said on the local network goes out as the session's
// chat packet; in a room through the game server and in the town it goes to the game server,
// which hands it to the room or to the players in the town. Lines of other players may come back
// translated into the player's chat language; the list keeps the newest lines.
#include <string>

#include "engine/text/translate.h"
#include "game/online/online_helpers.h"
#include "game/online/server/nick_text.h"

namespace game {
namespace {

constexpr float kOtherLineVolume = 0.45f;

bool inSession(const NetSession& session) {
    return session.netMode == NetMode::Host || session.netMode == NetMode::Client;
}

bool loggedIn(const OnlineClient& online) { return online.enabled && online.state == online_state::LoggedIn; }

void translateLatestChat(Game& game) {
    std::vector<ChatLine>& lines = game.netSession.chat.lines;
    if (lines.empty() || !game.progress.settings.chatTranslate || !loggedIn(game.online)) return;
    ChatLine& line = lines.back();
    if (line.kind != kChatTownLine && line.kind != kChatTeamLine) return;
    std::uint32_t& counter = game.netSession.chat.nextTranslationId;
    ++counter;
    if (counter == 0) counter = 1;
    if (game.online.requestTranslation(counter, line.text, chatTranslationLanguage(game))) line.translationId = counter;
}

void receiveChatTranslations(Game& game) {
    ChatState& chat = game.netSession.chat;
    TranslationResult result;
    while (game.online.popTranslation(result)) {
        if (result.requestId == 0) continue;
        ChatLine* line = nullptr;
        for (ChatLine& candidate : chat.lines)
            if (candidate.translationId == result.requestId) line = &candidate;
        if (!line) continue;  // the line has left the list meanwhile
        line->translationId = 0;
        if (result.ok) {
            if (result.text.empty() || result.text == line->text) continue;
            if (result.sourceLanguage == chatTranslationLanguage(game)) continue;
            // The server's text is outside input like the line itself.
            const std::string translated = sanitizeChatText(result.text);
            if (translated.empty()) continue;
            line->sourceText = std::move(line->text);
            line->text = translated;
            line->sourceLanguage = result.sourceLanguage;
            line->translated = true;
        } else if (!chat.translationUnavailableShown) {
            chat.translationUnavailableShown = true;
            game.addChatLine(kChatSystemLine, std::string(),
                             engine::tr("Tłumaczenie niedostępne. Wiadomości są w oryginale."));
        }
    }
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
    translateLatestChat(*this);
}

bool Game::isChatAvailable() const {
    if (screen != Screen::InRun) return false;
    if (inSession(netSession)) return !netSession.relayMode || online.state == online_state::LoggedIn;
    return isPlayingInTown() && loggedIn(online);
}

void Game::pumpChat(float dt) {
    // Lines from the game server: the server cleans them too, but they are outside input here,
    // so names and texts are cleaned again before they are kept.
    ChatQueueEntry entry;
    while (online.popChat(entry)) {
        const std::string text = sanitizeChatText(entry.text);
        if (text.empty()) continue;
        addChatLine(entry.team ? kChatTeamLine : kChatTownLine, cleanNick(entry.name), text);
    }
    receiveChatTranslations(*this);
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
    // A room through the game server and the town: the server passes the line on.
    if (online.sendChat(text)) {
        addChatLine(kChatOwnLine, name, text);
        return;
    }
    addChatLine(kChatSystemLine, std::string(),
                engine::tr("Brak połączenia z serwerem gry. Wiadomość nie została wysłana."));
}

std::string chatTranslationLanguage(const Game& game) {
    const std::int32_t chosen = game.progress.settings.chatLanguage;
    if (chosen >= 0 && chosen < kChatLanguageCount) return kChatLanguages[chosen].code;
    return engine::currentLanguage() == engine::kLanguageEnglish ? "en" : "pl";
}

}  // namespace game
