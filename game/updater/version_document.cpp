// Reading the version document and comparing versions.
#include "game/updater/version_document.h"

#include <cstdio>
#include <cstdlib>

#include "game/core/game_version.h"

namespace game {
namespace {

// Text to number as atoll reads it: leading blanks, a sign, digits; anything else gives 0.
std::int64_t leadingNumber(const std::string& text) { return std::atoll(text.c_str()); }

// Lets through only digits and exactly two dots, 20 characters at most: "1.4.2" passes, "1.4" and
// "v1.4.2" do not.
bool isVersionText(const std::string& v) {
    if (v.empty() || v.size() > 20) return false;
    int dots = 0;
    for (const char c : v) {
        if (c == '.') ++dots;
        else if (c < '0' || c > '9') return false;
    }
    return dots == 2;
}

}  // namespace

std::string jsonValue(std::string_view text, std::string_view key) {
    // The quotes are part of the search, so "version" is not found inside "min_version".
    const std::string quoted = "\"" + std::string(key) + "\"";
    const std::size_t at = text.find(quoted);
    if (at == std::string_view::npos) return std::string();
    std::size_t p = text.find(':', at + quoted.size());
    if (p == std::string_view::npos) return std::string();
    ++p;
    while (p < text.size() && (text[p] == ' ' || text[p] == '\t')) ++p;
    if (p >= text.size()) return std::string();
    if (text[p] == '"') {
        const std::size_t close = text.find('"', p + 1);
        if (close == std::string_view::npos) return std::string();
        // For "version": "1.4.2" this returns 1.4.2 without its quotes.
        return std::string(text.substr(p + 1, close - p - 1));
    }
    // In {"size": 5000000, "build": 37} the size ends at the comma and the build at the brace;
    // with no such end the value runs to the end of the text.
    const std::size_t end = text.find_first_of(",} ", p);
    return std::string(text.substr(p, end == std::string_view::npos ? std::string_view::npos : end - p));
}

bool readVersionDocument(int status, std::string_view body, VersionDocument& out, std::string& error) {
    if (status != 200) {
        error = "brak polaczenia ze strona gry (kod " + std::to_string(status) + ")";
        return false;
    }
    const std::string version = jsonValue(body, "version");
    if (!isVersionText(version)) {
        // Only the first 200 bytes are quoted, which keeps a long error page out of the message.
        error = "brak numeru wersji w odpowiedzi: " + std::string(body.substr(0, 200));
        return false;
    }
    // out is first touched here, so a refused answer leaves it as it was.
    out.version = version;
    out.sha256 = jsonValue(body, "sha256");
    // A missing size becomes 0, which downloadError takes as nothing to compare.
    out.size = leadingNumber(jsonValue(body, "size"));
    out.build = leadingNumber(jsonValue(body, "build"));
    return true;
}

bool isNewerVersion(const std::string& serverVersion) {
    int server[3] = {0, 0, 0};
    int own[3] = {0, 0, 0};
    std::sscanf(serverVersion.c_str(), "%d.%d.%d", &server[0], &server[1], &server[2]);
    std::sscanf(gameVersion(), "%d.%d.%d", &own[0], &own[1], &own[2]);
    // The first part that differs decides, as a number: 1.10.0 is newer than 1.9.5 because 10 is
    // above 9, though as text it would sort lower.
    for (int i = 0; i < 3; ++i)
        if (server[i] != own[i]) return server[i] > own[i];
    return false;
}

}  // namespace game
