// Level-up offers and choices: which cards a hero gets and from which draws, what a pick does,
// when the choice opens for the party (the co-op wait and the hold-back around a portal
// transition) and the texts of the cards.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/translate.h"
#include "game/combat/weapon_table.h"
#include "game/core/core_helpers.h"
#include "game/core/game.h"
#include "game/core/level_up.h"
#include "support/flat_world.h"

namespace {

using game::Game;
using game::HeroState;
using game::LevelUpOffer;
using game::SimMode;
namespace kind = game::level_up;
namespace weapon = game::weapon;
namespace stat = game::stat;

// Copies just the first count entries, as the rest of the array may hold cards of an earlier
// build. The result stays as it is when the offers are rebuilt.
std::vector<LevelUpOffer> cardsOf(const Game& g, int player) {
    const game::LevelUpOffers& cards = g.sim.levelUp.levelUpOffers[player];
    return std::vector<LevelUpOffer>(cards.offers, cards.offers + cards.count);
}

LevelUpOffer card(std::uint8_t k, int index) { return LevelUpOffer{k, static_cast<std::uint8_t>(index)}; }

// Gives each test a flat-world game with a fixed loot seed and hero 0 joined; tests that need a
// second player join hero 1 themselves. The base SetUp has to run first, since the fixture's game
// comes from there.
class LevelUp : public testsupport::FlatWorldTest {
protected:
    void SetUp() override {
        FlatWorldTest::SetUp();
        game->sim.lootRng.seed(4242u);
        hero(0).joined = true;
    }

    HeroState& hero(int p) { return game->sim.heroes[p]; }

    void giveWeapon(int p, int w, int level, bool evolved = false) {
        hero(p).weapons[w].level = level;
        hero(p).weapons[w].evolved = evolved;
    }

    // Opens one card for the hero, as if the builder had offered it.
    void showCard(int p, LevelUpOffer offer) {
        // max keeps a larger count the test has already set: 2 stays 2, while 0 becomes 1 so that
        // the pick has a level to use up.
        hero(p).pendingLevelUps = std::max(hero(p).pendingLevelUps, 1);
        game->sim.levelUp.levelUpOffers[p].offers[0] = offer;
        game->sim.levelUp.levelUpOffers[p].count = 1;
        game->sim.levelUp.levelUpOffers[p].open = true;
        game->sim.simMode = SimMode::LevelUpChoice;
    }
};

// The offer limits, checked over many builds because the cards are drawn.
TEST_F(LevelUp, OfferLimitsHoldOverManyDraws) {
    // setup puts the hero into the limiting state and allowed judges one card at a time. Both are
    // plain function pointers, so the lambdas cannot capture and what they need comes through the
    // argument.
    struct Case {
        const char* name;
        void (*setup)(HeroState&);
        bool (*allowed)(const LevelUpOffer&);
    } const cases[] = {
        {"six weapons: no new weapon",
         [](HeroState& h) {
             for (int w : {0, 1, 2, 3, 4, 5}) h.weapons[w].level = 2;
         },
         [](const LevelUpOffer& o) { return o.kind != kind::NewWeapon; }},
        {"new weapons only from the class pool", [](HeroState& h) { h.heroClass = 2; },  // mage
         [](const LevelUpOffer& o) {
             // Other kinds pass, because this case is about new weapons alone.
             if (o.kind != kind::NewWeapon) return true;
             const auto& pool = game::kClassWeaponPools[2];
             return std::find(std::begin(pool), std::end(pool), o.index) != std::end(pool);
         }},
        {"six stat upgrades: only those six",
         [](HeroState& h) {
             for (int s = 0; s < 6; ++s) h.stats[s] = 1;
         },
         [](const LevelUpOffer& o) { return !(o.kind == kind::StatUpgrade && o.index == stat::Vitality); }},
        {"a stat at its top level is not offered", [](HeroState& h) { h.stats[stat::Multitude] = 2; },
         [](const LevelUpOffer& o) { return !(o.kind == kind::StatUpgrade && o.index == stat::Multitude); }},
        {"a top-level weapon without its catalyst does not evolve or level",
         [](HeroState& h) { h.weapons[weapon::Crossbow].level = 5; },
         [](const LevelUpOffer& o) { return o.index != weapon::Crossbow || o.kind == kind::StatUpgrade; }},
    };
    for (const Case& c : cases) {
        hero(0) = HeroState{};
        hero(0).joined = true;
        c.setup(hero(0));
        // A broken limit may show only in some draws, so each case looks at 60 builds of 3 cards,
        // 180 in all. No card is picked, so the hero's weapons and stats are the same each round
        // while the loot stream moves on.
        for (int round = 0; round < 60; ++round) {
            hero(0).pendingLevelUps = 1;
            buildLevelUpOffers(*game, 0);
            ASSERT_TRUE(game->sim.levelUp.levelUpOffers[0].open) << c.name;
            // Without this count the limits would also hold for an empty offer.
            ASSERT_EQ(game->sim.levelUp.levelUpOffers[0].count, 3) << c.name;
            const std::vector<LevelUpOffer> cards = cardsOf(*game, 0);
            for (const LevelUpOffer& o : cards)
                EXPECT_TRUE(c.allowed(o)) << c.name << ": " << int(o.kind) << "/" << int(o.index);
            for (std::size_t i = 0; i < cards.size(); ++i)
                for (std::size_t j = i + 1; j < cards.size(); ++j) EXPECT_FALSE(cards[i] == cards[j]) << c.name;
        }
    }
}

TEST_F(LevelUp, EvolutionWaitsForItsCatalyst) {
    // Level 5 is the top level, the one an evolution needs; here only the catalyst stat is
    // lacking.
    giveWeapon(0, weapon::SpinningSkulls, 5);
    hero(0).pendingLevelUps = 1;
    buildLevelUpOffers(*game, 0);
    for (const LevelUpOffer& o : cardsOf(*game, 0)) EXPECT_NE(o.kind, kind::Evolution);

    hero(0).stats[game::kWeaponTable[weapon::SpinningSkulls].catalyst] = 1;
    buildLevelUpOffers(*game, 0);
    EXPECT_EQ(cardsOf(*game, 0).front(), card(kind::Evolution, weapon::SpinningSkulls));
}

// Evolutions and unions come first in table order, evolutions before unions; no draw decides
// them, yet both shuffles still draw from the loot stream.
TEST_F(LevelUp, EvolutionsAndUnionsFillTheCardsInOrder) {
    // These four are already evolved, which makes a union possible; with the next two weapons, at
    // level 5 and not yet evolved, the hero owns six, so no new weapon can be offered.
    for (int w : {weapon::Crossbow, weapon::Daggers, weapon::PoisonDarts, weapon::BoneBoomerang})
        giveWeapon(0, w, 5, true);
    giveWeapon(0, weapon::PlagueCircle, 5);    // catalyst Vitality
    giveWeapon(0, weapon::SpinningSkulls, 5);  // catalyst Haste
    hero(0).stats[stat::Vitality] = 1;
    hero(0).stats[stat::Haste] = 1;
    hero(0).pendingLevelUps = 1;

    // A copy of the generator is moved on by hand: shuffling n entries takes n - 1 raw draws, so
    // seven stats cost 7 - 1 = 6 and the empty weapon pool none. A different number of draws would
    // shift later loot for the same seed.
    std::mt19937 expectedRng = game->sim.lootRng;
    expectedRng.discard(6);  // no fresh weapons (six owned); the pool of seven stat upgrades
    buildLevelUpOffers(*game, 0);

    const std::vector<LevelUpOffer> expected = {card(kind::Evolution, weapon::SpinningSkulls),
                                                card(kind::Evolution, weapon::PlagueCircle),
                                                card(kind::Union, game::weapon_union::VenomBolts)};
    EXPECT_EQ(cardsOf(*game, 0), expected);
    EXPECT_TRUE(game->sim.lootRng == expectedRng);

    // With the evolutions taken, the two unions of those weapons lead and a drawn card follows.
    hero(0).weapons[weapon::PlagueCircle].evolved = true;
    hero(0).weapons[weapon::SpinningSkulls].evolved = true;
    buildLevelUpOffers(*game, 0);
    const std::vector<LevelUpOffer> cards = cardsOf(*game, 0);
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_EQ(cards[0], card(kind::Union, game::weapon_union::VenomBolts));
    EXPECT_EQ(cards[1], card(kind::Union, game::weapon_union::WhirlingBlades));
    // Only the kind is fixed, since the shuffle picks the stat. With six evolved weapons at top
    // level, neither a new weapon nor a weapon level can take this place.
    EXPECT_EQ(cards[2].kind, kind::StatUpgrade);
}

// Closes each source of cards in turn: six evolved top-level weapons, stats at their maximum and
// unions taken. If one were left open, a card would appear and no health would be paid out.
TEST_F(LevelUp, NothingLeftTurnsEachPendingLevelInto30HitPoints) {
    for (int w = 0; w < 6; ++w) giveWeapon(0, w, 5, true);
    for (int s = 0; s < game::kStatUpgradeCount; ++s) hero(0).stats[s] = game::kStatUpgradeTable[s].maxLevel;
    std::fill(std::begin(hero(0).unions), std::end(hero(0).unions), std::uint8_t{1});
    hero(0).maxHp = 300.0f;
    struct Case {
        float hp;
        float expected;
    } const cases[] = {{100.0f, 190.0f}, {250.0f, 300.0f}};
    // Three pending levels give 3 * 30 = 90: 100 rises to 190, while 250 + 90 = 340 is cut to the
    // maximum of 300.
    for (const Case& c : cases) {
        hero(0).hp = c.hp;
        hero(0).pendingLevelUps = 3;
        game->sim.simMode = SimMode::Running;
        maybeOpenLevelUpChoice(*game, 1.0f / 60.0f);
        EXPECT_EQ(hero(0).hp, c.expected);
        EXPECT_EQ(hero(0).pendingLevelUps, 0);
        EXPECT_FALSE(game->sim.levelUp.levelUpOffers[0].open);
        // With no card to show the mode must stay Running, or the game would stop on an empty
        // choice.
        EXPECT_EQ(game->sim.simMode, SimMode::Running);
    }
}

// A fresh rogue's first cards for a fixed seed: ten pool weapons are shuffled (nine raw draws),
// three join the seven stat upgrades, and those ten are shuffled again (nine draws).
TEST_F(LevelUp, FirstCardsForAFixedSeedArePinned) {
    // Builds a whole new game on each call, so the two runs with one seed share no state and equal
    // cards can only come from the seed.
    auto build = [](std::uint32_t seed) {
        auto g = testsupport::makeFlatWorldGame();
        g->sim.lootRng.seed(seed);
        g->sim.heroes[0].joined = true;
        g->sim.heroes[0].pendingLevelUps = 1;
        std::mt19937 expectedRng = g->sim.lootRng;
        // 9 + 9 = 18 draws. A change of the pool size or of the shuffling moves this number and
        // with it everything drawn later from the loot stream.
        expectedRng.discard(18);
        buildLevelUpOffers(*g, 0);
        EXPECT_TRUE(g->sim.lootRng == expectedRng);
        return cardsOf(*g, 0);
    };
    const std::vector<LevelUpOffer> first = build(20240611u);
    EXPECT_EQ(first, build(20240611u));
    const std::vector<LevelUpOffer> pinned = {card(kind::NewWeapon, weapon::DeathMark),
                                              card(kind::StatUpgrade, stat::Area),
                                              card(kind::StatUpgrade, stat::Haste)};
    EXPECT_EQ(first, pinned);
}

TEST_F(LevelUp, PickChangesTheHeroByKind) {
    struct Case {
        const char* name;
        LevelUpOffer offer;
        void (*setup)(HeroState&);
        void (*check)(const Game&, const HeroState&);
    } const cases[] = {
        {"new weapon", card(kind::NewWeapon, weapon::Daggers), [](HeroState&) {},
         [](const Game&, const HeroState& h) {
             EXPECT_EQ(h.weapons[weapon::Daggers].level, 1);
             EXPECT_EQ(h.weapons[weapon::Daggers].cooldown, 0.3f);
         }},
        {"weapon level", card(kind::WeaponLevel, weapon::Sword),
         [](HeroState& h) { h.weapons[weapon::Sword].level = 3; },
         [](const Game&, const HeroState& h) { EXPECT_EQ(h.weapons[weapon::Sword].level, 4); }},
        {"evolution", card(kind::Evolution, weapon::Sword), [](HeroState& h) { h.weapons[weapon::Sword].level = 5; },
         [](const Game& g, const HeroState& h) {
             EXPECT_TRUE(h.weapons[weapon::Sword].evolved);
             EXPECT_EQ(g.frameState.noticeText, engine::tr(game::kWeaponTable[weapon::Sword].evolvedName));
         }},
        {"stat upgrade", card(kind::StatUpgrade, stat::Magnet), [](HeroState& h) { h.stats[stat::Magnet] = 2; },
         [](const Game&, const HeroState& h) { EXPECT_EQ(h.stats[stat::Magnet], 3); }},
        {"vitality at full health", card(kind::StatUpgrade, stat::Vitality),
         [](HeroState& h) { h.hp = h.maxHp = 100.0f; },
         [](const Game&, const HeroState& h) {
             EXPECT_EQ(h.maxHp, 120.0f);
             EXPECT_EQ(h.hp, 120.0f);
         }},
        {"vitality when hurt", card(kind::StatUpgrade, stat::Vitality), [](HeroState& h) { h.hp = 30.0f; },
         [](const Game&, const HeroState& h) {
             EXPECT_EQ(h.maxHp, 120.0f);
             // The pick adds 20 to the maximum and heals 40, up to the new maximum: 30 + 40 = 70,
             // while in the case above 100 + 40 is cut to 120.
             EXPECT_EQ(h.hp, 70.0f);
         }},
        {"union", card(kind::Union, game::weapon_union::HolyShield), [](HeroState&) {},
         [](const Game& g, const HeroState& h) {
             EXPECT_EQ(h.unions[game::weapon_union::HolyShield], 1);
             EXPECT_EQ(g.frameState.noticeText, engine::tr(game::kUnionTable[game::weapon_union::HolyShield].name));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hero(1) = HeroState{};
        hero(1).joined = true;
        c.setup(hero(1));
        game->frameState.noticeText.clear();
        // The card has to be on show first, since a pick that is not among the hero's cards is
        // ignored.
        showCard(1, c.offer);
        game->applyLevelUpChoice(1, &c.offer);
        c.check(*game, hero(1));
        EXPECT_EQ(hero(1).pendingLevelUps, 0);
        EXPECT_FALSE(game->sim.levelUp.levelUpOffers[1].open);
        EXPECT_EQ(game->sim.levelUp.levelUpHero, 1);
        EXPECT_EQ(game->sim.simMode, SimMode::Running);
    }
}

TEST_F(LevelUp, PickNotAmongTheCardsChangesNothing) {
    showCard(0, card(kind::StatUpgrade, stat::Might));
    // 3 is neither of the heroes used below, so an accepted pick would overwrite it and be
    // noticed.
    game->sim.levelUp.levelUpHero = 3;
    const HeroState before = hero(0);
    // The first differs from the shown card in index, the second in kind, so both fields must
    // match. A null pointer is passed afterwards as well and counts as no pick.
    const LevelUpOffer others[] = {card(kind::StatUpgrade, stat::Haste), card(kind::NewWeapon, stat::Might),
                                   card(kind::PassiveItem, 0)};
    for (const LevelUpOffer& offer : others) game->applyLevelUpChoice(0, &offer);
    game->applyLevelUpChoice(0, nullptr);
    // The card of a hero whose choice is not open is not taken either.
    const LevelUpOffer shown = card(kind::StatUpgrade, stat::Might);
    game->applyLevelUpChoice(2, &shown);

    EXPECT_EQ(hero(0).stats[stat::Might], before.stats[stat::Might]);
    EXPECT_EQ(hero(0).pendingLevelUps, before.pendingLevelUps);
    EXPECT_TRUE(game->sim.levelUp.levelUpOffers[0].open);
    EXPECT_EQ(game->sim.simMode, SimMode::LevelUpChoice);
    EXPECT_EQ(game->sim.levelUp.levelUpHero, 3) << "no pick was made (the pick sound goes with it)";
}

// The fixed step passes a pointer into the hero's own cards, which the refill rewrites: the
// picked card must still be the one applied.
TEST_F(LevelUp, PickWithLevelsLeftAppliesItThenOffersAgain) {
    // Set before showCard, which keeps the larger count; the pick then leaves 2 - 1 = 1 level.
    hero(0).pendingLevelUps = 2;
    showCard(0, card(kind::StatUpgrade, stat::Might));
    game->sim.levelUp.levelUpOffers[0].offers[1] = card(kind::StatUpgrade, stat::Area);
    game->sim.levelUp.levelUpOffers[0].count = 2;
    game->applyLevelUpChoice(0, &game->sim.levelUp.levelUpOffers[0].offers[0]);
    EXPECT_EQ(hero(0).stats[stat::Might], 1);
    EXPECT_EQ(hero(0).stats[stat::Area], 0);
    EXPECT_EQ(hero(0).pendingLevelUps, 1);
    EXPECT_TRUE(game->sim.levelUp.levelUpOffers[0].open);
    EXPECT_EQ(game->sim.levelUp.levelUpOffers[0].count, 3);
    EXPECT_EQ(game->sim.simMode, SimMode::LevelUpChoice);
}

TEST_F(LevelUp, CoopChoiceWaitsForTheOthersUntilUrgent) {
    // 0.5 is exact in binary, so 119 steps add up to precisely 59.5 and can be compared without a
    // tolerance.
    constexpr float kDt = 0.5f;
    hero(1).joined = true;
    hero(0).pendingLevelUps = 1;

    for (int i = 0; i < 119; ++i) maybeOpenLevelUpChoice(*game, kDt);
    EXPECT_EQ(game->sim.simMode, SimMode::Running) << "59.5 s: still waiting for hero 1";
    EXPECT_EQ(hero(0).levelWaitTime, 59.5f);
    maybeOpenLevelUpChoice(*game, kDt);
    EXPECT_EQ(game->sim.simMode, SimMode::LevelUpChoice) << "60 s: urgent";
    EXPECT_TRUE(game->sim.levelUp.levelUpOffers[0].open);
    EXPECT_FALSE(game->sim.levelUp.levelUpOffers[1].open);

    // Urgent means three pending levels or 60 s of waiting; short of that the choice opens once
    // each living hero has a level, so a down hero holds nobody up.
    struct Case {
        const char* name;
        int pending0;
        int pending1;
        bool down1;
        bool opens;
    } const cases[] = {
        {"one level, the other hero alive without one", 1, 0, false, false},
        {"three levels are urgent", 3, 0, false, true},
        {"two levels are not", 2, 0, false, false},
        {"a down hero is not waited for", 1, 0, true, true},
        {"both have a level", 1, 1, false, true},
        {"nobody has a level", 0, 0, false, false},
    };
    for (const Case& c : cases) {
        // The mode, the open cards and the wait from the case before must go: a wait still at 60 s
        // would make the next case urgent.
        game->sim.simMode = SimMode::Running;
        for (int p = 0; p < 2; ++p) {
            game->sim.levelUp.levelUpOffers[p].open = false;
            hero(p).levelWaitTime = 0.0f;
        }
        hero(0).pendingLevelUps = c.pending0;
        hero(1).pendingLevelUps = c.pending1;
        hero(1).down = c.down1;
        maybeOpenLevelUpChoice(*game, kDt);
        EXPECT_EQ(game->sim.simMode == SimMode::LevelUpChoice, c.opens) << c.name;
        // Cards open just for heroes with a pending level, so hero 1 gets them in the one case
        // where both have one.
        EXPECT_EQ(game->sim.levelUp.levelUpOffers[1].open, c.opens && c.pending1 > 0) << c.name;
    }
}

TEST_F(LevelUp, HoldBackAroundThePortalTransition) {
    // Three rules hold the choice back: an active arrival portal (kind 0), even for a grounded
    // hero 50 away; an exit portal (kind 1) open beyond 0.5 with the hero in the air and near, 7
    // being near and 7.5 not; and less than 3 s since the passage with the hero in the air. The
    // value 99 keeps the last rule out of the portal rows.
    struct Case {
        const char* name;
        std::uint8_t phase;
        std::uint8_t portalKind;
        float open;
        float heroDistance;
        bool grounded;
        float sincePortal;
        bool deferred;
    } const cases[] = {
        {"the arrival portal is open", 1, 0, 0.0f, 50.0f, true, 99.0f, true},
        {"exit portal open, flying hero close", 1, 1, 0.6f, 7.0f, false, 99.0f, true},
        {"exit portal open, hero on the ground", 1, 1, 0.6f, 3.0f, true, 99.0f, false},
        {"exit portal open, flying hero far", 1, 1, 0.9f, 7.5f, false, 99.0f, false},
        {"exit portal barely open", 1, 1, 0.5f, 3.0f, false, 99.0f, false},
        {"just through, hero in the air", 0, 0, 0.0f, 50.0f, false, 2.9f, true},
        {"just through, hero landed", 0, 0, 0.0f, 50.0f, true, 1.0f, false},
        {"long ago, hero in the air", 0, 0, 0.0f, 50.0f, false, 3.0f, false},
    };
    for (const Case& c : cases) {
        game->sim.travel.portalTransition.phase = c.phase;
        game->sim.travel.portalTransition.kind = c.portalKind;
        game->sim.travel.portalTransition.open = c.open;
        game->sim.travel.portalTransition.position = {10.0f, 0.0f};
        hero(0).position = {10.0f, c.heroDistance};
        hero(0).grounded = c.grounded;
        game->frameState.timeSincePortalTransition = c.sincePortal;
        EXPECT_EQ(game->isLevelUpDeferred(), c.deferred) << c.name;
    }

    // While held back the clock runs on (up to 99 s) but the cards wait, and so does the hero.
    game->sim.travel.portalTransition = game::PortalTransition{};
    hero(0).grounded = false;
    // Three levels are urgent, so nothing but the hold-back can keep the choice closed here.
    hero(0).pendingLevelUps = 3;
    game->frameState.timeSincePortalTransition = 0.0f;
    maybeOpenLevelUpChoice(*game, 1.0f);
    EXPECT_EQ(game->frameState.timeSincePortalTransition, 1.0f);
    EXPECT_EQ(game->sim.simMode, SimMode::Running);
    // Time spent held back does not count towards the 60 s of the co-op wait.
    EXPECT_EQ(hero(0).levelWaitTime, 0.0f);
    // Landing lifts the hold at once, although fewer than 3 s have passed.
    hero(0).grounded = true;
    maybeOpenLevelUpChoice(*game, 1.0f);
    EXPECT_EQ(game->sim.simMode, SimMode::LevelUpChoice);
    game->sim.simMode = SimMode::Running;
    game->frameState.timeSincePortalTransition = 98.5f;
    hero(0).pendingLevelUps = 0;
    // 98.5 + 1 would be 99.5, cut to 99; the clock also runs when hero 0 has no level pending.
    maybeOpenLevelUpChoice(*game, 1.0f);
    EXPECT_EQ(game->frameState.timeSincePortalTransition, 99.0f);
}

TEST_F(LevelUp, CardTexts) {
    engine::setLanguage(engine::kLanguagePolish);
    // levelUpOfferText takes only a card, so it finds the weapon level through levelUpHero.
    game->sim.levelUp.levelUpHero = 0;
    // From 4 the pick leads to top level 5, hence the note on the maximum and the catalyst; the
    // sword goes from 2 to 3 and gets the plain text.
    giveWeapon(0, weapon::Crossbow, 4);  // catalyst Multitude
    giveWeapon(0, weapon::Sword, 2);
    EXPECT_EQ(game->levelUpOfferText(card(kind::WeaponLevel, weapon::Crossbow)),
              "Silniejsza broń. Maks! Z pasywem \"Mnogość\" wyewoluuje");
    EXPECT_EQ(game->levelUpOfferText(card(kind::WeaponLevel, weapon::Sword)), "Silniejsza broń");
    EXPECT_EQ(game->levelUpOfferText(card(kind::StatUpgrade, stat::Vitality)), "+20 max HP i leczenie");
    EXPECT_EQ(game->levelUpOfferText(card(kind::NewWeapon, weapon::Sword)),
              game::kWeaponTable[weapon::Sword].description);
    EXPECT_EQ(game->levelUpOfferText(card(kind::Evolution, weapon::Sword)),
              game::kWeaponTable[weapon::Sword].evolvedDescription);
    EXPECT_EQ(game->levelUpOfferText(card(kind::Union, 3)), game::kUnionTable[3].description);
    EXPECT_EQ(game->levelUpOfferText(card(kind::PassiveItem, 5)), game::passiveItemInfo(5).description);
    // Kind 9 is none of the kinds above, and such a card gives an empty text.
    EXPECT_EQ(game->levelUpOfferText(card(9, 0)), "");
    engine::setLanguage(engine::kLanguageEnglish);
    // The text is put together on each call, so the same card follows a language switch without a
    // rebuild.
    EXPECT_EQ(game->levelUpOfferText(card(kind::WeaponLevel, weapon::Crossbow)),
              "Stronger weapon. Max! With the \"Multitude\" passive it will evolve");
}

TEST(LevelUpText, CutKeepsWholeUtf8Characters) {
    // "ń" is two bytes, "€" three, "𝄞" four: each case places one across the cut of 159 bytes.
    struct Case {
        // Padding 158 puts ń on bytes 158 and 159, so a cut at 159 would split it and 158 bytes
        // remain; with 157 it ends exactly at the cut and only b is lost. The four-byte sign just
        // fits after 155, and after 156 it is dropped whole.
        std::size_t padding;  // ASCII bytes before the tail
        const char* tail;
        std::size_t expected;
    } const cases[] = {
        {0, "short", 5}, {200, "", 159},  {158, "ńb", 158}, {157, "ńb", 159},
        {157, "€", 157}, {156, "𝄞", 156}, {155, "𝄞", 159},
    };
    for (const Case& c : cases) {
        std::string text(c.padding, 'a');
        text.append(c.tail);
        const std::string_view cut = game::cutUtf8(text, 159);
        EXPECT_EQ(cut, std::string_view(text).substr(0, c.expected)) << c.padding << c.tail;
    }
}

// In the stage step the choice opens as its last routine and freezes the world offline.
TEST_F(LevelUp, StageStepOpensTheChoiceAndFreezes) {
    game->screen = game::Screen::InRun;
    game->sim.requestedSeed = 77;
    game->resetRun(true);
    // Set after resetRun, so that nothing the reset does to the heroes can undo it.
    hero(0).joined = true;
    hero(0).pendingLevelUps = 1;
    game->tick(1.0f / 60.0f);
    EXPECT_EQ(game->sim.simMode, SimMode::LevelUpChoice);
    // The first tick opened the choice at its end; from here on offline ticks must leave runTime
    // alone until the pick.
    const float runTime = game->sim.runTime;
    game->tick(1.0f / 60.0f);
    EXPECT_EQ(game->sim.runTime, runTime);

    const LevelUpOffer first = game->sim.levelUp.levelUpOffers[0].offers[0];
    game->applyLevelUpChoice(0, &first);
    EXPECT_EQ(game->sim.simMode, SimMode::Running);
    game->tick(1.0f / 60.0f);
    EXPECT_GT(game->sim.runTime, runTime);
}

}  // namespace
