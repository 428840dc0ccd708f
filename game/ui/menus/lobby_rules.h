#pragma once
// The lobby's hero choice and the texts of a room through the game server, without a window.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/online/server/online_records.h"

namespace game {

// The class after a step of -1, 0 or +1 from current (modulo 4), skipping classes that are not
// unlocked (four tries at most); a class that is still not unlocked falls back to 0.
int lobbyClassAfterStep(const std::array<std::uint8_t, 4>& unlocked, int current, int step);

// The friends a room's host may invite from the lobby: the first four in list order who are in
// the menu or on a run with exactly this game's version.
inline constexpr std::size_t kLobbyInvitesShown = 4;
std::vector<FriendEntry> lobbyInvitableFriends(const std::vector<FriendEntry>& friends);
// "Zaproś: nick", translated, with the nick cleaned.
std::string lobbyInviteLabel(const FriendEntry& entry);
// The line under a room's name through the game server: public or friends only, and for a guest
// the host's nick (cleaned).
std::string relayRoomSubtitle(bool host, bool friendsOnly, const std::string& hostNick);

}  // namespace game
