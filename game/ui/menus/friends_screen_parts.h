#pragma once
// The friends screen's parts, drawn by friendsScreen.
#include <optional>

#include "game/core/game.h"

namespace game {

// ---- friends_screen_list.cpp ----
// The scrolling list of invitations, friend requests, friends and requests sent; items counts
// its entries on. The friend under the menu cursor, if any.
std::optional<FriendEntry> drawFriendsList(Game& game, const MenuNav& nav, int& items);

// ---- friends_screen_panel.cpp ----
// The profile panel at the right: the selected friend's, or the own one without a selection.
void drawFriendProfilePanel(Game& game, const FriendEntry* selected);

}  // namespace game
