#pragma once
// The menus' and panels' own state: cursors, open panels, confirmations, the look editors' frame
// under way, the developer code, the multiplayer screens' fields, the hero fountain's panel and the
// result of the last run that the game-over screen shows.
#include <cstdint>
#include <string>
#include <vector>

#include "game/core/hero_state.h"
#include "game/core/look.h"
#include "game/draw/view_records.h"
#include "game/ui/menus/changelog.h"
#include "game/ui/menus/settings_rules.h"

namespace game {

struct MenuState {
    std::int32_t runSoulsReward = 0;
    std::int32_t graphicsLevel = -1;              // "--grafika": a preset to apply at start, -1 none
    std::int32_t languageOverride = -1;           // "--jezyk": the language to use, -1 the settings'
    std::int32_t menuIndex = 0;                   // the menu cursor
    std::uint8_t menuHeroClass[kHeroSlots] = {};  // hero classes chosen in the menus, entry 0 for player 0
    bool classDetailOpen = false;
    bool petLookEditorOpen = false;     // the pets screen shows the dog's look editor
    std::int32_t petColourPicker = -1;  // the dog colour part whose picker is open; -1 none
    std::int32_t settingsSection = -1;
    bool focusRunSave = false;  // the title's saved-run panel is shown
    bool confirmNewRun = false;
    bool abandonConfirm = false;
    bool pauseLeaveConfirm = false;  // the pause's leave button was pressed once and waits for a second press
    bool settingsOverlay = false;
    bool settingsScrollToCursor = false;  // the selected settings row scrolls into view once
    std::int32_t controlsPage = 0;        // the controls section's list: 0 keyboard, 1 pad, 2 touch
    char devCodeInput[32] = {};
    bool devCodeFocus = false;
    bool devUnlocked = false;  // a correct developer code was entered while the program runs
    std::int32_t devXpAmount = 1000;
    std::string devMessage;
    std::uint64_t devCodeDigest = kDevCodeDigest;  // tests bring a digest of their own
    bool soundtrackOverlay = false;
    // The debug panel changed a switch of the simulated world (god mode, the stress scene, the
    // spawn factor, the terrain, the movement feel), or a resumed run goes on under the switches
    // its panel set. A network run puts them back: they would be this peer's alone.
    bool debugSwitchesChanged = false;
    std::int32_t soundtrackScrollTo = -1;  // the soundtrack row to scroll into view on the next draw; -1 none
    bool lookEditorOpen = false;
    // The character look editor (game/ui/look_editor*.cpp).
    std::int32_t lookTab = 0;
    std::int32_t lookNavRow = 0;
    std::int32_t lookNavColumn = 0;
    std::vector<std::int32_t> lookNavRows;  // items per row of the last frame
    std::int32_t lookPickerSlot = -1;       // the colour slot whose picker is open; -1 none
    // The editor's frame under way: the look edited, the navigation copy the rows read, the rows
    // laid out so far, the bottom row's calls, the picker's anchor and whether anything changed.
    Look lookDraft;
    MenuNav lookNav{};
    std::vector<std::int32_t> lookRowsBuilt;
    std::int32_t lookBottomCalls = 0;
    float lookPickerAnchorY = 0.0f;
    bool lookChanged = false;
    bool chatOpen = false;
    bool altarPanelOpen = false;
    bool mapOpen = false;
    std::vector<ChangelogLine> changelogLines;  // empty when no change log could be read
    std::int32_t changelogLanguage = -1;        // the language the lines were read for; -1 none yet
    float changelogScroll = -1.0f;              // a scroll position for the list to take; -1 none
    std::int32_t inventoryHero = 0;             // the hero whose panels the pause screen shows
    float pauseMenuHeight = 0.0f;               // the pause menu's height last frame
    std::int32_t inventoryCursor = 0;           // the selected inventory entry, kept between frames
    // Result of the last run.
    std::int32_t runXpReward = 0;
    std::int32_t heroLevelBeforeRun = 1;
    bool newRecord = false;
    bool runEnded = false;
    // The multiplayer screens.
    float serverListRefresh = 0.0f;  // seconds to the next server-list request
    char newServerName[40] = {};
    bool newServerNameEdited = false;      // typed in; an empty name is no longer refilled
    std::int32_t newServerVisibility = 0;  // 1 friends only, 0 public
    std::int32_t serverListEntries = 1;    // entries of the server list on the previous frame
    std::int32_t newServerEntries = 1;     // entries of the new-server screen on the previous frame
    bool newServerNameActive = false;      // the name field was being edited on the previous frame
    // The friends screen: its two fields, the friend whose removal waits for a second press (by
    // id), whether a field was being edited on the previous frame, and its entries then.
    char friendNickInput[48] = {};
    char friendAddInput[64] = {};
    std::string friendRemovePending;
    bool friendsTyping = false;
    std::int32_t friendsEntries = 1;
    float runEndTime = 0.0f;               // renderTime when the run ended
    // The hero fountain's panel: open, the abandon confirmation shown, the hero slot it acts for,
    // its cursor and selected class, the menu presses handed on to its look editor, each slot's
    // class change waiting for the next step command (64 + class, -1 none) and the presses the
    // fountain test injects.
    std::uint8_t fountainOpen = 0;
    std::uint8_t fountainConfirmAbandon = 0;
    std::int32_t fountainHero = 0;
    std::int32_t fountainCursor = 0;
    std::int32_t fountainClass = 0;
    MenuNav fountainEditorInput{};
    bool fountainPadHint = false;    // the panel's footer names the pad's buttons (a pad was used last)
    bool replayServerView = false;   // the replays screen shows the game server's replays
    float replayListScroll = -1.0f;  // a scroll position for the replay list to take; -1 none
};

}  // namespace game
