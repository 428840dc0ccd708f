// The statistics panel's rows: the values and their colours against the class's base, the
// reversed colours of the damage taken, and the rows that only show when they apply.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/translate.h"
#include "game/combat/weapon_table.h"
#include "game/core/items.h"
#include "game/core/level_up.h"
#include "game/ui/menus/statistics_panel.h"

namespace {

using game::HeroState;
using game::StatTone;

// Returns a pointer into the caller's vector, so it is valid only while that vector lives and is
// not resized. The text of the labels is compared; the first match wins, and a missing label gives
// null.
const game::StatisticsRow* findRow(const std::vector<game::StatisticsRow>& rows, const std::string& label) {
    for (const game::StatisticsRow& r : rows)
        if (label == r.label) return &r;
    return nullptr;
}

struct Expected {
    const char* label;
    const char* value;
    StatTone tone;
};

// Checks only the listed rows, in any order; extra rows in the panel pass unnoticed. The what text
// names the hero in a failure message.
void expectRows(const HeroState& hero, std::initializer_list<Expected> expected, const char* what) {
    const std::vector<game::StatisticsRow> rows = game::statisticsRows(hero);
    for (const Expected& e : expected) {
        const game::StatisticsRow* row = findRow(rows, e.label);
        // A missing row must stop here, because the next lines dereference it. ASSERT leaves only
        // this helper: the remaining expected rows are skipped, but the calling test goes on.
        ASSERT_NE(row, nullptr) << what << ": " << e.label;
        EXPECT_EQ(row->value, e.value) << what << ": " << e.label;
        EXPECT_EQ(row->tone, e.tone) << what << ": " << e.label;
    }
}

// The tests look rows up by their Polish labels, so Polish is set before each one. The language
// outlives a single test, so the previous one is put back afterwards.
class StatisticsPanel : public ::testing::Test {
protected:
    void SetUp() override {
        before_ = engine::currentLanguage();
        engine::setLanguage(engine::kLanguagePolish);
    }
    void TearDown() override { engine::setLanguage(std::uint8_t(before_)); }

private:
    int before_ = 0;
};

TEST_F(StatisticsPanel, AFreshHeroShowsItsClassBase) {
    HeroState rogue;
    rogue.hp = 87.4f;
    // Zero lives hide the lives row. The knight below keeps the default and shows it with 1.
    rogue.lives = 0;
    const std::vector<game::StatisticsRow> rows = game::statisticsRows(rogue);
    // The exact count catches a row that shows when it should not, which the lookup by label
    // cannot. Stopping here also keeps front() and back() off an empty vector.
    ASSERT_EQ(rows.size(), 14u);  // no life steal, no lives
    // The lookups ignore order, so the two ends of the list are pinned separately.
    EXPECT_STREQ(rows.front().label, "Zdrowie");
    EXPECT_STREQ(rows.back().label, "Odnowienie umiejętności");
    expectRows(rogue,
               {{"Zdrowie", "87 / 100", StatTone::Plain},
                {"Regeneracja", "0.0 HP/s", StatTone::Plain},
                {"Obrażenia", "+0%", StatTone::Plain},
                {"Szybkość ataku", "+0%", StatTone::Plain},
                {"Dodatkowe pociski", "+0", StatTone::Plain},
                {"Szansa na krytyk", "0%", StatTone::Plain},
                {"Prędkość ruchu", "+0%", StatTone::Plain},
                {"Otrzymywane obrażenia", "+0%", StatTone::Plain},
                {"Skoki w powietrzu", "1", StatTone::Plain},
                {"Odnowienie umiejętności", "4 s", StatTone::Plain}},
               "rogue");

    // The knight's armour of 25 takes a fifth off: shown as a bonus although it is below zero.
    HeroState knight;
    knight.heroClass = 1;
    expectRows(knight,
               {{"Otrzymywane obrażenia", "-20%", StatTone::Bonus},
                {"Prędkość ruchu", "-8%", StatTone::Malus},
                {"Życia i odrodzenia", "1", StatTone::Plain},
                {"Odnowienie umiejętności", "6 s", StatTone::Plain}},
               "knight");
}

TEST_F(StatisticsPanel, EffectsItemsAndUpgradesMoveTheValues) {
    HeroState hero;
    hero.furyTime = 2.0f;  // the fury: attacks 1 / 0.66 as often, runs 30 % faster
    hero.slowTime = 1.0f;  // frost: 0.6 of the speed
    hero.items[game::item::GlassCup] = 1;
    hero.items[game::item::RottenApple] = 2;
    hero.items[game::item::BloodChalice] = 3;
    hero.items[game::item::WolfFang] = 2;
    hero.items[game::item::PhoenixHeart] = 1;
    hero.stats[game::stat::Multitude] = 2;
    hero.stats[game::stat::Magnet] = 1;
    // Factors become a percentage by taking off one: 1 / 0.66 = 1.515 shows as +52%, and 1.3 x 0.6
    // = 0.78 as -22%, a malus because the frost outweighs the fury. The lives row stays plain even
    // at 2.
    expectRows(hero,
               {{"Szybkość ataku", "+52%", StatTone::Bonus},
                {"Prędkość ruchu", "-22%", StatTone::Malus},  // 1.3 x 0.6
                {"Otrzymywane obrażenia", "+40%", StatTone::Malus},
                {"Doświadczenie", "+40%", StatTone::Bonus},
                {"Regeneracja", "1.2 HP/s", StatTone::Bonus},
                {"Leczenie z trafień", "3%", StatTone::Bonus},
                {"Szansa na krytyk", "20%", StatTone::Bonus},
                {"Dodatkowe pociski", "+2", StatTone::Bonus},
                {"Zasięg zbierania", "+30%", StatTone::Bonus},
                {"Życia i odrodzenia", "2", StatTone::Plain}},
               "fury and items");

    // A hero with nothing but the frost shows its 0.6 alone, as -40%.
    HeroState chilled;
    chilled.slowTime = 1.0f;
    expectRows(chilled, {{"Prędkość ruchu", "-40%", StatTone::Malus}}, "chill");

    // The greed pact doubles the gold, the gale pact halves it again.
    HeroState pacts;
    pacts.items[game::item::GreedPact] = 1;
    pacts.items[game::item::GalePact] = 1;
    // The gold factors multiply: 2 x 0.5 = 1, hence +0% and plain. Adding +100% and -50% would
    // show +50% instead.
    expectRows(pacts,
               {{"Złoto", "+0%", StatTone::Plain},
                {"Obszar broni", "+30%", StatTone::Bonus},
                {"Doświadczenie", "+50%", StatTone::Bonus}},
               "pacts");
}

TEST(StatisticsPanelAttackSpeed, StaysFiniteAndPositiveAtEveryHasteLevelTheUpgradesAllow) {
    // The bound comes from the upgrade table and is included, so a higher top level there is
    // tested without a change here.
    for (int level = 0; level <= game::kStatUpgradeTable[game::stat::Haste].maxLevel; ++level) {
        HeroState hero;
        hero.stats[game::stat::Haste] = level;
        // With the fury running, the row must be a bonus even at level 0, and the cooldown factor
        // is tested with both reductions together.
        hero.furyTime = 1.0f;
        EXPECT_GT(hero.weaponCooldownFactor(), 0.0f) << level;
        // Attack speed is the reciprocal of the cooldown factor, so a factor of zero would make it
        // infinite and a negative one would turn its sign.
        const game::StatisticsRow row = game::percentRow("Szybkość ataku", 1.0f / hero.weaponCooldownFactor());
        EXPECT_EQ(row.tone, StatTone::Bonus) << level;
    }
}

// The tone agrees with the rounded text: 1.004 shows +0% and is plain, 1.006 shows +1% and is a
// bonus. The lower-is-better flag swaps only the colour: 0.8 reads -20% either way, as a malus
// without it and a bonus with it.
TEST(StatisticsPanelPercent, RoundsToTheNearestAndSwapsColoursForLowerIsBetter) {
    struct Case {
        float factor;
        bool lowerIsBetter;
        const char* value;
        StatTone tone;
    } const cases[] = {
        {1.0f, false, "+0%", StatTone::Plain},   {1.004f, false, "+0%", StatTone::Plain},
        {1.006f, false, "+1%", StatTone::Bonus}, {0.8f, false, "-20%", StatTone::Malus},
        {0.8f, true, "-20%", StatTone::Bonus},   {1.4f, true, "+40%", StatTone::Malus},
        {2.5f, false, "+150%", StatTone::Bonus},
    };
    for (const Case& c : cases) {
        const game::StatisticsRow row = game::percentRow("x", c.factor, c.lowerIsBetter);
        EXPECT_EQ(row.value, c.value) << c.factor;
        EXPECT_EQ(row.tone, c.tone) << c.factor;
    }
}

}  // namespace
