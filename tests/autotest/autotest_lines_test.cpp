// The autotest's line texts from crafted values: the time prefix, the STAT lines the balance
// report reads back, the BALANS, status and HASH lines, the town's goods, and the headless card
// choice's use of the test generator.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "game/combat/combat_records.h"
#include "game/town/travel/travel.h"
#include "tools/autotest/autotest_lines.h"

namespace {

using namespace game;

// Minutes do not roll over into hours and the part of a second is dropped: 3725.9 s is 62 whole
// minutes and 5.9 s, so [62:05], and at 6000 s the minutes grow to three digits. 59.99 guards
// against rounding, which would push it to 60 seconds.
TEST(AutotestLines, TimePrefixCountsWholeMinutesAndSeconds) {
    const struct {
        float clock;
        const char* text;
    } cases[] = {
        {0.0f, "[00:00]"}, {59.99f, "[00:59]"}, {60.0f, "[01:00]"}, {3725.9f, "[62:05]"}, {6000.0f, "[100:00]"}};
    for (const auto& c : cases) EXPECT_EQ(autotestTimePrefix(c.clock), c.text) << c.clock;
}

// A win and the death of all players have words of their own, while both ways of running out of
// time share koniec.
TEST(AutotestLines, ResultWordFollowsTheReason) {
    EXPECT_STREQ(runResultWord("ZWYCIESTWO"), "zwyciestwo");
    EXPECT_STREQ(runResultWord("wszyscy gracze padli"), "smierc");
    EXPECT_STREQ(runResultWord("limit czasu wyprawy"), "koniec");
    EXPECT_STREQ(runResultWord("koniec czasu testu"), "koniec");
}

// Untouched slots have no level, so the weapon list stays empty, and an empty start list prints as
// a dash. Fields not set here, such as ulatwienia=1 and final=0, show the defaults of
// RunEndValues.
TEST(AutotestLines, RunAndKitLinesOfAHeroWithoutWeapons) {
    WeaponSlot weapons[kWeaponCount];
    RunEndValues v;
    v.result = "smierc";
    v.stage = 3;
    v.runTime = 412.6f;
    v.kills = 1234;
    v.forcedWeapon = -1;
    v.players = 2;
    v.heroClass = 1;
    v.style = "ostrozny";
    v.cards = "nowe bronie";
    v.level = 17;
    v.weapons = weapons;
    v.items = 5;
    v.damage = 10000.0;
    // The run time is rounded here, 412.6 to 413, unlike the clock prefix, which cuts it.
    EXPECT_EQ(statRunLine(v),
              "STAT;wyprawa;wynik=smierc;etap=3;czas=413;zabici=1234;final=0;wymuszona=-1;gracze=2;klasa=1;"
              "styl=ostrozny;karty=nowe bronie;ulatwienia=1;poziom=17");
    // The damage rate is 10000 / 412.6 = 24.2, printed as 24.
    EXPECT_EQ(statKitLine(v),
              "STAT;zestaw;klasa=1;gracze=2;wynik=smierc;etap=3;czas=413;zabici=1234;final=0;start=-;bronie=;"
              "przedmioty=5;polaczenia=0;pakty=0;przeklete=0;obrazenia_s=24;poziom=17");
}

// Indices are zero-based in memory and one-based in the line: start weapons 0 and 26 print as
// 1,27, and slot 27 prints as 28:2:0, which is number, level and evolved flag. Slots without a
// level are left out.
TEST(AutotestLines, KitLineListsStartAndOwnedWeaponsOneBased) {
    WeaponSlot weapons[kWeaponCount];
    weaponSlotAt(weapons, 0)->level = 5;
    weaponSlotAt(weapons, 0)->evolved = true;
    weaponSlotAt(weapons, 27)->level = 2;
    RunEndValues v;
    v.startWeapons = {0, 26};
    v.weapons = weapons;
    v.runTime = 1.0f;  // not above 1 s: no damage rate
    v.damage = 500.0;
    const std::string line = statKitLine(v);
    EXPECT_NE(line.find(";start=1,27;bronie=1:5:1,28:2:0;"), std::string::npos) << line;
    EXPECT_NE(line.find(";obrazenia_s=0;"), std::string::npos) << line;
    EXPECT_EQ(&weapons[27], weaponSlotAt(weapons, 27));
}

// The weapon id is printed as passed, without the one that the kit line adds. Damage and time are
// rounded, so 1520.4 gives 1520 and 95.5 gives 96.
TEST(AutotestLines, WeaponUnionAndDogLines) {
    EXPECT_EQ(statWeaponLine(4, 1520.4, 95.5, 37, 1, 0, 3, false),
              "STAT;bron;id=4;obrazenia=1520;czas=96;zabicia=37;wybrana=1;ewolucje=0;poziom=3;ewo=0");
    EXPECT_EQ(statUnionLine(11, 2), "STAT;polaczenie;id=11;wybrane=2");
    const struct {
        int level;
        const char* armour;
    } tiers[] = {{1, "zbroja=0"}, {4, "zbroja=0"}, {5, "zbroja=1"}, {11, "zbroja=1"}, {12, "zbroja=2"}};
    // Levels on both sides of each step pin the armour tiers: 0 up to level 4, 1 from 5 to 11, 2
    // from 12. The text after the last semicolon is compared, so armour has to stay the last
    // field.
    for (const auto& t : tiers) {
        const std::string line = statDogLine(t.level, 40, 9, 6);
        EXPECT_EQ(line.substr(line.rfind(';') + 1), t.armour) << line;
    }
    EXPECT_EQ(statDogLine(13, 40, 9, 6), "STAT;pies;poziom=13;xp=40;zagryzieni=9;ulepszenia=6;zbroja=2");
}

TEST(AutotestLines, BalanceLineAndChestPrice) {
    EXPECT_EQ(balanceChestPrice(0.0f, 0), 20);
    EXPECT_EQ(balanceChestPrice(900.0f, 0), 140);  // (5 + 1 + 1) x 20
    EXPECT_EQ(balanceChestPrice(180.0f, 5), 61);   // 2.04 x 20 x 1.5
    BalanceValues v;
    v.runTime = 180.0f;
    v.stage = 2;
    v.level = 9;
    v.items = 4;
    v.goodsBought = 5;
    v.gold = 77;
    v.goldEarned = 300;
    v.goldSpent = 223;
    // 1.25 and 1.125 are exact in binary, so printing them with one and two decimals is a true
    // tie, which goes to the even digit: 1.2 and 1.12.
    v.enemyHp = 1.25f;
    v.enemyDamage = 1.125f;
    v.enemies = 143;
    v.damageTaken = 250.4;
    v.hp = 80.0f;
    v.maxHp = 120.0f;
    v.goldFromEnemies = 200;
    v.goldFromWarriorsAndBosses = 60;
    v.goldFromElites = 30;
    v.goldFromOther = 10;
    v.lowestHealth = 0.42f;
    v.worstBurst = 0.25f;
    // The chest price is not among the values set above: the line works it out from the run time
    // and the purchases, so 180 s and 5 goods give the same 61 as balanceChestPrice.
    EXPECT_EQ(balanceLine(v),
              "BALANS;t=180;etap=2;poziom=9;przedmioty=4;zakupy=5;zloto=77;zarobione=300;wydane=223;skrzynia=61;"
              "hp_wrogow=1.2;obr_wrogow=1.12;wrogow=143;otrzymane=250;hp=80/120;zloto_z=wrogowie 200/wojownicy i "
              "bossy 60/elity 30/inne 10;min_hp=42%;cios_1s=25%");
}

// The run time is cut to whole seconds, 125.7 s to 02:05, while the charge is a fraction shown as
// a rounded percentage, 0.456 to 46%. The explored share is already a percentage and is printed as
// it is.
TEST(AutotestLines, StatusAndHashLines) {
    StatusValues v;
    v.stage = 2;
    v.runTime = 125.7f;
    v.hp = 95.4f;
    v.maxHp = 130.0f;
    v.level = 8;
    v.gold = 150;
    v.enemies = 212;
    v.kills = 480;
    v.teleporterState = 1;
    v.teleporterCharge = 0.456f;
    v.teleporterDistance = 33.2f;
    // 20.0x is ten divided by the 0.5 passed in; a zero argument has to give 0.0x and not an
    // infinite speed.
    v.speed = headlessSpeedText(0.5);
    v.explored = 37;
    v.momentum = 1.234f;
    EXPECT_EQ(statusLine(v),
              "etap 2 02:05 | HP 95/130 poz 8 zloto 150 | wrogow 212 zabici 480 | teleporter laduje 46% (33 m) | "
              "tempo 20.0x | mapa 37% | rozped (slizg+skoki) 1.23x");
    EXPECT_EQ(headlessSpeedText(0.0), "tempo 0.0x");  // the first status line of a test
    // 600 frames over 10 s make 60 FPS, and the slowest frame goes from 0.05 s to 50 ms. The next
    // case has no time at all and must still give a number.
    EXPECT_EQ(windowedSpeedText(600, 10.0f, 0.05f, 3), "FPS 60 (najwolniejsza klatka 50 ms, wolnych 3)");
    EXPECT_EQ(windowedSpeedText(0, 0.0f, 0.0f, 0), "FPS 0 (najwolniejsza klatka 0 ms, wolnych 0)");
    // Only the teleporter wording is checked for the other two states; state 1 above is the one
    // shown with charge and distance.
    v.teleporterState = 0;
    EXPECT_NE(statusLine(v).find("teleporter czeka"), std::string::npos);
    v.teleporterState = 2;
    EXPECT_NE(statusLine(v).find("teleporter gotowy"), std::string::npos);
    // The hash is padded to eight hex digits, so its leading zeros stay and lines can be compared
    // as text.
    EXPECT_EQ(hashLine(20.4f, 1, 0x00ab12cdu), "HASH;t=20;etap=1;h=00ab12cd");
}

// Kind 0 takes its name from the item table, and kind 1 is healing, whose item field is left unset
// here.
TEST(AutotestLines, TownGoodsNameItemsAndHealingWithTheirBasePrice) {
    std::vector<ShopItem> goods(2);
    goods[0].kind = 0;
    goods[0].item = 3;
    goods[0].basePrice = 120;
    goods[1].kind = 1;
    goods[1].basePrice = 40;
    EXPECT_EQ(shopGoodsText(goods), std::string(passiveItemInfo(3).name) + " 120 zl, leczenie 40 zl");
    EXPECT_EQ(shopGoodsText({}), "");
    const std::vector<ShopItem> many(100, goods[1]);
    // A hundred healing entries of 14 characters, joined by two-character separators, would need
    // 1598 characters; the text is cut at 511 instead of running on.
    EXPECT_EQ(shopGoodsText(many).size(), 511u);
}

// Builds an open offer list with the given kinds in order. The second value of each offer is its
// position, which keeps offers of one kind distinct. Nothing checks the length, so the kinds must
// fit the offers array.
LevelUpOffers offersOfKinds(std::vector<std::uint8_t> kinds) {
    LevelUpOffers offers;
    offers.open = true;
    offers.count = static_cast<std::int32_t>(kinds.size());
    for (std::size_t i = 0; i < kinds.size(); ++i) offers.offers[i] = {kinds[i], static_cast<std::uint8_t>(i)};
    return offers;
}

TEST(AutotestCardChoice, WithoutPreferenceOneDrawPicksTheOffer) {
    std::mt19937 rng(12345u);
    std::mt19937 reference(12345u);
    const LevelUpOffers offers = offersOfKinds({1, 0, 3});
    const std::int32_t choice = autotestCardChoice(rng, offers, -1);
    EXPECT_EQ(choice, std::int32_t(reference() % 3u));
    // Comparing whole generator states catches an extra or missing draw even when the choice
    // happens to be right.
    EXPECT_EQ(rng, reference);  // exactly one value drawn
}

// Both lists hold two offers of the preferred kind 0, so they call for the same draws. Taking the
// special card must not skip any of them, or later results from the same seed would shift.
TEST(AutotestCardChoice, EvolutionOrUnionFirstIsTakenAfterTheSameDraws) {
    for (const std::uint8_t first : {std::uint8_t(2), std::uint8_t(4)}) {
        for (std::uint32_t seed = 1; seed < 40; ++seed) {
            std::mt19937 plain(seed);
            std::mt19937 special(seed);
            // The choice is dropped here; only the state the generator is left in matters.
            autotestCardChoice(plain, offersOfKinds({1, 0, 0}), 0);
            EXPECT_EQ(autotestCardChoice(special, offersOfKinds({first, 0, 0}), 0), 0);
            EXPECT_EQ(plain, special) << "seed " << seed;
        }
    }
}

TEST(AutotestCardChoice, PreferredKindIsSampledWhenTheLowBitsAllowIt) {
    // Seeds whose second value has nonzero low bits take the only offer of the preferred kind;
    // the others keep the first draw. Either way the draws are first, second, then one per match.
    int preferred = 0;
    for (std::uint32_t seed = 1; seed < 200; ++seed) {
        std::mt19937 rng(seed);
        std::mt19937 reference(seed);
        const std::uint32_t first = reference();
        // The low two bits are zero for one value in four, and then the first draw decides.
        const bool sample = (reference() & 3u) != 0;
        if (sample) reference();  // the one match
        const std::int32_t choice = autotestCardChoice(rng, offersOfKinds({1, 1, 3}), 3);
        // Index 2 is the only offer of kind 3. The fallback can also land there, when first % 3 is
        // 2, which is why the generator state is compared too.
        EXPECT_EQ(choice, sample ? 2 : std::int32_t(first % 3u)) << "seed " << seed;
        EXPECT_EQ(rng, reference) << "seed " << seed;
        preferred += sample ? 1 : 0;
    }
    EXPECT_GT(preferred, 100);  // three in four on average
    // The loop tries 199 seeds, so fewer than 199 means that the fallback ran at least once.
    EXPECT_LT(preferred, 199);
}

}  // namespace
