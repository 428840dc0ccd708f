// The hero screen: the statistics bars and their scales, the unions a class's weapons can reach,
// the dog's upgrade lines, and the screen's flow through the menu keys: the cursor choosing the
// class, a locked class bouncing back, the detail and its way back, the dog switch and the
// two-press start over a run save.
#include <gtest/gtest.h>

#include <imgui.h>

#include "engine/text/translate.h"
#include "game/combat/weapon_table.h"
#include "game/ui/menus/hero_select.h"
#include "support/menu_harness.h"

namespace {

using game::Screen;
using game::StartPress;
using testsupport::navBack;
using testsupport::navConfirm;
using testsupport::navDown;

TEST(HeroStats, ScalesAreTheLargestOfTheClassesAndSpeedCountsFromSevenTenths) {
    const game::HeroStatScales scales = game::heroStatScales();
    EXPECT_FLOAT_EQ(scales.health, 140.0f);
    EXPECT_FLOAT_EQ(scales.speed, 1.05f);
    EXPECT_FLOAT_EQ(scales.armour, 25.0f);

    // The knight's 0.92 against the barbarian's 1.05.
    const game::HeroStatFractions knight = game::heroStatFractions(game::kHeroClassTable[1], scales);
    EXPECT_NEAR(knight.speed, (0.92f - 0.7f) / (1.05f - 0.7f), 1e-6f);
    EXPECT_NEAR(knight.speed, 0.6286f, 1e-4f);
    EXPECT_FLOAT_EQ(knight.health, 1.0f);
    const game::HeroStatFractions mage = game::heroStatFractions(game::kHeroClassTable[2], scales);
    EXPECT_FLOAT_EQ(mage.health, 80.0f / 140.0f);
    EXPECT_FLOAT_EQ(mage.armour, 0.0f);

    // A class with no armour at all keeps every scale at least 1.
    const game::HeroClassInfo weak{"", "", "", 0.5f, 0.5f, 0.0f, 0, 0, "", "", 1.0f, {1.0f, 1.0f, 1.0f}, 0};
    const game::HeroStatFractions none = game::heroStatFractions(weak, game::HeroStatScales{});
    EXPECT_FLOAT_EQ(none.armour, 0.0f);
    EXPECT_LT(none.speed, 0.0f);  // below the floor: the bar's clamp shows a sliver

    const struct {
        float fraction, fill;
    } fills[] = {{-0.57f, 0.04f},    {0.0f, 0.04f}, {0.01f, 0.04f}, {0.04f, 0.04f},
                 {0.6286f, 0.6286f}, {1.0f, 1.0f},  {1.7f, 1.0f}};
    for (const auto& c : fills) EXPECT_FLOAT_EQ(game::statBarFill(c.fraction), c.fill) << c.fraction;
}

// The filled part of a bar drawn for real: its opaque vertices in the fill colour span the
// clamped fraction of the 220 px bar.
TEST(HeroStats, TheDrawnFillSpansTheClampedFractionOfTheBar) {
    testsupport::ImGuiFrames frames;
    const ImU32 fill = IM_COL32(90, 180, 110, 255);
    for (const float fraction : {0.01f, 0.6286f, 1.4f}) {
        frames.next();
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(600.0f, 200.0f));
        ImGui::Begin("##bar");
        ImDrawList* list = ImGui::GetWindowDrawList();
        const float left = ImGui::GetCursorScreenPos().x + 130.0f;
        const float y = ImGui::GetCursorPosY();
        game::drawStatBar(list, "Szybkość", fraction, "92%", fill);
        EXPECT_GT(ImGui::GetCursorPosY(), y + ImGui::GetFontSize());  // the row was laid out
        float lo = 1e9f, hi = -1e9f;
        for (const ImDrawVert& v : list->VtxBuffer) {
            if (v.col != fill) continue;
            lo = std::min(lo, v.pos.x);
            hi = std::max(hi, v.pos.x);
        }
        ImGui::End();
        ASSERT_LT(lo, hi) << fraction;
        EXPECT_NEAR(lo, left, 1.5f) << fraction;
        EXPECT_NEAR(hi - lo, 220.0f * game::statBarFill(fraction), 1.5f) << fraction;
    }
}

TEST(ClassWeapons, OnlyUnionsWithBothWeaponsAmongTheClassWeaponsInTableOrder) {
    namespace w = game::weapon;
    const struct {
        std::vector<std::uint8_t> weapons;
        std::vector<int> unions;
    } cases[] = {
        {{w::Crossbow, w::PoisonDarts, w::Sword}, {0}},
        {{w::Daggers, w::Sword, w::BoneBoomerang, w::PoisonDarts, w::Crossbow}, {0, 5}},
        {{w::Crossbow, w::Sword, w::Daggers}, {}},  // half of two unions each
        {{}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(game::unionsAmong(c.weapons.data(), int(c.weapons.size())), c.unions) << c.weapons.size();

    EXPECT_EQ(game::unionListText({}), "");  // no "Połączenia:" line
    EXPECT_EQ(game::unionListText({0, 5}),
              std::string(engine::tr(game::kUnionTable[0].name)) + ", " + engine::tr(game::kUnionTable[5].name));

    // Every class's own list holds only unions it can complete.
    for (int c = 0; c < game::kHeroClassCount; ++c) {
        const std::uint8_t* pool = game::kClassWeaponPools[c];
        for (const int u : game::unionsAmong(pool, game::kClassPoolSize)) {
            EXPECT_NE(std::find(pool, pool + 10, game::kUnionTable[u].weaponA), pool + 10);
            EXPECT_NE(std::find(pool, pool + 10, game::kUnionTable[u].weaponB), pool + 10);
        }
    }
}

TEST(DogSummary, UpgradeLinesListTheDogTalentsThenThePerksAboveLevelZero) {
    game::Progress p;
    EXPECT_TRUE(game::dogUpgradeLines(p).empty());  // no header either
    p.petSkills[0] = 2;                             // bond, a perk
    p.petSkills[4] = 1;                             // fangs, the first dog talent
    p.petSkills[9] = 3;                             // marrow, the last dog talent
    const std::vector<game::DogUpgradeLine> lines = game::dogUpgradeLines(p);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].row, 4);
    EXPECT_EQ(lines[1].row, 9);
    EXPECT_EQ(lines[1].level, 3);
    EXPECT_EQ(lines[2].row, 0);
    EXPECT_EQ(lines[2].level, 2);
}

TEST(StartButton, ASaveAsksOnceBeforeItIsAbandoned) {
    EXPECT_EQ(game::startPressAction(false, false), StartPress::Start);
    EXPECT_EQ(game::startPressAction(false, true), StartPress::Start);
    EXPECT_EQ(game::startPressAction(true, false), StartPress::AskAgain);
    EXPECT_EQ(game::startPressAction(true, true), StartPress::AbandonAndStart);
}

class HeroFlow : public ::testing::Test {
protected:
    void SetUp() override { g.screen = Screen::HeroSelect; }
    void openDetail(int heroClass) {
        g.menus.classDetailOpen = true;
        g.menus.menuHeroClass[0] = std::uint8_t(heroClass);
    }
    int heardCount(engine::SfxId id) { return menu.heardCount(id); }

    testsupport::MenuHarness menu;
    game::Game& g = *menu.game;
};

TEST_F(HeroFlow, TheCursorChoosesTheClassAndTheHeroBehindTheMenuWithoutActivating) {
    g.menus.menuIndex = 0;
    menu.screenFrame();
    EXPECT_EQ(int(g.sim.heroes[0].heroClass), 0);
    for (int k = 1; k <= 3; ++k) {
        menu.screenFrame(navDown());
        EXPECT_EQ(g.menus.menuIndex, k);
        EXPECT_EQ(int(g.menus.menuHeroClass[0]), k);
        EXPECT_EQ(int(g.sim.heroes[0].heroClass), k);
    }
    // "Wstecz" keeps the last class shown.
    menu.screenFrame(navDown());
    EXPECT_EQ(g.menus.menuIndex, 4);
    EXPECT_EQ(int(g.menus.menuHeroClass[0]), 3);
    EXPECT_FALSE(g.menus.classDetailOpen);
    EXPECT_EQ(g.screen, Screen::HeroSelect);

    menu.screenFrame(navConfirm());
    EXPECT_EQ(g.screen, Screen::Title);
    EXPECT_EQ(g.menus.menuIndex, 0);

    // Back from anywhere in the list leaves the same way.
    g.screen = Screen::HeroSelect;
    g.menus.menuIndex = 2;
    menu.screenFrame(navBack());
    EXPECT_EQ(g.screen, Screen::Title);
    EXPECT_EQ(g.menus.menuIndex, 0);
}

TEST_F(HeroFlow, ALockedClassBouncesBackToTheListOnWstecz) {
    g.progress.unlocked[2] = 0;
    g.menus.menuIndex = 2;
    menu.screenFrame(navConfirm());
    EXPECT_TRUE(g.menus.classDetailOpen);
    EXPECT_EQ(g.menus.menuIndex, 4);
    g.menus.lookEditorOpen = true;
    menu.screenFrame();
    EXPECT_FALSE(g.menus.classDetailOpen);
    EXPECT_FALSE(g.menus.lookEditorOpen);
    EXPECT_EQ(g.menus.menuIndex, 4);
    EXPECT_EQ(g.screen, Screen::HeroSelect);

    // An unlocked class stays in its detail; Back returns to the list on that class.
    g.menus.menuIndex = 1;
    menu.screenFrame(navConfirm());
    menu.screenFrame();
    EXPECT_TRUE(g.menus.classDetailOpen);
    EXPECT_EQ(int(g.sim.heroes[0].heroClass), 1);
    menu.screenFrame(navBack());
    EXPECT_FALSE(g.menus.classDetailOpen);
    EXPECT_EQ(g.menus.menuIndex, 1);
    EXPECT_EQ(g.screen, Screen::HeroSelect);
}

TEST_F(HeroFlow, TheLookEditorEntryOpensTheEditorAndTheDogSwitchFlips) {
    openDetail(0);
    g.menus.menuIndex = 1;
    menu.screenFrame(navConfirm());
    EXPECT_TRUE(g.menus.lookEditorOpen);
    EXPECT_EQ(g.menus.menuIndex, 1);

    g.menus.lookEditorOpen = false;
    g.progress.petEnabled = true;
    g.menus.menuIndex = 2;
    menu.heard();
    menu.screenFrame(navConfirm());
    EXPECT_FALSE(g.progress.petEnabled);
    if (menu.audioOpen()) {
        EXPECT_EQ(heardCount(engine::SfxId::UiSelect), 2);  // the button's and the switch's
    }
    menu.screenFrame(navConfirm());
    EXPECT_TRUE(g.progress.petEnabled);
    EXPECT_TRUE(g.menus.classDetailOpen);
}

TEST_F(HeroFlow, WithARunSaveTheFirstPressOnlyAsksAndTheSecondStarts) {
    g.runSaveState.runSave.exists = true;
    openDetail(1);
    g.menus.menuIndex = 3;
    menu.screenFrame();
    menu.heard();

    menu.screenFrame(navConfirm());
    EXPECT_TRUE(g.menus.confirmNewRun);
    EXPECT_EQ(g.screen, Screen::HeroSelect);
    if (menu.audioOpen()) {
        bool move = false;
        for (const testsupport::HeardEffect& e : menu.heard())
            move = move || (e.id == engine::SfxId::UiMove && e.volume == 0.6f);
        EXPECT_TRUE(move);
    }
    menu.screenFrame();  // the warning shows; nothing else happens
    EXPECT_TRUE(g.menus.confirmNewRun);
    EXPECT_EQ(g.screen, Screen::HeroSelect);

    menu.screenFrame(navConfirm());
    EXPECT_FALSE(g.menus.confirmNewRun);
    EXPECT_EQ(g.screen, Screen::InRun);
    EXPECT_EQ(int(g.sim.heroClasses[0]), 1);
}

TEST_F(HeroFlow, WithoutARunSaveOnePressStartsAndChangingTheScreenForgetsTheConfirmation) {
    openDetail(3);
    g.menus.menuIndex = 3;
    menu.screenFrame(navConfirm());
    EXPECT_FALSE(g.menus.confirmNewRun);
    EXPECT_EQ(g.screen, Screen::InRun);
    EXPECT_EQ(int(g.sim.heroClasses[0]), 3);

    testsupport::MenuHarness other;
    game::Game& o = *other.game;
    o.screen = Screen::HeroSelect;
    o.runSaveState.runSave.exists = true;
    o.menus.classDetailOpen = true;
    o.menus.menuIndex = 3;
    other.screenFrame(navConfirm());
    ASSERT_TRUE(o.menus.confirmNewRun);
    o.setScreen(Screen::HeroSelect);
    EXPECT_FALSE(o.menus.confirmNewRun);
    EXPECT_FALSE(o.menus.classDetailOpen);
}

}  // namespace
