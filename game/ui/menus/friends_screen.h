#pragma once
// The friends screen's texts and rules that need no window. Nicks, codes and versions come from
// other players: they are cleaned and only ever arguments of a format.
#include <cstdint>
#include <string>

#include <imgui.h>

#include "game/online/server/online_records.h"

namespace game {

inline constexpr ImVec4 kFriendsGold{0.894f, 0.796f, 0.569f, 1.0f};
inline constexpr ImVec4 kFriendsGrey{0.71f, 0.663f, 0.725f, 1.0f};
inline constexpr ImVec4 kFriendsRed{1.0f, 0.45f, 0.4f, 1.0f};
inline constexpr ImVec4 kFriendsGreen{0.55f, 0.92f, 0.62f, 1.0f};
inline constexpr ImVec4 kFriendsOrange{1.0f, 0.75f, 0.4f, 1.0f};

// The friend runs this game's version, or did not say.
bool friendSameVersion(const FriendEntry& entry);
// In the menu or on a run, with the same version.
bool friendInvitable(const FriendEntry& entry);
// "Zaproś: %s  (%s)", "%s  (%s)" or "%s  - inna wersja (%s)", translated, with the cleaned nick.
std::string friendButtonLabel(const FriendEntry& entry);
// "Rekord: %s, etap %d, %u zabitych" with the time as minutes and seconds.
std::string friendRecordLine(std::uint32_t bestTimeSeconds, int bestStage, std::uint32_t bestKills);
// The expiry line of an invitation: "Wygasa za %d s".
std::string invitationExpiryText(float age);

}  // namespace game
