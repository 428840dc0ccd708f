// The look editors' rules: presets, colour conversions, the random look, the navigation model
// and the dog editor's steps and names. Presentation code: none of it runs in the fixed step.
#include "game/ui/menus/look_rules.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/gfx/look_tables.h"
#include "game/records/look_sanitize.h"

namespace game {

// Works out new looks, colours, cursor positions and label sizes from the values passed in, and
// keeps no state between calls. The editor runs stepLookNav once a frame and stores the returned
// state itself; the functions that change a look write straight into the one they are given. Rows,
// slots and presets outside their tables are ignored or get a fallback. The list here must fill
// kDogRandomNameCount, as missing entries would be null pointers that randomDogName compares and
// returns.
const char* const kDogRandomNames[kDogRandomNameCount] = {
    "Burek", "Azor", "Kieł", "Popiół", "Cień",   "Grom",  "Kruk",  "Wilk",
    "Rex",   "Luna", "Ash",  "Fang",   "Shadow", "Ember", "Bones", "Smok",
};

// Hair and skin (slots 3 and 4) do not count, so changing them keeps the preset marked. A custom
// colour in one of the four compared slots matches no preset.
int matchingLookPreset(const Look& look) {
    for (int i = 0; i < kLookPresetCount; ++i) {
        const LookPreset& p = kLookPresets[i];
        if (look.colour[0] == p.outfit && look.colour[1] == p.leather && look.colour[2] == p.armour &&
            look.colour[5] == p.weapon)
            return i;
    }
    return -1;
}

int cycleLookPreset(int current, int step) {
    if (current < 0 || current >= kLookPresetCount) return step > 0 ? 0 : kLookPresetCount - 1;
    // Adding the count before the second modulo keeps the result from going negative: from 0 a
    // step of -1 gives (-1 + 9) % 9 = 8.
    return ((current + step) % kLookPresetCount + kLookPresetCount) % kLookPresetCount;
}

void applyLookPreset(Look& look, int preset) {
    if (preset < 0 || preset >= kLookPresetCount) return;
    const LookPreset& p = kLookPresets[preset];
    look.colour[0] = p.outfit;
    look.colour[1] = p.leather;
    look.colour[2] = p.armour;
    look.colour[5] = p.weapon;
}

std::uint8_t lookColourByte(float c) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f));
}

float lookWheelValue(std::uint8_t stored) {
    // A stored 100 shows as about 0.53, while bytes from 189 up all show as 1.
    return std::min(1.0f, static_cast<float>(stored) / 255.0f * kLookShowFactor);
}

std::uint8_t lookStoredFromWheel(float value) { return lookColourByte(value / kLookShowFactor); }

glm::vec3 lookSlotColour(const Look& look, int heroClass, int slot) {
    if (slot < 0 || slot >= engine::kLookChannelCount) return glm::vec3(0.0f);
    const std::uint8_t choice = look.colour[slot];
    if (choice == 0) {
        const int c = std::clamp(heroClass, 0, engine::kLookClassCount - 1);
        return engine::kLookReference[c][slot];
    }
    return engine::lookChoiceColour(slot, choice, look.custom[slot]);
}

void seedLookCustomColour(Look& look, int heroClass, int slot) {
    // A slot that is already custom keeps its bytes, so reopening the wheel continues from the
    // colour picked before.
    if (slot < 0 || slot >= engine::kLookChannelCount || look.colour[slot] == engine::kLookCustomColour) return;
    const glm::vec3 c = lookSlotColour(look, heroClass, slot);
    look.custom[slot][0] = lookColourByte(c.r);
    look.custom[slot][1] = lookColourByte(c.g);
    look.custom[slot][2] = lookColourByte(c.b);
}

void chooseLookPart(Look& look, int row, int option) {
    if (row < 0 || row >= engine::kLookPartRowCount) return;
    look.parts[row] = static_cast<std::uint8_t>(option);
    if (row != engine::kLookRowHeadwear && look.parts[engine::kLookRowHeadwear] == 0)
        look.parts[engine::kLookRowHeadwear] = 1;
}

Look randomLook(const Look& current, std::uint32_t ticks) {
    // The product wraps at 32 bits. The same ticks and the same current look give the same result,
    // as long as the draws below keep their order.
    std::mt19937 rng(static_cast<std::uint32_t>(ticks * 2654435761u));
    Look look = current;
    // The remainder stays below the palette size, so a random look never takes the custom value.
    for (int slot = 0; slot < 6; ++slot)
        look.colour[slot] = static_cast<std::uint8_t>(rng() % std::uint32_t(kLookColourCounts[slot]));
    // Gives -6 to 6, a narrower range than the -10 to 10 that the editor allows.
    for (int s = 0; s < 6; ++s) look.slider[s] = static_cast<std::int8_t>(int(rng() % 13u) - 6);
    look.parts[0] = static_cast<std::uint8_t>(rng() % 10u);
    look.parts[1] = static_cast<std::uint8_t>(rng() % 7u);
    look.parts[2] = static_cast<std::uint8_t>(rng() % 6u);
    // The class's own head would hide the drawn hair and beard; an invalid gear is not offered.
    if (look.parts[0] == 0 || !lookHeadwearOffered(look.parts[0])) look.parts[0] = (rng() & 1u) != 0 ? 3 : 1;
    return look;
}

LookNavStep stepLookNav(const LookNavState& from, const MenuNav& nav, int tabStep, const std::vector<int>& rows) {
    LookNavStep out;
    LookNavState s = from;
    // At least two rows are assumed, so the first frame, with nothing recorded yet, can still step
    // from the tab bar to row 1.
    const int n = std::max(2, static_cast<int>(rows.size()));
    if (nav.up) {
        s.row = (s.row - 1 + n) % n;
        out.rowMoved = true;
    }
    if (nav.down) {
        s.row = (s.row + 1) % n;
        out.rowMoved = true;
    }
    // The row may lie past the end when the last frame drew fewer rows than the one before.
    s.row = std::clamp(s.row, 0, n - 1);
    const int k = std::max(1, s.row < static_cast<int>(rows.size()) ? rows[std::size_t(s.row)] : 1);
    const int horizontal = (nav.right ? 1 : 0) - (nav.left ? 1 : 0);
    int newTab = s.tab;
    if (s.row == 0) {
        if (nav.left) newTab = (newTab - 1 + kLookTabCount) % kLookTabCount;
        if (nav.right) newTab = (newTab + 1) % kLookTabCount;
    } else if (s.tab == kLookTabBody && s.row >= 1 && s.row <= n - 2) {
        if (horizontal != 0) {
            // Rows 1 to n - 2 are sliders and the last row is the buttons: with six sliders n is 8
            // and row 3 changes slider 2. The caller applies the step and its limits.
            out.slider = s.row - 1;
            out.sliderDelta = horizontal;
        }
    } else if (nav.left || nav.right) {
        if (nav.left) s.column = (s.column - 1 + k) % k;
        if (nav.right) s.column = (s.column + 1) % k;
        out.columnMoved = true;
    }
    // k belongs to the row just entered, so going from column 3 of a row of four to a row of three
    // lands on column 2.
    s.column = std::clamp(s.column, 0, k - 1);
    if (tabStep != 0) newTab = ((newTab + tabStep) % kLookTabCount + kLookTabCount) % kLookTabCount;
    if (newTab != s.tab) {
        s = lookNavForTab(s, newTab);
        out.tabChanged = true;
    }
    out.state = s;
    return out;
}

LookNavState lookNavForTab(LookNavState state, int tab) {
    state.tab = tab;
    if (state.row > 0) {
        // The new tab's rows are not known until it is drawn, and its first item is a place that
        // exists on every tab.
        state.row = 1;
        state.column = 0;
    } else {
        state.column = tab;
    }
    return state;
}

int dogShownChoice(int choice, int paletteSize) {
    if (choice == engine::kLookCustomColour) return choice;
    return choice < 0 || choice >= paletteSize ? 0 : choice;
}

int dogStepChoice(int choice, int step, int paletteSize) {
    if (paletteSize <= 0) return 0;
    // Stepping from custom acts as if from entry 0: with 8 entries, +1 gives 1 and -1 gives 7.
    if (choice == engine::kLookCustomColour) return ((step % paletteSize) + paletteSize) % paletteSize;
    const int c = dogShownChoice(choice, paletteSize);
    return ((c + step) % paletteSize + paletteSize) % paletteSize;
}

float lookTileIconSide(float width, float height, float labelHeight) {
    // A 120.5 by 96 tile with a 20 pixel label gets min(112.5, 68) = 68; a label too tall for the
    // tile gives 0, not a negative side.
    return std::max(0.0f, std::min(width - 8.0f, height - labelHeight - 8.0f));
}

float lookTabLabelSize(float fontSize, float labelWidth, float tabWidth) {
    const float room = tabWidth - 8.0f;
    if (labelWidth <= room || labelWidth <= 0.0f || room <= 0.0f) return fontSize;
    // A 68.43 wide tab leaves 60.43 for the name, so one 80 wide at size 20 is drawn at about
    // 15.1.
    return fontSize * room / labelWidth;
}

float lookPickerTitleX(float windowWidth, float titleWidth, float margin) {
    return std::max(margin, (windowWidth - titleWidth) / 2.0f);
}

const char* randomDogName(std::uint32_t ticks, const std::string& current) {
    const std::uint32_t r = ticks % kDogRandomNameCount;
    // The modulo wraps the last name to the first. The names in the list all differ, so the next
    // one is never the current name.
    if (current == kDogRandomNames[r]) return kDogRandomNames[(r + 1) % kDogRandomNameCount];
    return kDogRandomNames[r];
}

}  // namespace game
