// The look editors' rules without a window: the tables against the look palettes, the colour
// round trip of the wheel, preset matching and cycling, the random look, the hair and head gear
// rule, the editor's navigation model, and the dog editor's step rule and random names.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/gfx/look_tables.h"
#include "game/records/look_sanitize.h"
#include "game/ui/menus/look_rules.h"

namespace {

using game::Look;
using game::LookNavState;
using game::MenuNav;

TEST(LookTables, SlotCountsPresetsAndHeadGearMatchThePalettes) {
    for (int slot = 0; slot < engine::kLookChannelCount; ++slot)
        EXPECT_EQ(game::kLookColourCounts[slot], engine::kLookChannels[slot].optionCount) << slot;
    // Every preset is a look the cleaner keeps as it is.
    for (int p = 0; p < game::kLookPresetCount; ++p) {
        Look look;
        game::applyLookPreset(look, p);
        const Look clean = game::sanitizeHeroLook(look);
        for (int s = 0; s < 6; ++s) EXPECT_EQ(clean.colour[s], look.colour[s]) << p;
        EXPECT_EQ(game::matchingLookPreset(look), p);
    }
    // Only the head gear the cleaner keeps is offered.
    for (int gear = 0; gear < 10; ++gear) {
        Look look;
        look.parts[0] = std::uint8_t(gear);
        EXPECT_EQ(game::lookHeadwearOffered(gear), game::sanitizeHeroLook(look).parts[0] == gear) << gear;
    }
}

TEST(LookColours, WheelRoundTripWhiteAndTheClassColourTheWheelStartsFrom) {
    // Pure white on the wheel is stored dark: 255 / 1.35 rounds to 189.
    EXPECT_EQ(game::lookStoredFromWheel(1.0f), 189);
    EXPECT_EQ(game::lookStoredFromWheel(0.0f), 0);
    EXPECT_FLOAT_EQ(game::lookWheelValue(255), 1.0f);  // clamped: shown no brighter than white
    // A stored colour the wheel shows and hands back untouched stays the same byte.
    for (int b = 0; b <= 188; ++b) EXPECT_EQ(game::lookStoredFromWheel(game::lookWheelValue(std::uint8_t(b))), b) << b;

    // The knight's own outfit colour opens the wheel at (118, 18, 23), not at black.
    Look look;
    game::seedLookCustomColour(look, 1, 0);
    EXPECT_EQ(look.custom[0][0], 118);
    EXPECT_EQ(look.custom[0][1], 18);
    EXPECT_EQ(look.custom[0][2], 23);
    EXPECT_EQ(look.colour[0], 0);  // opening the wheel is not a choice yet
    // A palette entry opens at the entry's colour; a custom slot keeps its own bytes.
    look.colour[2] = 4;  // "Srebrna" (0.74, 0.77, 0.84)
    game::seedLookCustomColour(look, 1, 2);
    EXPECT_EQ(look.custom[2][0], 189);
    EXPECT_EQ(look.custom[2][1], 196);
    EXPECT_EQ(look.custom[2][2], 214);
    look.colour[3] = 255;
    look.custom[3][0] = 7;
    game::seedLookCustomColour(look, 1, 3);
    EXPECT_EQ(look.custom[3][0], 7);
}

TEST(LookPresets, ThemeCycleFromNoneAndAroundTheEnds) {
    Look own;
    own.colour[0] = 2;  // matches no preset
    EXPECT_EQ(game::matchingLookPreset(own), -1);
    EXPECT_STREQ(game::kLookPresets[game::cycleLookPreset(-1, 1)].name, "Klasyczny");
    EXPECT_STREQ(game::kLookPresets[game::cycleLookPreset(-1, -1)].name, "Ametyst");
    EXPECT_EQ(game::cycleLookPreset(8, 1), 0);
    EXPECT_EQ(game::cycleLookPreset(0, -1), 8);
    EXPECT_EQ(game::cycleLookPreset(3, 1), 4);
    // Custom colour bytes and the other slots are left alone by a preset.
    own.colour[3] = 5;
    own.custom[0][1] = 99;
    game::applyLookPreset(own, 7);  // "Cień" 11 3 3 3
    EXPECT_EQ(own.colour[0], 11);
    EXPECT_EQ(own.colour[1], 3);
    EXPECT_EQ(own.colour[2], 3);
    EXPECT_EQ(own.colour[3], 5);
    EXPECT_EQ(own.colour[5], 3);
    EXPECT_EQ(own.custom[0][1], 99);
}

TEST(LookPartChoice, HairOrBeardChosenUnderTheClassHeadTakesTheHeadGearOff) {
    Look look;                                            // head gear 0, the class's own head
    game::chooseLookPart(look, engine::kLookRowHair, 0);  // "Krótkie"
    EXPECT_EQ(look.parts[0], 1);
    EXPECT_EQ(look.parts[1], 0);
    look.parts[0] = 3;
    game::chooseLookPart(look, engine::kLookRowBeard, 2);
    EXPECT_EQ(look.parts[0], 3);  // a helmet stays
    EXPECT_EQ(look.parts[2], 2);
    game::chooseLookPart(look, engine::kLookRowHeadwear, 0);
    EXPECT_EQ(look.parts[0], 0);
}

TEST(LookRandom, FixedTicksDrawTheBytesInOrderAndNeverKeepTheClassHead) {
    Look start;
    start.custom[4][2] = 77;
    start.colour[4] = 255;
    // The draw order run by hand for one tick count.
    const std::uint32_t ticks = 123456;
    std::mt19937 rng(ticks * 2654435761u);
    const std::uint32_t mods[15] = {12, 9, 8, 12, 10, 8, 13, 13, 13, 13, 13, 13, 10, 7, 6};
    std::uint32_t draws[15];
    for (int i = 0; i < 15; ++i) draws[i] = rng() % mods[i];
    const Look a = game::randomLook(start, ticks);
    for (int s = 0; s < 6; ++s) EXPECT_EQ(a.colour[s], draws[s]) << s;
    for (int s = 0; s < 6; ++s) EXPECT_EQ(a.slider[s], int(draws[6 + s]) - 6) << s;
    EXPECT_EQ(a.parts[1], draws[13]);
    EXPECT_EQ(a.parts[2], draws[14]);
    EXPECT_EQ(a.custom[4][2], 77);

    // Over many tick counts: in range, gear 1 or 3 (so hair and beard show), custom kept, and
    // the cleaner finds nothing to change.
    bool sawOne = false, sawThree = false;
    for (std::uint32_t t = 0; t < 400; ++t) {
        const Look r = game::randomLook(start, t * 37u);
        ASSERT_TRUE(r.parts[0] == 1 || r.parts[0] == 3) << t;
        sawOne |= r.parts[0] == 1;
        sawThree |= r.parts[0] == 3;
        for (int s = 0; s < 6; ++s) {
            EXPECT_LT(r.colour[s], game::kLookColourCounts[s]);
            EXPECT_GE(r.slider[s], -6);
            EXPECT_LE(r.slider[s], 6);
        }
        const Look clean = game::sanitizeHeroLook(r);
        EXPECT_EQ(clean.parts[1], r.parts[1]);
        EXPECT_EQ(clean.parts[2], r.parts[2]);
        EXPECT_EQ(r.custom[4][2], 77);
    }
    EXPECT_TRUE(sawOne && sawThree);
    EXPECT_EQ(game::randomLook(start, 99).slider[3], game::randomLook(start, 99).slider[3]);
}

MenuNav keys(bool up, bool down, bool left, bool right) {
    MenuNav nav{};
    nav.up = up;
    nav.down = down;
    nav.left = left;
    nav.right = right;
    return nav;
}

TEST(LookNavigation, RowsWrapColumnsWrapSlidersAndTabs) {
    const std::vector<int> colours = {7, 13, 13, 9, 8, 3};  // the "Kolory" tab: tabs, four rows, bottom
    struct Case {
        const char* what;
        LookNavState from;
        MenuNav nav;
        int tabStep;
        std::vector<int> rows;
        LookNavState to;
        int slider, delta;
        bool tabChanged;
    };
    const Case cases[] = {
        {"up from the tab bar wraps to the bottom row",
         {6, 0, 6},
         keys(1, 0, 0, 0),
         0,
         colours,
         {6, 5, 2},
         -1,
         0,
         false},
        {"down from the bottom row wraps to the tab bar",
         {6, 5, 1},
         keys(0, 1, 0, 0),
         0,
         colours,
         {6, 0, 1},
         -1,
         0,
         false},
        {"right past the last swatch wraps", {6, 1, 12}, keys(0, 0, 0, 1), 0, colours, {6, 1, 0}, -1, 0, false},
        {"left from the first swatch wraps", {6, 4, 0}, keys(0, 0, 1, 0), 0, colours, {6, 4, 7}, -1, 0, false},
        {"a column left from a longer row is clamped", {6, 4, 12}, {}, 0, colours, {6, 4, 7}, -1, 0, false},
        {"no rows yet: two rows", {0, 0, 0}, keys(0, 1, 0, 0), 0, {}, {0, 1, 0}, -1, 0, false},
        {"right on the tab bar: next tab, column follows",
         {6, 0, 6},
         keys(0, 0, 0, 1),
         0,
         colours,
         {0, 0, 0},
         -1,
         0,
         true},
        {"a body slider row takes left and right",
         {5, 3, 0},
         keys(0, 0, 1, 0),
         0,
         {7, 1, 1, 1, 1, 1, 1, 3},
         {5, 3, 0},
         2,
         -1,
         false},
        {"the bottom row of the body tab moves its column",
         {5, 7, 0},
         keys(0, 0, 0, 1),
         0,
         {7, 1, 1, 1, 1, 1, 1, 3},
         {5, 7, 1},
         -1,
         0,
         false},
        {"the next tab key from below the tabs goes to row 1",
         {2, 3, 2},
         {},
         1,
         {7, 4, 3, 13, 3},
         {3, 1, 0},
         -1,
         0,
         true},
        {"the previous tab key wraps", {0, 0, 0}, {}, -1, colours, {6, 0, 6}, -1, 0, true},
    };
    for (const Case& c : cases) {
        const game::LookNavStep s = game::stepLookNav(c.from, c.nav, c.tabStep, c.rows);
        EXPECT_EQ(s.state.tab, c.to.tab) << c.what;
        EXPECT_EQ(s.state.row, c.to.row) << c.what;
        EXPECT_EQ(s.state.column, c.to.column) << c.what;
        EXPECT_EQ(s.slider, c.slider) << c.what;
        EXPECT_EQ(s.sliderDelta, c.delta) << c.what;
        EXPECT_EQ(s.tabChanged, c.tabChanged) << c.what;
    }
}

TEST(DogLook, StepRuleAndShownChoices) {
    struct Case {
        int choice, step, size, to;
    };
    const Case cases[] = {
        {255, 1, 9, 1},                                               // custom stepped right: entry 1
        {255, -1, 9, 8},                                              // custom stepped left: the last entry
        {0, -1, 7, 6},   {6, 1, 7, 0}, {3, 1, 12, 4}, {10, 1, 9, 1},  // a stored choice past the palette counts as 0
    };
    for (const Case& c : cases) EXPECT_EQ(game::dogStepChoice(c.choice, c.step, c.size), c.to) << c.choice;
    EXPECT_EQ(game::dogShownChoice(10, 9), 0);  // a saved fur choice of 10 shows "Oryginalna"
    EXPECT_EQ(game::dogShownChoice(255, 9), 255);
    EXPECT_EQ(game::dogShownChoice(8, 9), 8);
}

TEST(DogLook, RandomNameIsNeverTheCurrentOne) {
    for (std::uint32_t ticks = 0; ticks < 64; ++ticks) {
        const std::string current = game::kDogRandomNames[ticks % game::kDogRandomNameCount];
        const std::string picked = game::randomDogName(ticks, current);
        EXPECT_NE(picked, current) << ticks;
        EXPECT_EQ(picked, game::kDogRandomNames[(ticks + 1) % game::kDogRandomNameCount]);
        EXPECT_EQ(std::string(game::randomDogName(ticks, "Reksio")), current);
    }
}

}  // namespace

namespace {

// A tile's icon leaves room for every line of its label: one line gives the square of a tile's
// width or height less one line, a label wrapped onto two lines (the Polish "Broda z
// warkoczami" on a beard tile) a smaller square that ends above the label's first line.
TEST(LookTileLayout, IconSideLeavesRoomForEveryLineOfTheLabel) {
    struct Case {
        float width, height, labelHeight, side;
    };
    const Case cases[] = {
        {120.5f, 96.0f, 18.0f, 70.0f},      // head, hair: 4 per row, one line
        {162.66667f, 96.0f, 18.0f, 70.0f},  // beard: 3 per row, one line
        {162.66667f, 96.0f, 36.0f, 52.0f},  // two lines
        {40.0f, 96.0f, 18.0f, 32.0f},       // a narrow tile: the width decides
        {100.0f, 20.0f, 18.0f, 0.0f},       // no room at all: no icon, never a negative square
    };
    for (const Case& c : cases) {
        const float side = game::lookTileIconSide(c.width, c.height, c.labelHeight);
        EXPECT_FLOAT_EQ(side, c.side) << c.width << " " << c.labelHeight;
        // The icon starts 4 pixels down; the label's top is 4 pixels above the bottom less its height.
        if (side > 0.0f) {
            EXPECT_LE(4.0f + side, c.height - 4.0f - c.labelHeight + 1e-4f);
        }
    }
}

// A tab's name keeps its size while it fits the tab less 4 pixels a side; a wider one shrinks to fit.
TEST(LookTabLabel, WideNamesShrinkToTheirTab) {
    const float tab = 500.0f / 7.0f - 3.0f;  // 68.43: seven tabs 3 pixels apart over 500
    EXPECT_FLOAT_EQ(game::lookTabLabelSize(16.0f, 40.0f, tab), 16.0f);
    EXPECT_FLOAT_EQ(game::lookTabLabelSize(16.0f, tab - 8.0f, tab), 16.0f);
    const float wide = 70.0f;
    const float size = game::lookTabLabelSize(16.0f, wide, tab);
    EXPECT_LT(size, 16.0f);
    EXPECT_NEAR(wide * size / 16.0f, tab - 8.0f, 1e-3f);  // the drawn width is the tab less the margins
    EXPECT_FLOAT_EQ(game::lookTabLabelSize(16.0f, 0.0f, tab), 16.0f);
}

}  // namespace

namespace {

// The colour wheel's title is centred, so the frame's 34-pixel corner ornaments stay clear of the
// slot and part names; a title wider than the window starts at the margin.
TEST(LookPickerTitle, CentredClearOfTheFrameCorners) {
    const float b = 256.0f;  // the window of a 1280-wide display
    for (const float title : {40.0f, 100.0f, 150.0f}) {
        const float x = game::lookPickerTitleX(b, title, 14.0f);
        EXPECT_FLOAT_EQ(x + title / 2.0f, b / 2.0f) << title;
        EXPECT_GE(x, 34.0f) << title;
        EXPECT_LE(x + title, b - 34.0f) << title;
    }
    EXPECT_FLOAT_EQ(game::lookPickerTitleX(b, 300.0f, 14.0f), 14.0f);
}

}  // namespace
