// The purchase card's good, texts and fade. The card itself is drawn in shop_card_drawing.cpp.
#include "game/town/market/shop_card.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "engine/text/translate.h"
#include "game/combat/weapon_table.h"
#include "game/core/items.h"
#include "game/draw/inventory_panel.h"
#include "game/town/market/shop_purchase.h"
#include "game/town/market/shop_stock.h"

namespace game {

namespace {

// Supplies the purchase card with its good, its words and its strength. shopCardGoodFor picks an
// index by distance, stepShopCard copies that good into the card's own state and moves the fade,
// and shopCardTexts builds the lines from the good, the hero and a price worked out by the caller.
// Only stepShopCard keeps state between frames; the others depend on their arguments and the
// static tables.
const char* const kRarityNames[3] = {"zwykły", "niezwykły", "legendarny"};

// printf into a string through a fixed buffer (the card's lines are short).
std::string format(const char* pattern, ...) {
    // Longer output is cut at 255 bytes plus the terminator.
    char buffer[256];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(buffer, sizeof buffer, pattern, args);
    va_end(args);
    return buffer;
}

// Relies on the pacts having consecutive item ids from ShadowPact to TreasurePact.
bool isPact(int item) { return item >= item::ShadowPact && item <= item::TreasurePact; }

}  // namespace

ShopCardTexts shopCardTexts(const ShopItem& good, const HeroState& hero, int heroSlot, int price) {
    using engine::tr;
    ShopCardTexts t;
    t.affordable = hero.gold >= price;
    // The warning names the shortfall: a price of 50 with 30 gold reports 20.
    if (!t.affordable) t.goldWarning = format(tr("Za mało złota (brakuje %d zł)"), price - hero.gold);
    // Kind 1 is the potion. It returns early because the item lookups below would read good.item,
    // which its texts don't use.
    if (good.kind == 1) {
        t.name = tr("Mikstura życia");
        t.kind = tr("Mikstura");
        t.description = tr("Odnawia całe zdrowie");
        t.status = format(tr("Zdrowie: %.0f / %.0f"), double(hero.hp), double(hero.maxHp));
        t.statusGood = true;
        t.action = tr("[E / X] Kup");
        return t;
    }

    const int item = std::clamp(good.item, 0, kItemCount - 1);
    const PassiveItemInfo& info = passiveItemInfo(item);
    t.name = tr(info.name);
    // There are three rarity names, so a higher rarity is capped at the last one; the cursed
    // branch below doesn't use the name.
    const char* rarity = tr(kRarityNames[std::min(int(info.rarity), 2)]);
    const bool forWeapon = info.weapon != kItemNoWeapon && info.weapon < kWeaponCount;
    if (info.rarity == ItemRarity::Cursed) {
        t.kind = tr("Przeklęty przedmiot");
    } else if (!forWeapon) {
        t.kind = format(tr("Przedmiot (%s)"), rarity);
    } else {
        t.kind = format(tr("Przedmiot do broni: %s (%s)"), tr(kWeaponTable[info.weapon].name), rarity);
    }
    t.description = tr(info.description);

    const int held = hero.items[item];
    // An item not yet held gets no "after purchase" line. With 2 held, the status gives the total
    // for 2 and the next line the total for 3.
    if (held <= 0) {
        t.status = tr("Jeszcze tego nie masz.");
    } else {
        t.statusGood = true;
        t.status = format(tr("Masz: %d. %s"), held, passiveTotalText(hero, item, held).c_str());
        // The feathers' line caps the air jumps at four, as passiveTotalText does.
        const std::string next = passiveTotalText(hero, item, held + 1);
        if (!next.empty()) t.afterPurchase = format(tr("Po zakupie: %d. %s"), held + 1, next.c_str());
    }
    if (forWeapon && hero.weapons[info.weapon].level <= 0)
        t.weaponWarning = format(tr("Nie masz broni: %s"), tr(kWeaponTable[info.weapon].name));

    if (!isPact(item)) {
        // A pact's action text changes to the full curse warning only for the hero who was warned,
        // and only while pactTimer still runs.
        t.action = tr("[E / X] Kup");
    } else if (good.warnedHero == heroSlot && good.pactTimer > 0.0f) {
        t.action = tr("[E / X] Zawrzyj pakt (klątwa zostaje do końca wyprawy)");
    } else {
        t.action = tr("[E / X] Pakt: bonus i klątwa");
    }
    return t;
}

const ShopItem* stepShopCard(ShopCardState& card, const std::vector<ShopItem>& goods, int good, float dt) {
    if (good >= 0 && good < int(goods.size())) {
        card.good = good;
        // A copy, not a pointer, so the fading card survives the goods vector being changed or
        // reallocated.
        card.shown = goods[std::size_t(good)];
        // At 60 frames a second this adds 0.1 a frame, so the card is full after about ten frames
        // and gone about twelve after the good is lost.
        card.fade += 6.0f * dt;
    } else {
        card.fade -= 5.0f * dt;
    }
    card.fade = std::clamp(card.fade, 0.0f, 1.0f);
    if (card.fade <= 0.01f || card.good < 0) return nullptr;
    return &card.shown;
}

// Flat at both ends: 0.25 gives about 0.16, 0.5 gives 0.5, and 0 and 1 stay as they are.
float shopCardEase(float fade) { return (3.0f - 2.0f * fade) * fade * fade; }

int shopCardGoodFor(const std::vector<ShopItem>& goods, const HeroState& hero, bool& atSpring) {
    atSpring = false;
    if (!hero.joined || hero.down) return -1;
    int best = -1;
    float bestSquared = 0.0f;
    for (int i = 0; i < int(goods.size()); ++i) {
        const ShopItem& good = goods[std::size_t(i)];
        if (good.sold) continue;
        const glm::vec2 d = good.position - hero.position;
        const float squared = d.x * d.x + d.y * d.y;
        // Both sides are squared distances, which saves the square root.
        if (squared > kShopReachSquared) continue;
        if (best < 0 || squared <= bestSquared) {
            best = i;
            bestSquared = squared;
        }
    }
    // Tested after the loop so that the spring competes on distance first: if it is nearest, a
    // farther good within reach is hidden too.
    if (best >= 0 && isHeroSpring(goods[std::size_t(best)])) {
        atSpring = true;
        return -1;
    }
    return best;
}

}  // namespace game
