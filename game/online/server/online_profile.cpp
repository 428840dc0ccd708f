// The online profile: the text of its file, the nick that creates a new one, and the names that
// may become part of a file name.
#include <algorithm>

#include "engine/wire/client_messages.h"
#include "game/online/server/online_send.h"
#include "game/online/server/online_client.h"

namespace game {
namespace {

// The file is read in pieces of at most this many characters, each up to its line end.
constexpr std::size_t kProfilePiece = 255;
constexpr std::size_t kServerFileNameMax = 64;

void stripLineEnd(std::string_view& piece) {
    while (!piece.empty() && (piece.back() == '\r' || piece.back() == '\n')) piece.remove_suffix(1);
}

}  // namespace

std::string profileFileText(const OnlineProfile& profile) {
    std::string text = "# Profil gracza do gry przez internet. Nie udostepniaj tego pliku (token to haslo profilu).\n";
    text += "id=" + profile.id + "\n";
    text += "token=" + profile.token + "\n";
    text += "nick=" + profile.nick + "\n";
    text += "code=" + profile.code + "\n";
    return text;
}

OnlineProfile parseProfileFile(std::string_view text) {
    OnlineProfile profile;
    while (!text.empty()) {
        const std::size_t lineEnd = text.find('\n');
        const std::size_t length =
            std::min(lineEnd == std::string_view::npos ? text.size() : lineEnd + 1, kProfilePiece);
        std::string_view piece = text.substr(0, length);
        text.remove_prefix(length);
        stripLineEnd(piece);
        const std::size_t equals = piece.find('=');
        if (piece.empty() || equals == std::string_view::npos) continue;
        const std::string_view key = piece.substr(0, equals);
        const std::string value(piece.substr(equals + 1));
        if (key == "id")
            profile.id = value;
        else if (key == "token")
            profile.token = value;
        else if (key == "nick")
            profile.nick = value;
        else if (key == "code")
            profile.code = value;
    }
    return profile;
}

bool isSafeProfileName(std::string_view name) {
    return name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

bool isSafeServerFileName(std::string_view name) {
    if (name.empty() || name.size() > kServerFileNameMax) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '-';
    });
}

std::string formatFriendCode(const std::string& code) {
    if (code.size() != 8) return code;
    return code.substr(0, 4) + "-" + code.substr(4);
}

void OnlineClient::setNick(const std::string& nick) {
    // A copy: the nick handed in may be pendingNick itself, which is emptied below.
    const std::string wanted = nick;
    pendingNick = wanted;
    if (state == online_state::NoProfile) {
        // The server waits for a new profile: the nick goes now.
        pendingNick.clear();
        sendToServer(*this, engine::wire::CreateProfile{wanted});
        return;
    }
    // Otherwise it waits for the server to say that there is no profile.
    if (!enabled) return;
    autoReconnect = true;
    if (state == online_state::RetryWait) retryTimer = 0.0f;
}

}  // namespace game
