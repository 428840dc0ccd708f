// The level-up card screen's layout, card looks, header texts and the card text wrapping.
#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <string>

#include <imgui.h>

#include "engine/text/translate.h"
#include "game/combat/weapon_table.h"
#include "game/core/hero_state.h"
#include "game/core/items.h"
#include "game/core/level_up.h"
#include "game/ui/hud/level_up_cards.h"

namespace game {

// Works out what the card screen shows, without opening a window or keeping state. The layout
// comes from the display's size and the free band, the look of a card from one offer, and the
// header and waiting texts from the heroes' pending choices. drawLevelUpCards asks for the layout
// first, then the header, then a look for each card. drawCardText is the one function here that
// draws, and its returned height lets the caller stack texts under each other.
CardLayout levelUpCardLayout(float displayWidth, float displayHeight, float aspect, float top, float bottom) {
    const float W = displayWidth;
    const float H = displayHeight;
    // False with the default arguments, since both are 0.
    const bool band = bottom > top;
    CardLayout l;
    l.gap = std::clamp(0.02f * W, 12.0f, 28.0f);
    // Three cards, two gaps and 60 units of margin share the width: at 600 the gap is 12 and a
    // card (600 - 60 - 24) / 3 = 172. At 1280 the result is cut to 250.
    l.cardWidth = std::clamp((W - 60.0f - 2.0f * l.gap) / 3.0f, 140.0f, 250.0f);
    l.cardHeight = l.cardWidth / aspect;
    // Cards take at most 56% of the height, 403.2 on a display 720 high; the width is worked out
    // again so the art keeps its proportions.
    if (l.cardHeight > 0.56f * H) {
        l.cardHeight = 0.56f * H;
        l.cardWidth = l.cardHeight * aspect;
    }
    l.header = std::clamp(0.13f * H, 70.0f, 120.0f);
    // The crest rises kCrestAbove x header above the block's top; it starts at `top`.
    l.blockTop = std::max({(H - l.cardHeight - l.header - 40.0f) / 2.0f, 96.0f, top + kCrestAbove * l.header});
    l.cardTop = l.blockTop + l.header + 24.0f;
    // Cards that would run past `bottom` with the hint under them get lower, and narrower with it.
    const float room = bottom - kCardHintRoom - l.cardTop;
    // If there is no room at all the size stays, since a height of zero or less could not be
    // drawn.
    if (band && l.cardHeight > room && room > 0.0f) {
        l.cardHeight = room;
        l.cardWidth = l.cardHeight * aspect;
    }
    l.centreX = W / 2.0f;
    // Always centres a row of three, so the cards' places don't depend on how many are offered.
    l.rowLeft = l.centreX - (3.0f * l.cardWidth + 2.0f * l.gap) / 2.0f;
    return l;
}

// Starts with the name and icon of the weapon at the offer's index; each case then replaces what
// differs for its kind.
CardLook levelUpCardLook(const LevelUpOffer& offer, const HeroState& hero) {
    // A damaged index reads the first row, as the tables' own lookups do.
    const int weapon = offer.index < kWeaponCount ? offer.index : 0;
    CardLook look;
    look.name = kWeaponTable[weapon].name;
    look.icon = weaponIcon(weapon);
    switch (offer.kind) {
        case level_up::NewWeapon:
            look.label = "NOWA BROŃ";
            look.column = 2;
            break;
        case level_up::WeaponLevel:
            look.label = "BROŃ";
            look.column = 0;
            // The level after the pick: a weapon at level 3 shows 4.
            look.levelText = hero.weapons[weapon].level + 1;
            break;
        case level_up::Evolution:
            look.label = "EWOLUCJA";
            look.column = 3;
            look.name = kWeaponTable[weapon].evolvedName;
            // Evolved weapons' icons follow the same order as the weapons, starting at 56: weapon
            // 2 has icon 58.
            look.icon = weapon + 56;
            break;
        case level_up::StatUpgrade: {
            // Checked against this table's own count, because `weapon` was limited by the weapon
            // table's.
            const int stat = offer.index < kStatUpgradeCount ? offer.index : 0;
            look.label = "ULEPSZENIE";
            look.column = 1;
            look.name = kStatUpgradeTable[stat].name;
            look.icon = stat + 6;
            look.levelText = hero.stats[stat] + 1;
            break;
        }
        case level_up::Union: {
            const int unionIndex = offer.index < kUnionCount ? offer.index : 0;
            look.label = "POŁĄCZENIE";
            look.column = 3;
            look.name = kUnionTable[unionIndex].name;
            look.icon = unionIndex + 84;
            break;
        }
        case level_up::PassiveItem:
            look.label = "PAKT";
            look.column = 2;
            look.name = passiveItemInfo(offer.index).name;
            look.icon = passiveItemIcon(offer.index);
            break;
        // An unknown kind is shown as a weapon without a level, so the card still has a valid
        // column and name.
        default:
            look.label = "BROŃ";
            look.column = 0;
            break;
    }
    // Taken from the column last, so the accent always matches the card's art.
    look.accent = cardKindColours[look.column];
    return look;
}

CardHeader levelUpCardHeader(const LevelUpOffers& offers, const HeroState& hero, int heroIndex, int joinedHeroes) {
    CardHeader header;
    // The first offer decides for the whole set; an empty set is no pact.
    header.pact = offers.count > 0 && offers.offers[0].kind == level_up::PassiveItem;
    const bool solo = joinedHeroes == 1;
    char text[160];
    if (header.pact) {
        if (solo)
            std::snprintf(text, sizeof text, "%s", engine::tr("PRZEKLĘTY PAKT"));
        else
            std::snprintf(text, sizeof text, engine::tr("GRACZ %d: PRZEKLĘTY PAKT"), heroIndex + 1);
    } else if (solo) {
        std::snprintf(text, sizeof text, engine::tr("AWANS NA POZIOM %d!"), hero.level);
    } else {
        // Counts up through the queued choices: a hero at level 7 with three pending sees 5, with
        // two 6, with one 7.
        std::snprintf(text, sizeof text, engine::tr("GRACZ %d: AWANS NA POZIOM %d!"), heroIndex + 1,
                      hero.level - hero.pendingLevelUps + 1);
    }
    header.title = text;

    if (header.pact)
        std::snprintf(text, sizeof text, "%s", engine::tr("Wybierz pakt: bonus i klątwa zostają do końca wyprawy"));
    else if (hero.pendingLevelUps > 1)
        std::snprintf(text, sizeof text, engine::tr("Wybierz ulepszenie (zostało jeszcze %d)"),
                      hero.pendingLevelUps - 1);
    else
        std::snprintf(text, sizeof text, "%s", engine::tr("Wybierz ulepszenie"));
    header.subtitle = text;
    return header;
}

std::string levelUpWaitText(const LevelUpOffers (&offers)[4], const HeroState (&heroes)[4], int hero) {
    int k = -1;
    // Searches from the last slot down, so when several players are choosing the highest slot is
    // named.
    for (int slot = 3; slot >= 0 && k < 0; --slot)
        if (slot != hero && offers[slot].open) k = slot;
    if (k < 0) return std::string();
    const int pending = heroes[k].pendingLevelUps;
    char text[160];
    if (offers[k].count > 0 && offers[k].offers[0].kind == level_up::PassiveItem)
        std::snprintf(text, sizeof text, engine::tr("Gracz %d zawiera przeklęty pakt…"), k + 1);
    else if (pending < 2)
        std::snprintf(text, sizeof text, engine::tr("Gracz %d wybiera ulepszenie…"), k + 1);
    else
        std::snprintf(text, sizeof text, engine::tr("Gracz %d wybiera ulepszenie… (w kolejce: %d)"), k + 1,
                      pending - 1);
    return text;
}

namespace {

// The end of the UTF-8 character that starts at s (a stray continuation byte counts alone).
const char* nextCharacter(const char* s, const char* end) {
    // Steps at least one byte without a check, so s must be before end.
    ++s;
    while (s < end && (static_cast<unsigned char>(*s) & 0xC0u) == 0x80u) ++s;
    return s;
}

}  // namespace

// With a null list nothing is drawn, but the height is still measured.
float drawCardText(ImDrawList* list, ImFont* font, float size, const char* text, float centreX, float top,
                   float wrapWidth, std::uint32_t colour) {
    if (font == nullptr || text == nullptr) return 0.0f;
    const char* s = text;
    const char* const end = text + std::char_traits<char>::length(text);
    float offset = 0.0f;
    while (s < end) {
        // The font's own rule, up to the next line break: it does not stop at one by itself.
        const char* lineEnd = std::find(s, end, '\n');
        const char* wrap = font->CalcWordWrapPosition(size, s, lineEnd, wrapWidth);
        // Guarantees progress: without it a width too small for one character would loop forever.
        if (wrap <= s) wrap = nextCharacter(s, end);
        const float width = font->CalcTextSizeA(size, FLT_MAX, 0.0f, s, wrap).x;
        const float x = centreX - width / 2.0f;
        if (list != nullptr) {
            list->AddText(font, size, ImVec2(x + 1.0f, top + offset + 1.5f), 0xAA000000u, s, wrap);
            list->AddText(font, size, ImVec2(x, top + offset), colour, s, wrap);
        }
        // A fixed step per line: at size 20 three lines return 70.8.
        offset += 1.18f * size;
        // Spaces and line breaks at the break are dropped, so the next line is centred without
        // them and blank lines collapse.
        s = wrap;
        while (s < end && (*s == ' ' || *s == '\n' || *s == '\r')) ++s;
    }
    return offset;
}

}  // namespace game
