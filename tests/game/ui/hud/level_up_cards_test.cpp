// The level-up card screen: its layout, how each kind of offer shows, the title and subtitle, the
// waiting notice, the card text wrapping of Polish words, and the card choice by mouse and digit
// keys through Game::drawLevelUpCards on a renderer-less Dear ImGui frame.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <string>

#include <imgui.h>
#include <imgui_internal.h>

#include "engine/text/translate.h"
#include "game/combat/weapon_table.h"
#include "game/core/items.h"
#include "game/core/level_up.h"
#include "game/ui/hud/hud_helpers.h"
#include "game/ui/hud/level_up_cards.h"
#include "support/imgui_frame.h"
#include "support/menu_harness.h"
#include "support/language_scope.h"

namespace {

using game::LevelUpOffer;
using game::LevelUpOffers;
namespace lu = game::level_up;

using testsupport::LanguageScope;

TEST(LevelUpCardLayout, SizesAndPlacesOnSeveralDisplays) {
    struct Case {
        float w, h, aspect;
        float gap, cardW, cardH, header, top;
    };
    const Case cases[] = {
        // Without cards.png the aspect is 0.56: the height caps at 0.56 H and the width follows.
        {1280.0f, 720.0f, 0.56f, 25.6f, 225.792f, 403.2f, 93.6f, 96.0f},
        // A wider card fits under the cap: the width stays at its 250 limit.
        {1280.0f, 720.0f, 0.7f, 25.6f, 250.0f, 357.142857f, 93.6f, 114.628571f},
        // A tall display: the block is centred vertically, header capped at 120.
        {1600.0f, 1200.0f, 0.56f, 28.0f, 250.0f, 446.428571f, 120.0f, 296.785714f},
        // A small one: the gap and header at their lower limits, the card at its 140 minimum.
        {480.0f, 360.0f, 0.56f, 12.0f, 112.896f, 201.6f, 70.0f, 96.0f},
    };
    for (const Case& c : cases) {
        const game::CardLayout l = game::levelUpCardLayout(c.w, c.h, c.aspect);
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " aspect " << c.aspect);
        EXPECT_NEAR(l.gap, c.gap, 1e-3f);
        EXPECT_NEAR(l.cardWidth, c.cardW, 1e-3f);
        EXPECT_NEAR(l.cardHeight, c.cardH, 1e-3f);
        EXPECT_NEAR(l.header, c.header, 1e-3f);
        EXPECT_NEAR(l.blockTop, c.top, 1e-3f);
        EXPECT_NEAR(l.cardTop, c.top + c.header + 24.0f, 1e-3f);
        // The row is laid out for three whatever the count: centred with three cards, and one
        // card alone stands in the left slot.
        EXPECT_NEAR(l.cardLeft(0) + l.cardLeft(2) + l.cardWidth, c.w, 1e-3f);
        EXPECT_NEAR(l.cardLeft(1) - l.cardLeft(0), l.cardWidth + l.gap, 1e-3f);
    }
}

// Between a boss bar that ends at 153 and a weapon strip that starts at 815 (a 1600 x 900 display):
// the crest starts under the bar, and the cards, lower and narrower, end with their hint above the
// strip, still three in a centred row. Without a band nothing moves.
TEST(LevelUpCardLayout, KeepsBetweenThePanelsAboveAndBelow) {
    const game::CardLayout free = game::levelUpCardLayout(1600.0f, 900.0f, 0.47f);
    const game::CardLayout l = game::levelUpCardLayout(1600.0f, 900.0f, 0.47f, 161.0f, 815.0f);
    EXPECT_NEAR(l.blockTop - game::kCrestAbove * l.header, 161.0f, 1e-3f);
    EXPECT_NEAR(l.cardTop + l.cardHeight + game::kCardHintRoom, 815.0f, 1e-3f);
    EXPECT_LT(l.cardHeight, free.cardHeight);
    EXPECT_NEAR(l.cardWidth, l.cardHeight * 0.47f, 1e-3f);
    EXPECT_NEAR(l.cardLeft(0) + l.cardLeft(2) + l.cardWidth, 1600.0f, 1e-3f);
    // A band the free layout already keeps to changes nothing.
    const game::CardLayout roomy = game::levelUpCardLayout(1600.0f, 900.0f, 0.47f, 10.0f, 900.0f);
    EXPECT_EQ(roomy.blockTop, free.blockTop);
    EXPECT_EQ(roomy.cardHeight, free.cardHeight);
}

TEST(LevelUpCardLook, EveryKindLabelColumnIconAndLevel) {
    game::HeroState hero;
    hero.weapons[7].level = 2;
    hero.stats[3] = 1;
    struct Case {
        std::uint8_t kind, index;
        const char* label;
        int column, icon, level;
        const char* name;
    };
    const Case cases[] = {
        {lu::NewWeapon, 3, "NOWA BROŃ", 2, 3, 0, game::kWeaponTable[3].name},
        {lu::WeaponLevel, 7, "BROŃ", 0, 33, 3, game::kWeaponTable[7].name},
        {lu::Evolution, 7, "EWOLUCJA", 3, 63, 0, game::kWeaponTable[7].evolvedName},
        {lu::StatUpgrade, 3, "ULEPSZENIE", 1, 9, 2, game::kStatUpgradeTable[3].name},
        {lu::Union, 5, "POŁĄCZENIE", 3, 89, 0, game::kUnionTable[5].name},
        {lu::PassiveItem, 20, "PAKT", 2, 6, 0, game::kPassiveItemTable[20].name},
        {lu::PassiveItem, 4, "PAKT", 2, 20, 0, game::kPassiveItemTable[4].name},
        {9, 12, "BROŃ", 0, 38, 0, game::kWeaponTable[12].name},
        // A damaged weapon index reads the first row instead of past the table.
        {lu::NewWeapon, 200, "NOWA BROŃ", 2, 0, 0, game::kWeaponTable[0].name},
    };
    for (const Case& c : cases) {
        const game::CardLook look = game::levelUpCardLook(LevelUpOffer{c.kind, c.index}, hero);
        SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " index " << int(c.index));
        EXPECT_STREQ(look.label, c.label);
        EXPECT_EQ(look.column, c.column);
        EXPECT_EQ(look.accent, game::cardKindColours[c.column]);
        EXPECT_EQ(look.icon, c.icon);
        EXPECT_EQ(look.levelText, c.level);
        EXPECT_STREQ(look.name, c.name);
    }
}

TEST(LevelUpCardHeader, PactSoloAndSharedTitlesAndTheSubtitles) {
    LanguageScope polish(engine::kLanguagePolish);
    game::HeroState hero;
    hero.level = 7;
    hero.pendingLevelUps = 3;
    LevelUpOffers weapons;
    weapons.count = 3;
    weapons.offers[0] = {lu::NewWeapon, 1};
    LevelUpOffers pact;
    pact.count = 2;
    pact.offers[0] = {lu::PassiveItem, 20};

    game::CardHeader h = game::levelUpCardHeader(weapons, hero, 0, 1);
    EXPECT_EQ(h.title, "AWANS NA POZIOM 7!");
    EXPECT_EQ(h.subtitle, "Wybierz ulepszenie (zostało jeszcze 2)");
    EXPECT_FALSE(h.pact);
    // With others in the game the title names the player and the level being chosen.
    h = game::levelUpCardHeader(weapons, hero, 2, 3);
    EXPECT_EQ(h.title, "GRACZ 3: AWANS NA POZIOM 5!");

    hero.pendingLevelUps = 1;
    EXPECT_EQ(game::levelUpCardHeader(weapons, hero, 0, 1).subtitle, "Wybierz ulepszenie");

    // A pact takes its own title and subtitle even with further level-ups waiting.
    hero.pendingLevelUps = 3;
    h = game::levelUpCardHeader(pact, hero, 0, 1);
    EXPECT_TRUE(h.pact);
    EXPECT_EQ(h.title, "PRZEKLĘTY PAKT");
    EXPECT_EQ(h.subtitle, "Wybierz pakt: bonus i klątwa zostają do końca wyprawy");
    EXPECT_EQ(game::levelUpCardHeader(pact, hero, 1, 2).title, "GRACZ 2: PRZEKLĘTY PAKT");

    // No offers at all: no pact.
    EXPECT_FALSE(game::levelUpCardHeader(LevelUpOffers{}, hero, 0, 1).pact);
}

TEST(LevelUpWaitText, NamesTheHighestOtherChooser) {
    LanguageScope polish(engine::kLanguagePolish);
    LevelUpOffers offers[4];
    game::HeroState heroes[4];
    EXPECT_EQ(game::levelUpWaitText(offers, heroes, 0), "");
    // Only the viewer itself choosing: nobody else to name.
    offers[0].open = true;
    EXPECT_EQ(game::levelUpWaitText(offers, heroes, 0), "");

    offers[1].open = true;
    offers[1].count = 3;
    offers[2].open = true;
    offers[2].count = 3;
    heroes[1].pendingLevelUps = 1;
    heroes[2].pendingLevelUps = 1;
    EXPECT_EQ(game::levelUpWaitText(offers, heroes, 0), "Gracz 3 wybiera ulepszenie…");
    heroes[2].pendingLevelUps = 3;
    EXPECT_EQ(game::levelUpWaitText(offers, heroes, 0), "Gracz 3 wybiera ulepszenie… (w kolejce: 2)");
    // The highest slot other than the viewer's own.
    EXPECT_EQ(game::levelUpWaitText(offers, heroes, 2), "Gracz 2 wybiera ulepszenie…");
    offers[2].offers[0] = {lu::PassiveItem, 21};
    EXPECT_EQ(game::levelUpWaitText(offers, heroes, 0), "Gracz 3 zawiera przeklęty pakt…");
}

class CardText : public testing::Test {
protected:
    void SetUp() override { frames.next(); }
    testsupport::ImGuiFrames frames;
};

TEST_F(CardText, EmptyWrappedAndOverlongPolishWords) {
    ImFont* font = ImGui::GetFont();
    ImDrawList* list = ImGui::GetForegroundDrawList();
    const float size = 20.0f;
    const float line = 1.18f * size;
    EXPECT_EQ(game::drawCardText(list, font, size, "", 100.0f, 0.0f, 200.0f, 0xFFFFFFFFu), 0.0f);
    EXPECT_EQ(game::drawCardText(list, font, size, nullptr, 100.0f, 0.0f, 200.0f, 0xFFFFFFFFu), 0.0f);
    EXPECT_FLOAT_EQ(game::drawCardText(list, font, size, "Moc", 100.0f, 0.0f, 200.0f, 0xFFFFFFFFu), line);

    // Narrower than any word: one whole letter per line (Polish letters are two bytes), never
    // half of one and never no progress; blanks and line breaks between lines are skipped.
    struct Case {
        const char* text;
        int lines;
    };
    const Case cases[] = {
        {"żółć", 4}, {"Źdźbło", 6}, {"ą ę", 2}, {"ą\nę", 2}, {"a  \n  b", 2},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(game::drawCardText(list, font, size, c.text, 100.0f, 0.0f, 1.0f, 0xFFFFFFFFu),
                        static_cast<float>(c.lines) * line)
            << c.text;

    // Word-wrapped at word edges: a text of words that fit one by one gives one line per word,
    // and a line break always ends a line.
    EXPECT_FLOAT_EQ(game::drawCardText(list, font, size, "Wiatr Wiatr Wiatr", 100.0f, 0.0f,
                                       font->CalcTextSizeA(size, FLT_MAX, 0.0f, "Wiatr W").x, 0xFFFFFFFFu),
                    3.0f * line);
    EXPECT_FLOAT_EQ(game::drawCardText(list, font, size, "a\nb", 100.0f, 0.0f, 500.0f, 0xFFFFFFFFu), 2.0f * line);
}

// The card screen of hero 0 with the given offers, one frame per call.
class CardScreen : public testing::Test {
protected:
    void SetUp() override {
        game::Game& g = *h.game;
        g.sim.heroes[0].joined = true;
        g.sim.heroes[0].level = 4;
        g.sim.heroes[0].pendingLevelUps = 1;
        g.sim.levelUp.levelUpOffers[0].open = true;
        layout = game::levelUpCardLayout(1280.0f, 720.0f, g.gpu.uiAtlases.cardAspect());
    }
    void offers(int count) {
        game::LevelUpOffers& o = h.game->sim.levelUp.levelUpOffers[0];
        o.count = count;
        for (int i = 0; i < count; ++i) o.offers[i] = {lu::NewWeapon, static_cast<std::uint8_t>(i + 1)};
    }
    ImVec2 cardCentre(int i) const {
        return ImVec2(layout.cardLeft(i) + layout.cardWidth / 2.0f, layout.cardTop + layout.cardHeight / 2.0f);
    }
    // One frame with these keys going down at its start (and up at the next).
    int frame(ImVec2 mouse, bool leftDown = false, ImGuiKey key = ImGuiKey_None) {
        ImGuiIO& io = ImGui::GetIO();
        if (lastKey != ImGuiKey_None) io.AddKeyEvent(lastKey, false);
        if (key != ImGuiKey_None) io.AddKeyEvent(key, true);
        lastKey = key;
        h.frames.next(mouse, leftDown);
        return h.game->drawLevelUpCards(0);
    }

    testsupport::MenuHarness h;
    game::CardLayout layout;
    ImGuiKey lastKey = ImGuiKey_None;
};

TEST_F(CardScreen, DigitsPickOnlyCardsThatExist) {
    offers(2);
    EXPECT_EQ(frame(ImVec2(-1, -1)), -1);
    EXPECT_EQ(h.game->sim.levelUp.levelUpHero, 0);
    EXPECT_EQ(frame(ImVec2(-1, -1), false, ImGuiKey_3), -1);
    EXPECT_EQ(frame(ImVec2(-1, -1), false, ImGuiKey_2), 1);
    EXPECT_EQ(frame(ImVec2(-1, -1)), -1) << "released, the key picks nothing more";
    EXPECT_EQ(frame(ImVec2(-1, -1), false, ImGuiKey_Keypad1), 0);
    offers(3);
    EXPECT_EQ(frame(ImVec2(-1, -1), false, ImGuiKey_Keypad3), 2);
}

TEST_F(CardScreen, AMovingMouseTakesTheHighlightAndAClickPicks) {
    offers(3);
    h.game->sim.levelUp.levelUpCursor[0] = 2;
    frame(ImVec2(-1, -1));
    // The mouse arrives over card 0: it moved, so it takes the highlight, with the move sound.
    frame(cardCentre(0));
    EXPECT_EQ(h.game->sim.levelUp.levelUpCursor[0], 0);
    if (h.audioOpen()) {
        const auto heard = h.heard();
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].id, engine::SfxId::UiMove);
    }
    // The keys move the cursor away; the resting mouse does not take it back.
    h.game->sim.levelUp.levelUpCursor[0] = 2;
    frame(cardCentre(0));
    frame(cardCentre(0));
    EXPECT_EQ(h.game->sim.levelUp.levelUpCursor[0], 2);
    if (h.audioOpen()) {
        EXPECT_TRUE(h.heard().empty());
    }

    // A click (press and release) on card 1 picks it.
    frame(cardCentre(1));
    EXPECT_EQ(frame(cardCentre(1), true), -1);
    EXPECT_EQ(frame(cardCentre(1), false), 1);
    // Outside the cards nothing is picked.
    frame(ImVec2(5.0f, 5.0f));
    frame(ImVec2(5.0f, 5.0f), true);
    EXPECT_EQ(frame(ImVec2(5.0f, 5.0f), false), -1);
}

TEST_F(CardScreen, WaitingNoticeDrawsOnlyWhenAnotherPlayerChooses) {
    game::Game& g = *h.game;
    h.frames.next();
    drawLevelUpWait(g, 0);
    EXPECT_EQ(ImGui::FindWindowByName("##levelupwait0"), nullptr);
    g.sim.levelUp.levelUpOffers[1].open = true;
    g.sim.levelUp.levelUpOffers[1].count = 3;
    h.frames.next();
    drawLevelUpWait(g, 0);
    EXPECT_NE(ImGui::FindWindowByName("##levelupwait0"), nullptr);
}

}  // namespace
