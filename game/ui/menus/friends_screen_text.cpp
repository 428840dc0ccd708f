// The friends screen's texts.
#include <algorithm>
#include <cstdio>

#include "engine/text/translate.h"
#include "game/core/game_version.h"
#include "game/core/level_up.h"
#include "game/online/server/nick_text.h"
#include "game/ui/menus/friends_screen.h"

namespace game {
namespace {

// Decides who can be invited and builds the screen's longer texts. Each text is written with
// snprintf into a local buffer, which cuts an overlong one, and is returned as a std::string copy.
// friendInvitable builds on friendSameVersion, and friendButtonLabel uses both to choose its
// format.
constexpr std::size_t kVersionShown = 24;

}  // namespace

bool friendSameVersion(const FriendEntry& entry) { return entry.version.empty() || entry.version == gameVersion(); }

bool friendInvitable(const FriendEntry& entry) {
    return (entry.status == 1 || entry.status == 3) && friendSameVersion(entry);
}

std::string friendButtonLabel(const FriendEntry& entry) {
    char status[96];
    entry.statusText(status, sizeof status);
    const std::string nick = cleanNick(entry.nick);
    char label[256];
    // The order matters: the last format, naming the other version, is left for friends with a
    // status other than 0 whose version differs.
    if (friendInvitable(entry))
        std::snprintf(label, sizeof label, engine::tr("Zaproś: %s  (%s)"), nick.c_str(), status);
    else if (entry.status == 0 || friendSameVersion(entry))
        std::snprintf(label, sizeof label, "%s  (%s)", nick.c_str(), status);
    else
        std::snprintf(label, sizeof label, engine::tr("%s  - inna wersja (%s)"), nick.c_str(),
                      std::string(cutUtf8(cleanNick(entry.version), kVersionShown)).c_str());
    return label;
}

std::string friendRecordLine(std::uint32_t bestTimeSeconds, int bestStage, std::uint32_t bestKills) {
    char time[32];
    // 754 seconds become 12:34; %02u keeps the zero in 12:05.
    std::snprintf(time, sizeof time, "%u:%02u", bestTimeSeconds / 60u, bestTimeSeconds % 60u);
    char line[160];
    std::snprintf(line, sizeof line, engine::tr("Rekord: %s, etap %d, %u zabitych"), time, bestStage, bestKills);
    return line;
}

std::string invitationExpiryText(float age) {
    char text[64];
    // Counts down from 85 and drops the fraction: an age of 20 gives 65, and from 85 on it stays
    // at 0.
    std::snprintf(text, sizeof text, engine::tr("Wygasa za %d s"), static_cast<int>(std::max(85.0f - age, 0.0f)));
    return text;
}

}  // namespace game
