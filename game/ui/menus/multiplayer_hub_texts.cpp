// The multiplayer screens' texts. Server names, nicks and versions come from other players, so
// they are only ever arguments of a format, and are cut before a whole character.
#include <cstdio>

#include "engine/text/translate.h"
#include "game/core/level_up.h"
#include "game/ui/menus/multiplayer_hub.h"
#include "game/ui/menus/title_screen.h"

namespace game {
namespace {

// The limit counts bytes, not characters: a Polish letter such as "ą" takes two in UTF-8. The copy
// gives callers a terminated string at the cut.
std::string shown(const std::string& text, std::size_t maxBytes) { return std::string(cutUtf8(text, maxBytes)); }

}  // namespace

// Plain equality, so a newer version is refused just like an older one.
bool serverCompatible(const OnlineServerEntry& entry) { return entry.version == gameVersion(); }

bool serverJoinable(const OnlineServerEntry& entry) {
    // With 3 of 4 players it can be joined, with 4 of 4 it cannot.
    return serverCompatible(entry) && entry.players < entry.maxPlayers;
}

std::string serverButtonLabel(const OnlineServerEntry& entry) {
    char label[256];
    std::snprintf(label, sizeof label, engine::tr("%s  (host: %s)   %d / %d"),
                  shown(entry.name, kServerNameShown).c_str(), shown(entry.hostNick, kHostNickShown).c_str(),
                  int(entry.players), int(entry.maxPlayers));
    return label;
}

std::string serverDetailLine(const OnlineServerEntry& entry) {
    // Only 1 means friends only; every other value reads as public.
    std::string line = engine::tr(entry.visibility == 1 ? "tylko znajomi" : "publiczny");
    if (entry.hostIsFriend) line += engine::tr(", znajomy");
    if (entry.inRun) line += engine::tr(", trwa gra");
    // Another version hides the full mark, so a full server with a different version shows only
    // the version.
    if (!serverCompatible(entry)) {
        char version[96];
        std::snprintf(version, sizeof version, engine::tr(", inna wersja (%s)"),
                      shown(entry.version, kServerVersionShown).c_str());
        line += version;
    } else if (entry.players >= entry.maxPlayers) {
        line += engine::tr(", pełny");
    }
    return line;
}

std::string defaultServerName(const std::string& nick) {
    char name[160];
    // Cutting the nick to 100 bytes first keeps "Gra " plus the nick, 104 bytes at most, inside
    // the buffer, so snprintf does not split a character. The second cut brings the result to 39
    // bytes, which leaves 35 for the nick.
    std::snprintf(name, sizeof name, engine::tr("Gra %s"), shown(nick, 100).c_str());
    return shown(name, kNewServerNameBytes - 1);
}

}  // namespace game
