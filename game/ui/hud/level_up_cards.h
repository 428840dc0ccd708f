#pragma once
// The level-up card screen's pieces that need no window: the size and place of the cards, how
// each kind of offer looks, the title and subtitle, and the centred word-wrapped card text.
#include <cstdint>
#include <string>

#include "game/combat/combat_records.h"
#include "game/draw/widgets/ui_atlas.h"

struct ImDrawList;
struct ImFont;

namespace game {

struct HeroState;

// The accent of each cards.png column: weapon level, stat upgrade, new weapon or pact, evolution
// or union.
inline constexpr std::uint32_t cardKindColours[4] = {0xFF5EC7F0u, 0xFFA8D579u, 0xFFF07CA6u, 0xFF3D8AFFu};

// The card row on a display of w x h interface units.
struct CardLayout {
    float gap = 0.0f;  // between two cards
    float cardWidth = 0.0f;
    float cardHeight = 0.0f;
    float header = 0.0f;    // crest, title and subtitle above the cards
    float blockTop = 0.0f;  // top of the header
    float centreX = 0.0f;
    float rowLeft = 0.0f;  // left of the first card; the row always has room for three
    float cardTop = 0.0f;  // of a card that is not highlighted (that one stands 8 higher)

    float cardLeft(int i) const { return rowLeft + static_cast<float>(i) * (cardWidth + gap); }
};

// The crest stands on a point 0.47 x header below the block's top and is 0.95 x header high.
inline constexpr float kCrestAbove = 0.95f - 0.47f;
// Under the cards: the gap and the line of the key hint.
inline constexpr float kCardHintRoom = 40.0f;

// aspect is width over height of one card (UiAtlas::cardAspect). Given a band between the HUD's
// panels above and below the row, the block (the crest included) starts at `top` or lower and the
// cards with their hint end at `bottom`; bottom <= top gives the row its place on a bare display.
CardLayout levelUpCardLayout(float displayWidth, float displayHeight, float aspect, float top = 0.0f,
                             float bottom = 0.0f);

// How a card shows its offer; name and label are Polish (translated where drawn).
struct CardLook {
    const char* label = "";
    int column = 0;  // of cards.png, and the accent
    std::uint32_t accent = 0;
    const char* name = "";
    int icon = 0;       // global icon index
    int levelText = 0;  // the level the card leads to; 0 shows none
};

// The look of an offer for the hero who holds it.
CardLook levelUpCardLook(const LevelUpOffer& offer, const HeroState& hero);

// The title and subtitle over the cards, already translated and formatted.
struct CardHeader {
    std::string title;
    std::string subtitle;
    bool pact = false;  // the pink colour
};
CardHeader levelUpCardHeader(const LevelUpOffers& offers, const HeroState& hero, int heroIndex, int joinedHeroes);

// The waiting notice's first line for the player choosing in slot k; empty when no other player
// (than hero) has an open choice.
std::string levelUpWaitText(const LevelUpOffers (&offers)[4], const HeroState (&heroes)[4], int hero);

// Centred, word-wrapped text starting at top: each line at centreX, a shadow first; lines are
// 1.18 x size apart. Returns the height used (0 for an empty text). A line never splits a UTF-8
// character: where not even one word fits, one whole character is taken.
float drawCardText(ImDrawList* list, ImFont* font, float size, const char* text, float centreX, float top,
                   float wrapWidth, std::uint32_t colour);

}  // namespace game
