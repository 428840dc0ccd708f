// The purchase card: which good a hero's card shows, the texts it shows for a good and a hero, and
// how it fades in and out.
#pragma once
#include <string>
#include <vector>

#include "game/core/hero_state.h"
#include "game/town/town_view_state.h"
#include "game/town/travel/travel.h"

namespace game {

// The card's lines, translated and formatted; empty lines are not shown. The action text still
// carries its "[E / X] " hint (the drawing passes it through the prompt prefix).
struct ShopCardTexts {
    std::string name;
    std::string kind;
    std::string description;
    std::string status;
    std::string afterPurchase;
    std::string weaponWarning;
    std::string goldWarning;
    std::string action;
    bool statusGood = false;  // a potion or an item the hero already holds
    bool affordable = false;
};

// The texts of good for the hero in slot heroSlot at the given price.
ShopCardTexts shopCardTexts(const ShopItem& good, const HeroState& hero, int heroSlot, int price);

// One frame of a hero's card: with a good (index into the goods) it remembers that good and fades
// in by 6 dt, without one it fades out by 5 dt. Answers the good to show, or null when the card is
// not drawn (faded out, or it never showed a good). A card fading out shows the good it remembered
// even when the goods list has changed since.
const ShopItem* stepShopCard(ShopCardState& card, const std::vector<ShopItem>& goods, int good, float dt);

// The unsold good nearest to the hero within buying reach (later goods win ties), or -1; the hero
// spring counts like any good, so a hero nearest to it gets -1 and atSpring set. -1 for a hero who
// is not joined or is down.
int shopCardGoodFor(const std::vector<ShopItem>& goods, const HeroState& hero, bool& atSpring);

// The card's eased strength for a fade f: (3 - 2 f) f^2.
float shopCardEase(float fade);

}  // namespace game
