// Shrines in the fixed step: who may use one, the blood shrine's price, payment and three uses,
// heroes pressing in the same step, the combat shrine used up at once, and a challenge shrine that
// refuses while another challenge runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>

#include "engine/text/translate.h"
#include "game/core/game.h"
#include "support/flat_world.h"

namespace {

using game::CommandButton;
using game::Shrine;
using game::ShrineKind;

// Each test puts shrines and heroes straight into the simulation, presses use through step and
// reads the outcome from the shrine, the hero, the notice and the run's telemetry. step rewrites
// the inputs and calls updateShrines by itself, so a press lasts one step and nothing else of the
// fixed step runs. Tests with several cases call SetUp again before each one to start from fresh
// state, so references to shrines and heroes are taken after that call.
constexpr float kDt = 1.0f / 60.0f;

class Shrines : public testsupport::FlatWorldTest {
protected:
    // The reference is the new last element: valid until the next shrine is added.
    Shrine& addShrine(ShrineKind kind, glm::vec2 at = {0.0f, 0.0f}) {
        // Uses, depletion and glow keep their defaults; the tests count up from zero.
        Shrine shrine;
        shrine.position = at;
        shrine.kind = static_cast<std::uint8_t>(kind);
        game->sim.world.shrines.push_back(shrine);
        return game->sim.world.shrines.back();
    }
    // Leaves gold and the down flag alone: the tests expect gold earned from zero, and a downed
    // hero is set by the caller.
    game::HeroState& join(int slot, glm::vec2 at, float hp = 100.0f, float maxHp = 100.0f) {
        game::HeroState& hero = game->sim.heroes[slot];
        hero.joined = true;
        hero.position = at;
        hero.hp = hp;
        hero.maxHp = maxHp;
        return hero;
    }
    // One step of the shrines with the given heroes pressing use.
    void step(std::initializer_list<int> pressing, float dt = kDt) {
        // Every slot is reset first, so a press from the step before cannot carry over and a hero
        // not listed presses nothing.
        for (game::InputCommand& command : game->sim.stepInputs) command = game::InputCommand{};
        for (int slot : pressing) game->sim.stepInputs[slot].set(CommandButton::Use, true);
        game->updateShrines(dt);
    }
    // The translated text is used as the printf format, so it must take exactly one int.
    std::string formatted(const char* polish, int value) {
        char text[96];
        std::snprintf(text, sizeof text, engine::tr(polish), value);
        return text;
    }
};

TEST_F(Shrines, OnlyAJoinedStandingHeroPressingUseWithinReachUsesOne) {
    struct Case {
        const char* what;
        glm::vec2 at;
        bool down;
        bool joined;
        bool presses;
        bool used;
    };
    // Each refused row breaks a single condition, so a failure points at one rule. The first row
    // is about 1.41 from the shrine, well inside the reach.
    const Case cases[] = {
        {"beside it", {1.0f, 1.0f}, false, true, true, true},
        {"exactly at the reach of 3.2", {3.2f, 0.0f}, false, true, true, true},
        {"just beyond", {3.21f, 0.0f}, false, true, true, false},
        {"down", {1.0f, 0.0f}, true, true, true, false},
        {"not joined", {1.0f, 0.0f}, false, false, true, false},
        {"not pressing", {1.0f, 0.0f}, false, true, false, false},
    };
    for (const Case& c : cases) {
        SetUp();
        Shrine& shrine = addShrine(ShrineKind::Blood);
        game::HeroState& hero = join(1, c.at);
        hero.down = c.down;
        hero.joined = c.joined;
        // A bare braced list cannot be an operand of the conditional operator, so both branches
        // name the type.
        step(c.presses ? std::initializer_list<int>{1} : std::initializer_list<int>{});
        EXPECT_EQ(shrine.uses, c.used ? 1 : 0) << c.what;
        // The price is a quarter of the maximum 100, so a use leaves 75 and a refusal leaves 100.
        EXPECT_EQ(hero.hp, c.used ? 75.0f : 100.0f) << c.what;
    }
}

TEST_F(Shrines, BloodShrineRefusesAtCostPlusOneAndPaysAboveIt) {
    struct Case {
        float maxHp;
        float hp;
        bool pays;
    };
    // The hero must have more than cost + 1. With a maximum of 120 the cost is 30, so 31 is
    // refused while 31.25 pays and leaves 1.25. These values are exact in a float, so rounding
    // does not blur the limit.
    const Case cases[] = {
        {100.0f, 26.0f, false},  // cost 25: exactly cost + 1 is too little
        {100.0f, 26.5f, true},  {100.0f, 10.0f, false}, {120.0f, 31.0f, false},  // cost 30
        {120.0f, 31.25f, true},
    };
    for (const Case& c : cases) {
        SetUp();
        game->telemetry.run.open = true;
        Shrine& shrine = addShrine(ShrineKind::Blood);
        game::HeroState& hero = join(2, {1.0f, 0.0f}, c.hp, c.maxHp);
        step({2});
        const std::string what = std::to_string(c.hp) + " of " + std::to_string(c.maxHp);
        // A use is counted for the report either way.
        EXPECT_EQ(game->telemetry.run.players[2].shrines, 1) << what;
        if (c.pays) {
            EXPECT_FLOAT_EQ(hero.hp, c.hp - 0.25f * c.maxHp) << what;
            EXPECT_EQ(hero.gold, 18) << what;
            EXPECT_EQ(shrine.uses, 1) << what;
            EXPECT_EQ(shrine.glow, 1.0f) << what;
            EXPECT_EQ(game->frameState.heroCameras[2].hurtFlash, 0.6f) << what;
            EXPECT_EQ(game->frameState.noticeText, formatted("+%d złota za krew", 18)) << what;
            EXPECT_EQ(game->telemetry.run.players[2].goldBySource["Kapliczka krwi"], 18.0) << what;
        } else {
            // A refusal takes nothing and does not light the shrine, yet it still posts a notice
            // and counts in the report.
            EXPECT_EQ(hero.hp, c.hp) << what;
            EXPECT_EQ(hero.gold, 0) << what;
            EXPECT_EQ(shrine.uses, 0) << what;
            EXPECT_EQ(shrine.glow, 0.0f) << what;
            EXPECT_FALSE(shrine.depleted) << what;
            EXPECT_EQ(game->frameState.noticeText, engine::tr("Masz za mało zdrowia")) << what;
            // count looks without inserting; operator[] would add the very key whose absence is
            // checked.
            EXPECT_EQ(game->telemetry.run.players[2].goldBySource.count("Kapliczka krwi"), 0u) << what;
        }
        EXPECT_EQ(game->frameState.noticeTimer, 3.0f) << what;
    }
}

TEST_F(Shrines, BloodGoldGrowsWithTheRunTime) {
    // The growth quickens: 68 more gold over the first 600, then 184 over the next 1200, which is
    // 92 per 600. A straight line through the first two rows would miss the third.
    const std::pair<float, int> table[] = {{0.0f, 18}, {600.0f, 86}, {1800.0f, 270}};
    for (const auto& [runTime, gold] : table) {
        SetUp();
        game->sim.runTime = runTime;
        addShrine(ShrineKind::Blood);
        const game::HeroState& hero = join(0, {0.0f, 0.0f});
        step({0});
        EXPECT_EQ(hero.gold, gold) << runTime;
    }
}

TEST_F(Shrines, TheThirdBloodUseDepletesTheShrine) {
    Shrine& shrine = addShrine(ShrineKind::Blood);
    const game::HeroState& hero = join(0, {0.5f, 0.0f});
    // The hero can afford all three: health goes 100, 75, 50 and is above the needed 26 before
    // each payment. Three payments of 18 make the 54 gold below.
    for (int use = 1; use <= 3; ++use) {
        step({0});
        EXPECT_EQ(shrine.uses, use);
        EXPECT_EQ(shrine.depleted != 0, use == 3) << use;
    }
    EXPECT_FLOAT_EQ(hero.hp, 25.0f);
    EXPECT_EQ(hero.gold, 54);

    // With 25 health left the hero could not pay anyway, so a shrine that was still considered
    // would post the refusal. An empty notice shows that it was skipped instead.
    game->frameState.noticeText.clear();
    step({0});  // a depleted shrine is passed over
    EXPECT_FLOAT_EQ(hero.hp, 25.0f);
    EXPECT_EQ(shrine.uses, 3);
    EXPECT_TRUE(game->frameState.noticeText.empty());
}

TEST_F(Shrines, HeroesPressingInOneStepUseItInSlotOrder) {
    // Two uses left: heroes 3 and 1 both pay, 1 first.
    Shrine& shrine = addShrine(ShrineKind::Blood);
    shrine.uses = 1;
    const game::HeroState& three = join(3, {1.0f, 0.0f});
    const game::HeroState& one = join(1, {-1.0f, 0.0f});
    // The order in this list has no effect, as step only sets a flag per slot; the order of use
    // comes from updateShrines.
    step({3, 1});
    EXPECT_EQ(shrine.uses, 3);
    EXPECT_TRUE(shrine.depleted);
    EXPECT_EQ(one.gold, 18);
    EXPECT_EQ(three.gold, 18);

    // One use left: the lower slot takes it, the other finds the shrine used up.
    SetUp();
    Shrine& last = addShrine(ShrineKind::Blood);
    last.uses = 2;
    const game::HeroState& low = join(0, {1.0f, 0.0f});
    const game::HeroState& high = join(2, {-1.0f, 0.0f});
    step({2, 0});
    EXPECT_TRUE(last.depleted);
    EXPECT_EQ(low.gold, 18);
    EXPECT_EQ(low.hp, 75.0f);
    EXPECT_EQ(high.gold, 0);
    EXPECT_EQ(high.hp, 100.0f);
}

TEST_F(Shrines, OneShrinePerHeroPerStepAndTheGlowFades) {
    addShrine(ShrineKind::Blood, {0.0f, 0.0f});
    addShrine(ShrineKind::Blood, {1.0f, 0.0f});
    // Taken once both shrines are in, because adding the second may move the first.
    Shrine& first = game->sim.world.shrines[0];
    // At 0.5 from both shrines, so distance cannot decide and the earlier one in the list is used.
    join(0, {0.5f, 0.0f});
    step({0});
    EXPECT_EQ(game->sim.world.shrines[0].uses, 1);
    EXPECT_EQ(game->sim.world.shrines[1].uses, 0);
    // Exactly 1 and not 1 - dt, so the step's fade must not be applied after the use.
    EXPECT_EQ(first.glow, 1.0f);

    // The glow falls by dt: 1 - 0.25 = 0.75. The next step of 1.0 would take it to -0.25, so it
    // has to stop at zero.
    step({}, 0.25f);
    EXPECT_FLOAT_EQ(first.glow, 0.75f);
    step({}, 1.0f);
    EXPECT_EQ(first.glow, 0.0f);
}

TEST_F(Shrines, CombatShrineIsUsedUpAtOnce) {
    Shrine& shrine = addShrine(ShrineKind::Combat);
    join(0, {0.0f, 2.0f});
    step({0});
    EXPECT_TRUE(shrine.depleted);
    EXPECT_EQ(shrine.glow, 1.0f);
    EXPECT_EQ(game->frameState.noticeText, engine::tr("Kapliczka walki: pokonaj elity!"));

    game->frameState.noticeText.clear();
    // The hero still stands in reach, and the notice was cleared so that any reaction to this
    // second press would show.
    step({0});
    EXPECT_TRUE(game->frameState.noticeText.empty());
}

TEST_F(Shrines, ABusyChallengeShrineRefusesAndStaysUsable) {
    addShrine(ShrineKind::Challenge, {40.0f, 0.0f});
    Shrine& shrine = addShrine(ShrineKind::Challenge);
    // Shrine 0 is 39 from the hero, far out of reach, so the press can only concern the shrine at
    // the origin.
    game->sim.events.worldEvents.challengeShrine = 0;  // the other shrine's challenge runs
    join(0, {1.0f, 0.0f});
    // The second press shows that the first refusal did not use the shrine up; clearing the notice
    // each time makes its text a new one.
    for (int press = 0; press < 2; ++press) {
        game->frameState.noticeText.clear();
        step({0});
        EXPECT_EQ(game->frameState.noticeText, engine::tr("Najpierw ukończ trwające wyzwanie")) << press;
        EXPECT_FALSE(shrine.depleted) << press;
        EXPECT_EQ(shrine.glow, 0.0f) << press;
    }
    // The refused press must not hand the running challenge over to shrine 1.
    EXPECT_EQ(game->sim.events.worldEvents.challengeShrine, 0);
}

}  // namespace
