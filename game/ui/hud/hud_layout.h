#pragma once
// The numbers and texts of the in-run HUD, apart from any drawing: the clock, the difficulty
// level, the experience needs, the health colours, the downed line, the tiles, the level-up
// cursor, the slow-computer warning and the touch labels' fit. Everything here is pure.
#include <cstddef>
#include <cstdint>

#include <imgui.h>

#include "game/draw/view_records.h"

namespace game {

struct HeroState;

// Text colours of players 1 to 4.
inline constexpr ImVec4 playerColours[4] = {{0.396f, 0.839f, 0.655f, 1.0f},
                                            {0.894f, 0.71f, 1.0f, 1.0f},
                                            {1.0f, 0.78f, 0.42f, 1.0f},
                                            {0.49f, 0.76f, 1.0f, 1.0f}};

// Icons of the HUD on the first sheet; the stat upgrades' icons follow from kIconFirstStat.
inline constexpr int kIconFirstStat = 6;
inline constexpr int kIconCoin = 13;
inline constexpr int kIconKills = 15;
inline constexpr int kIconHealth = 29;
inline constexpr int kIconTeleporter = 30;

// The difficulty levels' names (Polish, shown translated), easiest first.
inline constexpr int kDifficultyLevelCount = 7;
inline constexpr const char* kDifficultyNames[kDifficultyLevelCount] = {
    "Łatwo", "Średnio", "Trudno", "Bardzo trudno", "Szaleństwo", "Koszmar", "MROK"};

// Every HUD window: no decoration, no input, never focused; placed anew every frame.
inline constexpr ImGuiWindowFlags kHudWindowFlags =
    ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoScrollbar |
    ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoMouseInputs | ImGuiWindowFlags_NoFocusOnAppearing |
    ImGuiWindowFlags_NoNavInputs | ImGuiWindowFlags_NoNavFocus;

// The run clock as "mm:ss" of whole seconds (truncated, never rounded up).
void formatRunClock(float runTime, char* out, std::size_t size);

// The difficulty shown in the top bar: level 0..6, the bar's fill toward the next level (full at
// the top level) and the colour, blended from green to red over the levels.
struct DifficultyDisplay {
    int level = 0;
    float fraction = 0.0f;
    ImVec4 colour{0.0f, 0.0f, 0.0f, 1.0f};
};
DifficultyDisplay difficultyDisplay(std::int32_t stage, float runTime);

// The stage the town's "next" line names: a run waiting behind a gate goes on at its own stage,
// otherwise the party moves on to the following one (4 and above is the final lair).
std::int32_t townNextStage(std::int32_t stage, bool runWaiting);

// Experience a hero needs for the next level (at least 2, which the bar divides by), and what a
// dog needs for its next level.
std::int32_t heroXpNeed(std::int32_t level);
std::int32_t dogXpNeed(std::int32_t level);

// The health bar's packed colour for a fill of hp / maxHp.
ImU32 healthBarColour(float fraction);

// The line shown in place of the health bar of a downed hero: the Polish text (a format taking
// the seconds when `seconds` is not negative) and whether it is the gold "jump to return" line.
struct DownedLine {
    const char* text = nullptr;
    int seconds = -1;
    bool jumpHint = false;
};
DownedLine downedLine(const HeroState& hero, bool runOver);

// The slot whose hero the waiting notice of hero j names: the highest living slot of the party other
// than j without a pending level-up (a departed player is waited for by nobody); -1 when there is none.
int levelWaitPartner(const HeroState (&heroes)[4], int j);

// Compact hero panels: a network game with more than two players.
bool compactHud(bool networkGame, std::int32_t playerCount);

// Passive items shown as tiles (the weapon strip shows the others); their icons are
// passiveItemIcon's (game/draw/widgets/ui_atlas.h).
bool itemShownAsTile(int item);

// Where the invitation popup stands in a run, its top right corner. At the head of the HUD's right
// column, under the gold, when the column moved down by it (the minimap and the other heroes'
// panels, as they stood last frame) still ends on the screen; otherwise left of the column, under
// the top bar and the boss bar. `now` holds this frame's top bar, boss bar and gold.
struct RunInvitationPlace {
    float right = 0.0f;
    float top = 0.0f;
    bool inColumn = false;  // the column below moves down by the popup
};
RunInvitationPlace runInvitationPlace(const HudRects& now, const HudRects& last, float displayWidth,
                                      float displayHeight);

// The level-up cursor after this frame's moves through count cards (up or left back, down or
// right on, both when both were pressed); count 0 leaves it. moved tells whether a sound is due.
int moveLevelUpCursor(int cursor, int count, bool back, bool forward, bool& moved);

// The slow-computer warning: none, the own machine (which takes precedence) or the lowest other
// slot of the session, with the frame rate it reported. Only after lockstep step 300, and only
// for rates between 1 and 23 (0 means unknown).
struct SlowPcWarning {
    int kind = 0;  // 0 none, 1 the own machine, 2 another player's
    int slot = -1;
    unsigned fps = 0;
};
SlowPcWarning slowPcWarning(std::uint32_t lockstepStep, std::uint8_t ownFps, const std::uint8_t (&peerFps)[4],
                            std::uint8_t playerMask, int localSlot);
// The warning's text into at most 200 bytes (out holds at least that), translated; a name that
// runs over is cut before a whole character, never inside one.
void formatSlowPcWarning(const SlowPcWarning& warning, const char* playerName, char* out, std::size_t size);

// Copies the printed text of a format into out (size bytes), cutting at a character boundary
// when it does not fit.
void copyUtf8(const char* text, char* out, std::size_t size);

// A touch button label: the starting size for button radius d, and the size after shrinking a
// label of that width to fit 1.7 radii.
float touchLabelStartSize(float radius);
float fitTouchLabel(float size, float width, float radius);
// The ability button's dark pie: the share of the cool-down still to run.
float abilityPieFraction(float cooldownLeft, float classCooldown);

}  // namespace game
