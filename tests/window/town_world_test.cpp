// The town as a run shows it: a town run starts, the party arrives on the market square (or in the
// merchant's camp when the stall models are missing) and the frame draws the world, the goods, the
// traders, the price tags, the HUD and, next to a good, the purchase card. The pictures go to the
// screenshots folder so that they can be looked at; the checks catch a town that draws nothing of
// what it laid out.
#include <gtest/gtest.h>

#include <imgui.h>

#include <memory>
#include <string>

#include "engine/runner/imgui_glue.h"
#include "game/core/game.h"
#include "game/world/props.h"
#include "support/game_scene_test.h"
#include "support/gl_context.h"
#include "support/progress_save_switch.h"
#include "support/scene_gpu.h"
#include "support/scene_picture.h"

namespace {

using game::Game;
using testsupport::Picture;
using testsupport::regionDifference;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

class TownWorld : public testsupport::GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        Game& g = *game;
        g.sim.requestedSeed = 515151;
        g.startTownRun();
    }

    // The waits here are for the camera to ease in and the card to slide up: four 60 Hz steps a frame.
    Picture draw(const std::string& name, int frames) { return drawGameFrames(name, frames, 4); }
};

TEST_F(TownWorld, MarketSquareOnArrivalThenThePurchaseCardThenTheCamp) {
    Game& g = *game;
    ASSERT_TRUE(g.sim.world.inTown);
    ASSERT_TRUE(g.isMarketTown()) << "the stall models are in the assets";
    ASSERT_GE(g.sim.world.shopItems.size(), 6u);

    const Picture market = draw("miasto_targ_przybycie.png", 90);
    EXPECT_GT(market.meanLuma, 0.05);
    EXPECT_LT(market.meanLuma, 0.85);
    EXPECT_GT(market.distinctColours, 400);

    // Beside the blacksmith's first good the purchase card slides in at the bottom of the view.
    game::HeroState& hero = g.sim.heroes[0];
    const glm::vec2 good = g.sim.world.shopItems[0].position;
    hero.position = hero.prevPosition = good + glm::vec2(0.0f, 1.4f);
    hero.height = hero.prevHeight = g.groundHeight(hero.position);
    const Picture card = draw("miasto_targ_karta_zakupu.png", 60);
    EXPECT_GT(regionDifference(market, card, 330, 480, 950, 700), 0.02) << "the card covers the lower middle";

    // Without the stall models the town is the merchant's camp.
    engine::Model& stall = g.gpu.propModels[static_cast<std::size_t>(game::PropKind::BlacksmithStall)];
    const std::int32_t indexCount = stall.indexCount;
    stall.indexCount = 0;
    g.buildTown();
    g.lineUpHeroes({0.0f, 6.0f});
    EXPECT_FALSE(g.isMarketTown());
    const Picture camp = draw("miasto_oboz_przybycie.png", 90);
    stall.indexCount = indexCount;
    EXPECT_GT(camp.meanLuma, 0.05);
    EXPECT_GT(camp.distinctColours, 300);
    EXPECT_GT(regionDifference(market, camp, 0, 0, kWidth, kHeight), 0.02);
}

}  // namespace
