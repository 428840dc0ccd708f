/*
 * Works out the lobby's hero choice, its list of friends to invite and its room texts purely from
 * the arguments, so the lobby screen can call these functions each frame and store or draw the
 * results itself.
 */
#include "game/ui/menus/lobby_rules.h"

#include <cstdio>

#include "engine/text/translate.h"
#include "game/core/version.h"
#include "game/online/server/nick_text.h"

namespace game {

int lobbyClassAfterStep(const std::array<std::uint8_t, 4>& unlocked, int current, int step) {
    constexpr int kClasses = 4;
    // The second modulo brings negative values into range, since % keeps the sign in C++: -1
    // becomes 3.
    int chosen = ((current % kClasses) + kClasses) % kClasses;
    if (step != 0) {
        // With a step of one, the fourth try lands on the starting class again, so a player with a
        // single unlocked class keeps it. With classes 0 and 3 unlocked, +1 from 0 passes 1 and 2
        // and stops at 3.
        for (int tries = 0; tries < kClasses; ++tries) {
            chosen = ((chosen + step) % kClasses + kClasses) % kClasses;
            if (unlocked[static_cast<std::size_t>(chosen)] != 0) break;
        }
    }
    return unlocked[static_cast<std::size_t>(chosen)] != 0 ? chosen : 0;
}

std::vector<FriendEntry> lobbyInvitableFriends(const std::vector<FriendEntry>& friends) {
    std::vector<FriendEntry> out;
    for (const FriendEntry& entry : friends) {
        if (out.size() == kLobbyInvitesShown) break;
        if ((entry.status == 1 || entry.status == 3) && entry.version == kGameVersion) out.push_back(entry);
    }
    return out;
}

std::string lobbyInviteLabel(const FriendEntry& entry) {
    char label[128];
    std::snprintf(label, sizeof label, engine::tr("Zaproś: %s"), cleanNick(entry.nick).c_str());
    return label;
}

std::string relayRoomSubtitle(bool host, bool friendsOnly, const std::string& hostNick) {
    const char* visibility = engine::tr(friendsOnly ? "tylko znajomi" : "publiczny");
    char line[192];
    if (host)
        std::snprintf(line, sizeof line, engine::tr("Serwer przez internet (%s)"), visibility);
    else
        std::snprintf(line, sizeof line, engine::tr("Serwer przez internet (%s), host: %s"), visibility,
                      cleanNick(hostNick).c_str());
    return line;
}

}  // namespace game
