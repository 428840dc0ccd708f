// The purchase card's texts for each kind of good and hero, and its fade: in over 1/6 s, out over
// 1/5 s still showing the good it showed, even after the goods were rebuilt.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/text/translate.h"
#include "game/combat/weapon_table.h"
#include "game/core/items.h"
#include "game/town/market/shop_card.h"

namespace {

using game::HeroState;
using game::ShopCardTexts;
using game::ShopItem;

// The expected texts below are Polish literals, so each test of this fixture runs with Polish set.
// TearDown puts English back, because the language is set by a free function and would otherwise
// carry over into later tests.
class ShopCardTextsTest : public ::testing::Test {
protected:
    void SetUp() override { engine::setLanguage(engine::kLanguagePolish); }
    void TearDown() override { engine::setLanguage(engine::kLanguageEnglish); }
};

// Kind 1 is healing and kind 0 an item. The base price is fixed at 100, so a hero's gold decides
// whether he can pay. The fields not set here, such as the pact's warning, keep their defaults.
ShopItem good(int kind, int item) {
    ShopItem g;
    g.kind = std::uint8_t(kind);
    g.place = kind == 1 ? 0 : 255;
    g.item = item;
    g.basePrice = 100;
    return g;
}

// The first item row that serves a weapon, and one that serves none and is not cursed.
int itemFor(bool weapon) {
    for (int row = 0; row < game::kItemCount; ++row) {
        const game::PassiveItemInfo& info = game::passiveItemInfo(row);
        // This skip comes before the weapon test, so a cursed row is returned for neither search.
        // The cases rely on that, since a cursed good has its own kind line.
        if (info.rarity == game::ItemRarity::Cursed) continue;
        if ((info.weapon != game::kItemNoWeapon) == weapon) return row;
    }
    // Minus one means the table has no such row; a caller must check for it before using the
    // result as an index.
    return -1;
}

TEST_F(ShopCardTextsTest, LinesFollowTheGoodAndTheHero) {
    const int plain = itemFor(false);
    const int forWeapon = itemFor(true);
    // Both rows index the item table and the hero's item counts below, so the test stops here
    // rather than go on with -1.
    ASSERT_GE(plain, 0);
    ASSERT_GE(forWeapon, 0);
    const int weapon = game::passiveItemInfo(forWeapon).weapon;

    // The other heroes are copies of this one with one thing changed, so a differing line in a
    // case comes from that change alone. The poor hero's 30 gold against a price of 100 gives the
    // 70 missing in the expected warning.
    HeroState rich;
    rich.gold = 500;
    rich.hp = 40.0f;
    rich.maxHp = 120.0f;
    HeroState poor = rich;
    poor.gold = 30;
    HeroState holder = rich;
    holder.items[plain] = 2;
    HeroState armed = rich;
    armed.weapons[weapon].level = 1;

    // The cases are asked for hero slot 1, so this warning is his and still running. The two
    // copies each break one condition, a timer at 0 or a warning given to slot 0, and both must
    // fall back to the text of an unwarned pact.
    ShopItem warned = good(0, game::item::ShadowPact);
    warned.warnedHero = 1;
    warned.pactTimer = 2.0f;
    ShopItem expired = warned;
    expired.pactTimer = 0.0f;
    ShopItem otherHero = warned;
    otherHero.warnedHero = 0;

    // An empty kind means that the loop does not check the kind line. The other empty texts are
    // real expectations: that line of the card must be blank.
    struct Case {
        const char* what;
        ShopItem good;
        HeroState hero;
        std::string kind, status, after, weaponWarning, goldWarning, action;
        bool statusGood, affordable;
    };
    // The label is worked out from the row that was found, so the test still holds when the item
    // table is reordered. Cursed rows were skipped by itemFor, which leaves legendary as the last
    // choice.
    const std::string rarityPlain = game::passiveItemInfo(plain).rarity == game::ItemRarity::Common     ? "zwykły"
                                    : game::passiveItemInfo(plain).rarity == game::ItemRarity::Uncommon ? "niezwykły"
                                                                                                        : "legendarny";
    const Case cases[] = {
        {"potion", good(1, 0), rich, "Mikstura", "Zdrowie: 40 / 120", "", "", "", "[E / X] Kup", true, true},
        {"potion, poor", good(1, 0), poor, "Mikstura", "Zdrowie: 40 / 120", "", "", "Za mało złota (brakuje 70 zł)",
         "[E / X] Kup", true, false},
        {"cursed item", good(0, game::item::BloodPact), rich, "Przeklęty przedmiot", "Jeszcze tego nie masz.", "", "",
         "", "[E / X] Kup", false, true},
        {"plain item", good(0, plain), rich, "Przedmiot (" + rarityPlain + ")", "Jeszcze tego nie masz.", "", "", "",
         "[E / X] Kup", false, true},
        {"weapon item, no weapon", good(0, forWeapon), rich, "", "Jeszcze tego nie masz.", "",
         std::string("Nie masz broni: ") + game::kWeaponTable[weapon].name, "", "[E / X] Kup", false, true},
        {"weapon item, armed", good(0, forWeapon), armed, "", "Jeszcze tego nie masz.", "", "", "", "[E / X] Kup",
         false, true},
        {"pact, warned", warned, rich, "Przeklęty przedmiot", "Jeszcze tego nie masz.", "", "", "",
         "[E / X] Zawrzyj pakt (klątwa zostaje do końca wyprawy)", false, true},
        {"pact, warning over", expired, rich, "Przeklęty przedmiot", "Jeszcze tego nie masz.", "", "", "",
         "[E / X] Pakt: bonus i klątwa", false, true},
        {"pact, other hero warned", otherHero, rich, "Przeklęty przedmiot", "Jeszcze tego nie masz.", "", "", "",
         "[E / X] Pakt: bonus i klątwa", false, true},
    };
    for (const Case& c : cases) {
        // Slot 1 has to match the warnedHero of the warned pact above; with another slot the
        // confirming text would not appear.
        const ShopCardTexts t = game::shopCardTexts(c.good, c.hero, 1, 100);
        if (!c.kind.empty()) {
            EXPECT_EQ(t.kind, c.kind) << c.what;
        }
        EXPECT_EQ(t.status, c.status) << c.what;
        EXPECT_EQ(t.afterPurchase, c.after) << c.what;
        EXPECT_EQ(t.weaponWarning, c.weaponWarning) << c.what;
        EXPECT_EQ(t.goldWarning, c.goldWarning) << c.what;
        EXPECT_EQ(t.action, c.action) << c.what;
        EXPECT_EQ(t.statusGood, c.statusGood) << c.what;
        EXPECT_EQ(t.affordable, c.affordable) << c.what;
    }
    // The weapon item's kind line was left blank in the cases and is checked here by its
    // beginning. Searching backwards from position 0 can match at the start only, so a result of 0
    // means "starts with".
    const ShopCardTexts weaponKind = game::shopCardTexts(good(0, forWeapon), rich, 1, 100);
    EXPECT_EQ(weaponKind.kind.rfind(std::string("Przedmiot do broni: ") + game::kWeaponTable[weapon].name, 0), 0u)
        << weaponKind.kind;
    EXPECT_EQ(game::shopCardTexts(good(1, 0), rich, 1, 100).name, "Mikstura życia");

    // An item already held shows the count and what one more would give.
    const ShopCardTexts held = game::shopCardTexts(good(0, plain), holder, 1, 100);
    // The holder has two, so the line must begin with that count; what follows depends on the item
    // found and is left open.
    EXPECT_EQ(held.status.rfind("Masz: 2. ", 0), 0u) << held.status;
    EXPECT_TRUE(held.statusGood);
    // The line after the purchase may be blank for the item found. When it is there, it must count
    // one more than held: 2 + 1 = 3.
    if (!held.afterPurchase.empty()) {
        EXPECT_EQ(held.afterPurchase.rfind("Po zakupie: 3. ", 0), 0u) << held.afterPurchase;
    }
}

// Three feathers held and one bought make four, which reaches the limit of four jumps whatever the
// class adds by itself.
TEST_F(ShopCardTextsTest, FeathersPromiseFourAirJumpsAtMost) {
    HeroState hero;
    hero.gold = 1000;
    hero.items[game::item::RavenFeather] = 3;
    const ShopCardTexts t = game::shopCardTexts(good(0, game::item::RavenFeather), hero, 0, 50);
    EXPECT_EQ(t.afterPurchase, "Po zakupie: 4. Skoki w powietrzu: 4");
    hero.items[game::item::RavenFeather] = 1;
    // Below the limit the class's own jumps count too. One feather held and one bought add two, so
    // a class with one air jump would be promised 1 + 2 = 3.
    const int base = game::heroClassInfo(hero.heroClass).airJumps;
    const ShopCardTexts one = game::shopCardTexts(good(0, game::item::RavenFeather), hero, 0, 50);
    EXPECT_EQ(one.afterPurchase, "Po zakupie: 2. Skoki w powietrzu: " + std::to_string(std::min(base + 2, 4)));
}

// These two tests compare no texts, so they do without the language fixture.
TEST(ShopCardFade, InOverASixthOutOverAFifthKeepingTheGoodItShowed) {
    std::vector<ShopItem> goods = {good(0, 1), good(0, 2), good(1, 0)};
    game::ShopCardState card;
    const float dt = 1.0f / 60.0f;
    // Nothing to show before the card ever showed a good.
    EXPECT_EQ(game::stepShopCard(card, goods, -1, dt), nullptr);

    const ShopItem* shown = nullptr;
    // Index 1 is the good with item row 2, so the check below on the item cannot be met by the
    // index itself.
    for (int i = 0; i < 10; ++i) shown = game::stepShopCard(card, goods, 1, dt);
    ASSERT_NE(shown, nullptr);
    EXPECT_NEAR(card.fade, 1.0f, 1e-5f);  // ten frames: 1/6 s
    EXPECT_EQ(shown->item, 2);
    // The easing must leave the middle and the end of the fade where they are.
    EXPECT_FLOAT_EQ(game::shopCardEase(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(game::shopCardEase(0.5f), 0.5f);

    // Stepping away: eleven frames still show it, the twelfth (1/5 s) ends the card.
    for (int i = 0; i < 11; ++i) {
        // Index -1 says that no good is in reach. The card must go on returning the last good
        // while it fades, so a null here would cut the fade short.
        shown = game::stepShopCard(card, goods, -1, dt);
        ASSERT_NE(shown, nullptr) << i;
        EXPECT_EQ(shown->item, 2);
    }
    // Twelve frames of 1/60 s make the 1/5 s. Null is returned in the same step in which the fade
    // reaches zero, not one step later.
    EXPECT_EQ(game::stepShopCard(card, goods, -1, dt), nullptr);
    EXPECT_NEAR(card.fade, 0.0f, 1e-5f);
}

TEST(ShopCardFade, ARebuiltGoodsListDoesNotChangeTheFadingCard) {
    std::vector<ShopItem> goods = {good(0, 1), good(0, 2), good(0, 3)};
    game::ShopCardState card;
    // Ten steps bring the card fully in on the good at index 2, item row 3, before the list
    // changes under it.
    for (int i = 0; i < 10; ++i) game::stepShopCard(card, goods, 2, 1.0f / 60.0f);

    // The town is rebuilt: another good now sits at the card's index.
    goods = {good(0, 7), good(0, 8), good(0, 9)};
    // Row 3 and not row 9 must come back, so the card state has to hold the good itself; an index
    // or a pointer into the list would now give another good.
    const ShopItem* shown = game::stepShopCard(card, goods, -1, 1.0f / 60.0f);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->item, 3);
    // Rebuilt shorter: the index is past the end, and the card still fades out with its good.
    goods.resize(1);
    // One good is left while the card showed index 2, so looking the good up in the list again
    // would read past its end.
    shown = game::stepShopCard(card, goods, -1, 1.0f / 60.0f);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->item, 3);
    // A good index outside the list is treated as none.
    shown = game::stepShopCard(card, goods, 5, 1.0f / 60.0f);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->item, 3);
    // Index 5 must not restart the fade in: the card goes on fading out as it does for -1.
    EXPECT_LT(card.fade, 1.0f);
}

}  // namespace
