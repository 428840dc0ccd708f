// The HUD's numbers and texts: the clock, the difficulty, the experience needs, the downed line,
// the tiles, the level-up cursor, the slow-computer warning and the touch labels' fit.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/core/hero_state.h"
#include "game/ui/hud/hud_layout.h"
#include "game/ui/hud/level_up_cards.h"

namespace {

using namespace game;

// True when text is whole UTF-8: no sequence is cut short or left without its lead byte.
bool wholeUtf8(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the sequence length. A continuation byte (10xxxxxx) or a
        // byte from 0xF8 up matches no pattern and gets 0.
        const std::size_t length = c < 0x80             ? 1
                                   : (c & 0xE0) == 0xC0 ? 2
                                   : (c & 0xF0) == 0xE0 ? 3
                                   : (c & 0xF8) == 0xF0 ? 4
                                                        : 0;
        // This check must come before the loop below, which would otherwise read past the end of a
        // cut sequence. Length 0 has to fail here too, since i would never advance.
        if (length == 0 || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += length;
    }
    return true;
}

// 754.5 s is 12 minutes and 34.5 seconds, shown as 12:34. Rounding instead of truncating would
// turn 59.9 into 01:00 and 5999.99 into 100:00.
TEST(HudLayout, ClockTruncatesToWholeSeconds) {
    const struct {
        float time;
        const char* text;
    } cases[] = {{0.0f, "00:00"}, {59.9f, "00:59"}, {60.0f, "01:00"}, {754.5f, "12:34"}, {5999.99f, "99:59"}};
    for (const auto& c : cases) {
        char text[16];
        formatRunClock(c.time, text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.time;
    }
}

// The cases fit one level per 150 seconds plus 0.8 of a level per stage after the first. Stage 3
// at 0 s gives 1.6: level 1 with the bar at 0.6. Stage 1 at 899 s gives 5.9933, and from 6 on the
// level stays at 6 with a full bar.
TEST(HudLayout, DifficultyLevelBarAndColour) {
    const struct {
        int stage;
        float time;
        int level;
        float fraction;
    } cases[] = {
        {1, 0.0f, 0, 0.0f},   {1, 75.0f, 0, 0.5f},  {3, 0.0f, 1, 0.6f},
        {1, 900.0f, 6, 1.0f}, {2, 800.0f, 6, 1.0f}, {1, 899.0f, 5, 0.99333f},
    };
    for (const auto& c : cases) {
        const DifficultyDisplay d = difficultyDisplay(c.stage, c.time);
        EXPECT_EQ(d.level, c.level) << c.stage << " " << c.time;
        EXPECT_NEAR(d.fraction, c.fraction, 1e-4f) << c.stage << " " << c.time;
    }
    // The level is used directly as an index into the names, so the top level needs its own entry.
    EXPECT_STREQ(kDifficultyNames[difficultyDisplay(1, 900.0f).level], "MROK");
    // Green at the start, red at the top.
    const DifficultyDisplay easy = difficultyDisplay(1, 0.0f);
    const DifficultyDisplay dark = difficultyDisplay(4, 2000.0f);
    EXPECT_NEAR(easy.colour.x * 255.0f, 121.0f, 1e-3f);
    EXPECT_NEAR(easy.colour.y * 255.0f, 174.0f, 1e-3f);
    EXPECT_NEAR(dark.colour.x * 255.0f, 200.0f, 1e-3f);
    EXPECT_NEAR(dark.colour.z * 255.0f, 60.0f, 1e-3f);
    // 450 s is halfway to the top at 900 s, so green has lost half of its 94 steps: 174 - 47 =
    // 127. This pins a linear blend, not only its two ends.
    EXPECT_NEAR(difficultyDisplay(1, 450.0f).colour.y * 255.0f, 174.0f - 94.0f / 2.0f, 1e-3f);
}

TEST(HudLayout, ExperienceNeeds) {
    // (min(L - 1, 15) * 55 + 675) * (6 L + (L >= 21 ? 8 L - 161 : -1)) / 1500, at least 2.
    const struct {
        int level;
        int need;
    } heroCases[] = {{1, 2}, {2, 5}, {15, 85}, {16, 95}, {20, 119}, {21, 133}, {30, 259}};
    // The division truncates: level 15 gives 1445 * 89 / 1500 = 85.7, so 85. From level 16 the
    // first factor is 1500 and cancels out, and level 21 adds the second term: 126 + 168 - 161 =
    // 133.
    for (const auto& c : heroCases) EXPECT_EQ(heroXpNeed(c.level), c.need) << c.level;
    EXPECT_EQ(dogXpNeed(1), 99);
    EXPECT_EQ(dogXpNeed(10), 810);
}

// Each threshold belongs to the colour below it: exactly 0.6 and exactly 0.3 already show the
// lower band.
TEST(HudLayout, HealthColourThresholds) {
    EXPECT_EQ(healthBarColour(1.0f), 0xFF4D43C7u);
    EXPECT_EQ(healthBarColour(0.61f), 0xFF4D43C7u);
    EXPECT_EQ(healthBarColour(0.6f), 0xFF3B8BD9u);
    EXPECT_EQ(healthBarColour(0.31f), 0xFF3B8BD9u);
    EXPECT_EQ(healthBarColour(0.3f), 0xFF454DE7u);
    EXPECT_EQ(healthBarColour(0.0f), 0xFF454DE7u);
}

TEST(HudLayout, DownedLineByLivesTimeAndRunEnd) {
    HeroState hero;
    hero.down = true;
    hero.lives = 1;
    hero.downTime = 1.0f;
    EXPECT_STREQ(downedLine(hero, false).text, "POLEGŁ");
    hero.downTime = 2.2f;
    DownedLine line = downedLine(hero, false);
    EXPECT_TRUE(line.jumpHint);
    EXPECT_EQ(line.seconds, 10);  // ceil(12 - 2.2)
    // 12 - 20 is negative; the countdown stops at 0 instead of showing -8.
    hero.downTime = 20.0f;
    EXPECT_EQ(downedLine(hero, false).seconds, 0);
    // The end of the run overrides the rest: the same hero now gets the bare line, with lives left
    // or, as checked last, without.
    EXPECT_STREQ(downedLine(hero, true).text, "POLEGŁ");
    hero.lives = 0;
    hero.downTime = 0.5f;
    line = downedLine(hero, false);
    EXPECT_STREQ(line.text, "POLEGŁ  Brak żyć, czeka na nowe życie");
    EXPECT_FALSE(line.jumpHint);
    EXPECT_STREQ(downedLine(hero, true).text, "POLEGŁ");
}

// A partner must be joined, standing, without pending level-ups and not the asking hero; -1 means
// there is none. Slot 3 never joined, so slot 2 is the highest candidate at first.
TEST(HudLayout, LevelWaitPartnerIsTheHighestReadySlot) {
    HeroState heroes[4];
    for (int i = 0; i < 3; ++i) heroes[i].joined = true;
    heroes[0].pendingLevelUps = 1;
    EXPECT_EQ(levelWaitPartner(heroes, 0), 2);
    heroes[2].down = true;
    EXPECT_EQ(levelWaitPartner(heroes, 0), 1);
    heroes[1].pendingLevelUps = 2;
    EXPECT_EQ(levelWaitPartner(heroes, 0), -1);
    EXPECT_EQ(levelWaitPartner(heroes, 1), -1);  // hero 0 waits too, hero 2 is down
}

TEST(HudLayout, CompactOnlyInNetworkGamesOfThreeOrMore) {
    EXPECT_FALSE(compactHud(false, 4));
    EXPECT_FALSE(compactHud(true, 2));
    EXPECT_TRUE(compactHud(true, 3));
}

// Of the indices 0 to 27, eight belong to the strip, which leaves 20 tiles. The count alone would
// pass with the wrong eight, so each is checked as well. Index 28 is the first past the range and
// must give false.
TEST(HudLayout, ItemTilesSkipStripItemsAndBorrowIcons) {
    const int strip[] = {0, 7, 9, 10, 11, 12, 18, 19};
    int shown = 0;
    for (int k = 0; k < 28; ++k) shown += itemShownAsTile(k) ? 1 : 0;
    EXPECT_EQ(shown, 20);
    for (int k : strip) EXPECT_FALSE(itemShownAsTile(k)) << k;
    EXPECT_FALSE(itemShownAsTile(28));
    EXPECT_EQ(passiveItemIcon(1), 17);
    EXPECT_EQ(passiveItemIcon(12), 28);
    EXPECT_EQ(passiveItemIcon(13), 0);
    EXPECT_EQ(passiveItemIcon(21), 25);
    EXPECT_EQ(passiveItemIcon(27), 22);
}

// Back and forward together cancel out yet still count as a move, and so does a single card
// wrapping onto itself. With no cards the cursor stays at 0 and nothing moves.
TEST(HudLayout, LevelUpCursorWrapsBothWays) {
    const struct {
        int cursor, count;
        bool back, forward;
        int result;
        bool moved;
    } cases[] = {
        {0, 3, true, false, 2, true},   {2, 3, false, true, 0, true}, {1, 3, true, true, 1, true},
        {1, 3, false, false, 1, false}, {0, 0, true, true, 0, false}, {0, 1, false, true, 0, true},
    };
    for (const auto& c : cases) {
        // Starts as the opposite of the expected value, so the check fails if the function leaves
        // the flag unwritten.
        bool moved = !c.moved;
        EXPECT_EQ(moveLevelUpCursor(c.cursor, c.count, c.back, c.forward, moved), c.result) << c.cursor << c.count;
        EXPECT_EQ(moved, c.moved);
    }
}

TEST(HudLayout, SlowComputerWarningNeedsStep301AndAKnownLowRate) {
    const std::uint8_t fine[4] = {60, 60, 60, 60};
    // Slot 1 is unknown, slots 2 and 3 are slow. Slot 3 is the slower one, so expecting slot 2
    // below shows that slot order decides, not the rate.
    const std::uint8_t slowPeers[4] = {60, 0, 12, 9};
    EXPECT_EQ(slowPcWarning(300, 20, fine, 0x0F, 0).kind, 0);
    SlowPcWarning w = slowPcWarning(301, 20, fine, 0x0F, 0);
    EXPECT_EQ(w.kind, 1);
    EXPECT_EQ(w.fps, 20u);
    EXPECT_EQ(slowPcWarning(301, 0, fine, 0x0F, 0).kind, 0);   // 0 means unknown
    EXPECT_EQ(slowPcWarning(301, 24, fine, 0x0F, 0).kind, 0);  // 24 is fast enough
    // The own machine first; else the lowest slow slot in the session.
    EXPECT_EQ(slowPcWarning(301, 5, slowPeers, 0x0F, 0).kind, 1);
    w = slowPcWarning(301, 60, slowPeers, 0x0F, 0);
    EXPECT_EQ(w.kind, 2);
    EXPECT_EQ(w.slot, 2);
    EXPECT_EQ(w.fps, 12u);
    // The mask has one bit per slot: 0x0B is 1011 in binary, with bit 2 cleared.
    w = slowPcWarning(301, 60, slowPeers, 0x0B, 0);  // slot 2 is not in the session
    EXPECT_EQ(w.slot, 3);
    EXPECT_EQ(slowPcWarning(301, 60, slowPeers, 0x0F, 2).slot, 3);  // the own slot is never a peer
}

// The 256-byte buffer is larger than the limit, so the cut at 199 bytes plus the terminator comes
// from the function and not from the buffer size.
TEST(HudLayout, SlowComputerTextStaysWholeUtf8WithinTwoHundredBytes) {
    SlowPcWarning w;
    w.kind = 2;
    w.slot = 1;
    w.fps = 15;
    char text[256];
    formatSlowPcWarning(w, "Zbyszek", text, sizeof text);
    // Whatever the language, the name and the rate are in the line.
    EXPECT_NE(std::string(text).find("Zbyszek"), std::string::npos);
    EXPECT_NE(std::string(text).find("(15 FPS)"), std::string::npos);
    // Long Polish names push the text past 200 bytes at every possible cut point.
    for (int pad = 0; pad < 4; ++pad) {
        // Each "ż" takes two bytes, so an odd or even pad decides whether the limit falls between
        // two letters or inside one. In the second case the half letter must go, leaving 198
        // bytes.
        std::string name(static_cast<std::size_t>(pad), 'a');
        for (int i = 0; i < 90; ++i) name += "ż";
        formatSlowPcWarning(w, name.c_str(), text, sizeof text);
        const std::string shown(text);
        EXPECT_LE(shown.size(), 199u);
        EXPECT_GE(shown.size(), 198u);
        EXPECT_TRUE(wholeUtf8(shown)) << pad;
    }
    w.kind = 1;
    // Kind 1 is about the own machine and needs no name, so a null name must be accepted.
    formatSlowPcWarning(w, nullptr, text, sizeof text);
    EXPECT_NE(std::string(text).find("(15 FPS)"), std::string::npos);
    EXPECT_EQ(std::string(text).find("Zbyszek"), std::string::npos);
    // Without a warning the buffer must still be written: it holds the previous text, which has to
    // become empty.
    w.kind = 0;
    formatSlowPcWarning(w, "x", text, sizeof text);
    EXPECT_STREQ(text, "");
}

// The start size fits 0.42 of the radius with a floor of 10: 50 gives 21, while 20 would give 8.4.
// A label may be 1.7 radii wide, here 85, and a wider one shrinks in proportion: 85 / 170 halves
// it. The pie is 3 / 12 = 0.25, clamped at 0 for negative time, and a zero cool-down must not
// reach the division.
TEST(HudLayout, TouchLabelsShrinkToFitAndThePieFollowsTheCooldown) {
    EXPECT_FLOAT_EQ(touchLabelStartSize(20.0f), 10.0f);
    EXPECT_FLOAT_EQ(touchLabelStartSize(50.0f), 21.0f);
    EXPECT_FLOAT_EQ(fitTouchLabel(21.0f, 60.0f, 50.0f), 21.0f);          // fits in 85
    EXPECT_FLOAT_EQ(fitTouchLabel(21.0f, 170.0f, 50.0f), 21.0f * 0.5f);  // twice too wide
    EXPECT_FLOAT_EQ(abilityPieFraction(3.0f, 12.0f), 0.25f);
    EXPECT_FLOAT_EQ(abilityPieFraction(3.0f, 0.0f), 1.0f);  // a class without cool-down: full
    EXPECT_FLOAT_EQ(abilityPieFraction(-1.0f, 5.0f), 0.0f);
}

}  // namespace
