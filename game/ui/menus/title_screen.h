#pragma once
// The title screen's pieces that stand apart from drawing: the version texts the whole program
// shows and compares, how many entries the main menu has, and its counted labels.
#include <cstdint>
#include <string>

#include "game/core/game_version.h"
#include "game/updater/updater.h"

namespace game {

class Game;
class OnlineClient;
struct MenuNav;
struct Progress;

// The full version text, "0.112.3 (f314f1a)", as a new string.
std::string buildVersionText();
// The same text built once on first use; the pointer stays valid for the life of the program.
const char* versionText();
// "Wersja 0.112.3 (f314f1a)" in the interface language of the moment, built anew on each call
// and returned by value, so that two labels in one expression, or one kept across a language
// switch, never share a buffer.
std::string versionLabel();

// The main menu's entries: nine buttons (ten with the update panel, whose button is entry 9),
// then the saved-run entries: continue and abandon for a usable save, abandon only for one that
// is incompatible or corrupt.
struct TitleMenuEntries {
    bool updatePanel = false;
    int base = 9;
    int runSave = 0;
    int count() const { return base + runSave; }
};
TitleMenuEntries titleMenuEntries(UpdaterState updater, bool saveExists, bool saveCompatible, bool saveCorrupt);

// The label as it stands, or the counted one ("Talenty (%d)") when count is at least 1, both
// translated; at most 63 bytes, as the menu's label buffers hold.
std::string countedLabel(const char* polish, const char* polishCounted, std::int32_t count);
// What waits for the player on the friends screen: game invitations and incoming friend requests.
std::int32_t friendNewsCount(const OnlineClient& online);
// Dog points not yet spent: the saved dog's level less 1 less its ten talent and perk levels, at
// least 0. The pets screen counts them the same way.
std::int32_t petFreeTalentPoints(const Progress& progress);
// "%02d:%02d": minutes and seconds of the whole seconds of a time.
std::string bestTimeText(float seconds);

// A framed panel of the title's right column (428 wide, 30 from the display's right) begun with its
// top at `top`; its text wraps at kTitleSidePanelWrap. End it with ImGui::End.
inline constexpr float kTitleSidePanelWrap = 380.0f;
void beginTitleSidePanel(Game& game, const char* name, float top);

// What the update panel shows, taken from the updater.
struct UpdatePanelView {
    UpdaterState state = UpdaterState::Idle;
    std::string newVersion;
    float progress = 0.0f;  // 0..1 while downloading
    std::string lastError;
};
// The panel on the right of the title screen for the states that have one (update available,
// downloading, installer started, failed), its top at `top`; true when its button (entry 9) was
// activated.
bool drawUpdatePanel(Game& game, const MenuNav& nav, const UpdatePanelView& view, float top);

}  // namespace game
