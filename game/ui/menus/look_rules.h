#pragma once
// The look editors' data and rules without a window: the colour presets, which head gear is
// offered, the editor's screen colours and tabs, the colour conversions of the swatches and the
// wheel, the random look, the navigation over the editor's rows, and the dog editor's step rule
// and random names. The palettes themselves are the look tables of engine/gfx/look_tables.h.
#include <imgui.h>

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "game/core/look.h"
#include "game/draw/view_records.h"

namespace game {

// Options per colour slot (outfit, leather, armour, hair, skin, weapon), as the look tables hold
// them; the tests hold the two equal.
inline constexpr int kLookColourCounts[6] = {12, 9, 8, 12, 10, 8};

// A colour preset: a name and the values of the look's colour bytes 0, 1, 2 and 5.
struct LookPreset {
    const char* name;
    std::uint8_t outfit;
    std::uint8_t leather;
    std::uint8_t armour;
    std::uint8_t weapon;
};

inline constexpr int kLookPresetCount = 9;
inline constexpr LookPreset kLookPresets[kLookPresetCount] = {
    {"Klasyczny", 0, 0, 0, 0}, {"Królewski", 3, 8, 1, 1},  {"Krwawy księżyc", 1, 3, 3, 6},
    {"Mroźny", 6, 5, 7, 7},    {"Nekromanta", 7, 3, 2, 3}, {"Leśny strażnik", 2, 1, 2, 2},
    {"Pustynny", 5, 2, 5, 5},  {"Cień", 11, 3, 3, 3},      {"Ametyst", 4, 4, 4, 4},
};

constexpr bool lookPresetsInRange() {
    for (const LookPreset& p : kLookPresets)
        if (p.outfit >= kLookColourCounts[0] || p.leather >= kLookColourCounts[1] || p.armour >= kLookColourCounts[2] ||
            p.weapon >= kLookColourCounts[5])
            return false;
    return true;
}
static_assert(lookPresetsInRange(), "every preset byte is an entry of its slot's palette");

// Head gear the editor offers: 0 (the class's own head), 1 (none) and 3 (horned helmet).
inline constexpr bool kLookHeadwearOffered[10] = {true, true, false, true, false, false, false, false, false, false};
constexpr bool lookHeadwearOffered(int option) { return option >= 0 && option < 10 && kLookHeadwearOffered[option]; }

inline constexpr int kLookTabCount = 7;
inline constexpr const char* kLookTabNames[kLookTabCount] = {"Zestawy", "Głowa", "Włosy", "Broda",
                                                             "Twarz",   "Ciało", "Kolory"};
inline constexpr int kLookTabBody = 5;  // the sliders' tab

// The editor's screen colours.
namespace lookcolour {
inline constexpr ImU32 kPanel = IM_COL32(8, 6, 14, 215);
inline constexpr ImU32 kItem = IM_COL32(30, 24, 40, 215);
inline constexpr ImU32 kItemHot = IM_COL32(54, 42, 66, 235);  // under the cursor or hovered
inline constexpr ImU32 kTileSelected = IM_COL32(70, 54, 40, 240);
inline constexpr ImU32 kTabSelected = IM_COL32(86, 64, 44, 245);
inline constexpr ImU32 kCursor = IM_COL32(185, 152, 85, 255);
inline constexpr ImU32 kSelectedOutline = IM_COL32(230, 190, 110, 255);
inline constexpr ImU32 kBorder = IM_COL32(90, 74, 106, 200);
inline constexpr ImU32 kText = IM_COL32(222, 214, 228, 255);
inline constexpr ImU32 kSelectedText = IM_COL32(240, 208, 140, 255);
inline constexpr ImU32 kTabText = IM_COL32(200, 192, 210, 255);
inline constexpr ImU32 kSwatchBorder = IM_COL32(200, 180, 140, 200);
inline constexpr ImU32 kArrowIdle = IM_COL32(150, 140, 160, 200);
}  // namespace lookcolour

// Palette colours are stored dark and shown brighter by this factor everywhere in the editors.
inline constexpr float kLookShowFactor = 1.35f;

// The preset whose four bytes the look holds; -1 for none.
int matchingLookPreset(const Look& look);
// The preset after a step of +1 or -1 from current, cyclic; from -1 (none) +1 gives the first
// and -1 the last.
int cycleLookPreset(int current, int step);
// Writes the preset's four colour bytes into the look.
void applyLookPreset(Look& look, int preset);

// A colour channel as a stored byte: round(clamp(c, 0, 1) * 255).
std::uint8_t lookColourByte(float c);
// A stored custom channel as the wheel shows it (brightened, clamped to 1), and a wheel value
// back as the stored byte.
float lookWheelValue(std::uint8_t stored);
std::uint8_t lookStoredFromWheel(float value);
// The colour a slot shows now: the custom bytes for a custom slot, the class colour for entry
// 0, else the palette entry's colour. The colour picker starts from it.
glm::vec3 lookSlotColour(const Look& look, int heroClass, int slot);
// Opening the custom colour on a slot that is not custom yet copies its shown colour into the
// slot's custom bytes (the slot's choice is left alone).
void seedLookCustomColour(Look& look, int heroClass, int slot);

// Sets a head part row to an option; hair or beard chosen while the class's own head is worn
// takes the head gear off (1), so the choice shows.
void chooseLookPart(Look& look, int row, int option);

// The random look drawn for a tick count (milliseconds since start): colours, sliders and head
// parts from a 32-bit Mersenne Twister seeded with ticks * 2654435761; the custom colours stay.
Look randomLook(const Look& current, std::uint32_t ticks);

// One frame of the editor's keyboard navigation over the rows of the last frame.
struct LookNavState {
    int tab = 0;
    int row = 0;
    int column = 0;
};
struct LookNavStep {
    LookNavState state;
    int slider = -1;           // the body slider that left or right changed, -1 none
    int sliderDelta = 0;       // -1 or +1
    bool rowMoved = false;     // up or down (the move sound at 0.6)
    bool columnMoved = false;  // left or right moved the column (0.5)
    bool tabChanged = false;   // the tab changed (0.7); the picker closes
};
// nav is the editor's copy (all clear while a picker is open); tabStep is -1 / +1 for the
// previous / next tab keys (Q / E or the shoulders), else 0.
LookNavStep stepLookNav(const LookNavState& from, const MenuNav& nav, int tabStep, const std::vector<int>& rows);
// The cursor after the tab changed to tab: below the tab bar it goes to row 1 column 0, on the
// tab bar it follows the tab.
LookNavState lookNavForTab(LookNavState state, int tab);

// The dog editor: a stored choice shown as its palette entry (at or above the palette size,
// other than the custom 255, counts as 0), and the choice after a step of +1 / -1.
int dogShownChoice(int choice, int paletteSize);
int dogStepChoice(int choice, int step, int paletteSize);

// The side of a tile's icon square: the tile's width less 4 pixels at each side, and its height
// less the label and the 4-pixel margins above the icon and below the label. The label's height
// is that of all its wrapped lines (at least one line), so a name that wraps onto a second line
// shrinks the icon instead of running over it.
float lookTileIconSide(float width, float height, float labelHeight);

// The font size that fits a tab's name into its tab with 4 pixels to spare at each side: the
// size unchanged when the name fits, else scaled down by the overflow.
float lookTabLabelSize(float fontSize, float labelWidth, float tabWidth);

// Where the colour wheel window's title starts (from the window's left edge): centred over the
// window, so that it stays clear of the ornamental frame's corners, and never left of the margin.
float lookPickerTitleX(float windowWidth, float titleWidth, float margin);

inline constexpr int kDogRandomNameCount = 16;
extern const char* const kDogRandomNames[kDogRandomNameCount];
// The random name for a tick count: ticks mod 16, or the next one when that is the current name.
const char* randomDogName(std::uint32_t ticks, const std::string& current);

}  // namespace game
