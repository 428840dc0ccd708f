#pragma once
// The menu screens, one function each: the screen dispatcher draws the current one, and the pause
// menu, the HUD and the resume flow draw the overlays and popups among them. Each is defined in
// the file its heading names.
#include "game/core/game.h"

namespace game {

// ---- title_screen.cpp ----
void drawTitleScreen(Game& game, const MenuNav& nav);

// ---- changelog_screen.cpp ----
void drawChangelog(Game& game, const MenuNav& nav);

// ---- hero_select.cpp (the weapon window and the dog lines in hero_select_weapons.cpp) ----
void drawHeroScreen(Game& game, const MenuNav& nav);

// ---- talents_screen.cpp ----
void drawTalentsScreen(Game& game, const MenuNav& nav);

// ---- settings_screen.cpp (the sections in settings_sections.cpp) ----
// The settings screen, as a menu screen or over the pause menu while settingsOverlay is set.
void drawSettingsScreen(Game& game, const MenuNav& nav);

// ---- game_over.cpp ----
// The run-over screen: results, rewards, the hero level, and its two buttons acted upon.
void drawGameOver(Game& game, const MenuNav& nav);

// ---- pause_menu.cpp ----
// The pause menu with the inventory and statistics panels, or the settings or soundtrack
// screen while one of them is open over it.
void drawPauseMenu(Game& game, const MenuNav& nav);

// ---- pets_screen.cpp ----
// The dog, its level and armour, and the dog points spent on its upgrades; the dog look
// editor instead while petLookEditorOpen is set.
void drawPetsScreen(Game& game, const MenuNav& nav);

// ---- multiplayer_hub.cpp ----
void drawMultiplayerHub(Game& game, const MenuNav& nav);

// ---- server_list.cpp ----
void drawServerList(Game& game, const MenuNav& nav);

// ---- server_list_new_server.cpp ----
void drawNewServerScreen(Game& game, const MenuNav& nav);

// ---- lan_screen.cpp, lobby_screen.cpp ----
// The rooms heard on the local network, hosting one and joining one; the room's players,
// their heroes and the run's start.
void lanScreen(Game& game, const MenuNav& nav);
void lobbyScreen(Game& game, const MenuNav& nav);

// ---- friends_screen.cpp (the profile panel in friends_screen_panel.cpp) ----
void friendsScreen(Game& game, const MenuNav& nav);

// ---- invitation_popup.cpp ----
inline constexpr float kInvitationPopupWidth = 420.0f;
// Whether the popup shows: the client is on, an invitation waits, the friends screen (which lists
// it) is not open.
bool invitationShown(const Game& game);
// The newest game invitation, its top right corner at (right, top), over every other window;
// during a run it stays and only says where to answer it once the run is over. Records where it
// stands in the HUD's rectangles (empty when it does not show).
void invitationPopup(Game& game, float right, float top);

// ---- replays_screen.cpp (the server's replays in replays_screen_server.cpp) ----
void drawReplaysScreen(Game& game, const MenuNav& nav);

// ---- run_save_panel.cpp ----
void drawResumeScreen(Game& game);

}  // namespace game
